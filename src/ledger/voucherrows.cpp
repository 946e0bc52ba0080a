#include "ledger/voucherrows.h"

#include <sqlite3.h>

#include <cmath>

#include "base/kqtabledef.h"
#include "base/kqutil.h"
#include "ledger/ledgertables.h"
#include "ledger/voucherhead.h"
#include "platform/db/database.h"
#include "platform/sys/gbk.h"

namespace {

void Fail(fw::Statement& statement, int rc) {
    if (rc != SQLITE_OK) statement.fail(rc);
}

// Binds the text to a placeholder (from 1) once it fits its column. The text
// must stay unchanged until the statement has run.
void BindText(fw::Statement& statement, int at, const QString& text, const CKqTableDef& table) {
    const CKqColumnDef& column = table.columns.at(at - 1);
    if (column.size > 0 && text.size() > column.size / 2 && fw::gbk::byteLength(text) > column.size)
        throw fw::DbError(
            QStringLiteral("字段 %1 的长度超过 %2").arg(column.name).arg(column.size));
    const int rc = text.isEmpty()
                       ? sqlite3_bind_text(statement.get(), at, "", 0, SQLITE_STATIC)
                       : sqlite3_bind_text16(statement.get(), at, text.utf16(),
                                             int(text.size() * sizeof(char16_t)), SQLITE_STATIC);
    Fail(statement, rc);
}

void Run(fw::Statement& statement) {
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_DONE) statement.fail(rc);
    sqlite3_reset(statement.get());
}

// Binds texts to their placeholders.
void BindTexts(fw::Statement& statement, const CKqTableDef& table,
               std::initializer_list<std::pair<int, const QString*>> texts) {
    for (const auto& [at, text] : texts) BindText(statement, at, *text, table);
}

}  // namespace

CVoucherRows::CVoucherRows(fw::Database& db, CLineTotals::Batch* totals)
    : m_heads(LedgerTable(QStringLiteral("CERDIR"))),
      m_lines(LedgerTable(QStringLiteral("P0"))),
      m_head(db.prepareNative(m_heads.InsertSql())),
      m_line(db.prepareNative(m_lines.InsertSql())),
      m_totals(totals) {}

CVoucherRows::~CVoucherRows() = default;

void CVoucherRows::WriteHead(const CVoucherHead& head) {
    // T, CER, OPP, OPN, PN, LY, MK, TT, bz
    fw::Statement& s = *m_head;
    BindTexts(s, m_heads,
              {{1, &head.m_strDate},
               {2, &head.m_strNumber},
               {3, &head.m_strMaker},
               {4, &head.m_strReviewer},
               {6, &head.m_strSource},
               {7, &head.m_strState},
               {8, &head.m_strMonth},
               {9, &head.m_strFetchMark}});
    Fail(s, sqlite3_bind_int64(s.get(), 5, head.m_nAttachments));
    Run(s);
}

void CVoucherRows::WriteLines(const CVoucherHead& head, const CVoucherLineArray& lines) {
    // T, CER, RN, MRY, KNO, F, MY, NU, MK, TT, OPNO, LY, bz: the header's
    // columns are bound once for all its lines.
    fw::Statement& s = *m_line;
    BindTexts(s, m_lines,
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
    int rn = 0;
    for (const CVoucherLine& line : lines) {
        if (std::fabs(line.m_dAmount) + std::fabs(line.m_dQuantity) < 0.000001) continue;
        const double amount = RoundTo(line.m_dAmount, 2);
        const double quantity = RoundTo(line.m_dQuantity, 4);
        Fail(s, sqlite3_bind_int64(s.get(), 3, ++rn));
        BindTexts(s, m_lines, {{4, &line.m_strSummary}, {5, &line.m_strAccount}});
        Fail(s, sqlite3_bind_int64(s.get(), 6, line.m_nDirection));
        Fail(s, sqlite3_bind_double(s.get(), 7, amount));
        Fail(s, sqlite3_bind_double(s.get(), 8, quantity));
        Run(s);
        if (m_totals) m_totals->Line(line.m_strAccount, line.m_nDirection, amount, quantity);
    }
}
