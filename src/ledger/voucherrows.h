#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringEncoder>
#include <array>
#include <memory>
#include <vector>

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
// as it is. Texts are bound in UTF-8, the file's own encoding, from buffers
// kept for the whole batch. Each text is checked against the length its
// column declares, in GBK bytes, as every write of the data layer is. The
// voucher store's own tool: others write vouchers through CVoucherHead.
//
// Grouped, as a bulk load without triggers on P0 may have them, the lines
// are held and inserted many to a statement: each statement's own work costs
// about as much as a row's. Flush inserts those held; what is still held
// when the rows are destroyed is dropped, as the caller's rollback drops
// what was inserted.
//
// Errors. Throws fw::DbError for an engine error or a text too long for its
// column ("字段 KNO 的长度超过 25"), the length when the line is given; the
// caller's transaction then rolls back what was written.
class CVoucherRows {
public:
    // totals, when given, counts every line written.
    explicit CVoucherRows(fw::Database& db, CLineTotals::Batch* totals = nullptr,
                          bool grouped = false);
    ~CVoucherRows();
    CVoucherRows(const CVoucherRows&) = delete;
    CVoucherRows& operator=(const CVoucherRows&) = delete;

    // Inserts the header as given.
    void WriteHead(const CVoucherHead& head);
    // Inserts the lines of the header's voucher: amounts to 2 decimals and
    // quantities to 4, numbered from 1, made by the header's maker, without
    // the lines of neither amount nor quantity.
    void WriteLines(const CVoucherHead& head, const CVoucherLineArray& lines);

    // The same for lines that are not held as CVoucherLine: BeginLines takes
    // the header of the lines that follow, each WriteLine inserts the next of
    // them. The summary and the account's code are given in UTF-8 as well
    // (the account as text for the totals); the bytes need to stay unchanged
    // only until the call returns.
    void BeginLines(const CVoucherHead& head);
    void WriteLine(QByteArrayView summary, const QString& account, QByteArrayView accountUtf8,
                   qint64 direction, double amount, double quantity);
    // Inserts the lines held, if any.
    void Flush();

private:
    // A line held, its texts in UTF-8.
    struct HeldLine {
        size_t head;  // in m_heldHeads
        int rn;
        QByteArray summary, account;
        qint64 direction;
        double amount, quantity;
    };
    static constexpr size_t kGroupLines = 32;

    // The UTF-8 form of a text, written into the buffer (its memory used
    // again when it has enough).
    QByteArrayView Encode(QByteArray& buffer, const QString& text);
    // The same for a placeholder of the statement, in its buffer.
    QByteArrayView Utf8(std::vector<QByteArray>& buffers, int at, const QString& text);
    // Binds texts to their placeholders (from 1) in that form.
    void BindTexts(fw::Statement& statement, const CKqTableDef& table,
                   std::vector<QByteArray>& buffers,
                   std::initializer_list<std::pair<int, const QString*>> texts);

    fw::Database& m_db;
    // The declared tables, whose column order the statements bind in.
    const CKqTableDef& m_heads;
    const CKqTableDef& m_lines;
    std::unique_ptr<fw::Statement> m_head;
    std::unique_ptr<fw::Statement> m_line;
    CLineTotals::Batch* m_totals;
    QStringEncoder m_encoder;
    // Per placeholder of each statement, the bytes bound to it.
    std::vector<QByteArray> m_headTexts;
    std::vector<QByteArray> m_lineTexts;
    int m_rn = 0;  // the number of the line written last

    // Grouped: the lines held and the header texts they take (T, CER, MK,
    // TT, OPNO, LY, bz), the header of the lines given now last. The entries
    // beyond the counts keep their memory for the next ones.
    bool m_grouped;
    std::unique_ptr<fw::Statement> m_group;  // of a whole group
    std::vector<HeldLine> m_held;
    size_t m_heldCount = 0;
    std::vector<std::array<QByteArray, 7>> m_heldHeads;
    size_t m_heldHeadCount = 0;
};
