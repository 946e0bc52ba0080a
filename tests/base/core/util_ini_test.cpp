/*
 * Checks reading INI text in two steps: ReadIniSection cuts out a section's body, and ReadIniKey
 * finds the n-th value of a key in whatever text it is given. Both drop blanks from the text, but
 * the section name asked for is compared unchanged.
 */
#include <gtest/gtest.h>

#include "base/iniread.h"

namespace {

const char* const kText =
    "[帐套]\r\n"
    "单位名称 = 某 公司\r\n"
    "NO=12\r\n"
    "[ 会计 月历 ]\r\n"
    "KNO=7\n"
    "NO=3\n"
    "NO=4\n"
    "[总账]\n"
    "字段数=5";

TEST(UtilIni, Sections) {
    const QString text = QString::fromUtf8(kText);
    // The body starts right after the closing bracket, so it includes the header's own line break.
    EXPECT_EQ(ReadIniSection(text, "帐套"), "\r\n单位名称=某公司\r\nNO=12\r\n");
    EXPECT_EQ(ReadIniSection(text, "会计月历"), "\r\nKNO=7\nNO=3\nNO=4\n");
    EXPECT_EQ(ReadIniSection(text, "总账"), "\n字段数=5");  // the last section runs to the end
    EXPECT_EQ(ReadIniSection(text, "总帐"), "");
    EXPECT_EQ(ReadIniSection(text, "会计 月历"), "");  // names are compared as given
    EXPECT_EQ(ReadIniSection("", "x"), "");
    EXPECT_EQ(ReadIniSection("[x]", "x"), "");
}

TEST(UtilIni, Keys) {
    const QString text = QString::fromUtf8(kText);
    const struct {
        const char* key;
        int occurrence;
        const char* value;
    } cases[] = {
        {"单位名称", 0, "某公司\r"},  // blanks are lost, the carriage return stays
        {"NO", 0, "12\r"},
        {"NO", 1, "7"},  // KNO= matches too
        {"NO", 2, "3"},
        {"NO", 4, ""},
        {"KNO", 1, ""},
        {"字段数", 0, "5"},  // the last line runs to the end
        {"NO", -1, ""},
        {"缺少", 0, ""},
    };
    // Occurrences count from 0 through the whole text, across sections: "NO" finds 12, then the 7
    // of KNO, then 3 and 4. Number 4 is therefore missing and gives an empty text.
    for (const auto& c : cases)
        EXPECT_EQ(ReadIniKey(text, QString::fromUtf8(c.key), c.occurrence),
                  QString::fromUtf8(c.value))
            << c.key << " " << c.occurrence;
    const QString section = ReadIniSection(text, "会计月历");
    // Inside the section KNO is match 0, so the first real NO line is match 1.
    EXPECT_EQ(ReadIniKey(section, "NO", 1), "3");
}

TEST(UtilIni, LargeText) {
    QString text = "[a]\n";
    for (int i = 0; i < 100000; ++i) text += "k = v\n";
    text += "[b]\nlast=1";
    EXPECT_EQ(ReadIniKey(ReadIniSection(text, "b"), "last"), "1");
    // The 100000 equal lines are numbered from 0, so 99999 is the last one.
    EXPECT_EQ(ReadIniKey(text, "k", 99999), "v");
    EXPECT_EQ(ReadIniKey(text, "k", 100000), "");
}

}  // namespace
