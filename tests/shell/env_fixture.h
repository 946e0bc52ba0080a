#pragma once

#include <QString>
#include <QStringList>

#include "base/kqparam.h"
#include "platform/db/database.h"
#include "platform/db/sqltext.h"
#include "shell/yeardatafile.h"
#include "shell/yearfileheader.h"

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
    CreateTable(&db, YearFileHeader::Table());
    CreateTable(&db, CKqParam::Table());
    CKqTableDef older = OperatorTable();
    older.Column("PSD")->size = 10;
    CreateTable(&db, older);
    CreateTable(&db, RightTable());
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
