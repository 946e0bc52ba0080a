// Programs started at the same moment on a machine where nothing of the
// program's is made yet: each makes the parameter database beside the
// program and the year's log beside the year file as the other does, and
// both start, every time, with one file of each.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "base/kqparam.h"
#include "env_fixture.h"
#include "platform/db/database.h"
#include "support/filepeer.h"
#include "support/tempdir.h"

namespace {

using kqtest::FilePeer;

constexpr int kPairs = 25;

TEST(StartTogetherTest, TwoProgramsStartedTogetherBothStartWithOneFileOfEach) {
    kqtest::TempDir dir;
    const QString book = dir.file("2007.zwd");
    envtest::MakeYearFile(book, 2007, envtest::DefaultOperators());
    QStringList refused;
    for (int pair = 0; pair < kPairs; ++pair) {
        // A machine of its own: the program's folder holds the year file alone.
        const QString folder = dir.file(QStringLiteral("机器%1").arg(pair));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString year = folder + "/2007.zwd";
        ASSERT_TRUE(QFile::copy(book, year));
        const QString program = folder + "/korvane";
        FilePeer first({"start", program, year});
        FilePeer second({"start", program, year});
        ASSERT_EQ(first.nextLine(), "ready");
        ASSERT_EQ(second.nextLine(), "ready");
        first.send("go");
        second.send("go");
        const QString a = first.nextLine();
        const QString b = second.nextLine();
        if (a != "started" || b != "started")
            refused << QStringLiteral("pair %1: %2 | %3").arg(pair).arg(a, b);
        first.end();
        second.end();

        // Nothing else lies beside them: no file half made, none under a name of its own.
        const QString names =
            QDir(folder)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
                .join(' ');
        if (names != "2007.zwd 2007_zwd.vrt korvane.PST") {
            ADD_FAILURE() << "pair " << pair << " left " << names.toStdString();
            continue;
        }
        fw::Database settings;
        settings.open(folder + "/korvane.PST");
        EXPECT_TRUE(TableExists(&settings, CKqParam::Table().name)) << "pair " << pair;
        fw::Database log;
        log.open(folder + "/2007_zwd.vrt");
        EXPECT_EQ(QueryScalarLong(&log, "Select Count(*) From KqTask"), 2)
            << "pair " << pair << ": both work periods in the one log";
    }
    EXPECT_TRUE(refused.isEmpty())
        << refused.size() << " of " << kPairs << " pairs had a start refused:\n"
        << refused.join('\n').toStdString();
}

}  // namespace
