/*
 * Reads stock documents: headers from GdDir and lines from P3. The number of note columns depends
 * on the document kind, so both header readers fetch that count first and pass the same number to
 * HeadColumns, which names the columns, and to ReadHeads, which binds them. Header texts travel by
 * position, from the select list through CStockDocHead::Text into the members. The list readers
 * append to the caller's array without emptying it, and their result counts just the rows of that
 * call.
 */
#include "generator/stockdoc.h"

#include "base/kqdbset.h"
#include "base/kqpathutil.h"
#include "generator/relatedread.h"
#include "platform/db/sqltext.h"

namespace {

const QString kHeads = QStringLiteral("GdDir");
const QString kLines = QStringLiteral("P3");
// The note captions of kind k are list k + 40 of the related file.
constexpr int kNoteListBase = 40;
// The sales documents keep their own voucher in STT and SCer.
constexpr int kSales = 1;

// Name under which an expression without an alias is bound: position 0 is Expr1000, the last fixed
// header text, 16, is Expr1016.
QString Expr(int position) {
    return QStringLiteral("Expr%1").arg(1000 + position);
}

// The select list of a header: the 17 texts, then the kind's notes.
QString HeadColumns(int notes) {
    QString columns = QStringLiteral(
        "Select Rtrim(Yw),Rtrim(GNo),Rtrim(PTT),Rtrim(PT),Rtrim(TT),Rtrim(T),Rtrim(Cer),"
        "Rtrim(STT),Rtrim(ST),Rtrim(SCer),Rtrim(DPY),Rtrim(DNo),Rtrim(FNo),Rtrim(Op0),"
        "Rtrim(Op1),Rtrim(Op2),Rtrim(Op3)");
    // With two notes this adds Nt0 and Nt1 at positions 17 and 18, bound as Expr1017 and Expr1018.
    for (int i = 0; i < notes; ++i) columns += QStringLiteral(",RTrim(Nt%1)").arg(i);
    return columns + QStringLiteral(" From GdDir Where Yw=?");
}

// Reads the rows of a header select; each one is handed over.
template <typename Each>
int ReadHeads(const fw::BoundSql& select, int notes, fw::Database& db, Each each) {
    // The notes argument must be the count the select was built with, since 17 + notes texts are
    // bound.
    return OnRelatedTable(kHeads, [&] {
        KQ_Dbset rs(0, 0, CStockDocHead::kTextCount + notes, &db);
        for (int i = 0; i < rs.m_nTextCount; ++i) rs.m_strTextNames[i] = Expr(i);
        rs.Open(select);
        int n = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
            CStockDocHead head;
            for (int i = 0; i < CStockDocHead::kTextCount; ++i) head.Text(i) = rs.m_strValues[i];
            // What follows the 17 fixed texts are the notes; for a kind without notes the list
            // comes out empty.
            head.Notes = rs.m_strValues.mid(CStockDocHead::kTextCount);
            each(head);
        }
        return n;
    });
}

// The voucher columns a filter looks at: the sales-income voucher of a
// sales document, the voucher of any other.
QString VoucherMonthColumn(int kind) {
    return kind == kSales ? QStringLiteral("STT") : QStringLiteral("TT");
}
QString VoucherNumberColumn(int kind) {
    return kind == kSales ? QStringLiteral("SCer") : QStringLiteral("Cer");
}

}  // namespace

// Empties the notes one by one instead of clearing the list, so that the size set by
// ReadStockDocHead survives.
void CStockDocHead::Clear() {
    for (int i = 0; i < kTextCount; ++i) Text(i).clear();
    for (QString& note : Notes) note.clear();
}

// Builds a table of member addresses and returns a reference into this object, so ReadHeads can
// assign through it. The order must match the select list in HeadColumns: index 6 is Cer in both.
// The index is not checked and must lie in 0 to 16.
QString& CStockDocHead::Text(int i) {
    QString* texts[kTextCount] = {&Yw,   &GNo, &PTT, &PT,  &TT,  &T,   &Cer, &STT, &ST,
                                  &SCer, &DPY, &DNo, &FNo, &Op0, &Op1, &Op2, &Op3};
    return *texts[i];
}

int StockDocNoteCount(int kind, fw::Database& db) {
    return RelatedNoteCount(kind + kNoteListBase, db);
}

bool ReadStockDocHead(int kind, const QString& number, CStockDocHead& head, fw::Database& db) {
    const int notes = StockDocNoteCount(kind, db);
    // Sizing comes before clearing, so a missing document leaves the right number of blank notes.
    // A row that is found replaces the whole header, notes included.
    head.Notes.resize(notes);
    head.Clear();
    const fw::BoundSql select(HeadColumns(notes) + QStringLiteral(" And GNo=?"),
                              {QString::number(kind), number});
    bool found = false;
    ReadHeads(select, notes, db, [&](const CStockDocHead& row) {
        if (!found) head = row;
        found = true;
    });
    return found;
}

int ReadStockDocHeads(int kind, const CStockDocFilter& filter, CStockDocHeadArray& heads,
                      fw::Database& db) {
    const int notes = StockDocNoteCount(kind, db);
    fw::BoundSql select(HeadColumns(notes), {QString::number(kind)});
    AddEqualsFilter(select, QStringLiteral("PTT"), filter.month);
    AddEqualsFilter(select, QStringLiteral("Op0"), filter.issuer);
    AddEqualsFilter(select, QStringLiteral("Op1"), filter.storekeeper);
    AddCodeTreeFilter(select, QStringLiteral("FNo"), filter.party);
    // Tests the same column as the storekeeper filter above, but for being filled in or blank
    // instead of for a certain value.
    AddStateFilter(select, QStringLiteral("Op1"), filter.receipt);
    // For kind 1 this looks at SCer, for the other kinds at Cer; the voucher filter below picks
    // its two columns by the same rule.
    AddStateFilter(select, VoucherNumberColumn(kind), filter.voucher);
    if (filter.sameVoucher)
        AddVoucherFilter(select, VoucherMonthColumn(kind), filter.voucherMonth,
                         VoucherNumberColumn(kind), filter.voucherNumber);
    select += QStringLiteral(" Order By GNo");
    return ReadHeads(select, notes, db, [&](const CStockDocHead& row) { heads.Add(row); });
}

int ReadStockDocNoteCaptions(const QString& kind, QStringList& captions, fw::Database& db) {
    // The kind arrives as text here: "3" becomes 3 and asks for list 43.
    return RelatedNoteCaptions(StrToInt(kind) + kNoteListBase, captions, db);
}

int ReadStockDocLines(int kind, const QString& number, CStockDocLineArray& lines,
                      fw::Database& db) {
    return OnRelatedTable(kLines, [&] {
        // One whole number, six doubles and four texts. The texts are bound by position, the
        // numbers by column name, so the four Trim expressions must stay first in the select.
        KQ_Dbset rs(1, 6, 4, &db);
        rs.m_strLongNames = {QStringLiteral("F")};
        rs.m_strDoubleNames = {QStringLiteral("Nu"),  QStringLiteral("My"),
                               QStringLiteral("Mym"), QStringLiteral("MyPercent"),
                               QStringLiteral("Mys"), QStringLiteral("Tax")};
        rs.m_strTextNames = {Expr(0), Expr(1), Expr(2), Expr(3)};
        rs.Open({QStringLiteral("Select Trim(CNo),Trim(KNo),Trim(MRY),Trim(FNO),F,Nu,My,Mym,"
                                "MyPercent,Mys,Tax From P3 Where Yw=? And GNo=? Order By Rn"),
                 {QString::number(kind), number}});
        int n = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
            CStockDocLine line;
            line.CNo = rs.m_strValues[0];
            line.KNo = rs.m_strValues[1];
            // The select order is CNo, KNo, MRY, FNO, which differs from the member order of
            // CStockDocLine: MRY is text 2 and FNo text 3.
            line.MRY = rs.m_strValues[2];
            line.FNo = rs.m_strValues[3];
            line.F = rs.m_lValues[0];
            line.Nu = rs.m_dValues[0];
            line.My = rs.m_dValues[1];
            line.Mym = rs.m_dValues[2];
            line.MyPercent = rs.m_dValues[3];
            line.Mys = rs.m_dValues[4];
            line.Tax = rs.m_dValues[5];
            lines.Add(line);
        }
        return n;
    });
}
