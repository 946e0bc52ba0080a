#pragma once

// A set of books for evaluator tests and benchmarks: an application object
// whose environment has a year data file open, with the ledger stand-in
// registered as the first module.

#include <QDir>
#include <QString>
#include <stdexcept>

#include "eval_ledgerstub.h"
#include "platform/db/database.h"
#include "platform/db/sqltext.h"
#include "shell/yeardatafile.h"
#include "support/coretestapp.h"
#include "support/tempdir.h"

namespace kqtest {

class EvalBooks {
public:
    explicit EvalBooks(int year = 2007) {
        ledger = app.ListModule<LedgerStub>();
        path = CreateYearFile(dir.path(), year, QStringLiteral("测试单位"));
        if (!app.GetEnvironment().Open(path, QString(), false, QStringLiteral("zwd")))
            throw std::runtime_error("the year data file does not open");
    }

    // A year data file YEAR.zwd in the folder with the shell's tables and
    // rows, the unit name, supervisor and legal representative given, and the
    // entries of the ledger stand-in: 1001 100 in month 01, 1001-01 50 in 02,
    // 1002 7 in 03, an opening row of 1001 (no voucher) 1000 in 01, and an
    // entry of 1001 in 02 that is not posted (MK '0').
    static QString CreateYearFile(const QString& folder, int year, const QString& unit) {
        const QString file = QDir(folder).filePath(QStringLiteral("%1.zwd").arg(year));
        fw::Database db;
        db.create(file);
        fw::Transaction transaction(db);  // one write to the disk
        CreateShellTables(&db);
        InsertShellDefaults(&db, year, {QStringLiteral("0001")});
        db.execute(QStringLiteral("UPDATE SYSTAB SET NA=%1, KJ='主管', T1='法人'")
                       .arg(fw::sqlQuote(unit)));
        LedgerStub::CreateEntryTable(db);
        const char* rows[] = {
            "'1001','01','1','4',100", "'1001-01','02','2','4',50", "'1002','03','3','4',7",
            "'1001','01','','4',1000", "'1001','02','4','0',9999",
        };
        for (const char* row : rows)
            db.execute(QStringLiteral("INSERT INTO TESTPZ(KNO,TT,CER,MK,JE) VALUES(%1)")
                           .arg(QLatin1String(row)));
        transaction.commit();
        return file;
    }

    TempDir dir;
    CoreTestApp app;
    LedgerStub* ledger = nullptr;  // kept by the application
    QString path;
};

}  // namespace kqtest
