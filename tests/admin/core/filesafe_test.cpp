#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <functional>
#include <utility>

#include "admin/backuprestore.h"
#include "admin/compactor.h"
#include "admin/core/adminbook.h"
#include "admin/core/backupfiles.h"
#include "admin/interfacetext.h"
#include "admin/yearendtransfer.h"
#include "base/kqdatatype.h"
#include "base/kqfilework.h"
#include "platform/db/recordset.h"
#include "shell/kqlogtask.h"
#include "support/corescriptedinteraction.h"
#include "support/filepeer.h"
#include "support/filesafe_support.h"

namespace {

using kqtest::FilePeer;

class FileSafeTest : public ::testing::Test {
protected:
    void SetUp() override {
        kqtest::AddAccounts(book.db());
        kqtest::SaveVouchers(book.db(), 20, QStringLiteral("101"));
    }
    CKqEnvironment& env() { return book.app.GetEnvironment(); }
    CInterfaceImport Import() { return book.interfaceImport(); }
    CDatabaseCompactor Compactor(fw::Database& db) {
        return CDatabaseCompactor(
            db, [this](fw::Database* copy) { book.app.CreateDataFileSchema(copy); });
    }
    // The year file of 2006 beside the open one, for the year-end transfer.
    void MakeLastYear() {
        fw::Database last;
        last.create(book.dir.file("2006.zwd"));
        book.app.CreateDataFileSchema(&last);
        book.app.InsertDefaults(&last, 2006);
        kqtest::AddAccounts(&last);
    }
    // What the whole-file operations work from: the backup's archive, the
    // interface text in a folder of its own (the answer) and the year file
    // of 2006.
    QString MakeSources() {
        EXPECT_TRUE(CYearFileBackup(book.db(), &book.app).WriteArchive());
        const QString folder = book.dir.file("接口");
        QDir().mkpath(folder);
        EXPECT_TRUE(CInterfaceText::Export(folder, "Format.int",
                                           book.app.BuildInterfaceDescriptor(),
                                           book.app.GetModules())
                        .isEmpty());
        MakeLastYear();
        return folder;
    }
    QString LastMessage() { return ui.messageTexts().value(ui.messageTexts().size() - 1); }
    QString UnitName() {
        fw::Recordset rs(*book.db());
        rs.open("Select NA From SYSTAB");
        return rs.isEOF() ? QString() : rs.getText(0).trimmed();
    }

    kqtest::CoreScriptedInteraction ui;
    kqtest::AdminBook book;
};

// While another program saves vouchers into the year file, every operation
// that replaces or rebuilds the file (or its log file) refuses with a
// message that says so and changes nothing; the other program's saves all
// stay. Once it has closed the file the operations run.
TEST_F(FileSafeTest, EveryWholeFileOperationIsRefusedWhileAnotherProgramSavesVouchers) {
    const CYearFileBackup backup(book.db(), &book.app);
    const QString folder = MakeSources();

    FilePeer peer({"save", book.path, "40", "20"});
    ASSERT_EQ(peer.nextLine(), "start");
    const QString first = peer.nextLine();
    ASSERT_TRUE(first.startsWith("saved")) << first.toStdString();
    QStringList saved{first};

    const QString refused = "正被其他程序使用，不能";
    EXPECT_EQ(CYearFileRestore(env(), &book.app).Restore(backup.ArchivePath()),
              CYearFileRestore::Result::InUse);
    EXPECT_TRUE(LastMessage().contains(refused + "恢复数据")) << LastMessage().toStdString();

    EXPECT_EQ(Import().Run(folder, "Format.int"), CInterfaceImport::Result::Refused);
    EXPECT_TRUE(LastMessage().contains(refused + "导入数据")) << LastMessage().toStdString();

    for (fw::Database* db : {book.db(), &book.app.GetLogDatabase()}) {
        const CDatabaseCompactor::Result result = Compactor(*db).Run();
        EXPECT_TRUE(result.failure.contains(refused + "整理")) << result.failure.toStdString();
        EXPECT_TRUE(result.reopened);
        EXPECT_TRUE(db->isOpen());
    }

    CYearEndTransfer transfer(env(), book.app.GetModules());
    transfer.OpenSource(CYearEndTransfer::FindSourceFile(env()));
    const QList<CTransferItem> items = transfer.Items();
    EXPECT_TRUE(transfer.Transfer(items, nullptr).isEmpty());
    EXPECT_TRUE(transfer.Refusal().contains(refused + "结转"));

    for (const QString& line : peer.rest())
        if (line.startsWith("saved")) saved << line;
    EXPECT_EQ(saved.size(), 40);
    EXPECT_FALSE(QFile::exists(CKqFileWork::NotePath(book.path)));

    // The other program has gone: the operations run.
    EXPECT_TRUE(Compactor(*book.db()).Run().ok());
    EXPECT_TRUE(transfer.Transfer(items, nullptr).isEmpty());
    EXPECT_TRUE(transfer.Refusal().isEmpty());

    for (const QString& line : saved) {
        const QStringList parts = line.split(' ');
        EXPECT_EQ(
            book.count("Select Count(*) From CERDIR Where TT=? And CER=?", {parts[1], parts[2]}), 1)
            << line.toStdString();
    }
    EXPECT_EQ(book.count("Select Count(*) From CERDIR"), 60);
    EXPECT_EQ(kqtest::IntegrityOf(book.path), "ok");
    EXPECT_TRUE(kqtest::TotalsFollowTheLines(book.db()));
}

// A program that opens the year file through the engine alone (a database
// tool, a script) is not seen by the file's mark. While it keeps a write
// under way, a change of its own uncommitted or a read, every operation
// that replaces or rebuilds the file waits for it within the patience of a
// write, with its box, and then stops saying that it changed nothing; 取消
// stops it at once. It waits once: with the connection's waits showing their
// boxes, as the program's do, each operation shows one box, and the refusal
// of that wait ends it. Each time the file is as it was byte for byte,
// nothing lies beside it that was not there, the database is open, and the
// other program's change then commits and is in the file.
TEST_F(FileSafeTest, EveryWholeFileOperationStopsBesideAProgramOfTheEngineAlone) {
    const CYearFileBackup backup(book.db(), &book.app);
    const QString folder = MakeSources();
    CYearEndTransfer transfer(env(), book.app.GetModules());
    transfer.OpenSource(CYearEndTransfer::FindSourceFile(env()));
    const QList<CTransferItem> items = transfer.Items();

    // Each operation, and what it told when it stopped with nothing done.
    const std::pair<QString, std::function<QString()>> operations[] = {
        {"恢复数据",
         [&] {
             const auto result = CYearFileRestore(env(), &book.app).Restore(backup.ArchivePath());
             return result == CYearFileRestore::Result::InUse ? LastMessage() : QString();
         }},
        {"导入数据",
         [&] {
             const auto result = Import().Run(folder, "Format.int");
             return result == CInterfaceImport::Result::Refused ? LastMessage() : QString();
         }},
        {"整理",
         [&] {
             const CDatabaseCompactor::Result result = Compactor(*book.db()).Run();
             return result.reopened ? result.failure : QString();
         }},
        {"结转",
         [&] {
             return transfer.Transfer(items, nullptr).isEmpty() ? transfer.Refusal() : QString();
         }},
    };
    const QString file = book.path;
    const auto busyText = [&](const QString& work) {
        return QString(
                   "数据文件“%1”正被其他程序使用，不能%2。\n请在其他程序都关闭这个数据文件后再%2；"
                   "数据文件没有做任何改动。")
            .arg(file, work);
    };
    const auto givenUpText = [&](const QString& work) {
        return QString("已取消%2，数据文件“%1”没有做任何改动。").arg(file, work);
    };
    struct Case {
        const char* what;
        const char* statements;
        const char* unitName;  // what the other program's commit leaves in the header, if any
        bool giveUp;
    };
    const Case cases[] = {
        {"a write under way", "BEGIN EXCLUSIVE; UPDATE SYSTAB SET NA = '写入中'", "写入中", false},
        {"an uncommitted change", "BEGIN IMMEDIATE; UPDATE SYSTAB SET NA = '未提交'", "未提交",
         false},
        {"a read", "BEGIN; SELECT count(*) FROM SYSTAB", nullptr, false},
        {"取消", "BEGIN IMMEDIATE; UPDATE SYSTAB SET NA = '取消时'", "取消时", true},
    };
    // Long enough beyond the moment before a box that a slow machine still
    // shows it.
    constexpr int kPatienceMs = 1000;
    book.db()->setWaitTexts(CKqEnvironment::WaitingText(file), CKqEnvironment::UsingWaitText(file));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Given up, the patience is the program's own: the box ends the wait.
        book.db()->setBusyTimeout(c.giveUp ? fw::Database::kBusyTimeoutMs : kPatienceMs);
        const QString unitName = c.unitName ? QString(c.unitName) : UnitName();
        FilePeer peer({"plain", file, c.statements});
        ASSERT_EQ(peer.nextLine(), "ran");
        const QStringList before = kqtest::FolderState(book.dir.path());
        for (const auto& [work, run] : operations) {
            SCOPED_TRACE(work.toStdString());
            if (c.giveUp) ui.giveUpWaitAfter(100);
            const qsizetype waits = ui.waits().size();
            // Told that the other program uses the file once the wait has
            // spent its patience; given up, once the box has ended it.
            EXPECT_EQ(run(), c.giveUp ? givenUpText(work) : busyText(work));
            EXPECT_EQ(ui.waits().mid(waits), QStringList{CKqEnvironment::UsingWaitText(file)});
            EXPECT_EQ(kqtest::FolderState(book.dir.path()), before);
            EXPECT_TRUE(book.db()->isOpen());
        }
        peer.send("COMMIT");
        EXPECT_EQ(peer.nextLine(), "ran");
        peer.end();
        EXPECT_EQ(UnitName(), unitName);
    }
    book.db()->setBusyTimeout(fw::Database::kBusyTimeoutMs);
    book.db()->setWaitTexts(QString(), QString());
    EXPECT_EQ(kqtest::IntegrityOf(book.path), "ok");
    EXPECT_EQ(book.count("Select Count(*) From CERDIR"), 20);
    EXPECT_FALSE(QFile::exists(CKqFileWork::NotePath(book.path)));
}

// A module whose two carry items count the old year's vouchers, the first
// one a while before it lets the transfer go on.
class VoucherCountWatch final : public CKqDataType {
public:
    VoucherCountWatch() { m_nModuleNo = 9; }
    void GetTransferTables(QVector<int>& groups, QStringList& captions,
                           QStringList& tables) override {
        groups << 0 << 1;
        captions << QStringLiteral("凭证数一") << QStringLiteral("凭证数二");
        tables << QStringLiteral("CERDIR") << QStringLiteral("CERDIR");
    }
    void TransferTable(int, int index, fw::Database* source, fw::Database*, QWidget*) override {
        counts[index] = QueryScalarLong(source, QStringLiteral("Select Count(*) From CERDIR"));
        if (index == 0) QThread::msleep(600);
    }
    int counts[2] = {-1, -1};
};

// While another program saves vouchers into the old year, the year-end
// transfer reads that year as it stood when the transfer began, from its
// first item to its last, and its closing message says that another
// program had the old year open; the other program's saves wait for the
// transfer and are all kept. Without another program the message says
// nothing of it.
TEST_F(FileSafeTest, TheYearEndTransferReadsTheOldYearAsOneStateWhileAnotherProgramSavesThere) {
    MakeLastYear();
    VoucherCountWatch watch;
    QList<CKqDataType*> modules = book.app.GetModules();
    modules.prepend(&watch);
    CYearEndTransfer transfer(env(), modules);
    transfer.OpenSource(CYearEndTransfer::FindSourceFile(env()));
    QList<CTransferItem> items = transfer.Items();
    ASSERT_EQ(items.first().key, 9000);
    items.move(1, items.size() - 1);  // every carry of the ledger between the two counts

    FilePeer peer({"save", book.dir.file("2006.zwd"), "40", "25"});
    ASSERT_EQ(peer.nextLine(), "start");
    ASSERT_TRUE(peer.nextLine().startsWith("saved"));
    const QList<CYearEndTransfer::Failure> failures = transfer.Transfer(items, nullptr);
    EXPECT_TRUE(transfer.Refusal().isEmpty());
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_GE(watch.counts[0], 1);
    EXPECT_EQ(watch.counts[1], watch.counts[0]);
    const QString told = transfer.ClosingMessage(failures);
    EXPECT_TRUE(told.startsWith("结转完毕！")) << told.toStdString();
    EXPECT_TRUE(told.contains("另有程序打开着2006年度的数据文件")) << told.toStdString();
    EXPECT_TRUE(told.contains("请在其他程序关闭该文件后再结转一次")) << told.toStdString();

    const QStringList lines = peer.rest();
    EXPECT_EQ(lines.filter("saved").size(), 39) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter("failed").isEmpty()) << lines.join('\n').toStdString();
    {
        fw::Database last;
        last.open(book.dir.file("2006.zwd"), true);
        EXPECT_EQ(QueryScalarLong(&last, QStringLiteral("Select Count(*) From CERDIR")), 40);
    }

    // The other program has gone: the transfer sees all its vouchers and
    // says nothing of it.
    const QList<CYearEndTransfer::Failure> again = transfer.Transfer(items, nullptr);
    EXPECT_EQ(watch.counts[0], 40);
    EXPECT_EQ(watch.counts[1], 40);
    EXPECT_FALSE(transfer.ClosingMessage(again).contains("另有程序"));
}

// Log-ins beside a program that saves vouchers one after another, from its
// first save to its last, with the moment between two saves that a person
// or a generator leaves: the other program's commits keep the engine busy
// for moments only, and every log-in opens the year file; none is told that
// the file cannot be opened, and every save of the other program stays.
// One save in the middle keeps the file for its commit longer than the
// engine's own wait, and a log-in meets it: the one that begins once the
// commit is seen held, or the one running when it began (the other program
// may then finish its saves before the next log-in).
TEST_F(FileSafeTest, LogInsBesideAProgramSavingVouchersAllOpenTheFile) {
    FilePeer peer({"save", book.path, "300", "10", "hold", "150", "5000"});
    ASSERT_EQ(peer.nextLine(), "start");
    QStringList lines;
    const auto saving = [&] {
        peer.process().waitForReadyRead(0);
        while (peer.process().canReadLine())
            lines << QString::fromUtf8(peer.process().readLine()).trimmed();
        return !lines.contains("done") && peer.process().state() == QProcess::Running;
    };
    int logIns = 0, opened = 0;
    bool heldLogIn = false;
    bool ongoing = true;
    do {
        const bool seen = !lines.filter("writing").isEmpty();
        CKqEnvironment login;
        const bool open = login.Open(book.path, "101", true, "zwd");
        opened += open;
        login.CloseDatabase();
        ++logIns;
        ongoing = saving();
        // The first log-in that ended with the held commit seen met it.
        if (!lines.filter("writing").isEmpty() && !heldLogIn) {
            heldLogIn = true;
            EXPECT_TRUE(open) << (seen ? "the log-in that began while the commit was held"
                                       : "the log-in running when the commit was held");
        }
    } while (ongoing);
    EXPECT_TRUE(heldLogIn);
    EXPECT_EQ(opened, logIns);
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
    lines << peer.rest();
    EXPECT_EQ(lines.filter("saved").size(), 300) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter("writing").size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(book.count("Select Count(*) From CERDIR"), 320);
}

// An archive that carries kept totals (made by hand or by another version)
// restores the lines only: the totals are counted from them, not taken
// from the archive and then added to once more.
TEST_F(FileSafeTest, ARestoredArchiveWithKeptTotalsGetsTotalsThatFollowItsLines) {
    const QString archive = book.dir.file("合计_zwd.bak");
    ASSERT_TRUE(kqtest::WriteCraftedArchive(archive, 1, 2007, 2, [](fw::ArchiveStream& ar) {
        // Two lines of account 1001.
        ar.writeString(QStringLiteral("P0(RN,F,MY,T,CER,TT,KNO,MK,MRY)"));
        for (qint32 count : {9, 2, 1, 6, 2}) ar.writeInt32(count);
        for (int i = 1; i <= 2; ++i) {
            ar.writeInt32(i);
            ar.writeInt32(1);
            ar.writeDouble(50.0 * i);
            for (const QString& text :
                 {QStringLiteral("20070105"), QStringLiteral("0001"), QStringLiteral("01"),
                  QStringLiteral("1001"), QStringLiteral("4"), QStringLiteral("备用金")})
                ar.writeString(text);
        }
        // Totals that say otherwise.
        ar.writeString(QStringLiteral("P0SUM(K,BN,F,N,MY,NU,KNO,TT,bz,MK)"));
        for (qint32 count : {10, 4, 2, 4, 1}) ar.writeInt32(count);
        for (qint32 value : {1, 0, 1, 2}) ar.writeInt32(value);
        ar.writeDouble(150);
        ar.writeDouble(0);
        for (const QString& text :
             {QStringLiteral("1001"), QStringLiteral("01"), QString(), QStringLiteral("4")})
            ar.writeString(text);
    }));
    ui.answerNext(fw::MsgAnswer::Yes);  // the table counts differ: go on
    ui.answerNext(fw::MsgAnswer::Yes);  // the identification codes may differ: replace
    ASSERT_EQ(CYearFileRestore(env(), &book.app).Restore(archive),
              CYearFileRestore::Result::Restored)
        << ui.messageTexts().join('\n').toStdString();
    EXPECT_EQ(book.count("Select Count(*) From P0"), 2);
    CLineTotals::Ensure(book.db());  // as the next log-in does
    EXPECT_TRUE(kqtest::TotalsFollowTheLines(book.db()));
    EXPECT_EQ(QueryScalarDouble(book.db(), "Select Sum(MY) From P0SUM Where KNO='1001'"), 150);
}

}  // namespace
