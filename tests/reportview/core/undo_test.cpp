// Undo and redo of sheet edits: every record kind put back and brought
// again, the limit of twenty, the sheet copies of structural changes and
// the change counters that make a report modified.

#include <gtest/gtest.h>

#include "reportview/kqbbcelledit.h"
#include "reportview/kqbbgeometry.h"
#include "reportview/kqbbselection.h"
#include "reportview/kqbbundo.h"
#include "sheetdoc.h"

namespace {

// Edits a sheet of four rows and three columns and then replays its undo and redo records. Cell
// edits go through `edit`, which leaves records in the document; changes made straight on the
// sheet arrays get their record by hand through `PushUndo`. `undo` takes records from `m_undo` and
// `m_redo`, and the tests compare texts, sizes, formats, sheet copies and change counters after
// each step. The record lists, sheet copies and counters live in `doc`, so every object built on
// that document shares them.
class UndoTest : public kqtest::SheetDocTest {
protected:
    UndoTest() : SheetDocTest(4, 3) {}
    // Closing the typing record first makes the next typed letter start a new undo step, even in
    // the same cell. The column comes before the row, and collapsing drops a range left by an
    // earlier step.
    void moveTo(int column, int row) {
        undo.CloseTypingRecord();
        doc.m_data.ptCur = {column, row};
        doc.m_data.nCaret = 0;
        CKqbbSelection(doc).Collapse();
    }
    // Sends one character at a time, as keys do, so a single record for "abc" shows that the
    // letters were joined and not passed in one call.
    void type(const QString& chars) {
        for (QChar c : chars) edit.TypeText(QString(c));
    }
    CKqbbUndo::Replay undoOnce() { return undo.UndoRedo(true); }
    CKqbbUndo::Replay redoOnce() { return undo.UndoRedo(false); }

    CKqbbUndo undo{doc};
    CKqbbCellEdit edit{doc};
};

TEST_F(UndoTest, TypingIntoACellIsOneStep) {
    text(1, 0) = QStringLiteral("甲");
    moveTo(1, 0);
    // The caret counts bytes, not characters: 甲 takes two, so 2 stands right behind it.
    doc.m_data.nCaret = 2;
    type(QStringLiteral("abc"));
    EXPECT_EQ(text(1, 0), QStringLiteral("甲abc"));
    EXPECT_EQ(doc.m_undo.size(), 1);
    moveTo(2, 0);  // leaving the cell
    EXPECT_TRUE(doc.HasUnsavedChanges());

    const CKqbbUndo::Replay back = undoOnce();
    EXPECT_TRUE(back.handled);
    EXPECT_EQ(text(1, 0), QStringLiteral("甲"));
    EXPECT_EQ(doc.m_data.ptCur, (CKqbbPair{1, 0})) << "the undone cell becomes current";
    // The caret comes back to where typing began, not to the 0 that leaving the cell set.
    EXPECT_EQ(doc.m_data.nCaret, 2);
    EXPECT_FALSE(doc.HasUnsavedChanges()) << "every change undone";
    redoOnce();
    EXPECT_EQ(text(1, 0), QStringLiteral("甲abc"));
    EXPECT_TRUE(doc.HasUnsavedChanges());

    // A letter, a key that ends the typing, another letter: two steps.
    moveTo(0, 1);
    type("x");
    // Ends the step without moving, so the split comes from this call alone and not from a change
    // of cell.
    undo.CloseTypingRecord();
    type("y");
    EXPECT_EQ(text(0, 1), "xy");
    undoOnce();
    EXPECT_EQ(text(0, 1), "x");
    undoOnce();
    EXPECT_EQ(text(0, 1), "");
}

TEST_F(UndoTest, TheLimitOfTwentyAndTheRedoList) {
    // Twenty-one edits on twelve cells: i = 12 comes back to column 0, row 0. `moveTo` closes the
    // typing each time, so that second visit is still a record of its own.
    for (int i = 0; i < 21; ++i) {
        moveTo(i % 3, i / 3 % 4);
        type("a");
    }
    EXPECT_EQ(doc.m_undo.size(), CKqbbUndo::kLimit);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(undoOnce().handled);
    EXPECT_FALSE(undoOnce().handled) << "the oldest record went";
    EXPECT_TRUE(doc.HasUnsavedChanges()) << "the first edit cannot be undone";
    EXPECT_EQ(doc.m_redo.size(), 20);
    moveTo(0, 0);
    type("b");
    EXPECT_TRUE(doc.m_redo.isEmpty()) << "a new edit ends what could be redone";
}

TEST_F(UndoTest, BlocksSizesAlignmentsLinesAndNumberFormats) {
    CKqbbData& s = doc.m_data;
    // A block: the range B2:C3 emptied.
    text(1, 1) = "p";
    text(2, 2) = "q";
    text(0, 3) = "outside";
    s.ptSelFrom = {1, 1};
    s.ptSelTo = {2, 2};
    s.nSelMode = CKqbbSelection::RangeMode;
    ASSERT_TRUE(edit.DeleteSelection());
    EXPECT_EQ(doc.m_undo.last().nKind, CKqbbUndo::Block);
    // A tab parts the cells, a line feed ends each row and \x03 stands for an empty cell: B2 "p"
    // and C2 empty, then B3 empty and C3 "q".
    EXPECT_EQ(doc.m_undo.last().sText, QStringLiteral("p\t\x03\n\x03\tq\n"));
    undoOnce();
    EXPECT_EQ(text(1, 1), "p");
    EXPECT_EQ(text(2, 2), "q");
    EXPECT_EQ(text(0, 3), "outside");
    redoOnce();
    EXPECT_EQ(text(1, 1), "");

    // Sizes: a dragged border.
    const CKqbbGeometry g(s, true, true);
    // The third argument is a position, not a width: 30 lies before the first column, and the
    // other 74 pixels become its new width.
    ASSERT_TRUE(edit.ApplyResize(true, 0, 30 + 74, g));
    EXPECT_EQ(s.aColWidth[0], 195) << "74 pixels";
    undoOnce();
    EXPECT_EQ(s.aColWidth[0], 100);
    redoOnce();
    EXPECT_EQ(s.aColWidth[0], 195);

    // Alignment and spans.
    const QVector<CKqbbPair> align = s.aAlign, from = s.aSpanFrom, to = s.aSpanTo;
    // Index 4 is B2, row 1 * 3 columns + column 1. The three arrays were copied beforehand because
    // the record is built by comparing those copies with the changed sheet.
    s.aAlign[4] = {6, 0};
    s.aSpanFrom[4] = {1, 0};
    s.aSpanTo[4] = {2, 0};
    CKqbbUndoRecord record;
    ASSERT_TRUE(undo.BuildAlignmentUndoText(align, from, to, record));
    // Each line holds the array (0 alignment, 1 span start, 2 span end), the index and the old
    // pair, so replaying the text puts the old values back.
    EXPECT_EQ(record.sText, "0 4 0 0\n1 4 0 0\n2 4 0 0\n");
    undo.PushUndo(record, true, true, true);
    undoOnce();
    EXPECT_EQ(s.aAlign[4], (CKqbbPair{0, 0}));
    redoOnce();
    EXPECT_EQ(s.aSpanTo[4], (CKqbbPair{2, 0}));

    // Lines and a background.
    const QVector<CKqbbPair> styles = s.aLineStyle, colours = s.aLineColor;
    const QVector<qint32> back = s.aBackColor;
    // Line points have one more column than the cells: point (1, 1) is 1 * 4 + 1 = 5, while cell
    // (1, 1) is 1 * 3 + 1 = 4. The two indexes must not be exchanged.
    s.aLineStyle[s.PointIndex(1, 1)] = {2, 2};
    s.aBackColor[s.CellIndex(1, 1)] = 0xFF;
    ASSERT_TRUE(undo.BuildLinesUndoText(styles, colours, back, record));
    // Array 0 is the line style and 2 the background, whose old white 0xFFFFFF is 16777215 with an
    // unused 0 behind it. The unchanged colours, array 1, leave no line.
    EXPECT_EQ(record.sText, "0 5 1 1\n2 4 16777215 0\n");
    undo.PushUndo(record, true, true, true);
    undoOnce();
    EXPECT_EQ(s.aLineStyle[5], (CKqbbPair{1, 1}));
    EXPECT_EQ(s.aBackColor[4], 0xFFFFFF);
    redoOnce();
    EXPECT_EQ(s.aBackColor[4], 0xFF);

    // Number formats.
    const QString opposite = undo.ApplyNumberFormatText("1 2 0 4\n2 9 0 0\n");
    // A line reads column, row, new pair: "1 2 0 4" puts (0, 4) at column 1, row 2, and the
    // returned text holds the (2, 2) that stood there. `CellIndex` below takes the row first.
    EXPECT_EQ(opposite, "1 2 2 2\n") << "a cell outside the sheet is skipped";
    // The formats are already applied, so the record must carry the returned opposite text;
    // pushing the applied text would make undo change nothing.
    undo.PushUndo({0, 0, 0, 0, CKqbbUndo::NumberFormats, opposite}, true, true, true);
    undoOnce();
    EXPECT_EQ(s.aNumFormat[s.CellIndex(2, 1)], (CKqbbPair{2, 2}));
    redoOnce();
    EXPECT_EQ(s.aNumFormat[s.CellIndex(2, 1)], (CKqbbPair{0, 4}));
    EXPECT_EQ(undo.ApplyNumberFormatText("0 0\n"), "") << "read as (0, 0, 2, 2): no change";
}

// Inserts rows as the view's insert command does: the old sheet kept, the
// change logged and its record pushed.
void insertRows(CKqbbDocState& doc, int row, int count) {
    // The copy must be taken before `Resize`, or undo would bring back the grown sheet. Each
    // structural record owns one copy, so both are added together.
    doc.m_undoSheets.append(doc.m_data);
    doc.m_structLog.append({0, row, 0, count});
    CKqbbUndo(doc).PushUndo(
        {0, 0, 0, 0, CKqbbUndo::Structure, QStringLiteral("0 %1 0 %2 ").arg(row).arg(count)}, true,
        true, true);
    doc.m_data.Resize(doc.m_data.nRowNum + count, doc.m_data.nColNum);
}

TEST_F(UndoTest, StructuralChangesKeepTheirSheetCopies) {
    text(0, 0) = "old";
    insertRows(doc, 1, 2);
    EXPECT_EQ(doc.m_data.nRowNum, 6);
    EXPECT_TRUE(undoOnce().newScrollSizes);
    EXPECT_EQ(doc.m_data.nRowNum, 4);
    EXPECT_EQ(text(0, 0), "old");
    EXPECT_TRUE(doc.m_structLog.isEmpty());
    // Undo keeps the six-row sheet here, and redo takes it back from this list.
    EXPECT_EQ(doc.m_redoSheets.size(), 1);
    redoOnce();
    EXPECT_EQ(doc.m_data.nRowNum, 6);
    EXPECT_EQ(doc.m_structLog, (QVector<CKqbbStructChange>{{0, 1, 0, 2}}));

    // Saved, then undone: the opposite change is logged.
    doc.m_structLog.clear();
    // With the log emptied there is no entry for undo to take back, so it logs the same place with
    // a count of -2.
    undoOnce();
    EXPECT_EQ(doc.m_structLog, (QVector<CKqbbStructChange>{{0, 1, 0, -2}}));

    // A structural record dropped by the limit takes its copy along.
    doc.m_undo.clear();
    doc.m_undoSheets.clear();
    insertRows(doc, 0, 1);
    // One structural record and twenty typings make twenty-one, one over the limit. Without
    // `moveTo` the letters would join into one record and nothing would be dropped.
    for (int i = 0; i < 20; ++i) {
        moveTo(0, 0);
        type("z");
    }
    EXPECT_TRUE(doc.m_undoSheets.isEmpty());
}

TEST_F(UndoTest, RecordsOfAnotherModeOrKind) {
    doc.m_nEditMode = CKqbbDocState::FetchFormula;
    moveTo(0, 0);
    type("k(1)");
    doc.m_nEditMode = CKqbbDocState::MotherText;
    const CKqbbUndo::Replay back = undoOnce();
    EXPECT_TRUE(back.editStateChanged);
    EXPECT_EQ(doc.m_nEditMode, CKqbbDocState::FetchFormula) << "back to the record's mode";
    EXPECT_EQ(CKqbbData::GetCellPart(text(0, 0), 1), "");

    // The fourth field is the record's edit mode and the fifth its kind; 77 is no known kind. The
    // mode is still switched, but the record is not handled and does not reach the redo list.
    doc.m_undo.append({0, 0, 0, CKqbbDocState::AuditFormula, 77, "?"});
    const CKqbbUndo::Replay unknown = undoOnce();
    EXPECT_FALSE(unknown.handled);
    EXPECT_EQ(doc.m_nEditMode, CKqbbDocState::AuditFormula);
    EXPECT_TRUE(doc.m_redo.size() == 1) << "only the replayed typing waits for a redo";
}

TEST_F(UndoTest, CalculationAndAuditCountUnderTheirOwnCounters) {
    struct Case {
        int kind;
        bool subTable;
        QVector<int> counted;  // the counters a change raises
    } cases[] = {
        {CKqbbUndo::Calculation, false, {0, 1}}, {CKqbbUndo::Calculation, true, {1, 3}},
        {CKqbbUndo::Audit, false, {2}},          {CKqbbUndo::Sizes, false, {4}},
        {CKqbbUndo::NumberFormats, false, {7}},
    };
    for (const Case& c : cases) {
        // A fresh document for each case starts the counters at zero, so one case's changes cannot
        // hide in the next.
        CKqbbDocState d;
        d.m_data.Resize(2, 2);
        d.m_bSubTable = c.subTable;
        d.m_data.aText[0] = "1";
        CKqbbUndo u(d);
        // A block record as a calculation leaves it: the old text of A1.
        const QString text = c.kind == CKqbbUndo::Sizes           ? QStringLiteral("0 0 7\n")
                             : c.kind == CKqbbUndo::NumberFormats ? QStringLiteral("0 0 0 0\n")
                                                                  : QStringLiteral("0\n");
        u.PushUndo({0, 0, 0, 0, c.kind, text}, false, true, true);
        for (int i = 0; i < CKqbbDocState::kChangeKinds; ++i)
            EXPECT_EQ(d.m_aChanged[i], c.counted.contains(i) ? 1 : 0) << c.kind << " counter " << i;
        // Undo must lower the same counters the push raised, two of them for a calculation, or the
        // document would stay modified.
        EXPECT_TRUE(u.UndoRedo(true).handled) << c.kind;
        EXPECT_FALSE(d.HasUnsavedChanges()) << c.kind;
        if (c.kind == CKqbbUndo::Calculation) {
            EXPECT_EQ(d.m_data.aText[0], "0");
        }
    }
}

TEST_F(UndoTest, ReadOnlyDocumentsCountNothing) {
    doc.m_bReadOnly = true;
    // Pushes the record directly, past the refusal of `TypeText`, to show that the counters stay
    // still on their own account.
    undo.PushUndo({0, 0, 0, 0, CKqbbUndo::CellText, "x"}, false, true, true);
    EXPECT_FALSE(doc.HasUnsavedChanges());
    EXPECT_FALSE(edit.TypeText("a"));
    EXPECT_EQ(text(0, 0), "");
}

}  // namespace
