#pragma once

// What the tests of whole-file operations check on a year file that several
// programs used, that a crash cut short or that a full disk stopped: the
// engine finds the file sound, the kept totals are the lines', and the rows
// that matter read as text.

#include <sqlite3.h>

#include <cmath>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include "ledger/linetotals.h"
#include "ledger/voucherhead.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"

namespace kqtest {

// "ok" when the engine finds the file sound, else what it reports. The file
// is opened for writing, as the next program to open it would, so that a
// journal a killed program left behind is rolled back before the check reads.
inline QString IntegrityOf(const QString& path) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return QStringLiteral("does not open");
    }
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &check, nullptr);
    QStringList found;
    while (check && sqlite3_step(check) == SQLITE_ROW)
        found << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
    sqlite3_finalize(check);
    sqlite3_close(raw);
    return found.join(QLatin1Char('\n'));
}

// The vouchers, their lines, the accounts and the unit's name, as text.
inline QStringList BookRows(fw::Database* db) {
    QStringList rows;
    for (const char* sql : {"Select RTrim(NA) From SYSTAB", "Select KNO From SUBT Order By KNO",
                            "Select TT,CER,T From CERDIR Order By TT,CER",
                            "Select TT,CER,RN,KNO,F,MY From P0 Order By TT,CER,RN,KNO"}) {
        fw::Recordset rs(*db);
        for (rs.open(QString::fromUtf8(sql)); !rs.isEOF(); rs.moveNext()) {
            QStringList values;
            for (int i = 0; i < rs.columnCount(); ++i) values << rs.value(i).toString().trimmed();
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// The kept totals as the file holds them, against those the lines give.
inline bool TotalsFollowTheLines(fw::Database* db) {
    return CLineTotals::Present(db) && CLineTotals::Stored(db) == CLineTotals::Counted(db);
}

// Saves the i-th balanced voucher of January (or of the month, dated its
// 10th) under the number, debiting 1001 and crediting 1002, with the hooks
// of the save; what the store answers.
inline CVoucherHead::SaveResult SaveVoucher(fw::Database* db, const QString& number, int i,
                                            const QString& maker,
                                            const VoucherSaveHooks& hooks = {},
                                            const QString& month = QStringLiteral("01")) {
    CVoucherHead head;
    head.m_strMonth = month;
    head.m_strDate = QStringLiteral("2007") + month + QStringLiteral("10");
    head.m_strMaker = maker;
    head.m_strNumber = number;
    CVoucherLineArray lines;
    for (int direction : {1, -1}) {
        CVoucherLine line;
        line.m_strSummary = QStringLiteral("购入材料%1").arg(i);
        line.m_strAccount = direction > 0 ? QStringLiteral("1001") : QStringLiteral("1002");
        line.m_nDirection = direction;
        line.m_dAmount = 100 + i;
        lines.Add(line);
    }
    return CVoucherHead::Save(head, lines, QString(), QString(), db, nullptr, hooks);
}

// How many of the first vouchers SaveVoucher makes (the i-th of 100 + i)
// sum to the amount; -1 when no number of them does.
inline int VouchersSummingTo(double amount) {
    double sum = 0;
    for (int k = 0; k < 100000; ++k) {
        if (std::fabs(sum - amount) < 0.001) return k;
        if (sum > amount) return -1;
        sum += 100 + k;
    }
    return -1;
}

// Balanced vouchers of January numbered on from the first free number of a
// file without voucher classes, saved one by one in one transaction.
inline void SaveVouchers(fw::Database* db, int count, const QString& maker) {
    fw::Transaction transaction(*db);
    const int first = FindFreeVoucherNumber(QString(), QStringLiteral("01"), db).toInt();
    for (int i = 0; i < count; ++i)
        SaveVoucher(db, QStringLiteral("%1").arg(first + i, 4, 10, QLatin1Char('0')), i, maker);
    transaction.commit();
}

inline void AddAccounts(fw::Database* db) {
    for (const char* code : {"1001", "1002"})
        db->execute("Insert Into SUBT(KNO,NA,CLAS) Values(?,?,1)",
                    {QString::fromUtf8(code), QStringLiteral("现金银行")});
}

// The names in a folder and the digest of each file's bytes.
inline QStringList FolderState(const QString& folder) {
    QStringList state;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::ReadOnly);
        state
            << name + QLatin1Char(' ') +
                   QString::fromLatin1(
                       QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
    }
    return state;
}

}  // namespace kqtest
