/*
 * Checks saving a data file as an archive and rebuilding it from one, on a small real data file in
 * a temporary folder. The fixture fills the file through a fake host whose schema also builds the
 * restored file, so a test can change that schema to make the two disagree. The usual path is to
 * note the rows, save, change or damage something, restore, and compare rows and messages. A
 * failed restore must leave the old rows in place and no work file behind. Messages go to a
 * scripted interaction that collects them and gives the answers queued beforehand.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/kqdbset.h"
#include "base/kqmdbbak.h"
#include "base/kqparam.h"
#include "platform/db/sqltext.h"
#include "platform/sys/archivestream.h"
#include "platform/sys/clock.h"
#include "platform/sys/gbk.h"
#include "support/corescriptedinteraction.h"
#include "support/disklimit.h"
#include "support/tempdir.h"

namespace {

// The order counts: GL2 stands at index 3, and the table count test removes it by that number.
const QStringList kSchema = {
    "CREATE TABLE GL1(KNO CHAR(25),NA CHAR(250),F LONG,MY DOUBLE,S SHORT)",
    "CREATE UNIQUE INDEX GL1K On GL1(KNO)",
    CKqParam::Table().CreateSql(),
    "CREATE TABLE GL2(A LONG)",
    "CREATE TABLE SYSTAB(NF LONG,DW CHAR(60))",
};

// Year and schema are plain members so that a test can change them after the data file exists. A
// restore with checks compares the year with the one in the archive.
class FakeHost : public CKqArchiveHost {
public:
    int GetArchiveProductNo() const override { return 1; }
    int GetArchiveYear() override { return year; }
    QString GetArchiveUnitName() override { return QStringLiteral("测试单位"); }
    QString GetArchiveOperatorName() override { return QStringLiteral("张三"); }
    QString GetArchiveOperatorNo() override { return QStringLiteral("101"); }
    void CreateArchiveSchema(fw::Database* db) override {
        for (const QString& sql : schema) db->execute(sql);
    }
    int year = 2026;
    QStringList schema = kSchema;
};

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file("year.zwd"));
        host.CreateArchiveSchema(&db);
        db.execute("Insert Into SYSTAB(NF,DW) Values(2026,'测试单位')");
        db.execute("Insert Into SYSCSTAB(Cs,CsN,CsNa,CsVal) Values(0,0,'x','y')");
        // The values sit at the edges of their types: here a quote and a double without a short
        // decimal form, then 125 characters that take 250 bytes in GBK and fill NA, the largest
        // 32-bit integer and a double beyond the signed 64-bit integers, and last an empty text.
        addRow("1001", "O'Brien's 现金", -7, 0.1 + 0.2, 12);
        addRow("1002", QString(125, QChar(0x5B57)), 2147483647, 1e19, -3);
        addRow("1003", "", 0, -123456.789012345, 0);
    }
    void addRow(const QString& kno, const QString& na, qint32 f, double my, int s) {
        db.execute(QString("Insert Into GL1(KNO,NA,F,MY,S) Values(%1,%2,%3,%4,%5)")
                       .arg(fw::sqlQuote(kno), fw::sqlQuote(na))
                       .arg(f)
                       .arg(fw::sqlNumber(my))
                       .arg(s));
    }
    // Every row of GL1 as text, in code order, with full-precision doubles.
    QStringList gl1Rows() {
        KQ_Dbset set(2, 1, 2, &db);
        set.m_strLongNames = QStringList{"F", "S"};
        set.m_strDoubleNames = QStringList{"MY"};
        set.m_strTextNames = QStringList{"KNO", "NA"};
        set.Open("Select KNO,NA,F,MY,S From GL1 Order By KNO");
        QStringList rows;
        for (; !set.IsEOF(); set.MoveNext())
            rows << QString("%1|%2|%3|%4|%5")
                        .arg(set.m_strValues[0], set.m_strValues[1])
                        .arg(set.m_lValues[0])
                        .arg(fw::sqlNumber(set.m_dValues[0]))
                        .arg(set.m_lValues[1]);
        return rows;
    }
    // The helpers that return a value use EXPECT, because a failing ASSERT returns without one and
    // compiles only in void functions such as writeBytes.
    QString save(const QString& name = "back.bak") {
        const QString path = dir.file(name);
        CKqMDBBak bak(&db, &host);
        EXPECT_TRUE(bak.SaveArchive(path));
        return path;
    }
    QByteArray bytes(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void writeBytes(const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    // The folder is declared first and so goes last, after the database that has its file open in
    // it.
    kqtest::TempDir dir;
    kqtest::CoreScriptedInteraction ui;
    FakeHost host;
    fw::Database db;
};

TEST_F(ArchiveTest, ArchiveRebuildsTheDataFileWithEveryValueUnchanged) {
    fw::clock::FixedTime fixed(QDateTime(QDate(2026, 3, 5), QTime(9, 7)));
    const QStringList before = gl1Rows();
    EXPECT_EQ(CKqMDBBak::ArchiveTables(&db), (QStringList{"SysTab", "SysCsTab", "GL1", "GL2"}));
    const QString path = save();

    const QByteArray data = bytes(path);
    // The file opens with the kind marker, stored like the other texts: a count byte of 9 and then
    // nine bytes.
    EXPECT_EQ(data.left(10), QByteArray("\x09\x02\x03\x06\x04\x08\x1b\x15\x10\x07", 10));
    // Texts are stored as GBK bytes behind their byte count.
    EXPECT_TRUE(
        data.contains(QByteArray("\xFA", 1) + fw::gbk::encode(QString(125, QChar(0x5B57)))));
    // The header groups the columns by type, first longs, then doubles, then texts, and does not
    // keep the order of CREATE TABLE.
    EXPECT_TRUE(data.contains(fw::gbk::encode("GL1(F,S,MY,KNO,NA)")));

    CKqMDBBak header(&db, &host);
    header.m_strUnitName.clear();
    ASSERT_TRUE(header.RestoreArchive(path, CKqMDBBak::modeHeader));
    EXPECT_EQ(header.m_strUnitName, "测试单位");
    EXPECT_EQ(header.m_strOperator, "张三(101)");
    EXPECT_EQ(header.m_strTime, "2026年3月5\t日9时7分");
    EXPECT_EQ(header.m_nProductNo, 1);

    db.execute("Delete From GL1");
    // A row added after the backup must vanish too: the restore replaces the whole content and
    // does not merge into it.
    db.execute("Insert Into GL2(A) Values(5)");
    CKqMDBBak restore(&db, &host);
    ASSERT_TRUE(restore.RestoreArchive(path, CKqMDBBak::modeRestore));
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(gl1Rows(), before);
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From GL2"), 0);
    EXPECT_EQ(QueryScalarString(&db, "Select DW & '' From SYSTAB"), "测试单位");
    EXPECT_FALSE(QFile::exists(dir.file("year.zwd.restore")));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ArchiveTest, ADataFileAtTheLongestPathRestores) {
    const QStringList before = gl1Rows();
    const QString path = save();
    db.close();
    const QString longPath = kqtest::DeepPath(dir.path(), fw::longestDataFilePath(), ".zwd");
    ASSERT_FALSE(longPath.isEmpty());
    ASSERT_TRUE(QFile::copy(dir.file("year.zwd"), longPath));
    db.open(longPath);
    db.execute("Delete From GL1");

    CKqMDBBak restore(&db, &host);
    ASSERT_TRUE(restore.RestoreArchive(path, CKqMDBBak::modeRestore));
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(db.path(), longPath);
    EXPECT_EQ(gl1Rows(), before);
    EXPECT_EQ(QDir(QFileInfo(longPath).absolutePath()).entryList(QDir::Files),
              QStringList{QFileInfo(longPath).fileName()});
    EXPECT_TRUE(ui.messages().isEmpty());
}

// A column type that the archive cannot hold must be noticed before the earlier archive is lost,
// so the bytes at the same path are compared afterwards.
TEST_F(ArchiveTest, TableOfAnUnsupportedTypeFailsTheBackupAndKeepsTheEarlierArchive) {
    const QString path = save();
    const QByteArray good = bytes(path);
    db.execute("CREATE TABLE DT(D DATETIME)");
    CKqMDBBak bak(&db, &host);
    EXPECT_FALSE(bak.SaveArchive(path));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, "DT表中有无效的栏，备份失败！");
    EXPECT_EQ(bytes(path), good);

    db.execute("Drop Table DT");
    const QString nowhere = dir.file("no/such/folder/x.bak");
    EXPECT_FALSE(bak.SaveArchive(nowhere));
    EXPECT_EQ(ui.messages().last().text,
              fw::fileFailureText(fw::FileFailure::InvalidName, nowhere));
}

TEST_F(ArchiveTest, KindTestAndHeaderChecks) {
    const QString path = save();
    CKqMDBBak bak(&db, &host);
    EXPECT_TRUE(bak.RestoreArchive(path, CKqMDBBak::modeKindTest));
    // The first byte, j, reads as a count of 106 while only 24 bytes follow, so reading the header
    // runs off the end.
    writeBytes(dir.file("a.txt"), "just some text in a file\n");
    EXPECT_FALSE(bak.RestoreArchive(dir.file("a.txt"), CKqMDBBak::modeKindTest));
    EXPECT_FALSE(bak.RestoreArchive(dir.file("a.txt"), CKqMDBBak::modeHeader));
    ASSERT_EQ(ui.messages().size(), 1);  // too short for its first text
    EXPECT_EQ(ui.messages()[0].text,
              fw::fileFailureText(fw::FileFailure::LoadFailed, dir.file("a.txt")));
    writeBytes(dir.file("short"), QByteArray("\x09\x02\x03\x06", 4));
    EXPECT_FALSE(bak.RestoreArchive(dir.file("short"), CKqMDBBak::modeKindTest));

    // An archive of another year is refused before anything changes.
    host.year = 2025;
    const QStringList before = gl1Rows();
    // Both modes compare the archive's 2026 with the host's 2025 and refuse quietly; the message
    // count below does not grow.
    for (int mode : {CKqMDBBak::modeHeader, CKqMDBBak::modeRestore}) {
        CKqMDBBak other(&db, &host);
        EXPECT_FALSE(other.RestoreArchive(path, mode)) << mode;
    }
    EXPECT_EQ(gl1Rows(), before);
    EXPECT_EQ(ui.messages().size(), 1);
    // Without checks the year does not matter.
    db.execute("Delete From GL1");
    CKqMDBBak other(&db, &host);
    EXPECT_TRUE(other.RestoreArchive(path, CKqMDBBak::modeRestoreAll));
    EXPECT_EQ(gl1Rows(), before);
}

TEST_F(ArchiveTest, TableCountQuestionOnlyWithChecks) {
    const QString path = save();
    db.execute("Drop Table GL2");
    host.schema.removeAt(3);  // the rebuilt file has no GL2 either
    const QStringList before = gl1Rows();
    db.execute("Delete From GL1");

    ui.answerNext(fw::MsgAnswer::No);
    CKqMDBBak refused(&db, &host);
    EXPECT_FALSE(refused.RestoreArchive(path, CKqMDBBak::modeRestore));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text,
              "备份集中的表数目与当前数据文件中的表数目不一致，还要恢复吗？");
    EXPECT_EQ(ui.messages()[0].buttons, fw::MsgButtons::YesNo);
    EXPECT_TRUE(gl1Rows().isEmpty());

    // Mode 3 does not ask; the rows of the missing table are refused one by
    // one and Yes goes on.
    ui.answerNext(fw::MsgAnswer::Yes);
    CKqMDBBak all(&db, &host);
    EXPECT_TRUE(all.RestoreArchive(path, CKqMDBBak::modeRestoreAll));
    // GL2 was empty when the archive was saved, so no row of it is refused here and the only
    // message is still the question from the first restore.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(gl1Rows(), before);
}

TEST_F(ArchiveTest, RefusedRowAsksAndNoKeepsTheDataFile) {
    // The rebuilt file already holds code 1002, so its archived row is refused.
    host.schema << "Insert Into GL1(KNO,NA,F,MY,S) Values('1002','old',1,1,1)";
    const QString path = save();
    const QStringList before = gl1Rows();

    ui.answerNext(fw::MsgAnswer::No);
    CKqMDBBak stop(&db, &host);
    EXPECT_FALSE(stop.RestoreArchive(path, CKqMDBBak::modeRestore));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].text.startsWith("执行下列语句出错：\nInsert Into [GL1]("));
    EXPECT_TRUE(ui.messages()[0].text.endsWith(")\n\t继续吗？"));
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(gl1Rows(), before);

    ui.answerNext(fw::MsgAnswer::Yes);
    CKqMDBBak go(&db, &host);
    EXPECT_TRUE(go.RestoreArchive(path, CKqMDBBak::modeRestore));
    // The row already in the rebuilt file wins, so 1002 keeps the name old. Only the refused row
    // is skipped; 1001 and 1003 are restored, which makes three rows again.
    const QStringList after = gl1Rows();
    ASSERT_EQ(after.size(), 3);
    EXPECT_TRUE(after[1].startsWith("1002|old|"));
    EXPECT_EQ(after[0], before[0]);
}

// A restore that runs out of disk space says so, leaves the data file as it
// was and no half-made file beside it.
TEST_F(ArchiveTest, ARestoreOutOfDiskSpaceSaysSoAndKeepsTheDataFile) {
    for (int i = 0; i < 300; ++i)
        addRow(QString::number(20000 + i), QString(120, QChar(0x5B57)), i, i, 0);
    const QString path = save();
    const QStringList before = gl1Rows();
    int schemaPages = 0;  // a file holding the schema alone
    {
        // The page count is measured on a scratch file rather than written down, since it depends
        // on the schema and the page size. The block closes the scratch file before the restore
        // starts.
        fw::Database scratch;
        scratch.create(dir.file("scratch.zwd"));
        host.CreateArchiveSchema(&scratch);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(scratch.handle(), "PRAGMA page_count", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) schemaPages = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    // The limit lets the schema through and stops the restore among the rows, at the point where a
    // half-made file exists.
    kqtest::DiskLimit full(".restore", schemaPages + 2);
    CKqMDBBak restore(&db, &host);
    EXPECT_FALSE(restore.RestoreArchive(path, CKqMDBBak::modeRestore));
    ASSERT_EQ(ui.messageTexts().size(), 1) << ui.messageTexts().join("|").toStdString();
    EXPECT_TRUE(ui.messageTexts()[0].startsWith("数据恢复失败：磁盘空间不足") &&
                ui.messageTexts()[0].contains("数据文件保持原样"))
        << ui.messageTexts()[0].toStdString();
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(gl1Rows(), before);
    EXPECT_FALSE(QFile::exists(dir.file("year.zwd.restore")));
}

// A hand-made archive of the current year with one table block.
QByteArray archiveWith(const std::function<void(fw::ArchiveStream&)>& blocks, qint32 tables = 1) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The fields go out in the order of the header: marker, file name, product number, year,
        // three texts and the table count. Product 1 and year 2026 agree with FakeHost. The stream
        // ends with its block, before the buffer's bytes are taken.
        fw::ArchiveStream ar(&buffer, fw::ArchiveStream::Store);
        ar.writeString(CKqMDBBak::KindMarker());
        ar.writeString("x.zwd");
        ar.writeInt32(1);
        ar.writeInt32(2026);
        ar.writeString("u");
        ar.writeString("o");
        ar.writeString("t");
        ar.writeInt32(tables);
        blocks(ar);
        ar.flush();
    }
    return buffer.data();
}

// Writes what precedes a table's rows: the name with its columns, the number of columns and its
// split by type, and the number of rows. The total is always the sum of the three counts, so a
// mismatch can be made only against the names in the header.
void block(fw::ArchiveStream& ar, const QString& header, qint32 longs, qint32 doubles, qint32 texts,
           qint32 rows) {
    ar.writeString(header);
    ar.writeInt32(longs + doubles + texts);
    ar.writeInt32(longs);
    ar.writeInt32(doubles);
    ar.writeInt32(texts);
    ar.writeInt32(rows);
}

TEST_F(ArchiveTest, DamagedArchiveReportsALoadFailureAndKeepsTheDataFile) {
    const QString good = save();
    const QByteArray whole = bytes(good);
    struct Case {
        const char* name;
        QByteArray data;
    };
    // Each archive must end in the same load failure. The counts of 0x7FFFFFFF have no data behind
    // them, so reserving room by the count alone would ask for over two thousand million entries.
    const QList<Case> cases = {
        {"truncated in the rows", whole.left(whole.size() - 5)},
        {"truncated in the header", whole.left(12)},
        {"huge table count", archiveWith([](fw::ArchiveStream&) {}, 0x7FFFFFFF)},
        {"huge row count",
         archiveWith([](fw::ArchiveStream& ar) { block(ar, "GL2(A)", 1, 0, 0, 0x7FFFFFFF); })},
        {"negative row count",
         archiveWith([](fw::ArchiveStream& ar) { block(ar, "GL2(A)", 1, 0, 0, -1); })},
        {"columns and counts differ", archiveWith([](fw::ArchiveStream& ar) {
             // One column is named and two longs are counted. Both values are supplied, so the
             // data is not short and only the disagreement is left to notice.
             block(ar, "GL2(A)", 2, 0, 0, 1);
             ar.writeInt32(1);
             ar.writeInt32(2);
         })},
        {"no columns", archiveWith([](fw::ArchiveStream& ar) { block(ar, "GL2", 0, 0, 0, 5); })},
        {"a name that ends its brackets", archiveWith([](fw::ArchiveStream& ar) {
             // Names stand in [ ] in the Insert statement, as the refused-row message shows, so a
             // ] inside a name would end it and turn the rest into SQL. A Drop Table that ran
             // would show in the GL1 comparison below.
             block(ar, "GL2(A]) Values(1);Drop Table GL1;--)", 1, 0, 0, 1);
             ar.writeInt32(1);
         })},
    };
    const QStringList before = gl1Rows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file("bad.bak");
        writeBytes(path, c.data);
        const qsizetype shown = ui.messages().size();
        CKqMDBBak bak(&db, &host);
        // This mode skips the year and table count checks, so what fails is the reading of the
        // file itself.
        EXPECT_FALSE(bak.RestoreArchive(path, CKqMDBBak::modeRestoreAll));
        ASSERT_EQ(ui.messages().size(), shown + 1);
        EXPECT_EQ(ui.messages().last().text,
                  fw::fileFailureText(fw::FileFailure::LoadFailed, path));
        ASSERT_TRUE(db.isOpen());
        EXPECT_EQ(gl1Rows(), before);
        EXPECT_FALSE(QFile::exists(dir.file("year.zwd.restore")));
    }
}

}  // namespace
