/*
 * Builds the header blocks of a form definition by walking its formulas in order and counting only
 * the shown ones, so a hidden column never takes a position. The formulas and nTopNum must
 * therefore be set before a builder runs. The builders append to m_topWords and never clear it, so
 * repeated calls add blocks again. SplitGroup and WholeGroup first ask Positions how the group
 * lies and then choose between a common caption and single blocks.
 */
#include "forms/kqheaderblocks.h"

namespace headerblocks {

int ShownPosition(const CKqFormDef& def, int field) {
    int column = 0;
    for (const CKqFormFormula& f : def.m_formulas) {
        if (!f.IsShown()) continue;
        ++column;
        if (f.FieldNo() == field) return column;
    }
    return 0;
}

// A field number given twice is counted twice.
int ShownCount(const CKqFormDef& def, const QVector<int>& fields) {
    int n = 0;
    for (int field : fields) n += ShownPosition(def, field) > 0 ? 1 : 0;
    return n;
}

QVector<int> Positions(const CKqFormDef& def, const QVector<int>& fields, QVector<int>& shown,
                       bool& adjacent) {
    QVector<int> positions;
    shown.clear();
    int column = 0;
    for (const CKqFormFormula& f : def.m_formulas) {
        if (!f.IsShown()) continue;
        ++column;
        if (!fields.contains(f.FieldNo())) continue;
        positions.append(column);
        shown.append(f.FieldNo());
    }
    // Stays true for an empty group and for a single column, so callers must test for emptiness
    // themselves.
    adjacent = true;
    for (int i = 1; i < positions.size(); ++i)
        if (positions.at(i) != positions.at(i - 1) + 1) adjacent = false;
    return positions;
}

void FieldBlock(CKqFormDef& def, int field) {
    int column = 0;
    for (const CKqFormFormula& f : def.m_formulas) {
        if (!f.IsShown()) continue;
        ++column;
        if (f.FieldNo() == field) {
            def.m_topWords.append(CKqFormTopWord(column, 1, column, def.nTopNum, f.Caption()));
            return;
        }
    }
}

void FieldBlocks(CKqFormDef& def, const QVector<int>& fields) {
    for (int field : fields) FieldBlock(def, field);
}

void SingleBlocks(CKqFormDef& def, const QVector<int>& fields) {
    int column = 0;
    QVector<CKqFormTopWord> blocks;
    for (const CKqFormFormula& f : def.m_formulas) {
        if (!f.IsShown()) continue;
        ++column;
        if (fields.contains(f.FieldNo()))
            blocks.append(CKqFormTopWord(column, 1, column, def.nTopNum, f.Caption()));
    }
    def.m_topWords += blocks;
}

void AllSingleBlocks(CKqFormDef& def) {
    int column = 0;
    for (const CKqFormFormula& f : def.m_formulas) {
        if (!f.IsShown()) continue;
        ++column;
        def.m_topWords.append(CKqFormTopWord(column, 1, column, def.nTopNum, f.Caption()));
    }
}

void SpanBlock(CKqFormDef& def, const QString& over, const QVector<int>& fields,
               const QHash<int, QString>& below) {
    QVector<int> shown;
    bool adjacent = false;
    const QVector<int> positions = Positions(def, fields, shown, adjacent);
    if (positions.isEmpty()) return;
    // The upper part gets the smaller half: with nTopNum 3 the caption takes row 1 and the lower
    // captions rows 2 to 3. The split needs at least two header rows.
    const int half = def.nTopNum / 2;
    // When the group is broken, this block also covers the foreign columns between its first and
    // last: positions 2 and 5 give a block over 2 to 5.
    def.m_topWords.append(CKqFormTopWord(positions.first(), 1, positions.last(), half, over));
    // A field without an entry in below gets a block with an empty caption.
    for (int i = 0; i < positions.size(); ++i)
        def.m_topWords.append(CKqFormTopWord(positions.at(i), half + 1, positions.at(i),
                                             def.nTopNum, below.value(shown.at(i))));
}

void SplitGroup(CKqFormDef& def, const QString& over, const QVector<int>& fields,
                const QHash<int, QString>& below) {
    QVector<int> shown;
    bool adjacent = false;
    if (Positions(def, fields, shown, adjacent).isEmpty()) return;
    if (adjacent)
        SpanBlock(def, over, fields, below);
    else
        SingleBlocks(def, fields);
}

void WholeGroup(CKqFormDef& def, const QString& over, const QVector<int>& fields, int least) {
    QVector<int> shown;
    bool adjacent = false;
    const QVector<int> positions = Positions(def, fields, shown, adjacent);
    // least must be 1 or more: then an empty group ends here, where SingleBlocks adds nothing, and
    // first() and last() below have a position to read.
    if (positions.size() < least || !adjacent) {
        SingleBlocks(def, fields);
        return;
    }
    def.m_topWords.append(
        CKqFormTopWord(positions.first(), 1, positions.last(), def.nTopNum, over));
}

}  // namespace headerblocks
