// The voucher window as a bookkeeper works it: keys typed into the grid, the
// commands of its menus and keys, closing it and the program, and the
// window commands of the main frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMdiArea>
#include <QTest>
#include <QToolBar>

#include "forms/ui/formchildfrm.h"
#include "forms/ui/kqgridarea.h"
#include "ledger/ui/dulkpzview.h"
#include "platform/sys/clock.h"
#include "platform/ui/childframe.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/commands.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "shell/kqenvironment.h"
#include "support/painttexts.h"
#include "support/userinput.h"
#include "voucherdocfixture.h"

namespace {

class VoucherWindowTest : public VoucherDocTest, protected kqtest::UserInput {
protected:
    void SetUp() override {
        VoucherDocTest::SetUp();
        frame->resize(1000, 700);
    }
    // A new voucher in its window, with the keyboard in its grid.
    void OpenNew() {
        doc = NewVoucher();
        ASSERT_NE(doc, nullptr);
        ASSERT_FALSE(doc->views().isEmpty());
        view = dynamic_cast<CDulkpzView*>(doc->views().first());
        ASSERT_NE(view, nullptr);
        view->area()->setFocus();
    }
    // Types into the grid.
    void Type(const QString& text) { UserInput::Type(view->area(), text); }
    // Types a row: summary, account, debit and credit, moving on with Tab.
    void TypeRow(int row, const QString& summary, const QString& account, const QString& debit,
                 const QString& credit) {
        view->SetCurrentCell(row, doc->FindColumnByField(CDulkpzDoc::FieldSummary), 0, "TEXT");
        for (const QString& text : {summary, account, debit, credit}) {
            Type(text);
            Key(view->area(), Qt::Key_Tab);
        }
    }
    void TypeBalancedVoucher(const QString& number) {
        SetHead(doc, "制证年", "2026");
        SetHead(doc, "制证月", "01");
        SetHead(doc, "制证日", "10");
        SetHead(doc, "凭证号", number);
        TypeRow(0, "收现", "1001", "100", "");
        TypeRow(1, "收现", "6001", "", "100");
    }
    int Windows() {
        flush();
        return int(frame->childFrames().size());
    }

    CDulkpzDoc* doc = nullptr;
    CDulkpzView* view = nullptr;
};

TEST_F(VoucherWindowTest, ANewVoucherWithTypedLinesIsNotClosedWithoutTheSaveQuestion) {
    const QString question = QStringLiteral("当前文档已发生了变化，存盘吗？");
    // By 文件→关闭 and by the window's close button: Cancel keeps the window,
    // No closes it with nothing stored.
    for (const bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "close button" : "文件→关闭");
        OpenNew();
        TypeBalancedVoucher("0001");
        ASSERT_TRUE(view->IsChanged()) << "typing marks the view";
        const auto close = [&] {
            if (byButton)
                frame->childFrames().first()->close();
            else
                frame->sendCommand(res::ID_FILE_CLOSE);
        };
        ui.answerNext(fw::MsgAnswer::Cancel);
        close();
        ASSERT_FALSE(ui.messages().isEmpty());
        EXPECT_EQ(ui.messageTexts().last(), question);
        EXPECT_EQ(Windows(), 1);
        ui.answerNext(fw::MsgAnswer::No);
        close();
        EXPECT_EQ(Windows(), 0);
        EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR"), 0);
    }
    // Yes saves before the window closes; a saved voucher closes unasked.
    OpenNew();
    TypeBalancedVoucher("0001");
    ui.answerNext(fw::MsgAnswer::Yes);
    frame->sendCommand(res::ID_FILE_CLOSE);
    EXPECT_EQ(Windows(), 0);
    EXPECT_EQ(Count("SELECT Count(*) FROM P0 WHERE TT='01' AND CER='0001'"), 2);
    OpenNew();
    TypeBalancedVoucher("0002");
    ASSERT_TRUE(frame->sendCommand(res::ID_FILE_SAVE));
    const qsizetype asked = ui.messages().size();
    frame->sendCommand(res::ID_FILE_CLOSE);
    EXPECT_EQ(Windows(), 0);
    EXPECT_EQ(ui.messages().size(), asked) << "nothing left to save";
}

// Lines typed without an amount yet are typing all the same: Ctrl+F4 asks
// before it drops them, while a voucher with nothing typed closes unasked.
TEST_F(VoucherWindowTest, CtrlF4AsksAlsoForLinesWithoutAnAmount) {
    const auto closeByKey = [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(view->area(), Qt::Key_F4, Qt::ControlModifier);
    };
    OpenNew();
    SetHeader(doc, "20260110", "0001");
    view->SetCurrentCell(0, doc->FindColumnByField(CDulkpzDoc::FieldSummary), 0, "TEXT");
    Type("提取现金");
    Key(view->area(), Qt::Key_Tab);
    Type("1001");
    Key(view->area(), Qt::Key_Tab);
    ui.answerNext(fw::MsgAnswer::Cancel);
    closeByKey();
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(ui.messageTexts().last(), "当前文档已发生了变化，存盘吗？");
    EXPECT_EQ(Windows(), 1);
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldAccount), "1001") << "the typing is kept";
    ui.answerNext(fw::MsgAnswer::No);
    closeByKey();
    EXPECT_EQ(Windows(), 0);

    OpenNew();
    const qsizetype asked = ui.messages().size();
    closeByKey();
    EXPECT_EQ(Windows(), 0);
    EXPECT_EQ(ui.messages().size(), asked) << "nothing typed, nothing asked";
}

// The window's own tool bar carries buttons (no empty strip): its save
// button saves the voucher, and 查看→工具栏 hides and shows it.
TEST_F(VoucherWindowTest, TheToolBarSavesAndTheViewMenuSwitchesIt) {
    OpenNew();
    auto* child = dynamic_cast<CFormChildFrm*>(frame->childFrames().first());
    ASSERT_NE(child, nullptr);
    QToolBar* bar = child->toolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    QAction* save = nullptr;
    for (QAction* action : bar->actions())
        if (fw::commandIdOf(action) == res::ID_FILE_SAVE) save = action;
    ASSERT_NE(save, nullptr);
    TypeBalancedVoucher("0001");
    frame->updateCommandUI();
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(bar->widgetForAction(save), Qt::LeftButton);
    EXPECT_EQ(Count("SELECT Count(*) FROM P0 WHERE TT='01' AND CER='0001'"), 2);

    EXPECT_TRUE(fw::queryCommand(*frame, res::ID_VIEW_TOOLBAR).checked());
    frame->sendCommand(res::ID_VIEW_TOOLBAR);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(fw::queryCommand(*frame, res::ID_VIEW_TOOLBAR).checked());
    frame->sendCommand(res::ID_VIEW_TOOLBAR);
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(VoucherWindowTest, CtrlSSavesTheVoucherAndExitLeavesTheProgramAfterTheSaveQuestion) {
    OpenNew();
    TypeBalancedVoucher("0001");
    Key(view->area(), Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    EXPECT_EQ(Count("SELECT Count(*) FROM P0 WHERE TT='01' AND CER='0001'"), 2);
    EXPECT_TRUE(InfoList().contains("存盘成功！"));
    EXPECT_FALSE(view->IsChanged());

    // 文件→退出 is offered; an unsaved voucher asks first, and Cancel keeps
    // the program open.
    TypeRow(2, "收现", "1001", "5", "");
    EXPECT_TRUE(fw::queryCommand(*frame, res::ID_APP_EXIT).enabled());
    ui.answerNext(fw::MsgAnswer::Cancel);
    frame->sendCommand(res::ID_APP_EXIT);
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(ui.messageTexts().last(), "当前文档已发生了变化，存盘吗？");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(Windows(), 1);
    ui.answerNext(fw::MsgAnswer::No);
    frame->sendCommand(res::ID_APP_EXIT);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(Windows(), 0);
}

TEST_F(VoucherWindowTest, CascadeKeepsTheOnlyWindowAtAUsefulSize) {
    OpenNew();
    QMdiArea* area = frame->mdiArea();
    const QSize room = area->viewport()->size();
    ASSERT_GT(room.width(), 400);
    frame->sendCommand(res::ID_WINDOW_CASCADE);
    const QRect placed = frame->childFrames().first()->geometry();
    EXPECT_GE(placed.width(), room.width() / 2);
    EXPECT_GE(placed.height(), room.height() / 2);
    EXPECT_LE(placed.right(), room.width());
}

TEST_F(VoucherWindowTest, TabInTheLastColumnCommitsTheAmountAndGoesOnToTheNextRow) {
    OpenNew();
    const int debit = doc->FindColumnByField(CDulkpzDoc::FieldDebit);
    const int credit = doc->FindColumnByField(CDulkpzDoc::FieldCredit);
    ASSERT_EQ(credit, view->Columns() - 1) << "the credit amount is the last column";
    view->SetCurrentCell(0, debit, 0, "TEXT");
    Type("50");
    Key(view->area(), Qt::Key_Tab);
    Type("100");
    Key(view->area(), Qt::Key_Tab);
    EXPECT_EQ(view->CurrentCell(), (CKqCellRef{1, 0, "TEXT"}));
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldDebit), "") << "the credit was committed";
    Type("付现");
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldCredit), "100");
    EXPECT_EQ(Cell(doc, 1, CDulkpzDoc::FieldSummary), "付现");
    // Shift+Tab and Tab within a row move by one cell.
    Key(view->area(), Qt::Key_Tab);
    EXPECT_EQ(view->CurrentCell(), (CKqCellRef{1, 1, "TEXT"}));
    Key(view->area(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(view->CurrentCell(), (CKqCellRef{1, 0, "TEXT"}));
}

TEST_F(VoucherWindowTest, TheRightButtonShowsTheGridMenuWithTheVoucherCommands) {
    OpenNew();
    int line = 0, position = 0;
    bool tail = false;
    ASSERT_TRUE(doc->FindNoteFieldByText("凭证号", line, position, tail));
    ASSERT_EQ(view->CurrentCell(), (CKqCellRef{line, position, tail ? "FOOT" : "HEAD"}));
    SetHead(doc, "制证年", "2026");
    SetHead(doc, "制证月", "01");
    SetHead(doc, "制证日", "10");
    ui.chooseMenuNext(res::ID_ZW_FREE_NUMBER);
    const QPoint at = view->area()->viewport()->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at,
                            view->area()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->area()->viewport(), &click);
    ASSERT_EQ(ui.menus().size(), 1);
    QStringList texts;
    for (const auto& item : ui.menus().first()) texts << item.text;
    EXPECT_EQ(texts.first(), "打印奇数页");
    EXPECT_EQ(texts.at(2), "查找连续可用凭证号(&Y)\tF2");
    EXPECT_TRUE(texts.contains("复核登账\tF11"));
    EXPECT_TRUE(texts.contains("复制(&C)\tCtrl+C"));
    EXPECT_EQ(Head(doc, "凭证号"), "0001") << "the chosen entry ran";
}

// The dark pixels inside a rectangle of the window's picture.
int InkIn(const QImage& image, const QRect& rect) {
    int ink = 0;
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++ink;
    return ink;
}

TEST_F(VoucherWindowTest, TheTitleAndTheColumnCaptionsAreDrawnFromTheDefinition) {
    OpenNew();
    const QImage picture = view->area()->viewport()->grab().toImage();
    const CKqGridDC dc = view->ScreenDC();
    const int titleTop = view->GetRowY(0, dc, "TOPIC");
    const QRect title(0, titleTop, picture.width(), view->FontHeight("TOPIC", false));
    EXPECT_GT(InkIn(picture, title), 20) << "记账凭证 over the table";
    ASSERT_EQ(view->FormHeadRows(), 1);
    for (int c = 0; c < view->Columns(); ++c) {
        const QRect caption = view->GetCellRect(0, c, "FORMHEAD", dc).adjusted(2, 2, -2, -2);
        EXPECT_GT(InkIn(picture, caption), 20) << "caption of column " << c << ": "
                                               << doc->ColumnOf(c).colFormat.caption.toStdString();
    }
    // A backslash starts a line of a block's words, a doubled one stays.
    EXPECT_EQ(CForthView::BlockTextLines("借方\\金额\\\\元"), QStringList({"借方", "金额\\元"}));
}

TEST_F(VoucherWindowTest, NotesShowTheUnitThePeopleTheDateAndPageNumbersOnPaperOnly) {
    OpenNew();
    CKqEnvironment& env = app.GetEnvironment();
    ASSERT_FALSE(env.GetUnitName().isEmpty());
    fw::clock::FixedTime fixed(QDateTime(QDate(2007, 3, 5), QTime(9, 0)));
    CKqGridDC screen = view->ScreenDC();
    CKqGridDC paper;
    paper.printing = true;
    const int rowsPerPage = view->GetRowsPerPage(true);
    ASSERT_GT(rowsPerPage, 0);
    view->AppendRows(2 * rowsPerPage);
    view->InitLayout();
    paper.first = rowsPerPage;  // the second of three pages
    const struct {
        const char* name;
        const char* words;
        bool printing;
        QString shown;
    } cases[] = {
        {"主体名", "系统生成", false, env.GetUnitName()},
        {"主管名", "系统生成", false, env.GetSupervisor()},
        {"操作员(制表)", "", false, env.GetOperatorName() + "(" + env.GetOperatorNo() + ")"},
        {"当前时间", "#yy年#mm月#dd日(#fy)", false, "2007年3月5日(2026)"},
        {"页码", "- #pp/#pt -", false, ""},
        {"页码", "- #pp/#pt -", true, "- 2/3 -"},
        {"页码", "", true, "第 2 页"},
        {"套打页码", "#pp/#pt", true, ""},
        {"制证员前导", "制证：", false, "制证："},
    };
    for (const auto& c : cases) {
        CKqFormNote note(1, 0, 0, 1, 0, QString::fromUtf8(c.name), QString::fromUtf8(c.words));
        view->ExpandPageMacro(c.printing ? paper : screen, note);
        EXPECT_EQ(note.sWords, c.shown) << c.name << " " << c.words;
    }
}

// A click on another cell ends the edit as Enter and Tab do, also on the
// empty lines below the last row: the typing that follows goes where the
// click was, and the amount left behind is kept as typed.
TEST_F(VoucherWindowTest, AClickBelowTheLastRowEndsTheEditThere) {
    OpenNew();
    SetHeader(doc, "20260110", "0001");
    const int summary = doc->FindColumnByField(CDulkpzDoc::FieldSummary);
    const int account = doc->FindColumnByField(CDulkpzDoc::FieldAccount);
    const int credit = doc->FindColumnByField(CDulkpzDoc::FieldCredit);
    const auto click = [&](int row, int column) {
        const QRect cell = view->GetCellRect(row, column, "TEXT", view->ScreenDC());
        QTest::mouseClick(view->area()->viewport(), Qt::LeftButton, {},
                          cell.center() - QPoint(view->ScrollX(), 0));
    };
    view->SetCurrentCell(0, summary, 0, "TEXT");
    Type("存入银行");
    Key(view->area(), Qt::Key_Tab);
    Type("1002-01");
    Key(view->area(), Qt::Key_Tab);
    Type("50000");
    ASSERT_EQ(doc->GetRowCount(), 1) << "the second line is not there yet";
    click(1, account);
    Type("1001");
    click(1, credit);
    Type("50000");
    ASSERT_EQ(doc->GetRowCount(), 2);
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldDebit), "50000");
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldCredit), "");
    EXPECT_EQ(Cell(doc, 1, CDulkpzDoc::FieldAccount), "1001");
    EXPECT_EQ(Cell(doc, 1, CDulkpzDoc::FieldCredit), "50000");
    // Below an empty last row the click stays on that row: no empty rows
    // pile up.
    view->SetCurrentCell(0, summary, 0, "TEXT");
    doc->AppendRows(1);
    view->InitLayout();
    click(4, summary);
    EXPECT_EQ(doc->GetRowCount(), 3);
    EXPECT_EQ(view->CurrentCell().row, 2);
}

// A summary typed to the end of its 40 bytes keeps its last Chinese
// character, a character that would not fit is refused whole, and the
// summaries come back whole after an unbalanced voucher's review is
// refused and its amount is put right.
TEST_F(VoucherWindowTest, SummariesKeepTheirLastCharacterThroughARefusedReview) {
    const QString full = QStringLiteral("收到华北公司第三季度销售货款及其不平凭证");  // 40 bytes
    OpenNew();
    SetHeader(doc, "20260110", "0001");
    TypeRow(0, full + QStringLiteral("证"), "1001", "100", "");
    TypeRow(1, QStringLiteral("不平凭证"), "6001", "", "90");
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldSummary), full) << "the 41st and 42nd bytes";
    Key(view->area(), Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    const QString stored = "SELECT MRY FROM P0 WHERE CER='0001' ORDER BY RN";
    const QStringList typed = {full, QStringLiteral("不平凭证")};
    const auto summaries = [&] {
        QStringList texts;
        fw::Recordset rs(*db);
        for (rs.open(stored); !rs.isEOF(); rs.moveNext()) texts << rs.getText(0).trimmed();
        return texts;
    };
    ASSERT_EQ(summaries(), typed);

    // Another operator's review is refused for the missing 10.
    frame->sendCommand(res::ID_FILE_CLOSE);
    db->execute("UPDATE CERDIR SET OPP='103'");
    doc = OpenVoucher("01_0001");
    ASSERT_NE(doc, nullptr);
    view = dynamic_cast<CDulkpzView*>(doc->views().first());
    ASSERT_TRUE(fw::runCommand(*view, res::ID_ZW_REVIEW_TOGGLE));
    EXPECT_TRUE(ui.messageTexts().last().endsWith(QStringLiteral("借贷不平，不能复核！")));
    frame->sendCommand(res::ID_FILE_CLOSE);

    // The maker puts the credit right in the window and saves.
    db->execute("UPDATE CERDIR SET OPP='102'");
    doc = OpenVoucher("01_0001");
    ASSERT_NE(doc, nullptr);
    view = dynamic_cast<CDulkpzView*>(doc->views().first());
    view->area()->setFocus();
    view->SetCurrentCell(1, doc->FindColumnByField(CDulkpzDoc::FieldCredit), 2, "TEXT");
    Key(view->area(), Qt::Key_Backspace);
    Key(view->area(), Qt::Key_Backspace);
    Type("100");
    Key(view->area(), Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    EXPECT_EQ(Count("SELECT Count(*) FROM P0 WHERE CER='0001' AND MY=100"), 2);
    EXPECT_EQ(summaries(), typed);
}

// An account cell left with a code that is no account to post to says so in
// the information box at once (shown again if it was closed), and the code
// stays in the cell, in sight, for putting right; no message box stops the
// typing.
TEST_F(VoucherWindowTest, LeavingAnAccountCellSaysWhatIsWrongWithItsCode) {
    const struct {
        const char* code;
        QStringList said;
    } cases[] = {
        {"9999", {"科目：9999 不存在！"}},
        {"1002", {"科目：1002 非最低级！", "代码：1002", "名称：银行存款", "1  级：银行存款"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        OpenNew();
        const qsizetype boxes = ui.messages().size();
        SetHeader(doc, "20260110", "0001");
        const int account = doc->FindColumnByField(CDulkpzDoc::FieldAccount);
        view->SetCurrentCell(0, account, 0, "TEXT");
        frame->outBox()->hide();
        Type(c.code);
        Key(view->area(), Qt::Key_Tab);
        ASSERT_NE(view->CurrentCell().column, account);
        EXPECT_TRUE(frame->outBox()->isVisible());
        EXPECT_EQ(InfoList(), c.said);
        EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldAccount), c.code);
        QStringList painted;
        for (const kqtest::PaintedText& t : kqtest::PaintedTexts(*view->area()->viewport()))
            painted << t.text;
        EXPECT_TRUE(painted.contains(c.code) || painted.contains(QStringLiteral("银行存款")))
            << painted.join(u'|').toStdString();
        EXPECT_EQ(ui.messages().size(), boxes) << "no message box";

        // Back in the cell the code is put right; the next cell says nothing.
        Key(view->area(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(view->CurrentCell().column, account);
        Key(view->area(), Qt::Key_End);
        for (qsizetype i = 0; i < QString(c.code).size(); ++i) Key(view->area(), Qt::Key_Backspace);
        Type("1001");
        Key(view->area(), Qt::Key_Tab);
        EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldAccount), "1001");
        EXPECT_TRUE(InfoList().isEmpty());
        ui.answerNext(fw::MsgAnswer::No);
        frame->sendCommand(res::ID_FILE_CLOSE);
        ASSERT_EQ(Windows(), 0);
    }
}

// A head cell that is full as it is clicked takes the typing as its new
// text: the month 12 becomes 01 and the number 0001 becomes 0005 by typing
// 01 and 5. Once typed into, a full cell refuses a further character, as a
// body cell does.
TEST_F(VoucherWindowTest, TypingIntoAFullHeadCellReplacesItsText) {
    OpenNew();
    SetHeader(doc, "20261210", "0001");
    const auto click = [&](const char* name, bool atEnd) {
        int line = 0, position = 0;
        bool tail = false;
        ASSERT_TRUE(doc->FindNoteFieldByText(name, line, position, tail));
        const QString region = tail ? "FOOT" : "HEAD";
        const QRect cell = view->GetCellRect(line, position, region, view->ScreenDC());
        QTest::mouseClick(view->area()->viewport(), Qt::LeftButton, {},
                          QPoint(atEnd ? cell.right() - 3 : cell.left() + 3, cell.center().y()) -
                              QPoint(view->ScrollX(), 0));
        ASSERT_EQ(view->CurrentCell(), (CKqCellRef{line, position, region}));
    };
    for (const bool atEnd : {false, true}) {  // at the first digit, behind the last
        SCOPED_TRACE(atEnd);
        SetHead(doc, "制证月", "12");
        SetHead(doc, "凭证号", "0001");
        click("制证月", atEnd);
        Type("01");
        EXPECT_EQ(Head(doc, "制证月"), "01");
        Type("2");
        EXPECT_EQ(Head(doc, "制证月"), "01") << "typed into, the cell is full";
        click("凭证号", atEnd);
        Type("5");
        click("制证日", atEnd);
        EXPECT_EQ(Head(doc, "凭证号"), "0005") << "completed as the cell is left";
    }
    // Home and Delete still edit in place.
    click("凭证号", false);
    Key(view->area(), Qt::Key_Home);
    Key(view->area(), Qt::Key_Delete);
    Type("1");
    EXPECT_EQ(Head(doc, "凭证号"), "1005");
    EXPECT_TRUE(ui.messages().isEmpty());
}

}  // namespace

TEST_F(VoucherWindowTest, ShiftTabMovesBackWithoutTakingTheCellLeftIntoADelete) {
    // Shift+Tab goes back one cell as Tab goes on: the Delete that follows
    // removes what is typed over in that cell alone, never the cell it came
    // from, on the head's date as in the lines.
    db->execute("INSERT INTO CERCLS(CNO,NA) VALUES('记','记账')");
    OpenNew();
    const auto head = [&](const QString& name) {
        int line = 0, position = 0;
        bool tail = false;
        doc->FindNoteFieldByText(name, line, position, tail);
        QString text, type;
        int width = 0, decimals = 0;
        doc->GetCellValue(line, position, tail ? "FOOT" : "HEAD", text, type, width, decimals);
        return text;
    };
    ASSERT_EQ(head("凭证号"), "记01") << "a new voucher opens on its number";
    Key(view->area(), Qt::Key_Backtab, Qt::ShiftModifier);
    Key(view->area(), Qt::Key_Delete);
    Key(view->area(), Qt::Key_Delete);
    Type("20");
    Key(view->area(), Qt::Key_Tab);
    EXPECT_EQ(head("制证日"), "20");
    EXPECT_EQ(head("凭证号"), "记01");

    const int account = doc->FindColumnByField(CDulkpzDoc::FieldAccount);
    const int debit = doc->FindColumnByField(CDulkpzDoc::FieldDebit);
    view->SetCurrentCell(0, debit, 0, "TEXT");
    Type("300");
    Key(view->area(), Qt::Key_Backtab, Qt::ShiftModifier);
    Key(view->area(), Qt::Key_Delete);
    EXPECT_EQ(view->CurrentCell().column, account);
    EXPECT_FALSE(doc->CellText(0, debit).trimmed().isEmpty()) << "the amount stays";
}

namespace {

// The window of the voucher that is open, with the keyboard in its grid.
void TakeOpenWindow(CKqMainFrm* frame, CDulkpzDoc*& doc, CDulkpzView*& view) {
    ASSERT_EQ(frame->childFrames().size(), 1);
    doc = dynamic_cast<CDulkpzDoc*>(frame->childFrames().first()->document());
    ASSERT_NE(doc, nullptr);
    view = dynamic_cast<CDulkpzView*>(doc->views().first());
    ASSERT_NE(view, nullptr);
    view->area()->setFocus();
}

// The head cell of that name made current, as a click makes it.
void GoToHead(CDulkpzDoc* doc, CDulkpzView* view, const QString& name) {
    int line = 0, position = 0;
    bool tail = false;
    ASSERT_TRUE(doc->FindNoteFieldByText(name, line, position, tail)) << name.toStdString();
    view->SetCurrentCell(line, position, 0, tail ? "FOOT" : "HEAD");
}

}  // namespace

// After a voucher with a quantity line, shown with quantity and rate, Ctrl+N
// proposes the date of that voucher and the next number of its month, as
// after any voucher. Another month typed into the new voucher's date takes
// the proposed number along to that month's first free one, also when Ctrl+S
// comes before the month's cell is left; a number the user typed stays.
TEST_F(VoucherWindowTest, CtrlNAfterAQuantityVoucherProposesItsDateAndTheNumberFollowsTheMonth) {
    for (const char* number : {"0001", "0002", "0003", "0004", "0005"})
        ASSERT_TRUE(SaveNew("20260110", number, balanced));
    for (const char* number : {"0001", "0002"}) ASSERT_TRUE(SaveNew("20260205", number, balanced));
    OpenNew();
    SetHeader(doc, "20260120", "0006");
    const auto typeAt = [&](int row, int field, const QString& text) {
        view->SetCurrentCell(row, doc->FindColumnByField(field), 0, "TEXT");
        Type(text);
    };
    typeAt(0, CDulkpzDoc::FieldSummary, "购料");
    Key(view->area(), Qt::Key_Tab);
    Type("1403");
    Key(view->area(), Qt::Key_Tab);
    ASSERT_EQ(doc->m_entry.nForm, 1) << "a quantity account: quantity and rate shown";
    typeAt(0, CDulkpzDoc::FieldQuantity, "4");
    typeAt(0, CDulkpzDoc::FieldDebit, "250");
    Key(view->area(), Qt::Key_Tab);
    Key(view->area(), Qt::Key_Tab);
    Type("付款");
    Key(view->area(), Qt::Key_Tab);
    Type("1002-01");
    typeAt(1, CDulkpzDoc::FieldCredit, "250");
    Key(view->area(), Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    ASSERT_EQ(Count("SELECT Count(*) FROM P0 WHERE TT='01' AND CER='0006'"), 2);
    ASSERT_EQ(Count("SELECT Count(*) FROM P0 WHERE TT='01' AND CER='0006' AND NU=4"), 1);

    Key(view->area(), Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"));
    flush();
    TakeOpenWindow(frame, doc, view);
    EXPECT_EQ(doc->m_entry.nForm, 0);
    EXPECT_EQ(Head(doc, "制证月") + "-" + Head(doc, "制证日"), "01-20");
    EXPECT_EQ(Head(doc, "凭证号"), "0007");
    TypeRow(0, "收现", "1001", "100", "");
    TypeRow(1, "收现", "6001", "", "100");

    const struct {
        const char* month;
        const char* number;
    } months[] = {{"02", "0003"}, {"01", "0007"}, {"03", "0001"}};
    for (const auto& m : months) {
        GoToHead(doc, view, "制证月");
        Type(m.month);
        Key(view->area(), Qt::Key_Tab);
        EXPECT_EQ(Head(doc, "凭证号"), m.number) << m.month;
    }
    GoToHead(doc, view, "制证月");
    Type("02");
    Key(view->area(), Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR WHERE TT='02' AND CER='0003'"), 1);
    EXPECT_FALSE(ui.messageTexts().contains("该凭证号已存在，不能存盘！"));

    Key(view->area(), Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"));
    flush();
    TakeOpenWindow(frame, doc, view);
    EXPECT_EQ(Head(doc, "制证月") + "-" + Head(doc, "凭证号"), "02-0004");
    GoToHead(doc, view, "凭证号");
    Type("9");
    GoToHead(doc, view, "制证月");
    Type("03");
    Key(view->area(), Qt::Key_Tab);
    EXPECT_EQ(Head(doc, "凭证号"), "0009") << "the user's own number stays";
    EXPECT_TRUE(ui.messages().isEmpty());
}

// A voucher of a closed month opened from the list is only read: the first
// key typed into it says so, once, and Ctrl+S says it each time instead of
// doing nothing. A voucher read-only for another reason (reviewed, in an
// open month) tells of no closing and offers no save.
TEST_F(VoucherWindowTest, AVoucherOfAClosedMonthSaysThatItCanOnlyBeLookedAt) {
    ASSERT_TRUE(SaveNew("20260110", "0001", balanced));
    ASSERT_TRUE(SaveNew("20260210", "0001", balanced));
    db->execute("UPDATE CERDIR SET OPN='103',MK='4'");
    db->execute("UPDATE P0 SET MK='4'");
    db->execute("UPDATE SYSTAB SET MM=1");
    const auto openFromList = [&](const QString& chosen) {
        ui.onModal<CVoucherListDlg>([chosen](CVoucherListDlg& d) {
            d.combo(CVoucherListDlg::kMonthId)->setCurrentIndex(0);
            d.OnComboChosen(CVoucherListDlg::kMonthId);
            for (int i = 0; i < d.list()->topLevelItemCount(); ++i)
                d.list()->topLevelItem(i)->setSelected(d.list()->topLevelItem(i)->text(0) ==
                                                       chosen);
            d.pressOk();
        });
        CKqFormEntry entry;
        CKqDocTemplate* t = module->FindFormEntry(entry, CDulkpzDoc::kKind, 0);
        ASSERT_NE(t->OpenWithProperties(entry, 1, true, false), nullptr);
        TakeOpenWindow(frame, doc, view);
    };
    const QString notice = "01月份已作月结，此凭证只能查看，不能修改！";
    openFromList("01_0001");
    ASSERT_TRUE(doc->IsReadOnly());
    const QStringList stored = Store();
    const qsizetype shown = ui.messages().size();
    Type("5");
    ASSERT_EQ(ui.messages().size(), shown + 1);
    EXPECT_EQ(ui.messages().last().text, notice);
    EXPECT_EQ(ui.messages().last().icon, fw::MsgIcon::Information);
    Type("6");
    Key(view->area(), Qt::Key_Backspace);
    EXPECT_EQ(ui.messages().size(), shown + 1) << "said once";
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldSummary), "收现");
    for (int i = 1; i <= 2; ++i) {
        Key(view->area(), Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
        ASSERT_EQ(ui.messages().size(), shown + 1 + i);
        EXPECT_EQ(ui.messages().last().text, notice);
        EXPECT_EQ(InfoList().mid(InfoList().size() - 2), QStringList({notice, "存盘失败！"}));
    }
    EXPECT_EQ(Store(), stored);

    for (fw::DocTemplate* t : app.GetDocTemplates()) t->CloseAllDocuments();
    flush();
    openFromList("02_0001");
    ASSERT_TRUE(doc->IsReadOnly());
    const qsizetype before = ui.messages().size();
    Type("5");
    Key(view->area(), Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    EXPECT_EQ(ui.messages().size(), before);
    EXPECT_FALSE(fw::queryCommand(*frame, res::ID_FILE_SAVE).enabled());
}

// The number cell of a year without voucher classes takes digits only: a
// letter is refused and the proposed number stays, as the date's cells
// refuse one. With classes the number begins with the class's character.
TEST_F(VoucherWindowTest, TheNumberCellRefusesALetterWhereNumbersAreDigitsOnly) {
    OpenNew();
    ASSERT_EQ(Head(doc, "凭证号"), "0001");
    Type("a");
    EXPECT_EQ(Head(doc, "凭证号"), "0001");
    Key(view->area(), Qt::Key_Tab);
    EXPECT_EQ(Head(doc, "凭证号"), "0001") << "left, the proposed number stays";
    GoToHead(doc, view, "凭证号");
    Type("x5");
    Key(view->area(), Qt::Key_Tab);
    EXPECT_EQ(Head(doc, "凭证号"), "0005");
    EXPECT_TRUE(ui.messages().isEmpty());
    frame->sendCommand(res::ID_FILE_CLOSE);
    ASSERT_EQ(Windows(), 0);

    db->execute("INSERT INTO CERCLS(CNO,NA) VALUES('记','记账')");
    OpenNew();
    ASSERT_EQ(Head(doc, "凭证号"), "记01");
    Type("记7");
    Key(view->area(), Qt::Key_Tab);
    EXPECT_EQ(Head(doc, "凭证号"), "记07");
}

// With voucher classes the number cell takes a class code and digits: a
// letter or a sign after the code, a digit where the code goes and a code
// of no class are refused and the text typed so far stays; Tab completes
// the number. A paste that is no beginning of a number is refused whole.
TEST_F(VoucherWindowTest, TheNumberCellWithClassesTakesAClassCodeAndDigitsOnly) {
    db->execute("INSERT INTO CERCLS(CNO,NA) VALUES('记','记账')");
    db->execute("INSERT INTO CERCLS(CNO,NA) VALUES('收','收款')");
    const struct {
        const char* typed;
        const char* shown;  // before the cell is left
        const char* left;
    } cases[] = {
        {"x", "收01", "收01"},    {"5", "收01", "收01"},   {"付5", "收01", "收01"},
        {"记x", "记", "记01"},    {"收x7", "收7", "收07"}, {"记-3", "记3", "记03"},
        {"记12", "记12", "记12"},
    };
    for (const auto& c : cases) {
        OpenNew();
        ASSERT_EQ(Head(doc, "凭证号"), "收01") << "the first class in code order";
        Type(c.typed);
        EXPECT_EQ(Head(doc, "凭证号"), c.shown) << c.typed;
        Key(view->area(), Qt::Key_Tab);
        EXPECT_EQ(Head(doc, "凭证号"), c.left) << c.typed;
        frame->sendCommand(res::ID_FILE_CLOSE);
        ASSERT_EQ(Windows(), 0);
    }
    EXPECT_TRUE(ui.messages().isEmpty());

    OpenNew();
    GoToHead(doc, view, "凭证号");
    for (int i = 0; i < 3; ++i) Key(view->area(), Qt::Key_Delete);
    ASSERT_EQ(Head(doc, "凭证号"), "");
    for (const char* pasted : {"记x", "记7"}) {
        ASSERT_TRUE(fw::clipboard::setText(pasted, fw::CF_TEXT));
        Key(view->area(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    }
    EXPECT_EQ(Head(doc, "凭证号"), "记7");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages().first().text, "粘贴的内容“记x”不符合此单元格的要求，没有粘贴。");
}

// An amount cell takes what is an amount. A letter or a comma typed is
// refused and the amount typed so far stays, as the number cell refuses a
// letter. Characters that arrive together (an input method's commit, a key
// that brings several) and a paste go in whole when they are an amount,
// written with thousands separators or not, and are otherwise refused whole
// with the paste's words, the amount in the cell staying.
TEST_F(VoucherWindowTest, AnAmountCellTakesOnlyAmounts) {
    OpenNew();
    const int debit = doc->FindColumnByField(CDulkpzDoc::FieldDebit);
    enum How { Typed, Committed, OneKey, Pasted };
    const struct {
        How how;
        const char* before;
        const char* text;
        const char* after;
    } cases[] = {
        {Typed, "", "5OO", "5"},
        {Typed, "", "-1,234。5", "-1234.5"},
        {Typed, "", "12.345", "12.34"},
        {Committed, "7", "5OO", "7"},
        {Committed, "", "12,3a4.5x6", ""},
        {Committed, "", "12,34.5", ""},
        {Committed, "", "1.234", ""},
        {Committed, "", "1,234.56", "1234.56"},
        {Committed, "", "-80。5", "-80.5"},
        {OneKey, "", "5OO", ""},
        {OneKey, "", "500", "500"},
        {Pasted, "7", "12,3a4.5x6", "7"},
        {Pasted, "", "1200.5", "1200.5"},
        {Pasted, "", "1,234.56", "1234.56"},
        {Pasted, "", "-80。5", "-80.5"},
        {Pasted, "7", "12,34.5", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(c.how)).arg(c.text).toStdString());
        SetCell(doc, 0, CDulkpzDoc::FieldDebit, c.before);
        view->SetCurrentCell(0, debit, 0, "TEXT");
        Key(view->area(), Qt::Key_End);
        const qsizetype shown = ui.messages().size();
        const QString text = QString::fromUtf8(c.text);
        switch (c.how) {
            case Typed:
                Type(text);
                break;
            case Committed: {
                QInputMethodEvent commit;
                commit.setCommitString(text);
                QCoreApplication::sendEvent(view->area(), &commit);
                break;
            }
            case OneKey:
                Key(view->area(), 0, {}, text);
                break;
            case Pasted:
                ASSERT_TRUE(fw::clipboard::setText(text, fw::CF_TEXT));
                Key(view->area(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
                break;
        }
        EXPECT_EQ(doc->m_rows.GetAt(0).value(debit), QString::fromUtf8(c.after));
        const bool refused = c.how != Typed && QString::fromUtf8(c.after) == c.before;
        ASSERT_EQ(ui.messages().size(), shown + (refused ? 1 : 0));
        if (refused) {
            EXPECT_EQ(ui.messages().last().text,
                      "粘贴的内容“" + text + "”不符合此单元格的要求，没有粘贴。");
            EXPECT_EQ(ui.messages().last().icon, fw::MsgIcon::Warning);
        }
    }
}

// Text of two lines pasted into a summary (Ctrl+V) comes in whole, its lines
// joined by a blank; a longer one is cut at the summary's 40 bytes, on a
// whole character, and the paste says so.
TEST_F(VoucherWindowTest, LinesPastedIntoASummaryAreJoinedAndCutToItsWidth) {
    OpenNew();
    const int summary = doc->FindColumnByField(CDulkpzDoc::FieldSummary);
    const auto paste = [&](int row, const QString& text) {
        view->SetCurrentCell(row, summary, 0, "TEXT");
        ASSERT_TRUE(fw::clipboard::setText(text, fw::CF_TEXT));
        Key(view->area(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    };
    paste(0, "购入原材料\n一批");
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldSummary), "购入原材料 一批");
    EXPECT_TRUE(ui.messages().isEmpty());

    ui.answerNext(fw::MsgAnswer::No);
    frame->sendCommand(res::ID_FILE_CLOSE);
    OpenNew();
    const qsizetype shown = ui.messages().size();
    paste(0, "采购部门领用原材料一批\r\n用于生产车间第二季度");
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldSummary), "采购部门领用原材料一批 用于生产车间第二");
    ASSERT_EQ(ui.messages().size(), shown + 1);
    EXPECT_EQ(ui.messages().last().text, "粘贴的内容超出了此单元格的宽度，超出的部分没有粘贴。");
}
