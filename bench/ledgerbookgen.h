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

#include "base/kqparam.h"
#include "ledger/core/generatedbook.h"
#include "ledger/ledgertables.h"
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

// The path of the year file with that many voucher lines, made when missing.
inline QString LedgerBook(int lines) {
    const QString path = LedgerBookPath(lines);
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

        kqtest::GenerateLedgerBook(db, lines);
    }
    QFile::rename(building, path);
    return path;
}

}  // namespace kqbench
