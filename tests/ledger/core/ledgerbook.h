#pragma once

// Books for the ledger's formula functions: an application with the ledger
// module listed and a year data file 2007 open. The small book holds opening
// rows, reviewed vouchers of months 1 to 3 in several categories, a compound
// voucher, a voucher not reviewed and one entry type; a generated book holds
// what GenerateLedgerBook writes.

#include <QString>
#include <stdexcept>

#include "generatedbook.h"
#include "ledger/ledgercoremodule.h"
#include "ledger/ledgertables.h"
#include "platform/db/database.h"
#include "report/caculatechild.h"
#include "shell/yeardatafile.h"
#include "support/coretestapp.h"
#include "support/tempdir.h"

namespace kqtest {

// A line of a book: month, voucher number (nullptr for NULL), line,
// account, direction, amount, quantity, mark and category.
struct BookLine {
    const char* tt;
    const char* cer;
    int rn;
    const char* kno;
    int f;
    double my;
    double nu;
    const char* mk;
    const char* bz;
};

class LedgerBook {
public:
    // A book of generated lines (generatedbook.h).
    struct Generated {
        int lines = 0;
    };
    explicit LedgerBook(Generated generated) {
        ledger = app.ListModule<LedgerCoreModule>();
        path = dir.file(QStringLiteral("2007.zwd"));
        {
            fw::Database db;
            db.create(path);
            CreateTables(db);
            GenerateLedgerBook(db, generated.lines);
        }
        Open();
    }

    LedgerBook() {
        ledger = app.ListModule<LedgerCoreModule>();
        path = dir.file(QStringLiteral("2007.zwd"));
        {
            fw::Database db;
            db.create(path);
            fw::Transaction transaction(db);
            CreateTables(db);
            const BookLine lines[] = {
                {"01", "", 0, "1001", 1, 1000, 10, "4", "0"},
                {"01", "", 0, "1002-01", 1, 500, 0, "4", "0"},
                {"01", "", 0, "2202", -1, 300, 0, "4", "0"},
                {"01", "0001", 1, "1001", 1, 200, 2, "4", "1"},
                {"01", "0001", 2, "6001", -1, 200, 0, "4", "1"},
                {"02", "0001", 1, "1002-01", 1, 100, 0, "4", "2"},
                {"02", "0001", 2, "1001", -1, 100, 0, "4", "2"},
                {"03", "0001", 1, "5101", 1, 40, 0, "4", "1"},
                {"03", "0001", 2, "1002-02", 1, 60, 0, "4", "1"},
                {"03", "0001", 3, "2202", -1, 100, 0, "4", "1"},
                {"03", "0002", 1, "1001", 1, 9999, 99, "0", "0"},  // not reviewed
                {"03", "0002", 2, "6001", -1, 9999, 0, "0", "0"},
                {"03", "0003", 1, "2202", 1, 50, 0, "4", "2"},
                {"03", "0003", 2, "1001", -1, 50, 0, "4", "2"},
                {"03", "0004", 1, "1001", 1, 30, 0, "4", "0"},  // compound
                {"03", "0004", 2, "5101", 1, 10, 0, "4", "0"},
                {"03", "0004", 3, "6001", -1, 25, 0, "4", "0"},
                {"03", "0004", 4, "2202", -1, 15, 0, "4", "0"},
            };
            for (const BookLine& l : lines) Insert(db, l);
            db.execute(
                QStringLiteral("INSERT INTO Flxz(KNO,NA,KNOj,KNOd,Use0,Use1) "
                               "VALUES('0001','提现','1002','1001','1','1')"));
            transaction.commit();
        }
        Open();
    }

    // Puts the line into P0 as the voucher store writes it, dated the 10th of
    // its month, an opening row the 1st.
    static void Insert(fw::Database& db, const BookLine& l) {
        const bool opening = !l.cer || !*l.cer;
        db.execute(QStringLiteral("INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,"
                                  "bz) VALUES(?,?,?,'',?,?,?,?,?,?,'102','0',?)"),
                   {QStringLiteral("2007%1%2")
                        .arg(QLatin1String(l.tt), QLatin1String(opening ? "01" : "10")),
                    l.cer ? QVariant(QString::fromLatin1(l.cer)) : QVariant(), l.rn,
                    QString::fromLatin1(l.kno), l.f, l.my, l.nu, QString::fromLatin1(l.mk),
                    QString::fromLatin1(l.tt), QString::fromLatin1(l.bz)});
    }

    static void CreateTables(fw::Database& db) {
        CreateShellTables(&db);
        InsertShellDefaults(&db, 2007, {QStringLiteral("0001")});
        CreateLedgerTables(&db);
    }

    void Open() {
        if (!app.GetEnvironment().Open(path, QString(), false, QStringLiteral("zwd")))
            throw std::runtime_error("the year data file does not open");
    }

    // An evaluator of the period 15 March 2007 with the module's variables.
    void Prepare(CCaculateChild& eval) {
        eval.m_defaultRef.m_nYear = 2007;
        eval.m_defaultRef.m_nMonth = 3;
        eval.m_defaultRef.m_nDay = 15;
        ledger->GetDefaultVariables(eval.m_varList);
        eval.m_bCommentSwitch = true;
        eval.SelectDataFile(path);
        eval.Prepare();
    }

    TempDir dir;
    CoreTestApp app;
    LedgerCoreModule* ledger = nullptr;  // kept by the application
    QString path;
};

}  // namespace kqtest
