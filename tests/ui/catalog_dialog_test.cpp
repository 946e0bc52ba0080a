// The catalogue dialog: walking the levels, open and Enter by mode, the
// start code, delete, and cut, copy and paste within one data file and
// between two.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "base/kqdata.h"
#include "base/kqutil.h"
#include "base/ui/kqclipboard.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/ui/clipboard.h"
#include "res/commandids.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "ui/kqcatalogdlg.h"

namespace {

// A code list in table CAT of a data file.
void MakeCatalog(fw::Database& db, const QString& path, const QStringList& codes) {
    db.create(path);
    db.execute(QStringLiteral("CREATE TABLE CAT (CODE CHAR(20), NA CHAR(20))"));
    for (const QString& code : codes)
        db.execute(QStringLiteral("INSERT INTO CAT (CODE, NA) VALUES (?, ?)"),
                   {code, QStringLiteral("名") + code});
}

QStringList Codes(fw::Database& db) {
    QStringList codes;
    fw::Recordset rs(db);
    for (rs.open(QStringLiteral("SELECT CODE FROM CAT ORDER BY CODE")); !rs.isEOF(); rs.moveNext())
        codes << rs.getText(0).trimmed();
    return codes;
}

// A catalogue over CAT: an item with codes below it opens as a level, every
// item may be deleted unless listed as kept, and a paste copies the row
// (and removes the source row for a cut).
class TestCatalog : public CKqCatalogDlg {
public:
    TestCatalog(fw::Database* db, int mode, const QString& start = QString())
        : CKqCatalogDlg(860, 1010, db, mode) {
        m_strLevel = start;
    }

    bool HasChildren(const QString& code) {
        for (const QString& c : Codes(*m_pDB))
            if (CKqData::ParentCode(c) == code) return true;
        return false;
    }

    void InitColumns() override { m_list->InsertColumns({80, 120}, {"代码", "名称"}); }
    void FillList() override {
        m_list->clear();
        for (const QString& c : Codes(*m_pDB))
            if (CKqData::ParentCode(c) == m_strLevel) m_list->AddItem({c, QString()});
    }
    bool CodeExists(const QString& code) override { return Codes(*m_pDB).contains(code); }
    bool IsLowestLevel(const QString& code) override { return !HasChildren(code); }
    bool CanOpenLevel(const QString& code) override { return HasChildren(code); }
    bool IsReferenced(const QString& code) override { return referenced.contains(code); }
    bool CanDelete(const QString& code) override { return !kept.contains(code); }
    void DeleteItem(const QString& code) override {
        m_pDB->execute(QStringLiteral("DELETE FROM CAT WHERE CODE=?"), {code});
    }
    bool EditItem(QString& code, bool isNew) override {
        if (newCodes.isEmpty()) return false;
        code = newCodes.takeFirst();
        m_pDB->execute(QStringLiteral("INSERT INTO CAT (CODE, NA) VALUES (?, '')"), {code});
        return true;
    }
    bool PasteItem(fw::Database* source, const QString& sourceCode, const QString& newCode,
                   bool cut) override {
        pastes << QStringLiteral("%1>%2%3").arg(sourceCode, newCode, cut ? "(cut)" : "");
        if (source != m_pDB) {
            try {
                source->execute(QStringLiteral("DELETE FROM CAT WHERE CODE='-'"));
            } catch (const fw::DbError&) {
                sourceReadOnly = true;
            }
        }
        m_pDB->execute(QStringLiteral("INSERT INTO CAT (CODE, NA) VALUES (?, '')"), {newCode});
        if (cut) source->execute(QStringLiteral("DELETE FROM CAT WHERE CODE=?"), {sourceCode});
        return true;
    }
    void AcceptSelection() override {
        picked = m_strLevel;
        CKqCatalogDlg::AcceptSelection();
    }

    // Lists a level as the walks would.
    void go(const QString& level) {
        m_strLevel = level;
        FillList();
        SelectRow(0);
    }
    void select(const QStringList& codes) {
        m_list->clearSelection();
        m_list->SelectItems(codes);
    }
    QStringList rows() const {
        QStringList texts;
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) texts << m_list->CellText(i, 0);
        return texts;
    }
    QStringList selectedCodes() const {
        QStringList codes;
        m_list->GetSelectedRows(codes);
        return codes;
    }
    void key(int k) {
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(m_list, &event);
    }

    QStringList referenced, kept, newCodes, pastes;
    QString picked;
    bool sourceReadOnly = false;
};

class CatalogDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeCatalog(db, dir.file("2008.zwd"),
                    {"1001", "1001-01", "1001-02", "1002", "2001", "2001-01", "2001-01-01"});
    }
    void TearDown() override { CKqCatalogDlg::SetSourceOpener({}); }

    kqtest::TempDir dir;
    fw::Database db;
    kqtest::ScriptedInteraction ui;
};

TEST_F(CatalogDlgTest, EnterWalksIntoLevelsAndPicksByMode) {
    // Keeping the list: Enter on an item with items below enters it and the
    // dialog stays open; the left key goes back and selects the level left.
    TestCatalog keep(&db, 0);
    keep.beginModal();
    EXPECT_EQ(keep.rows(), QStringList({"1001", "1002", "2001"}));
    EXPECT_EQ(keep.selectedCodes(), QStringList({"1001"}));
    keep.key(Qt::Key_Return);
    EXPECT_FALSE(keep.hasEnded());
    EXPECT_EQ(keep.currentLevel(), "1001");
    EXPECT_EQ(keep.rows(), QStringList({"1001-01", "1001-02"}));
    keep.key(Qt::Key_Left);
    EXPECT_EQ(keep.currentLevel(), "");
    EXPECT_EQ(keep.selectedCodes(), QStringList({"1001"}));
    keep.select({"1002"});
    keep.key(Qt::Key_Return);  // a lowest-level item: nothing to enter, nothing picked
    EXPECT_FALSE(keep.hasEnded());
    EXPECT_EQ(keep.currentLevel(), "");

    // Picking the lowest level: a start code with items below opens the
    // dialog inside it; Enter on a lowest item picks it.
    TestCatalog lowest(&db, 1, "2001");
    lowest.beginModal();
    EXPECT_EQ(lowest.currentLevel(), "2001");
    EXPECT_EQ(lowest.rows(), QStringList({"2001-01"}));
    lowest.key(Qt::Key_Return);
    EXPECT_FALSE(lowest.hasEnded());
    EXPECT_EQ(lowest.rows(), QStringList({"2001-01-01"}));
    lowest.key(Qt::Key_Return);
    EXPECT_TRUE(lowest.hasEnded());
    EXPECT_EQ(lowest.result(), fw::IDOK);
    EXPECT_EQ(lowest.picked, "2001-01-01");

    // Picking any item: the start code is selected in its level and picked
    // at once; a start code that does not exist starts at the top.
    TestCatalog any(&db, 2, "1001-02");
    any.beginModal();
    EXPECT_EQ(any.currentLevel(), "1001");
    EXPECT_EQ(any.selectedCodes(), QStringList({"1001-02"}));
    any.key(Qt::Key_Return);
    EXPECT_EQ(any.picked, "1001-02");
    TestCatalog missing(&db, 2, "9999");
    missing.beginModal();
    EXPECT_EQ(missing.currentLevel(), "");
    EXPECT_EQ(missing.selectedCodes(), QStringList({"1001"}));
}

TEST_F(CatalogDlgTest, DeletingAsksAndTheLastItemOfALevelGoesBack) {
    TestCatalog dlg(&db, 0, "2001-01-01");
    dlg.beginModal();
    ASSERT_EQ(dlg.currentLevel(), "2001-01");
    ui.answerNext(fw::MsgAnswer::No);
    dlg.list()->SendCommand(res::ID_KQ_DELETE);
    EXPECT_TRUE(Codes(db).contains("2001-01-01"));
    ui.answerNext(fw::MsgAnswer::Yes);
    dlg.list()->SendCommand(res::ID_KQ_DELETE);
    EXPECT_FALSE(Codes(db).contains("2001-01-01"));
    EXPECT_EQ(dlg.currentLevel(), "2001");
    EXPECT_EQ(dlg.selectedCodes(), QStringList({"2001-01"}));
    EXPECT_EQ(ui.messageTexts(), QStringList(2, QStringLiteral("真的要删除吗？")));

    // Items the dialog refuses to delete stay selected.
    dlg.GoBack();
    dlg.kept = {"1002"};
    dlg.select({"1002", "2001"});
    ui.answerNext(fw::MsgAnswer::Yes);
    dlg.list()->SendCommand(res::ID_KQ_DELETE);
    EXPECT_EQ(dlg.rows(), QStringList({"1001", "1002"}));
    EXPECT_EQ(dlg.selectedCodes(), QStringList({"1002"}));
}

TEST_F(CatalogDlgTest, NewItemsFollowOneAnotherUntilTheEditorIsCancelled) {
    TestCatalog dlg(&db, 0);
    dlg.beginModal();
    dlg.newCodes = {"3001", "3002"};
    dlg.list()->SendCommand(res::ID_KQ_NEW);
    EXPECT_EQ(dlg.rows(), QStringList({"1001", "1002", "2001", "3001", "3002"}));
    EXPECT_EQ(dlg.selectedCodes(), QStringList({"3002"}));
}

TEST_F(CatalogDlgTest, CopiedItemsAreRerootedBelowTheCurrentLevel) {
    TestCatalog dlg(&db, 0, "1001-01");
    dlg.beginModal();
    dlg.select({"1001-01", "1001-02"});
    ASSERT_TRUE(dlg.list()->SendCommand(res::ID_EDIT_COPY));
    dlg.GoBack();
    dlg.select({"2001"});
    dlg.list()->SendCommand(res::ID_KQ_GO_FORWARD);
    ASSERT_EQ(dlg.currentLevel(), "2001");
    ASSERT_TRUE(dlg.list()->SendCommand(res::ID_EDIT_PASTE));
    EXPECT_EQ(dlg.pastes, QStringList({"1001-01>2001-01", "1001-02>2001-02"}));
    EXPECT_EQ(dlg.selectedCodes(), QStringList({"2001-01", "2001-02"}));
    EXPECT_TRUE(fw::clipboard::hasFormat(512)) << "a copy stays on the clipboard";
}

TEST_F(CatalogDlgTest, PasteRefusals) {
    // A cut may not move an item onto itself, to its own place or below it.
    struct Case {
        QString cutCode;
        QString level;
    };
    const Case cases[] = {{"1001", "1001"}, {"1001", "1001-01"}, {"1001-01", "1001"}};
    for (const Case& c : cases) {
        TestCatalog dlg(&db, 0, c.cutCode);
        dlg.beginModal();
        ASSERT_TRUE(dlg.list()->SendCommand(res::ID_EDIT_CUT));
        dlg.go(c.level);
        ui.answerNext(fw::MsgAnswer::Ok);
        dlg.Paste();
        EXPECT_TRUE(dlg.pastes.isEmpty()) << qPrintable(c.cutCode + " " + c.level);
        EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("不能剪切：") + c.cutCode);
        EXPECT_FALSE(fw::clipboard::hasFormat(512)) << "a cut is read once";
    }

    // Nothing is pasted into a lowest-level item that is already in use.
    TestCatalog dlg(&db, 0, "1001-01");
    dlg.beginModal();
    dlg.list()->SendCommand(res::ID_EDIT_COPY);
    dlg.referenced = {"1002"};
    dlg.go("1002");
    dlg.Paste();
    EXPECT_TRUE(dlg.pastes.isEmpty());
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("该项为最低级且已被引用，不能在此粘贴！"));
}

TEST_F(CatalogDlgTest, ItemsOfAnotherDataFileAreCopiedFromTheFileOpenedReadOnly) {
    fw::Database other;
    const QString otherPath = dir.file("2007.zwd");
    MakeCatalog(other, otherPath, {"5001", "5001-01"});
    QStringList opened;
    CKqCatalogDlg::SetSourceOpener([&opened](const QString& path, fw::Database& source) {
        opened << path;
        source.open(path, true);
        return true;
    });
    {
        TestCatalog from(&other, 0, "5001-01");
        from.beginModal();
        ASSERT_TRUE(from.list()->SendCommand(res::ID_EDIT_CUT));
    }
    TestCatalog dlg(&db, 0);
    dlg.beginModal();
    ASSERT_TRUE(dlg.list()->SendCommand(res::ID_EDIT_PASTE));
    EXPECT_EQ(opened, QStringList({otherPath}));
    EXPECT_EQ(dlg.pastes, QStringList({"5001-01>01"})) << "copied, not moved";
    EXPECT_TRUE(dlg.sourceReadOnly);
    EXPECT_EQ(Codes(other), QStringList({"5001", "5001-01"}));
    EXPECT_TRUE(Codes(db).contains("01"));

    // A file the opener refuses is said and nothing is pasted.
    CKqCatalogDlg::SetSourceOpener([](const QString&, fw::Database&) { return false; });
    PutRowsOnClipboard(false, otherPath, {"5001"}, 512);
    dlg.pastes.clear();
    dlg.Paste();
    EXPECT_TRUE(dlg.pastes.isEmpty());
    EXPECT_EQ(ui.messageTexts().last(),
              QStringLiteral("打开源数据库：") + otherPath + QStringLiteral(" 失败！"));
}

}  // namespace
