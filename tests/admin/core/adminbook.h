#pragma once

// A year data file made by the shell and the ledger module, opened for the
// administrator with the operation log running: the book the system
// administration's tests work on, over the application and ledger module
// without windows (AdminBook) or with them (adminwindowbook.h).

#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <ostream>

#include "admin/interfacetext.h"
#include "base/kqdbset.h"
#include "ledger/ledgercoremodule.h"
#include "platform/db/database.h"
#include "support/coretestapp.h"
#include "support/openedyearfile.h"
#include "support/tempdir.h"

// Texts in the failures of the tests, readable.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace kqtest {

template <class App, class Ledger>
class AdminBookOf {
public:
    explicit AdminBookOf(int year = 2007)
        : app(dir.file(QStringLiteral("korvane"))),
          module(app.template CreateModule<Ledger>()),
          path(dir.file(QStringLiteral("%1.zwd").arg(year))),
          opened(app, path, year) {
        app.OpenParamDatabase();  // beside the program, in the test's folder
    }

    fw::Database* db() { return app.GetEnvironment().GetDatabase(); }
    // The import of the interface text into this book, as the program makes it.
    CInterfaceImport interfaceImport() {
        return CInterfaceImport(
            app.GetEnvironment(), [this](fw::Database* copy) { app.CreateDataFileSchema(copy); },
            [this](fw::Database* copy, int year) { app.InsertDefaults(copy, year); },
            app.GetModules());
    }
    qint32 count(const QString& sql, const fw::SqlParams& params = {}) {
        return QueryScalarLong(db(), {sql, params});
    }
    // The tables and indexes of the year file as the engine keeps them.
    QStringList engineSchema() {
        QStringList entries;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db()->handle(),
                           "SELECT type || ' ' || name || ' ' || IFNULL(sql, '') FROM "
                           "sqlite_master ORDER BY type, name",
                           -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            entries << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return entries;
    }
    // The notes of the log entries of one shell operation, oldest first.
    QStringList logNotes(int operation) {
        return opened.logNotes(QStringLiteral("nTaskID=%1").arg(operation));
    }
    // A voucher of operator 102 reviewed by 103 (added to OPR), with one
    // line of 102.
    void voucherOf102() {
        db()->execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','复核员','')");
        db()->execute(
            "INSERT INTO CERDIR(T,CER,TT,MK,OPP,OPN) "
            "VALUES('20070105','0001','01','4','102','103')");
        db()->execute(
            "INSERT INTO P0(T,CER,TT,RN,KNO,F,MY,MK,OPNO) "
            "VALUES('20070105','0001','01',1,'1001',1,10,'4','102')");
    }

    TempDir dir;
    App app;
    Ledger* module;  // owned by the application
    QString path;
    OpenedYearFile opened;
};

using AdminBook = AdminBookOf<CoreTestApp, LedgerCoreModule>;

}  // namespace kqtest
