#pragma once

// Sets of books for the report tree and the exchange of reports: the report
// books logged in as operator 102 (every right), a second year data file of
// another set of books, and the ledger's unit table.

#include <QDir>
#include <QString>
#include <stdexcept>

#include "base/kqutil.h"

#include "report_books.h"

namespace kqtest {

template <class App, class Module>
class TreeBooksOf : public ReportBooksOf<App, Module> {
public:
    using ReportBooksOf<App, Module>::app;
    using ReportBooksOf<App, Module>::db;
    using ReportBooksOf<App, Module>::dir;
    using ReportBooksOf<App, Module>::path;

    TreeBooksOf() { loginAs(QStringLiteral("102")); }

    void loginAs(const QString& operatorNo) {
        CKqEnvironment& env = app.GetEnvironment();
        env.CloseDatabase();
        if (!env.Open(path, operatorNo, false, QStringLiteral("zwd")))
            throw std::runtime_error("the year data file does not open");
        env.LoadRights();
    }
    // Takes a right of the report module from operator 102.
    void removeRight(const QString& code) {
        db()->execute(QStringLiteral("Delete From PWR Where OPNO='102' And PWR=?"), {code});
        app.GetEnvironment().LoadRights();
    }
    // The ledger's unit table CKDW (and its marker table PM) with units.
    void addUnits(const QList<QPair<QString, QString>>& units) {
        db()->execute(QStringLiteral("Create Table PM(KNO Char(10))"));
        db()->execute(QStringLiteral("Create Table CKDW(KNO Char(20),NA Char(40))"));
        for (const auto& [code, name] : units)
            db()->execute(QStringLiteral("Insert Into CKDW(KNO,NA) Values(?,?)"), {code, name});
    }
    // A year data file of another set of books: folder/2007.zwd.
    QString otherYearFile(const QString& folder) {
        QDir(dir.path()).mkpath(folder);
        const QString other = dir.file(folder + QStringLiteral("/2007.zwd"));
        fw::Database file;
        file.create(other);
        app.CreateDataFileSchema(&file);
        app.InsertDefaults(&file, 2007);
        return other;
    }
    // The catalogue as "no|path|name|submission" rows in key order.
    static QStringList catalogue(fw::Database* db) {
        QStringList rows;
        fw::Recordset rs(*db);
        rs.open(QStringLiteral("Select nNo,sSubNo,sNa,srptNo From bbInfo7 Order by nNo,sSubNo"));
        for (; !rs.isEOF(); rs.moveNext())
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(rs.getLong(0))
                        .arg(rs.getText(1).trimmed(), rs.getText(2).trimmed(),
                             rs.getText(3).trimmed());
        return rows;
    }
    QStringList catalogue() { return catalogue(db()); }
};

using TreeBooks = TreeBooksOf<CoreTestApp, ReportCoreModule>;

}  // namespace kqtest
