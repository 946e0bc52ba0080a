/*
 * Turns groups of field numbers into caption blocks over the shown columns and appends them to
 * def.m_topWords. Positions resolves a group to column numbers; SplitGroup and WholeGroup span
 * these with one caption where they form a run, and otherwise hand the group to SingleBlocks.
 * Existing blocks are kept, so calls for several groups add up. The shown state of the columns and
 * nTopNum must be set before.
 */
#include "books/bookblocks.h"

namespace bookblocks {

QVector<int> Positions(const CKqFormDef& def, const QVector<int>& fields, QVector<int>& shown,
                       bool& adjacent) {
    QVector<int> positions;
    shown.clear();
    int column = 0;
    for (const CKqFormFormula& f : def.m_formulas) {
        if (!f.IsShown()) continue;
        // Columns outside the group are counted too: with fields 5, 7 and 9 shown, the group 5, 9
        // gets positions 1 and 3 and is not adjacent.
        ++column;
        if (!fields.contains(f.FieldNo())) continue;
        positions.append(column);
        shown.append(f.FieldNo());
    }
    // None or one position leaves this true, so callers test for an empty group themselves.
    adjacent = true;
    for (int i = 1; i < positions.size(); ++i)
        if (positions.at(i) != positions.at(i - 1) + 1) adjacent = false;
    return positions;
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

void SplitGroup(CKqFormDef& def, const QString& over, const QVector<int>& fields,
                const QHash<int, QString>& below) {
    QVector<int> shown;
    bool adjacent = false;
    const QVector<int> positions = Positions(def, fields, shown, adjacent);
    if (positions.isEmpty()) return;
    if (!adjacent) {
        SingleBlocks(def, fields);
        return;
    }
    // Of 3 header rows the group's caption takes row 1 and the column captions rows 2 to 3. The
    // split needs nTopNum of at least 2.
    const int half = def.nTopNum / 2;
    def.m_topWords.append(CKqFormTopWord(positions.first(), 1, positions.last(), half, over));
    // positions and shown run in parallel; a field missing from below gets an empty caption.
    for (int i = 0; i < positions.size(); ++i)
        def.m_topWords.append(CKqFormTopWord(positions.at(i), half + 1, positions.at(i),
                                             def.nTopNum, below.value(shown.at(i))));
}

void WholeGroup(CKqFormDef& def, const QString& over, const QVector<int>& fields, int least) {
    QVector<int> shown;
    bool adjacent = false;
    const QVector<int> positions = Positions(def, fields, shown, adjacent);
    // An empty group counts as adjacent, so least must be 1 or more to keep positions.first() off
    // an empty vector.
    if (positions.size() < least || !adjacent) {
        SingleBlocks(def, fields);
        return;
    }
    def.m_topWords.append(
        CKqFormTopWord(positions.first(), 1, positions.last(), def.nTopNum, over));
}

void AllSingleBlocks(CKqFormDef& def) {
    QVector<int> fields;
    for (const CKqFormFormula& f : def.m_formulas)
        if (f.IsShown()) fields << f.FieldNo();
    SingleBlocks(def, fields);
}

}  // namespace bookblocks
