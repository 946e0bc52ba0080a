#pragma once

// A set of books with the report module: an application object whose
// module list holds the report module, a year data file made by the shell
// and the modules (report tables with their default rows), opened for
// operator 101 with the operation log running.

#include <QDir>
#include <QString>
#include <stdexcept>

#include "base/kqdbset.h"
#include "platform/db/database.h"
#include "report/kqbbdata.h"
#include "report/reportcoremodule.h"
#include "shell/kqlogtask.h"
#include "support/coretestapp.h"
#include "support/openedyearfile.h"
#include "support/tempdir.h"

namespace kqtest {

// A test application with the report module of the given class.
template <class App, class Module>
class ReportAppOf : public App {
public:
    explicit ReportAppOf(const QString& program) : App(program) {
        module = this->template CreateModule<Module>();
    }
    Module* module = nullptr;  // owned by the application
};

template <class App, class Module>
class ReportBooksOf {
public:
    explicit ReportBooksOf(int year = 2007)
        : app(dir.file(QStringLiteral("korvane"))),
          path(dir.file(QStringLiteral("%1.zwd").arg(year))),
          opened(app, path, year) {}

    fw::Database* db() { return app.GetEnvironment().GetDatabase(); }
    qint32 count(const QString& sql) { return QueryScalarLong(db(), sql); }
    QString text(const QString& sql) { return QueryScalarString(db(), sql); }

    // The notes of the log entries written so far, oldest first.
    QStringList logNotes() { return opened.logNotes(); }

    // A report of rows x columns saved under a number: fixed texts "r,c"
    // in the first column, the name and variables given.
    CKqbbData saveReport(int no, const QString& name, int rows = 3, int columns = 2) {
        CKqbbData sheet;
        sheet.Resize(rows, columns);
        sheet.sNa = name;
        for (int r = 0; r < rows; ++r)
            sheet.aText[sheet.CellIndex(r, 0)] = QStringLiteral("项目%1").arg(r + 1);
        sheet.aVar.Add(CKqVar(QStringLiteral("#a"), QStringLiteral("1"), 4, QStringLiteral("甲")));
        sheet.SaveDataToDb(no, QString(), false, db());
        return sheet;
    }
    // Values of a sub-table of a saved report: cell (0, 1) holds the value.
    void saveSubTable(int no, const QString& subNo, const QString& name, const QString& value) {
        CKqbbData sheet;
        sheet.LoadFromDb(no, QString(), true, db());
        sheet.aText[sheet.CellIndex(0, 1)] = value;
        sheet.sEntryNa = name;
        sheet.srptNo.clear();
        sheet.SaveValuesToDb(no, subNo, true, db());
    }

    TempDir dir;
    ReportAppOf<App, Module> app;
    QString path;
    OpenedYearFile opened;
};

// The books without windows; report_windows.h has them with the program's
// application object and report module.
using ReportBooks = ReportBooksOf<CoreTestApp, ReportCoreModule>;

}  // namespace kqtest
