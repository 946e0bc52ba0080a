/*
 * Drives the year file information dialog through a scripted modal session against a fresh
 * administrator's workbook for each test. A test hands its edits to a helper that opens the
 * dialog, and afterwards checks what was kept: the system table, the environment, the parameter
 * rows and the work log. The tests cover when OK is enabled, how the texts are stored, and the log
 * switch, whose second session depends on what the first one saved.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "admin/ui/yearfileinfodlg.h"
#include "adminwindowbook.h"
#include "base/kqparam.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

namespace {

class YearFileInfoTest : public ::testing::Test {
protected:
    // The work is registered before DoModal, since that call blocks until the dialog ends; the
    // result is the dialog's code, such as IDOK after a successful save.
    template <class F>
    int Run(F work) {
        ui.onModal<CYearFileInfoDlg>(work);
        CYearFileInfoDlg dlg(book.app.GetEnvironment(), &book.app.GetParamDB(), book.app);
        return dlg.DoModal();
    }
    // The rows of the log switch in the parameter database.
    QStringList SwitchRows() {
        CKqParamArray rows;
        CKqParam(&book.app.GetParamDB()).ReadItem(0, 0, rows);
        QStringList texts;
        // Each row becomes one comma-joined string, so a single comparison checks both the number
        // of rows and their fields.
        for (const CKqParam& row : rows)
            texts << QString("%1,%2,%3,%4").arg(row.Cs).arg(row.CsN).arg(row.CsNa, row.CsVal);
        return texts;
    }

    kqtest::ScriptedInteraction ui;
    kqtest::AdminWindowBook book;
};

TEST_F(YearFileInfoTest, OkIsEnabledOnlyForAChangeWithUnitAndSupervisor) {
    const struct {
        QString name;
        std::function<void(CYearFileInfoDlg&)> change;
        bool enabled;
    } cases[] = {
        {"nothing changed", [](CYearFileInfoDlg&) {}, false},
        {"unit name", [](CYearFileInfoDlg& d) { d.unitNameEdit()->setText("东方公司"); }, true},
        {"identification code", [](CYearFileInfoDlg& d) { d.identCodeEdit()->setText("A9"); },
         true},
        {"legal representative", [](CYearFileInfoDlg& d) { d.legalRepEdit()->setText("王五"); },
         true},
        {"log switch", [](CYearFileInfoDlg& d) { d.logOff()->setChecked(true); }, true},
        {"unit name emptied",
         [](CYearFileInfoDlg& d) {
             // A valid change comes first, so that only the emptied name can keep OK disabled.
             d.identCodeEdit()->setText("A9");
             d.unitNameEdit()->setText("");
         },
         false},
        {"supervisor emptied",
         [](CYearFileInfoDlg& d) {
             d.logOff()->setChecked(true);
             d.supervisorEdit()->setText("");
         },
         false},
        {"changed back",
         [](CYearFileInfoDlg& d) {
             // Restoring the original text must disable OK again: what counts is the difference
             // from the stored value, not that an edit took place.
             const QString unit = d.unitNameEdit()->text();
             d.unitNameEdit()->setText("X");
             d.unitNameEdit()->setText(unit);
         },
         false},
    };
    for (const auto& c : cases) {
        Run([&](CYearFileInfoDlg& d) {
            c.change(d);
            EXPECT_EQ(d.okButton()->isEnabled(), c.enabled) << c.name.toStdString();
            if (!c.enabled) {
                // OK is pressed only where it must be refused, so no case saves anything and the
                // next one starts from the same data.
                EXPECT_EQ(d.pressOk(), 0) << c.name.toStdString();
            }
        });
    }
}

TEST_F(YearFileInfoTest, TheTextsGoToSysTabAndTheApostropheCannotBeTyped) {
    EXPECT_EQ(Run([](CYearFileInfoDlg& d) {
                  EXPECT_EQ(d.yearLabel()->text(), "2007");
                  d.unitNameEdit()->setText("东方'公司");
                  // The edit must hold its last valid text, without the apostrophe.
                  EXPECT_EQ(d.unitNameEdit()->text(), d.unitNameEdit()->lastValidText());
                  EXPECT_FALSE(d.unitNameEdit()->text().contains('\''));
                  d.unitNameEdit()->setText("东方公司");
                  d.supervisorEdit()->setText("张三");
                  d.pressOk();
              }),
              fw::IDOK);
    EXPECT_EQ(book.count("Select Count(*) From SYSTAB Where NA='东方公司' And KJ='张三'"), 1);
    EXPECT_EQ(book.app.GetEnvironment().GetUnitName(), "东方公司");
    EXPECT_EQ(book.logNotes(2), QStringList({"修改主体及主管名为：东方公司 和 张三"}));
}

// Off leaves the row (0, 0, 日志开关, 0) and ends the work period; on
// removes the row and starts a new one.
TEST_F(YearFileInfoTest, TheLogSwitchIsStoredAsARowWhileOffAndTakesEffectAtOnce) {
    ASSERT_TRUE(book.app.IsLogSwitchOn());
    Run([](CYearFileInfoDlg& d) {
        d.logOff()->setChecked(true);
        d.pressOk();
    });
    EXPECT_FALSE(book.app.IsLogSwitchOn());
    EXPECT_FALSE(book.app.GetLogDatabase().isOpen());
    EXPECT_EQ(SwitchRows(), QStringList({"0,0,日志开关,0"}));

    Run([](CYearFileInfoDlg& d) {
        // A new dialog must show the stored state, here the row left by the first session.
        EXPECT_TRUE(d.logOff()->isChecked());
        d.logOn()->setChecked(true);
        d.pressOk();
    });
    EXPECT_TRUE(book.app.IsLogSwitchOn());
    EXPECT_TRUE(book.app.GetLogDatabase().isOpen());
    EXPECT_TRUE(SwitchRows().isEmpty());
    const QStringList notes = book.opened.logNotes();
    // Neither session edits the names, yet saving still notes them.
    EXPECT_TRUE(notes.contains("修改主体及主管名为：××单位 和 ×××"));
    EXPECT_EQ(notes.filter("结束工作").size(), 1);
    // One start precedes the switching off, the other comes from switching on again.
    EXPECT_EQ(notes.filter("开始工作").size(), 2);
}

}  // namespace
