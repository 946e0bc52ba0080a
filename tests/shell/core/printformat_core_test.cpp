// A program without windows (a tool, a test, a server) writes a new year
// file's default print formats as the desktop program does, in black.
#include <gtest/gtest.h>

#include "base/kqdbset.h"
#include "platform/db/database.h"
#include "shell/kqprintformat.h"
#include "shell/yeardatafile.h"
#include "support/tempdir.h"

namespace {

TEST(PrintFormatWithoutWindows, DefaultFormatsAreWrittenInBlack) {
    kqtest::TempDir dir;
    fw::Database db;
    db.create(dir.file(QStringLiteral("2008.zwd")));
    CKqPrintFormat::CreatePageSetTables(&db);
    CKqPrintFormat::CreateFontTable(&db);

    WriteDefaultPrintFormats(&db, {101, 102});

    EXPECT_EQ(QueryScalarLong(&db, QStringLiteral("Select Count(*) From KQPAGESET")), 2);
    CKqPrintFormat stored;
    stored.ReadFromDatabase(&db, 102, QStringLiteral("0"));
    EXPECT_EQ(stored.m_nTextColor, 0);
    EXPECT_EQ(stored.m_nFormLine, 0);
    EXPECT_EQ(stored.m_font[0].lfFaceName, QStringLiteral("黑体"));
}

}  // namespace
