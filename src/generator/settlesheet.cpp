/*
 * Reads settlement sheets from two tables, headers from MoneySheetDir and lines from MoneySheet,
 * through selects with bound values. The header readers share SelectHeads for the query and
 * ReadHeads for the row loop; they differ in the conditions they append and in what their callback
 * does with a row. Values are taken out by position, so kHeadColumns, kHeadTexts and the member
 * order of CSettleSheetHead must change together.
 */
#include "generator/settlesheet.h"

#include "base/kqdbset.h"

namespace {

const QString kHeads = QStringLiteral("MoneySheetDir");
const QString kLines = QStringLiteral("MoneySheet");

// The nine header columns, which the lines repeat.
constexpr int kHeadTexts = 9;
const QString kHeadColumns = QStringLiteral(
    "RTrim(Yw),RTrim(JTT),RTrim(JT),RTrim(JNo),RTrim(FNo),RTrim(Op2),RTrim(TT),RTrim(Cer),"
    "RTrim(Op3)");

// The select gives its RTrim expressions no alias, so the texts are bound by position: 0 becomes
// Expr1000, 8 becomes Expr1008. This holds only while the text expressions stand first in the
// select.
void BindExpressions(KQ_Dbset& rs) {
    for (int i = 0; i < rs.m_nTextCount; ++i)
        rs.m_strTextNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
}

// Reads the header rows of a select; each one is handed over.
template <typename Each>
int ReadHeads(const fw::BoundSql& select, fw::Database& db, Each each) {
    return OnRelatedTable(kHeads, [&] {
        KQ_Dbset rs(0, 0, kHeadTexts, &db);
        BindExpressions(rs);
        rs.Open(select);
        int n = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
            const QStringList& t = rs.m_strValues;
            each(CSettleSheetHead{t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]});
        }
        return n;
    });
}

// Ends in an open Where with the kind as first bound value, so callers can append further And
// conditions and their values in the same order.
fw::BoundSql SelectHeads(int kind) {
    return {
        QStringLiteral("Select ") + kHeadColumns + QStringLiteral(" From MoneySheetDir Where Yw=?"),
        {QString::number(kind)}};
}

}  // namespace

bool ReadSettleSheetHead(int kind, const QString& number, CSettleSheetHead& head,
                         fw::Database& db) {
    fw::BoundSql select = SelectHeads(kind);
    select += fw::BoundSql(QStringLiteral(" And JNo=?"), {number});
    bool found = false;
    ReadHeads(select, db, [&](const CSettleSheetHead& row) {
        // Later rows are still stepped through but not copied, so the first one wins.
        if (!found) head = row;
        found = true;
    });
    return found;
}

int ReadSettleSheetHeads(int kind, const CSettleSheetFilter& filter, CSettleSheetHeadArray& heads,
                         fw::Database& db) {
    heads.clear();
    fw::BoundSql select = SelectHeads(kind);
    AddEqualsFilter(select, QStringLiteral("JTT"), filter.month);
    AddEqualsFilter(select, QStringLiteral("Op2"), filter.maker);
    AddCodeTreeFilter(select, QStringLiteral("FNo"), filter.party);
    AddStateFilter(select, QStringLiteral("Cer"), filter.voucher);
    if (filter.sameVoucher)
        AddVoucherFilter(select, QStringLiteral("TT"), filter.voucherMonth, QStringLiteral("Cer"),
                         filter.voucherNumber);
    // Has to come after the last filter, because SQL takes no condition behind Order By.
    select += QStringLiteral(" Order By JNo");
    return ReadHeads(select, db, [&](const CSettleSheetHead& row) { heads.Add(row); });
}

int ReadSettleSheetLines(int kind, const QString& number, CSettleSheetLineArray& lines,
                         fw::Database& db) {
    lines.clear();
    return OnRelatedTable(kLines, [&] {
        // One whole number (F), one double (My) and 9 + 5 = 14 texts, bound as Expr1000 to
        // Expr1013.
        KQ_Dbset rs(1, 1, kHeadTexts + 5, &db);
        BindExpressions(rs);
        rs.m_strLongNames = {QStringLiteral("F")};
        rs.m_strDoubleNames = {QStringLiteral("My")};
        rs.Open({QStringLiteral("Select ") + kHeadColumns +
                     QStringLiteral(",RTrim(KNo),RTrim(PY),RTrim(PTT),RTrim(PT),RTrim(GNo),F,My "
                                    "From MoneySheet Where Yw=? And JNo=? Order By GNo"),
                 {QString::number(kind), number}});
        int n = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
            const QStringList& t = rs.m_strValues;
            CSettleSheetLine line;
            // Of the nine repeated header columns only FNo, at position 4, is kept; the line's own
            // texts follow at 9 to 13.
            line.FNo = t[4];
            line.KNo = t[kHeadTexts];
            line.PY = t[kHeadTexts + 1];
            line.PTT = t[kHeadTexts + 2];
            line.PT = t[kHeadTexts + 3];
            line.GNo = t[kHeadTexts + 4];
            line.F = rs.m_lValues[0];
            line.My = rs.m_dValues[0];
            lines.Add(line);
        }
        return n;
    });
}
