/*
 * Defines the account catalogue's default layout and builds its rows from a list of accounts.
 * Layout() bundles the functions that set title, columns, visibility, notes and header blocks.
 * CatalogueRows goes through the accounts once and remembers the latest multi-column mark at each
 * level, so a parent has to come before its children in the list. An account with a level out of
 * range is left out and named in the fault text, while the other rows are still returned.
 */
#include "books/accountcatalogue.h"

#include "base/smallutil.h"
#include "forms/kqheaderblocks.h"
#include "ledger/zwsubt.h"

namespace accountcatalogue {

using namespace headerblocks;

void InitFormDef(CKqFormDef& def) {
    def.sFna = QStringLiteral("账户目录表");
    // InitHeaderBlocks reads this count: two rows allow the group caption, one row or fewer gives
    // plain single blocks.
    def.nTopNum = 2;
    def.nOpen = 0;
}

void InitColumns(CKqFormDef& def) {
    // The last three columns carry 100 on top of their field number, while InitHeaderBlocks and
    // CatalogueRows name those fields without it.
    def.m_formulas = {
        CKqFormFormula(FieldCode, 1414, 0, 0, QStringLiteral("账户代码/CLASSNOSTRING/LEFT")),
        CKqFormFormula(FieldName, 4550, 0, 0, QStringLiteral("账 户 名 称/STRING/LEFT")),
        CKqFormFormula(FieldLevel, 404, 0, 0, QStringLiteral("级别/STRING/MID")),
        CKqFormFormula(100 + FieldMultiColumn, 404, 0, 0, QStringLiteral("多栏/STRING/MID")),
        CKqFormFormula(100 + FieldMultiDirection, 808, 0, 0, QStringLiteral("多栏方向/STRING/MID")),
        CKqFormFormula(100 + FieldKind, 1010, 0, 0, QStringLiteral("数量或外币/STRING/LEFT")),
    };
}

void InitNotes(CKqFormDef& def) {
    def.m_notes = {
        CKqFormNote(0, 0, 0, 1, 0, QStringLiteral("主体名"), QStringLiteral("系统生成")),
        CKqFormNote(0, 0, 40, 1, 0, QStringLiteral("日期"), QStringLiteral("系统生成")),
        CKqFormNote(0, 0, 88, 1, 0, QStringLiteral("页码"), QStringLiteral("第 #pp 页")),
        CKqFormNote(0, 0, 89, 1, 0, QStringLiteral("套打页码"), QStringLiteral("#pp")),
        CKqFormNote(1, 0, 0, 1, 0, QStringLiteral("主管前导"), QStringLiteral("会计主管：")),
        CKqFormNote(1, 0, 10, 1, 0, QStringLiteral("主管名"), QStringLiteral("系统生成")),
        CKqFormNote(1, 0, 80, 1, 0, QStringLiteral("制表员前导"), QStringLiteral("制表：")),
        CKqFormNote(1, 0, 88, 1, 0, QStringLiteral("操作员(制表)"), QString()),
    };
}

void InitHeaderBlocks(CKqFormDef& def) {
    if (def.nTopNum <= 1) {
        AllSingleBlocks(def);
        return;
    }
    SingleBlocks(def, {FieldCode, FieldName, FieldLevel});
    QVector<int> shown;
    bool adjacent = false;
    const QVector<int> group = {FieldMultiColumn, FieldMultiDirection, FieldKind};
    // One caption can span the three columns only if all are shown side by side. With one hidden,
    // or another column between them, they get single blocks instead.
    if (Positions(def, group, shown, adjacent).size() == 3 && adjacent)
        SplitGroup(def, QStringLiteral("辅  助  核  算"), group,
                   {{FieldMultiColumn, QStringLiteral("多栏")},
                    {FieldMultiDirection, QStringLiteral("多栏方向")},
                    {FieldKind, QStringLiteral("数量或外币")}});
    else
        SingleBlocks(def, group);
}

QVector<CKqStringArray> CatalogueRows(const CKqDataArray& accounts, const QString& root,
                                      bool rootMultiColumn, const QVector<int>& fields,
                                      QString& fault) {
    // Holds the mark of the latest account at each level; a level not met yet counts as not
    // multi-column.
    QVector<QString> marks(kLevels, QStringLiteral("0"));
    const int rootLevel = root.isEmpty() ? 0 : CKqData::CodeLevel(root);
    // Seeds the root's own level, so its direct children find their parent's mark even when the
    // root is not in the list. With a multi-column root at level 2, accounts at level 3 show a
    // direction from the first row on.
    if (rootLevel < kLevels)
        marks[rootLevel] = rootMultiColumn ? QStringLiteral("1") : QStringLiteral("0");
    QVector<CKqStringArray> rows;
    QStringList broken;
    for (const CKqData& account : accounts) {
        const QString code = account.m_strValues.value(CZwSubt::KNO);
        const int level = account.m_lValues.value(CZwSubt::CLAS);
        // The level indexes marks below, so one out of range must be turned away before that.
        if (level < 0 || level >= kLevels) {
            broken << code;
            continue;
        }
        const QString dl = account.m_strValues.value(CZwSubt::DL).trimmed();
        // Replaces the mark of the previous account at this level. After a level 1 account marked
        // 1, its level 2 children see a multi-column parent; the next level 1 account marked 0
        // ends that.
        marks[level] = dl;
        // Level 0 has no parent, and testing it first keeps the index from becoming -1.
        const bool parentMulti = level > 0 && marks.at(level - 1) == QLatin1String("1");
        const QString fz = account.m_strValues.value(CZwSubt::FZ).trimmed();
        CKqStringArray row;
        // The row gets one cell per requested field, in the order of fields; a field unknown to
        // the switch keeps its cell unfilled.
        row.SetSize(int(fields.size()));
        for (int c = 0; c < fields.size(); ++c) {
            switch (fields.at(c)) {
                case FieldCode:
                    row[c] = code;
                    break;
                case FieldName:
                    row[c] = account.m_strValues.value(CZwSubt::NA);
                    break;
                case FieldLevel:
                    row[c] = QString::number(level);
                    break;
                case FieldMultiColumn:
                    row[c] = dl == QLatin1String("1") ? QStringLiteral("多栏") : QString();
                    break;
                case FieldMultiDirection:
                    // The direction matters only under a multi-column parent. There -1 gives 贷 and
                    // any other value 借; elsewhere the cell is not filled.
                    if (parentMulti)
                        row[c] = account.m_lValues.value(CZwSubt::DLF) == -1 ? QStringLiteral("贷")
                                                                             : QStringLiteral("借");
                    break;
                case FieldKind:
                    row[c] = fz == QLatin1String("1")   ? QStringLiteral("数量核算")
                             : fz == QLatin1String("2") ? QStringLiteral("外币核算")
                                                        : QString();
                    break;
                default:
                    break;
            }
        }
        rows.append(row);
    }
    // Assigned in both cases, so a fault text left from an earlier call does not survive a run
    // without broken accounts.
    fault = broken.isEmpty() ? QString()
                             : QStringLiteral("以下账户的级别不在 0 至 13 之间，未列出：") +
                                   broken.join(QStringLiteral("、"));
    return rows;
}

// An empty root has nothing above it: the result is false and parent is empty. Otherwise parent is
// the root without its tail at the dash separator.
bool ParentOfRoot(const QString& root, QString& parent) {
    parent = root;
    if (root.isEmpty()) return false;
    parent = StripTail(root, QLatin1Char('-'));
    return true;
}

const CBookLayout& Layout() {
    // Built at the first call and kept for the life of the program, so the returned reference
    // stays valid. The lambdas drop the form and book arguments, because the catalogue's columns
    // do not depend on them.
    static const CBookLayout layout{
        InitFormDef,
        [](CKqFormDef& def, bool) { InitColumns(def); },
        [](int field, int, bool) { return ColumnVisibility(field); },
        InitNotes,
        InitHeaderBlocks,
    };
    return layout;
}

}  // namespace accountcatalogue
