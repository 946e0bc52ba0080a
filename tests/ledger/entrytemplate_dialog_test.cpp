// The entry-template dialog with its two edit dialogs: commands over a small
// year file, the log entries they write, copying between year files, the
// choosing mode and the edit dialogs' refusals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <limits>
#include <memory>

#include "base/kqdbset.h"
#include "base/kqutil.h"
#include "base/ui/kqclipboard.h"
#include "ledger/ledgertables.h"
#include "ledger/ui/entrytemplatedlg.h"
#include "ledger/ui/entrytemplateeditdlg.h"
#include "platform/db/database.h"
#include "res/commandids.h"
#include "shell/kqlogtask.h"
#include "shell/yeardatafile.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"
#include "ui/kqedit.h"

namespace {

// The log code of the ledger's entry-template category.
constexpr int kTemplateLogCode = 103;
// Adding or modifying a template itself is logged under this code. Deleting templates, pasting
// them and the changes to their lines tested here go under kTemplateLogCode.
constexpr int kHeaderLogCode = 106;

// The defaulted comparison is what lets EXPECT_EQ compare whole lists of entries.
struct LogEntry {
    int code;
    QString note;
    bool operator==(const LogEntry&) const = default;
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of LogEntry.
void PrintTo(const LogEntry& e, std::ostream* os) {
    *os << e.code << ":" << e.note.toStdString();
}

// A year file 2008 with templates 1 工资 (lines 1 and 2), 3 折旧 (line 1)
// and 5 空 (no line), accounts 1001 and 1002-1; operator 102 holds right
// "0122", operator 101 does not.
void MakeYearFile(const QString& path) {
    // The command test rebuilds the file at the same path for each case, so the previous one is
    // removed first. Nothing may hold it open at that point, which is why LogOut comes before this
    // call there.
    QFile::remove(path);
    fw::Database db;
    db.create(path);
    CreateShellTables(&db);
    InsertShellDefaults(&db, 2008, {"0001", "0122"});
    CreateLedgerTables(&db);
    for (const char* code : {"1001", "1002", "1002-1"})
        db.execute("Insert Into Subt(KNO,NA,CLAS,OP) Values(?,'n',1,'0')", {QString(code)});
    // The gaps at 2 and 4 matter: a new template is offered 6, one past the highest number, and
    // not the first free one.
    const struct {
        int n;
        const char* name;
        int flag;
    } templates[] = {{1, "工资", 0}, {3, "折旧", 2}, {5, "空", 0}};
    for (const auto& t : templates)
        db.execute("Insert Into AutDir(N,NA,bz) Values(?,?,?)",
                   {t.n, QString::fromUtf8(t.name), QString::number(t.flag)});
    // The sample uses 1, -1 and -2 for F. The edit dialog writes -2 when both the credit button
    // and the button for used sub-accounts are checked.
    const struct {
        int n, rn;
        const char* summary;
        const char* account;
        int f;
    } lines[] = {
        {1, 1, "计提工资", "6602", 1}, {1, 2, "应付工资", "2211", -1}, {3, 1, "折旧", "1602", -2}};
    for (const auto& l : lines)
        db.execute("Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(?,?,?,?,?,'k(1)','')",
                   {l.n, l.rn, QString::fromUtf8(l.summary), QString(l.account), l.f});
}

class EntryTemplateDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("2008.zwd");
        MakeYearFile(path);
    }
    // LogOut does nothing when nobody is logged in, so tests may also call it themselves.
    void TearDown() override { LogOut(); }

    // The year file has to be open before rights are loaded and the work log is started on it.
    // loggedIn turns true only after all three steps have succeeded. A failed ASSERT leaves this
    // method alone, not the test.
    void LogIn(const QString& op) {
        ASSERT_TRUE(app.GetEnvironment().Open(path, op, false, "zwd"));
        ASSERT_TRUE(app.GetEnvironment().LoadRights());
        ASSERT_TRUE(CKqLogTask::StartWork(QString()));
        loggedIn = true;
    }
    // Undoes LogIn in reverse, ending the logged work while the database is still open.
    void LogOut() {
        if (!loggedIn) return;
        CKqLogTask::EndWork(QString());
        app.GetEnvironment().CloseDatabase();
        loggedIn = false;
    }
    // Asked anew on each call, because a test may log out and in again between two uses.
    fw::Database* db() { return app.GetEnvironment().GetDatabase(); }

    // Runs dialog 872 with the script; answers its result.
    int Run(bool choosing, std::function<void(CEntryTemplateDlg&)> script) {
        // The result and the chosen number are copied out while the dialog exists, since it is
        // gone once Run returns. dialogEnded is taken right after the script, so it tells whether
        // the script's own actions closed the dialog.
        ui.onModal<CEntryTemplateDlg>([&](CEntryTemplateDlg& d) {
            script(d);
            dialogEnded = d.hasEnded();
            chosen = d.chosenNumber();
        });
        CEntryTemplateDlg dlg(db(), choosing);
        return dlg.DoModal();
    }

    // Gives one text per template in the order number, name, flag, such as "3 折旧 2", so that a
    // whole table compares as a list.
    QStringList Templates() {
        QStringList rows;
        // The first and last counts match the name lists below: one long column and two text
        // columns, read back by position from m_lValues and m_strValues.
        KQ_Dbset set(1, 0, 2, db());
        set.m_strLongNames = {"N"};
        set.m_strTextNames = {"NA", "BZ"};
        for (set.Open("Select N,RTrim(NA) As NA,RTrim(bz) As BZ From AutDir Order By N");
             !set.IsEOF(); set.MoveNext())
            rows << QString("%1 %2 %3")
                        .arg(set.m_lValues[0])
                        .arg(set.m_strValues[0], set.m_strValues[1]);
        return rows;
    }
    QStringList Lines(int n) {
        QStringList rows;
        KQ_Dbset set(2, 0, 1, db());
        set.m_strLongNames = {"RN", "F"};
        set.m_strTextNames = {"KNO"};
        for (set.Open({"Select RN,F,Trim(KNO) As KNO From AutCer Where N=? Order By RN", {n}});
             !set.IsEOF(); set.MoveNext())
            rows << QString("%1 %2 %3")
                        .arg(set.m_lValues[0])
                        .arg(set.m_strValues[0])
                        .arg(set.m_lValues[1]);
        return rows;
    }
    // Reads the log database, which is separate from the year file. The limit of 100 leaves out
    // entries with lower task codes, so the tests see only the higher categories.
    QList<LogEntry> LogEntries() {
        QList<LogEntry> entries;
        fw::Recordset rs(app.GetLogDatabase());
        rs.open("Select nTaskID,sNote From KqLog Where nTaskID>=100 Order By sT");
        for (; !rs.isEOF(); rs.moveNext())
            entries.append({int(rs.getLong(0)), rs.getText(1).trimmed()});
        return entries;
    }
    // The numbers are positions in the list, not template numbers: in the fresh file row 1 is
    // template 3. Clearing first makes the selection exactly these rows.
    static void Select(CKqListCtrl* list, QList<int> rows) {
        list->clearSelection();
        for (int row : rows) list->topLevelItem(row)->setSelected(true);
    }

    kqtest::ScriptedInteraction ui;
    kqtest::TempDir dir;
    // app takes its folder from dir, so dir has to be declared before it; members are built in the
    // order of their declaration.
    kqtest::TestApp app{dir.file("korvane")};
    QString path;
    bool loggedIn = false;
    bool dialogEnded = false;
    QString chosen;
};

// Dialog 874 answers: the name, the flag's index, then OK; further runs cancel.
void AnswerTemplateOnce(kqtest::ScriptedInteraction& ui, QString number, QString name, int flag,
                        QString* proposed = nullptr) {
    // The script is stored and may be copied, so its counter lives on the heap, where copies share
    // it and it outlasts this function. The other values are captured by copy for the same reason.
    // Only proposed stays a pointer, and its target must outlive the dialog run.
    auto runs = std::make_shared<int>(0);
    ui.onModal<CEntryTemplateEditDlg>([=](CEntryTemplateEditDlg& d) {
        if ((*runs)++ > 0) return;
        // Read before the fields are overwritten, so it holds what the dialog itself offered.
        if (proposed) *proposed = d.numberEdit()->text() + "|" + d.nameEdit()->text();
        // An empty number means that the proposed one is kept.
        if (!number.isEmpty()) d.numberEdit()->setText(number);
        d.nameEdit()->setText(name);
        d.flagCombo()->setCurrentIndex(flag);
        d.pressOk();
    });
}

TEST_F(EntryTemplateDlgTest, CommandsChangeTheTemplatesAndLogUnderTheTemplateCategory) {
    struct Case {
        const char* name;
        std::function<void(CEntryTemplateDlg&)> act;
        QStringList templates;
        QStringList linesOf1;
        QString note;
        QString selected;  // the current template afterwards
        bool closed = false;
    };
    // Declared outside the loop because the first case fills it and it is checked after the last
    // one.
    QString proposed;
    const Case cases[] = {
        {"new after the selected template",
         [&](CEntryTemplateDlg& d) {
             // Row 1 is template 3, whose name 折旧 the new dialog is expected to offer. The new
             // template still goes to the end as number 6.
             Select(d.templateList(), {1});
             AnswerTemplateOnce(ui, "", "新模板", 4, &proposed);
             d.newButton()->click();
         },
         {"1 工资 0", "3 折旧 2", "5 空 0", "6 新模板 4"},
         {"1 6602 1", "2 2211 -1"},
         "增加凭证分录模板",
         "6"},
        {"renumbering carries the lines",
         [this](CEntryTemplateDlg& d) {
             Select(d.templateList(), {0});
             AnswerTemplateOnce(ui, "7", "工资表", 1);
             d.modifyButton()->click();
             // Checked while the dialog is still open, so the lines must have moved from 1 to 7 as
             // part of the command itself.
             EXPECT_EQ(Lines(7), (QStringList{"1 6602 1", "2 2211 -1"}));
         },
         {"3 折旧 2", "5 空 0", "7 工资表 1"},
         {},
         "修改凭证分录模板",
         "7"},
        {"delete two templates with their lines",
         [](CEntryTemplateDlg& d) {
             // Rows 0 and 1 are templates 1 and 3. With both gone the selection moves to the
             // remaining template 5.
             Select(d.templateList(), {0, 1});
             d.deleteButton()->click();
         },
         {"5 空 0"},
         {},
         "删除分录模板：工资 折旧",
         "5"},
        {"delete every line of a template",
         [](CEntryTemplateDlg& d) {
             // The delete button acts on the active list. With the line list active the lines go
             // and the template itself stays.
             d.SetActiveList(false);
             Select(d.lineList(), {0, 1});
             d.deleteButton()->click();
             EXPECT_EQ(d.lineList()->topLevelItemCount(), 0);
         },
         {"1 工资 0", "3 折旧 2", "5 空 0"},
         {},
         "删除凭证分录模板记录",
         "1"},
        {"deleting the last templates closes the dialog",
         [](CEntryTemplateDlg& d) {
             // No template is left to be current, so the dialog ends by itself before the script
             // returns.
             d.templateList()->OnSelectAll();
             d.deleteButton()->click();
         },
         {},
         {},
         "删除分录模板：工资 折旧 空",
         "",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The open year file has to be closed before it is removed and rebuilt. In the first round
        // this does nothing.
        LogOut();
        MakeYearFile(path);
        LogIn("102");
        const qsizetype logged = LogEntries().size();  // the log file outlives the year file
        QString current;
        // The current number is read inside the script because the dialog no longer exists after
        // Run.
        const int result = Run(false, [&](CEntryTemplateDlg& d) {
            c.act(d);
            current = d.currentNumber();
        });
        // Both ways out, closing after the last delete and simply leaving the dialog, give the
        // same result.
        EXPECT_EQ(result, fw::IDCANCEL);
        EXPECT_EQ(dialogEnded, c.closed);
        EXPECT_EQ(Templates(), c.templates);
        EXPECT_EQ(Lines(1), c.linesOf1);
        // A template's header is logged under a category of its own.
        const int code =
            QString(c.note).endsWith("凭证分录模板") ? kHeaderLogCode : kTemplateLogCode;
        // Only entries after the earlier count are compared. Each command writes exactly one, even
        // when it deletes several templates.
        EXPECT_EQ(LogEntries().mid(logged), (QList<LogEntry>{{code, c.note}}));
        // A dialog that closed itself has no current template left to compare.
        if (!c.closed) {
            EXPECT_EQ(current, c.selected);
        }
    }
    EXPECT_EQ(proposed, "6|折旧") << "the next number, the selected template's name";
}

TEST_F(EntryTemplateDlgTest, ChoosingReturnsTheTemplateAndOpensLinesWhenTheLineListIsActive) {
    LogIn("101");  // without right "0122"
    // Counts over both runs below: it must stay 0 for the operator without the right and reach 1
    // for the other.
    int lineDialogs = 0;
    ui.onModal<CTemplateLineEditDlg>([&](CTemplateLineEditDlg&) { ++lineDialogs; });
    const int result = Run(true, [&](CEntryTemplateDlg& d) {
        EXPECT_FALSE(d.hasEditRight());
        for (QPushButton* b : {d.newButton(), d.modifyButton(), d.deleteButton()})
            EXPECT_FALSE(b->isEnabled());
        Select(d.templateList(), {1});
        EXPECT_EQ(d.lineCaption(), "(3)折旧的分录：");
        // The commands can also arrive by key or menu, so the list has to refuse them itself;
        // greyed buttons alone would not be enough.
        for (const fw::CommandId id : {res::ID_KQ_NEW, res::ID_KQ_MODIFY, res::ID_KQ_DELETE,
                                       res::ID_EDIT_PASTE, res::ID_EDIT_CUT})
            EXPECT_FALSE(d.templateList()->IsCommandAllowed(id)) << id;
        // Choosing a template needs no edit right, so open stays allowed.
        EXPECT_TRUE(d.templateList()->IsCommandAllowed(res::ID_KQ_OPEN));
        d.templateList()->ShowContextMenu(QPoint());
        QStringList popup;
        // Only these two ids are picked out, so other menu entries do not affect the check.
        for (const auto& item : ui.menus().last())
            if (item.id == res::ID_KQ_OPEN || item.id == res::ID_EDIT_CUT) popup << item.text;
        EXPECT_EQ(popup, QStringList{"利用模板生成凭证(&O)"}) << "no cut entry";
        // The line list is active: OK asks to modify the line, which the
        // operator may not, and the dialog stays open.
        d.SetActiveList(false);
        Select(d.lineList(), {0});
        EXPECT_EQ(d.pressOk(), 0);
        // With the template list active again the same OK chooses the template and ends the
        // dialog.
        d.SetActiveList(true);
        EXPECT_EQ(d.pressOk(), fw::IDOK);
    });
    EXPECT_EQ(result, fw::IDOK);
    EXPECT_EQ(chosen, "3");
    EXPECT_EQ(lineDialogs, 0);

    LogOut();
    LogIn("102");
    EXPECT_EQ(Run(true,
                  [&](CEntryTemplateDlg& d) {
                      // The focus event is sent directly, so the check does not depend on the test
                      // window really receiving the focus.
                      QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
                      QApplication::sendEvent(d.lineList(), &focus);
                      EXPECT_FALSE(d.templateListActive()) << "the focus makes a list active";
                      Select(d.lineList(), {1});
                      EXPECT_TRUE(d.modifyButton()->isEnabled());
                      // The line dialog opens and returns within this call; the 0 says that the
                      // template dialog itself stays open.
                      EXPECT_EQ(d.pressOk(), 0);
                      // Enter in the template list chooses its selected template.
                      Select(d.templateList(), {2});
                      // This key press alone ends the dialog, so the IDOK that Run returns comes
                      // from it.
                      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                      QApplication::sendEvent(d.templateList(), &enter);
                  }),
              fw::IDOK);
    EXPECT_EQ(lineDialogs, 1) << "with the right the line opens for modification";
    EXPECT_EQ(chosen, "5");
}

TEST_F(EntryTemplateDlgTest, TemplatesAndLinesArePastedBetweenYearFiles) {
    const QString otherPath = dir.file("2007.zwd");
    MakeYearFile(otherPath);
    // Built just like the other year files, so its refusal below rests on the file name and not on
    // the content.
    const QString notes = dir.file("notes.txt");
    MakeYearFile(notes);
    {
        // The block closes this connection before the dialog opens the same file as a paste
        // source.
        fw::Database other;
        other.open(otherPath);
        other.execute("Insert Into AutDir(N,NA,bz) Values(9,'外来','0')");
        other.execute("Insert Into AutCer(N,RN,MRY,KNO,F,FML) Values(9,1,'x','1001',1,'k(2)')");
        // Lines whose direction is none of 1, 2, -1 and -2 are not taken.
        const std::pair<int, int> lines[] = {{2, std::numeric_limits<int>::min()}, {3, 0}, {4, 3}};
        for (const auto& [rn, f] : lines)
            other.execute("Insert Into AutCer(N,RN,MRY,KNO,F,FML) Values(9,?,'y','1002',?,'k(3)')",
                          {rn, f});
    }
    LogIn("102");
    Run(false, [&](CEntryTemplateDlg& d) {
        CEntryTemplateList* templates = d.templateList();
        // Rows of this very file are refused.
        Select(templates, {0});
        ASSERT_TRUE(templates->SendCommand(res::ID_EDIT_COPY));
        // True means that the command was handled, not that rows arrived; the message tells of the
        // refusal.
        EXPECT_TRUE(templates->SendCommand(res::ID_EDIT_PASTE));
        EXPECT_EQ(ui.messageTexts(), QStringList{"不能就地粘贴！"});
        // A file that is no year data file is not opened.
        PutRowsOnClipboard(false, notes, {"9"}, int(CEntryTemplateList::kClipboardFormat));
        EXPECT_TRUE(templates->SendCommand(res::ID_EDIT_PASTE));
        EXPECT_EQ(ui.messageTexts().value(1), "打开源数据库：" + notes + " 失败！");
        // Rows of another file: a used number and a row that is no number
        // are skipped.
        PutRowsOnClipboard(false, otherPath, {"1", "9 Or 1=1", "9"},
                           int(CEntryTemplateList::kClipboardFormat));
        EXPECT_TRUE(templates->SendCommand(res::ID_EDIT_PASTE));
        // The one template that was pasted becomes the current one.
        EXPECT_EQ(d.currentNumber(), "9");
        EXPECT_EQ(d.lineList()->topLevelItemCount(), 1);

        // Lines 1 and 2 of template 1 into template 5 of the same file, then
        // back into template 1, where both numbers are taken.
        Select(templates, {0});
        d.SetActiveList(false);
        d.lineList()->OnSelectAll();
        ASSERT_TRUE(d.lineList()->SendCommand(res::ID_EDIT_COPY));
        // The clipboard keeps the copied lines while the target template changes.
        Select(templates, {2});
        ASSERT_EQ(d.currentNumber(), "5");
        // Unlike templates, lines may be pasted within the same file, since another template can
        // take them. They keep their numbers 1 and 2.
        EXPECT_TRUE(d.lineList()->SendCommand(res::ID_EDIT_PASTE));
        EXPECT_EQ(d.lineList()->topLevelItemCount(), 2);
        Select(templates, {0});
        // Both line numbers are taken in template 1, so nothing is added, yet the command still
        // counts as handled.
        EXPECT_TRUE(d.lineList()->SendCommand(res::ID_EDIT_PASTE));
    });
    EXPECT_EQ(Templates(), (QStringList{"1 工资 0", "3 折旧 2", "5 空 0", "9 外来 0"}));
    EXPECT_EQ(Lines(9), QStringList{"1 1001 1"});
    EXPECT_EQ(Lines(5), (QStringList{"1 6602 1", "2 2211 -1"}));
    EXPECT_EQ(Lines(1), (QStringList{"1 6602 1", "2 2211 -1"}));
    // Only pastes that stored something are logged. The two refused ones and the last one, which
    // added no line, leave no entry.
    EXPECT_EQ(LogEntries(),
              (QList<LogEntry>{{kTemplateLogCode, "从" + otherPath + "粘贴凭证分录模板"},
                               {kTemplateLogCode, "从" + path + "粘贴凭证分录模板记录"}}));
}

TEST_F(EntryTemplateDlgTest, EditDialogsRefuseWhatTheyCannotStore) {
    LogIn("102");
    struct Case {
        const char* number;
        const char* name;
        const char* refusal;
    } headers[] = {{"", "x", "模板序号不能为空，请重输!"},
                   {"8", "", "模板名称不能为空，请重输!"},
                   {"3", "x", "模板序号已存在，请重输!"}};
    for (const Case& c : headers) {
        // The record is template 1, so entering 3 runs into another template's number.
        CEntryTemplate record{"1", "工资", 0};
        CEntryTemplateEditDlg dlg(db(), record, 0);
        // beginModal returns at once, unlike DoModal, so the test can fill the fields and press OK
        // itself.
        dlg.beginModal();
        dlg.numberEdit()->setText(c.number);
        dlg.nameEdit()->setText(c.name);
        EXPECT_EQ(dlg.pressOk(), 0) << c.refusal;
        EXPECT_EQ(ui.messageTexts().value(ui.messageTexts().size() - 1), c.refusal);
        // A refused OK must not write into the caller's record.
        EXPECT_EQ(record.number, "1");
    }

    // Line number 2 is taken in template 1. Each plain code of a list must exist, so 1001;9999 is
    // refused for its second part. A part with a wildcard, as in 10*;1002, and a quoted one are
    // stored without a matching account.
    struct LineCase {
        const char* number;
        const char* summary;
        const char* account;
        const char* amount;
        const char* refusal;  // empty: stored
    } lines[] = {
        {"", "s", "1001", "k(1)", "分录序号不能为空，请重输!"},
        {"3", "", "1001", "k(1)", "分录摘要不能为空，请重输!"},
        {"3", "s", "", "k(1)", "会计科目不能为空，请重输!"},
        {"3", "s", "1001", "", "分录金额取数分式不能为空，请重输!"},
        {"2", "s", "1001", "k(1)", "分录序号已存在，请重输!"},
        {"3", "s", "9999", "k(1)", "会计科目(9999)不存在，请重输!"},
        {"3", "s", "1001;9999", "k(1)", "会计科目(9999)不存在，请重输!"},
        {"3", "s", "1002-1", "k(1)", ""},
        {"4", "s", "10*;1002", "k(1)", ""},
        {"5", "s", "\"9\"", "k(1)", ""},
    };
    for (const LineCase& c : lines) {
        SCOPED_TRACE(c.account);
        // Counted before each case, so a stored line can be shown to have raised no message and a
        // refused one is matched with its own.
        const qsizetype messages = ui.messages().size();
        CEntryTemplateLine record;
        CTemplateLineEditDlg dlg(db(), "1", record, 1);
        dlg.beginModal();
        dlg.lineNumberEdit()->setText(c.number);
        dlg.summaryEdit()->setText(c.summary);
        dlg.accountEdit()->setText(c.account);
        dlg.amountEdit()->setPlainText(c.amount);
        // Credit and used sub-accounts together are stored as -2, the value at the end of the
        // three new rows below.
        dlg.creditButton()->setChecked(true);
        dlg.usedSubAccountsButton()->setChecked(true);
        const bool stored = QString(c.refusal).isEmpty();
        EXPECT_EQ(dlg.pressOk(), stored ? fw::IDOK : 0);
        if (stored) {
            EXPECT_EQ(ui.messages().size(), messages);
            EXPECT_EQ(record.account, c.account);
        } else {
            // value() gives an empty text when no message was shown, so the comparison fails
            // instead of reading past the end.
            EXPECT_EQ(ui.messageTexts().value(messages), c.refusal);
            EXPECT_TRUE(record.lineNumber.isEmpty());
        }
    }
    EXPECT_EQ(Lines(1),
              (QStringList{"1 6602 1", "2 2211 -1", "3 1002-1 -2", "4 10*;1002 -2", "5 \"9\" -2"}));

    // A credit line on the sub-accounts in use reads back as it was stored,
    // and a new line proposes the next free number.
    CEntryTemplateLine stored;
    QVector<CEntryTemplateLine> all;
    CEntryTemplateLine::LoadAll("1", all, db());
    // Index 2 is the third line, stored above for 1002-1 with -2, so both buttons have to come
    // back checked.
    stored = all.at(2);
    CTemplateLineEditDlg modify(db(), "1", stored, 0);
    modify.beginModal();
    EXPECT_TRUE(modify.creditButton()->isChecked());
    EXPECT_TRUE(modify.usedSubAccountsButton()->isChecked());
    EXPECT_EQ(modify.windowTitle(), "修改模板(1)分录取数公式...");
    CEntryTemplateLine fresh;
    CTemplateLineEditDlg add(db(), "1", fresh, 1);
    add.beginModal();
    EXPECT_EQ(add.lineNumberEdit()->text(), "6");
    // Three lines were stored, hence three equal entries; refused attempts and dialogs that were
    // only opened log nothing.
    EXPECT_EQ(LogEntries(), QList<LogEntry>(3, {kTemplateLogCode, "增加凭证分录模板记录"}));
}

}  // namespace
