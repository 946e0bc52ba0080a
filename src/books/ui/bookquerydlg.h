#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "ui/kqdlg.h"

class QAbstractButton;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace fw {
class Database;
}

// What the query dialogs of the ledger's output documents share: a row of
// year, month and day fields for a date, 浏览... beside the account field,
// which picks an account in the book's account directory, framed groups of
// choices, the accounts a table lists (账户: 下一级 or 所有下级) and the
// records it counts (账簿记录状态), and the check of the fields on OK,
// whose refusal names the field that gets the focus.
class CBookQueryDlg : public CKqDlg {
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("Korvane软件");
    // The boxes of 账簿记录状态: 包含未复核凭证 counts the main book's
    // unreviewed vouchers; 本账 and 对方账户 say which of the second book's
    // records count.
    enum RecordControl { kIncludeId = 1052, kOwnId = 1054, kOtherSideId = 1057 };

    using CKqDlg::CKqDlg;

protected:
    // A framed group of the buttons, each given its id; radio buttons in an
    // exclusive group leave each other.
    QGroupBox* ButtonGroup(const QString& title,
                           std::initializer_list<std::pair<QAbstractButton*, int>> buttons,
                           bool exclusive);
    // 账户 with 下一级 and 所有下级 of the ids; 账簿记录状态 with its boxes.
    QGroupBox* LevelGroup(int nextLevelId, int allLevelsId);
    QGroupBox* RecordGroup();
    // Shows a query's levels and records: the boxes of the other book are
    // hidden, and the book's own box of other records shows `include`.
    void ShowScope(bool mainBook, bool allLevels, int include, int own);
    // The levels and records chosen, as a query keeps them (1 or 0).
    int AllLevelsChosen() const;
    int IncludeChosen(bool mainBook) const;
    int OwnChosen() const;

    // Caption, year field, "年", month field, "月", day field, "日" in a row
    // of the grid; edit makes the field of an id and a length.
    void AddDateRow(QGridLayout* grid, int row, const QString& caption, int yearId, int monthId,
                    int dayId, const std::function<QLineEdit*(int id, int length)>& edit);
    // 浏览... (of the id) that runs BrowseAccount.
    QPushButton* BrowseButton(int id, const std::function<void()>& browse);
    // The account directory of the book in its choosing mode: the code
    // chosen goes into the account field, which gets the focus.
    void BrowseAccount(fw::Database* db, bool mainBook, int accountId);
    // A date YYYYMMDD into its year, month and day fields.
    void SetDateFields(int yearId, int monthId, int dayId, const QString& date);
    // The text of a line-edit control; setting it.
    QString FieldText(int id) const;
    void SetFieldText(int id, const QString& text);

    // Runs check (a refusal with its message and control, or fw::DbError):
    // an engine error is shown as an error, a refusal with the icon and its
    // field gets the focus; true when the fields are accepted.
    template <class Check>
    bool Accepts(Check check, fw::MsgIcon icon = fw::MsgIcon::Error) {
        decltype(check()) refusal;
        try {
            refusal = check();
        } catch (const fw::DbError& error) {
            fw::messageBox(error.text(), kCaption, fw::MsgIcon::Error);
            return false;
        }
        if (refusal.accepted()) return true;
        fw::messageBox(refusal.message, kCaption, icon);
        if (QWidget* field = control(refusal.control)) field->setFocus();
        return false;
    }

private:
    int m_nextLevelId = 0;
    int m_allLevelsId = 0;
};
