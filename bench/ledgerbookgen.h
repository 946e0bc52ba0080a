#pragma once

// A year data file with a large ledger for the benchmarks: the generated
// ledger of the tests (tests/ledger/core/generatedbook.h) with the given
// number of voucher lines, in a file that holds SYSTAB, the parameters and
// the calendar of 2007 beside the ledger's tables. The file is made once and
// kept: $KQ_BENCH_DIR (else the temporary folder)/ledger-<lines>-v3.zwd.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <functional>

#include "base/kqparam.h"
#include "ledger/core/generatedbook.h"
#include "ledger/ledgertables.h"
#include "ledger/linetotals.h"
#include "platform/db/database.h"
#include "shell/kqperiodlist.h"
#include "shell/yeardatafile.h"
#include "shell/yearfileheader.h"

namespace kqbench {

using kqtest::LeafCode;

inline QString LedgerBookPath(int lines) {
    QString folder = qEnvironmentVariable("KQ_BENCH_DIR");
    if (folder.isEmpty()) folder = QDir::temp().filePath(QStringLiteral("korvane-bench"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("ledger-%1-v3.zwd").arg(lines));
}

// Makes the year file at path, when missing, by writing the ledger into it.
inline QString MadeYearFile(const QString& path, const std::function<void(fw::Database&)>& write) {
    // An empty file (a run that opened the path before the book was made) is
    // made again.
    if (QFileInfo(path).size() > 0) return path;
    QFile::remove(path);
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    {
        fw::Database db;
        db.create(building);
        CreateTable(&db, YearFileHeader::Table());
        YearFileHeader header;
        header.unitName = QStringLiteral("bench");
        header.year = 2007;
        YearFileHeader::Insert(&db, header);
        CreateTable(&db, CKqParam::Table());
        WriteDefaultCalendar(&db, 2007);
        CreateLedgerTables(&db);
        write(db);
    }
    QFile::rename(building, path);
    return path;
}

// The path of the year file with that many voucher lines, made when missing.
inline QString LedgerBook(int lines) {
    return MadeYearFile(LedgerBookPath(lines),
                        [lines](fw::Database& db) { kqtest::GenerateLedgerBook(db, lines); });
}

// A year file of the generated chart whose voucher lines, that many, are all
// of its first lowest-level account "1001-01-01", reviewed, spread evenly
// over the twelve months and the first 25 days of each: a long book of one
// account.
inline QString OneAccountBook(int lines) {
    return MadeYearFile(
        LedgerBookPath(lines).replace(QStringLiteral("ledger-"), QStringLiteral("one-account-")),
        [lines](fw::Database& db) {
            kqtest::GenerateLedgerBook(db, 0);
            const int perMonth = (lines + 11) / 12;
            db.executeNative(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n "
                "WHERE i<?1-1) INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,"
                "OPNO,LY,bz) SELECT printf('2007%02d%02d',i/?2+1,(i%?2)*25/?2+1),"
                "printf('%04d',(i%?2)/4+1),i%4+1,'摘要'||(i%97),'1001-01-01',"
                "iif(i%2=0,1,-1),i%37+1.5,0,'4',printf('%02d',i/?2+1),'101','0',"
                "'0' FROM n",
                {lines, perMonth});
            CLineTotals::Ensure(&db);
        });
}

}  // namespace kqbench
