// The related book's link to its ledger: the options with their defaults and
// the ledger year file its pattern finds.
#include <gtest/gtest.h>

#include <QDir>

#include "generator/ledgerlink.h"
#include "relatedbook.h"

namespace {

using kqtest::RelatedFile;

// Copies the option array into a list, so that one comparison covers every slot and a failure
// prints the whole row.
QList<int> Options(const CLedgerLink& link) {
    return QList<int>(std::begin(link.m_nOptions), std::end(link.m_nOptions));
}

TEST(LedgerLink, OptionsWithTheirDefaults) {
    const struct {
        const char* what;
        QList<QPair<int, QString>> rows;  // (CsN of Cs 1, value); CsN 100 + n: Cs 5, CsN n
        // Expected slots in index order. In the last case slot 3 turns "2.7" into 2 and slot 8
        // holds "1e30" at 2147483647, the top of int. The last slot takes the 3 of row 10 only
        // when row 112 holds 4; with 3 it stays at -1.
        QList<int> options;
    } cases[] = {
        {"no rows", {}, {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, -1}},
        {"input tax lines asked for", {{2, "0"}}, {0, 1, 0, 1, 1, 1, 1, 1, 0, 0, -1}},
        {"a list index at its bound", {{10, "3"}, {112, "3"}}, {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, -1}},
        {"a list index below its bound",
         {{10, "3"}, {112, "4"}},
         {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 3}},
        {"a list index without a list", {{10, "0"}}, {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, -1}},
        {"text, blanks, a fraction and a huge number",
         {{0, "是"}, {1, ""}, {3, "2.7"}, {8, "1e30"}, {9, "-4"}},
         {0, 1, 1, 2, 1, 1, 1, 1, 2147483647, 0, -1}},
    };
    for (const auto& c : cases) {
        RelatedFile f;
        // 112 is split into Cs 5, CsN 12, while a number below 100 stays a CsN of Cs 1.
        for (const auto& [csn, value] : c.rows)
            f.SetRelatedParam(csn >= 100 ? 5 : 1, csn >= 100 ? csn - 100 : csn, value);
        CLedgerLink link(2007);
        // Refresh returns false because no ledger file was made for these cases; the options must
        // be loaded all the same.
        EXPECT_FALSE(link.Refresh(f.related)) << c.what;
        EXPECT_EQ(Options(link), c.options) << c.what;
    }
    // A file without a parameter table reads as one without rows.
    RelatedFile bare(false);
    bare.relatedPath = bare.dir.file("2007.CHD");
    {
        // The block ends the life of this database object before the same path is opened again
        // through the related file.
        fw::Database db;
        db.create(bare.relatedPath);
        CreateTable(&db, RelatedTable("CH"));
    }
    bare.related.open(bare.relatedPath);
    CLedgerLink link(2007);
    // A value that is not the default shows that Load resets the slots even when there is no table
    // to read: 9 must go back to 1.
    link.m_nOptions[4] = 9;
    link.Load(bare.related);
    EXPECT_EQ(Options(link), QList<int>({0, 1, 1, 1, 1, 1, 1, 1, 0, 0, -1}));
}

// A year file of the ledger: SUBT and CERDIR, or only the tables named.
void MakeLedgerFile(const QString& path, const QStringList& tables = {"Subt", "CerDir"}) {
    // The folder has to exist before the database can be created in it, as for books/2007.zwd.
    QDir().mkpath(QFileInfo(path).absolutePath());
    fw::Database db;
    db.create(path);
    for (const QString& table : tables) db.execute("CREATE TABLE " + table + "(KNO CHAR(25))");
}

TEST(LedgerLink, FindsTheLedgerYearFile) {
    const struct {
        const char* what;
        const char* pattern;  // Cs 0 of the related file; "@" its folder; nullptr: none
        QStringList files;    // made beside the related file; "-" prefix: without CerDir
        const char* found;    // empty when nothing is found
    } cases[] = {
        {"the back-link to the ledger's folder",
         "@/books\\*.zwd",
         {"books/2007.zwd"},
         "books/2007.zwd"},
        {"another year only", "@/books\\*.zwd", {"books/2006.zwd"}, ""},
        {"not a ledger file, then the year's CWD beside",
         "@/books\\*.zwd",
         {"-books/2007.zwd", "2007.CWD"},
         "2007.CWD"},
        {"no pattern: the year's CWD beside", nullptr, {"2007.cwd", "2006.CWD"}, "2007.cwd"},
        {"no pattern and no CWD", nullptr, {}, ""},
        {"a pattern naming a folder", "@/2007.zwd", {"2007.zwd/x"}, ""},
        {"a pattern naming nothing", "   ", {}, ""},
    };
    for (const auto& c : cases) {
        RelatedFile f;
        if (c.pattern)
            f.SetRelatedParam(0, 0, QString(c.pattern).replace("@", f.dir.path()), "会计账套");
        QStringList stamps;
        // Taken by value, because the "-" mark is stripped from the copy while the case table
        // stays as it is.
        for (QString file : c.files) {
            const bool partial = file.startsWith('-');
            if (partial) file.remove(0, 1);
            // "2007.zwd/x" makes a folder called 2007.zwd, so the pattern matches a name that is
            // no file. It gets no stamp.
            if (file.endsWith("/x")) {
                QDir().mkpath(f.dir.file(file));
                continue;
            }
            MakeLedgerFile(f.dir.file(file),
                           partial ? QStringList{"Subt"} : QStringList{"Subt", "CerDir"});
            stamps << kqtest::FileStamp(f.dir.file(file));
        }
        // Moves the current folder elsewhere first; otherwise the check below, that Refresh leaves
        // it at the related file's folder, could pass without Refresh doing anything.
        QDir::setCurrent(QDir::tempPath());
        CLedgerLink link(2007);
        const bool found = link.Refresh(f.related);
        const QString expected = *c.found ? f.dir.file(c.found) : QString();
        EXPECT_EQ(found, !expected.isEmpty()) << c.what;
        EXPECT_EQ(link.m_strLedgerFile, expected) << c.what;
        EXPECT_EQ(QDir::current().canonicalPath(), QDir(f.dir.path()).canonicalPath()) << c.what;
        // The ledger files were only looked at.
        QStringList after;
        // Walks the files with the same skips and in the same order as above, so that the two
        // stamp lists line up.
        for (QString file : c.files) {
            if (file.startsWith('-')) file.remove(0, 1);
            if (!file.endsWith("/x")) after << kqtest::FileStamp(f.dir.file(file));
        }
        EXPECT_EQ(after, stamps) << c.what;
    }
}

}  // namespace
