// The asset card window: opening on an asset class, the card form with its
// checks, saving and deleting cards, the read-only window and the printed
// card.
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

#include "assets/astcardform.h"
#include "cardwindowfixture.h"
#include "platform/print/printers.h"
#include "platform/print/printersettings.h"
#include "platform/print_pdf.h"
#include "platform/ui/commands.h"
#include "res/commandids.h"
#include "support/userinput.h"
#include "ui/kqedit.h"

namespace {

using kqtest::CardWindowTest;

// Asks the canvas for its own focusWidget(), which remembers the child last given the focus, so
// the answer doesn't depend on the window being active. A descendant counts too: in an editable
// combo box the inner line edit may hold the focus. With no focus child the result is false.
bool HasFocus(QWidget* control, QWidget* canvas) {
    QWidget* focus = canvas->focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus));
}

// Sends only the press, straight to the target and synchronously, so the caller can check the
// effect on its next line. The target needs no focus, and no release follows.
void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &press);
}

TEST_F(CardWindowTest, OpensOnTheChosenClassAndRemembersTheCard) {
    QString start;
    // An empty class makes Open press Cancel, so no document comes back. The start code is still
    // recorded, because Open's handler reads the selection before it cancels.
    EXPECT_EQ(Open(QString(), &start), nullptr);
    EXPECT_EQ(start, "171");
    ASSERT_NE(Open("1601"), nullptr);
    EXPECT_EQ(Listed(), QStringList({"1601-01"}));
    EXPECT_EQ(Control<CKqEdit>(kAstClassNameId)->text(), QStringLiteral("在建工程"));
    // Opening on a class for the first time selects no card, even when the class has only one.
    EXPECT_TRUE(Selected().isEmpty());
    doc->OnCloseDocument();

    // The class and the card of the last window come back.
    ASSERT_NE(Open("171", &start), nullptr);
    // The directory starts on 1601, the class opened last, although this call goes on to choose
    // 171.
    EXPECT_EQ(start, "1601");
    list->SelectRow(0);
    EXPECT_EQ(Control<CKqEdit>(kAstCodeId)->text(), "171-01");
    EXPECT_EQ(doc->m_layout.cells[3].text, QStringLiteral("固定资产/办公楼"));
    // The value comes from the ledger, not the card: the fixture's P0 line books 12000 on 171-01.
    EXPECT_EQ(doc->m_layout.cells[11].text, "12,000.00");
    EXPECT_EQ(doc->m_layout.cells[24].text, QStringLiteral("累计折旧/房屋折旧"));
    doc->OnCloseDocument();
    // Open replaces doc, form and list, so what follows looks at the new window. No row is
    // selected here by the test; 171-01 comes back because it was selected when the last window
    // closed.
    ASSERT_NE(Open("171"), nullptr);
    EXPECT_EQ(Selected(), QStringList({"171-01"}));
    EXPECT_EQ(Control<CKqEdit>(kAstCodeId)->text(), "171-01");
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << qPrintable(ui.messageTexts().join('\n'));
    EXPECT_EQ(StatusLine(), "") << "the right is there";
}

TEST_F(CardWindowTest, TheChecksRefuseWithTheirMessageOnTheFaultyControl) {
    ASSERT_NE(Open(), nullptr);
    list->SelectRow(0);
    // Each row names the control to spoil, the text to put there, the one message expected and the
    // control that must get the focus. The last can differ from the first: choosing method 1
    // leaves the method valid but makes the work unit missing.
    const struct Case {
        int control;
        const char* text;
        const char* message;
        int focus;
    } cases[] = {
        {kAstSalvageId, "-5", "残值应不小于零！", kAstSalvageId},
        {kAstQuantityId, "0.9", "数量应不小于1！", kAstQuantityId},
        {kAstUnitId, "", "未给出固定资产计量单位！", kAstUnitId},
        {kAstMethodId, "1", "未给出固定资产工作量的计量单位！", kAstWorkUnitId},
        {kAstPurchaseMonthId, "200813", "未录入有效的固定资产购建年月！", kAstPurchaseMonthId},
        {kAstCodeId, "171", "固定资产应为最低级会计科目！", kAstCodeId},
        {kAstAccumulatedId, "172-09", "累计折旧科目应为最低级会计科目！", kAstAccumulatedId},
        {kAstExpenseId, "521", "折旧费科目应为最低级会计科目！", kAstExpenseId},
    };
    for (const Case& c : cases) {
        // Going back to the saved card before each case leaves one fault at a time; otherwise the
        // fault of the row before would be refused again.
        doc->m_card = doc->m_saved;
        form->WriteControls();
        QWidget* control = form->Control(c.control);
        // For a combo box that can't be edited, the text is an index: "1" selects the second
        // method. Setting the index from code closes no drop-down list, so OnMethodCloseUp is
        // called by hand to let the form take the choice.
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && !combo->isEditable()) {
            combo->setCurrentIndex(QString::fromLatin1(c.text).toInt());
            form->OnMethodCloseUp();
        } else if (auto* box = qobject_cast<QComboBox*>(control))
            box->setEditText(QString::fromUtf8(c.text));
        else
            qobject_cast<QLineEdit*>(control)->setText(QString::fromUtf8(c.text));
        // Messages pile up over the cases; counting them first lets mid(shown) pick out those of
        // this save, which must be exactly one.
        const qsizetype shown = ui.messageTexts().size();
        // True means that the form handled the command, not that the card was saved.
        EXPECT_TRUE(fw::routeCommand(*form, res::ID_FILE_SAVE)) << c.message;
        EXPECT_EQ(ui.messageTexts().mid(shown), QStringList({QString::fromUtf8(c.message)}));
        EXPECT_TRUE(HasFocus(form->Control(c.focus), form->Canvas())) << c.message;
    }
    EXPECT_EQ(StoredCodes(), QStringList({"1601-01", "171-01"}));
}

TEST_F(CardWindowTest, SavesOnlyChangesAndANewCodeAsASecondCard) {
    ASSERT_NE(Open(), nullptr);
    list->SelectRow(0);
    // The stamp shows whether anything was written: saving the card as loaded must leave the
    // database untouched, not replace the row with an equal one.
    const fw::Database::ChangeStamp before = db->changeStamp();
    EXPECT_TRUE(fw::routeCommand(*form, res::ID_FILE_SAVE));
    EXPECT_EQ(db->changeStamp(), before);
    QString question;
    EXPECT_FALSE(doc->GetSavePrompt(question));

    // Typing a code names its account beside it, or nothing.
    Control<CKqEdit>(kAstAccumulatedId)->setText("172-0");
    EXPECT_TRUE(doc->m_layout.cells[24].text.isEmpty());
    Control<CKqEdit>(kAstAccumulatedId)->setText("172-01");
    EXPECT_EQ(doc->m_layout.cells[24].text, QStringLiteral("累计折旧/房屋折旧"));

    // 171-02 is in the chart of accounts but has no card yet. Saving under it must add a card and
    // leave 171-01 stored, not rename it.
    Control<CKqEdit>(kAstCodeId)->setText("171-02");
    Control<QComboBox>(kAstSpecificationId)->setEditText(QStringLiteral("C6140型"));
    EXPECT_TRUE(doc->GetSavePrompt(question));
    EXPECT_TRUE(fw::routeCommand(*form, res::ID_FILE_SAVE));
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << qPrintable(ui.messageTexts().join('\n'));
    EXPECT_EQ(StoredCodes(), QStringList({"1601-01", "171-01", "171-02"}));
    EXPECT_EQ(Listed(), QStringList({"171-01", "171-02"}));
    EXPECT_EQ(Selected(), QStringList({"171-02"}));
    EXPECT_FALSE(doc->GetSavePrompt(question));
    CAstCard stored;
    ASSERT_TRUE(stored.Load("171-02", db));
    EXPECT_EQ(stored.m_strSpecification, QStringLiteral("C6140型"));
}

// A code typed over the card shown names its own account and shows that
// account's value (none: an empty cell), never the card's before; the depreciation so far follows
// the accumulated-depreciation account typed.
TEST_F(CardWindowTest, ATypedCodeShowsItsOwnAccountsFigures) {
    using kqtest::UserInput;
    ASSERT_NE(Open(), nullptr);
    list->SelectRow(0);
    // The three cells that follow the typed codes: the asset account's name, its value, and the
    // depreciation booked on the accumulated-depreciation account.
    const auto shown = [this] {
        return QStringList{doc->m_layout.cells[3].text, doc->m_layout.cells[11].text,
                           doc->m_layout.cells[37].text};
    };
    EXPECT_EQ(shown(), QStringList({QStringLiteral("固定资产/办公楼"), "12,000.00", "400.50"}));
    // Clears and types with single keys as a user would, so the form also passes through the empty
    // and half-typed codes that setText would skip.
    const auto retype = [this](int id, const QString& text) {
        auto* edit = Control<CKqEdit>(id);
        edit->setFocus();
        edit->selectAll();
        UserInput::Key(edit, Qt::Key_Backspace);
        UserInput::Type(edit, text);
    };
    retype(kAstCodeId, "171-02");
    // No ledger line is booked on 171-02, so the value cell is empty rather than 0.00. The 400.50
    // stays, since the accumulated-depreciation account hasn't changed.
    EXPECT_EQ(shown(), QStringList({QStringLiteral("固定资产/车床"), "", "400.50"}));
    retype(kAstAccumulatedId, "172-0");
    EXPECT_EQ(doc->m_layout.cells[37].text, "");
    // Adding "1" to the "172-0" left in the control completes 172-01, and its 400.50 returns.
    UserInput::Type(Control<CKqEdit>(kAstAccumulatedId), "1");
    EXPECT_EQ(doc->m_layout.cells[37].text, "400.50");
    retype(kAstCodeId, "171-01");
    EXPECT_EQ(shown(), QStringList({QStringLiteral("固定资产/办公楼"), "12,000.00", "400.50"}));
    QString question;
    EXPECT_FALSE(doc->GetSavePrompt(question)) << "the card as loaded";
}

// With the focus in the list, the window's print commands and Ctrl+P print
// the card shown.
TEST_F(CardWindowTest, TheListPrintsTheCardShown) {
    const QString pdfPath = dir.file("列表中打印.pdf");
    kqtest::PdfPrinterScope printers(pdfPath, 300);
    int printed = 0;
    // Returning true accepts the print dialog; the counter shows that Ctrl+P asks for one print
    // only.
    ui.onPrint([&printed](fw::PrintChoice&) {
        ++printed;
        return true;
    });

    ASSERT_NE(Open(), nullptr);
    list->SelectRow(0);
    list->list()->setFocus();
    for (fw::CommandId id : {res::ID_FILE_PRINT, res::ID_FILE_PRINT_PREVIEW,
                             res::ID_FILE_PAGE_SETUP, res::ID_KQ_FORM_PRINT})
        EXPECT_TRUE(fw::queryCommand(*list, id).enabled()) << id;
    kqtest::UserInput::Key(list->list(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printed, 1) << qPrintable(ui.messageTexts().join('\n'));
    EXPECT_TRUE(QFileInfo(pdfPath).size() > 0);
}

TEST_F(CardWindowTest, EnterMovesOnFromAValidCodeAndPicksAnInvalidOne) {
    ASSERT_NE(Open(), nullptr);
    list->SelectRow(0);
    Control<CKqEdit>(kAstCodeId)->setFocus();
    PressKey(Control<CKqEdit>(kAstCodeId), Qt::Key_Return);
    EXPECT_TRUE(HasFocus(form->Control(kAstSpecificationId), form->Canvas()));
    // The count before the key press lets the test show that both choices below are made in one
    // directory window, not two.
    const int modals = int(ui.modals().size());
    ui.onModal<CAccountDirDlg>([](CAccountDirDlg& d) {
        EXPECT_EQ(d.mode(), 1);
        // 521 has a sub-account, so the first OK only goes down a level; the second picks 521-01
        // and ends the dialog.
        for (const char* code : {"521", "521-01"}) {  // the level, then the account
            d.list()->clearSelection();
            d.list()->SelectItems({code});
            d.pressOk();
        }
    });
    // 52 is no account of the chart, so Enter opens the directory instead of moving on.
    Control<CKqEdit>(kAstExpenseId)->setText("52");
    Control<CKqEdit>(kAstExpenseId)->setFocus();
    PressKey(Control<CKqEdit>(kAstExpenseId), Qt::Key_Return);
    EXPECT_EQ(ui.modals().size(), modals + 1);
    EXPECT_EQ(Control<CKqEdit>(kAstExpenseId)->text(), "521-01");
    EXPECT_EQ(doc->m_layout.cells[27].text, QStringLiteral("管理费用/折旧费"));
}

TEST_F(CardWindowTest, DeleteRemovesTheSelectedCardsAfterTheQuestion) {
    // Together with the fixture's 171-01 this makes four cards below 171, in rows 0 to 3; row 3 is
    // 171-04.
    for (const char* code : {"171-02", "171-03", "171-04"}) Card(code).Save(db);
    ASSERT_NE(Open(), nullptr);
    list->SelectRow(3);
    // Delete with Shift, Ctrl or Alt must do nothing: no question appears and all four cards stay
    // listed.
    for (auto modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
        PressKey(list->list(), Qt::Key_Delete, modifier);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(Listed().size(), 4);

    // The last card goes; the one before it is selected and shown.
    PressKey(list->list(), Qt::Key_Delete);
    EXPECT_EQ(ui.messageTexts(), QStringList({QStringLiteral("真的要删除被选择固定资产卡片吗？")}));
    EXPECT_EQ(Listed(), QStringList({"171-01", "171-02", "171-03"}));
    EXPECT_EQ(Selected(), QStringList({"171-03"}));
    EXPECT_EQ(Control<CKqEdit>(kAstCodeId)->text(), "171-03");

    // Several: none stays selected, the form keeps its card.
    list->list()->topLevelItem(0)->setSelected(true);
    PressKey(list->list(), Qt::Key_Delete);
    EXPECT_EQ(Listed(), QStringList({"171-02"}));
    EXPECT_TRUE(Selected().isEmpty());
    EXPECT_EQ(StoredCodes(), QStringList({"1601-01", "171-02"}));
}

class ReadOnlyCardWindowTest : public CardWindowTest {
protected:
    void SetUp() override {
        // Must come before the base SetUp: FillYearFile reads the flag to decide whether operator
        // 101 gets the right, and a later change would not reach the file.
        editRight = false;
        CardWindowTest::SetUp();
    }
};

TEST_F(ReadOnlyCardWindowTest, WithoutTheRightTheCardIsOnlyShown) {
    ASSERT_NE(Open(), nullptr);
    list->SelectRow(0);
    for (int id : {kAstCodeId, kAstCodePickId, kAstSpecificationId, kAstSalvageId, kAstMethodId,
                   kAstNoteId, kAstExpensePickId})
        EXPECT_FALSE(form->Control(id)->isEnabled()) << id;
    // Choosing another class only changes what is shown, so it stays possible without the right.
    EXPECT_TRUE(form->Control(kAstClassPickId)->isEnabled());
    EXPECT_FALSE(fw::queryCommand(*form, res::ID_FILE_SAVE).enabled());
    EXPECT_FALSE(fw::queryCommand(*list, res::ID_KQ_DELETE).enabled());
    // The key goes straight to the list, past the disabled command, and must still neither ask nor
    // delete.
    PressKey(list->list(), Qt::Key_Delete);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(StoredCodes(), QStringList({"1601-01", "171-01"}));
    // The window's status line says why.
    EXPECT_EQ(StatusLine(),
              "您无“固定资产卡片编辑”权，这里只能查看，不能改动。有此权限的操作员：102 ×××。"
              "可用“文件→操作环境注册”换用其中一位。");
}

// The printed card carries every value, the method's printed name and the
// note's two lines; the screen's cells keep the five shown values only.
TEST_F(CardWindowTest, ThePrintedCardShowsEveryValue) {
    fw::PdfPrinters printers;
    fw::PdfPrinters::Printer pdf;
    pdf.name = QStringLiteral("文件打印机");
    pdf.dpi = 300;
    printers.addPrinter(pdf);
    const QString pdfPath = dir.file("卡片.pdf");
    printers.setOutputFile(pdfPath);
    // Declared after the printers it points to, so it is destroyed before them.
    fw::ScopedPrinters scoped(&printers);
    // Settings left by an earlier test could change this print. The call at the end does the same
    // for later tests, but a failed ASSERT skips that one.
    AppPrinterSettings().Clear();
    ui.onPrint([](fw::PrintChoice&) { return true; });

    ASSERT_NE(Open(), nullptr);
    list->SelectRow(0);
    Control<QComboBox>(kAstMethodId)->setCurrentIndex(2);
    Control<QComboBox>(kAstLocationId)->setEditText(QStringLiteral("北楼"));
    Control<QPlainTextEdit>(kAstNoteId)->setPlainText(QStringLiteral("第一行\n第二行"));
    EXPECT_TRUE(fw::routeCommand(*form, res::ID_FILE_SAVE));
    form->OnFilePrint();
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << qPrintable(ui.messageTexts().join('\n'));
    // Needs the pdftotext program on the path. The option -layout keeps the lines of the page,
    // which the order check of the note relies on, and "-" sends the text to standard output.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, "-"});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    const QString text = lines.join('\n');
    for (const char* value : {"171-01", "固定资产/办公楼", "北楼", "12,000.00", "栋", "172-01",
                              "累计折旧/房屋折旧", "521-01", "200712", "年数和法"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value;
    // Gives -1 for a missing word. The first note line is therefore checked to be present before
    // the two are compared, as any line found would come after -1.
    const auto lineOf = [&lines](const QString& word) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(word)) return i;
        return -1;
    };
    EXPECT_GE(lineOf(QStringLiteral("第一行")), 0);
    EXPECT_GT(lineOf(QStringLiteral("第二行")), lineOf(QStringLiteral("第一行")));

    QList<int> shown;
    // Counts only cells with text whose extra[0] is zero. Printing filled in every value, but the
    // document's own cells must still show just these five.
    for (int i = 0; i < doc->m_layout.cells.size(); ++i)
        if (doc->m_layout.cells[i].extra[0] == 0 && !doc->m_layout.cells[i].text.isEmpty())
            shown << i;
    EXPECT_EQ(shown, QList<int>({3, 11, 24, 27, 37}));
    AppPrinterSettings().Clear();
}

}  // namespace
