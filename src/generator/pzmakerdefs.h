#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The voucher generator's fixed definitions, the rows of the descriptor's
// built-in tables (CPzMaker).

// A kind of source document: the tables of the related data file that keep
// a document's voucher reference and the character under which a voucher
// made from it remembers its source (CERDIR.LY; manual vouchers carry "0").
// The three lists run in parallel: for table i the voucher month is stored
// in date column i and the voucher number in number column i.
struct CPzSourceKind {
    int dataSource = 0;  // index into the data sources
    int kindChar = '0';
    QStringList tables;
    QStringList dateColumns;
    QStringList numberColumns;
};

// One of the nine voucher generators; its index is the generator's number.
struct CPzGeneratorDef {
    QString name;
    int sourceKind = 0;  // index into the source kinds
    int dataSource = 0;  // index into the data sources
};

// A category in which ledger accounts are linked to items of the related
// file. The captions head the link columns; their count is the number of
// source items a link of the role holds. The mark goes into SUBT.OP of a
// linked account.
struct CPzAccountRole {
    QString name;
    int markChar = '0';
    QStringList itemCaptions;
};

// A kind of related data file. The data file text is a file pattern or a
// path: the built-in pattern, the set of books' own entry, the full path
// found by the last open, or empty after an open that failed.
struct CPzDataSource {
    QString name;
    QString dataFile;
    QString checkTable;  // a table the related file must hold
    QVector<CPzAccountRole> roles;
};
