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

    // What the restore and the import work from, as the file is now: the
    // backup's archive and the interface text in a folder of its own.
    void WriteSources() {
        CYearFileBackup backup(db, &app);
        ASSERT_TRUE(backup.WriteArchive());
        archive = backup.ArchivePath();
        folder = dir.file("接口");
        QDir().mkpath(folder);
        ASSERT_TRUE(CInterfaceText::Export(folder, "Format.int", app.BuildInterfaceDescriptor(),
                                           app.GetModules())
                        .isEmpty());
    }
    CYearFileRestore::Result Restore() {
        return CYearFileRestore(app.GetEnvironment(), &app).Restore(archive);
    }
    CInterfaceImport::Result Import() {
        ui.answerNext(fw::MsgAnswer::Yes);  // the file's data is to be replaced
        CInterfaceImport import(
            app.GetEnvironment(), [this](fw::Database* copy) { app.CreateDataFileSchema(copy); },
            [this](fw::Database* copy, int year) { app.InsertDefaults(copy, year); },
            app.GetModules());
        return import.Run(folder, "Format.int");
    }
    CDatabaseCompactor::Result Compact(const fw::Progress& progress = {}) {
        return CDatabaseCompactor(*db,
                                  [this](fw::Database* copy) { app.CreateDataFileSchema(copy); })
            .Run(progress);
    }

    QString archive;
    QString folder;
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
    // text and the year file of 2025.
    WriteSources();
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
         [&] { return Restore() == CYearFileRestore::Result::InUse ? LastMessage() : QString(); }},
        {"导入数据",
         [&] { return Import() == CInterfaceImport::Result::Refused ? LastMessage() : QString(); }},
        {"整理",
         [&] {
             const CDatabaseCompactor::Result result = Compact();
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
    const CDatabaseCompactor::Result compacted = Compact([&](qint64, qint64) {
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

// A book that loads across the program's own compaction, restore or import
// of the year file, which open the file again (another file in its place),
// on a connection that has written nothing since it was opened: another
// program commits a change of January, which the first screen read, and of
// December, which the book has still to read, before the operation or
// after it. The book ends as the file it ends on, never as a book of the
// file before for the months it read and of the file after for the rest.
TEST_F(BookBesideAWholeFileOperationTest, ABookLoadingAcrossTheProgramsOwnReopenEndsAsTheFile) {
    // What the restore and the import put in the file's place: its state
    // before any of the other program's commits.
    WriteSources();
    const std::pair<const char*, std::function<bool()>> operations[] = {
        {"整理", [&] { return Compact().ok(); }},
        {"恢复数据", [&] { return Restore() == CYearFileRestore::Result::Restored; }},
        {"导入数据", [&] { return Import() == CInterfaceImport::Result::Imported; }},
    };
    int commits = 0;
    // The other program's commit: a January line's credit one more, and every
    // December summary another.
    const auto commit = [&] {
        ++commits;
        FilePeer peer({"plain", path,
                       QString("UPDATE P0 SET MY=MY+1 WHERE rowid=(SELECT min(rowid) FROM P0 WHERE "
                               "KNO='1001' AND TT='01' AND F=-1); UPDATE P0 SET MRY='第%1次' WHERE "
                               "KNO='1001' AND TT='12'")
                           .arg(commits)});
        ASSERT_EQ(peer.nextLine(), "ran");
        peer.end();
    };
    for (const auto& [work, run] : operations)
        for (const bool before : {true, false}) {
            SCOPED_TRACE(std::string(work) + (before ? ", the commit before" : ", after"));
            // A connection that has written nothing since it was opened.
            db->close();
            db->open(path);
            CZwSanLDoc* doc = OpenWithArgs<CZwSanLDoc>(accountbook::kKind, {"01", "12", "1001"});
            ASSERT_TRUE(doc->IsLoading());
            ASSERT_LT(doc->MonthsLoaded(), 11);
            const QStringList first = RowTexts(doc);
            if (before) commit();
            ASSERT_TRUE(run());
            if (!before) commit();
            EXPECT_EQ(RowTexts(doc), first);
            Loaded(doc);
            ExpectRows(doc, *WholeBook(doc));
            doc->OnCloseDocument();
        }
    EXPECT_EQ(ui.messageTexts().filter("读不出数据"), QStringList());
}

}  // namespace
