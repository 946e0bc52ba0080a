// Entries of the folders the import, the restore and the SQL maintenance
// read that never end reading (a named pipe, a device): each is refused at
// once with a message naming it, and the year file stays as it was, byte
// for byte.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "admin/backuprestore.h"
#include "admin/core/adminbook.h"
#include "admin/interfacetext.h"
#include "admin/sqlmaintenance.h"
#include "base/kqfilework.h"
#include "platform/sys/files.h"
#include "support/corescriptedinteraction.h"
#include "support/filesafe_support.h"
#include "support/pipewatch.h"

namespace {

using namespace std::chrono_literals;

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FilePipesTest : public ::testing::Test {
protected:
    void SetUp() override {
        kqtest::AddAccounts(book.db());
        kqtest::SaveVouchers(book.db(), 20, QStringLiteral("101"));
    }
    CKqEnvironment& env() { return book.app.GetEnvironment(); }
    CInterfaceImport Import() { return book.interfaceImport(); }
    // The files beside the year file other than itself.
    QStringList Beside() {
        QStringList names = QDir(book.dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("2007.zwd"));
        return names;
    }
    // Runs what reads the pipe, bounded by a second; the messages it showed.
    template <class Read>
    QStringList WithinASecond(const QString& pipe, Read read) {
        const int shown = ui.messageTexts().size();
        QElapsedTimer timer;
        timer.start();
        kqtest::PipeWatch watch(pipe, 1000ms);
        read();
        watch.Stop();
        EXPECT_FALSE(watch.stuck());
        EXPECT_LT(timer.elapsed(), 1000);
        return ui.messageTexts().mid(shown);
    }

    kqtest::CoreScriptedInteraction ui;
    kqtest::AdminBook book;
};

// A pipe in place of each file of the interface folder, and a device in
// place of the vouchers: the import ends at once, names the file, and the
// year file is as it was; with the files back the import runs.
TEST_F(FilePipesTest, AnImportEndsAtOnceAtAPipeOrADeviceInTheFolder) {
    const QString folder = book.dir.file("接口");
    QDir().mkpath(folder);
    ASSERT_TRUE(CInterfaceText::Export(folder, "Format.int", book.app.BuildInterfaceDescriptor(),
                                       book.app.GetModules())
                    .isEmpty());
    const QStringList before = Beside();
    const QByteArray year = Bytes(book.path);
    const struct {
        QString name;
        bool device;
    } cases[] = {
        {"Format.int", false}, {"货币.txt", false}, {"会计科目.txt", false},
        {"余额.txt", false},   {"凭证.txt", false}, {"凭证.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + (c.device ? " /dev/null" : " pipe"));
        const QString path = QDir(folder).filePath(c.name);
        const QByteArray kept = Bytes(path);
        ASSERT_TRUE(QFile::exists(path));
        if (c.device) {
            QFile::remove(path);
            ASSERT_TRUE(QFile::link("/dev/null", path));
        } else {
            ASSERT_TRUE(kqtest::MakePipe(path));
        }
        CInterfaceImport::Result result{};
        const QStringList shown =
            WithinASecond(path, [&] { result = Import().Run(folder, "Format.int"); });
        const bool descriptor = c.name == "Format.int";
        EXPECT_EQ(result, descriptor ? CInterfaceImport::Result::Refused
                                     : CInterfaceImport::Result::FellBack);
        EXPECT_EQ(shown.value(shown.size() - 1),
                  fw::notPlainFileText(path) +
                      (descriptor ? QString() : QStringLiteral("\n原数据文件未做任何改动。")));
        EXPECT_TRUE(book.db()->isOpen());
        EXPECT_EQ(Bytes(book.path), year);
        EXPECT_EQ(Beside(), before);
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kept);
    }
    EXPECT_TRUE(ui.messageTexts().filter("导入完毕").isEmpty());
    EXPECT_EQ(Import().Run(folder, "Format.int"), CInterfaceImport::Result::Imported)
        << ui.messageTexts().join('\n').toStdString();
    EXPECT_EQ(book.count("Select Count(*) From CERDIR"), 20);
}

// A pipe chosen as the archive to restore, or as an SQL file to read.
TEST_F(FilePipesTest, ARestoreOrAnSqlFileEndsAtOnceAtAPipe) {
    const QString archive = book.dir.file("备份_zwd.bak");
    ASSERT_TRUE(kqtest::MakePipe(archive));
    const QByteArray year = Bytes(book.path);
    CYearFileRestore restore(env(), &book.app);
    CYearFileRestore::Result result{};
    EXPECT_EQ(WithinASecond(archive, [&] { result = restore.Restore(archive); }),
              QStringList{"所选择源文件，不是可用备份件！\n" + fw::notPlainFileText(archive)});
    EXPECT_EQ(result, CYearFileRestore::Result::NotUsable);
    EXPECT_EQ(Bytes(book.path), year);
    EXPECT_FALSE(QFile::exists(CKqFileWork::NotePath(book.path)));

    const QString sql = book.dir.file("维护.sql");
    ASSERT_TRUE(kqtest::MakePipe(sql));
    QString text = QStringLiteral("不变");
    bool read = true;
    EXPECT_EQ(WithinASecond(sql, [&] { read = CSqlMaintenance::ReadFile(sql, text); }),
              QStringList{fw::notPlainFileText(sql)});
    EXPECT_FALSE(read);
    EXPECT_EQ(text, "不变");
}

}  // namespace
