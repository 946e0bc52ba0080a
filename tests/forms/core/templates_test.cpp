// Stored templates: copies, renumbering and deletion with the rows they
// touch, the column-header block check, the editors' checks and the list
// clipboard texts.
#include <gtest/gtest.h>

#include "base/kqdbset.h"
#include "base/kqparam.h"
#include "base/kqtabledef.h"
#include "forms/kqsaveastext.h"
#include "forms/kqtemplateprops.h"
#include "forms/kqtemplatestore.h"
#include "platform/db/database.h"
#include "shell/yeardatafile.h"
#include "support/tempdir.h"

namespace {

// Exercises how document templates are stored, checked and edited. The TemplateStore tests write a
// voucher definition to a scratch year file as template 0, then load, copy, renumber and remove
// templates, counting rows in seven tables to see what moved. The TemplateProps tests work in
// memory, passing a definition to the checks, the note, block and column editors and the clipboard
// converters. Store and the editors return an empty result when they accept and a refusal
// otherwise, so EXPECT_FALSE on such a call means success. Both groups start from VoucherDef, and
// the expected numbers depend on its columns, blocks and notes.
constexpr int kKind = 101;

// A voucher-like definition of three shown columns under two header rows.
CKqFormDef VoucherDef(fw::Database* db, int form) {
    CKqFormDef def;
    // The in-memory tests pass a null database here, so building the definition must not touch the
    // year file.
    def.SetKey(db, kKind, form);
    def.sFna = QStringLiteral("记账凭证");
    def.nTopNum = 2;
    // Four formulas but three header columns: the last one, 隐藏, is not counted by the header
    // checks, yet it is stored and takes a place in the list, which is why a new column later
    // lands at position 5.
    def.m_formulas = {
        CKqFormFormula(101, 2020, 0, 0, QStringLiteral("摘要/MDBSTRING/LEFT/00/0/")),
        CKqFormFormula(102, 1212, 2, 2, QStringLiteral("借方/NUMBER/RIGHT/10/0/")),
        CKqFormFormula(103, 1212, 2, 2, QStringLiteral("贷方/NUMBER/RIGHT/10/0/")),
        CKqFormFormula(4, 1010, 0, 0, QStringLiteral("隐藏/MDBSTRING/LEFT/00/0/")),
    };
    // Corners are given as column, row, column, row. The four blocks fill the grid of three
    // columns by two rows exactly once: 2 + 2 + 1 + 1 = 6 cells. Tests that remove or replace a
    // block rely on this.
    def.m_topWords = {CKqFormTopWord(1, 1, 1, 2, QStringLiteral("摘要")),
                      CKqFormTopWord(2, 1, 3, 1, QStringLiteral("金额")),
                      CKqFormTopWord(2, 2, 2, 2, QStringLiteral("借方")),
                      CKqFormTopWord(3, 2, 3, 2, QStringLiteral("贷方"))};
    // The third argument is the position that the editor test collides with: the 页码 note stands at
    // 80.
    def.m_notes = {
        CKqFormNote(0, 0, 1010, 1, 1, QStringLiteral("日期"), QStringLiteral("系统生成")),
        CKqFormNote(1, 0, 80, 1, 0, QStringLiteral("页码"), QStringLiteral("第 #pp 页"))};
    return def;
}

class TemplateStore : public ::testing::Test {
protected:
    // The tables must exist before the template is written. The left margin of 150 is set so that
    // a later copy can show that the print format travels with the definition.
    void SetUp() override {
        db.create(dir.file("2008.zwd"));
        CreateShellTables(&db);
        params.create(dir.file("参数.PST"));
        CreateTable(&params, CKqParam::Table());
        CKqStoredTemplate registered;
        registered.def = VoucherDef(&db, 0);
        registered.format.m_nPageLeft = 150;
        CKqTemplateStore::Write(&db, registered, 0, 0);
    }
    // The rows of (kind, form) in each table a template owns.
    QList<int> Rows(int form) {
        // The first four tables hold the template number as a number, the last three as padded
        // text in SFIELDMODE, hence the two query forms. The counts keep the order of the two
        // table lists, and the tests index into them.
        const QString text = QString::number(form);
        QList<int> counts;
        for (const char* table : {"KqFormList", "KqFormFormula", "KqFormTopWord", "KqFormHeadNote"})
            counts << QueryScalarLong(&db, {QStringLiteral("Select Count(*) From %1 Where nFlag=? "
                                                           "And nForm=?")
                                                .arg(QLatin1String(table)),
                                            {kKind, form}});
        for (const char* table : {"KQPAGESET", "KQFONT", "FIELDWIDTH"})
            counts << QueryScalarLong(&db, {QStringLiteral("Select Count(*) From %1 Where nFlag=? "
                                                           "And RTrim(SFIELDMODE)=?")
                                                .arg(QLatin1String(table)),
                                            {kKind, text}});
        return counts;
    }

    kqtest::TempDir dir;
    fw::Database db;
    fw::Database params;
};

TEST_F(TemplateStore, CopyRenumberAndDeleteTouchTheirRowsOnly) {
    const QList<int> registeredRows = Rows(0);
    // One list row, four formulas, four header blocks and two notes, as VoucherDef defines them.
    ASSERT_EQ(registeredRows.mid(0, 4), QList<int>({1, 4, 4, 2}));
    // The page format must have rows, or comparing the counts of a copy with these would prove
    // nothing for that table.
    ASSERT_GT(registeredRows.at(4), 0);

    // A copy: the newest template under the next number, "复件_" once.
    CKqStoredTemplate stored;
    ASSERT_TRUE(CKqTemplateStore::Load(&db, kKind, 0, stored));
    stored.def.sFna = CKqTemplateStore::CopyTitle(stored.def.sFna);
    CKqTemplateStore::Write(&db, stored, 1, 1);
    EXPECT_EQ(Rows(1), registeredRows);
    CKqStoredTemplate copy;
    ASSERT_TRUE(CKqTemplateStore::Load(&db, kKind, 1, copy));
    EXPECT_EQ(copy.def.sFna, QStringLiteral("复件_记账凭证"));
    EXPECT_EQ(copy.def.nOpen, 1);
    EXPECT_EQ(copy.format.m_nPageLeft, 150);
    // Applying the title rule to a title that already has the prefix returns it unchanged, so a
    // copy of a copy does not pile up prefixes.
    EXPECT_EQ(CKqTemplateStore::CopyTitle(copy.def.sFna), copy.def.sFna);
    EXPECT_EQ(CKqTemplateStore::List(&db), (QVector<std::pair<int, int>>{{kKind, 0}, {kKind, 1}}));

    // Renumbering moves the print format and the save-as-text choice in the
    // year file, and copies the window settings in the parameter database.
    CKqSaveAsText::StoreChoice(&db, kKind, 1, {true, false, true});
    CKqParam row;
    // Window settings are keyed by 9000, the kind and the template number as text, so renumbering
    // 1 to 5 has to produce a second row with the key \"5\".
    row.Set(9000, kKind, QStringLiteral("1"), QStringLiteral("  0200801"));
    CKqParam(&params).Insert(row, &params, fw::dbFailOnError);
    // Old and new definition are the same here. The counts checked after the real renumbering also
    // show that this call left the rows of template 1 in place.
    CKqTemplateProps::Store(&db, &params, copy.def, copy.def, 1, false);  // nothing changed
    CKqFormDef renumbered = copy.def;
    renumbered.nForm = 5;
    ASSERT_FALSE(CKqTemplateProps::Store(&db, &params, copy.def, renumbered, 1, false));
    EXPECT_EQ(Rows(1), QList<int>({0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Rows(5), registeredRows);
    EXPECT_EQ(CKqSaveAsText::ReadChoice(&db, kKind, 5), QStringLiteral(" 0 2"));
    // An empty text under the old number shows a move. The parameter row below differs: it can be
    // read under both 5 and 1.
    EXPECT_EQ(CKqSaveAsText::ReadChoice(&db, kKind, 1), QString());
    EXPECT_EQ(CKqParam(&params).ReadValueByName(9000, kKind, QStringLiteral("5"), &params),
              QStringLiteral("  0200801"));
    EXPECT_EQ(CKqParam(&params).ReadValueByName(9000, kKind, QStringLiteral("1"), &params),
              QStringLiteral("  0200801"));

    // A taken number is refused and nothing moves.
    CKqFormDef clash = renumbered;
    // Number 0 belongs to the template registered in SetUp, so template 5 cannot take it.
    clash.nForm = 0;
    const auto refused = CKqTemplateProps::Store(&db, &params, renumbered, clash, 5, true);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, QStringLiteral("文档模板的序号已被使用，返回修改！"));
    EXPECT_EQ(Rows(5), registeredRows);

    CKqTemplateStore::Remove(&db, kKind, 5);
    EXPECT_EQ(Rows(5), QList<int>({0, 0, 0, 0, 0, 0, 0}));
    // Templates 0 and 5 share the kind, so deletion has to match on the number as well.
    EXPECT_EQ(Rows(0), registeredRows);
}

TEST_F(TemplateStore, ATooLongNoteHintIsRefusedBeforeAnythingIsDeleted) {
    CKqStoredTemplate stored;
    ASSERT_TRUE(CKqTemplateStore::Load(&db, kKind, 0, stored));
    // Writing over number 0 replaces a stored template. If its old rows went before the long hint
    // was rejected, the reload below would no longer find 页码.
    stored.def.m_notes[1].sNote = QString(200, u'注');
    EXPECT_THROW(CKqTemplateStore::Write(&db, stored, 0, 0), fw::DbError);
    CKqStoredTemplate again;
    ASSERT_TRUE(CKqTemplateStore::Load(&db, kKind, 0, again));
    EXPECT_EQ(again.def.m_notes.at(1).sNote, QStringLiteral("页码"));
}

TEST(TemplateProps, HeaderBlockCheck) {
    // An empty warning means the blocks are accepted. The reversed case also leaves cells
    // uncovered, yet the unsuitable rectangle is what gets reported. In the missing case the block
    // covers row 1 only, so the three cells of row 2 stay open.
    struct Case {
        const char* name;
        QVector<CKqFormTopWord> blocks;
        const char* warning;
    };
    const QString a = QStringLiteral("甲");
    const Case cases[] = {
        {"complete", VoucherDef(nullptr, 0).m_topWords, ""},
        {"reversed",
         {CKqFormTopWord(3, 1, 2, 1, a)},
         "警告：栏头单元格定义存在不合适的矩形块\n左上角(3,1)，右下角(2,1)！！\n存盘吗？"},
        {"twice",
         {CKqFormTopWord(1, 1, 3, 2, a), CKqFormTopWord(1, 1, 3, 2, a)},
         "警告：栏头单元格定义存在重复矩形块！！ 存盘吗？"},
        {"missing", {CKqFormTopWord(1, 1, 3, 1, a)}, "警告：栏头单元块未定义完备！ 存盘吗？"},
        {"none", {}, "警告：栏头单元块未定义完备！ 存盘吗？"},
        // Ranges far beyond the template are named, never walked cell by cell.
        {"columns beyond",
         {CKqFormTopWord(1, 1, 2000000000, 1, a)},
         "警告：栏头单元格定义存在不合适的矩形块\n左上角(1,1)，右下角(2000000000,1)！！\n存盘吗？"},
        {"rows before",
         {CKqFormTopWord(1, -2000000000, 3, 2, a)},
         "警告：栏头单元格定义存在不合适的矩形块\n左上角(1,-2000000000)，右下角(3,2)"
         "！！\n存盘吗？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKqFormDef def = VoucherDef(nullptr, 0);
        def.m_topWords = c.blocks;
        EXPECT_EQ(CKqTemplateProps::CheckHeaderBlocks(def), QString::fromUtf8(c.warning));
    }
    // The sheet refuses a block outside the template's header rows or
    // columns before it checks the blocks.
    const struct {
        // The valid range is columns 1 to 3 and rows 1 to 2, with both corners tested. Row 3 and
        // column 0 are just outside it; the huge values stand far beyond.
        CKqFormTopWord block;
        const char* refusal;
    } bounds[] = {
        {CKqFormTopWord(1, 1, 3, 2, a), ""},
        {CKqFormTopWord(3, 2, 1, 1, a), ""},  // reversed but inside: the warning's case
        {CKqFormTopWord(1, 0, 3, 2, a), "栏头行数不合适，返回修改。"},
        {CKqFormTopWord(1, -2000000000, 3, 2, a), "栏头行数不合适，返回修改。"},
        {CKqFormTopWord(1, 1, 3, 3, a), "栏头行数不合适，返回修改。"},
        {CKqFormTopWord(0, 1, 3, 2, a), "栏头栏号不合适，返回修改。"},
        {CKqFormTopWord(1, 1, 2000000000, 1, a), "栏头栏号不合适，返回修改。"},
        {CKqFormTopWord(-2000000000, 1, 1, 1, a), "栏头栏号不合适，返回修改。"},
    };
    for (const auto& b : bounds) {
        CKqFormDef def = VoucherDef(nullptr, 0);
        def.m_topWords = {b.block};
        EXPECT_EQ(CKqTemplateProps::CheckBlockBounds(def), QString::fromUtf8(b.refusal))
            << b.block.nCol1 << "," << b.block.nRow1 << " " << b.block.nCol2 << ","
            << b.block.nRow2;
    }
    // Without columns there are no header cells to cover, so a missing block is no fault here,
    // unlike in the \"none\" case above.
    CKqFormDef empty;
    empty.nTopNum = 1;
    EXPECT_EQ(CKqTemplateProps::CheckHeaderBlocks(empty), QString());
    EXPECT_EQ(CKqTemplateProps::LowestHeaderRows(VoucherDef(nullptr, 0)), 2);
}

TEST(TemplateProps, EditorsRefuseAndStore) {
    CKqFormDef def = VoucherDef(nullptr, 0);
    // Note fields: a new one at an occupied place, a hint that exists.
    CKqTemplateProps::NoteInput note;
    note.hint = QStringLiteral("制单");
    note.words = QStringLiteral("制单：");
    note.row = 1;
    note.tail = true;
    // The foot already has 页码 at 80 in this row, so the place is refused although the hint is new.
    note.position = 80;
    EXPECT_EQ(CKqTemplateProps::SaveNote(def, -1, note)->message,
              QStringLiteral("该字域的位置已存在!"));
    note.position = 60;
    note.hint = QStringLiteral("页码");
    EXPECT_EQ(CKqTemplateProps::SaveNote(def, -1, note)->message,
              QStringLiteral("该字域提示已存在!"));
    note.row = 16;
    EXPECT_EQ(CKqTemplateProps::SaveNote(def, -1, note)->controlId, 1039);
    note.row = 1;
    // The trailing blanks are dropped before storing, as the comparison with 制单 shows.
    note.hint = QStringLiteral("制单  ");
    EXPECT_FALSE(CKqTemplateProps::SaveNote(def, -1, note));
    // Two original notes plus this one: the three refused attempts added nothing.
    ASSERT_EQ(def.m_notes.size(), 3);
    EXPECT_EQ(def.m_notes.last().sNote, QStringLiteral("制单"));
    EXPECT_EQ(def.m_notes.last().nColPecent, 60);
    // An existing field may move onto an occupied place.
    note.position = 80;
    // Index 2 is the note just added. Its own hint does not count as a duplicate when it is saved
    // again.
    EXPECT_FALSE(CKqTemplateProps::SaveNote(def, 2, note));

    // Blocks: the first uncovered cell, overlaps and reversed corners.
    int col = 0, row = 0;
    EXPECT_FALSE(CKqTemplateProps::FirstUncoveredCell(def, col, row));
    // Takes away 贷方, the single block over column 3, row 2, so that cell becomes the first and
    // only gap.
    def.m_topWords.removeLast();
    ASSERT_TRUE(CKqTemplateProps::FirstUncoveredCell(def, col, row));
    EXPECT_EQ(std::pair(col, row), std::pair(3, 2));
    // Columns 2 to 3 of row 2 include the gap but also cell (2,2), which 借方 holds.
    EXPECT_EQ(CKqTemplateProps::SaveBlock(def, -1, {QStringLiteral("贷"), 2, 2, 3, 2})->message,
              QStringLiteral("当前定义的单元块与已定义的重叠！"));
    EXPECT_EQ(CKqTemplateProps::SaveBlock(def, -1, {QStringLiteral("贷"), 3, 2, 2, 2})->message,
              QStringLiteral("单元块定义不合适！"));
    EXPECT_EQ(CKqTemplateProps::SaveBlock(def, -1, {QStringLiteral("贷"), 4, 2, 4, 2})->message,
              QStringLiteral("左上角栏坐标超界！"));
    // Fills exactly the gap, after which the header is complete again.
    EXPECT_FALSE(CKqTemplateProps::SaveBlock(def, -1, {QStringLiteral("贷方"), 3, 2, 3, 2}));
    EXPECT_EQ(CKqTemplateProps::CheckHeaderBlocks(def), QString());

    // Columns: a computed text column gets no total; decimals in order; the
    // format text's length; a new column moved to the end.
    CKqTemplateProps::ColumnInput column;
    column.caption = QStringLiteral("备注");
    column.position = 5;
    column.positionMax = 5;
    column.kindIndex = 1;
    column.text = true;
    column.total = 2;
    column.align = QStringLiteral("LEFT");
    int placed = 0;
    // The other decimals limit keeps its default, against which 3 is refused and 2 accepted.
    column.less = 3;
    EXPECT_EQ(CKqTemplateProps::SaveColumn(def, 0, true, column, &placed)->message,
              QStringLiteral("最多保留小数位数不合适！"));
    column.less = 2;
    column.formula = QString(190, u'x');
    EXPECT_EQ(CKqTemplateProps::SaveColumn(def, 0, true, column, &placed)->message,
              QStringLiteral("公式长度超界！"));
    column.formula.clear();
    ASSERT_FALSE(CKqTemplateProps::SaveColumn(def, 0, true, column, &placed));
    // The place is counted from 1: four formulas exist, so the new one becomes the fifth. The
    // index 0 passed in is not overwritten, as the check on the first formula shows.
    EXPECT_EQ(placed, 5);
    ASSERT_EQ(def.m_formulas.size(), 5);
    EXPECT_EQ(def.m_formulas.last().nType, 100);
    CKqColumnFormat format;
    ParseColumnFormat(def.m_formulas.last().sFormula, format);
    EXPECT_EQ(format.caption, QStringLiteral("备注"));
    EXPECT_EQ(format.kind, 2);
    EXPECT_EQ(format.totalKind, 0);
    EXPECT_EQ(def.m_formulas.first().sFormula, QStringLiteral("摘要/MDBSTRING/LEFT/00/0/"));
    // A fixed column keeps its kind and type; a row total becomes a sum.
    column = {};
    column.caption = QStringLiteral("借方");
    column.position = 2;
    column.positionMax = 5;
    column.total = 2;
    // Asks for a text column on purpose; the stored type must stay NUMBER.
    column.text = true;
    ASSERT_FALSE(CKqTemplateProps::SaveColumn(def, 1, false, column, &placed));
    ParseColumnFormat(def.m_formulas.at(1).sFormula, format);
    EXPECT_EQ(format.kind, 0);
    EXPECT_EQ(format.type, QStringLiteral("NUMBER"));
    EXPECT_EQ(format.totalKind, 1);
    EXPECT_EQ(def.m_formulas.at(1).FieldNo(), 2);
}

TEST(TemplateProps, ClipboardTextsOfBlocksAndNotes) {
    const CKqFormDef def = VoucherDef(nullptr, 0);
    const QString blocks = CKqTemplateProps::BlocksText(def.m_topWords.mid(0, 1));
    EXPECT_EQ(blocks, QStringLiteral("摘要\n1,1,1,2\n"));
    EXPECT_EQ(CKqTemplateProps::BlocksFromText(blocks), def.m_topWords.mid(0, 1));
    // A caption without its line of corners is not a block, and the result is empty rather than
    // partial.
    EXPECT_TRUE(CKqTemplateProps::BlocksFromText(QStringLiteral("摘要\n")).isEmpty());
    const QString notes = CKqTemplateProps::NotesText(def.m_notes);
    EXPECT_EQ(CKqTemplateProps::NotesFromText(notes), def.m_notes);
    // One surplus line voids the whole text, including the notes before it that would parse on
    // their own.
    EXPECT_TRUE(CKqTemplateProps::NotesFromText(notes + QStringLiteral("多余\n")).isEmpty());
}

}  // namespace
