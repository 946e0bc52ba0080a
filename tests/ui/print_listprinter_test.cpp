// List printing: the stored settings, the pages of a job, its messages.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QPrinter>

#include "base/kqdbset.h"
#include "base/kqparam.h"
#include "platform/db/dberror.h"
#include "platform/print/pagepreview.h"
#include "res/commandids.h"
#include "ui/kqlistprinter.h"
#include "ui/kqlistprintsettings.h"
#include "ui/print_fixture.h"

namespace {

using kqtest::PrintTest;
using Settings = CKqListPrintSettings;

// A list of three columns whose items are "r<row>c<column>"; remembers the
// items the printer asked for.
class FakeList : public CKqListPrintSource {
public:
    explicit FakeList(int items) : m_items(items) {}
    // Answers false from index 3 on, which tells the caller that there are no more columns. The
    // widths are 50, 100 and 150 and the formats 0, 1 and 2, so that the columns differ.
    bool GetPrintColumn(int index, int& width, QString& title, int& format) const override {
        if (index >= 3) return false;
        width = (index + 1) * 50;
        title = QStringLiteral("列%1").arg(index);
        format = index;
        return true;
    }
    int GetPrintItemCount() const override { return m_items; }
    QString GetPrintItemText(int item, int column) const override {
        // Counting column 0 alone makes m_asked a count per item and not per cell. The map is
        // mutable because the interface's method is const.
        if (column == 0) ++m_asked[item];
        return QStringLiteral("r%1c%2").arg(item).arg(column);
    }
    int m_items;
    mutable QMap<int, int> m_asked;
};

// The stored rows of a print id: code -> value.
QMap<int, QString> StoredRows(fw::Database& db, int printId) {
    CKqParamArray rows;
    // The group holds the rows of every print id, so the loop keeps those whose CsN is the one
    // asked for.
    CKqParam().ReadGroup(Settings::kGroup, rows, &db);
    QMap<int, QString> result;
    for (const CKqParam& row : rows)
        if (row.CsN == printId) result.insert(row.CsNa.toInt(), row.CsVal);
    return result;
}

class ListPrintTest : public PrintTest {
protected:
    // A job as the list starts it: print id, list and data file set.
    void Print(int items, unsigned command = res::ID_FILE_PRINT_DIRECT) {
        // The list is a member so that a test can read m_asked after the job, when the printer is
        // gone. Each call replaces it, which starts the counts afresh.
        m_list = std::make_unique<FakeList>(items);
        CKqListPrinter printer;
        // The printer gets just the print id and the data file; what a test wants changed about
        // the page has to be stored with Store before this call.
        printer.m_settings.m_nPrintId = 947;
        printer.m_database.open(m_db.path());
        printer.SetList(m_list.get());
        printer.OnFilePrint(command);
    }
    void Store(const Settings& settings) { settings.Save(&m_db); }

    std::unique_ptr<FakeList> m_list;
};

TEST_F(ListPrintTest, SavesTextsAndWhatDiffersFromTheDefaults) {
    Settings settings;
    settings.m_nPrintId = 5;
    settings.m_strTitle = "科目'余额\"表";
    Store(settings);
    QMap<int, QString> rows = StoredRows(m_db, 5);
    // The title, header and footer (10, 11, 12) are saved even when they are empty or the default.
    // Other values get a row when they differ from the default, so here there are none.
    EXPECT_EQ(rows.keys(), (QList<int>{10, 11, 12}));
    EXPECT_EQ(rows[10], "科目'余额\"表");
    EXPECT_EQ(rows[12], "   第 %0/%1 页");

    settings.m_strHeader = "单位：元\r\n日期";
    settings.m_fonts[Settings::Body].lfHeight = 20;
    settings.m_fonts[Settings::Body].lfFaceName = "黑体";
    settings.m_colors[Settings::Title] = 0x0000FF;
    settings.m_rowHeights[Settings::Body] = 100;
    settings.m_margins[Settings::Right] = 150;
    settings.m_nPaperWidth = 1840;
    settings.m_nPaperLength = 2600;
    settings.m_nOrientation = 1;
    Store(settings);
    rows = StoredRows(m_db, 5);
    // The codes combine a base with an index. Row heights are the part itself (body 3), margins 20
    // + side (right 22), colours 40 + part (title 40), and fonts 100 * (part + 1) + item, so the
    // body's height is 400 and its face 413. 30 and 31 are the paper and 50 the orientation.
    EXPECT_EQ(rows.keys(), (QList<int>{3, 10, 11, 12, 22, 30, 31, 40, 50, 400, 413}));
    EXPECT_EQ(rows[400], "20");
    EXPECT_EQ(rows[413], "黑体");
    // The colour is stored as a decimal number: 0x0000FF is 255.
    EXPECT_EQ(rows[40], "255");
    EXPECT_EQ(rows[30], "1840");  // as listed, before orientation

    // Loading gives the page as printed: landscape swaps width and length.
    Settings loaded;
    loaded.m_nPrintId = 5;
    loaded.Load(&m_db);
    EXPECT_EQ(loaded.m_strTitle, settings.m_strTitle);
    EXPECT_EQ(loaded.m_strHeader, settings.m_strHeader);
    EXPECT_EQ(loaded.m_fonts, settings.m_fonts);
    EXPECT_EQ(loaded.m_colors, settings.m_colors);
    EXPECT_EQ(loaded.m_rowHeights, settings.m_rowHeights);
    EXPECT_EQ(loaded.m_margins, settings.m_margins);
    EXPECT_EQ(loaded.m_nOrientation, 1);
    // The stored 1840 x 2600 comes back as 2600 x 1840 because the orientation is 1. Saving a
    // loaded landscape page therefore has to allow for the swap, since the stored rows keep the
    // size as listed.
    EXPECT_EQ(loaded.m_nPaperWidth, 2600);
    EXPECT_EQ(loaded.m_nPaperLength, 1840);

    // Another print id has the defaults.
    Settings other;
    other.m_nPrintId = 6;
    other.Load(&m_db);
    EXPECT_EQ(other.m_fonts, Settings().m_fonts);
    EXPECT_EQ(other.m_strFooter, "   第 %0/%1 页");
}

TEST_F(ListPrintTest, LoadIgnoresUnknownCodesAndCutsTheFace) {
    // Inserts a row directly, without Save, to get codes and values into the file that saving
    // would not write.
    auto put = [this](const QString& code, const QString& value) {
        CKqParam row;
        row.Set(Settings::kGroup, 8, code, value);
        CKqParam().Insert(row, &m_db);
    };
    put("77", "5");
    put("1", "x");                                     // not a number: 0
    put("113", "一二三四五六七八九十一二三四五六七");  // 34 bytes
    Settings settings;
    settings.m_nPrintId = 8;
    settings.Load(&m_db);
    // A value that is not a number replaces the default with 0 instead of leaving it alone.
    EXPECT_EQ(settings.m_rowHeights[Settings::Header], 0);
    // Of the 17 characters 15 remain, which are 30 bytes in GBK; the cut falls between characters
    // and not inside one.
    EXPECT_EQ(settings.m_fonts[0].lfFaceName, "一二三四五六七八九十一二三四五");
}

TEST_F(ListPrintTest, AFailedSaveKeepsTheStoredRows) {
    Settings settings;
    settings.m_nPrintId = 5;
    settings.m_strTitle = "旧标题";
    Store(settings);
    settings.m_strTitle = QString(150, QChar(0x4E00));  // 300 bytes: too long for CsVal
    // The save throws, and the old title must still be there afterwards. Replacing the rows of a
    // print id thus has to succeed or be undone as a whole.
    EXPECT_THROW(Store(settings), fw::DbError);
    EXPECT_EQ(StoredRows(m_db, 5).value(10), "旧标题");
}

TEST(ListPrinter, ExpandsPageFields) {
    struct Case {
        QString line;
        QString expanded;
    };
    // %0 is the page and %1 the number of pages. Any other % is dropped and the character after it
    // kept as it is, even a second %: in "%%0 a%b" the first % goes, the second stays as text
    // before the 0, and "a%b" becomes "ab".
    const Case cases[] = {
        {"   第 %0/%1 页", "   第 1/3 页"},
        {"第%0页，共%1页", "第1页，共3页"},
        {"100%", "100"},
        {"%%0 a%b", "%0 ab"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKqListPrinter::ExpandPageFields(c.line, 1, 3), c.expanded);
    EXPECT_EQ(CKqListPrinter::ExpandPageFields("第%0页，共%1页", 2, 5), "第2页，共5页");
    // An empty text is still one line, and a line break at the end adds an empty one. The header
    // and footer lines counted for a page follow from this.
    EXPECT_EQ(CKqListPrinter::SplitLines(""), QStringList{""});
    EXPECT_EQ(CKqListPrinter::SplitLines("a\r\nb\r\n"), (QStringList{"a", "b", ""}));
}

TEST_F(ListPrintTest, PrintsEveryItemOnceOverThePages) {
    // Nothing stored: 27 rows of 8 mm fit between title, header and footer.
    Print(60);
    EXPECT_TRUE(m_ui.messageTexts().isEmpty());
    const QList<QSizeF> sizes = pages();
    ASSERT_EQ(sizes.size(), 3);
    for (const QSizeF& size : sizes) EXPECT_TRUE(kqtest::sameSizeMm(size, 210, 297));
    // 60 items at 27 a page make 27 + 27 + 6, so three pages. The map's size shows that no item
    // was left out, and the counts of 1 that none was printed on two pages or fetched twice.
    ASSERT_EQ(m_list->m_asked.size(), 60);
    for (int count : m_list->m_asked) EXPECT_EQ(count, 1);
}

TEST_F(ListPrintTest, PreviewShowsThePagesAndPrintsOnRequest) {
    int shown = 0;
    bool print = false;
    // The handler captures print by reference, so the one script serves both jobs: it closes the
    // first preview and confirms the second.
    m_ui.onModal<fw::PagePreviewDialog>([&](fw::PagePreviewDialog& preview) {
        shown = preview.pageCount();
        if (print) preview.pressOk();  // "打印": on through the print dialog
    });
    Print(60, res::ID_FILE_PRINT_PREVIEW);  // closed: nothing printed
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(pages().isEmpty());

    print = true;
    shown = 0;
    // Confirming the preview leads to the print dialog, which must offer the page count that the
    // preview showed.
    m_ui.onPrint([](fw::PrintChoice& choice) {
        EXPECT_EQ(choice.maxPage, 3);
        return true;
    });
    Print(60, res::ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(m_ui.printDialogs(), 1);
    EXPECT_EQ(pages().size(), 3);
}

TEST_F(ListPrintTest, PrintDialogChoosesThePages) {
    m_ui.onPrint([](fw::PrintChoice& choice) {
        EXPECT_EQ(choice.minPage, 1);
        EXPECT_EQ(choice.maxPage, 3);
        choice.printer->setPrintRange(QPrinter::PageRange);
        // The script picks pages 2 to 3 as a user would. Items count from 0 with 27 a page, so
        // page 2 begins with item 27 and page 3 ends with item 59; items of page 1 must not even
        // be asked for.
        choice.printer->setFromTo(2, 3);
        return true;
    });
    Print(60, res::ID_FILE_PRINT);
    EXPECT_EQ(pages().size(), 2);
    EXPECT_EQ(m_list->m_asked.firstKey(), 27);  // the items of pages 2 and 3 only
    EXPECT_EQ(m_list->m_asked.lastKey(), 59);
}

TEST_F(ListPrintTest, EmptyListPrintsOnePage) {
    // A list without items has no rows to fill a page, yet the job must still produce one.
    Print(0);
    EXPECT_EQ(pages().size(), 1);
}

TEST_F(ListPrintTest, LandscapePrintsOnTheTurnedPage) {
    Settings settings;
    settings.m_nPrintId = 947;
    // The paper size stays at the default portrait numbers; the orientation alone has to turn the
    // page to 297 x 210 mm.
    settings.m_nOrientation = 1;
    Store(settings);  // A4 as listed
    Print(10);
    const QList<QSizeF> sizes = pages();
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_TRUE(kqtest::sameSizeMm(sizes[0], 297, 210));
}

TEST_F(ListPrintTest, HeaderLinesTakeRowsOfTheTable) {
    // Prepares a job without printing it and answers the rows on a page and the last page. The
    // header reaches the printer through the data file, so it is stored before the printer is
    // prepared.
    auto pagesFor = [this](const QString& header, int items) {
        Settings settings;
        settings.m_nPrintId = 947;
        settings.m_strHeader = header;
        Store(settings);
        FakeList list(items);
        CKqListPrinter printer;
        printer.m_settings.m_nPrintId = 947;
        printer.m_database.open(m_db.path());
        printer.SetList(&list);
        fw::PrintInfo info;
        // A direct job is prepared without the print dialog, so no script is needed for one.
        info.direct = true;
        EXPECT_TRUE(printer.OnPreparePrinting(&info));
        return std::make_pair(printer.RowsPerPage(), info.maxPage);
    };
    EXPECT_EQ(pagesFor("单位：元", 27), std::make_pair(27, 1));
    // The second header line takes the room of one row. With 26 rows a page, the last of the 27
    // items moves to a second page.
    EXPECT_EQ(pagesFor("单位：元\r\n日期", 27), std::make_pair(26, 2));
}

TEST_F(ListPrintTest, ReportsWhatStopsOrWarns) {
    struct Case {
        int paperLength;
        int leftMargin;
        int topMargin;
        QStringList messages;
        int pages;
    };
    // Lengths and margins are in tenths of a millimetre. A left margin of 20 is 2 mm and a top
    // margin of 30 is 3 mm, both less than the printer's 5 mm. These still print after the
    // message, while the short paper stops the job with no page.
    const Case cases[] = {
        {600, 200, 200, {"纸张长度太小！"}, 0},
        // Margins inside the 5 mm the printer cannot reach: the last side
        // found is named, and the list prints.
        {2970, 20, 200, {"左边纸边距太小！"}, 1},
        {2970, 20, 30, {"上边纸边距太小！"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paperLength * 1000 + c.leftMargin);
        // Without this, the page count of a case that prints nothing could come from a file left
        // by an earlier job.
        QFile::remove(pdfPath());
        // A new interaction for each case starts with no messages, so each list compared holds
        // those of its own job.
        kqtest::ScriptedInteraction ui;
        Settings settings;
        settings.m_nPrintId = 947;
        settings.m_nPaperLength = c.paperLength;
        settings.m_margins[Settings::Left] = c.leftMargin;
        settings.m_margins[Settings::Top] = c.topMargin;
        Store(settings);
        Print(5);
        EXPECT_EQ(ui.messageTexts(), c.messages);
        for (const auto& m : ui.messages()) EXPECT_EQ(m.icon, fw::MsgIcon::Error);
        EXPECT_EQ(pages().size(), c.pages);
    }

    fw::PdfPrinters none;
    fw::ScopedPrinters installed(&none);
    // The loop has already printed with the fixture's printer. Clearing the application's printer
    // settings makes the next job look for a printer again, and now there is none.
    AppPrinterSettings().Clear();
    kqtest::ScriptedInteraction ui;
    Print(5);
    EXPECT_EQ(ui.messageTexts(), QStringList{"未安装打印机！"});
}

TEST_F(ListPrintTest, AMachineWithoutAPrinterPrintsToAPdfFileTheUserNames) {
    {
        fw::ScopedPrinters none(nullptr);
        EXPECT_NE(dynamic_cast<fw::PdfFileFallback*>(&fw::printers()), nullptr)
            << "the program's printers fall back to a PDF file";
    }
    // The order of these three declarations matters: each is given the one before it, and
    // destruction runs in reverse, so none of them outlives what it refers to.
    fw::PdfPrinters none;
    fw::PdfFileFallback fallback(none);
    fw::ScopedPrinters installed(&fallback);
    const QString file = m_dir.file("凭证列表.pdf");
    for (const unsigned command : {res::ID_FILE_PRINT, res::ID_FILE_PRINT_DIRECT}) {
        SCOPED_TRACE(command);
        AppPrinterSettings().Clear();
        QFile::remove(file);
        kqtest::ScriptedInteraction ui;
        // The script accepts the dialog only when it offers three pages, so a wrong page count
        // would cancel the job and leave the file missing below.
        ui.onPrint([](fw::PrintChoice& choice) { return choice.maxPage == 3; });
        ui.chooseFileNext(QString());  // cancelled: nothing printed, nothing said
        Print(60, command);
        EXPECT_TRUE(ui.messageTexts().isEmpty());
        EXPECT_FALSE(QFile::exists(file));
        // The cancelled job asked for a file name exactly once, and the checks after this read
        // that first request.
        ASSERT_EQ(ui.fileChoices().size(), 1);
        EXPECT_EQ(ui.fileChoices().first().filter, "PDF文件(*.pdf)|*.pdf||");
        EXPECT_EQ(ui.fileChoices().first().mode, fw::FileChoice::Mode::Save);

        // The same interaction now answers with a name, and the second job must write there. The
        // pages are read from that file and not from the fixture's own output path.
        ui.chooseFileNext(file);
        Print(60, command);
        EXPECT_TRUE(ui.messageTexts().isEmpty());
        const QList<QSizeF> sizes = kqtest::pdfPageSizesMm(file);
        ASSERT_EQ(sizes.size(), 3);
        EXPECT_TRUE(kqtest::sameSizeMm(sizes[0], 210, 297));
    }
}

}  // namespace
