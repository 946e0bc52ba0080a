#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/database.h"
#include "platform/db/sqltext.h"

namespace envtest {

struct Operator {
    QString no;
    QString name;
    QString password;
};

// A year data file with the shell tables the log-in reads, in the layout of
// data files written before passwords were kept as digests (PSD CHAR(10)).
inline void MakeYearFile(const QString& path, int headerYear, const QList<Operator>& operators,
                         bool headerRow = true) {
    fw::Database db;
    db.create(path);
    db.execute(
        "CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG,MM LONG,"
        "JT CHAR(3),T1 CHAR(8),T13 CHAR(8))");
    db.execute("CREATE TABLE SYSCSTAB (CS LONG, CSN LONG, CSNA CHAR(200), CSVAL CHAR(200))");
    db.execute("CREATE Index SYSCSTAB On SysCsTab(CS)");
    db.execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(10))");
    db.execute("CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))");
    db.execute("CREATE INDEX PWR ON PWR(OPNO)");
    if (headerRow)
        db.execute(QString("INSERT INTO SYSTAB(NA,KJ,AN,PY,MM,JT,T1,T13) "
                           "VALUES('××单位','×××','A1',%1,0,'031','法人','')")
                       .arg(headerYear));
    for (const Operator& op : operators) {
        db.execute(QString("INSERT INTO OPR(OPNO,NA,PSD) VALUES(%1,%2,%3)")
                       .arg(fw::sqlQuote(op.no), fw::sqlQuote(op.name), fw::sqlQuote(op.password)));
        const QStringList rights =
            op.no == "101" ? QStringList{"0001"} : QStringList{"0006", "0003", "0116", "0301"};
        for (const QString& code : rights)
            db.execute(QString("INSERT INTO PWR(OPNO,PWR) VALUES(%1,%2)")
                           .arg(fw::sqlQuote(op.no), fw::sqlQuote(code)));
    }
}

// The two operators of a new year data file.
inline QList<Operator> DefaultOperators() {
    return {{"101", "管理员", ""}, {"102", "×××", ""}};
}

}  // namespace envtest
