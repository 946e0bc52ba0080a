#pragma once

#include <QVector>
#include <memory>

#include "base/kqrowsource.h"
#include "books/booklayout.h"
#include "books/ledgersearch.h"
#include "forms/kqformdef.h"

// The window-free part of the search result (分类账记录搜索, document kind
// 107): its default form, which columns show, the header blocks and the
// rows of the found lines. Nothing here reads the database.
namespace ledgersearch {

constexpr int kKind = 107;
// Cells after the shown columns: 0 the account name (when its column is
// hidden), 1 the line's date YYYYMMDD.
constexpr int kExtraCells = 2;
enum ExtraCell { NameCell = 0, DateCell = 1 };

enum Field {
    FieldYear = 2,
    FieldMonth = 3,
    FieldDay = 4,
    FieldVoucher = 5,
    FieldCode = 6,
    FieldName = 7,
    FieldSummary = 8,
    FieldDirection = 9,
    FieldAmount = 20,
    // The date YYYYMMDD of the hidden cell.
    FieldDate = 1000,
};

void InitFormDef(CKqFormDef& def);
void InitColumns(CKqFormDef& def);
// 1 shown, 0 hidden, 2 as stored: month, day, code, summary, direction and
// amount are shown, the voucher number in the main book only.
int ColumnVisibility(int field, bool mainBook);
void InitNotes(CKqFormDef& def);
void InitHeaderBlocks(CKqFormDef& def);
// The default definition of the kind, for its document.
const CBookLayout& Layout();
// "#fy" in every header block becomes the year as "2007年".
void ExpandYearInHeaders(CKqFormDef& def, int year);

// The text of a hit's field.
QString SearchCellText(const CLedgerSearchHit& hit, int field);
// The hits as rows: the shown columns (their field numbers in order) and
// the two extra cells.
std::unique_ptr<CKqRowSource> SearchRows(CLedgerSearchHitArray hits, const QVector<int>& fields);

// The opening argument of the voucher of a found line: the accounting
// period of its date as two digits, "_" and the voucher number ("03_记05").
QString VoucherArgument(int period, const QString& voucher);

}  // namespace ledgersearch
