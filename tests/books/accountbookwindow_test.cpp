// The account book and the balance table in their windows: opening by
// drill-down and through their queries, the layouts, the commands, the
// carry rows of a printed book and the settings that outlive the window.
#include <sqlite3.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMultiMap>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "books/accountbookform.h"
#include "books/balancetable.h"
#include "books/ui/ledgerquerydlg.h"
#include "books/ui/zwfashengedoc.h"
#include "books/ui/zwfashengeview.h"
#include "books/ui/zwsanldoc.h"
#include "books/ui/zwsanlview.h"
#include "bookwindowfixture.h"
#include "forms/kqdocsettings.h"
#include "forms/ui/kqgridarea.h"
#include "forms/ui/saveastextsheet.h"
#include "ledger/ui/accountdirdlg.h"
#include "ledger/ui/dulkpzalldoc.h"
#include "ledger/ui/dulkpzallview.h"
#include "ledger/ui/dulkpzdoc.h"
#include "ledger/ui/voucherlistdlg.h"
#include "ledger/voucherhead.h"
#include "platform/db/writerwait.h"
#include "platform/print/pagepreview.h"
#include "platform/print/printers.h"
#include "platform/print/printersettings.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/commands.h"
#include "res/commandids.h"
#include "support/commitbetween.h"
#include "support/painttexts.h"

namespace {

using kqtest::BookWindowTest;
using namespace accountbook;

class AccountBookWindowTest : public BookWindowTest {
protected:
    // Print jobs go into a PDF file while it lives.
    struct PdfPrinting {
        explicit PdfPrinting(const QString& file) {
            fw::PdfPrinters::Printer pdf;
            pdf.name = QStringLiteral("文件打印机");
            printers.addPrinter(pdf);
            printers.setOutputFile(file);
            AppPrinterSettings().Clear();
        }
        fw::PdfPrinters printers;
        fw::ScopedPrinters scoped{&printers};
    };

    CZwSanLDoc* Book(const QString& account, const QString& first = "01",
                     const QString& last = "12") {
        return OpenWithArgs<CZwSanLDoc>(kKind, {first, last, account});
    }
    static QStringList Summaries(CZwSanLDoc* doc) {
        QStringList texts;
        for (int r = 0; r < doc->GetRowCount(); ++r) texts << Cell(doc, r, FieldSummary);
        return texts;
    }
};

// A lowest-level account opens in three columns, line by line, with its
// title, notes and hidden date and voucher cells.
TEST_F(AccountBookWindowTest, DrillDownOpensTheBookOfAnAccount) {
    CZwSanLDoc* doc = Book("1001");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->FormNo(), kThreeColumn);
    EXPECT_EQ(doc->m_formDef.sFna, "总 分 类 账");
    EXPECT_EQ(doc->m_strAccountName, "库存现金");
    EXPECT_EQ(doc->m_strPeriodCaption, "2026 年 01 月至 12 月");
    EXPECT_EQ(doc->m_nDetail, 1);
    EXPECT_EQ(Summaries(doc), QStringList({"年初余额", "存现"}));
    EXPECT_EQ(Cell(doc, 1, FieldBalance), "450");
    EXPECT_EQ(doc->RowVoucher(1), "记02");
    EXPECT_EQ(doc->RowDate(1), "20260112");
    // The unreviewed voucher counts once the include toggle is set.
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    ASSERT_NE(view, nullptr);
    view->OnToggleIncludeFlag();
    EXPECT_EQ(Summaries(doc).mid(2), QStringList({"收款", "  本 年 累 计"}));
    EXPECT_EQ(fw::queryCommand(*view, res::ID_ZW_INCLUDE_RECORDS).checked(), true);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// 查分类账 in the voucher summary opens the book of the row's account over
// the whole year.
TEST_F(AccountBookWindowTest, TheVoucherSummaryLooksUpTheBookOfItsAccount) {
    db->execute("INSERT INTO PWR(OPNO,PWR) VALUES('101','0115')");
    ASSERT_TRUE(app.GetEnvironment().LoadRights());
    ui.onModal<CVoucherListDlg>([](CVoucherListDlg& d) {
        d.combo(CVoucherListDlg::kMonthId)->setCurrentIndex(0);
        d.OnComboChosen(CVoucherListDlg::kMonthId);
        d.list()->selectAll();
        d.pressOk();
    });
    CDulkpzAllDoc* summary = OpenEntry<CDulkpzAllDoc>(CDulkpzAllDoc::kKind);
    CDulkpzAllView* view = ViewOf<CDulkpzAllView>(summary);
    ASSERT_NE(view, nullptr) << ui.messageTexts().join('\n').toStdString();
    const int account = summary->FindColumnByField(CDulkpzAllDoc::FieldAccount);
    const int row = int(Column(summary, CDulkpzAllDoc::FieldAccount).indexOf("1002"));
    ASSERT_GE(row, 0);
    view->SetCurrentCell(row, account, 0, "TEXT");
    EXPECT_TRUE(fw::runCommand(*view, res::ID_ZW_LOOK_UP_LEDGER));
    ASSERT_EQ(OpenDocuments<CZwSanLDoc>(), 1);
    CZwSanLDoc* book = nullptr;
    for (fw::DocTemplate* t : app.GetDocTemplates())
        for (fw::Document* d : t->documents())
            if (auto* found = dynamic_cast<CZwSanLDoc*>(d)) book = found;
    EXPECT_EQ(book->m_strAccount, "1002");
    EXPECT_EQ(book->m_strPeriodCaption, "2026 年 01 月至 12 月");
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// The quantity account switches to its layout with its unit; several
// accounts give monthly totals until the detail output is chosen.
TEST_F(AccountBookWindowTest, LayoutFollowsTheAccountAndTheOutputMode) {
    CZwSanLDoc* quantity = Book("1403");
    ASSERT_NE(quantity, nullptr);
    EXPECT_EQ(quantity->FormNo(), 1);
    EXPECT_EQ(quantity->m_formDef.sFna, "会 计 账 页");
    EXPECT_EQ(quantity->m_strUnitNote, "公斤");
    EXPECT_EQ(Cell(quantity, 0, FieldDebitQuantity), "10");
    EXPECT_EQ(Cell(quantity, 0, FieldDebitPrice), "30.00");

    CZwSanLDoc* bank = Book("1002");
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->FormNo(), kThreeColumn);
    EXPECT_EQ(bank->m_nSeveralAccounts, 1);
    EXPECT_EQ(bank->m_nDetail, 0);
    EXPECT_TRUE(Summaries(bank).contains("本 月 合 计"));
    CZwSanLView* view = ViewOf<CZwSanLView>(bank);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(fw::queryCommand(*view, res::ID_ZW_OUTPUT_AUTO).enabled());
    EXPECT_TRUE(fw::runCommand(*view, res::ID_ZW_OUTPUT_DETAIL));
    EXPECT_EQ(bank->m_nDetail, 1);
    EXPECT_EQ(bank->Settings().value(SetOutputMode), "1");
    EXPECT_TRUE(Summaries(bank).contains("收款"));
}

// The keyboard stays with the book after each command of its context menu:
// the keys go to the widget with the focus, as the keyboard sends them, and
// Ctrl+F searches the book and Ctrl+F4 closes it. (查凭证 hands the keyboard
// to the voucher it opens.)
TEST_F(AccountBookWindowTest, TheKeysActInTheBookAfterEachContextMenuCommand) {
    frame->resize(1000, 700);
    const fw::CommandId commands[] = {res::ID_ZW_OUTPUT_DETAIL,
                                      res::ID_ZW_OUTPUT_MONTHLY,
                                      res::ID_ZW_OUTPUT_AUTO,
                                      res::ID_ZW_INCLUDE_RECORDS,
                                      res::ID_ZW_PRINT_SEVERAL_BOOKS,
                                      res::ID_ZW_FORM_PRINT_SEVERAL_BOOKS,
                                      res::ID_KQ_REFRESH};
    const auto press = [](int key) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "the keys reach no widget";
        QTest::keyClick(focus, Qt::Key(key), Qt::ControlModifier);
    };
    const auto searches = [&] {
        return std::count_if(ui.modals().begin(), ui.modals().end(),
                             [](const auto& run) { return run.className == "CKqFindDlg"; });
    };
    for (const fw::CommandId id : commands) {
        SCOPED_TRACE(id);
        CZwSanLDoc* doc = Book("1001");
        CZwSanLView* view = ViewOf<CZwSanLView>(doc);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QWidget* grid = view->area()->viewport();
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rect().center());
        ui.chooseMenuNext(id);
        const QPoint at = grid->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->mapToGlobal(at));
        QApplication::sendEvent(grid, &click);
        ASSERT_FALSE(ui.menus().isEmpty());
        const auto& items = ui.menus().last();
        ASSERT_TRUE(std::any_of(items.begin(), items.end(),
                                [id](const auto& item) { return item.id == id && item.enabled; }));
        const auto searched = searches();
        press(Qt::Key_F);
        EXPECT_EQ(searches(), searched + 1) << "Ctrl+F";
        press(Qt::Key_F4);
        EXPECT_EQ(OpenDocuments<CZwSanLDoc>(), 0) << "Ctrl+F4";
        if (OpenDocuments<CZwSanLDoc>()) frame->sendCommand(res::ID_FILE_CLOSE);
        flush();
    }
}

// A book is only read: Ctrl+C with nothing selected copies the current
// cell, and the context menu offers 复制 for it.
TEST_F(AccountBookWindowTest, CtrlCCopiesTheCurrentCellOfABookThatIsOnlyRead) {
    CZwSanLDoc* doc = Book("1001");
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsEditable());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    const auto clipboard = [] {
        QString text;
        fw::clipboard::text(fw::CF_TEXT, text);
        return text;
    };
    QWidget* grid = view->area()->viewport();
    for (const int field : {FieldSummary, FieldDebit}) {
        SCOPED_TRACE(field);
        fw::clipboard::setText(QStringLiteral("旧"), fw::CF_TEXT);
        view->SetCurrentCell(1, doc->FindColumnByField(field), 0, "TEXT");
        ASSERT_FALSE(view->HasSelection());
        const QPoint at = grid->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->mapToGlobal(at));
        QApplication::sendEvent(grid, &click);
        ASSERT_FALSE(ui.menus().isEmpty());
        const auto& items = ui.menus().last();
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const auto& item) {
            return item.id == res::ID_EDIT_COPY && item.enabled;
        })) << "复制 is offered";
        view->area()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard(), Cell(doc, 1, field));
        EXPECT_NE(clipboard(), "旧");
    }
    EXPECT_EQ(Cell(doc, 1, FieldSummary), "存现");
}

// 查凭证 on a line row opens that voucher: month, "_" and its number.
TEST_F(AccountBookWindowTest, ViewVoucherOpensTheVoucherOfTheRow) {
    CZwSanLDoc* doc = Book("1002-01");
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->VoucherArgument(0), "01_记01");
    EXPECT_EQ(view->VoucherArgument(1), "03_记03");
    view->SetCurrentCell(1, 0, 0, "TEXT");
    ASSERT_TRUE(fw::queryCommand(*view, res::ID_ZW_VIEW_VOUCHER).enabled());
    EXPECT_TRUE(fw::runCommand(*view, res::ID_ZW_VIEW_VOUCHER));
    EXPECT_EQ(OpenDocuments<CDulkpzDoc>(), 1);
}

// The query of the template box runs through the account directory; the
// nine settings outlive the window and a drill-down leaves them alone.
TEST_F(AccountBookWindowTest, SettingsPersistAcrossAReopening) {
    ui.onModal<CAccountDirDlg>([](CAccountDirDlg& d) {
        qobject_cast<QLineEdit*>(d.control(CAccountDirDlg::kAccountId))->setText("1002-01");
        qobject_cast<QLineEdit*>(d.control(CAccountDirDlg::kStartMonthId))->setText("03");
        qobject_cast<QLineEdit*>(d.control(CAccountDirDlg::kEndMonthId))->setText("12");
        d.press(CAccountDirDlg::kOpenId);
    });
    CZwSanLDoc* doc = OpenEntry<CZwSanLDoc>(kKind);
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    EXPECT_EQ(doc->m_strAccount, "1002-01");
    EXPECT_EQ(doc->m_strFirstMonth, "03");
    doc->OnCloseDocument();
    flush();
    const QStringList stored = LoadDocSettings(&app.GetParamDB(), kKind, 0);
    ASSERT_EQ(stored.size(), SettingCount);
    EXPECT_EQ(stored.at(SetAccount), "1002-01");
    EXPECT_EQ(stored.at(SetFirstMonth), "03");

    CZwSanLDoc* drilled = Book("1001");
    ASSERT_NE(drilled, nullptr);
    EXPECT_EQ(drilled->m_strFirstMonth, "01");
    drilled->OnCloseDocument();
    flush();
    EXPECT_EQ(LoadDocSettings(&app.GetParamDB(), kKind, 0).at(SetAccount), "1002-01");
}

// A book chosen in its account directory that another program's write keeps
// from being read says the read's words and gives the directory back with
// the choice as it was; a wait given up with 取消 gives it back without a
// word. Chosen again once the other program is done, the book opens;
// cancelled, nothing opens. (The other program here ends its write while
// this one says that the book cannot be read, or a while after the wait is
// given up, so that the directory coming back can read the chart.)
TEST_F(AccountBookWindowTest, ABookTheFileInUseKeepsFromOpeningGivesItsDirectoryBack) {
    fw::Database writer;
    bool writing = false;
    ui.onMessage([&](const kqtest::ScriptedInteraction::Message&) {
        if (!writing) return;
        writer.executeNative("ROLLBACK");
        writing = false;
        db->setReadPatience(fw::Database::kWriterPatienceMs);
    });
    QString words;
    const auto holdTheFile = [&] {
        words = HoldTheFile(writer, 300);
        writing = true;
    };
    std::thread later;         // another program's write that ends a while after it began
    QList<QStringList> shown;  // the account, months and include box of each directory
    ui.onModal<CAccountDirDlg>([&](CAccountDirDlg& d) {
        const auto edit = [&d](int id) { return qobject_cast<QLineEdit*>(d.control(id)); };
        auto* include = qobject_cast<QCheckBox*>(d.control(CAccountDirDlg::kIncludeId));
        shown << QStringList{
            edit(CAccountDirDlg::kAccountId)->text(), edit(CAccountDirDlg::kStartMonthId)->text(),
            edit(CAccountDirDlg::kEndMonthId)->text(), include->isChecked() ? "含未核" : ""};
        if (shown.size() == 1) {
            edit(CAccountDirDlg::kAccountId)->setText("1002-01");
            edit(CAccountDirDlg::kStartMonthId)->setText("03");
            edit(CAccountDirDlg::kEndMonthId)->setText("11");
            include->setChecked(true);
            holdTheFile();
        } else if (shown.size() == 2) {
            std::promise<void> taken;
            std::future<void> held = taken.get_future();
            later = std::thread([path = db->path(), taken = std::move(taken)]() mutable {
                fw::Database other;
                other.open(path);
                other.executeNative("BEGIN EXCLUSIVE");
                taken.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(2000));
                other.executeNative("ROLLBACK");
            });
            held.wait();
            db->setWaitTexts("读", "写");
            ui.giveUpWaitAfter(0);
        }
        d.press(CAccountDirDlg::kOpenId);
    });
    CZwSanLDoc* doc = OpenEntry<CZwSanLDoc>(kKind);
    if (later.joinable()) later.join();
    db->setWaitTexts("", "");
    ASSERT_FALSE(words.isEmpty());
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    const QStringList chosen{"1002-01", "03", "11", "含未核"};
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.mid(1), QList<QStringList>({chosen, chosen}));
    EXPECT_EQ(ui.messageTexts(), QStringList{words});
    EXPECT_FALSE(ui.waits().isEmpty()) << "the wait given up";
    EXPECT_EQ(doc->m_strAccount, "1002-01");
    EXPECT_EQ(doc->m_strPeriodCaption, "2026 年 03 月至 11 月");
    EXPECT_EQ(OpenDocuments<CZwSanLDoc>(), 1);
    doc->OnCloseDocument();
    flush();

    // Refused again and the directory cancelled: no book, no window.
    int asked = 0;
    ui.onModal<CAccountDirDlg>([&](CAccountDirDlg& d) {
        if (asked++ > 0) {
            d.pressCancel();
            return;
        }
        holdTheFile();
        d.press(CAccountDirDlg::kOpenId);
    });
    EXPECT_EQ(OpenEntry<CZwSanLDoc>(kKind), nullptr);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ui.messageTexts(), QStringList({words, words}));
    EXPECT_EQ(OpenDocuments<CZwSanLDoc>(), 0);
}

// Ctrl+O in the book of a quantity account, shown in its own layout, asks
// the directory again with the query just made, as from a three-column
// book (the settings are kept under the plain layout whichever one shows):
// 打开 at once shows the same book again.
TEST_F(AccountBookWindowTest, CtrlOFromAQuantityBookAsksWithTheLastQuery) {
    ui.onModal<CAccountDirDlg>([](CAccountDirDlg& d) {
        qobject_cast<QLineEdit*>(d.control(CAccountDirDlg::kAccountId))->setText("1403");
        qobject_cast<QLineEdit*>(d.control(CAccountDirDlg::kStartMonthId))->setText("03");
        d.press(CAccountDirDlg::kOpenId);
    });
    CZwSanLDoc* doc = OpenEntry<CZwSanLDoc>(kKind);
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    ASSERT_EQ(doc->FormNo(), 1) << "the quantity layout";
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    ASSERT_NE(view, nullptr);

    QStringList shown;
    ui.onModal<CAccountDirDlg>([&shown](CAccountDirDlg& d) {
        for (int id : {CAccountDirDlg::kAccountId, CAccountDirDlg::kStartMonthId})
            shown << qobject_cast<QLineEdit*>(d.control(id))->text();
        d.press(CAccountDirDlg::kOpenId);
    });
    CZwSanLDoc* reopened = ReopenByCtrlO<CZwSanLDoc>(view);
    EXPECT_EQ(shown, QStringList({"1403", "03"}));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->m_strAccount, "1403");
    EXPECT_EQ(reopened->m_strPeriodCaption, "2026 年 03 月至 12 月");
    EXPECT_EQ(reopened->FormNo(), 1);
    EXPECT_EQ(Cell(reopened, 0, FieldDebitQuantity), "10");
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

// A printed detail book gets its carry rows for the job only: printed into
// a PDF file, its rows are the book's own again afterwards.
TEST_F(AccountBookWindowTest, PrintingInsertsAndRemovesCarryRows) {
    PdfPrinting printing(dir.file("book.pdf"));

    CZwSanLDoc* doc = Book("1001");
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    ASSERT_NE(view, nullptr);
    const int rows = doc->GetRowCount();
    EXPECT_TRUE(view->InsertPageLines());
    view->RemovePageLines();
    EXPECT_EQ(doc->GetRowCount(), rows);
    view->OnFilePrintDirect();
    EXPECT_GT(QFileInfo(dir.file("book.pdf")).size(), 0);
    EXPECT_EQ(doc->GetRowCount(), rows);
    EXPECT_TRUE(view->PageLineRows().isEmpty());
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

// A book saved as text writes the balances its grid shows: the year's
// total row, which shows no balance, leaves its balance empty, where it
// was written 0; an empty amount of a line is still written 0.
TEST_F(AccountBookWindowTest, ABookSavedAsTextWritesTheBalancesTheGridShows) {
    AddYearOfCash();
    CZwSanLDoc* doc = Book("1001");
    ASSERT_NE(doc, nullptr);
    Loaded(doc);
    const int summary = doc->FindColumnByField(FieldSummary);
    const int credit = doc->FindColumnByField(FieldCredit);
    const int balance = doc->FindColumnByField(FieldBalance);
    QStringList lines;
    ui.onModal<CSaveAsTextSheet>([&](CSaveAsTextSheet& d) {
        for (int c = 0; c < d.columnList()->topLevelItemCount(); ++c)
            d.columnList()->SetCheck(c, true);
        d.OnNext();
        lines = d.preview()->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    });
    doc->SaveAsText();
    ASSERT_EQ(lines.size(), doc->GetRowCount());
    int years = 0, zeros = 0;
    for (int r = 0; r < doc->GetRowCount(); ++r) {
        const QStringList cells = lines.at(r).split(u'\t');
        ASSERT_EQ(cells.size(), doc->GetColumnCount()) << lines.at(r).toStdString();
        if (cells.at(summary) == "  本 年 累 计") {
            ++years;
            EXPECT_EQ(cells.at(balance), "");
            EXPECT_NE(doc->CellText(r, credit), "");
        } else if (doc->CellText(r, credit).isEmpty()) {
            ++zeros;
            EXPECT_EQ(cells.at(credit), "0");
        }
    }
    EXPECT_GT(years, 0);
    EXPECT_GT(zeros, 0);
}

// A book's window can be minimised and restored, and a minimised window
// is put aside: while it is the active one the main window shows its own
// menu, 系统 with it, where that menu showed only once every book was
// closed. Restored, the window keeps its size and shows the book's menu.
TEST_F(AccountBookWindowTest, AMinimisedBookWindowLetsTheMainMenuShow) {
    CZwSanLDoc* doc = Book("1002");
    ASSERT_NE(doc, nullptr);
    fw::ChildFrame* window = frame->activeChild();
    ASSERT_NE(window, nullptr);
    const auto titles = [&] {
        for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
        QStringList texts;
        for (QAction* action : frame->menuBar()->actions()) texts << action->text();
        return texts;
    };
    const QStringList own = titles();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_FALSE(own.contains("系统(&X)"));
    EXPECT_TRUE(own.contains("编辑(&E)"));
    window->showMinimized();
    EXPECT_TRUE(titles().contains("系统(&X)"));
    EXPECT_TRUE(window->isMinimized());
    EXPECT_EQ(frame->activeChild(), window);
    window->showNormal();
    EXPECT_EQ(titles(), own);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_FALSE(window->isMaximized());
}

// The words of a PDF file with the right edge of each, as pdftotext finds them.
QMultiMap<QString, double> PdfWordRightEdges(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="[\d.]+" yMin="[\d.]+" xMax="([\d.]+)"[^>]*>([^<]*)</word>)re"));
    QMultiMap<QString, double> edges;
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        edges.insert(match.captured(2), match.captured(1).toDouble());
    }
    return edges;
}

// Quantities print as the amounts beside them, right-aligned with thousands
// separators, on the credit and balance side as on the debit side, also in
// a book whose definition was stored with those columns as bare captions.
TEST_F(AccountBookWindowTest, QuantitiesPrintAsNumbersOnEverySide) {
    Voucher(*db, "20260320", "记05", "03",
            {{"购料", "1403", 1, 82020, 12000}, {"购料", "1002-01", -1, 82020, 0}});
    Voucher(*db, "20260325", "记06", "03",
            {{"领料", "1403", -1, 10252.5, 1500}, {"领料", "6001", 1, 10252.5, 0}});
    CZwSanLDoc* doc = Book("1403");
    ASSERT_NE(doc, nullptr);
    for (CKqFormFormula& f : doc->m_formDef.m_formulas)
        if (f.FieldNo() == FieldCreditQuantity || f.FieldNo() == FieldBalanceQuantity ||
            f.FieldNo() == FieldCreditPrice || f.FieldNo() == FieldBalancePrice) {
            EXPECT_TRUE(f.sFormula.endsWith("/NUMBER/RIGHT")) << qPrintable(f.sFormula);
            f.sFormula = f.Caption();
        }
    doc->m_formDef.StoreDefinition();
    doc->OnCloseDocument();
    flush();

    const QString pdf = dir.file("quantity.pdf");
    PdfPrinting printing(pdf);
    doc = Book("1403");
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    ASSERT_NE(view, nullptr);
    view->OnFilePrintDirect();
    const QMultiMap<QString, double> words = PdfWordRightEdges(pdf);
    for (const char* figure : {"12,000", "1,500", "12,010", "10,510"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(figure))) << figure;
    for (const char* figure : {"12000", "1500", "12010", "10510"})
        EXPECT_FALSE(words.contains(QString::fromUtf8(figure))) << figure;
    // The balance of 10 on the first line ends where 10,510 ends below it.
    const QList<double> tens = words.values(QStringLiteral("10"));
    ASSERT_EQ(tens.size(), 2) << "debit and balance quantity of 记03";
    ASSERT_TRUE(words.contains(QStringLiteral("10,510")));
    EXPECT_NEAR(*std::max_element(tens.begin(), tens.end()), words.value(QStringLiteral("10,510")),
                1.0);
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

// A long book shows its first months at once and loads the others while
// the window is up; the rows it ends with are those of the book read whole,
// and printing reads the rest before it counts the pages. Another program
// that saves a line of a month already shown meanwhile has the window show
// the book again, as it is read whole now.
TEST_F(AccountBookWindowTest, LongBookLoadsOnWhileShown) {
    {
        fw::Database& file = *db;
        for (int month = 1; month <= 12; ++month) {
            if (month == 7) continue;  // a month without lines
            const QString tt = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
            for (int n = 1; n <= 8; ++n) {
                const QString t = QStringLiteral("2026%1%2").arg(tt).arg(n + 10);
                const QString cer =
                    QStringLiteral("记%1").arg((month - 1) * 8 + n + 3, 2, 10, QLatin1Char('0'));
                const int f = n % 3 ? 1 : -1;
                Voucher(file, t, cer, tt, {{"零星收支", "1001", f, 10.0 * n, 0}});
            }
        }
    }
    PdfPrinting printing(dir.file("long.pdf"));

    const struct {
        bool print;
        bool change;  // another program saves a line meanwhile
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& [print, change] : cases) {
        CZwSanLDoc* doc = Book("1001");
        CZwSanLView* view = ViewOf<CZwSanLView>(doc);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(doc->IsLoading());
        EXPECT_GT(doc->MonthsLoaded(), 0);
        EXPECT_EQ(doc->MonthsToLoad(), 12);
        const int shown = doc->GetRowCount();
        if (change) {
            fw::Database other;
            other.open(db->path());
            Voucher(other, "20260102", "记99", "01", {{"补记", "1001", 1, 7.5, 0}});
        }
        const auto whole = WholeBook(doc);
        EXPECT_LT(shown, whole->RowCount());
        if (print) {
            view->OnFilePrintDirect();
            EXPECT_GT(QFileInfo(dir.file("long.pdf")).size(), 0);
        } else {
            for (int turn = 0; turn < 100 && doc->IsLoading(); ++turn)
                QCoreApplication::processEvents();
        }
        ASSERT_FALSE(doc->IsLoading());
        ExpectRows(doc, *whole);
        EXPECT_EQ(Summaries(doc).last(), "  本 年 累 计");
        doc->OnCloseDocument();
        flush();
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

// A book that loads on while a review in another window waits for another
// program behind its box, which lets the book's timer run: a year of lines
// of 库存现金, a day each, and a voucher of February that 102 made and
// nobody has reviewed yet, whose review is given up.
class BookBesideAWaitTest : public AccountBookWindowTest {
protected:
    void SetUp() override {
        AccountBookWindowTest::SetUp();
        AddYearOfCash();
        db->execute("INSERT INTO CERDIR(T,CER,TT,MK,OPP) VALUES('20260215','记99','02','0','102')");
        Line(*db, "20260215", "记99", "02", 1, "未提交的分录", "1001", 1, 12345, 0, "0");
        Line(*db, "20260215", "记99", "02", 2, "未提交的分录", "6001", -1, 12345, 0, "0");
        db->setWaitTexts(QStringLiteral("等待读"), QStringLiteral("等待写"));
        ui.giveUpWaitAfter(300);
    }
    void TearDown() override {
        db->setWaitTexts({}, {});
        AccountBookWindowTest::TearDown();
    }
    CZwSanLDoc* LoadingBook() {
        CZwSanLDoc* doc = Book("1001");
        EXPECT_NE(ViewOf<CZwSanLView>(doc), nullptr);
        EXPECT_TRUE(doc && doc->IsLoading());
        return doc;
    }
    void ReviewGivenUp() {
        QString refusal;
        try {
            CVoucherHead::Review(refusal, "02", "记99", db);
            ADD_FAILURE() << "the review went through: " << refusal.toStdString();
        } catch (const fw::DbError& e) {
            EXPECT_EQ(e.code(), fw::kWaitGivenUpError) << e.text().toStdString();
        }
    }
    bool Unreviewed() {
        CVoucherHead head;
        return CVoucherHead::Load("02", "记99", head, db) && head.m_strState == "0";
    }

    // The book's parts beside another program, seen through a trace of the
    // year file's connection while it lives: each first read of lines in a
    // read of the file waits longer than a part's time, so that a part reads
    // one day; with `commits`, the other program saves a line of 1001 in
    // January and one in December at the beginning of each read of this
    // program, while the read holds nothing yet.
    class BesideTheParts {
    public:
        BesideTheParts(fw::Database& db, bool commits) : m_db(db), m_commits(commits) {
            if (m_commits) m_other.open(db.path());
            sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, &Traced, this);
        }
        ~BesideTheParts() { sqlite3_trace_v2(m_db.handle(), 0, nullptr, nullptr); }

    private:
        static int Traced(unsigned, void* self, void*, void* sql) {
            auto* me = static_cast<BesideTheParts*>(self);
            const QString text = QString::fromUtf8(static_cast<const char*>(sql));
            static const QRegularExpression lines(QStringLiteral("\\bFROM\\s+P0\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
            if (me->m_db.transactionDepth() == 0 && text.contains("FROM sqlite_master")) {
                me->m_napped = false;
                if (!me->m_commits) return 0;
                const int n = ++me->m_saved;
                try {
                    fw::Transaction write(me->m_other);
                    for (const char* month : {"01", "12"})
                        Line(me->m_other, QStringLiteral("2026") + QLatin1String(month) + "16",
                             "记98", month, n, "补记", "1001", 1, 1, 0);
                    write.commit();
                } catch (const fw::DbError& e) {
                    ADD_FAILURE() << e.text().toStdString();
                }
            } else if (!me->m_napped && lines.match(text).hasMatch()) {
                me->m_napped = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(
                    CLedgerDetailReader::kPartBudgetMs * CLedgerDetailReader::kMostPartBudgets +
                    50));
            }
            return 0;
        }
        fw::Database& m_db;
        bool m_commits;
        fw::Database m_other;
        int m_saved = 0;
        bool m_napped = false;
    };
};

// Its commit waits for another program's read: the book reads nothing
// inside the review's transaction while the box stands, and comes to its
// end without the line that was never committed, and without a word.
TEST_F(BookBesideAWaitTest, ACommitThatWaitsShowsTheBookNothingUncommitted) {
    CZwSanLDoc* doc = LoadingBook();
    ASSERT_NE(doc, nullptr);
    {
        std::atomic<bool> reading{false}, stop{false};
        std::thread reader([&, path = db->path()] {
            fw::Database other;
            other.open(path);
            fw::ReadTransaction read(other);
            reading = true;
            while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        while (!reading) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ReviewGivenUp();
        stop = true;
        reader.join();
    }
    ASSERT_EQ(ui.waits().size(), 1);
    EXPECT_TRUE(doc->IsLoading()) << "the book read on under the box";
    EXPECT_TRUE(Unreviewed());
    Loaded(doc);
    ExpectRows(doc, *WholeBook(doc));
    EXPECT_FALSE(Summaries(doc).contains("未提交的分录"));
    EXPECT_EQ(SaidDuringAWait(), QStringList());
}

// Its beginning waits for another program's write: the book says nothing
// while the box stands and loads on to its end once the file is free.
TEST_F(BookBesideAWaitTest, ABeginningThatWaitsLeavesTheBookToGoOnOnceTheFileIsFree) {
    CZwSanLDoc* doc = LoadingBook();
    ASSERT_NE(doc, nullptr);
    const int loaded = doc->GetRowCount();
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(db->path().toUtf8().constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ReviewGivenUp();
    ASSERT_EQ(ui.waits().size(), 1);
    EXPECT_EQ(doc->GetRowCount(), loaded);
    EXPECT_TRUE(doc->IsLoading());
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_TRUE(Unreviewed());
    Loaded(doc);
    ExpectRows(doc, *WholeBook(doc));
    EXPECT_EQ(SaidDuringAWait(), QStringList());
}

// A part of the rest that meets another program's write longer than the
// patience of a read (here after the person gave up a review's wait while
// that write goes on) shows no box and says nothing: the book keeps its
// rows, says in its label that it waits for another program, and goes on
// to its end once the write is over.
TEST_F(BookBesideAWaitTest, APartThatMeetsAWriteLongerThanItsPatienceWaitsForIt) {
    CZwSanLDoc* doc = LoadingBook();
    ASSERT_NE(doc, nullptr);
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    const QStringList loaded = RowTexts(doc);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(db->path().toUtf8().constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ReviewGivenUp();
    // A patience beyond the moment after which a wait shows its box.
    db->setReadPatience(fw::WriterWait::kMomentMs + 600);
    // The book's parts meet the write for several times that patience.
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < 3000) QCoreApplication::processEvents();
    EXPECT_EQ(ui.waits().size(), 1) << "the review's box only";
    EXPECT_TRUE(doc->IsLoading());
    EXPECT_EQ(RowTexts(doc), loaded);
    EXPECT_TRUE(view->LoadNote().startsWith("等待其他程序写完数据文件，再继续读取账页："))
        << view->LoadNote().toStdString();
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    db->setReadPatience(fw::Database::kWriterPatienceMs);
    Loaded(doc);
    ExpectRows(doc, *WholeBook(doc));
    EXPECT_EQ(view->LoadNote(), QString());
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

// Esc stops a book that loads: the book says in its label that it is
// incomplete, nothing reads it on behind the person's back, and it never
// looks whole; 刷新 reads it again and printing reads its rest, each to the
// whole book. A part that fails for another reason than a busy file stops
// it the same way, with the read's words.
TEST_F(BookBesideAWaitTest, AStoppedLoadSaysThatTheBookIsIncompleteUntilItIsReadOn) {
    PdfPrinting printing(dir.file("stopped.pdf"));
    const struct {
        const char* how;
        bool fails;  // a part fails, where Esc stops the others
        bool print;  // printing reads the rest, where 刷新 reads the book again
    } cases[] = {{"Esc, then 刷新", false, false},
                 {"Esc, then printing", false, true},
                 {"a part that fails, then 刷新", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        CZwSanLDoc* doc = LoadingBook();
        ASSERT_NE(doc, nullptr);
        CZwSanLView* view = ViewOf<CZwSanLView>(doc);
        if (c.fails) {
            // The year file closed under the book.
            db->close();
            view->timers().fire(CZwSanLView::kLoadTimer);
            db->open(path);
        } else {
            view->area()->setFocus();
            kqtest::UserInput::Key(view->area(), Qt::Key_Escape);
        }
        EXPECT_FALSE(doc->IsLoading());
        EXPECT_TRUE(doc->IsStopped());
        const QString note = view->LoadNote();
        EXPECT_TRUE(note.startsWith("账页不完整：只读到 ")) << note.toStdString();
        EXPECT_TRUE(note.endsWith("请按“刷新”重新读取。")) << note.toStdString();
        EXPECT_EQ(note.contains("数据库没有打开。"), c.fails) << note.toStdString();
        const QStringList stopped = RowTexts(doc);
        for (int turn = 0; turn < 50; ++turn) QCoreApplication::processEvents();
        EXPECT_EQ(RowTexts(doc), stopped);
        EXPECT_TRUE(doc->IsStopped());
        EXPECT_EQ(view->LoadNote(), note);
        EXPECT_NE(Summaries(doc).last(), "  本 年 累 计");
        if (c.print) {
            view->OnFilePrintDirect();
        } else {
            view->OnRefresh();
            Loaded(doc);
        }
        EXPECT_FALSE(doc->IsLoading());
        EXPECT_FALSE(doc->IsStopped());
        ExpectRows(doc, *WholeBook(doc));
        EXPECT_EQ(view->LoadNote(), QString());
        doc->OnCloseDocument();
        flush();
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

// A book stopped with Esc whose print or save as text then fails to read
// its rest says why in a box and stays stopped: its label says in red that
// it is incomplete, with the failure's words, and nothing reads it on until
// 刷新 reads it again.
TEST_F(BookBesideAWaitTest, AStoppedBookWhoseRestFailsToReadStaysStopped) {
    PdfPrinting printing(dir.file("failed.pdf"));
    for (const bool print : {true, false}) {
        SCOPED_TRACE(print ? "printing" : "saving as text");
        CZwSanLDoc* doc = LoadingBook();
        ASSERT_NE(doc, nullptr);
        CZwSanLView* view = ViewOf<CZwSanLView>(doc);
        view->area()->setFocus();
        kqtest::UserInput::Key(view->area(), Qt::Key_Escape);
        ASSERT_TRUE(doc->IsStopped());
        const QStringList stopped = RowTexts(doc);
        const qsizetype said = ui.messageTexts().size();
        // The year file closed under the book.
        db->close();
        if (print)
            view->OnFilePrintDirect();
        else
            doc->SaveAsText();
        db->open(path);
        EXPECT_EQ(ui.messageTexts().mid(said), QStringList{"数据库没有打开。"});
        for (int turn = 0; turn < 50; ++turn) QCoreApplication::processEvents();
        EXPECT_TRUE(doc->IsStopped());
        EXPECT_FALSE(doc->IsLoading());
        EXPECT_EQ(RowTexts(doc), stopped);
        const QString note = view->LoadNote();
        EXPECT_TRUE(note.startsWith("账页不完整：只读到 ")) << note.toStdString();
        EXPECT_TRUE(note.contains("读取出错：数据库没有打开。")) << note.toStdString();
        EXPECT_TRUE(note.endsWith("请按“刷新”重新读取。")) << note.toStdString();
        view->OnRefresh();
        Loaded(doc);
        ExpectRows(doc, *WholeBook(doc));
        EXPECT_EQ(view->LoadNote(), QString());
        doc->OnCloseDocument();
        flush();
    }
}

// A book stopped inside a month says in its label how far it is shown: up
// to the day of the last line the grid shows, as its 月 and 日 show it,
// after the months read whole, each of which ends with its totals.
TEST_F(BookBesideAWaitTest, AStoppedBookSaysHowFarItIsShown) {
    CZwSanLDoc* doc = LoadingBook();
    ASSERT_NE(doc, nullptr);
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    {
        // Parts of a day, until one ends inside a month.
        BesideTheParts parts(*db, false);
        for (int part = 0; part < 10 && (doc->DayLoaded().isEmpty() || part == 0); ++part)
            view->timers().fire(CZwSanLView::kLoadTimer);
    }
    ASSERT_TRUE(doc->IsLoading());
    ASSERT_FALSE(doc->DayLoaded().isEmpty());
    view->area()->setFocus();
    kqtest::UserInput::Key(view->area(), Qt::Key_Escape);
    ASSERT_TRUE(doc->IsStopped());
    int last = doc->GetRowCount() - 1;
    while (last > 0 && doc->RowVoucher(last).isEmpty()) --last;
    int months = 0;
    for (const QString& summary : Summaries(doc)) months += summary.trimmed() == "本 月 合 计";
    EXPECT_EQ(last, doc->GetRowCount() - 1) << "the month shown goes on";
    EXPECT_EQ(view->LoadNote(),
              QStringLiteral("账页不完整：只读到 %1 月 %2 日（读完 %3/12 月），停止"
                             "了读取。请按“刷新”重新读取。")
                  .arg(Cell(doc, last, FieldMonth), Cell(doc, last, FieldDay))
                  .arg(months));
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

// Beside another program that changes the lines the book has read and
// those it has not before every part, faster than its parts can follow
// (each reads a day and begins the book again from January), the load
// stops: the book says in red that it is incomplete and that another
// program keeps changing its lines, without a box, and nothing reads it
// on; 刷新 reads it again once that program is done.
TEST_F(BookBesideAWaitTest, ABookAnotherProgramKeepsChangingStops) {
    CZwSanLDoc* doc = LoadingBook();
    ASSERT_NE(doc, nullptr);
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    {
        BesideTheParts changes(*db, true);
        QElapsedTimer since;
        since.start();
        while (doc->IsLoading() && since.elapsed() < 30000) QCoreApplication::processEvents();
    }
    EXPECT_TRUE(doc->IsStopped());
    const QString note = view->LoadNote();
    EXPECT_TRUE(note.startsWith("账页不完整：只读到 ")) << note.toStdString();
    EXPECT_TRUE(note.contains("读取出错：其他程序不断修改账页中的凭证行，账页无法读完。"))
        << note.toStdString();
    const QStringList stopped = RowTexts(doc);
    for (int turn = 0; turn < 50; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(RowTexts(doc), stopped);
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
    view->OnRefresh();
    Loaded(doc);
    ExpectRows(doc, *WholeBook(doc));
    EXPECT_EQ(view->LoadNote(), QString());
}

// A book that another program stopped by changing its lines faster than
// its parts could follow prints and saves its rest once that program is
// done, also after its last commit changed what the book had read: the read
// of the rest begins the count of fruitless restarts anew, where it went on
// with the count that stopped the book and failed at once with the same
// words.
TEST_F(BookBesideAWaitTest, AStoppedBookPrintsAndSavesItsRestOnceNothingWrites) {
    PdfPrinting printing(dir.file("rest.pdf"));
    for (const bool print : {true, false}) {
        SCOPED_TRACE(print ? "printing" : "saving as text");
        CZwSanLDoc* doc = LoadingBook();
        ASSERT_NE(doc, nullptr);
        CZwSanLView* view = ViewOf<CZwSanLView>(doc);
        {
            BesideTheParts changes(*db, true);
            QElapsedTimer since;
            since.start();
            while (doc->IsLoading() && since.elapsed() < 30000) QCoreApplication::processEvents();
        }
        ASSERT_TRUE(doc->IsStopped());
        ASSERT_TRUE(view->LoadNote().contains("其他程序不断修改账页中的凭证行"))
            << view->LoadNote().toStdString();
        {
            // That program's last commit, of a month the book has read.
            fw::Database other;
            other.open(db->path());
            Voucher(other, "20260120", QStringLiteral("记%1").arg(print ? 96 : 97), "01",
                    {{"最后一笔", "1001", 1, 3, 0}});
        }
        if (print) {
            view->OnFilePrintDirect();
            EXPECT_GT(QFileInfo(dir.file("rest.pdf")).size(), 0);
        } else {
            int sheets = 0;
            ui.onModal<CSaveAsTextSheet>([&](CSaveAsTextSheet&) { ++sheets; });
            doc->SaveAsText();
            EXPECT_EQ(sheets, 1);
        }
        EXPECT_FALSE(doc->IsStopped());
        EXPECT_FALSE(doc->IsLoading());
        ExpectRows(doc, *WholeBook(doc));
        EXPECT_TRUE(Summaries(doc).contains("最后一笔"));
        EXPECT_EQ(view->LoadNote(), QString());
        doc->OnCloseDocument();
        flush();
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

// A stopped book whose print preview gives up its wait for another
// program's write keeps the words that stopped it, not those of the wait
// given up, and keeps its red label in sight: the label was placed while
// the preview had hidden the window's bars, and stood below the window's
// edge once they were back, the grid looking whole.
TEST_F(BookBesideAWaitTest, AStoppedBookKeepsItsLabelInSightAfterAFailedPreview) {
    CZwSanLDoc* doc = LoadingBook();
    ASSERT_NE(doc, nullptr);
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    // The year file closed under a part: the book stops with those words.
    db->close();
    view->timers().fire(CZwSanLView::kLoadTimer);
    db->open(path);
    ASSERT_TRUE(doc->IsStopped());
    const QString note = view->LoadNote();
    ASSERT_TRUE(note.contains("读取出错：数据库没有打开。")) << note.toStdString();
    const QStringList stopped = RowTexts(doc);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(db->path().toUtf8().constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    int previews = 0;
    ui.onModal<fw::PagePreviewDialog>([&](fw::PagePreviewDialog&) { ++previews; });
    view->OnFilePrintPreview();
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    for (int turn = 0; turn < 50; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(ui.waits().size(), 1);
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(doc->IsStopped());
    EXPECT_EQ(RowTexts(doc), stopped);
    EXPECT_EQ(view->LoadNote(), note);
    const QList<QLabel*> labels = view->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    const auto label =
        std::find_if(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == note; });
    ASSERT_NE(label, labels.end());
    const QRect placed = (*label)->geometry();
    EXPECT_GE(placed.top(), 0);
    EXPECT_LT(placed.bottom(), view->height()) << "below the window's edge";
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

// A 刷新 that cannot read the book, another program holding a write of the
// file after it changed a line the book shows, leaves the rows as they were
// and says so in red, with the read's words unless the wait was given up,
// where the book looked current; 刷新 reads it again once the file is free.
TEST_F(BookBesideAWaitTest, ARefreshThatCannotReadSaysTheBookIsAsItWas) {
    for (const bool giveUp : {true, false}) {
        SCOPED_TRACE(giveUp ? "取消" : "the read's patience");
        CZwSanLDoc* doc = Book("1002-01");
        CZwSanLView* view = ViewOf<CZwSanLView>(doc);
        ASSERT_NE(view, nullptr);
        ASSERT_FALSE(doc->IsLoading());
        const QStringList before = RowTexts(doc);
        const QString changed = giveUp ? "收款一改" : "收款二改";
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open(db->path().toUtf8().constData(), &writer), SQLITE_OK);
        const QByteArray change =
            QStringLiteral("UPDATE P0 SET MRY='%1' WHERE CER='记01' AND KNO='1002-01'")
                .arg(changed)
                .toUtf8();
        ASSERT_EQ(sqlite3_exec(writer, change.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        if (!giveUp) db->setReadPatience(fw::WriterWait::kMomentMs + 300);
        const qsizetype said = ui.messageTexts().size();
        view->OnRefresh();
        for (int turn = 0; turn < 50; ++turn) QCoreApplication::processEvents();
        db->setReadPatience(fw::Database::kWriterPatienceMs);
        const QString busy =
            QStringLiteral("另一位操作员正在写入这个数据文件，现在读不出数据，请稍后再试。");
        EXPECT_EQ(ui.messageTexts().mid(said), giveUp ? QStringList() : QStringList{busy});
        EXPECT_EQ(RowTexts(doc), before);
        EXPECT_TRUE(doc->IsAsItWas());
        EXPECT_EQ(view->LoadNote(), giveUp
                                        ? QStringLiteral("账页仍是刷新前的内容，没有重新读取。"
                                                         "请按“刷新”重新读取。")
                                        : QStringLiteral("账页仍是刷新前的内容，重新读取出错：") +
                                              busy + QStringLiteral("\n请按“刷新”重新读取。"));
        sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
        view->OnRefresh();
        EXPECT_FALSE(doc->IsAsItWas());
        EXPECT_EQ(view->LoadNote(), QString());
        EXPECT_TRUE(Summaries(doc).contains(changed));
        doc->OnCloseDocument();
        flush();
    }
}

// A commit that changes days the book has read makes it read them again
// before it reads on: the label says meanwhile that the book reads again,
// and the book ends as the file is.
TEST_F(BookBesideAWaitTest, ABookThatReadsAgainSaysSo) {
    CZwSanLDoc* doc = LoadingBook();
    ASSERT_NE(doc, nullptr);
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    {
        fw::Database other;
        other.open(db->path());
        other.execute("UPDATE P0 SET MRY='一月改' WHERE TT='01' AND KNO='1001' AND CER<>''");
    }
    int again = 0;
    {
        // Parts of a day, so that reading January's days again takes several.
        BesideTheParts parts(*db, false);
        for (int part = 0; part < 5 && doc->IsLoading(); ++part) {
            const int months = doc->MonthsLoaded();
            view->timers().fire(CZwSanLView::kLoadTimer);
            if (doc->ReadingAgain()) {
                ++again;
                // It reads no further meanwhile.
                EXPECT_EQ(doc->MonthsLoaded(), months);
                const QString note = view->LoadNote();
                EXPECT_TRUE(note.startsWith("已读的凭证行有了改动，正在重新读取账页：" +
                                            QString::number(doc->MonthsLoaded()) + "/12 月"))
                    << note.toStdString();
            }
        }
    }
    EXPECT_GT(again, 0) << "the book never read again";
    Loaded(doc);
    ExpectRows(doc, *WholeBook(doc));
    EXPECT_TRUE(Summaries(doc).contains("一月改"));
    EXPECT_EQ(view->LoadNote(), QString());
}

// A print whose wait for the rest of a loading book is given up prints
// nothing; the book goes on loading in the background to its end.
TEST_F(BookBesideAWaitTest, APrintWhoseWaitIsGivenUpLeavesTheBookLoadingOn) {
    PdfPrinting printing(dir.file("given-up.pdf"));
    CZwSanLDoc* doc = LoadingBook();
    ASSERT_NE(doc, nullptr);
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(db->path().toUtf8().constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    view->OnFilePrintDirect();
    EXPECT_EQ(ui.waits().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.file("given-up.pdf")));
    EXPECT_TRUE(doc->IsLoading());
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    Loaded(doc);
    ExpectRows(doc, *WholeBook(doc));
    EXPECT_EQ(view->LoadNote(), QString());
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

// Another program that takes the file for a write when this one next reads
// the calendar (SysCsTab) outside a read of its own after a part of the
// rest: the read of the book's carry rule, which the last part of the book
// needs. The first part is kept short (its first read of the lines takes
// longer than a part's time), so that the book has a part after it. The
// rows a part read are shown and a part that meets the write waits for it:
// the book ends whole, where the window took the last part from the reader
// and dropped it when the read of its carry rule failed, leaving a book cut
// at the end of a part, or without any row, that no longer loaded and said
// nothing.
TEST_F(BookBesideAWaitTest, AReadRefusedRightAfterAPartLeavesTheBookToEndWhole) {
    CZwSanLDoc* doc = LoadingBook();
    ASSERT_NE(doc, nullptr);
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    struct Hook {
        sqlite3* reader = nullptr;
        QString path;
        sqlite3* writer = nullptr;
        bool linesRead = false;
        static int Traced(unsigned, void* self, void*, void* sql) {
            auto* me = static_cast<Hook*>(self);
            const QString text = QString::fromUtf8(static_cast<const char*>(sql));
            static const QRegularExpression lines(QStringLiteral("\\bFROM\\s+P0\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
            if (!me->linesRead && lines.match(text).hasMatch()) {
                me->linesRead = true;
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(CLedgerDetailReader::kPartBudgetMs + 100));
            }
            if (me->linesRead && !me->writer && sqlite3_get_autocommit(me->reader) &&
                text.contains(QLatin1String("SysCsTab"))) {
                sqlite3_open(me->path.toUtf8().constData(), &me->writer);
                sqlite3_exec(me->writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
            }
            return 0;
        }
    } hook{db->handle(), db->path()};
    sqlite3_trace_v2(db->handle(), SQLITE_TRACE_STMT, &Hook::Traced, &hook);
    QElapsedTimer since;
    since.start();
    while (doc->IsLoading() && !hook.writer && since.elapsed() < 10000)
        QCoreApplication::processEvents();
    sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
    ASSERT_NE(hook.writer, nullptr) << "no read of the calendar after a part";
    // A part that meets the write waits for it, without a box.
    const QString waits = QStringLiteral("等待其他程序写完数据文件");
    while (doc->IsLoading() && !view->LoadNote().startsWith(waits) && since.elapsed() < 10000)
        QCoreApplication::processEvents();
    EXPECT_TRUE(doc->IsLoading());
    EXPECT_TRUE(view->LoadNote().startsWith(waits)) << view->LoadNote().toStdString();
    sqlite3_exec(hook.writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(hook.writer);
    Loaded(doc);
    ExpectRows(doc, *WholeBook(doc));
    EXPECT_EQ(view->LoadNote(), QString());
    EXPECT_TRUE(ui.waits().isEmpty());
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

// The window reads the opening row and the first screen in one read: another
// program that moves a voucher of 1001 from January to February (out of the
// opening row of a book from February and into its lines) while the opening
// row is read waits for the first screen, which shows the book as it was
// when the window began to read, read once.
TEST_F(AccountBookWindowTest, OpeningRowAndFirstScreenAreOneRead) {
    CZwSanLDoc* doc = Book("1001", "02");
    const QStringList before = RowTexts(doc);
    doc->OnCloseDocument();
    flush();
    {
        kqtest::CommitBetween move(*db, "P0SUMPEND", [](fw::Database& other) {
            other.execute("Update P0 Set TT='02',T='20260212' Where TT='01' And CER='记02'");
        });
        doc = Book("1001", "02");
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(move.Began());
        EXPECT_TRUE(move.Committed());
        EXPECT_TRUE(move.WaitedForTheReader());
        EXPECT_EQ(RowTexts(doc), before);
    }
    doc->OnCloseDocument();
    flush();
    doc = Book("1001", "02");
    EXPECT_NE(RowTexts(doc), before) << "the move changed the book";
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

// A read that another program's write keeps from the file says so and
// leaves the window as it was: a refresh keeps the rows shown, a part of
// the rest keeps the rows loaded so far and the book still loading, which
// goes on to the whole book once the write is over.
TEST_F(AccountBookWindowTest, AReadThatFailsLeavesTheWindowAsItWas) {
    for (int month = 1; month <= 12; ++month)
        for (int n = 1; n <= 7; ++n)
            Voucher(*db, QStringLiteral("2026%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(n + 10),
                    QStringLiteral("记%1").arg((month - 1) * 7 + n + 4),
                    QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')),
                    {{"零星收支", "1001", n % 2 ? 1 : -1, 10.0 * n, 0}});
    CZwSanLDoc* doc = Book("1001");
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(doc->IsLoading());
    const QStringList shown = RowTexts(doc);
    db->setReadPatience(200);
    {
        // Another program in the middle of writing the file.
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open(db->path().toUtf8().constData(), &writer), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        view->OnRefresh();
        EXPECT_EQ(RowTexts(doc), shown);
        EXPECT_TRUE(doc->IsLoading());
        EXPECT_THROW(doc->LoadMore(), fw::DbError);
        EXPECT_EQ(RowTexts(doc), shown);
        EXPECT_TRUE(doc->IsLoading());
        sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
    }
    db->setReadPatience(fw::Database::kWriterPatienceMs);
    const QStringList said = ui.messageTexts();
    ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
    EXPECT_TRUE(said.first().contains(QStringLiteral("现在读不出数据")))
        << said.first().toStdString();
    doc->FinishLoading();
    ExpectRows(doc, *WholeBook(doc));
}

// The book's window that notes each page it prints: the account, whether
// onto a pre-printed form, and the summary, debit, credit and balance of
// every body row on the page.
class RecordingBookView : public CZwSanLView {
public:
    struct Page {
        QString account;
        bool form = false;
        int rowsPerPage = 0;
        QVector<QStringList> rows;
    };
    static inline QVector<Page> pages;
    // The body texts the screen drew.
    static inline QStringList screenTexts;

    void DrawFieldText(CKqGridDC& dc, int row, int column, const QString& region,
                       const QString& text, const QString& align) override {
        if (!dc.printing && region == kqgrid::kText) screenTexts << text;
        CZwSanLView::DrawFieldText(dc, row, column, region, text, align);
    }

    void OnDraw(CKqGridDC& dc) override {
        CZwSanLView::OnDraw(dc);
        CZwSanLDoc* doc = GetDoc();
        if (!dc.printing || !doc) return;
        Page page{doc->m_strAccount, IsFormPrint(), GetRowsPerPage(true), {}};
        for (int r = dc.first; r < dc.first + page.rowsPerPage && r < doc->GetRowCount(); ++r) {
            QStringList row;
            for (int field : {FieldSummary, FieldDebit, FieldCredit, FieldBalance}) {
                const int column = doc->FindColumnByField(field);
                row << (column >= 0 ? doc->CellText(r, column) : QString());
            }
            page.rows << row;
        }
        pages << page;
    }
};

// 打印多个账户账页 and 套打多个账户账页: the accounts chosen in the
// directory, each with its sub-accounts, print one after another without
// the print dialog; an account without lines prints nothing. A detail book
// over several pages carries its sums from page to page; a book of month
// totals gets no carry rows. Afterwards the window shows its own account
// and rows again.
class PrintSeveralTest : public AccountBookWindowTest {
protected:
    // An account without lines, and cash over several printed pages: forty
    // receipts in January and forty payments in February.
    void AddCashLines() {
        fw::Database& file = *db;
        file.execute(
            "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN) VALUES('1012','其他货币资金',1,'0','0','')");
        for (int n = 1; n <= 80; ++n) {
            const bool january = n <= 40;
            const QString t = january ? "20260120" : "20260215";
            const QString tt = january ? "01" : "02";
            const QString cer = QStringLiteral("记%1").arg(n + 10);
            Voucher(file, t, cer, tt,
                    {{january ? "零星收款" : "零星付款", "1001", january ? 1 : -1, double(n), 0}});
        }
    }
    void RegisterWindows() override {
        RegisterBookWindows();
        CZwDataType::SetDocumentWindows(
            kKind, [] { return new CZwSanLDoc; }, [] { return new RecordingBookView; });
    }
};

TEST_F(PrintSeveralTest, EachBookPrintsWithItsCarryRows) {
    AddCashLines();
    PdfPrinting printing(dir.file("several.pdf"));
    bool printDialogAsked = false;
    ui.onPrint([&](fw::PrintChoice&) { return printDialogAsked = true; });

    CZwSanLDoc* doc = Book("6001");
    auto* view = dynamic_cast<RecordingBookView*>(ViewOf<CZwSanLView>(doc));
    ASSERT_NE(view, nullptr);
    const QStringList ownRows = Summaries(doc);

    QVector<RecordingBookView::Page> printed[2];
    const unsigned commands[2] = {res::ID_ZW_PRINT_SEVERAL_BOOKS,
                                  res::ID_ZW_FORM_PRINT_SEVERAL_BOOKS};
    for (int kind = 0; kind < 2; ++kind) {
        ui.onModal<CAccountDirDlg>([](CAccountDirDlg& d) {
            qobject_cast<QLineEdit*>(d.control(CAccountDirDlg::kStartMonthId))->setText("01");
            qobject_cast<QLineEdit*>(d.control(CAccountDirDlg::kEndMonthId))->setText("02");
            d.list()->clearSelection();
            d.list()->SelectItems({"1001", "1002", "1012"});
            d.pressOk();
        });
        RecordingBookView::pages.clear();
        ASSERT_TRUE(fw::runCommand(*view, commands[kind]));
        printed[kind] = RecordingBookView::pages;
        EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
        EXPECT_FALSE(printDialogAsked);
        // The window is back on its own book.
        EXPECT_EQ(doc->m_strAccount, "6001");
        EXPECT_EQ(Summaries(doc), ownRows);
        EXPECT_TRUE(view->PageLineRows().isEmpty());
    }
    EXPECT_EQ(doc->m_strLastMonth, "02");

    for (int kind = 0; kind < 2; ++kind) {
        QStringList accounts;
        for (const RecordingBookView::Page& page : printed[kind]) {
            if (accounts.isEmpty() || accounts.last() != page.account) accounts << page.account;
            EXPECT_EQ(page.form, kind == 1);
        }
        // The parent's month totals, then each sub-account; 1012 has no lines.
        EXPECT_EQ(accounts, QStringList({"1001", "1002", "1002-01", "1002-02"}));
    }
    // The same pages either way.
    ASSERT_EQ(printed[0].size(), printed[1].size());
    for (int p = 0; p < printed[0].size(); ++p) EXPECT_EQ(printed[0][p].rows, printed[1][p].rows);

    // Cash: opening, 1 payment and 40 receipts in January with the month's
    // total, 40 payments in February with the month's and the year's: 85
    // rows over several pages.
    QVector<RecordingBookView::Page> cash;
    for (const RecordingBookView::Page& page : printed[0])
        if (page.account == "1001") cash << page;
    ASSERT_GE(cash.size(), 2);
    const int perPage = cash.first().rowsPerPage;
    QVector<QStringList> bookRows;
    double debit = 0, credit = 0;
    for (int p = 0; p < cash.size(); ++p) {
        const QVector<QStringList>& rows = cash[p].rows;
        if (p + 1 < cash.size()) {
            ASSERT_EQ(rows.size(), perPage) << "page " << p;
        }
        for (int r = 0; r < rows.size(); ++r) {
            const QString summary = rows[r].at(0);
            if (summary == "  过  次  页") {
                // The last row of a page: the sums since the last total
                // row, carried onto the first row of the next page.
                EXPECT_EQ(r, rows.size() - 1);
                EXPECT_EQ(rows[r].at(1).toDouble(), debit) << "page " << p;
                EXPECT_EQ(rows[r].at(2).toDouble(), credit) << "page " << p;
                EXPECT_EQ(rows[r].at(3), rows[r - 1].at(3));
                ASSERT_LT(p + 1, cash.size());
                QStringList carried = rows[r];
                carried[0] = "  承  前  页";
                EXPECT_EQ(cash[p + 1].rows.first(), carried);
                continue;
            }
            if (summary == "  承  前  页") {
                EXPECT_EQ(r, 0);
                continue;
            }
            if (summary.isEmpty() && rows[r].at(3).isEmpty()) continue;  // a blank last row
            if (summary.contains("合") || summary.contains("累") || summary == "年初余额")
                debit = credit = 0;
            else
                debit += rows[r].at(1).toDouble(), credit += rows[r].at(2).toDouble();
            bookRows << rows[r];
        }
        EXPECT_EQ(rows.last().at(0) == "  过  次  页" || rows.last().at(0).isEmpty(),
                  p + 1 < cash.size())
            << "page " << p;
    }
    // Without the carry rows the pages hold the book, row for row.
    ASSERT_EQ(bookRows.size(), 85);
    EXPECT_EQ(bookRows.first().at(0), "年初余额");
    EXPECT_EQ(bookRows.last().at(0), "  本 年 累 计");
    EXPECT_EQ(bookRows.at(82).at(3), "1150");  // 500 - 50 + 820 - 2420, a credit
    // The month totals of the parent and the short books carry nothing.
    for (const RecordingBookView::Page& page : printed[0]) {
        if (page.account == "1001") continue;
        for (const QStringList& row : page.rows)
            EXPECT_FALSE(row.at(0).contains("次") || row.at(0).contains("前"))
                << page.account.toStdString();
    }
}

// Behind the print dialog the job already holds its carry rows; the screen
// still shows the book's own rows, and cancelling takes the carry rows out.
TEST_F(PrintSeveralTest, TheScreenKeepsTheBookBehindThePrintDialog) {
    AddCashLines();
    PdfPrinting printing(dir.file("cash.pdf"));
    CZwSanLDoc* doc = Book("1001");
    auto* view = dynamic_cast<RecordingBookView*>(ViewOf<CZwSanLView>(doc));
    ASSERT_NE(view, nullptr);
    view->FinishLoading();
    const QStringList ownRows = Summaries(doc);
    bool held = false;
    QStringList drawn;
    ui.onPrint([&](fw::PrintChoice&) {
        held = !view->PageLineRows().isEmpty();
        QImage screen(800, 600, QImage::Format_RGB32);
        QPainter painter(&screen);
        CKqGridDC dc;
        dc.painter = &painter;
        dc.first = std::max(0, view->PageLineRows().value(0) - 2);  // rows about a page break
        RecordingBookView::screenTexts.clear();
        view->OnDraw(dc);
        drawn = RecordingBookView::screenTexts;
        return false;
    });
    view->OnFilePrint();
    EXPECT_TRUE(held);
    EXPECT_TRUE(drawn.contains("零星收款"));
    EXPECT_FALSE(drawn.contains("  过  次  页"));
    EXPECT_FALSE(drawn.contains("  承  前  页"));
    EXPECT_EQ(Summaries(doc), ownRows);
    EXPECT_TRUE(view->PageLineRows().isEmpty());
}

// Printed into files, each account's book proposes a file of its own.
TEST_F(PrintSeveralTest, EachAccountProposesItsOwnFile) {
    PdfPrinting printing(dir.file("unused.pdf"));
    printing.printers.setOutputFile(QString());
    CZwSanLDoc* doc = Book("6001");
    CZwSanLView* view = ViewOf<CZwSanLView>(doc);
    ASSERT_NE(view, nullptr);
    ui.onModal<CAccountDirDlg>([](CAccountDirDlg& d) {
        d.list()->clearSelection();
        d.list()->SelectItems({"1001", "1002"});
        d.pressOk();
    });
    const QStringList codes = {"1001", "1002", "1002-01", "1002-02"};
    for (const QString& code : codes) ui.chooseFileNext(dir.file(code + ".pdf"));
    ASSERT_TRUE(fw::runCommand(*view, res::ID_ZW_PRINT_SEVERAL_BOOKS));
    QStringList proposed;
    for (const fw::FileChoice& choice : ui.fileChoices()) proposed << choice.fileName;
    EXPECT_EQ(proposed, QStringList({"会计账簿 1001.pdf", "会计账簿 1002.pdf",
                                     "会计账簿 1002-01.pdf", "会计账簿 1002-02.pdf"}));
    for (const QString& code : codes) EXPECT_GT(QFileInfo(dir.file(code + ".pdf")).size(), 0);
    // One book alone keeps the name of its kind.
    ui.chooseFileNext(dir.file("one.pdf"));
    view->OnFilePrintDirect();
    EXPECT_EQ(ui.fileChoices().last().fileName, "会计账簿.pdf");
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

class BalanceTableWindowTest : public BookWindowTest {
protected:
    // Opens the table through dialog 870, typing the end date and the account.
    CZwFaShengEDoc* OpenTable(const QString& account, bool withPeriod, const QString& endMonth,
                              const QString& endDay) {
        ui.onModal<CLedgerQueryDlg>([=](CLedgerQueryDlg& d) {
            const auto set = [&d](int id, const QString& text) {
                qobject_cast<QLineEdit*>(d.control(id))->setText(text);
            };
            set(CLedgerQueryDlg::kStartYearId, "2026");
            set(CLedgerQueryDlg::kStartMonthId, "1");
            set(CLedgerQueryDlg::kStartDayId, "1");
            set(CLedgerQueryDlg::kEndYearId, "2026");
            set(CLedgerQueryDlg::kEndMonthId, endMonth);
            set(CLedgerQueryDlg::kEndDayId, endDay);
            set(CLedgerQueryDlg::kAccountId, account);
            qobject_cast<QRadioButton*>(d.control(withPeriod ? CLedgerQueryDlg::kWithPeriodId
                                                             : CLedgerQueryDlg::kBalanceOnlyId))
                ->setChecked(true);
            d.pressOk();
            if (d.isVisible()) d.pressCancel();
        });
        return OpenEntry<CZwFaShengEDoc>(balancetable::kKind);
    }
    static QStringList Codes(CZwFaShengEDoc* doc) {
        QStringList codes;
        for (int r = 0; r < doc->GetRowCount(); ++r) codes << doc->AccountOf(r);
        return codes;
    }
};

TEST_F(BalanceTableWindowTest, QueryRefusalsKeepTheDialogOpen) {
    EXPECT_EQ(OpenTable("", true, "2", "30"), nullptr);
    EXPECT_EQ(ui.messageTexts(), QStringList{"终止日不合理，请重输！"});
    EXPECT_EQ(OpenTable("1001", true, "12", "31"), nullptr);
    EXPECT_EQ(ui.messageTexts().last(), "科目“1001”不存在或没有子科目，请重输！");
}

// Opening, period and closing amounts by account; 子目余额 and 后退 step
// through the chart and back onto the account left.
TEST_F(BalanceTableWindowTest, AmountsAndSteppingThroughTheChart) {
    CZwFaShengEDoc* doc = OpenTable("", true, "12", "31");
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    EXPECT_EQ(doc->FormNo(), balancetable::FormNumber(true, 1));
    EXPECT_EQ(Codes(doc), QStringList({"1001", "1002", "1403", "6001"}));
    using balancetable::FieldClosing;
    EXPECT_EQ(Cell(doc, 0, FieldClosing), "450");
    EXPECT_EQ(Cell(doc, 1, FieldClosing), "150");
    EXPECT_EQ(Cell(doc, 1, balancetable::FieldClosingDirection), "贷");
    EXPECT_EQ(Cell(doc, 3, balancetable::FieldCredit), "100");

    CZwFaShengEView* view = ViewOf<CZwFaShengEView>(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(fw::queryCommand(*view, res::ID_KQ_GO_BACK).enabled());
    view->SetCurrentCell(1, 0, 0, "TEXT");
    ASSERT_TRUE(fw::queryCommand(*view, res::ID_KQ_GO_FORWARD).enabled());
    EXPECT_TRUE(fw::runCommand(*view, res::ID_KQ_GO_FORWARD));
    EXPECT_EQ(doc->m_query.account, "1002");
    EXPECT_EQ(Codes(doc), QStringList({"1002-01", "1002-02"}));

    // The book of a row's account, and from it the voucher of its first line.
    CZwSanLDoc* book =
        OpenWithArgs<CZwSanLDoc>(accountbook::kKind, {"01", "12", doc->AccountOf(0)});
    CZwSanLView* bookView = ViewOf<CZwSanLView>(book);
    ASSERT_NE(bookView, nullptr);
    EXPECT_EQ(book->m_strAccount, "1002-01");
    bookView->SetCurrentCell(0, 0, 0, "TEXT");
    EXPECT_TRUE(fw::runCommand(*bookView, res::ID_ZW_VIEW_VOUCHER));
    EXPECT_EQ(OpenDocuments<CDulkpzDoc>(), 1);

    EXPECT_TRUE(fw::runCommand(*view, res::ID_KQ_GO_BACK));
    EXPECT_EQ(doc->m_query.account, "");
    EXPECT_EQ(view->CurrentCell().row, 1);
}

// Ctrl+O in a table shown with its period amounts (a layout of its own)
// asks again with the dates and the kind of table just chosen.
TEST_F(BalanceTableWindowTest, CtrlOAsksWithTheLastQuery) {
    CZwFaShengEDoc* doc = OpenTable("", true, "6", "30");
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    ASSERT_EQ(doc->FormNo(), balancetable::FormNumber(true, 1));
    CZwFaShengEView* view = ViewOf<CZwFaShengEView>(doc);
    ASSERT_NE(view, nullptr);

    QStringList shown;
    ui.onModal<CLedgerQueryDlg>([&shown](CLedgerQueryDlg& d) {
        for (int id : {CLedgerQueryDlg::kEndMonthId, CLedgerQueryDlg::kEndDayId})
            shown << qobject_cast<QLineEdit*>(d.control(id))->text();
        shown
            << (qobject_cast<QRadioButton*>(d.control(CLedgerQueryDlg::kWithPeriodId))->isChecked()
                    ? "发生额"
                    : "余额");
        d.pressOk();
    });
    CZwFaShengEDoc* reopened = ReopenByCtrlO<CZwFaShengEDoc>(view);
    EXPECT_EQ(shown, QStringList({"06", "30", "发生额"}));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->m_query.endDate, "20260630");
    EXPECT_EQ(reopened->FormNo(), balancetable::FormNumber(true, 1));
}

// Beside another program's write a query of the table that waits longer
// than its patience says the read's words once and leaves the rows, the
// query and the current row as they were, and one whose wait is given up
// leaves them without a word; a write that ends within the patience is
// waited for and the table shows the file after it.
TEST_F(BalanceTableWindowTest, AQueryBesideAWriteEndsWithTheAnswerOrLeavesTheTable) {
    CZwFaShengEDoc* doc = OpenTable("", true, "12", "31");
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    CZwFaShengEView* view = ViewOf<CZwFaShengEView>(doc);
    ASSERT_NE(view, nullptr);
    view->SetCurrentCell(1, 0, 0, "TEXT");
    ASSERT_TRUE(fw::runCommand(*view, res::ID_KQ_GO_FORWARD));
    ASSERT_EQ(Codes(doc), QStringList({"1002-01", "1002-02"}));
    view->SetCurrentCell(1, 0, 0, "TEXT");
    const QStringList closing = Column(doc, balancetable::FieldClosing);
    const CLedgerQuery query = doc->m_query;
    const int form = doc->FormNo();

    fw::Database writer;
    const QString words = HoldTheFile(writer, 300);
    ASSERT_FALSE(words.isEmpty());
    for (const fw::CommandId id : {res::ID_KQ_REFRESH, res::ID_KQ_GO_BACK, res::ID_ZW_ALL_LEVELS,
                                   res::ID_ZW_INCLUDE_RECORDS, res::ID_ZW_DROP_NO_MOVEMENT}) {
        SCOPED_TRACE(id);
        const qsizetype shown = ui.messageTexts().size();
        EXPECT_TRUE(fw::runCommand(*view, id));
        EXPECT_EQ(ui.messageTexts().mid(shown), QStringList{words});
        EXPECT_EQ(Codes(doc), QStringList({"1002-01", "1002-02"}));
        EXPECT_EQ(Column(doc, balancetable::FieldClosing), closing);
        EXPECT_EQ(doc->m_query.account, query.account);
        EXPECT_EQ(doc->m_query.levelMode, query.levelMode);
        EXPECT_EQ(doc->m_query.include, query.include);
        EXPECT_EQ(doc->m_query.dropNoMovement, query.dropNoMovement);
        EXPECT_EQ(doc->FormNo(), form);
        EXPECT_EQ(view->CurrentCell().row, 1);
    }

    // 后退 whose wait is given up with 取消 leaves the table as it was
    // without a word.
    db->setReadPatience(5000);
    db->setWaitTexts("读", "写");
    ui.giveUpWaitAfter(0);
    const qsizetype waited = ui.waits().size();
    const qsizetype before = ui.messageTexts().size();
    EXPECT_TRUE(fw::runCommand(*view, res::ID_KQ_GO_BACK));
    EXPECT_EQ(ui.waits().size(), waited + 1);
    EXPECT_EQ(ui.messageTexts().mid(before), QStringList());
    EXPECT_EQ(Codes(doc), QStringList({"1002-01", "1002-02"}));
    EXPECT_EQ(doc->m_query.account, query.account);
    EXPECT_EQ(view->CurrentCell().row, 1);
    db->setWaitTexts("", "");

    // The other program saves a line of 建行 and commits a moment later.
    Line(writer, "20260320", "记05", "03", 1, "存现", "1002-02", 1, 70, 0);
    Line(writer, "20260320", "记05", "03", 2, "存现", "1001", -1, 70, 0);
    db->setReadPatience(10000);
    std::thread commit([&writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        writer.executeNative("COMMIT");
    });
    const qsizetype shown = ui.messageTexts().size();
    EXPECT_TRUE(fw::runCommand(*view, res::ID_KQ_REFRESH));
    commit.join();
    EXPECT_EQ(ui.messageTexts().mid(shown), QStringList());
    EXPECT_EQ(Codes(doc), QStringList({"1002-01", "1002-02"}));
    EXPECT_EQ(Column(doc, balancetable::FieldClosing), QStringList({closing.at(0), "120"}));
}

// The context menu beside another program's long write waits for the
// file once, with its box, and then shows the menu without 子目余额; the
// tool bar's updates meanwhile wait for nothing. Once the file is free the
// menu offers it again.
TEST_F(BalanceTableWindowTest, TheContextMenuWaitsOnce) {
    frame->resize(1000, 700);
    CZwFaShengEDoc* doc = OpenTable("", true, "12", "31");
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    CZwFaShengEView* view = ViewOf<CZwFaShengEView>(doc);
    ASSERT_NE(view, nullptr);
    view->SetCurrentCell(1, 0, 0, "TEXT");  // 银行存款, which has sub-accounts
    const auto offered = [&] {
        for (const auto& item : ui.menus().last())
            if (item.id == res::ID_KQ_GO_FORWARD) return item.enabled;
        return false;
    };
    QWidget* grid = view->area()->viewport();
    const QPoint at = grid->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->mapToGlobal(at));

    fw::Database writer;
    ASSERT_FALSE(HoldTheFile(writer, 800).isEmpty());
    db->setWaitTexts(QStringLiteral("等待读"), QStringLiteral("等待写"));
    QApplication::sendEvent(grid, &click);
    EXPECT_EQ(ui.waits().size(), 1);
    ASSERT_EQ(ui.menus().size(), 1);
    EXPECT_FALSE(offered());
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < 1200) QCoreApplication::processEvents();
    EXPECT_EQ(ui.waits().size(), 1);
    EXPECT_EQ(ui.messageTexts(), QStringList());
    writer.executeNative("ROLLBACK");
    db->setWaitTexts({}, {});
    db->setReadPatience(fw::Database::kWriterPatienceMs);

    QApplication::sendEvent(grid, &click);
    ASSERT_EQ(ui.menus().size(), 2);
    EXPECT_TRUE(offered());
}

// On the screen the code column shows every account's name, the current
// row's as well, and the totals row groups its amounts as the rows do.
TEST_F(BalanceTableWindowTest, TheScreenShowsNamesAndGroupedAmounts) {
    Voucher(*db, "20260320", "记05", "03",
            {{"收款", "1001", 1, 12345.6, 0}, {"收款", "6001", -1, 12345.6, 0}});
    CZwFaShengEDoc* doc = OpenTable("", true, "12", "31");
    ASSERT_NE(doc, nullptr) << ui.messageTexts().join('\n').toStdString();
    CZwFaShengEView* view = ViewOf<CZwFaShengEView>(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->CurrentCell().row, 0);
    const QList<kqtest::PaintedText> painted = kqtest::PaintedTexts(*view->area()->viewport());
    QStringList shown, totalsRow;
    qreal totalsY = -1;
    for (const kqtest::PaintedText& t : painted) {
        shown << t.text;
        if (t.text.startsWith(QStringLiteral("合"))) totalsY = t.at.y();
    }
    for (const kqtest::PaintedText& t : painted)
        if (t.at.y() == totalsY) totalsRow << t.text;
    for (const char* name : {"库存现金", "银行存款", "原材料", "主营业务收入"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(shown.contains("1001")) << shown.join(' ').toStdString();
    EXPECT_TRUE(totalsRow.contains("12,795.60")) << totalsRow.join(' ').toStdString();
    const QRegularExpression ungrouped(QStringLiteral("^-?\\d{4,}(\\.\\d*)?$"));
    for (const QString& text : shown)
        EXPECT_FALSE(ungrouped.match(text).hasMatch()) << text.toStdString();
}

}  // namespace
