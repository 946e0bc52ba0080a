// The form document without windows: layout, cells, rows, formula columns,
// scale factors, malformed definitions and the remembered settings.
#include <gtest/gtest.h>

#include <optional>

#include "base/kqdbset.h"
#include "forms/kqdocsettings.h"
#include "forms/ui/kqdoc.h"
#include "platform/db/database.h"
#include "platform/sys/gbk.h"
#include "shell/yeardatafile.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"

namespace {

// The SQL texts in the tests repeat this number as the literal 950, so both must change together.
constexpr int kKind = 950;

// A document kind of its own: name, quantity, price, a computed amount and
// a hidden remark; a head field and two tail fields (one a user's).
class TestDoc : public CKqDoc {
public:
    // Kind and form number pick the definition rows to load. A test that builds two TestDocs on
    // one database with the same form therefore shares one stored definition between them.
    TestDoc(fw::Database* db, int form = 0) {
        m_pDB = db;
        m_nFlag = kKind;
        m_entry.nForm = form;
        m_entry.Name = QStringLiteral("测试文档");
    }
    // The two top rows set here are what the first test looks for in the stored header blocks,
    // which run from row 1 to row 2.
    void InitDefaultFormDef(CKqFormDef& def) override {
        def.sFna = QStringLiteral("测试文档");
        def.nTopNum = 2;
        def.nOpen = 0;
    }
    // In the first number the hundred marks a shown column and the rest is the field: 101 is field
    // 1, shown; 100 is shown without a field; 5 is field 5, hidden. The fifth part of each text is
    // a power of ten for display, and what follows it is the column's formula.
    void InitDefaultColumns(CKqFormDef& def) override {
        def.m_formulas = {
            CKqFormFormula(101, 1010, 0, 0, QStringLiteral("名称/STRING/LEFT/00/0/")),
            CKqFormFormula(102, 1010, 0, 2, QStringLiteral("数量/NUMBER/RIGHT/10/0/")),
            CKqFormFormula(103, 1010, 0, 2, QStringLiteral("单价/NUMBER/RIGHT/10/0/")),
            CKqFormFormula(100, 1212, 0, 2, QStringLiteral("金额/NUMBER/RIGHT/12/0/#c2*#c3")),
            CKqFormFormula(5, 1010, 0, 0, QStringLiteral("备注/STRING/LEFT/00/0/")),
        };
        // DATE is a type the document does not know, so the default itself fails its check. The
        // damage is done before the base call, which then works on the damaged list.
        if (brokenDefault) def.m_formulas[1].sFormula = QStringLiteral("数量/DATE/RIGHT/10");
        // The base version runs last because it needs the finished list of formulas.
        CKqDoc::InitDefaultColumns(def);
    }
    // The first number places a field in the head (0) or the tail (1), the second is its line
    // there. The 0 in fifth place makes 自加 the user's field, which gets no cell; the other two are
    // system fields.
    void InitDefaultNotes(CKqFormDef& def) override {
        def.m_notes = {
            CKqFormNote(0, 0, 2010, 1, 1, QStringLiteral("单位"), QStringLiteral("单位：")),
            CKqFormNote(1, 0, 1010, 1, 0, QStringLiteral("自加"), QStringLiteral("备注")),
            CKqFormNote(1, 1, 1050, 1, 1, QStringLiteral("制单"), QStringLiteral("制单：")),
        };
    }
    // 0 hides a formula, 1 shows it and 2 leaves it as the definition has it. Formulas missing
    // from the map get 2, so an empty map changes nothing.
    int GetColumnVisibility(const CKqFormDef& def, int formula) override {
        return visibility.value(formula, 2);
    }
    // The field's own name goes in front of the argument, so a test can tell from the text both
    // which field was filled and what was passed down. The index must be a valid one, as at() does
    // not accept others.
    void GetNoteFieldValue(int field, QString& text, const QVariant& argument) override {
        text = m_formDef.m_notes.at(field).sNote + argument.toString();
    }
    bool IsReadOnly() override { return readOnly; }

    // Rows of the given texts, laid out as the document's own rows.
    void SetRows(const QList<QStringList>& rows) {
        // Rows and row states are parallel lists and must be emptied together, or old states would
        // belong to new rows.
        m_rows.RemoveAll();
        m_rowStates.clear();
        for (const QStringList& texts : rows) {
            // AppendEmptyRow gives the row its cells, as many as the layout has at that moment.
            // RebuildLayout, and any change of m_nExtraCells, must therefore come before SetRows,
            // and a text list may not be longer than the row.
            AppendEmptyRow();
            for (int c = 0; c < texts.size(); ++c)
                m_rows.ElementAt(GetRowCount() - 1)[c] = texts[c];
        }
    }
    // Reads by way of GetCellValue and so returns what the document shows, scale factors included.
    // Tests that want the stored text look into m_rows instead. A cell outside the rows reads as
    // empty.
    QString Cell(int row, int column) {
        QString text, type;
        int width = 0, decimals = 0;
        GetCellValue(row, column, QStringLiteral("TEXT"), text, type, width, decimals);
        return text;
    }

    // Read-only is the starting state: such a document shows scaled numbers and closes without a
    // question. Tests of editing or saving must clear it first.
    bool readOnly = true;
    bool brokenDefault = false;
    // The keys are indexes into m_formulas, counted from 0, not field numbers or positions among
    // the shown columns.
    QMap<int, int> visibility;
};

class KqDocTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts with a new database that has
    // the shell's tables but no stored definition for the test kind.
    void SetUp() override {
        db.create(dir.file("2008.zwd"));
        CreateShellTables(&db);
    }
    qint32 Count(const QString& sql) { return QueryScalarLong(&db, sql); }

    // Stores the formulas of the test kind under form 0 with other texts.
    void StoreFormulas(const QStringList& formats) {
        // RebuildLayout stores the default if there is none and otherwise reads what is stored. A
        // second call in one test thus builds on the first, and changes made by SQL in between
        // survive. A failing ASSERT leaves only this helper, not the calling test.
        TestDoc doc(&db);
        ASSERT_TRUE(doc.RebuildLayout());
        CKqFormDef def = doc.m_formDef;
        for (int i = 0; i < formats.size() && i < def.m_formulas.size(); ++i)
            if (!formats[i].isNull()) def.m_formulas[i].sFormula = formats[i];
        def.StoreDefinition();
    }

    kqtest::ScriptedInteraction ui;
    // Members are destroyed in reverse order, so the database goes before the directory that holds
    // its file.
    kqtest::TempDir dir;
    fw::Database db;
};

TEST_F(KqDocTest, ATemplateWithoutDefinitionStoresItsDefaultAndLaysItOut) {
    TestDoc doc(&db);
    ASSERT_TRUE(doc.RebuildLayout());
    EXPECT_EQ(Count("SELECT Count(*) FROM KqFormList WHERE nFlag=950 AND nForm=0 AND nOpen=0 "
                    "AND nTopNum=2"),
              1);
    EXPECT_EQ(Count("SELECT Count(*) FROM KqFormFormula WHERE nFlag=950"), 5);
    // All three fields are stored, the user's too, although that one gets no cell in the layout.
    EXPECT_EQ(Count("SELECT Count(*) FROM KqFormHeadNote WHERE nFlag=950"), 3);
    // One header block per shown column, worded with its caption.
    EXPECT_EQ(Count("SELECT Count(*) FROM KqFormTopWord WHERE nFlag=950 AND nRow1=1 AND nRow2=2 "
                    "AND nCol1=nCol2"),
              4);
    // Columns of the header words count from 1, so 4 is the formula with index 3. KqFormFormula
    // counts its nCol from 0.
    EXPECT_EQ(QueryScalarString(&db, "SELECT RTrim(sWords) FROM KqFormTopWord WHERE nCol1=4"),
              "金额");

    EXPECT_EQ(doc.GetColumnCount(), 4);
    // Maps each shown column to its formula's index. Formula 4 is hidden and has no entry.
    EXPECT_EQ(doc.m_colFormula, QVector<int>({0, 1, 2, 3}));
    EXPECT_EQ(doc.m_colWidths, QVector<int>({10, 10, 10, 12}));
    EXPECT_EQ(doc.ColumnOf(3).colFormat.kind, CKqColumnFormat::Computed);
    EXPECT_EQ(doc.ColumnOf(3).editWidth, 12);
    // System fields get a cell on their line; the user's field is printed only.
    ASSERT_EQ(doc.m_headLines.size(), 1);
    ASSERT_EQ(doc.m_tailLines.size(), 2);
    EXPECT_TRUE(doc.m_tailLines[0].fields.isEmpty());
    EXPECT_EQ(doc.m_tailLines[1].state, "0");

    // The second time the stored definition is read.
    TestDoc again(&db);
    ASSERT_TRUE(again.RebuildLayout());
    // Compares the whole definition, so a value lost or altered between storing and loading fails
    // here.
    EXPECT_TRUE(again.m_formDef == doc.m_formDef);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(KqDocTest, ColumnVisibilityFollowsTheDocumentAndKeepsOneColumnShown) {
    TestDoc doc(&db);
    // Formulas 0 and 1 are hidden against the definition, 4 is shown against it, and 3 has no
    // entry and keeps its stored state, which leaves 2, 3 and 4.
    doc.visibility = {{0, 0}, {1, 0}, {2, 1}, {4, 1}};
    ASSERT_TRUE(doc.RebuildLayout());
    EXPECT_EQ(doc.m_colFormula, QVector<int>({2, 3, 4}));

    // Nothing shown at all: the first formula without a field (or kept as
    // stored) is shown.
    CKqFormDef def = doc.m_formDef;
    // Takes off the hundred that marks a shown column: the types become 1, 2, 3, 0 and 5. With the
    // map below nothing is shown, and formula 3, the one without a field, gets its hundred back.
    for (CKqFormFormula& f : def.m_formulas) f.nType %= 100;
    TestDoc hideAll(&db);
    hideAll.visibility = {{0, 0}, {1, 0}, {2, 0}, {4, 0}};
    hideAll.ApplyColumnVisibility(def);
    EXPECT_EQ(def.m_formulas[3].nType, 100);
    EXPECT_FALSE(def.m_formulas[0].IsShown());
}

TEST_F(KqDocTest, RowsCellsAndNoteFields) {
    TestDoc doc(&db);
    ASSERT_TRUE(doc.RebuildLayout());
    // Must be set before the rows are made: four shown columns and two extra cells give the six
    // cells checked below.
    doc.m_nExtraCells = 2;
    doc.SetRows({{"a"}, {"b"}, {"c"}});
    EXPECT_EQ(doc.m_rows[0].size(), 6) << "shown columns and extra cells";
    // Marks row b, so that the checks below can follow its state as the row moves.
    doc.m_rowStates[1] = "1111";

    // Rows keep their count and their states move with them.
    doc.AppendRows(1);
    // The rows go from a, b, c, blank to a, blank, b, c, and the mark moves from row 1 to row 2.
    doc.InsertRows(1, 2, 1);  // the new last row goes to row 1
    EXPECT_EQ(doc.GetRowCount(), 4);
    EXPECT_EQ(doc.Cell(0, 0), "a");
    EXPECT_EQ(doc.Cell(1, 0), "");
    EXPECT_EQ(doc.Cell(2, 0), "b");
    EXPECT_EQ(doc.m_rowStates[2], "1111");
    // Now a, blank, b, c becomes a, blank, blank, b: c drops off the end and the mark arrives at
    // row 3.
    doc.InsertRows(4, 0, -1);  // a blank after row 0, the last row goes
    EXPECT_EQ(doc.GetRowCount(), 4);
    EXPECT_EQ(doc.Cell(0, 0), "a");
    EXPECT_EQ(doc.Cell(1, 0), "");
    EXPECT_EQ(doc.Cell(3, 0), "b");
    EXPECT_EQ(doc.m_rowStates[3], "1111");

    doc.SetRows({{"a"}, {"b"}, {"c"}});
    // A negative count takes rows away. Five from three would leave less than nothing, but the
    // document keeps one blank row with a cleared state.
    doc.AppendRows(-5);
    ASSERT_EQ(doc.GetRowCount(), 1);
    EXPECT_EQ(doc.Cell(0, 0), "");
    EXPECT_EQ(doc.m_rowStates[0], "0000");

    // Regions: TEXT, HEAD, and anything else is the tail.
    QString text, type;
    int width = 0, decimals = 0;
    doc.SetCellValue(0, 1, "TEXT", "12.5");
    EXPECT_TRUE(doc.GetCellValue(0, 1, "TEXT", text, type, width, decimals));
    // The text comes back as typed, not as 12.50; the two decimals are only reported beside it.
    EXPECT_EQ(text, "12.5");
    EXPECT_EQ(type, "NUMBER");
    EXPECT_EQ(width, 10);
    EXPECT_EQ(decimals, 2);
    doc.SetCellValue(0, 0, "HEAD", "某单位");
    doc.SetCellValue(1, 0, "TAIL", "张三");
    EXPECT_TRUE(doc.GetCellValue(0, 0, "HEAD", text, type, width, decimals));
    EXPECT_EQ(text, "某单位");
    EXPECT_EQ(type, "STRING");
    // The width comes from the 2010 in the field's definition.
    EXPECT_EQ(width, 20);
    EXPECT_TRUE(doc.GetCellValue(1, 0, "FOOT", text, type, width, decimals));
    EXPECT_EQ(text, "张三");
    // A row that does not exist gives false and also empties text, which still held the tail value
    // from the call before.
    EXPECT_FALSE(doc.GetCellValue(7, 0, "TEXT", text, type, width, decimals));
    EXPECT_TRUE(text.isEmpty());
    doc.SetCellValue(9, 9, "HEAD", "x");  // nothing to write

    // The same string carries the field's name in and its text out, so it has to be set again
    // before each call.
    QString name = "制单";
    EXPECT_TRUE(doc.GetNoteFieldText(name));
    EXPECT_EQ(name, "张三");
    name = "自加";
    EXPECT_FALSE(doc.GetNoteFieldText(name)) << "a user's field has no cell";
    EXPECT_TRUE(name.isEmpty());
    doc.FillNoteFields(QStringLiteral("!"));
    name = "单位";
    doc.GetNoteFieldText(name);
    EXPECT_EQ(name, "单位!");

    EXPECT_EQ(doc.FindColumnByField(3), 2);
    EXPECT_EQ(doc.FindColumnByField(105), -1) << "hidden";
    // This search covers hidden formulas too and returns an index into m_formulas, whereas
    // FindColumnByField returns a position among the shown columns.
    EXPECT_EQ(doc.FindFormulaIndexByField(5), 4);
    int first = 0;
    QVector<int> found;
    // The fields are asked for as 3, 2 but the result is in ascending order, and first is the
    // leftmost one's index counted from 0.
    EXPECT_TRUE(CKqDoc::FindColumnsOfFields(doc.m_formDef, first, found, {3, 2}));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(found, QVector<int>({2, 3}));
    // Fields 1 and 3 are both shown, but the column of field 2 lies between them, so they form no
    // unbroken run.
    EXPECT_FALSE(CKqDoc::FindColumnsOfFields(doc.m_formDef, first, found, {1, 3}));
}

TEST_F(KqDocTest, ClosingAsksOnlyAnEditableDocumentWithChangesAndKeepsItWhenSavingFails) {
    class SavingDoc : public TestDoc {
    public:
        using TestDoc::TestDoc;
        // An empty question makes the document ask its standard one; a text given here is asked
        // instead.
        bool GetSavePrompt(QString& question) override {
            question = ownQuestion;
            return changed;
        }
        bool SaveData(bool saveAs) override {
            ++saves;
            return saveSucceeds;
        }
        bool changed = true;
        bool saveSucceeds = true;
        QString ownQuestion;
        int saves = 0;
    };
    const struct {
        const char* what;
        bool readOnly;
        bool changed;
        // No value means that no question may appear at all; the message count below checks this.
        std::optional<fw::MsgAnswer> answer;
        bool saveSucceeds;
        bool mayClose;
        int saves;
    } cases[] = {
        {"read-only", true, true, std::nullopt, true, true, 0},
        {"unchanged", false, false, std::nullopt, true, true, 0},
        {"yes", false, true, fw::MsgAnswer::Yes, true, true, 1},
        {"yes, saving fails", false, true, fw::MsgAnswer::Yes, false, false, 1},
        {"no", false, true, fw::MsgAnswer::No, true, true, 0},
        {"cancel", false, true, fw::MsgAnswer::Cancel, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SavingDoc doc(&db);
        doc.readOnly = c.readOnly;
        doc.changed = c.changed;
        doc.saveSucceeds = c.saveSucceeds;
        // Messages pile up over the cases in one list, so each case compares with the count it
        // started from.
        const qsizetype asked = ui.messages().size();
        // The answer has to be queued before SaveModified, which asks while it runs.
        if (c.answer) ui.answerNext(*c.answer);
        EXPECT_EQ(doc.SaveModified(), c.mayClose);
        EXPECT_EQ(doc.saves, c.saves);
        EXPECT_EQ(ui.messages().size(), asked + (c.answer ? 1 : 0));
        if (c.answer) {
            EXPECT_EQ(ui.messages().last().text, "当前文档已发生了变化，存盘吗？");
        }
    }
    SavingDoc own(&db);
    own.readOnly = false;
    own.ownQuestion = QStringLiteral("凭证已修改，存盘吗？");
    ui.answerNext(fw::MsgAnswer::No);
    EXPECT_TRUE(own.SaveModified());
    EXPECT_EQ(ui.messages().last().text, own.ownQuestion);
}

TEST_F(KqDocTest, TitleIsTheEntryNameCutWithoutSplittingACharacter) {
    TestDoc doc(&db);
    // Fifteen characters of two bytes and one letter exceed the 30 bytes allowed. Fourteen whole
    // characters, 28 bytes, stay in front of the dots.
    doc.m_entry.Name = QString(15, QChar(0x8D26)) + QStringLiteral("a");  // 31 bytes
    doc.SetTitle("ignored");
    EXPECT_EQ(doc.title(), QString(14, QChar(0x8D26)) + "...");
    // With the letter in front, 13 characters end at byte 27. A 28th byte would be half a
    // character, so it is left out and the dots bring the title to 30.
    doc.m_entry.Name = QStringLiteral("a") + QString(15, QChar(0x8D26));  // 31 bytes
    doc.SetTitle("ignored");
    EXPECT_EQ(fw::gbk::byteLength(doc.title()), 30);
    EXPECT_EQ(doc.title(), "a" + QString(13, QChar(0x8D26)) + "...");
    doc.m_entry.Name = QString(15, QChar(0x8D26));  // 30 bytes fit
    doc.SetTitle("ignored");
    EXPECT_EQ(doc.title(), QString(15, QChar(0x8D26)));
}

TEST_F(KqDocTest, ColumnRangesExpandWithinTheShownColumns) {
    TestDoc doc(&db);
    ASSERT_TRUE(doc.RebuildLayout());
    // Column numbers count from 1 and four are shown. 5, 9 and a number too large for an int fail
    // and leave the text untouched. Text that only resembles a range, such as a:b or #c1: without
    // an end, passes unchanged and is no error. In #c3:2 the end lies before the start, and only
    // the end column remains.
    const struct {
        const char* in;
        const char* out;
        bool ok;
    } cases[] = {
        {"#c1:3", "(#c1+#c2+#c3)", true},
        {"sum+#c2:4*2", "sum+(#c2+#c3+#c4)*2", true},
        {"#c3:2", "(#c2)", true},
        {"#c1:2+#c3:4", "(#c1+#c2)+(#c3+#c4)", true},
        {"a:b", "a:b", true},
        {"#c1:", "#c1:", true},
        {"#x1:3", "#x1:3", true},
        {"#c1:5", "#c1:5", false},
        {"#c9:2", "#c9:2", false},
        {"#c1:99999999999", "#c1:99999999999", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        QString text = c.in;
        EXPECT_EQ(doc.ExpandColumnRanges(text), c.ok);
        EXPECT_EQ(text, QString(c.out));
    }
}

TEST_F(KqDocTest, FormulaColumnsComputeInLabelOrderWithReferencesAndRanges) {
    // Column 4 sums the range, column 5 (shown) adds one to it by reference
    // and is evaluated first by its label.
    StoreFormulas({QString(), QString(), QString(),
                   QStringLiteral("金额/NUMBER/RIGHT/12/0/2:#c2:3 // the sum"),
                   QStringLiteral("备注/STRING/LEFT/02/0/1:iif(len(#c1)=3,\"yes\",\"no\")")});
    // nCol counts from 0 here, so 4 is the fifth formula, and 105 is its field 5 with the mark for
    // shown. Without this, the document would have no fifth column to read.
    db.execute("UPDATE KqFormFormula SET nType=105 WHERE nCol=4");
    TestDoc doc(&db);
    ASSERT_TRUE(doc.RebuildLayout()) << qPrintable(ui.messages().value(0).text);
    // Row 0 gives 1000 + 2.5, the thousands comma being accepted, and its quoted text has length
    // 3, hence yes. In row 1 the empty quantity counts as 0, so the sum is 3. In row 2 abc is no
    // number and the sum stays blank, without a message.
    doc.SetRows({{"a\"b", "1,000", "2.5"}, {"x", "", "3"}, {"y", "abc", "1"}});
    doc.ComputeFormulaColumns();
    EXPECT_EQ(doc.Cell(0, 3), "1002.5");
    EXPECT_EQ(doc.Cell(0, 4), "yes") << "a text cell is a value, quotes and all";
    EXPECT_EQ(doc.Cell(1, 3), "3");
    EXPECT_EQ(doc.Cell(1, 4), "no");
    EXPECT_EQ(doc.Cell(2, 3), "") << "a number column that holds no number fails the row";
    EXPECT_TRUE(ui.messages().isEmpty());

    // Labels decide the order: the later formula sees the earlier result.
    StoreFormulas({QString(), QString(), QString(),
                   QStringLiteral("金额/NUMBER/RIGHT/12/0/2:#c5*2"),
                   QStringLiteral("备注/NUMBER/LEFT/02/0/1:@04+#c2")});
    TestDoc ordered(&db);
    ASSERT_TRUE(ordered.RebuildLayout());
    // The reference is replaced by formula 4's text as it stands, label included and without
    // brackets, which is why 2: appears in the middle.
    EXPECT_EQ(ordered.ColumnOf(4).colFormat.formula, "1:2:#c5*2+#c2") << "@04 is formula 4's text";
    ordered.SetRows({{"", "3", ""}});
    StoreFormulas({QString(), QString(), QString(),
                   QStringLiteral("金额/NUMBER/RIGHT/12/0/2:#c5*2"),
                   QStringLiteral("备注/NUMBER/LEFT/02/0/1:#c2+1")});
    TestDoc labelled(&db);
    ASSERT_TRUE(labelled.RebuildLayout());
    labelled.SetRows({{"", "3", ""}});
    // Label 1 runs first: 3 + 1 gives 4 in the fifth column, then label 2 doubles it to 8 in the
    // fourth. In plain column order the fourth would have read a fifth that was still blank. That
    // column is still shown, as StoreFormulas started from the stored definition.
    labelled.ComputeFormulaColumns();
    EXPECT_EQ(labelled.Cell(0, 4), "4");
    EXPECT_EQ(labelled.Cell(0, 3), "8");
}

TEST_F(KqDocTest, ScaleFactorsChangeWhatAReadOnlyDocumentShowsNeverTheRows) {
    StoreFormulas({QString(), QStringLiteral("数量/NUMBER/RIGHT/10/-2/"),
                   QStringLiteral("单价/NUMBER/RIGHT/10/0/")});
    TestDoc doc(&db);
    ASSERT_TRUE(doc.RebuildLayout());
    doc.SetRows({{"a", "12,345.6", "1234567.891"}, {"b", "x", ""}});
    doc.ApplyScaleFactors();
    // The factor -2 divides by 100: 12,345.6 becomes 123.456 and is rounded to the column's two
    // decimals.
    EXPECT_EQ(doc.Cell(0, 1), "123.46");
    // A factor of 0 does not shift the number, but it is still rounded to two decimals.
    EXPECT_EQ(doc.Cell(0, 2), "1234567.89");
    EXPECT_EQ(doc.Cell(1, 1), "") << "no number shows as zero";
    EXPECT_EQ(doc.Cell(0, 0), "a");
    EXPECT_EQ(doc.m_rows[0][1], "12,345.6");

    // An editable document shows and keeps what was typed.
    TestDoc editable(&db);
    // Has to be cleared before the layout and the scaling, as it decides whether numbers are
    // scaled for display.
    editable.readOnly = false;
    ASSERT_TRUE(editable.RebuildLayout());
    editable.SetRows({{"a", "12,345.6", ""}});
    editable.ApplyScaleFactors();
    EXPECT_EQ(editable.Cell(0, 1), "12,345.6");
    editable.SetCellValue(0, 1, "TEXT", "7");
    EXPECT_EQ(editable.m_rows[0][1], "7");
}

TEST_F(KqDocTest, AMalformedDefinitionIsToldAndTheDefaultOneOpens) {
    // The second formula holds 55 references to the third, which holds 55 to the fourth, which is
    // 150 digits long. Expanded in full that is 55 * 55 * 150 = 453,750 characters, although each
    // stored text is short.
    const QString manyRefs = QStringLiteral("@03").repeated(55);
    const QString moreRefs = QStringLiteral("@04").repeated(55);
    const struct {
        const char* what;
        // Pairs of formula index, counted from 0, and replacement text. The messages count columns
        // from 1, so index 1 is told as 第2栏. The first pair must be the column the message names.
        QList<QPair<int, QString>> formats;
        const char* told;
    } cases[] = {
        {"unknown type", {{1, "数量/DATE/RIGHT/10/0/"}}, "第2栏“数量”：未知的数据类型“DATE”"},
        {"malformed colFormat", {{2, "单价/NUMBER/RIGHT/1x"}}, "第3栏“单价”：栏目类型“1x”出错"},
        {"formula",
         {{3, "金额/NUMBER/RIGHT/12/0/#c2*(#c3"}},
         "第4栏“金额”：栏公式：“#c2*(#c3”出错！"},
        {"unknown name",
         {{3, "金额/NUMBER/RIGHT/12/0/#c2*nofunc(1)"}},
         "第4栏“金额”：栏公式：“#c2*nofunc(1)”出错！"},
        {"range", {{3, "金额/NUMBER/RIGHT/12/0/#c1:7"}}, "第4栏“金额”：栏公式：“#c1:7”出错！"},
        {"references",
         {{1, "数量/NUMBER/RIGHT/10/0/" + manyRefs},
          {2, "单价/NUMBER/RIGHT/10/0/" + moreRefs},
          {3, "金额/NUMBER/RIGHT/12/0/" + QString(150, QLatin1Char('1'))}},
         "第2栏“数量”：栏公式引用其它栏公式过多！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Five null strings, so StoreFormulas changes only the formulas the case names.
        QStringList formats(5);
        for (const auto& [index, colFormat] : c.formats) formats[index] = colFormat;
        // Without these deletes StoreFormulas would start from the damaged definition of the case
        // before, not from the default.
        db.execute("DELETE FROM KqFormList");
        db.execute("DELETE FROM KqFormFormula");
        StoreFormulas(formats);
        const QString stored =
            QueryScalarString(&db, "SELECT RTrim(sFormula) FROM KqFormFormula WHERE nCol=" +
                                       QString::number(c.formats.first().first));

        const qsizetype told = ui.messages().size();
        TestDoc doc(&db);
        ASSERT_TRUE(doc.RebuildLayout());
        // Exactly one message is expected, also in the case that replaces three formulas.
        ASSERT_EQ(ui.messages().size(), told + 1);
        const QString text = ui.messages().last().text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.told))) << qPrintable(text);
        EXPECT_TRUE(text.startsWith("文档“测试文档”"));
        EXPECT_TRUE(text.endsWith("文档按默认格式打开。"));
        EXPECT_EQ(doc.ColumnOf(1).colFormat.type, "NUMBER") << "the default definition";
        EXPECT_EQ(doc.ColumnOf(3).colFormat.formula, "#c2*#c3");
        EXPECT_EQ(doc.GetColumnCount(), 4);
        EXPECT_EQ(QueryScalarString(&db, "SELECT RTrim(sFormula) FROM KqFormFormula WHERE nCol=" +
                                             QString::number(c.formats.first().first)),
                  stored)
            << "the stored definition stays for mending";
    }

    // A default that is itself malformed: the document does not open.
    db.execute("DELETE FROM KqFormList");
    db.execute("DELETE FROM KqFormFormula");
    const qsizetype told = ui.messages().size();
    TestDoc broken(&db);
    // With the tables just emptied the document has to fall back on its default, which this flag
    // damages, and there is nothing further to open with.
    broken.brokenDefault = true;
    EXPECT_FALSE(broken.RebuildLayout());
    ASSERT_EQ(ui.messages().size(), told + 1);
    EXPECT_TRUE(ui.messages().last().text.endsWith("文档不能打开。"));
    EXPECT_EQ(Count("SELECT Count(*) FROM KqFormList"), 0) << "nothing half-stored";
    EXPECT_EQ(Count("SELECT Count(*) FROM KqFormFormula"), 0);
}

TEST_F(KqDocTest, SettingsRoundTripAlsoBeyondOneRow) {
    // 300 vouchers of seven characters: more than one row of 200 bytes holds.
    QString chosen;
    // Each piece is two digits, a line and four digits, starting with 01_0000, which makes 2,100
    // characters in all.
    for (int i = 0; i < 300; ++i)
        chosen += QStringLiteral("%1_%2")
                      .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                      .arg(i % 1000, 4, 10, QLatin1Char('0'));
    // Blanks where a row is cut stay; only the element's trailing ones go.
    const QString blanks = QString(190, QLatin1Char('x')) + QString(20, QLatin1Char(' ')) + "y";
    // The list also holds an empty element, which must keep its place, and 120 Chinese characters,
    // which take 240 bytes in GBK and so exceed one row although their count is below 200.
    const QStringList settings = {QStringLiteral("条件一"), chosen, QString(),
                                  QString(120, QChar(0x4E2D)) + QStringLiteral("  "), blanks};
    SaveDocSettings(&db, 2000, 3, settings);
    // A second form of the same kind, to show that saving and loading one form leaves the other
    // alone.
    SaveDocSettings(&db, 2000, 4, {"other"});
    QStringList back = LoadDocSettings(&db, 2000, 3);
    ASSERT_EQ(back.size(), 5);
    EXPECT_EQ(back[4], blanks);
    EXPECT_EQ(back[0], settings[0]);
    EXPECT_EQ(back[1], chosen);
    EXPECT_EQ(back[2], "");
    EXPECT_EQ(back[3], QString(120, QChar(0x4E2D))) << "trailing blanks go, as in one row";
    EXPECT_EQ(LoadDocSettings(&db, 2000, 4), QStringList{"other"});

    // Elements that fit are stored one row each, as they always were.
    EXPECT_EQ(QueryScalarString(&db,
                                "SELECT RTrim(CsVal) FROM SysCsTab WHERE Cs=9000 AND CsN=2000 AND "
                                "CsNa='3' AND CsVal Like '  0*'"),
              "  0条件一");

    // Saving replaces the whole earlier list, including the extra rows of its long elements, and b
    // before a shows that the order given is kept, not sorted.
    SaveDocSettings(&db, 2000, 3, {"b", "a"});
    EXPECT_EQ(LoadDocSettings(&db, 2000, 3), QStringList({"b", "a"}));
    // Two rows for form 3 and the one of form 4; a row left over from the longer list would raise
    // the count.
    EXPECT_EQ(Count("SELECT Count(*) FROM SysCsTab WHERE Cs=9000 AND CsN=2000"), 3);
    SaveDocSettings(&db, 2000, 3, {});
    EXPECT_TRUE(LoadDocSettings(&db, 2000, 3).isEmpty());
}

}  // namespace
