#pragma once

// A year data file with the shell's and the ledger's tables, a small chart of
// accounts and an application whose logged-in operator a test chooses: the
// book the voucher store's tests work on.

#include <QString>
#include <QStringList>

#include "base/kqdatatype.h"
#include "ledger/ledgertables.h"
#include "ledger/voucherhead.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/sys/clock.h"
#include "shell/yeardatafile.h"
#include "support/corescriptedinteraction.h"
#include "support/coretestapp.h"
#include "support/queryrows.h"
#include "support/tempdir.h"

namespace kqtest {

class VoucherBook {
public:
    explicit VoucherBook(int year = 2026) : path(dir.file(QString::number(year) + ".zwd")) {
        db.create(path);
        CreateShellTables(&db);
        InsertShellDefaults(&db, year, {QStringLiteral("0001")});
        CreateLedgerTables(&db);
        db.execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','复核员','')");
        for (const char* code : {"1001", "1002", "1002-01", "1002-02", "2101", "5101"})
            AddAccount(QString::fromUtf8(code));
        LogIn("102");
    }

    void LogIn(const QString& operatorNo) {
        app.GetEnvironment().SetFileAndOperator(path, operatorNo);
    }
    void AddAccount(const QString& code) {
        db.execute("INSERT INTO SUBT(KNO,NA,CLAS) VALUES(?,?,?)",
                   {code, QStringLiteral("科目") + code, int(code.count('-') + 1)});
    }
    void AddClass(const QString& code) {
        db.execute("INSERT INTO CERCLS(CNO,NA) VALUES(?,?)", {code, QStringLiteral("类别") + code});
    }
    void CloseMonth(int month) { db.execute("UPDATE SYSTAB SET MM=?", {month}); }

    // A header of the month made by the logged-in operator.
    CVoucherHead Head(const QString& month, const QString& number) const {
        CVoucherHead head;
        head.m_strDate = QStringLiteral("2026") + month + QStringLiteral("10");
        head.m_strMonth = month;
        head.m_strNumber = number;
        head.m_strMaker = app.GetEnvironment().GetOperatorNo();
        return head;
    }
    static CVoucherLine Line(const QString& account, int direction, double amount,
                             const QString& summary = QStringLiteral("摘要")) {
        CVoucherLine line;
        line.m_strSummary = summary;
        line.m_strAccount = account;
        line.m_nDirection = direction;
        line.m_dAmount = amount;
        return line;
    }
    // An entry type that forbids debiting 1001 against 1002 and its sub-accounts.
    static CEntryType ForbiddenCashToBank(const QString& code, const QString& name) {
        CEntryType type;
        type.m_strCode = code;
        type.m_strName = name;
        type.m_strDebit = QStringLiteral("1001");
        type.m_strCredit = QStringLiteral("1002");
        type.m_nUse = CEntryType::Forbidden;
        return type;
    }
    // "account direction amount quantity summary" per line.
    static QStringList Texts(const CVoucherLineArray& lines) {
        QStringList texts;
        for (const CVoucherLine& l : lines)
            texts << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(l.m_strAccount)
                         .arg(l.m_nDirection)
                         .arg(l.m_dAmount)
                         .arg(l.m_dQuantity)
                         .arg(l.m_strSummary);
        return texts;
    }
    // A balanced voucher: debit 1001, credit 1002-01.
    static CVoucherLineArray Balanced(double amount = 100) {
        CVoucherLineArray lines;
        lines.Add(Line("1001", 1, amount));
        lines.Add(Line("1002-01", -1, amount));
        return lines;
    }
    // Saves a voucher through the store, in place of the stored form of
    // storedMonth and storedNumber when they are given.
    CVoucherHead::SaveResult Store(CVoucherHead head, const CVoucherLineArray& lines = {},
                                   const QString& storedMonth = {},
                                   const QString& storedNumber = {},
                                   CEntryType* violated = nullptr) {
        return CVoucherHead::Save(head, lines, storedMonth, storedNumber, &db, violated);
    }
    // Stores a voucher through the store; true when it was saved.
    bool Make(const QString& month, const QString& number,
              const CVoucherLineArray& lines = Balanced()) {
        return Store(Head(month, number), lines) == CVoucherHead::Saved;
    }

    // A header through the store and its lines written as they are, amounts
    // unrounded, as another program or an older version may have left them.
    bool MakeUnrounded(const QString& month, const QString& number,
                       const CVoucherLineArray& lines) {
        const CVoucherHead head = Head(month, number);
        if (Store(head) != CVoucherHead::Saved) return false;
        int rn = 0;
        for (const CVoucherLine& line : lines)
            db.execute(
                "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                "VALUES(?,?,?,?,?,?,?,0,'0',?,?,'0','0')",
                {head.m_strDate, number, ++rn, line.m_strSummary, line.m_strAccount,
                 line.m_nDirection, line.m_dAmount, month, head.m_strMaker});
        return true;
    }

    int Count(const QString& sql, const fw::SqlParams& params = {}) {
        fw::Recordset rs(db);
        rs.open(sql, params);
        return rs.isEOF() ? 0 : rs.getLong(0);
    }
    // Every row of CERDIR and P0 as text, to compare the store before and after.
    QStringList Snapshot() {
        return QueryRows(db, "SELECT T,CER,OPP,OPN,PN,LY,MK,TT,bz FROM CERDIR ORDER BY TT,CER") +
               QueryRows(db,
                         "SELECT T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz FROM P0 "
                         "ORDER BY TT,CER,RN");
    }

    TempDir dir;
    QString path;
    fw::Database db;
    CoreTestApp app;
    CoreScriptedInteraction ui;
};

}  // namespace kqtest
