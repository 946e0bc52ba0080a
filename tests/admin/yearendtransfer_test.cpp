#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <functional>

#include "admin/adminwindowbook.h"
#include "admin/ui/yearendtransferdlg.h"
#include "admin/yearendtransfer.h"
#include "base/dbfunctions.h"
#include "platform/db/dberror.h"
#include "platform/db/writerwait.h"
#include "shell/kqenvironment.h"
#include "support/filepeer.h"
#include "support/scriptedinteraction.h"

namespace {

// A module that carries whole tables: the items it lists, and a carry that
// copies the item's table from the source or fails.
class CarryModule : public CKqDataType {
public:
    CarryModule(int number, QList<std::tuple<int, QString, QString>> items)
        : m_items(std::move(items)) {
        m_nModuleNo = number;
    }
    void Initialize() override {
        AddDocTemplate(nullptr);
        CKqDataType::Initialize();
    }
    void GetTransferTables(QVector<int>& groups, QStringList& captions,
                           QStringList& tables) override {
        for (const auto& [key, caption, table] : m_items) {
            groups << key;
            captions << caption;
            tables << table;
        }
    }
    void TransferTable(int group, int index, fw::Database* source, fw::Database* target,
                       QWidget*) override {
        calls << QStringLiteral("%1 %2").arg(group).arg(index);
        try {
            source->execute("Update SYSTAB Set NA=NA");
        } catch (const fw::DbError&) {
            sourceReadOnly = true;
        }
        for (const auto& [key, caption, table] : m_items) {
            if (key != group * 100 + index) continue;
            if (table == "NoSuchTable") throw fw::DbError("找不到表“NoSuchTable”。");
            CopyTable(source, target, table);
        }
    }
    QStringList calls;
    bool sourceReadOnly = false;

private:
    QList<std::tuple<int, QString, QString>> m_items;
};

// Counts this program's openings of a file through the engine while it
// lives, and runs a piece of work (another program's step, say) right
// before a given one of them, before the opening reads the file.
class OpeningsOf {
public:
    explicit OpeningsOf(const QString& path) : m_path(QFileInfo(path).canonicalFilePath()) {
        s_current = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Opened));
    }
    ~OpeningsOf() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Opened));
        s_current = nullptr;
    }
    OpeningsOf(const OpeningsOf&) = delete;
    OpeningsOf& operator=(const OpeningsOf&) = delete;

    int count() const { return m_count; }
    // Counts from 0 again; the work runs before the opening after `before` more.
    void restart(int before, std::function<void()> work) {
        m_count = 0;
        m_before = before;
        m_work = std::move(work);
    }

private:
    static int Opened(sqlite3* db, const char**, const sqlite3_api_routines*) {
        OpeningsOf* me = s_current;
        const char* name = sqlite3_db_filename(db, "main");
        if (!me || !name || QFileInfo(QString::fromUtf8(name)).canonicalFilePath() != me->m_path)
            return SQLITE_OK;
        if (me->m_count++ == me->m_before && me->m_work) me->m_work();
        return SQLITE_OK;
    }
    static inline OpeningsOf* s_current = nullptr;
    QString m_path;
    int m_count = 0;
    int m_before = -1;
    std::function<void()> m_work;
};

class YearEndTransferTest : public ::testing::Test {
protected:
    QString YearFile(int year) {
        const QString path = book.dir.file(QStringLiteral("%1.zwd").arg(year));
        fw::Database file;
        file.create(path);
        book.app.CreateDataFileSchema(&file);
        book.app.InsertDefaults(&file, year);
        return path;
    }

    // The dialog, with another program writing its source, waits for it
    // with the read's box and says that the file is being written (nothing
    // once the wait is given up), and closes without showing its list.
    void ExpectTheDialogToTellTheSourceInUse(const QString& source, bool giveUp) {
        const qsizetype waits = ui.waits().size(), told = ui.messages().size();
        if (giveUp) ui.giveUpWaitAfter(100);
        int shown = 0;
        ui.onModal<CYearEndTransferDlg>([&](CYearEndTransferDlg&) { ++shown; });
        CYearEndTransferDlg dlg(book.app.GetEnvironment(), book.app.GetModules());
        EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(ui.waits().mid(waits), QStringList{CKqEnvironment::WaitingText(source)});
        EXPECT_EQ(ui.messageTexts().mid(told),
                  giveUp ? QStringList() : QStringList{CKqEnvironment::BusyFileText(source)});
    }

    kqtest::ScriptedInteraction ui;
    kqtest::AdminWindowBook book;
};

TEST_F(YearEndTransferTest, TheSourceIsTheNewestOpenableFileOfTheTenYearsBefore) {
    const struct {
        QList<int> years;
        int broken;  // a year whose file is no year data file; 0: none
        int source;  // 0: none
    } cases[] = {
        {{2006, 2005}, 0, 2006}, {{2003}, 0, 2003},          {{1997}, 0, 1997},
        {{1996}, 0, 0},          {{2006, 2005}, 2006, 2005}, {{2008}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        QStringList made;
        for (int y : c.years) {
            if (y == c.broken) {
                QFile junk(book.dir.file(QStringLiteral("%1.zwd").arg(y)));
                junk.open(QIODevice::WriteOnly);
                junk.write("no year data file");
                made << junk.fileName();
            } else {
                made << YearFile(y);
            }
        }
        const QString found = CYearEndTransfer::FindSourceFile(book.app.GetEnvironment());
        EXPECT_EQ(found,
                  c.source ? book.dir.file(QStringLiteral("%1.zwd").arg(c.source)) : QString());
        for (const QString& path : made) QFile::remove(path);
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    // Testing the files wrote nothing into the log.
    EXPECT_EQ(book.opened.logNotes().filter("开始工作").size(), 1);
}

TEST_F(YearEndTransferTest, WithoutASourceTheDialogSaysSoAndCloses) {
    YearFile(1996);
    int shown = 0;
    ui.onModal<CYearEndTransferDlg>([&](CYearEndTransferDlg&) { ++shown; });
    CYearEndTransferDlg dlg(book.app.GetEnvironment(), book.app.GetModules());
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(ui.messageTexts(), QStringList{"无最近十年内的年度数据文件，无法结转!"});
}

// The newest earlier year's file that another program writes is in use,
// not missing: the dialog waits for it once, with the read's box, and then
// says that it is being written (nothing once the wait is given up with
// 取消), where it waited without a word and said there was no year file.
TEST_F(YearEndTransferTest, ASourceAnotherProgramWritesIsInUseNotMissing) {
    const QString source = YearFile(2006);
    for (const bool giveUp : {false, true}) {
        SCOPED_TRACE(giveUp ? "取消" : "the patience");
        kqtest::FilePeer peer({"plain", source, "BEGIN EXCLUSIVE; UPDATE SYSTAB SET NA='写入中'"});
        ASSERT_EQ(peer.nextLine(), "ran");
        ExpectTheDialogToTellTheSourceInUse(source, giveUp);
        peer.end();
    }
}

// A source that another program begins to write after it was found is in
// use as well: its opening waits with the read's box once, and throws what
// kept it, as the test that found it does.
TEST_F(YearEndTransferTest, ASourceWrittenOnceFoundIsInUseWhenItOpens) {
    const QString source = YearFile(2006);
    for (const bool giveUp : {false, true}) {
        SCOPED_TRACE(giveUp ? "取消" : "the patience");
        ASSERT_EQ(CYearEndTransfer::FindSourceFile(book.app.GetEnvironment()), source);
        kqtest::FilePeer peer({"plain", source, "BEGIN EXCLUSIVE; UPDATE SYSTAB SET NA='写入中'"});
        ASSERT_EQ(peer.nextLine(), "ran");
        const qsizetype waits = ui.waits().size();
        if (giveUp) ui.giveUpWaitAfter(100);
        CYearEndTransfer transfer(book.app.GetEnvironment(), book.app.GetModules());
        try {
            transfer.OpenSource(source);
            ADD_FAILURE() << "opened";
        } catch (const fw::DbError& e) {
            EXPECT_TRUE(CKqEnvironment::InUseFailure(source, e).has_value());
            EXPECT_EQ(e.code() == fw::kWaitGivenUpError, giveUp);
            if (!giveUp) {
                EXPECT_EQ(e.text(), CKqEnvironment::BusyFileText(source));
            }
        }
        EXPECT_EQ(ui.waits().mid(waits), QStringList{CKqEnvironment::WaitingText(source)});
        EXPECT_TRUE(ui.messageTexts().isEmpty());
        peer.end();
        // Once the other program is done the file opens.
        transfer.OpenSource(source);
        EXPECT_EQ(transfer.SourceYear(), "2006");
    }
}

// The dialog tells a source that another program begins to write after the
// search found it as in use, with the read's box and the file's name (or
// nothing once the wait is given up), not that there is no year file: the
// other program begins its write when the dialog opens the file it found.
TEST_F(YearEndTransferTest, TheDialogTellsASourceWrittenOnceFoundAsInUse) {
    const QString source = YearFile(2006);
    kqtest::FilePeer peer({"plain", source, "SELECT 1"});
    ASSERT_EQ(peer.nextLine(), "ran");
    OpeningsOf openings(source);
    ASSERT_EQ(CYearEndTransfer::FindSourceFile(book.app.GetEnvironment()), source);
    const int search = openings.count();
    ASSERT_GT(search, 0);
    for (const bool giveUp : {false, true}) {
        SCOPED_TRACE(giveUp ? "取消" : "the patience");
        openings.restart(search, [&] {
            peer.send("BEGIN EXCLUSIVE; UPDATE SYSTAB SET NA='写入中'");
            EXPECT_EQ(peer.nextLine(), "ran");
        });
        ExpectTheDialogToTellTheSourceInUse(source, giveUp);
        EXPECT_GT(openings.count(), search);
        peer.send("ROLLBACK");
        EXPECT_EQ(peer.nextLine(), "ran");
    }
}

TEST_F(YearEndTransferTest, ChosenItemsAreCarriedWithIconsProgressLogAndFailures) {
    {
        fw::Database source;
        source.open(YearFile(2006));
        source.execute("Insert Into CERCLS(CNO,NA) Values('记','记账凭证')");
    }
    auto* first = book.app.CreateModule<CarryModule>(
        5, QList<std::tuple<int, QString, QString>>{
               {100, "外币科目", "Wbt"}, {0, "凭证类别", "CerCls"}, {1, "坏项目", "NoSuchTable"}});
    auto* second = book.app.CreateModule<CarryModule>(
        6, QList<std::tuple<int, QString, QString>>{{200, "又一外币科目", "Wbt"},
                                                    {0, "操作员", "OPR"}});
    book.db()->execute("Delete From CerCls");
    ui.onModal<CYearEndTransferDlg>([&](CYearEndTransferDlg& d) {
        EXPECT_EQ(d.sourceYearLabel()->text(), "2006");
        EXPECT_EQ(d.yearLabel()->text(), "2007");
        QStringList captions;
        QList<int> keys, icons;
        for (int i = 0; i < d.list()->topLevelItemCount(); ++i) {
            captions << d.list()->topLevelItem(i)->text(0);
            icons << d.list()->topLevelItem(i)->data(0, Qt::UserRole).toInt();
        }
        for (const CTransferItem& item : d.items()) keys << item.key;
        // The ledger's nine items come first; its 外币科目 (100) is the first
        // shared item of its key, so the modules' 100 and 200 are not listed.
        EXPECT_EQ(captions, (QStringList{"外币科目", "外币汇率", "会计科目", "会计凭证类别",
                                         "分录类型", "会计分录模板", "会计账余额", "凭证生成器",
                                         "固定资产", "凭证类别", "坏项目", "操作员"}));
        EXPECT_EQ(keys, (QList<int>{1100, 1101, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 5000,
                                    5001, 6000}));
        EXPECT_EQ(icons, (QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));  // 612 empty, 613 not
        // Each row shows its picture, and an empty item's differs from a filled one's.
        const QImage empty = d.list()->topLevelItem(0)->icon(0).pixmap(16).toImage();
        const QImage filled = d.list()->topLevelItem(11)->icon(0).pixmap(16).toImage();
        EXPECT_FALSE(empty.isNull());
        EXPECT_FALSE(filled.isNull());
        EXPECT_NE(empty, filled);
        EXPECT_EQ(d.pressOk(), 0);  // nothing chosen
        d.list()->topLevelItem(10)->setSelected(true);
        d.list()->topLevelItem(9)->setSelected(true);
        EXPECT_EQ(d.pressOk(), 0);
        EXPECT_EQ(d.list()->topLevelItem(9)->data(0, Qt::UserRole).toInt(), 1);
        EXPECT_EQ(d.progressSeen(), (QList<int>{50, 100}));
        EXPECT_TRUE(d.progressBar()->isHidden());
    });
    CYearEndTransferDlg dlg(book.app.GetEnvironment(), book.app.GetModules());
    dlg.DoModal();
    EXPECT_EQ(first->calls, (QStringList{"0 0", "0 1"}));
    EXPECT_TRUE(first->sourceReadOnly);
    EXPECT_TRUE(second->calls.isEmpty());
    const QStringList messages = ui.messageTexts();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "未选择结转项目！");
    EXPECT_TRUE(
        messages[1].startsWith("结转没有全部完成，部分项目没有结转！请再结转未能结转的项目。"
                               "\n\n以下项目未能结转：\n坏项目："))
        << messages[1].toStdString();
    EXPECT_EQ(book.count("Select Count(*) From CerCls Where CNO='记'"), 1);
    EXPECT_EQ(book.logNotes(6), QStringList{"转账：2006到2007（凭证类别）"});
}

// While another program holds the old year's file for its commit, the
// transfer waits for it with the read's box, which names that file, where it
// showed nothing for as long as it waited. Beyond the wait nothing can be
// read there: the box says first that nothing was carried and that the
// transfer is to be run again, never 结转完毕！, and that the old year's file
// is being written; a wait given up with 取消 carries nothing and says so.
// Once that program has let go, the same items are carried and the box is
// 结转完毕！ alone.
TEST_F(YearEndTransferTest, AnOldYearThatCannotBeReadCarriesNothingAndSaysSo) {
    const QString source = YearFile(2006);
    {
        fw::Database file;
        file.open(source);
        file.execute("Insert Into CERCLS(CNO,NA) Values('记','记账凭证')");
        file.execute("Insert Into Flxz(KNO,NA) Values('01','现金')");
    }
    book.db()->execute("Delete From CerCls");
    book.db()->execute("Delete From Flxz");
    ui.onModal<CYearEndTransferDlg>([&](CYearEndTransferDlg& d) {
        const auto carry = [&] {
            d.list()->topLevelItem(3)->setSelected(true);  // 会计凭证类别
            d.list()->topLevelItem(4)->setSelected(true);  // 分录类型
            EXPECT_EQ(d.pressOk(), 0);
        };
        for (const bool giveUp : {false, true}) {
            SCOPED_TRACE(giveUp ? "取消" : "the read's patience");
            kqtest::FilePeer peer(
                {"plain", source, "BEGIN EXCLUSIVE; UPDATE SYSTAB SET NA='写入中'"});
            ASSERT_EQ(peer.nextLine(), "ran");
            const qsizetype waits = ui.waits().size();
            if (giveUp) ui.giveUpWaitAfter(100);
            carry();
            EXPECT_EQ(ui.waits().mid(waits), QStringList{CKqEnvironment::WaitingText(source)});
            peer.end();
        }
        EXPECT_EQ(book.count("Select Count(*) From CerCls"), 0);
        EXPECT_EQ(book.count("Select Count(*) From Flxz"), 0);
        carry();
    });
    CYearEndTransferDlg dlg(book.app.GetEnvironment(), book.app.GetModules());
    dlg.DoModal();
    const QStringList messages = ui.messageTexts();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0],
              "结转没有完成，所选项目都没有结转！请再结转一次。\n\n以下项目未能结转：\n"
              "会计凭证类别、分录类型：" +
                  CKqEnvironment::BusyFileText(source));
    EXPECT_EQ(messages[1], QString("已取消结转，数据文件“%1”没有做任何改动。").arg(book.path));
    EXPECT_EQ(messages[2], "结转完毕！");
    EXPECT_EQ(ui.messages()[0].icon, fw::MsgIcon::Warning);
    EXPECT_EQ(ui.messages()[2].icon, fw::MsgIcon::Information);
    EXPECT_EQ(book.count("Select Count(*) From CerCls Where CNO='记'"), 1);
    EXPECT_EQ(book.count("Select Count(*) From Flxz Where KNO='01'"), 1);
    EXPECT_EQ(book.logNotes(6).last(), "转账：2006到2007（会计凭证类别、分录类型）");
}

// Beside another program's write the dialog reads its list once, with the
// read's box: it says that the file could not be read and lists every item
// without an icon, none as empty; given up with 取消 it says nothing. A
// transfer refused meanwhile moves no bar and leaves the list as it is. Once
// the other program has committed, the list shows the two items that hold
// rows.
TEST_F(YearEndTransferTest, TheListBesideAnotherProgramsWriteShowsNothingItDidNotCount) {
    YearFile(2006);
    fw::Database* db = book.db();
    db->execute("Insert Into CERCLS(CNO,NA) Values('记','记账凭证')");
    db->execute("Insert Into Flxz(KNO,NA) Values('01','现金')");
    const QString reading = CKqEnvironment::WaitingText(book.path);
    const QString inUse = CKqEnvironment::UsingWaitText(book.path);
    db->setWaitTexts(reading, inUse);
    const auto icons = [](CYearEndTransferDlg& d) {
        QList<QVariant> shown;
        for (int i = 0; i < d.list()->topLevelItemCount(); ++i)
            shown << d.list()->topLevelItem(i)->data(0, Qt::UserRole);
        return shown;
    };
    for (const bool giveUp : {false, true}) {
        SCOPED_TRACE(giveUp ? "取消" : "the read's patience");
        // Given up, the box ends the wait, not the patience.
        db->setReadPatience(giveUp ? fw::Database::kWriterPatienceMs : 2000);
        kqtest::FilePeer peer(
            {"plain", book.path, "BEGIN EXCLUSIVE; UPDATE SYSTAB SET NA='写入中'"});
        ASSERT_EQ(peer.nextLine(), "ran");
        const qsizetype waits = ui.waits().size(), told = ui.messages().size();
        if (giveUp) ui.giveUpWaitAfter(100);
        ui.onModal<CYearEndTransferDlg>([&](CYearEndTransferDlg& d) {
            EXPECT_EQ(ui.waits().mid(waits), QStringList{reading});
            EXPECT_EQ(ui.messageTexts().mid(told),
                      giveUp ? QStringList()
                             : QStringList{"另一位操作员正在写入这个数据文件，现在读不出数据，"
                                           "请稍后再试。"});
            EXPECT_EQ(icons(d), QList<QVariant>(9));
            for (const CTransferItem& item : d.items())
                EXPECT_EQ(item.rows, CTransferItem::Rows::Unknown) << item.caption.toStdString();
            if (giveUp) {
                d.list()->topLevelItem(3)->setSelected(true);
                ui.giveUpWaitAfter(100);
                EXPECT_EQ(d.pressOk(), 0);
                EXPECT_EQ(ui.waits().mid(waits), (QStringList{reading, inUse}));
                EXPECT_EQ(ui.messageTexts().mid(told),
                          QStringList{
                              QString("已取消结转，数据文件“%1”没有做任何改动。").arg(book.path)});
                EXPECT_TRUE(d.progressSeen().isEmpty());
                EXPECT_EQ(icons(d), QList<QVariant>(9));
            }
            peer.send("COMMIT");
            EXPECT_EQ(peer.nextLine(), "ran");
            d.FillItems();
            EXPECT_EQ(icons(d), (QList<QVariant>{0, 0, 0, 1, 1, 0, 0, 0, 0}));
        });
        CYearEndTransferDlg dlg(book.app.GetEnvironment(), book.app.GetModules());
        dlg.DoModal();
        peer.end();
    }
    db->setWaitTexts(QString(), QString());
    db->setReadPatience(fw::Database::kWriterPatienceMs);
    EXPECT_EQ(book.count("Select Count(*) From CerCls"), 1);
}

// Alt+X closes the dialog from its list of items, whose search takes only
// letters typed without Alt.
TEST_F(YearEndTransferTest, AltXClosesTheDialogFromItsList) {
    YearFile(2006);
    bool closed = false;
    ui.onModal<CYearEndTransferDlg>([&](CYearEndTransferDlg& d) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.list()->setFocus();
        QTest::keyClick(d.list(), Qt::Key_X, Qt::AltModifier);
        closed = QTest::qWaitFor([&] { return d.hasEnded(); }, 1000);
    });
    CYearEndTransferDlg dlg(book.app.GetEnvironment(), book.app.GetModules());
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

}  // namespace
