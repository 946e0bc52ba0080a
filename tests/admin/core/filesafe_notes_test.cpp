// What a year file's folder holds is outside input: the note an operation
// leaves, the files it names and the links that lead to the year file. The
// log-in acts only on what it can prove the program made for this file,
// and whole-file operations through a link work where the link leads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "admin/backuprestore.h"
#include "admin/compactor.h"
#include "admin/core/adminbook.h"
#include "admin/interfacetext.h"
#include "base/dbfunctions.h"
#include "base/kqfilework.h"
#include "base/kqmdbbak.h"
#include "shell/unfinishedwork.h"
#include "support/corescriptedinteraction.h"
#include "support/filepeer.h"
#include "support/filesafe_support.h"

namespace {

using kqtest::FilePeer;

void WriteText(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class FileNotesTest : public ::testing::Test {
protected:
    void SetUp() override {
        kqtest::AddAccounts(book.db());
        kqtest::SaveVouchers(book.db(), 20, QStringLiteral("101"));
        book.db()->execute("Update SYSTAB Set NA='东方公司',AN='91A'");
    }
    CKqEnvironment& env() { return book.app.GetEnvironment(); }
    QString Folder(const QString& name) {
        const QString path = book.dir.file(name);
        QDir().mkpath(path);
        return path;
    }
    // A year file of the year in the folder, of the unit, with vouchers.
    QString YearFile(const QString& path, int year, const QString& unit, int vouchers = 0) {
        fw::Database db;
        db.create(path);
        book.app.CreateDataFileSchema(&db);
        book.app.InsertDefaults(&db, year);
        kqtest::AddAccounts(&db);
        for (CKqDataType* m : book.app.GetModules()) m->CreateTables(&db);
        if (vouchers > 0) kqtest::SaveVouchers(&db, vouchers, QStringLiteral("101"));
        db.execute("Update SYSTAB Set NA=?,AN='77B'", {unit});
        return path;
    }
    static qint32 Vouchers(const QString& path) {
        fw::Database db;
        db.open(path, true);
        return QueryScalarLong(&db, QStringLiteral("Select Count(*) From CERDIR"));
    }
    // The next log-in's check of the open year file: what it said.
    QStringList Check(bool* putBack = nullptr) {
        const int shown = ui.messages().size();
        const bool back = CUnfinishedWork::Check(*book.db()) == CUnfinishedWork::Outcome::PutBack;
        if (putBack) *putBack = back;
        return ui.messageTexts().mid(shown);
    }
    QString MarkText() const { return fw::DataFileMark::of(book.path).toText(); }

    kqtest::CoreScriptedInteraction ui;
    kqtest::AdminBook book;
};

// Notes that name files this program did not make for this year file, or
// that are not whole: each is told as a note the program does not know,
// nothing in the folder or outside it is deleted or replaced, and the year
// file stays open, itself, with its vouchers.
TEST_F(FileNotesTest, AHostileOrBrokenNoteDeletesAndReplacesNothing) {
    const QString folder = book.dir.path();
    const QString outside = Folder("outside");
    YearFile(book.dir.file("2006.zwd"), 2006, "东方公司", 3);
    WriteText(outside + "/victim.txt", "别删我");
    WriteText(outside + "/other.zwd", "另一个文件");
    WriteText(outside + "/ledger.backup", "一份备份");
    const QString textCopy = book.path + "_恢复前20070101120000";
    WriteText(textCopy, "这不是数据文件");
    const QString otherUnit = YearFile(book.path + "_导入前20070101120000", 2007, "西方公司", 5);
    // Another book of the year under the unit's name, and under a copy's.
    const QString sameUnit = YearFile(book.path + "_恢复前20070102120000", 2007, "东方公司", 8);
    const QByteArray sameUnitCopy = "safety=" + sameUnit.toUtf8() + "\ncopy=";
    // A relative name is read against the current folder: here the book's.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);

    const QByteArray head = "operation=数据恢复\nstarted=2007-03-05 10:30:00\n";
    const QByteArray mark = "mark=" + MarkText().toUtf8() + "\n";
    const QByteArray stale = "mark=1:2:3\nnew=" + MarkText().toUtf8() + "\n";
    const struct {
        const char* what;
        QByteArray note;
    } cases[] = {
        {"the year file as the half-built file", head + mark + "side=" + book.path.toUtf8()},
        {"another year file as the half-built file",
         head + mark + "side=" + folder.toUtf8() + "/2006.zwd"},
        {"a relative name", head + mark + "side=2007.zwd"},
        {"a file outside", head + mark + "side=" + outside.toUtf8() + "/victim.txt"},
        {"a path that leads outside",
         head + mark + "side=" + folder.toUtf8() + "/../outside/other.zwd"},
        {"another year file as the copy",
         head + "mark=1:2:3\nsafety=" + folder.toUtf8() + "/2006.zwd"},
        {"a text under a copy's name", head + stale + "safety=" + textCopy.toUtf8()},
        {"another unit's year file under a copy's name",
         head + stale + "safety=" + otherUnit.toUtf8()},
        {"a book of the same year and unit under a copy's name, without the copy's identity",
         head + stale + "safety=" + sameUnit.toUtf8()},
        {"a book of the same year and unit under a copy's name, not the copy identified",
         head + stale + sameUnitCopy + "1:2:3:4"},
        {"the copy's identity cut short", head + stale + sameUnitCopy + "1:2:3"},
        {"a missing copy outside", head + mark + "safety=" + outside.toUtf8() + "/ledger"},
        {"a note cut inside its mark", head + "mark=12"},
        {"a mark of another file", "operation=年末转账\nstarted=2007-03-05 10:30:00\nmark=1:2:3\n"},
        {"an operation the program has none of",
         "operation=清空\nstarted=2007-03-05 10:30:00\n" + mark},
        {"a 64 MB note", head + mark + "side=" + QByteArray(64 << 20, 'x')},
    };
    const QStringList before = kqtest::FolderState(folder) + kqtest::FolderState(outside);
    const fw::DataFileMark file = fw::DataFileMark::of(book.path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(CKqFileWork::NotePath(book.path), c.note);
        bool putBack = true;
        const QStringList told = Check(&putBack);
        EXPECT_FALSE(putBack);
        EXPECT_EQ(told, QStringList{CUnfinishedWork::DescribeUnknown(book.path)});
        EXPECT_EQ(ui.messages().last().buttons, fw::MsgButtons::Ok);
        EXPECT_FALSE(QFile::exists(CKqFileWork::NotePath(book.path)));
        EXPECT_EQ(kqtest::FolderState(folder) + kqtest::FolderState(outside), before);
        EXPECT_EQ(fw::DataFileMark::of(book.path), file);
        EXPECT_EQ(book.count("Select Count(*) From CERDIR"), 20);
    }
    QDir::setCurrent(previous);

    // The log file's note goes through the same check.
    fw::Database& log = book.app.GetLogDatabase();
    WriteText(CKqFileWork::NotePath(log.path()), head + mark + "side=" + book.path.toUtf8());
    const int shown = ui.messages().size();
    EXPECT_EQ(CUnfinishedWork::Check(log), CUnfinishedWork::Outcome::Nothing);
    EXPECT_EQ(ui.messageTexts().mid(shown),
              QStringList{CUnfinishedWork::DescribeUnknown(log.path())});
    EXPECT_EQ(fw::DataFileMark::of(book.path), file);
    EXPECT_TRUE(log.isOpen());
}

// A note the program wrote tells the truth: cut short before its new file
// took the place, the file is the old one and the half-built file goes;
// after, the safety copy may come back, and the file it replaces is kept.
TEST_F(FileNotesTest, AProgramsOwnNoteIsToldAndAPutBackKeepsTheFileItReplaces) {
    const QString side = CKqMDBBak::RebuildPath(book.path);
    QString safety;
    const auto startRestore = [&](CKqFileWork& work) {
        safety = CKqFileWork::SafetyCopyPath(book.path, "_恢复前");
        ASSERT_TRUE(work.MakeSafetyCopy(safety));
        work.SetSideFile(side);
        ASSERT_TRUE(QFile::copy(book.path, side));
        fw::Database built;
        built.open(side);
        built.execute("Delete From CERDIR Where CER>'0005'");
    };
    {
        CKqFileWork work(book.path, "数据恢复");
        startRestore(work);
        work.Keep();
    }
    const QStringList first = Check();
    ASSERT_EQ(first.size(), 1);
    for (const QString& part :
         {"文件“" + book.path + "”仍是数据恢复之前的原文件，完整可用。",
          "未做完的文件已删除：\n" + side, "数据恢复之前的副本保存在：\n" + safety})
        EXPECT_TRUE(first.first().contains(part)) << first.first().toStdString();
    EXPECT_FALSE(QFile::exists(side));
    EXPECT_TRUE(QFile::exists(safety));
    EXPECT_FALSE(QFile::exists(CKqFileWork::NotePath(book.path)));
    QFile::remove(safety);

    // Cut short right after the new file (five vouchers) took the place.
    const auto cutShortAfterTheNewFile = [&] {
        CKqFileWork work(book.path, "数据恢复");
        startRestore(work);
        work.SetNewFile(side);
        env().CloseDatabase();
        ASSERT_TRUE(fw::replaceDataFile(side, book.path));
        work.Keep();
    };
    cutShortAfterTheNewFile();
    ASSERT_TRUE(env().Open(book.path, "101", false, "zwd"));
    ASSERT_EQ(book.count("Select Count(*) From CERDIR"), 5);
    ui.answerNext(fw::MsgAnswer::Yes);
    bool putBack = false;
    const QStringList told = Check(&putBack);
    ASSERT_TRUE(putBack) << told.join('\n').toStdString();
    EXPECT_TRUE(told.first().contains("已是数据恢复之后的文件")) << told.first().toStdString();
    EXPECT_TRUE(told.first().contains(safety));
    EXPECT_EQ(book.count("Select Count(*) From CERDIR"), 20);
    const QStringList kept = QDir(book.dir.path()).entryList({"2007.zwd_换回前*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString keptPath = book.dir.file(kept.first());
    EXPECT_TRUE(told.last().contains(keptPath)) << told.last().toStdString();
    EXPECT_EQ(Vouchers(keptPath), 5);
    EXPECT_TRUE(QFile::exists(safety));
    EXPECT_FALSE(QFile::exists(CKqFileWork::NotePath(book.path)));
    EXPECT_FALSE(QFile::exists(CKqFileWork::SideFilePath(book.path, CKqFileWork::Side::PutBack)));

    // Cut short again; the copy's name then comes to hold another book of
    // the year and unit (a new year file keeps the default unit name until
    // it is changed), or the copy is written again: the note is not
    // recognised and nothing is put back.
    cutShortAfterTheNewFile();
    ASSERT_TRUE(QFile::remove(safety));
    YearFile(safety, 2007, "东方公司", 40);
    ASSERT_TRUE(env().Open(book.path, "101", false, "zwd"));
    ui.answerNext(fw::MsgAnswer::Yes);
    EXPECT_EQ(Check(&putBack), QStringList{CUnfinishedWork::DescribeUnknown(book.path)});
    EXPECT_FALSE(putBack);
    EXPECT_EQ(book.count("Select Count(*) From CERDIR"), 5);
    EXPECT_EQ(Vouchers(safety), 40);

    QFile::remove(safety);
    cutShortAfterTheNewFile();
    {
        fw::Database copy;
        copy.open(safety);
        copy.execute("Delete From CERDIR Where CER>'0002'");
    }
    ASSERT_TRUE(env().Open(book.path, "101", false, "zwd"));
    ui.answerNext(fw::MsgAnswer::Yes);
    EXPECT_EQ(Check(&putBack), QStringList{CUnfinishedWork::DescribeUnknown(book.path)});
    EXPECT_FALSE(putBack);
    EXPECT_EQ(book.count("Select Count(*) From CERDIR"), 5);
}

// A note whose program still runs belongs to that program, even once the
// new file is in place and opens: the log-in says the file is taken, as
// the opener does, and leaves the note and every file alone. Once that
// program has ended without removing it, killed, the note is told of.
TEST_F(FileNotesTest, ANoteWhoseProgramStillRunsIsLeftToIt) {
    const QString side = CKqMDBBak::RebuildPath(book.path);
    auto work = std::make_unique<CKqFileWork>(book.path, "导入标准接口数据");
    const QString safety = CKqFileWork::SafetyCopyPath(book.path, "_导入前");
    ASSERT_TRUE(work->MakeSafetyCopy(safety));
    work->SetSideFile(side);
    ASSERT_TRUE(QFile::copy(book.path, side));
    {
        fw::Database built;
        built.open(side);
        built.execute("Delete From CERDIR Where CER>'0005'");
    }
    work->SetNewFile(side);
    env().CloseDatabase();
    ASSERT_TRUE(fw::replaceDataFile(side, book.path));
    ASSERT_TRUE(env().Open(book.path, "101", false, "zwd"));
    const QStringList before = kqtest::FolderState(book.dir.path());
    for (int login = 0; login < 2; ++login) {
        ui.answerNext(fw::MsgAnswer::Yes);
        const int shown = ui.messages().size();
        EXPECT_EQ(CUnfinishedWork::Check(*book.db()), CUnfinishedWork::Outcome::InUse);
        EXPECT_EQ(ui.messageTexts().mid(shown), QStringList{fw::takenText(book.path)});
        EXPECT_EQ(kqtest::FolderState(book.dir.path()), before);
    }
    EXPECT_EQ(book.count("Select Count(*) From CERDIR"), 5);

    work->Keep();
    work.reset();
    ui.answerNext(fw::MsgAnswer::Yes);
    bool putBack = false;
    const QStringList told = Check(&putBack);
    ASSERT_TRUE(putBack) << told.join('\n').toStdString();
    EXPECT_TRUE(told.first().contains("没有做完")) << told.first().toStdString();
    EXPECT_EQ(book.count("Select Count(*) From CERDIR"), 20);
}

// A program ended while it wrote a note leaves the note's piece beside the
// file, with a note before it or none (its first): the next log-in removes
// the pieces that program began for this file, says nothing of them, and
// leaves alone every other file of that form and the piece of a writer
// that still runs, until that writer has ended.
TEST_F(FileNotesTest, TheLogInRemovesOnlyThePiecesOfNotesCutShortOnThisFile) {
    const QString folder = book.dir.path();
    const QString outside = Folder("outside");
    WriteText(outside + "/victim.txt", "别删我");
    const QString note = CKqFileWork::NotePath(book.path);
    const QByteArray head = "operation=数据恢复\nstarted=2007-03-05 10:30:00\n";
    const QByteArray mine = head + "mark=" + MarkText().toUtf8() + "\nsafety=\nside=\n";
    const QStringList cutShort = {note + ".a1B2c3", note + ".000000"};
    WriteText(cutShort[0], mine);
    WriteText(cutShort[1], "");  // ended before it wrote a word
    const struct {
        const char* tag;
        QByteArray text;
    } others[] = {
        {".Zz9Yy8", head + "mark=1:2:3\n"},  // of another file, as in a copied folder
        {".b2c3d4",
         "operation=清空\nstarted=2007-03-05 10:30:00\nmark=" + MarkText().toUtf8() + "\n"},
        {".c3d4e5", "随便写的文字"},
        {".d4e5f6", mine + QByteArray(64 << 10, 'x')},
        {".abcdefg", mine},
        {".abcde", mine},
        {".abc-ef", mine},
        {"_a1b2c3", mine},
    };
    for (const auto& o : others) WriteText(note + o.tag, o.text);
    const QByteArray victim = QFile::encodeName(outside + "/victim.txt");
    ASSERT_EQ(::symlink(victim.constData(), QFile::encodeName(note + ".e5f6g7").constData()), 0);
    ASSERT_TRUE(QDir().mkpath(note + ".f6g7h8"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(note + ".g7h8i9").constData(), 0600), 0);
    // The piece a program still writes: locked from its making on.
    const QString writing = note + ".h8i9j0";
    WriteText(writing, mine);
    const int writer = ::open(QFile::encodeName(writing).constData(), O_RDWR | O_CLOEXEC);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(writer, F_OFD_SETLK, &lock), 0);

    QStringList kept = kqtest::FolderState(folder);
    kept.removeIf([&](const QString& entry) {
        return entry.startsWith(QFileInfo(cutShort[0]).fileName() + ' ') ||
               entry.startsWith(QFileInfo(cutShort[1]).fileName() + ' ');
    });
    ASSERT_EQ(kept.size(), kqtest::FolderState(folder).size() - 2);
    const QStringList outsideBefore = kqtest::FolderState(outside);
    for (bool withANote : {false, true}) {
        SCOPED_TRACE(withANote ? "beside a note" : "without a note");
        if (withANote) {
            for (const QString& piece : cutShort) WriteText(piece, "");
            WriteText(note, mine);
        }
        const QStringList told = Check();
        EXPECT_EQ(told.size(), withANote ? 1 : 0) << told.join('\n').toStdString();
        for (const QString& piece : cutShort)
            EXPECT_FALSE(QFile::exists(piece)) << piece.toStdString();
        EXPECT_EQ(kqtest::FolderState(folder), kept);
        EXPECT_EQ(kqtest::FolderState(outside), outsideBefore);
        EXPECT_TRUE(QFileInfo(note + ".f6g7h8").isDir());
        EXPECT_TRUE(QFileInfo(note + ".g7h8i9").exists());
    }
    ::close(writer);
    EXPECT_EQ(Check(), QStringList());
    EXPECT_FALSE(QFile::exists(writing));
}

// Folder B is a copy of folder A, made while A's restore had left its
// note: B's log-in does not recognise the note, and the restore that runs
// in A (another program holding A's year file) keeps its half-built file.
TEST_F(FileNotesTest, ANoteCopiedWithItsFolderLeavesTheOtherFoldersRestoreAlone) {
    const QString a = Folder("A") + "/2007.zwd";
    ASSERT_TRUE(QFile::copy(book.path, a));
    const QString side = CKqMDBBak::RebuildPath(a);
    {
        CKqFileWork work(a, "数据恢复");
        const QString safety = CKqFileWork::SafetyCopyPath(a, "_恢复前");
        ASSERT_TRUE(QFile::copy(a, safety));
        work.SetSafetyCopy(safety);
        work.SetSideFile(side);
        ASSERT_TRUE(QFile::copy(a, side));
        work.Keep();
    }
    const QString b = Folder("B");
    for (const QString& name : QDir(book.dir.file("A")).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(book.dir.file("A/" + name), b + "/" + name));
    const QStringList aBefore = kqtest::FolderState(book.dir.file("A"));
    const QStringList bBefore = kqtest::FolderState(b);

    FilePeer restoring({"take", a});
    ASSERT_EQ(restoring.nextLine(), "taken");
    ASSERT_TRUE(env().Open(b + "/2007.zwd", "101", false, "zwd"));
    EXPECT_EQ(Check(), QStringList{CUnfinishedWork::DescribeUnknown(b + "/2007.zwd")});
    restoring.end();
    EXPECT_EQ(kqtest::FolderState(book.dir.file("A")), aBefore);
    QStringList bAfter = bBefore;
    bAfter.removeIf([](const QString& entry) { return entry.startsWith("2007.zwd.kqwork "); });
    EXPECT_EQ(kqtest::FolderState(b), bAfter);
}

// A restore, an import and compacting reached through a link to the year
// file replace the file the link leads to, in its folder, and the link
// stays a link: whoever opens the real path works on the new book.
TEST_F(FileNotesTest, WholeFileOperationsThroughALinkReplaceTheFileItLeadsTo) {
    const QString archive = book.dir.file("备份_zwd.bak");
    {
        CYearFileBackup backup(book.db(), &book.app);
        ASSERT_TRUE(backup.WriteArchive());
        ASSERT_TRUE(QFile::rename(backup.ArchivePath(), archive));
    }
    const QString text = Folder("接口");
    ASSERT_TRUE(CInterfaceText::Export(text, "Format.int", book.app.BuildInterfaceDescriptor(),
                                       book.app.GetModules())
                    .isEmpty());
    kqtest::SaveVouchers(book.db(), 10, QStringLiteral("101"));
    const QString links = Folder("l");
    const QString link = links + "/2007.zwd";
    ASSERT_EQ(::symlink("../2007.zwd", QFile::encodeName(link).constData()), 0);
    ASSERT_TRUE(env().Open(link, "101", false, "zwd"));
    EXPECT_EQ(env().GetDataDir(), book.dir.path());

    const auto linkKept = [&] {
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), book.path);
        EXPECT_EQ(QDir(links).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot),
                  QStringList{"2007.zwd"});
        EXPECT_FALSE(QFile::exists(CKqFileWork::NotePath(book.path)));
    };
    ASSERT_EQ(Vouchers(book.path), 30);

    CYearFileRestore restore(env(), &book.app);
    ASSERT_EQ(restore.Restore(archive), CYearFileRestore::Result::Restored)
        << ui.messageTexts().join('\n').toStdString();
    linkKept();
    EXPECT_EQ(Vouchers(book.path), 20);
    EXPECT_EQ(QFileInfo(restore.SafetyCopyPath()).absolutePath(), book.dir.path());
    EXPECT_EQ(Vouchers(restore.SafetyCopyPath()), 30);

    {
        fw::Transaction t(*book.db());
        for (int i = 0; i < 3000; ++i)
            book.db()->execute(
                "Insert Into P0(T,CER,TT,RN,MRY,KNO,F,MY,MK) Values('20070105','0001','09',?,"
                "'一段很长的摘要文字，用来占满数据页',?,1,1.5,'4')",
                {i, QStringLiteral("1001-%1").arg(i % 50)});
        t.commit();
        book.db()->execute("Delete From P0 Where TT='09'");
    }
    const CDatabaseCompactor::Result compacted =
        CDatabaseCompactor(*book.db(), [this](fw::Database* db) {
            book.app.CreateDataFileSchema(db);
        }).Run();
    ASSERT_TRUE(compacted.ok()) << compacted.failure.toStdString();
    EXPECT_LT(compacted.after, compacted.before);
    linkKept();
    EXPECT_EQ(QFileInfo(book.path).size(), compacted.after);
    EXPECT_EQ(Vouchers(book.path), 20);

    kqtest::SaveVouchers(book.db(), 7, QStringLiteral("101"));
    ui.answerNext(fw::MsgAnswer::Yes);
    CInterfaceImport import(
        env(), [this](fw::Database* db) { book.app.CreateDataFileSchema(db); },
        [this](fw::Database* db, int year) { book.app.InsertDefaults(db, year); },
        book.app.GetModules());
    ASSERT_EQ(import.Run(text, "Format.int"), CInterfaceImport::Result::Imported)
        << ui.messageTexts().join('\n').toStdString();
    linkKept();
    EXPECT_EQ(Vouchers(book.path), 20);
}

// A log-in while another program has the year file for itself says so,
// naming the file, instead of taking the file for a damaged one.
TEST_F(FileNotesTest, ALogInWhileAnotherProgramHasTheFileForItselfSaysSo) {
    env().CloseDatabase();
    FilePeer restoring({"take", book.path});
    ASSERT_EQ(restoring.nextLine(), "taken");
    CKqEnvironment other;
    EXPECT_FALSE(other.Open(book.path, "101", true, "zwd"));
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(ui.messageTexts().last(),
              QStringLiteral("数据文件“%1”正被其他程序独占使用（恢复、导入、整理或结转数据），"
                             "请稍后再试。")
                  .arg(book.path));
    restoring.end();
    EXPECT_TRUE(other.Open(book.path, "101", true, "zwd"));
}

}  // namespace
