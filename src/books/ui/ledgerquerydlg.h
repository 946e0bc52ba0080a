#pragma once

#include <QString>

#include "books/ledgerquery.h"
#include "books/ui/bookquerydlg.h"

class CKqEdit;
class QLabel;
class QLineEdit;
class QRadioButton;

// The ledger query dialog (870 for the balance table, "账簿余额发生额查询"):
// a date range within the business year, an optional root account picked
// in the account directory, one level down or every level, which records
// count, which accounts drop out, and the balance table alone or with the
// period amounts. OK checks the fields (CheckLedgerQuery) and closes only
// when they hold; every refusal names the field and keeps the focus on it.
// An empty chart ends the dialog at once with a message. The results are
// read from query() after IDOK; before that the caller's values stay.
class CLedgerQueryDlg : public CBookQueryDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 870;
    enum Control {
        kYearId = 1106,
        kStartYearId = 1072,
        kStartMonthId = 1073,
        kStartDayId = 1074,
        kEndYearId = 1075,
        kEndMonthId = 1076,
        kEndDayId = 1077,
        kAccountId = 1080,
        kBrowseId = 1029,
        kNextLevelId = 1047,
        kAllLevelsId = 1048,
        kDropLevelId = 1060,
        kDropNoMovementId = 1061,
        kBalanceOnlyId = 1002,
        kWithPeriodId = 1003,
    };

    CLedgerQueryDlg(const CLedgerQuery& query, fw::Database* db, unsigned dialogId = kTemplateId,
                    QWidget* parent = nullptr);

    const CLedgerQuery& query() const { return m_result; }

    // 余额表 or 余额及发生额表 chosen: the start fields and 去掉零发生额的账户
    // follow.
    void OnTableKind();
    void OnBrowseAccount();

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    QLineEdit* Edit(int id, int maxLength);

    fw::Database* m_pDB;
    CLedgerQuery m_query;   // as shown
    CLedgerQuery m_result;  // the caller's, replaced on OK
    QLabel* m_year;
    CKqEdit* m_account;
    QRadioButton* m_balanceOnly;
    QRadioButton* m_withPeriod;
};
