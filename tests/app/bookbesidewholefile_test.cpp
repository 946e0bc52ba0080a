// An account book that loads on while an operation on the whole year file
// (restore, import of the interface text, compaction, year-end transfer)
// waits for a program that opens the file through the engine alone.
#include <QDir>
#include <QElapsedTimer>
#include <functional>
#include <utility>

#include "admin/backuprestore.h"
#include "admin/compactor.h"
#include "admin/interfacetext.h"
#include "admin/yearendtransfer.h"
#include "books/bookwindowfixture.h"
#include "books/ui/zwsanldoc.h"
#include "books/ui/zwsanlview.h"
#include "platform/sys/eventwork.h"
#include "support/filepeer.h"

namespace {

using kqtest::FilePeer;

class BookBesideAWholeFileOperationTest : public kqtest::BookWindowTest {
protected:
    void SetUp() override {
        BookWindowTest::SetUp();
        AddYearOfCash();
        // Each wait of the year file says so, as the desktop's log-in sets it.
        db->setWaitTexts(CKqEnvironment::WaitingText(path), CKqEnvironment::UsingWaitText(path));
    }
    void TearDown() override {
        db->setWaitTexts({}, {});
        BookWindowTest::TearDown();
    }
    QString LastMessage() const { return ui.messageTexts().value(ui.messageTexts().size() - 1); }
};

// Each operation waits for the other program's write with its box, under
// which the book's load waits too, and is given up: the book stays loading
// with its rows and says nothing, neither over the box nor after it. Once
// the other program's write is over, a compaction runs while the book still
// loads, its progress letting the events run with the file closed for the
// copy: the book waits for it too, and then goes on to its end, equal to
// the file.
TEST_F(BookBesideAWholeFileOperationTest, ABookLoadingBesideTheOperationsWaitGoesOnToItsEnd) {
    // What the operations work from: the backup's archive, the interface
    // text in a folder of its own and the year file of 2025.
    CYearFileBackup backup(db, &app);
    ASSERT_TRUE(backup.WriteArchive());
    const QString folder = dir.file("接口");
    QDir().mkpath(folder);
    ASSERT_TRUE(CInterfaceText::Export(folder, "Format.int", app.BuildInterfaceDescriptor(),
                                       app.GetModules())
                    .isEmpty());
    {
        fw::Database last;
        last.create(dir.file("2025.zwd"));
        app.CreateDataFileSchema(&last);
        app.InsertDefaults(&last, 2025);
    }
    CYearEndTransfer transfer(app.GetEnvironment(), app.GetModules());
    transfer.OpenSource(CYearEndTransfer::FindSourceFile(app.GetEnvironment()));
    const QList<CTransferItem> items = transfer.Items();
    ASSERT_FALSE(items.isEmpty());

    // Each operation, and what it told when it stopped with nothing done.
    const std::pair<QString, std::function<QString()>> operations[] = {
        {"恢复数据",
         [&] {
             const auto result =
                 CYearFileRestore(app.GetEnvironment(), &app).Restore(backup.ArchivePath());
             return result == CYearFileRestore::Result::InUse ? LastMessage() : QString();
         }},
        {"导入数据",
         [&] {
             ui.answerNext(fw::MsgAnswer::Yes);  // the file's data is to be replaced
             CInterfaceImport import(
                 app.GetEnvironment(),
                 [this](fw::Database* copy) { app.CreateDataFileSchema(copy); },
                 [this](fw::Database* copy, int year) { app.InsertDefaults(copy, year); },
                 app.GetModules());
             const auto result = import.Run(folder, "Format.int");
             return result == CInterfaceImport::Result::Refused ? LastMessage() : QString();
         }},
        {"整理",
         [&] {
             const CDatabaseCompactor::Result result =
                 CDatabaseCompactor(*db, [this](fw::Database* copy) {
                     app.CreateDataFileSchema(copy);
                 }).Run();
             return result.reopened ? result.failure : QString();
         }},
        {"结转",
         [&] {
             return transfer.Transfer(items, nullptr).isEmpty() ? transfer.Refusal() : QString();
         }},
    };

    CZwSanLDoc* doc = OpenWithArgs<CZwSanLDoc>(accountbook::kKind, {"01", "12", "1001"});
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(doc->IsLoading());
    const QStringList first = RowTexts(doc);

    FilePeer peer({"plain", path, "BEGIN EXCLUSIVE; UPDATE SYSTAB SET NA = '写入中'"});
    ASSERT_EQ(peer.nextLine(), "ran");
    for (const auto& [work, run] : operations) {
        SCOPED_TRACE(work.toStdString());
        ui.giveUpWaitAfter(300);
        const qsizetype waits = ui.waits().size();
        EXPECT_EQ(run(), QString("已取消%2，数据文件“%1”没有做任何改动。").arg(path, work));
        EXPECT_EQ(ui.waits().mid(waits), QStringList{CKqEnvironment::UsingWaitText(path)});
        EXPECT_EQ(SaidDuringAWait(), QStringList());
        EXPECT_TRUE(doc->IsLoading());
        EXPECT_EQ(RowTexts(doc), first);
    }
    // The other program's write goes on after the last box: the book waits
    // for it and says so.
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < 500) QCoreApplication::processEvents();
    EXPECT_TRUE(doc->IsLoading());
    EXPECT_TRUE(view->LoadNote().startsWith("等待其他程序写完数据文件"))
        << view->LoadNote().toStdString();
    peer.send("ROLLBACK");
    EXPECT_EQ(peer.nextLine(), "ran");
    peer.end();

    int progressed = 0;
    const CDatabaseCompactor::Result compacted =
        CDatabaseCompactor(*db, [this](fw::Database* copy) {
            app.CreateDataFileSchema(copy);
        }).Run([&](qint64, qint64) {
            // As the busy box's bar lets the windows paint.
            ++progressed;
            const fw::EventsUnderWork underWork;
            QCoreApplication::processEvents();
            EXPECT_TRUE(doc->IsLoading());
        });
    EXPECT_TRUE(compacted.failure.isEmpty()) << compacted.failure.toStdString();
    EXPECT_TRUE(compacted.reopened);
    EXPECT_GT(progressed, 0);
    EXPECT_EQ(RowTexts(doc), first);

    Loaded(doc);
    EXPECT_FALSE(doc->IsStopped());
    ExpectRows(doc, *WholeBook(doc));
    EXPECT_EQ(view->LoadNote(), QString());
    const QStringList said = ui.messageTexts();
    EXPECT_EQ(said.filter("读不出数据"), QStringList()) << said.join('\n').toStdString();
}

}  // namespace
