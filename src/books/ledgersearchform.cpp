/*
 * Supplies the default form of the account book search result and turns the found lines into its
 * rows. Layout hands out one set of functions that fill a CKqFormDef: caption, columns and notes
 * are fixed, while the header blocks are chosen from the columns the definition shows. nTopNum,
 * which InitFormDef sets, must be in place before InitHeaderBlocks runs. The headings carry the
 * mark "#fy" until ExpandYearInHeaders puts a real year in. Separately, SearchRows wraps the hits
 * in a row source that finds each cell's text by field number through SearchCellText.
 */
#include "books/ledgersearchform.h"

#include "base/kqutil.h"
#include "forms/kqheaderblocks.h"

namespace ledgersearch {

using namespace headerblocks;

void InitFormDef(CKqFormDef& def) {
    def.sFna = QStringLiteral("账簿记录搜索结果");
    def.nTopNum = 3;
    def.nOpen = 0;
}

void InitColumns(CKqFormDef& def) {
    def.m_formulas = {
        CKqFormFormula(FieldYear, 404, 0, 0, QStringLiteral("年/STRING/MID")),
        CKqFormFormula(100 + FieldMonth, 202, 0, 0, QStringLiteral("月/STRING/MID")),
        CKqFormFormula(100 + FieldDay, 202, 0, 0, QStringLiteral("日/STRING/MID")),
        CKqFormFormula(FieldVoucher, 404, 0, 0, QStringLiteral("凭证\\号码/STRING/MID")),
        CKqFormFormula(100 + FieldCode, 3030, 0, 0, QStringLiteral("账户代码/STRING/LEFT")),
        CKqFormFormula(FieldName, 3030, 0, 0, QStringLiteral("账 户 名 称/STRING/LEFT")),
        CKqFormFormula(100 + FieldSummary, 4040, 0, 0, QStringLiteral("摘        要/STRING/LEFT")),
        CKqFormFormula(100 + FieldDirection, 202, 0, 0, QStringLiteral("金额方向/STRING/MID")),
        CKqFormFormula(FieldAmount, 1212, 2, 2, QStringLiteral("金      额/NUMBER/RIGHT")),
    };
}

int ColumnVisibility(int field, bool mainBook) {
    switch (field) {
        case FieldMonth:
        case FieldDay:
        case FieldCode:
        case FieldSummary:
        case FieldDirection:
        case FieldAmount:
            return 1;
        case FieldVoucher:
            return mainBook ? 1 : 0;
        // Year and name land here, and so does a field number this form does not know.
        default:
            return 2;
    }
}

void InitNotes(CKqFormDef& def) {
    def.m_notes = {
        CKqFormNote(0, 0, 0, 1, 0, QStringLiteral("条件"), QStringLiteral("系统生成")),
        CKqFormNote(0, 0, 90, 1, 0, QStringLiteral("页码"), QStringLiteral("第 #pp 页")),
        CKqFormNote(0, 0, 91, 1, 0, QStringLiteral("套打页码"), QStringLiteral("#pp")),
        CKqFormNote(1, 0, 0, 1, 0, QStringLiteral("主管前导"), QStringLiteral("会计主管：")),
        CKqFormNote(1, 0, 10, 1, 0, QStringLiteral("主管名"), QStringLiteral("系统生成")),
        CKqFormNote(1, 0, 80, 1, 0, QStringLiteral("制表员前导"), QStringLiteral("制表：")),
        CKqFormNote(1, 0, 88, 1, 0, QStringLiteral("操作员(制表)"), QString()),
    };
}

void InitHeaderBlocks(CKqFormDef& def) {
    // A group needs one row for its title and another for its parts, so a single heading row
    // leaves room for single blocks only.
    if (def.nTopNum <= 1) {
        AllSingleBlocks(def);
        return;
    }
    QVector<int> shown;
    bool adjacent = false;
    const QHash<int, QString> below = {{FieldYear, QStringLiteral("年")},
                                       {FieldMonth, QStringLiteral("月")},
                                       {FieldDay, QStringLiteral("日")}};
    bool dateRun = false, monthDayRun = false;
    // The three-part date is tested first, because a run of year, month and day also contains the
    // run of month and day. The size rejects a hidden column, dateRun a set that does not stand
    // together.
    const bool wholeDate =
        Positions(def, {FieldYear, FieldMonth, FieldDay}, shown, dateRun).size() == 3 && dateRun;
    const bool monthDay =
        Positions(def, {FieldMonth, FieldDay}, shown, monthDayRun).size() == 2 && monthDayRun;
    if (wholeDate) {
        SplitGroup(def, QStringLiteral("#fy"), {FieldYear, FieldMonth, FieldDay}, below);
    } else if (monthDay) {
        // Month and day still share the year title when the year column is hidden or stands
        // elsewhere; a year column that does show then gets its own block.
        SplitGroup(def, QStringLiteral("#fy"), {FieldMonth, FieldDay}, below);
        SingleBlocks(def, {FieldYear});
    } else {
        SingleBlocks(def, {FieldYear, FieldMonth, FieldDay});
    }
    SingleBlocks(def, {FieldVoucher});
    // With the name hidden, the code column alone stands for the account, so one block from
    // heading row 1 to nTopNum replaces its own title. The isEmpty test also guards first(), which
    // needs at least one position.
    const bool nameShown = !Positions(def, {FieldName}, shown, adjacent).isEmpty();
    const QVector<int> code = Positions(def, {FieldCode}, shown, adjacent);
    if (!nameShown && !code.isEmpty())
        def.m_topWords.append(CKqFormTopWord(code.first(), 1, code.first(), def.nTopNum,
                                             QStringLiteral("账     户")));
    else
        SingleBlocks(def, {FieldCode, FieldName});
    SingleBlocks(def, {FieldSummary});
    WholeGroup(def, QStringLiteral("金    额"), {FieldDirection, FieldAmount}, 1);
}

// The mark is used up: after a call with 2007 the blocks hold "2007年", and a later call with
// another year finds nothing to replace.
void ExpandYearInHeaders(CKqFormDef& def, int year) {
    const QString text = QStringLiteral("%1年").arg(year);
    for (CKqFormTopWord& block : def.m_topWords) block.sWords.replace(QStringLiteral("#fy"), text);
}

QString SearchCellText(const CLedgerSearchHit& hit, int field) {
    switch (field) {
        case FieldYear:
            return hit.year;
        case FieldMonth:
            return hit.month;
        case FieldDay:
            return hit.day;
        case FieldVoucher:
            return hit.voucher;
        case FieldCode:
            return hit.code;
        case FieldName:
            return hit.name;
        case FieldSummary:
            return hit.summary;
        case FieldDirection:
            return hit.direction > 0   ? QStringLiteral("借")
                   : hit.direction < 0 ? QStringLiteral("贷")
                                       : QStringLiteral("平");
        case FieldAmount:
            return FormatNumber(hit.amount, 0, 0, 2).remove(QLatin1Char(','));
        case FieldDate:
            // Nothing is padded here: "2007", "03" and "05" give "20070305", so the hit must
            // already hold month and day as two digits.
            return hit.year + hit.month + hit.day;
        default:
            return QString();
    }
}

std::unique_ptr<CKqRowSource> SearchRows(CLedgerSearchHitArray hits, const QVector<int>& fields) {
    // The hidden cells: the name while its column is hidden, and the date.
    QVector<int> cells = fields;
    // The 0 keeps the place of the name when its column is shown, so the date is the second extra
    // cell either way. Fields {3, 4, 6} become {3, 4, 6, 7, 1000}: cell 3 is the name, cell 4 the
    // date.
    cells << (fields.contains(FieldName) ? 0 : FieldName) << FieldDate;
    // The lambda holds its own copy of the cell list, because the row source lives on after this
    // call.
    return std::make_unique<CKqRecordRows<CLedgerSearchHitArray>>(
        std::move(hits), [cells](const CLedgerSearchHit& hit, int cell) {
            // value() gives 0 for a cell outside the list, and field 0 has no case in
            // SearchCellText, so both yield an empty text.
            return SearchCellText(hit, cells.value(cell));
        });
}

QString VoucherArgument(int period, const QString& voucher) {
    return QStringLiteral("%1_").arg(period, 2, 10, QLatin1Char('0')) + voucher;
}

const CBookLayout& Layout() {
    // Built at the first call and shared by all callers. The entries must keep the member order of
    // CBookLayout. The lambdas only drop arguments: the columns are the same for either value of
    // the bool, and visibility depends on the field and mainBook alone.
    static const CBookLayout layout{
        InitFormDef,
        [](CKqFormDef& def, bool) { InitColumns(def); },
        [](int field, int, bool mainBook) { return ColumnVisibility(field, mainBook); },
        InitNotes,
        InitHeaderBlocks,
    };
    return layout;
}

}  // namespace ledgersearch
