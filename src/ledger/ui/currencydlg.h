#pragma once

#include <QString>
#include <functional>

#include "ledger/currency.h"
#include "report/ui/kqbbgroupdlgs.h"
#include "ui/kqrecorddlg.h"

class CKqEdit;
class QLabel;
class QPushButton;

// The currency list of dialog 863: rows are copied and pasted between year
// files in their own clipboard format; cutting is never offered.
class CCurrencyListCtrl : public CKqbbItemList {
    Q_OBJECT

public:
    static constexpr unsigned kClipboardFormat = 521;

    CCurrencyListCtrl(fw::Database* db, QWidget* parent) : CKqbbItemList(parent, true), m_db(db) {}

    unsigned GetClipboardFormat() override { return kClipboardFormat; }
    QString GetListName() override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void OnOpenItem() override { OnModifyItem(); }
    void OnEditPaste() override {
        if (onPaste) onPaste();
    }
    std::function<void()> onPaste;

private:
    fw::Database* m_db;
};

// The rate list of dialog 863: the rates of the selected currency.
class CRateListCtrl : public CKqbbItemList {
    Q_OBJECT

public:
    explicit CRateListCtrl(QWidget* parent) : CKqbbItemList(parent, true) {}

    bool IsCommandAllowed(fw::CommandId id) override;
    int GetColumnFormat(int column) override;
    void OnOpenItem() override { OnModifyItem(); }
    // 新增 needs exactly one selected currency.
    std::function<bool()> canAdd;
};

// Dialog 865: a currency added (add flag) or changed. OK checks code, name
// and gain/loss account in that order, writes through InsertCurrency or
// UpdateCurrency and logs; a refusal is a warning with the focus on the
// field and keeps the dialog open. After OK currency() is what was stored.
class CCurrencyEditDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 865;
    static constexpr int kCodeId = 1031;
    static constexpr int kNameId = 1032;
    static constexpr int kAccountId = 1033;

    CCurrencyEditDlg(fw::Database* db, const CCodeNameExtra& currency, bool add,
                     QWidget* parent = nullptr);

    const CCodeNameExtra& currency() const { return m_currency; }
    CKqEdit* codeEdit() const { return m_code; }
    CKqEdit* nameEdit() const { return m_name; }
    CKqEdit* accountEdit() const { return m_account; }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    fw::Database* m_db;
    CCodeNameExtra m_currency;
    QString m_strOldCode;
    bool m_bAdd;
    CKqEdit* m_code;
    CKqEdit* m_name;
    CKqEdit* m_account;
};

// Dialog 864: a dated rate of one currency, added or changed (a changed
// date replaces the rate in one step). OK checks the date and both amounts,
// writes and logs; a refusal is an error box with the focus on the field.
class CRateEditDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 864;
    static constexpr int kYearId = 1009;
    static constexpr int kMonthId = 1062;
    static constexpr int kDayId = 1063;
    static constexpr int kForeignId = 1010;
    static constexpr int kHomeId = 1011;

    CRateEditDlg(fw::Database* db, const QString& currency, const CExchangeRate& rate, bool add,
                 QWidget* parent = nullptr);

    const CExchangeRate& rate() const { return m_rate; }
    CKqEdit* yearEdit() const { return m_year; }
    CKqEdit* monthEdit() const { return m_month; }
    CKqEdit* dayEdit() const { return m_day; }
    CKqEdit* foreignEdit() const { return m_foreign; }
    CKqEdit* homeEdit() const { return m_home; }

    // An amount as the edit shows it: up to six decimals, no grouping.
    static QString AmountText(double value);

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    fw::Database* m_db;
    QString m_strCurrency;
    CExchangeRate m_rate;
    QString m_strOldDate;
    bool m_bAdd;
    CKqEdit* m_year;
    CKqEdit* m_month;
    CKqEdit* m_day;
    CKqEdit* m_foreign;
    CKqEdit* m_home;
};

// Dialog 863 "外币币种设置...": the currencies beside the rates of the
// selected one. 增加, 修改 and 删除 act on the list that had the focus last;
// deleting asks first.
class CCurrencyDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 863;
    static constexpr int kAddId = 1030;
    static constexpr int kModifyId = 1036;
    static constexpr int kDeleteId = 1037;
    static constexpr int kCurrencyListId = 1032;
    static constexpr int kRateListId = 1033;
    static constexpr int kMarkerId = 1034;

    explicit CCurrencyDlg(fw::Database* db, QWidget* parent = nullptr);

    CCurrencyListCtrl* currencyList() const { return m_currencies; }
    CRateListCtrl* rateList() const { return m_rates; }
    bool isRateListCurrent() const { return m_bRatesCurrent; }
    void SetRateListCurrent(bool rates);
    QPushButton* addButton() const { return m_add; }
    QPushButton* modifyButton() const { return m_modify; }
    QPushButton* deleteButton() const { return m_delete; }

    void OnNewCurrency();
    void OnModifyCurrency();
    void OnDeleteCurrencies();
    void OnPasteCurrencies();
    void OnNewRate();
    void OnModifyRate();
    void OnDeleteRates();
    void UpdateButtons();

protected:
    bool OnInitDialog() override;
    // Enter modifies the selected item of the current list.
    bool CheckAndSave() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillCurrencies(const QString& select);
    void FillRates(const QString& select);
    QString SelectedCurrency() const;

    fw::Database* m_db;
    CCodeNameExtraArray m_currencyRows;
    CExchangeRateArray m_rateRows;
    QString m_strShownCurrency;
    bool m_bRatesCurrent = false;
    CCurrencyListCtrl* m_currencies;
    CRateListCtrl* m_rates;
    QLabel* m_marker;
    QPushButton* m_add;
    QPushButton* m_modify;
    QPushButton* m_delete;
};
