/*
 * Checks and changes a working copy of a form template and writes it to the database. SaveNote,
 * SaveBlock and SaveColumn each take their input by value, run their checks first and touch the
 * definition only when all have passed, so a refusal leaves it as it was. The header checks
 * compare the blocks with the template's rows and columns, and Store finally compares the copy
 * with the original and writes what differs. The text functions turn block and note lists into
 * lines and back. No state is kept between calls; everything travels in the definition passed in.
 */
#include "forms/kqtemplateprops.h"

#include <QHash>
#include <algorithm>

#include "forms/kqtemplatestore.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/sys/gbk.h"

namespace {

// The most GBK bytes of a column's definition text (caption, type, formula).
constexpr int kDefinitionBytes = 200;

// Leading blanks are kept. The editors trim before they test for empty, so a text of blanks alone
// counts as empty.
QString TrimRight(QString text) {
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

// Both corners of the block within the template's header rows or columns,
// in either order.
bool RowsInside(const CKqFormTopWord& b, int rows) {
    return std::min(b.nRow1, b.nRow2) >= 1 && std::max(b.nRow1, b.nRow2) <= rows;
}

bool ColumnsInside(const CKqFormTopWord& b, int columns) {
    return std::min(b.nCol1, b.nCol2) >= 1 && std::max(b.nCol1, b.nCol2) <= columns;
}

// Needs ordered corners: a block whose corners are reversed covers no cell here.
bool Covers(const CKqFormTopWord& block, int col, int row) {
    return col >= block.nCol1 && col <= block.nCol2 && row >= block.nRow1 && row <= block.nRow2;
}

}  // namespace

// A column is shown when nType / 100 is not 0: the 100 that SaveColumn gives a new column counts,
// a value of 5 does not.
int CKqTemplateProps::ShownColumns(const CKqFormDef& def) {
    int shown = 0;
    for (const CKqFormFormula& formula : def.m_formulas)
        if (formula.nType / 100 != 0) ++shown;
    return shown;
}

// Reversed corners pass here, since the bounds are taken from the smaller and larger of each pair;
// CheckHeaderBlocks is the one that reports them. A block wrong in both directions gets the row
// message.
QString CKqTemplateProps::CheckBlockBounds(const CKqFormDef& def) {
    const int columns = int(def.m_formulas.size());
    for (const CKqFormTopWord& b : def.m_topWords) {
        if (!RowsInside(b, def.nTopNum)) return QStringLiteral("栏头行数不合适，返回修改。");
        if (!ColumnsInside(b, columns)) return QStringLiteral("栏头栏号不合适，返回修改。");
    }
    return QString();
}

QString CKqTemplateProps::CheckHeaderBlocks(const CKqFormDef& def) {
    const int shown = ShownColumns(def);
    const int rows = def.nTopNum;
    const int columns = int(def.m_formulas.size());
    // How often each cell is covered, keyed by the row in the upper 32 bits and the column in the
    // lower 32.
    QHash<quint64, int> cells;
    int count = 0;
    for (const CKqFormTopWord& b : def.m_topWords) {
        // Only a block inside the template is walked cell by cell.
        if (b.nCol2 < b.nCol1 || b.nRow2 < b.nRow1 || !RowsInside(b, rows) ||
            !ColumnsInside(b, columns))
            return QStringLiteral(
                       "警告：栏头单元格定义存在不合适的矩形块\n左上角(%1,%2)，右下角(%3,%"
                       "4)！！\n存盘吗？")
                .arg(b.nCol1)
                .arg(b.nRow1)
                .arg(b.nCol2)
                .arg(b.nRow2);
        for (int r = b.nRow1; r <= b.nRow2; ++r)
            for (int c = b.nCol1; c <= b.nCol2; ++c, ++count)
                ++cells[(quint64(quint32(r)) << 32) | quint32(c)];
    }
    for (int times : cells)
        if (times > 1) return QStringLiteral("警告：栏头单元格定义存在重复矩形块！！ 存盘吗？");
    // Double cover has been ruled out above, so count is the number of distinct cells: 4 shown
    // columns in 2 header rows need exactly 8.
    if (count != shown * rows) return QStringLiteral("警告：栏头单元块未定义完备！ 存盘吗？");
    return QString();
}

int CKqTemplateProps::LowestHeaderRows(const CKqFormDef& def) {
    int lowest = 1;
    // Both corners are looked at because a block may still be reversed. With fewer header rows
    // than this, CheckBlockBounds would refuse the block that reaches lowest.
    for (const CKqFormTopWord& b : def.m_topWords) lowest = std::max({lowest, b.nRow1, b.nRow2});
    return lowest;
}

std::optional<CKqTemplateProps::Failure> CKqTemplateProps::Store(fw::Database* db,
                                                                 fw::Database* paramDb,
                                                                 const CKqFormDef& original,
                                                                 CKqFormDef& working, int oldForm,
                                                                 bool formTaken) {
    const int kind = working.nFlag;
    const int newForm = working.nForm;
    // Only a changed number is tested; a template that keeps its number would otherwise find its
    // own row. Either the caller's formTaken or a list row found under the new number is enough to
    // refuse.
    if (newForm != oldForm) {
        CKqFormDef probe;
        probe.SetKey(db, kind, newForm);
        if (formTaken || probe.LoadListRow() != 0)
            return Failure{QStringLiteral("文档模板的序号已被使用，返回修改！"), 1011};
    }
    if (working == original && newForm == oldForm) return std::nullopt;
    // A text that does not fit is refused before anything is changed.
    const QString refusal = working.CheckTexts();
    // Thrown, while a taken number comes back as a Failure with its control, so a caller has to
    // handle both ways out.
    if (!refusal.isEmpty()) throw fw::DbError(refusal);
    fw::Transaction transaction(*db);
    // Must come before the format is read below: that read uses the new number, under which the
    // print format stands only after the move.
    if (newForm != oldForm) CKqTemplateStore::Renumber(db, paramDb, kind, oldForm, newForm);
    if (!(working == original)) {
        CKqStoredTemplate stored;
        stored.def = working;
        // The format is in memory before the old template is removed, and Write then stores it
        // again together with the definition.
        stored.format.ReadFromDatabase(db, kind, QString::number(newForm));
        RemoveFormTemplate(kind, oldForm, db);
        CKqTemplateStore::Write(db, stored, newForm, working.nOpen);
    }
    transaction.commit();
    return std::nullopt;
}

// Two lines a block, the words and then left column, top row, right column, bottom row: "A" over
// columns 1 to 3 of row 1 gives "A" and "1,1,3,1".
QString CKqTemplateProps::BlocksText(const QVector<CKqFormTopWord>& blocks) {
    QString text;
    for (const CKqFormTopWord& b : blocks)
        text += b.sWords + u'\n' +
                QStringLiteral("%1,%2,%3,%4\n").arg(b.nCol1).arg(b.nRow1).arg(b.nCol2).arg(b.nRow2);
    return text;
}

QVector<CKqFormTopWord> CKqTemplateProps::BlocksFromText(const QString& text) {
    QStringList lines = text.split(u'\n');
    // The closing line break leaves an empty last piece, which would make the count of lines odd.
    // An empty text ends up with no lines and gives no blocks.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QVector<CKqFormTopWord> blocks;
    if (lines.size() % 2 != 0) return blocks;
    for (int i = 0; i < lines.size(); i += 2) {
        const QStringList n = lines.at(i + 1).split(u',');
        // A missing or unreadable number becomes 0. Nothing is checked against a template here,
        // but CheckBlockBounds refuses a 0 later.
        auto at = [&n](int k) { return k < n.size() ? n.at(k).trimmed().toInt() : 0; };
        blocks.append(CKqFormTopWord(at(0), at(1), at(2), at(3), lines.at(i)));
    }
    return blocks;
}

QString CKqTemplateProps::NotesText(const QVector<CKqFormNote>& notes) {
    QString text;
    // The hint and words are joined on outside the arg calls, so a "%1" typed into them is not
    // taken for a placeholder.
    for (const CKqFormNote& n : notes)
        text += n.sNote + u'\n' + n.sWords + u'\n' +
                QStringLiteral("%1\n%2\n%3\n%4\n%5\n")
                    .arg(n.bIsTail)
                    .arg(n.nRow)
                    .arg(n.nColPecent)
                    .arg(n.bIsUse)
                    .arg(n.bIsSystem);
    return text;
}

QVector<CKqFormNote> CKqTemplateProps::NotesFromText(const QString& text) {
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QVector<CKqFormNote> notes;
    if (lines.isEmpty() || lines.size() % 7 != 0) return notes;
    // The lines follow the order of NotesText, hint and words first, whereas the constructor takes
    // those two last.
    for (int i = 0; i < lines.size(); i += 7)
        notes.append(CKqFormNote(lines.at(i + 2).toInt(), lines.at(i + 3).toInt(),
                                 lines.at(i + 4).toInt(), lines.at(i + 5).toInt(),
                                 lines.at(i + 6).toInt(), lines.at(i), lines.at(i + 1)));
    return notes;
}

std::optional<CKqTemplateProps::Failure> CKqTemplateProps::SaveNote(CKqFormDef& def, int index,
                                                                    NoteInput in) {
    in.hint = TrimRight(in.hint);
    in.words = TrimRight(in.words);
    if (in.row < 1 || in.row > 15) return Failure{QStringLiteral("显示行次超界！"), 1039};
    if (in.position < 0 || in.position > 100) return Failure{QStringLiteral("栏位置超界！"), 1041};
    if (in.length < in.lengthMin || in.length > in.lengthMax)
        return Failure{QStringLiteral("编辑框长度不合适！"), 1045};
    if (in.hint.isEmpty()) return Failure{QStringLiteral("字域提示不能为空，重输！"), 1047};
    if (in.words.isEmpty()) return Failure{QStringLiteral("显示内容不能为空，重输！"), 1048};
    // An index outside the list, not just -1, means a new field.
    const bool isNew = index < 0 || index >= def.m_notes.size();
    for (int i = 0; i < def.m_notes.size(); ++i) {
        const CKqFormNote& n = def.m_notes.at(i);
        // Rows are entered from 1 but stored from 0, hence the row - 1 here and in the writes
        // below.
        if (isNew && (n.bIsTail != 0) == in.tail && n.nRow == in.row - 1 &&
            n.Position() == in.position)
            return Failure{QStringLiteral("该字域的位置已存在!"), 1042};
    }
    // The field's own entry is skipped, so it may keep its hint while other values change.
    for (int i = 0; i < def.m_notes.size(); ++i)
        if (i != index && def.m_notes.at(i).sNote == in.hint)
            return Failure{QStringLiteral("该字域提示已存在!"), 1047};
    // Position and length share one number: position 35 with length 8 is stored as 835.
    const int percent = in.position + 100 * in.length;
    if (isNew) {
        def.m_notes.append(CKqFormNote(in.tail ? 1 : 0, in.row - 1, percent, in.printed ? 1 : 0, 0,
                                       in.hint, in.words));
    } else {
        CKqFormNote& n = def.m_notes[index];
        // The system flag is carried over from the existing field, as the editor has no input for
        // it; a new field gets 0.
        n.Set(in.tail ? 1 : 0, in.row - 1, percent, in.printed ? 1 : 0, n.bIsSystem, in.hint,
              in.words);
    }
    return std::nullopt;
}

// Looks at shown columns only, from the left within each row. col and row are left untouched when
// the answer is false.
bool CKqTemplateProps::FirstUncoveredCell(const CKqFormDef& def, int& col, int& row) {
    const int shown = ShownColumns(def);
    for (int r = 1; r <= def.nTopNum; ++r)
        for (int c = 1; c <= shown; ++c) {
            bool covered = false;
            for (const CKqFormTopWord& b : def.m_topWords) covered = covered || Covers(b, c, r);
            if (!covered) {
                col = c;
                row = r;
                return true;
            }
        }
    return false;
}

std::optional<CKqTemplateProps::Failure> CKqTemplateProps::SaveBlock(CKqFormDef& def, int index,
                                                                     BlockInput in) {
    const int shown = ShownColumns(def);
    const int rows = def.nTopNum;
    if (in.col1 < 1 || in.col1 > shown) return Failure{QStringLiteral("左上角栏坐标超界！"), 1029};
    if (in.row1 < 1 || in.row1 > rows) return Failure{QStringLiteral("左上角行坐标超界！"), 1031};
    if (in.col2 < 1 || in.col2 > shown) return Failure{QStringLiteral("右下角栏坐标超界！"), 1033};
    if (in.row2 < 1 || in.row2 > rows) return Failure{QStringLiteral("右下角行坐标超界！"), 1035};
    in.words = TrimRight(in.words);
    const bool isNew = index < 0 || index >= def.m_topWords.size();
    if (!isNew) {
        const CKqFormTopWord& b = def.m_topWords.at(index);
        // An unchanged block is accepted at once, before the checks of corner order, empty words
        // and overlap.
        if (b.nCol1 == in.col1 && b.nRow1 == in.row1 && b.nCol2 == in.col2 && b.nRow2 == in.row2 &&
            b.sWords == in.words)
            return std::nullopt;
    }
    // Has to precede the overlap test: with reversed corners its loops would not run and no
    // overlap would be found.
    if (in.col2 < in.col1 || in.row2 < in.row1)
        return Failure{QStringLiteral("单元块定义不合适！"), 1029};
    if (in.words.isEmpty()) return Failure{QStringLiteral("栏名不能为空！"), 1028};
    for (int i = 0; i < def.m_topWords.size(); ++i) {
        // The block's own old area does not count, so it can grow, shrink or shift across the
        // cells it already holds.
        if (i == index) continue;
        // One shared cell is enough to refuse: columns 1 to 2 and 2 to 3 of the same row meet in
        // column 2.
        for (int r = in.row1; r <= in.row2; ++r)
            for (int c = in.col1; c <= in.col2; ++c)
                if (Covers(def.m_topWords.at(i), c, r))
                    return Failure{QStringLiteral("当前定义的单元块与已定义的重叠！"), 1029};
    }
    const CKqFormTopWord block(in.col1, in.row1, in.col2, in.row2, in.words);
    if (isNew)
        def.m_topWords.append(block);
    else
        def.m_topWords[index] = block;
    return std::nullopt;
}

std::optional<CKqTemplateProps::Failure> CKqTemplateProps::SaveColumn(CKqFormDef& def, int index,
                                                                      bool isNew, ColumnInput in,
                                                                      int* placed) {
    in.caption = TrimRight(in.caption);
    if (in.caption.isEmpty()) return Failure{QStringLiteral("栏名不能为空，重输！"), 1014};
    if (in.position < 1 || in.position > in.positionMax)
        return Failure{QStringLiteral("栏顺序号超界！"), 1010};
    if (in.displayWidth < 1 || in.displayWidth > in.displayMax)
        return Failure{QStringLiteral("显示宽度超界！"), 1020};
    if (in.editWidth < 1 || in.editWidth > in.editMax)
        return Failure{QStringLiteral("编辑宽度超界！"), 1022};
    if (in.less < 0 || in.less > 4)
        return Failure{QStringLiteral("至少保留小数位数不合适！"), 1024};
    // Equal values pass and fix the number of decimals; 3 at least with 2 at most is refused here,
    // on the second field.
    if (in.more < 0 || in.more > 4 || in.more < in.less)
        return Failure{QStringLiteral("最多保留小数位数不合适！"), 1026};
    if (in.kindIndex < 0) return Failure{QStringLiteral("未选择栏类型！"), 1019};
    if (in.scaleIndex < 0) return Failure{QStringLiteral("未选择放缩因子！"), 1028};

    // A new column may have an index equal to the number of columns, which appends it; an existing
    // one ends at the last column.
    index = std::clamp(index, 0, int(def.m_formulas.size()) - (isNew ? 0 : 1));
    CKqFormFormula column = isNew || index >= def.m_formulas.size()
                                ? CKqFormFormula(100, 0, 0, 0, QString())
                                : def.m_formulas.at(index);
    // Both widths share one number: display 12 and edit 10 give 1210. The edit width has to stay
    // below 100 to keep them apart, as the default limit of 60 does.
    column.nFact = in.displayWidth * 100 + in.editWidth;
    column.nLess = in.less;
    column.nMore = in.more;
    CKqColumnFormat format;
    // Starts from the stored definition, so that what is not overwritten below, such as the kind
    // and type of a Fixed column, survives.
    ParseColumnFormat(column.sFormula, format);
    if (isNew) {
        format.kind = CKqColumnFormat::Formula;
        format.type = QStringLiteral("NUMBER");
    }
    format.caption = in.caption;
    format.formula = in.formula;
    format.totalKind = in.total;
    // An existing Fixed column keeps its kind and type whatever the input says; its caption,
    // formula, total, alignment and scale still change.
    if (isNew || format.kind != CKqColumnFormat::Fixed) {
        // The combo counts from 0 and the kinds from 1.
        format.kind = in.kindIndex + 1;
        format.type = in.text ? QStringLiteral("MDBSTRING") : QStringLiteral("NUMBER");
        if (in.text) format.totalKind = 0;
    }
    if (format.totalKind < 0) format.totalKind = 0;
    // Adding across is kept for Computed columns only; another kind that asks for it sums down
    // instead. This relies on the kind being final by now.
    if (format.totalKind == CKqColumnFormat::ComputeAcross &&
        format.kind != CKqColumnFormat::Computed)
        format.totalKind = CKqColumnFormat::SumDown;
    format.align = in.align;
    // Turns the combo index back into an exponent: 6 gives 0 and 4 gives -2.
    format.scale = in.scaleIndex - 6;
    column.SetColumnFormat(format);
    // Measured on the finished text because caption, type and formula share the limit. A Chinese
    // character takes two bytes in GBK, so the count of characters would not do. The definition is
    // still unchanged at this point.
    if (fw::gbk::byteLength(column.sFormula) > kDefinitionBytes)
        return Failure{QStringLiteral("公式长度超界！"), 1018};
    if (isNew) {
        // Makes the new column count in ShownColumns.
        column.nType = 100;
        def.m_formulas.insert(index, column);
    } else {
        def.m_formulas[index] = column;
    }
    // Taken after the insertion, so the new column is included in the size. With 4 columns then
    // present, position 3 gives index 2, and *placed becomes 3.
    const int to = std::clamp(in.position - 1, 0, int(def.m_formulas.size()) - 1);
    if (to != index) def.m_formulas.move(index, to);
    // placed may be null when the caller has no use for the position.
    if (placed) *placed = to + 1;
    return std::nullopt;
}
