// Form definitions: column formats, the four tables, the open template.
#include <gtest/gtest.h>

#include "base/kqdbset.h"
#include "forms/kqformdef.h"
#include "platform/db/database.h"
#include "shell/yeardatafile.h"
#include "support/tempdir.h"

namespace {

// --- column formats ----------------------------------------------------------------

struct FormatCase {
    // Input handed to ParseColumnFormat as UTF-8. Its parts, split at "/", are caption, type,
    // alignment, a two-digit code, scale and formula.
    const char* text;
    const char* caption;
    const char* type;
    const char* align;
    // First digit of the code. Without one it is 1 for a NUMBER column, so "2" gives total 1 and
    // kind 2. A text column gets 0 whatever is written: "22" with STRING gives total 0 and kind 2.
    int totalKind;
    // Last character of the code. It is kept even when it is out of range: "17" is told as
    // malformed, yet 7 is what the caller gets.
    int kind;
    // Fifth part, which may be negative: "-2" is read as -2. It stays 0 when the part is missing
    // or is not a number, as with "abc".
    int scale;
    const char* formula;
    // Expected return value of the parser, and also whether the problem text must stay empty.
    bool sound;
};

const FormatCase kFormatCases[] = {
    // Six parts; the formula keeps its own "/".
    {"金额/NUMBER/RIGHT/12/-2/#c1/2", "金额", "NUMBER", "RIGHT", 1, 2, -2, "#c1/2", true},
    // A caption alone: the defaults, no total for a text column.
    {"摘要", "摘要", "MDBSTRING", "LEFT", 0, 0, 0, "", true},
    {"", "", "MDBSTRING", "LEFT", 0, 0, 0, "", true},
    // Empty parts keep their defaults; the total kind defaults to summed down.
    {"数量/NUMBER4 2//1", "数量", "NUMBER4 2", "LEFT", 1, 1, 0, "", true},
    {"日期/STRING/MID/22/0/", "日期", "STRING", "MID", 0, 2, 0, "", true},
    {"a/TIMESTRING/RIGHT/02", "a", "TIMESTRING", "RIGHT", 0, 2, 0, "", true},
    {"a/NUMBER/LEFT/22/6/#c1+#c2", "a", "NUMBER", "LEFT", 2, 2, 6, "#c1+#c2", true},
    // One or more than two characters: only the last one, as the kind.
    {"a/NUMBER/LEFT/2", "a", "NUMBER", "LEFT", 1, 2, 0, "", true},
    {"a/NUMBER/LEFT/012", "a", "NUMBER", "LEFT", 1, 2, 0, "", true},
    // Malformed: read leniently all the same, and told.
    {"a/DATE/LEFT/10", "a", "DATE", "LEFT", 0, 0, 0, "", false},
    {"a/STRING/CENTER/10", "a", "STRING", "CENTER", 0, 0, 0, "", false},
    {"a/NUMBER/LEFT/17", "a", "NUMBER", "LEFT", 1, 7, 0, "", false},
    {"a/NUMBER/LEFT/x2", "a", "NUMBER", "LEFT", 0, 2, 0, "", false},
    {"a/NUMBER/LEFT/12/abc", "a", "NUMBER", "LEFT", 1, 2, 0, "", false},
    {"a/NUMBER/LEFT/12/9/x", "a", "NUMBER", "LEFT", 1, 2, 9, "x", false},
};

// The field checks run for malformed formats too, because a rejected format must still leave
// usable values behind. "a/NUMBER/LEFT/12/abc" returns false but fills total 1, kind 2 and scale
// 0.
TEST(FormDefColumnFormat, ParseReadsEveryPartAndTellsMalformedFormats) {
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.text);
        // Declared inside the loop, so each case starts from a fresh object. Values left over from
        // the previous case would hide a default that the parser failed to set.
        CKqColumnFormat colFormat;
        QString problem;
        EXPECT_EQ(ParseColumnFormat(QString::fromUtf8(c.text), colFormat, &problem), c.sound);
        // The return value and the problem text must agree: a false result without an explanation
        // fails here, and so does a complaint about a sound format.
        EXPECT_EQ(problem.isEmpty(), c.sound) << qPrintable(problem);
        EXPECT_EQ(colFormat.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(colFormat.type, QString::fromUtf8(c.type));
        EXPECT_EQ(colFormat.align, QString::fromUtf8(c.align));
        EXPECT_EQ(colFormat.totalKind, c.totalKind);
        EXPECT_EQ(colFormat.kind, c.kind);
        EXPECT_EQ(colFormat.scale, c.scale);
        EXPECT_EQ(colFormat.formula, QString::fromUtf8(c.formula));
    }
}

// Building normalises as it writes. An empty type becomes STRING, an empty alignment LEFT, and a
// column that is not NUMBER gets the code "00" whatever its total and kind were: total 2 and kind
// 5 on an MDBSTRING column come out as 00, while scale 3 and formula "x" are kept.
TEST(FormDefColumnFormat, BuildWritesWhatParseReadsBack) {
    struct Case {
        CKqColumnFormat colFormat;
        const char* text;
    };
    // Takes the parts in the order in which the text lists them, so that each case reads like its
    // expected string.
    const auto colFormat = [](const char* caption, const char* type, const char* align, int total,
                              int kind, int scale, const char* formula) {
        CKqColumnFormat s;
        s.caption = QString::fromUtf8(caption);
        s.type = QString::fromUtf8(type);
        s.align = QString::fromUtf8(align);
        s.totalKind = total;
        s.kind = kind;
        s.scale = scale;
        s.formula = QString::fromUtf8(formula);
        return s;
    };
    const Case cases[] = {
        {colFormat("金额", "NUMBER", "RIGHT", 1, 2, -2, "#c1/2"), "金额/NUMBER/RIGHT/12/-2/#c1/2"},
        {colFormat("摘要", "", "", 1, 0, 0, ""), "摘要/STRING/LEFT/00/0/"},
        {colFormat("a", "MDBSTRING", "MID", 2, 5, 3, "x"), "a/MDBSTRING/MID/00/3/x"},
        {colFormat("b", "NUMBER", "LEFT", 2, 1, 0, ""), "b/NUMBER/LEFT/21/0/"},
        // Placeholder-like user text stays as typed.
        {colFormat("%1", "NUMBER", "RIGHT", 1, 0, 0, "%L2+%7"), "%1/NUMBER/RIGHT/10/0/%L2+%7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = BuildColumnFormat(c.colFormat);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        CKqColumnFormat back;
        EXPECT_TRUE(ParseColumnFormat(text, back));
        // Compares the rebuilt text, not the objects, since normalising loses values. The
        // MDBSTRING case goes in with kind 5 and comes back with kind 0, but its text is the same
        // both times.
        EXPECT_EQ(BuildColumnFormat(back), text);
    }
    // A formula or computed column carries no field.
    CKqFormFormula f(112, 1010, 0, 2, QString());
    // Kind 2 with a formula replaces the field number 112 given above by 100.
    f.SetColumnFormat(colFormat("c", "NUMBER", "RIGHT", 1, 2, 0, "#c1"));
    EXPECT_EQ(f.nType, 100);
    // Any number other than 100 will do here: a fixed column without a formula must leave the
    // number it finds alone.
    f.nType = 7;
    f.SetColumnFormat(colFormat("c", "STRING", "LEFT", 0, 0, 0, ""));
    EXPECT_EQ(f.nType, 7);
}

// --- the tables -------------------------------------------------------------------

class FormDefTables : public ::testing::Test {
protected:
    // Runs before each test on a new fixture, so every test has its own database file and no rows
    // from another one. The file has to exist before the tables can be made in it.
    void SetUp() override {
        db.create(dir.file("2008.zwd"));
        CreateShellTables(&db);
    }

    // Takes any query that yields one number, so the tests use it for Max(...) as well as
    // Count(*).
    qint32 Count(const QString& sql) { return QueryScalarLong(&db, sql); }

    // A definition with a quote, a TAB-marked title and notes out of order.
    CKqFormDef Sample(int flag, int form) {
        // Flag and form are the key under which all four tables hold the definition. The formulas
        // get no column numbers here; those come with the storing.
        CKqFormDef def;
        def.SetKey(&db, flag, form);
        def.sFna = QStringLiteral("记账凭证 'A'");
        def.m_bPageTotals = true;
        def.nOpen = 0;
        def.nTopNum = 2;
        def.m_formulas = {
            CKqFormFormula(101, 2010, 0, 0, QStringLiteral("摘要/MDBSTRING/LEFT/00/0/")),
            CKqFormFormula(102, 1212, 2, 2, QStringLiteral("金额/NUMBER/RIGHT/12/0/")),
            CKqFormFormula(100, 1212, 2, 2, QStringLiteral("合计/NUMBER/RIGHT/12/0/#c2*2 'x'")),
        };
        def.m_topWords = {CKqFormTopWord(1, 1, 1, 2, QStringLiteral("摘要")),
                          CKqFormTopWord(2, 1, 3, 1, QStringLiteral("金额")),
                          CKqFormTopWord(2, 2, 2, 2, QStringLiteral("本币"))};
        def.m_notes = {
            CKqFormNote(0, 0, 1040, 1, 1, QStringLiteral("日期"), QStringLiteral("日期：")),
            CKqFormNote(0, 0, 2005, 1, 1, QStringLiteral("单位"), QStringLiteral("单位：")),
            CKqFormNote(1, 2, 1000, 0, 0, QStringLiteral("制单"), QStringLiteral("制单：")),
        };
        return def;
    }

    // Starts from an empty definition with only the key set, so whatever a test compares
    // afterwards was read from the tables and not left in memory.
    CKqFormDef Load(int flag, int form) {
        CKqFormDef def;
        def.SetKey(&db, flag, form);
        def.LoadListRow();
        def.LoadFormulas();
        def.LoadHeaderBlocks();
        def.LoadNotes();
        return def;
    }

    // Declared before db because members are destroyed in reverse order: the database object goes
    // first, while the directory holding its file still exists.
    kqtest::TempDir dir;
    fw::Database db;
};

TEST_F(FormDefTables, DefinitionRoundTripsThroughTheFourTables) {
    const CKqFormDef stored = Sample(120, 3);
    CKqFormDef def = stored;
    def.StoreDefinition();

    // The title and the page-total flag share one column, so the raw text is read here by SQL,
    // past the loader that takes the mark off again.
    EXPECT_EQ(QueryScalarString(&db, "SELECT RTrim(sFna) FROM KqFormList WHERE nFlag=120"),
              "\t记账凭证 'A'")
        << "the page-total mark is a TAB before the title";
    // Three formulas were stored, so a highest nCol of 2 shows that columns are numbered from 0 in
    // list order.
    EXPECT_EQ(Count("SELECT Max(nCol) FROM KqFormFormula WHERE nFlag=120 AND nForm=3"), 2);

    CKqFormDef loaded = Load(120, 3);
    EXPECT_EQ(loaded.sFna, "记账凭证 'A'");
    EXPECT_TRUE(loaded.m_bPageTotals);
    // Notes come by side, line and position: 5 before 40 on the same line.
    ASSERT_EQ(loaded.m_notes.size(), 3);
    // The two notes hold 1040 and 2005. Compared whole, 1040 would come first; the order follows
    // the part below the thousands, 5 and then 40.
    EXPECT_EQ(loaded.m_notes[0].sNote, "单位");
    EXPECT_EQ(loaded.m_notes[1].sNote, "日期");
    // Brings the copy in memory into the order of loading, since the comparison that follows
    // depends on the order of the notes.
    std::swap(def.m_notes[0], def.m_notes[1]);
    EXPECT_TRUE(loaded == def);

    // Rewriting replaces, it does not add.
    def.m_formulas.removeLast();
    // Goes from three formulas to two under the same key. Without deleting the old rows first, the
    // third formula would survive or the rows would double.
    def.StoreDefinition();
    EXPECT_EQ(Count("SELECT Count(*) FROM KqFormList WHERE nFlag=120"), 1);
    EXPECT_EQ(Count("SELECT Count(*) FROM KqFormFormula WHERE nFlag=120"), 2);
    EXPECT_TRUE(Load(120, 3) == def);

    EXPECT_EQ(def.CountNoteLines(0, false), 1);
    EXPECT_EQ(def.CountNoteLines(1, false), 0) << "the tail field is not printed on forms";
    EXPECT_EQ(def.CountNoteLines(1, true), 3);
    CKqFormDef none;
    EXPECT_EQ(none.CountNoteLines(0, true), 0);
}

TEST_F(FormDefTables, ATextTooLongIsRefusedBeforeAnythingIsDeleted) {
    CKqFormDef def = Sample(120, 0);
    def.StoreDefinition();
    // The baseline is loaded and not taken from Sample, because loading reorders the notes and the
    // later comparisons are with loaded definitions.
    const CKqFormDef before = Load(120, 0);

    struct Case {
        const char* what;
        std::function<void(CKqFormDef&)> spoil;
    };
    // Each case spoils one text and leaves the rest valid. The refusal speaks of bytes, and U+4E00
    // takes two in GBK, so 51 such characters make 102 bytes.
    const Case cases[] = {
        {"title", [](CKqFormDef& d) { d.sFna = QString(200, QLatin1Char('x')); }},
        {"formula", [](CKqFormDef& d) { d.m_formulas[2].sFormula += QString(101, QChar(0x4E00)); }},
        {"block", [](CKqFormDef& d) { d.m_topWords[0].sWords = QString(51, QChar(0x4E00)); }},
        {"note name", [](CKqFormDef& d) { d.m_notes[0].sNote = QString(21, QLatin1Char('n')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKqFormDef spoilt = before;
        c.spoil(spoilt);
        EXPECT_FALSE(spoilt.CheckTexts().isEmpty());
        EXPECT_THROW(spoilt.StoreDefinition(), fw::DbError);
        // Must throw in every case, also when only the title or a note is too long: storing the
        // formulas alone still checks the whole definition.
        EXPECT_THROW(spoilt.StoreFormulas(), fw::DbError);
        EXPECT_TRUE(Load(120, 0) == before);
    }
    // The refusal shows the text as typed, placeholders and all.
    CKqFormDef spoilt = before;
    // The title itself contains "%1". If it were filled into the message before the other values,
    // a later value would land inside the title, or a marker such as "%3" would be left over.
    spoilt.sFna = QStringLiteral("%1") + QString(200, QLatin1Char('x'));
    const QString refusal = spoilt.CheckTexts();
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("文档标题“%1xxx")) &&
                refusal.endsWith(QStringLiteral("个字节，不能保存！")) && !refusal.contains("%3"))
        << refusal.toStdString();

    // A failure half-way through leaves the stored definition whole.
    db.execute("DROP TABLE KqFormHeadNote");
    CKqFormDef other = before;
    other.sFna = QStringLiteral("新标题");
    other.m_formulas.removeFirst();
    EXPECT_THROW(other.StoreDefinition(), fw::DbError);
    EXPECT_EQ(QueryScalarString(&db, "SELECT Trim(sFna) FROM KqFormList WHERE nFlag=120"),
              "\t记账凭证 'A'");
    EXPECT_EQ(Count("SELECT Count(*) FROM KqFormFormula WHERE nFlag=120"), 3);
}

TEST_F(FormDefTables, SelectOpenFormLeavesExactlyOneTemplateOpen) {
    // No row of the kind: the definition in memory becomes form 0, open,
    // also when it is empty.
    CKqFormDef empty;
    // Asks for form 7 with page totals on; both must be gone afterwards, as the new template is
    // form 0 with the flag off.
    empty.SetKey(&db, 300, 7);
    empty.m_bPageTotals = true;
    EXPECT_EQ(empty.LoadOpenForm(), 1);
    EXPECT_EQ(empty.nForm, 0);
    EXPECT_EQ(empty.nOpen, 1);
    EXPECT_FALSE(empty.m_bPageTotals);
    EXPECT_EQ(Count("SELECT Count(*) FROM KqFormList WHERE nFlag=300 AND nForm=0 AND nOpen=1"), 1);

    // Two marked open: the first read stays open.
    for (int form : {0, 4, 5}) {
        // Form 0 is stored closed, forms 4 and 5 open, so the choice of 4 cannot come from simply
        // falling back to form 0.
        CKqFormDef d = Sample(301, form);
        d.nOpen = form == 0 ? 0 : 1;
        d.StoreDefinition();
    }
    CKqFormDef two;
    two.SetKey(&db, 301, 0);
    two.SelectOpenForm();
    EXPECT_EQ(two.nForm, 4);
    EXPECT_EQ(Count("SELECT Count(*) FROM KqFormList WHERE nFlag=301 AND nOpen=1"), 1);
    // The count above shows that one form is open; this shows that it is form 4, so 5 was the one
    // closed.
    EXPECT_EQ(Count("SELECT Max(nForm) FROM KqFormList WHERE nFlag=301 AND nOpen=1"), 4);

    // None marked: form 0 is chosen, and marked when it exists.
    db.execute("UPDATE KqFormList SET nOpen=0");
    // The object still holds form 4 from the step before, so ending at 0 is a real change.
    two.SelectOpenForm();
    EXPECT_EQ(two.nForm, 0);
    EXPECT_EQ(Count("SELECT Max(nOpen) FROM KqFormList WHERE nFlag=301 AND nForm=0"), 1);
    db.execute("DELETE FROM KqFormList WHERE nFlag=301 AND nForm=0");
    db.execute("UPDATE KqFormList SET nOpen=0");
    // Forms 4 and 5 still exist, but neither is open and form 0 has no row. Form 0 is chosen all
    // the same, and no row is made for it, unlike for a kind without any rows: the LoadListRow
    // below finds nothing.
    two.SelectOpenForm();
    EXPECT_EQ(two.nForm, 0);
    EXPECT_EQ(two.LoadListRow(), 0);
}

TEST_F(FormDefTables, RemoveFormTemplateTakesTheDefinitionAndItsPrintFormat) {
    Sample(120, 2).StoreDefinition();
    Sample(120, 3).StoreDefinition();
    for (int form : {2, 3}) {
        // The form number is stored here with a trailing blank, so the removal has to match "2 "
        // as well as "2".
        db.execute(QString("INSERT INTO FIELDWIDTH(NFLAG,SFIELDMODE,NFIELD,NWIDTH) "
                           "VALUES(120,'%1 ',0,10)")
                       .arg(form));
        db.execute(QString("INSERT INTO KQPAGESET(nFlag,SFIELDMODE) VALUES(120,'%1')").arg(form));
        db.execute(QString("INSERT INTO KQFONT(nFlag,SFIELDMODE) VALUES(120,'%1')").arg(form));
    }
    RemoveFormTemplate(120, 2, &db);
    for (const char* table : {"KqFormList", "KqFormFormula", "KqFormTopWord", "KqFormHeadNote"}) {
        EXPECT_EQ(Count(QString("SELECT Count(*) FROM %1 WHERE nForm=2").arg(table)), 0) << table;
        EXPECT_GT(Count(QString("SELECT Count(*) FROM %1 WHERE nForm=3").arg(table)), 0) << table;
    }
    // Each of these tables began with two rows, one for form 2 and one for form 3, so a single row
    // must remain.
    for (const char* table : {"FIELDWIDTH", "KQPAGESET", "KQFONT"})
        EXPECT_EQ(Count(QString("SELECT Count(*) FROM %1").arg(table)), 1) << table;
}

}  // namespace
