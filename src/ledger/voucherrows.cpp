/*
 * Writes voucher headers and lines through prepared inserts, checking texts against their columns
 * first. Lines need BeginLines, which sets the header's texts and restarts the numbering, then
 * WriteLine for each; WriteLines does both. Ungrouped, the header's texts stay bound to m_line and
 * a line is inserted at once. Grouped, lines wait in m_held, pointing by index into m_heldHeads,
 * until a group is full or Flush is called, so the caller must end with Flush.
 */
#include "ledger/voucherrows.h"

#include <cmath>
#include <cstring>

#include "base/kqtabledef.h"
#include "base/kqutil.h"
#include "ledger/ledgertables.h"
#include "ledger/voucherhead.h"
#include "platform/db/database.h"
#include "platform/sys/gbk.h"

namespace {

// Throws unless UTF-8 bytes fit the column of a placeholder (from 1).
void CheckFits(int at, QByteArrayView utf8, const CKqTableDef& table) {
    // Placeholders count from 1 in column order, so placeholder 5 of P0 is columns.at(4), KNO.
    const CKqColumnDef& column = table.columns.at(at - 1);
    // A text fits when its UTF-8 bytes do: no character takes fewer of them.
    if (column.size > 0 && utf8.size() > column.size &&
        fw::gbk::byteLengthOfUtf8(utf8) > column.size)
        throw fw::DbError(
            QStringLiteral("字段 %1 的长度超过 %2").arg(column.name).arg(column.size));
}

// Binds UTF-8 bytes to a placeholder (from 1) once they fit their column. The
// bytes must stay unchanged until the statement has run.
void BindUtf8(fw::Statement& statement, int at, QByteArrayView utf8, const CKqTableDef& table) {
    CheckFits(at, utf8, table);
    statement.bindUtf8(at, utf8);
}

// The bytes into a buffer, its memory used again when it has enough.
void CopyInto(QByteArray& buffer, QByteArrayView bytes) {
    buffer.resize(bytes.size());
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.isEmpty()) std::memcpy(buffer.data(), bytes.data(), size_t(bytes.size()));
}

// The placeholders of a line's header texts, in the order they are held.
constexpr std::array<int, 7> kHeadPlaceholders{1, 2, 9, 10, 11, 12, 13};

}  // namespace

// The text buffers have one slot more than there are columns, so a placeholder's number is its
// index and slot 0 stays unused. The tables must be declared before the statements, whose SQL is
// built from them here.
CVoucherRows::CVoucherRows(fw::Database& db, CLineTotals::Batch* totals, bool grouped)
    : m_db(db),
      m_heads(LedgerTable(QStringLiteral("CERDIR"))),
      m_lines(LedgerTable(QStringLiteral("P0"))),
      m_head(db.prepareNative(m_heads.InsertSql())),
      m_line(db.prepareNative(m_lines.InsertSql())),
      m_totals(totals),
      m_encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless),
      m_headTexts(size_t(m_heads.columns.size()) + 1),
      m_lineTexts(size_t(m_lines.columns.size()) + 1),
      m_grouped(grouped) {}

// Defined here because deleting the statements needs the complete fw::Statement, which the header
// only declares.
CVoucherRows::~CVoucherRows() = default;

QByteArrayView CVoucherRows::Encode(QByteArray& buffer, const QString& text) {
    // requiredSpace gives an upper bound, needed because appendToBuffer checks no limit; the
    // excess is cut off below. The view returned is valid until the buffer is next written.
    buffer.resize(m_encoder.requiredSpace(text.size()));
    const char* end = m_encoder.appendToBuffer(buffer.data(), text);
    buffer.truncate(end - buffer.constData());
    return buffer;
}

QByteArrayView CVoucherRows::Utf8(std::vector<QByteArray>& buffers, int at, const QString& text) {
    return Encode(buffers[size_t(at)], text);
}

void CVoucherRows::BindTexts(fw::Statement& statement, const CKqTableDef& table,
                             std::vector<QByteArray>& buffers,
                             std::initializer_list<std::pair<int, const QString*>> texts) {
    // Each text goes into the slot of its own placeholder, so none overwrites bytes already bound
    // for the same run.
    for (const auto& [at, text] : texts) BindUtf8(statement, at, Utf8(buffers, at, *text), table);
}

void CVoucherRows::WriteHead(const CVoucherHead& head) {
    // T, CER, OPP, OPN, PN, LY, MK, TT, bz
    fw::Statement& s = *m_head;
    // Placeholder 5 is left out here because it takes a number, bound below.
    BindTexts(s, m_heads, m_headTexts,
              {{1, &head.m_strDate},
               {2, &head.m_strNumber},
               {3, &head.m_strMaker},
               {4, &head.m_strReviewer},
               {6, &head.m_strSource},
               {7, &head.m_strState},
               {8, &head.m_strMonth},
               {9, &head.m_strFetchMark}});
    s.bindInt(5, head.m_nAttachments);
    s.run();
}

void CVoucherRows::BeginLines(const CVoucherHead& head) {
    // T, CER, RN, MRY, KNO, F, MY, NU, MK, TT, OPNO, LY, bz: the header's
    // columns are bound once for all its lines, or held once for them.
    const std::array<const QString*, 7> texts{
        &head.m_strDate,  &head.m_strNumber, &head.m_strState,    &head.m_strMonth,
        &head.m_strMaker, &head.m_strSource, &head.m_strFetchMark};
    if (m_grouped) {
        if (m_heldHeadCount == m_heldHeads.size()) m_heldHeads.emplace_back();
        std::array<QByteArray, 7>& held = m_heldHeads[m_heldHeadCount++];
        for (size_t i = 0; i < texts.size(); ++i) {
            CheckFits(kHeadPlaceholders[i], Encode(held[i], *texts[i]), m_lines);
        }
    } else {
        // These bindings serve all the voucher's lines, so their slots must stay untouched until
        // the next BeginLines; WriteLines uses slots 4 and 5, which are not among them.
        for (size_t i = 0; i < texts.size(); ++i)
            BindUtf8(*m_line, kHeadPlaceholders[i],
                     Utf8(m_lineTexts, kHeadPlaceholders[i], *texts[i]), m_lines);
    }
    if (m_totals)
        m_totals->Voucher(head.m_strMonth, head.m_strNumber, head.m_strFetchMark, head.m_strDate,
                          head.m_strState);
    m_rn = 0;
}

void CVoucherRows::WriteLine(QByteArrayView summary, const QString& account,
                             QByteArrayView accountUtf8, qint64 direction, double amount,
                             double quantity) {
    // Absolute values keep an amount of -5 and a quantity of 5 from cancelling out. A line skipped
    // here takes no number, so the numbering has no gaps.
    if (std::fabs(amount) + std::fabs(quantity) < 0.000001) return;
    amount = RoundTo(amount, 2);
    quantity = RoundTo(quantity, 4);
    if (m_grouped) {
        // Checked before an entry is taken, so a text that is too long throws without adding to
        // the group.
        CheckFits(4, summary, m_lines);
        CheckFits(5, accountUtf8, m_lines);
        if (m_heldCount == m_held.size()) m_held.emplace_back();
        HeldLine& held = m_held[m_heldCount++];
        // An index, because m_heldHeads may move its entries when it grows.
        held.head = m_heldHeadCount - 1;
        held.rn = ++m_rn;
        CopyInto(held.summary, summary);
        CopyInto(held.account, accountUtf8);
        held.direction = direction;
        held.amount = amount;
        held.quantity = quantity;
        // Counted when held, ahead of the insert; the ungrouped path counts after it.
        if (m_totals) m_totals->Line(account, direction, amount, quantity);
        if (m_heldCount == kGroupLines) Flush();
        return;
    }
    fw::Statement& s = *m_line;
    s.bindInt(3, ++m_rn);
    BindUtf8(s, 4, summary, m_lines);
    BindUtf8(s, 5, accountUtf8, m_lines);
    s.bindInt(6, direction);
    s.bindDouble(7, amount);
    s.bindDouble(8, quantity);
    s.run();
    if (m_totals) m_totals->Line(account, direction, amount, quantity);
}

void CVoucherRows::Flush() {
    if (m_heldCount == 0) return;
    const int columns = int(m_lines.columns.size());
    std::unique_ptr<fw::Statement> rest;
    // The statement for a full group is compiled at the first one and kept; a shorter rest gets
    // its own for this call.
    if (m_heldCount == kGroupLines && !m_group)
        m_group = m_db.prepareNative(m_lines.InsertSql(int(kGroupLines)));
    if (m_heldCount < kGroupLines) rest = m_db.prepareNative(m_lines.InsertSql(int(m_heldCount)));
    fw::Statement& s = rest ? *rest : *m_group;
    for (size_t i = 0; i < m_heldCount; ++i) {
        const HeldLine& line = m_held[i];
        const std::array<QByteArray, 7>& head = m_heldHeads[line.head];
        // With the 13 columns listed in BeginLines, the third line (i = 2) starts at 26 and its
        // account goes to placeholder 31.
        const int row = int(i) * columns;
        for (size_t t = 0; t < head.size(); ++t) s.bindUtf8(row + kHeadPlaceholders[t], head[t]);
        s.bindInt(row + 3, line.rn);
        s.bindUtf8(row + 4, line.summary);
        s.bindUtf8(row + 5, line.account);
        s.bindInt(row + 6, line.direction);
        s.bindDouble(row + 7, line.amount);
        s.bindDouble(row + 8, line.quantity);
    }
    s.run();
    m_heldCount = 0;
    // The lines of the header given now may go on.
    if (m_heldHeadCount > 0) {
        // With three headers held, the last moves to entry 0 and the count falls to 1, so further
        // lines of that voucher get index 0. Swapping keeps the memory of both entries.
        std::swap(m_heldHeads[0], m_heldHeads[m_heldHeadCount - 1]);
        m_heldHeadCount = 1;
    }
}

void CVoucherRows::WriteLines(const CVoucherHead& head, const CVoucherLineArray& lines) {
    BeginLines(head);
    for (const CVoucherLine& line : lines)
        WriteLine(Utf8(m_lineTexts, 4, line.m_strSummary), line.m_strAccount,
                  Utf8(m_lineTexts, 5, line.m_strAccount), line.m_nDirection, line.m_dAmount,
                  line.m_dQuantity);
}
