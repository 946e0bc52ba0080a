#pragma once

#include <QString>
#include <QVector>

#include "generator/relatedread.h"
#include "platform/db/database.h"

// The settlement sheets of the related data file: one header row per sheet in
// MoneySheetDir, its settlement lines in MoneySheet, each naming the stock
// document it settles and the cash account paid from or into. Kinds (Yw,
// compared as text): 0 payment of purchases, 1 receipt of sales. Sheet
// numbers (JNo) are six characters. The other program makes them; this
// system reads them, writes voucher references back and carries changed
// party and cash account codes into them.
//
// Errors. The reads throw fw::DbError, its text naming the table, when the
// file lacks a table or a column they read. NULL reads as an empty text or 0.
// A sheet that does not exist is no error. Nothing here writes into the file.

// One MoneySheetDir row.
struct CSettleSheetHead {
    QString Yw, JTT, JT, JNo, FNo, Op2, TT, Cer, Op3;
    void Clear() { *this = CSettleSheetHead(); }
};

// One MoneySheet row: what a line adds to its sheet's header.
struct CSettleSheetLine {
    QString FNo;  // party
    QString KNo;  // cash account
    QString PY, PTT, PT;
    QString GNo;  // the settled stock document
    qint32 F = 0;
    double My = 0;
    void Clear() { *this = CSettleSheetLine(); }
};

using CSettleSheetHeadArray = CRecordArray<CSettleSheetHead>;
using CSettleSheetLineArray = CRecordArray<CSettleSheetLine>;

// What a register lists of one kind: each part applies when it is set.
struct CSettleSheetFilter {
    QString month = {};                        // JTT
    QString maker = {};                        // Op2
    QString party = {};                        // FNo: the party and the codes below it
    CFilterState voucher = CFilterState::All;  // Done: Cer filled in; NotDone: blank
    // With sameVoucher, only the sheets of that voucher (TT and Cer).
    bool sameVoucher = false;
    QString voucherMonth = {};
    QString voucherNumber = {};
};

// Reads the sheet into the header; false, with the header as it was, when
// there is none.
bool ReadSettleSheetHead(int kind, const QString& number, CSettleSheetHead& head, fw::Database& db);
// Empties the array, then reads the sheets of the kind that pass the filter,
// in number order; answers how many.
int ReadSettleSheetHeads(int kind, const CSettleSheetFilter& filter, CSettleSheetHeadArray& heads,
                         fw::Database& db);
// Empties the array, then reads the lines of the sheet ordered by the
// settled document; answers how many.
int ReadSettleSheetLines(int kind, const QString& number, CSettleSheetLineArray& lines,
                         fw::Database& db);
