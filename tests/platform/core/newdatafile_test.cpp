// A data file that several programs may make at the same moment is built
// whole beside its place and takes the place only while it is free.
#include "platform/db/newdatafile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "support/tempdir.h"

namespace {

QStringList Names(const kqtest::TempDir& dir) {
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void MakeTable(fw::Database& db) {
    db.execute("CREATE TABLE T (A LONG, B CHAR(20))");
    db.execute("INSERT INTO T (A, B) VALUES (1, '记账')");
}

// Made where there is none; left as it is where one is there, and a build
// that fails leaves nothing; no file under a name of its own stays behind.
TEST(NewDataFileTest, TheFileIsMadeOnlyWhereThereIsNoneAndNothingIsLeftBeside) {
    kqtest::TempDir dir;
    const QString path = dir.file("参数.PST");
    EXPECT_TRUE(fw::createDataFileOnce(path, MakeTable));
    EXPECT_EQ(Names(dir), QStringList{"参数.PST"});
    fw::Database db;
    db.open(path);
    fw::Recordset rs(db);
    rs.open("SELECT B FROM T");
    EXPECT_EQ(rs.getText(0).trimmed(), "记账");
    db.close();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    bool built = false;
    EXPECT_FALSE(fw::createDataFileOnce(path, [&](fw::Database& made) {
        built = true;
        made.execute("CREATE TABLE Other (N LONG)");
    }));
    EXPECT_TRUE(built);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    EXPECT_EQ(Names(dir), QStringList{"参数.PST"});

    const QString other = dir.file("日志.vrt");
    EXPECT_THROW(fw::createDataFileOnce(other,
                                        [](fw::Database& made) {
                                            MakeTable(made);
                                            throw fw::DbError("磁盘空间不足");
                                        }),
                 fw::DbError);
    EXPECT_EQ(Names(dir), QStringList{"参数.PST"});
}

}  // namespace
