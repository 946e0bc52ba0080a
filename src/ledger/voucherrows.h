#pragma once

#include <memory>

#include "ledger/linetotals.h"
#include "ledger/voucherline.h"

namespace fw {
class Database;
class Statement;
}  // namespace fw

class CVoucherHead;
struct CKqTableDef;

// The rows of vouchers as the voucher store writes them: a header into CERDIR
// and its lines into P0, through statements compiled once, every value bound
// as it is (texts as they stand in memory, without conversions on the way).
// Each text is checked against the length its column declares, in GBK bytes,
// as every write of the data layer is. The voucher store's own tool: others
// write vouchers through CVoucherHead.
//
// Errors. Throws fw::DbError for an engine error or a text too long for its
// column ("字段 KNO 的长度超过 25"); the caller's transaction then rolls back
// what was written.
class CVoucherRows {
public:
    // totals, when given, counts every line written.
    explicit CVoucherRows(fw::Database& db, CLineTotals::Batch* totals = nullptr);
    ~CVoucherRows();
    CVoucherRows(const CVoucherRows&) = delete;
    CVoucherRows& operator=(const CVoucherRows&) = delete;

    // Inserts the header as given.
    void WriteHead(const CVoucherHead& head);
    // Inserts the lines of the header's voucher: amounts to 2 decimals and
    // quantities to 4, numbered from 1, made by the header's maker, without
    // the lines of neither amount nor quantity.
    void WriteLines(const CVoucherHead& head, const CVoucherLineArray& lines);

private:
    // The declared tables, whose column order the statements bind in.
    const CKqTableDef& m_heads;
    const CKqTableDef& m_lines;
    std::unique_ptr<fw::Statement> m_head;
    std::unique_ptr<fw::Statement> m_line;
    CLineTotals::Batch* m_totals;
};
