#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "generator/relatedread.h"
#include "platform/db/database.h"

// The stock documents of the related data file: one header row per document
// in GdDir, its lines in P3. The other program makes them; this system reads
// them, writes voucher references back (CPzMaker) and carries changed party,
// stock item and warehouse codes into them.
//
// Document kinds (Yw, compared as text): 0 purchase, 1 sales, 2 internal
// transfer, 3 consumption, 4 move between warehouses, 5 stock gain or loss.
// A sales document keeps its sales-income voucher in STT/SCer and its cost
// voucher in TT/Cer, the other kinds their voucher in TT/Cer. Document
// numbers (GNo) are six characters.
//
// Errors. The reads throw fw::DbError, its text naming the table, when the
// file lacks a table or a column they read (a note column the kind's count
// promises included); what was read before stays in the array. NULL reads as
// an empty text or 0. A document that does not exist is no error. Nothing
// here writes into the file.

// One GdDir row: 17 texts and the kind's note texts, Nt0 first.
class CStockDocHead {
public:
    QString Yw, GNo, PTT, PT, TT, T, Cer, STT, ST, SCer, DPY, DNo, FNo, Op0, Op1, Op2, Op3;
    QStringList Notes;

    // Empties the 17 texts and every note; the number of notes stays.
    void Clear();
    // The 17 texts in their stored order, Yw first.
    static constexpr int kTextCount = 17;
    QString& Text(int i);
};

using CStockDocHeadArray = CRecordArray<CStockDocHead>;

// One P3 row.
struct CStockDocLine {
    QString CNo;  // warehouse
    QString KNo;  // stock item
    QString FNo;  // party
    QString MRY;  // summary
    double Nu = 0;
    qint32 F = 0;  // 1 into stock, -1 out of stock
    double My = 0, Mym = 0, MyPercent = 0, Mys = 0, Tax = 0;
};

using CStockDocLineArray = CRecordArray<CStockDocLine>;

// What a register lists of one kind: each part applies when it is set.
struct CStockDocFilter {
    QString month = {};                        // the document's accounting month PTT ("01" .. "12")
    QString issuer = {};                       // Op0
    QString storekeeper = {};                  // Op1
    QString party = {};                        // FNo: the party and the codes below it
    CFilterState receipt = CFilterState::All;  // Done: Op1 filled in (confirmed); NotDone: blank
    CFilterState voucher = CFilterState::All;  // Done: a voucher (SCer for sales, Cer else)
    // With sameVoucher, only the documents of that voucher (STT and SCer for
    // sales, TT and Cer else).
    bool sameVoucher = false;
    QString voucherMonth = {};
    QString voucherNumber = {};
};

// The number of note columns of a kind (related SysCsTab Cs 5, CsN kind + 40),
// from 0 to 10.
int StockDocNoteCount(int kind, fw::Database& db);
// Reads the document into the header; false, with the header cleared and
// sized to the kind's notes, when there is none.
bool ReadStockDocHead(int kind, const QString& number, CStockDocHead& head, fw::Database& db);
// Appends the documents of the kind that pass the filter, in number order;
// answers how many.
int ReadStockDocHeads(int kind, const CStockDocFilter& filter, CStockDocHeadArray& heads,
                      fw::Database& db);
// The note captions of a kind given as a decimal text; answers their number.
int ReadStockDocNoteCaptions(const QString& kind, QStringList& captions, fw::Database& db);
// Appends the lines of the document in their order (RN); answers how many.
int ReadStockDocLines(int kind, const QString& number, CStockDocLineArray& lines, fw::Database& db);
