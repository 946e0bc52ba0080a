#include "ledger/voucherrows.h"

#include <cmath>

#include "base/kqtabledef.h"
#include "base/kqutil.h"
#include "ledger/ledgertables.h"
#include "ledger/voucherhead.h"
#include "platform/db/database.h"
#include "platform/sys/gbk.h"

namespace {

// Binds UTF-8 bytes to a placeholder (from 1) once they fit their column. The
// bytes must stay unchanged until the statement has run.
void BindUtf8(fw::Statement& statement, int at, QByteArrayView utf8, const CKqTableDef& table) {
    const CKqColumnDef& column = table.columns.at(at - 1);
    // A text fits when its UTF-8 bytes do: no character takes fewer of them.
    if (column.size > 0 && utf8.size() > column.size &&
        fw::gbk::byteLengthOfUtf8(utf8) > column.size)
        throw fw::DbError(
            QStringLiteral("字段 %1 的长度超过 %2").arg(column.name).arg(column.size));
    statement.bindUtf8(at, utf8);
}

}  // namespace

CVoucherRows::CVoucherRows(fw::Database& db, CLineTotals::Batch* totals)
    : m_heads(LedgerTable(QStringLiteral("CERDIR"))),
      m_lines(LedgerTable(QStringLiteral("P0"))),
      m_head(db.prepareNative(m_heads.InsertSql())),
      m_line(db.prepareNative(m_lines.InsertSql())),
      m_totals(totals),
      m_encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless),
      m_headTexts(size_t(m_heads.columns.size()) + 1),
      m_lineTexts(size_t(m_lines.columns.size()) + 1) {}

CVoucherRows::~CVoucherRows() = default;

QByteArrayView CVoucherRows::Utf8(std::vector<QByteArray>& buffers, int at, const QString& text) {
    QByteArray& buffer = buffers[size_t(at)];
    buffer.resize(m_encoder.requiredSpace(text.size()));
    const char* end = m_encoder.appendToBuffer(buffer.data(), text);
    return QByteArrayView(buffer.constData(), end - buffer.constData());
}

void CVoucherRows::BindTexts(fw::Statement& statement, const CKqTableDef& table,
                             std::vector<QByteArray>& buffers,
                             std::initializer_list<std::pair<int, const QString*>> texts) {
    for (const auto& [at, text] : texts) BindUtf8(statement, at, Utf8(buffers, at, *text), table);
}

void CVoucherRows::WriteHead(const CVoucherHead& head) {
    // T, CER, OPP, OPN, PN, LY, MK, TT, bz
    fw::Statement& s = *m_head;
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
    // columns are bound once for all its lines.
    BindTexts(*m_line, m_lines, m_lineTexts,
              {{1, &head.m_strDate},
               {2, &head.m_strNumber},
               {9, &head.m_strState},
               {10, &head.m_strMonth},
               {11, &head.m_strMaker},
               {12, &head.m_strSource},
               {13, &head.m_strFetchMark}});
    if (m_totals)
        m_totals->Voucher(head.m_strMonth, head.m_strNumber, head.m_strFetchMark, head.m_strDate,
                          head.m_strState);
    m_rn = 0;
}

void CVoucherRows::WriteLine(QByteArrayView summary, const QString& account,
                             QByteArrayView accountUtf8, qint64 direction, double amount,
                             double quantity) {
    if (std::fabs(amount) + std::fabs(quantity) < 0.000001) return;
    amount = RoundTo(amount, 2);
    quantity = RoundTo(quantity, 4);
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

void CVoucherRows::WriteLines(const CVoucherHead& head, const CVoucherLineArray& lines) {
    BeginLines(head);
    for (const CVoucherLine& line : lines)
        WriteLine(Utf8(m_lineTexts, 4, line.m_strSummary), line.m_strAccount,
                  Utf8(m_lineTexts, 5, line.m_strAccount), line.m_nDirection, line.m_dAmount,
                  line.m_dQuantity);
}
