// The report window: the sheet view in the report frame, opened through the
// report module, driven with keys and the mouse as a bookkeeper would, with
// its splitter, its format tool bar and its status bar; and one painting of
// a small sheet against an image of the lines and texts it must show.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

#include "platform/ui/fonts.h"
#include "report/report_windows.h"
#include "reportview/kqbbselection.h"
#include "reportview/sheetgen.h"
#include "reportview/ui/kqbbchildfrm.h"
#include "reportview/ui/kqbbsheetpainter.h"
#include "reportview/ui/kqbbsplitter.h"
#include "reportview/ui/kqbbview.h"
#include "reportview/ui/kqbbwindows.h"
#include "res/commandids.h"
#include "support/toolbaricons.h"

namespace {

class ReportWindowTest : public kqtest::ReportWindowTest {
protected:
    void SetUp() override {
        RegisterReportWindows();
        kqtest::ReportWindowTest::SetUp();
        frame->resize(1200, 800);
        frame->show();
    }
    // A report of the given size saved as number 1 and opened in a window.
    CKqbbDoc* open(int rows, int columns) {
        kqtest::MakeReportSheet(rows, columns).SaveDataToDb(1, QString(), false, books.db());
        CKqbbDoc* doc = openDb(1);
        if (!doc) return nullptr;
        view = dynamic_cast<CKqbbView*>(doc->views().first());
        child = view ? dynamic_cast<CKqbbChildFrm*>(view->frame()) : nullptr;
        QApplication::processEvents();
        return doc;
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, k, m, text);
        QApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, k, m, text);
        QApplication::sendEvent(view, &release);
    }
    void type(const QString& text) {
        for (QChar c : text) key(0, Qt::NoModifier, QString(c));
    }
    void mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers m = Qt::NoModifier) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, m);
        QApplication::sendEvent(view, &event);
    }
    void click(QPoint at, Qt::KeyboardModifiers m = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, at, m);
        mouse(QEvent::MouseButtonRelease, at, m);
    }
    // The centre of a cell in the view's client coordinates.
    QPoint cellPoint(int column, int row) {
        return view->Geometry().CellRect(column, row).center() - view->ScrollPosition();
    }
    QString text(CKqbbDoc* doc, int column, int row) {
        return doc->m_data.aText[doc->m_data.CellIndex(row, column)];
    }

    CKqbbView* view = nullptr;
    CKqbbChildFrm* child = nullptr;
};

TEST_F(ReportWindowTest, MenuAndKeysReachTheDocumentAndTheView) {
    CKqbbDoc* doc = openFile(QString());
    ASSERT_NE(doc, nullptr);
    doc->m_data.Resize(2, 2);
    doc->m_data.aText[1] = QStringList({"", "", "", "100"}).join(QChar(1));
    QStringList menus;
    for (QAction* a : frame->menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, QStringList(
                         {"文件(&F)", "编辑(&E)", "格式(&O)", "报表(&R)", "查看(&V)", "帮助(&H)"}));

    // The storage commands change where the next save goes and the title.
    EXPECT_TRUE(frame->sendCommand(CKqbbDoc::kStoreInDatabase));
    EXPECT_EQ(doc->m_nStorage, CKqbbDoc::DatabaseStorage);
    EXPECT_EQ(doc->title(), "新报表");
    EXPECT_TRUE(frame->sendCommand(CKqbbDoc::kStoreInFile));
    EXPECT_EQ(doc->title(), "新报表文件");

    // F3 shows the sub-table values while a sub-table is open.
    EXPECT_FALSE(frame->sendCommand(CKqbbView::kEditSubTable));
    doc->m_bSubTable = true;
    auto* view = dynamic_cast<CKqbbView*>(doc->views().first());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(frame->sendCommand(CKqbbView::kEditSubTable));
    EXPECT_EQ(doc->m_nEditMode, CKqbbDoc::SubTableValue);
    EXPECT_EQ(doc->GetCellEditText(1, 0, false, false), "100");

    // The format tool bar is shown and hidden from the menu.
    auto* reportFrame = dynamic_cast<CKqbbChildFrm*>(view->frame());
    ASSERT_NE(reportFrame, nullptr);
    EXPECT_FALSE(reportFrame->FormatBar()->isHidden());
    EXPECT_TRUE(frame->sendCommand(CKqbbChildFrm::kFormatBar));
    EXPECT_TRUE(reportFrame->FormatBar()->isHidden());

    // A read-only report offers no save.
    doc->m_bReadOnly = true;
    EXPECT_FALSE(frame->sendCommand(res::ID_FILE_SAVE));
    EXPECT_FALSE(frame->sendCommand(CKqbbDoc::kSaveAsText));
}

// 查看 ticks and switches the report window's own bars; 文件's 关闭 and
// Ctrl+F4 close the window after the question to save.
TEST_F(ReportWindowTest, ItsViewMenuSwitchesItsOwnBarsAndCtrlF4ClosesIt) {
    CKqbbDoc* doc = open(3, 3);
    ASSERT_NE(doc, nullptr);
    QMenu* file = frame->menuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    QList<fw::CommandId> fileItems;
    for (QAction* a : file->actions()) fileItems << fw::commandIdOf(a);
    EXPECT_TRUE(fileItems.contains(res::ID_FILE_CLOSE));

    const struct {
        fw::CommandId id;
        QWidget* bar;
    } bars[] = {{res::ID_VIEW_TOOLBAR, child->MainBar()},
                {res::ID_VIEW_STATUS_BAR, child->statusBar()},
                {CKqbbChildFrm::kFormatBar, child->FormatBar()}};
    for (const auto& b : bars) {
        SCOPED_TRACE(b.id);
        EXPECT_TRUE(fw::queryCommand(*frame, b.id).checked());
        EXPECT_TRUE(frame->sendCommand(b.id));
        EXPECT_TRUE(b.bar->isHidden());
        EXPECT_FALSE(fw::queryCommand(*frame, b.id).checked());
        EXPECT_TRUE(frame->sendCommand(b.id));
        EXPECT_FALSE(b.bar->isHidden());
    }

    // A changed report asks first: Cancel keeps the window, No closes it.
    view->setFocus();
    type(QStringLiteral("改"));
    key(Qt::Key_Return);
    ASSERT_TRUE(doc->IsModified());
    const auto windows = [this] { return frame->mdiArea()->subWindowList().size(); };
    ASSERT_EQ(windows(), 1);
    ui.answerNext(fw::MsgAnswer::Cancel);
    key(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(ui.messageTexts().size(), 1);
    EXPECT_EQ(windows(), 1);
    ui.answerNext(fw::MsgAnswer::No);
    key(Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(ui.messageTexts().size(), 2);
    EXPECT_EQ(windows(), 0);
}

// Both tool bars of the report show a picture on every button, with the
// button's text as its tip, also where the desktop has no icon theme.
TEST_F(ReportWindowTest, EveryToolBarButtonShowsAPicture) {
    kqtest::NoIconTheme noTheme;
    ASSERT_NE(open(2, 2), nullptr);
    EXPECT_EQ(kqtest::CommandButtons(*child), 46);
    EXPECT_EQ(kqtest::ButtonsWithoutIcon(*child), QStringList());
}

// A new report has no cells: its sheet shows the way to them, the grey
// 报表计算 says why it is grey, and the status bar speaks Chinese.
TEST_F(ReportWindowTest, ANewReportShowsTheWayToItsCells) {
    CKqbbDoc* doc = openFile(QString());
    ASSERT_NE(doc, nullptr);
    view = dynamic_cast<CKqbbView*>(doc->views().first());
    child = dynamic_cast<CKqbbChildFrm*>(view->frame());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(doc->m_data.nRowNum, 0);
    QApplication::processEvents();

    // The hint stands below the header strips.
    const QImage sheet = view->grab().toImage();
    const QSize strip = view->GetHeaderSize();
    const QRgb base = view->palette().color(QPalette::Base).rgb();
    int inked = 0;
    for (int y = strip.height() + 12; y < strip.height() + 40; ++y)
        for (int x = strip.width() + 12; x < std::min(sheet.width(), 400); ++x)
            inked += sheet.pixel(x, y) != base;
    EXPECT_GT(inked, 50);

    const auto calculateTip = [this] {
        child->updateCommandUI();
        for (QAction* action : child->MainBar()->actions())
            if (fw::commandIdOf(action) == res::ID_BB_CALCULATE) return action->toolTip();
        return QString();
    };
    EXPECT_TRUE(calculateTip().startsWith("报表计算\n本表还没有单元格"))
        << qPrintable(calculateTip());
    doc->m_data.Resize(2, 2);
    EXPECT_TRUE(calculateTip().contains("子表")) << qPrintable(calculateTip());
    // The sheet's context menu says the same on its grey 报表计算.
    view->OnContextMenu(QPoint());
    ASSERT_FALSE(ui.menus().isEmpty());
    QString contextTip;
    for (const auto& item : ui.menus().last())
        if (item.id == res::ID_BB_CALCULATE) contextTip = item.tip;
    EXPECT_TRUE(contextTip.contains("子表")) << qPrintable(contextTip);

    QStringList panes;
    for (const QLabel* pane : child->findChildren<QLabel*>()) panes << pane->text();
    EXPECT_TRUE(panes.contains("大写") && panes.contains("数字")) << qPrintable(panes.join('|'));
}

TEST_F(ReportWindowTest, TypingMovingAndUndoAsABookkeeperDoes) {
    CKqbbDoc* doc = open(40, 8);
    ASSERT_NE(doc, nullptr);
    view->setFocus();
    click(cellPoint(3, 2));
    EXPECT_EQ(doc->m_data.ptCur, (CKqbbPair{3, 2}));
    EXPECT_EQ(child->StatusText(2), "D栏,3行");

    // Typing goes in at the caret; Home puts the caret first.
    key(Qt::Key_Home);
    type(QStringLiteral("合计"));
    EXPECT_TRUE(text(doc, 3, 2).startsWith(QStringLiteral("合计")));
    EXPECT_EQ(doc->m_data.nCaret, 4) << "two Chinese characters, four bytes";
    EXPECT_FALSE(view->CaretRect().isEmpty());
    key(Qt::Key_Left);
    EXPECT_EQ(doc->m_data.nCaret, 2) << "over one whole character";

    // Enter goes to the next row with the caret first; Right at a text's
    // end goes to the next column.
    key(Qt::Key_Return);
    EXPECT_EQ(doc->m_data.ptCur, (CKqbbPair{3, 3}));
    EXPECT_EQ(doc->m_data.nCaret, 0);
    key(Qt::Key_End);
    key(Qt::Key_Right);
    EXPECT_EQ(doc->m_data.ptCur, (CKqbbPair{4, 3}));

    // One Ctrl+Z takes back the whole typing into the cell; Ctrl+Y brings it.
    EXPECT_TRUE(frame->sendCommand(CKqbbView::kUndo));
    EXPECT_FALSE(text(doc, 3, 2).startsWith(QStringLiteral("合计")));
    EXPECT_EQ(doc->m_data.ptCur, (CKqbbPair{3, 2}));
    EXPECT_TRUE(frame->sendCommand(CKqbbView::kRedo));
    EXPECT_TRUE(text(doc, 3, 2).startsWith(QStringLiteral("合计")));
    EXPECT_TRUE(doc->IsModified());

    // Text of an input method goes in as typed text.
    QInputMethodEvent composing(QStringLiteral("zhong"), {});
    QApplication::sendEvent(view, &composing);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中"));
    QApplication::sendEvent(view, &commit);
    QInputMethodEvent second;
    second.setCommitString(QStringLiteral("文"));
    QApplication::sendEvent(view, &second);
    EXPECT_TRUE(text(doc, 3, 2).contains(QStringLiteral("中文")));
    // Both commits are one step of typing into the cell.
    EXPECT_TRUE(frame->sendCommand(CKqbbView::kUndo));
    EXPECT_FALSE(text(doc, 3, 2).contains(u'中'));
    EXPECT_TRUE(text(doc, 3, 2).startsWith(QStringLiteral("合计")));

    // Over a range the first typed character is kept and the range ends.
    click(cellPoint(1, 1));
    click(cellPoint(2, 4), Qt::ShiftModifier);
    EXPECT_EQ(doc->m_data.nSelMode, CKqbbSelection::RangeMode);
    type("7");
    EXPECT_EQ(doc->m_data.nSelMode, CKqbbSelection::CellMode);
    EXPECT_EQ(doc->m_data.ptCur, (CKqbbPair{1, 1}));
    EXPECT_TRUE(CKqbbData::GetCellPart(text(doc, 1, 1), 0).contains(u'7'));

    // A read-only report takes no typing, but the current cell still moves.
    doc->m_bReadOnly = true;
    const QString before = text(doc, 1, 1);
    type("8");
    EXPECT_EQ(text(doc, 1, 1), before);
    key(Qt::Key_Down);
    EXPECT_EQ(doc->m_data.ptCur, (CKqbbPair{1, 2}));
    EXPECT_FALSE(frame->sendCommand(CKqbbView::kUndo));
}

TEST_F(ReportWindowTest, MouseSelectsHeadersDragsAndResizes) {
    CKqbbDoc* doc = open(200, 8);
    ASSERT_NE(doc, nullptr);
    const CKqbbGeometry g = view->Geometry();
    const QSize strip = g.HeaderSize();

    // A column letter selects the column and makes its first row current.
    click(QPoint(g.CellRect(2, 0).center().x(), strip.height() / 2));
    EXPECT_EQ(doc->m_data.nSelMode, CKqbbSelection::RangeMode);
    EXPECT_EQ(doc->m_data.ptCur, (CKqbbPair{2, 0}));
    EXPECT_TRUE(CKqbbSelection(*doc).IsCellSelected(2, 199));
    EXPECT_TRUE(CKqbbSelection(*doc).IsCellSelected(2, -1));
    // The corner selects the whole sheet.
    click(QPoint(2, 2));
    EXPECT_TRUE(CKqbbSelection(*doc).IsCellSelected(-1, -1));

    // Dragging from the last whole row below the pane grows the range a row
    // at every tick of the timer while the pointer rests there, and the
    // pane follows.
    const int last = g.Rows().IndexAt(view->GetCellArea(true).height()) - 1;
    mouse(QEvent::MouseButtonPress, cellPoint(1, last));
    mouse(QEvent::MouseMove, QPoint(cellPoint(1, last).x(), view->height() + 30));
    const int corner = doc->m_data.ptSelTo.y;
    view->timers().fire(CKqbbView::kDragTimer);
    view->timers().fire(CKqbbView::kDragTimer);
    EXPECT_EQ(doc->m_data.ptSelTo.y, corner + 2);
    EXPECT_GT(view->FirstRow(), 0);
    mouse(QEvent::MouseButtonRelease, QPoint(cellPoint(1, last).x(), view->height() + 30));
    EXPECT_FALSE(view->timers().isActive(CKqbbView::kDragTimer));

    // A row border dragged above the row's top collapses the row and ends
    // the row above at the border; one undo puts both back.
    key(Qt::Key_Home, Qt::ControlModifier);
    const QRect row3 = view->Geometry().CellRect(0, 2);
    const QPoint border(strip.width() / 2, row3.bottom() + 1);
    mouse(QEvent::MouseButtonPress, border);
    mouse(QEvent::MouseMove, border - QPoint(0, row3.height() + 10));
    mouse(QEvent::MouseButtonRelease, border - QPoint(0, row3.height() + 10));
    EXPECT_EQ(doc->m_data.aRowHeight[2], 0);
    EXPECT_LT(doc->m_data.aRowHeight[1], 66);
    EXPECT_TRUE(frame->sendCommand(CKqbbView::kUndo));
    EXPECT_EQ(doc->m_data.aRowHeight[1], 66);
    EXPECT_EQ(doc->m_data.aRowHeight[2], 66);
}

TEST_F(ReportWindowTest, FormatBarZoomAndSplitPanes) {
    CKqbbDoc* doc = open(30, 10);
    ASSERT_NE(doc, nullptr);
    QComboBox* zoom = child->Combo(CKqbbChildFrm::ZoomBox);
    EXPECT_EQ(zoom->currentText(), "100%");
    EXPECT_EQ(child->Combo(CKqbbChildFrm::FontSizeBox)->count(), 16);

    // The font of the current cell (a bold 24 heading) shows in the boxes.
    EXPECT_EQ(child->Combo(CKqbbChildFrm::FontSizeBox)->currentText(), "24");
    EXPECT_EQ(doc->m_nBold, 1);

    child->OnBoxChosen(CKqbbChildFrm::ZoomBox, 2);
    EXPECT_EQ(doc->m_data.nScrFact, 75);
    EXPECT_EQ(doc->m_aChanged[CKqbbDocState::kSettingsCounter], 1);
    EXPECT_EQ(view->GetHeaderSize(), QSize(22, 15));
    child->OnBoxChosen(CKqbbChildFrm::ZoomBox, 2);
    EXPECT_EQ(doc->m_aChanged[CKqbbDocState::kSettingsCounter], 1) << "the same zoom again";

    // A size chosen from the list goes into the selected cells; Shift+Right
    // inside a text selects a character, Shift+click a range.
    key(Qt::Key_Down);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(doc->m_data.nSelMode, CKqbbSelection::TextMode);
    click(cellPoint(1, 1), Qt::ShiftModifier);
    EXPECT_EQ(doc->m_data.nSelMode, CKqbbSelection::RangeMode);
    child->OnBoxChosen(CKqbbChildFrm::FontSizeBox, 8);  // "20"
    EXPECT_EQ(CKqbbTextCodes::ApplyFormatCodes(text(doc, 0, 1), 1).font.lfHeight, 20);
    EXPECT_EQ(CKqbbTextCodes::ApplyFormatCodes(text(doc, 1, 1), 1).font.lfHeight, 20);
    EXPECT_EQ(CKqbbTextCodes::ApplyFormatCodes(text(doc, 2, 1), 1).font.lfHeight, 16);

    // Splitting: the new row of panes has no column letters and its own
    // first row; the boxes keep their lists.
    CKqbbSplitter* splitter = child->Splitter();
    splitter->SplitRows(100);
    splitter->SplitColumns(150);
    ASSERT_EQ(splitter->Panes().size(), 4);
    CKqbbView* lower = splitter->Pane(1, 1);
    EXPECT_EQ(lower->GetHeaderSize(), QSize(0, 0));
    EXPECT_EQ(splitter->Pane(1, 0)->GetHeaderSize(), QSize(22, 0));
    EXPECT_EQ(splitter->PaneIndex(lower), 3);
    EXPECT_EQ(child->Combo(CKqbbChildFrm::FontSizeBox)->count(), 16);
    // Panes of one row scroll together, the other row stays.
    lower->ScrollPanesVertically(CKqbbGeometry::LineForward);
    EXPECT_EQ(splitter->Pane(1, 0)->FirstRow(), 1);
    EXPECT_EQ(splitter->Pane(0, 0)->FirstRow(), 0);
    splitter->JoinColumns();
    splitter->JoinRows();
    EXPECT_EQ(splitter->Panes().size(), 1);
    EXPECT_EQ(doc->views().size(), 1);
}

TEST_F(ReportWindowTest, DamagedReportsOpenWithoutHarm) {
    CKqbbData s = kqtest::MakeReportSheet(6, 4);
    s.nScrFact = 0;          // a zoom that divides by nothing
    s.ptCur = {99, -5};      // a current cell off the sheet
    s.aRowHeight[1] = -300;  // a negative size
    s.aAlign[5] = {6, 4};    // a span far beyond the sheet
    s.aSpanFrom[5] = {-7, 1};
    s.aSpanTo[5] = {500, 900};
    s.aText[6] = QStringLiteral("\x1bO\x1bP12\x1bQ");    // codes without their FS
    s.aText[7] = QStringLiteral("\x1bP99999999\x1c大");  // a font beyond any screen
    const QString path = books.dir.file(QStringLiteral("坏.ZRQ"));
    ASSERT_TRUE(s.SaveFile(path));
    CKqbbDoc* doc = openFile(path);
    ASSERT_NE(doc, nullptr);
    view = dynamic_cast<CKqbbView*>(doc->views().first());
    EXPECT_EQ(doc->m_data.nScrFact, 25);
    EXPECT_EQ(doc->m_data.ptCur, (CKqbbPair{3, 0}));
    QImage image(view->size(), QImage::Format_RGB32);
    view->render(&image);
    key(Qt::Key_Down);
    type("x");
    EXPECT_EQ(doc->m_data.ptCur, (CKqbbPair{3, 2})) << "the collapsed row is passed over";
}

// The sheet painted without header strips against the image of the lines
// and texts it must show: a thin frame and grid, a thick line between A1
// and A2 (but thin at the pane's top edge), "甲" left in A1 and "12" right
// in B1 with its two decimals, both in the middle of their cells.
TEST(SheetPainting, ASmallSheetShowsItsLinesAndTexts) {
    CKqbbDocState doc;
    CKqbbData& s = doc.m_data;
    s.Resize(2, 2);
    s.aColWidth.fill(200);   // 75 pixels
    s.aRowHeight.fill(100);  // 37 pixels
    s.aText[0] = QStringLiteral("甲");
    s.aText[1] = QStringLiteral("12");
    s.aAlign[1] = {1, 0};
    s.aLineStyle[s.PointIndex(0, 0)].y = 2;  // thick top of A1, at the pane's edge
    s.aLineStyle[s.PointIndex(1, 0)].y = 2;  // thick line between A1 and A2
    const CKqbbGeometry g(s, false, false);
    CKqbbPane pane;
    pane.client = QSize(200, 100);
    pane.firstPaneRow = pane.firstPaneColumn = false;
    pane.showCurrent = false;
    QImage painted(pane.client, QImage::Format_RGB32);
    QPainter p1(&painted);
    CKqbbSheetPainter(doc, g, pane).DrawPane(p1);
    p1.end();

    QImage expected(pane.client, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter p2(&expected);
    // Each cell draws its left and top line, the last ones their right and
    // bottom line; a line ends before the next cell's.
    for (int x : {0, 75, 150}) p2.fillRect(QRect(x, 0, 1, 74), Qt::black);
    for (int y : {0, 37, 74}) p2.fillRect(QRect(0, y, 150, 1), Qt::black);
    p2.fillRect(QRect(-2, 35, 77, 3), Qt::black);  // A2's thick top, ending at its border
    fw::LogFont lf;
    CKqPathUtil().GetDefaultFont(lf);
    const QFont font = fw::toQFont(lf);
    const QFontMetrics m(font);
    p2.setFont(font);
    p2.setPen(Qt::black);
    // Texts stand in the middle of the cell less 3 pixels above and below,
    // A1 one pixel less for its thick top.
    const int a1 = 34 - (30 - m.height()) / 2, b1 = 34 - (31 - m.height()) / 2;
    p2.drawText(QPoint(5, a1 - m.descent()), QStringLiteral("甲"));
    // A new cell has two decimals.
    p2.drawText(QPoint(145 - m.horizontalAdvance("12.00"), b1 - m.descent()), "12.00");
    p2.end();

    int differing = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            differing += painted.pixel(x, y) != expected.pixel(x, y);
    if (differing) {
        painted.save(QStringLiteral("/tmp/sheetpainting-painted.png"));
        expected.save(QStringLiteral("/tmp/sheetpainting-expected.png"));
    }
    EXPECT_EQ(differing, 0) << "see /tmp/sheetpainting-*.png";
}

}  // namespace
