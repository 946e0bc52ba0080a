#pragma once

#include "books/ledgersearch.h"
#include "books/ui/bookquerydlg.h"

class CKqEdit;
class QLabel;
class QPushButton;
class QRadioButton;

// The search conditions (871, "模糊账页条件"): the months of the year, an
// account picked in the account directory, words of the summary, an amount
// or a range, the direction and the order. 打开 is offered once a word, an
// account or an amount is given, the order once an account is; 打开 checks
// the conditions (CheckLedgerSearch) and closes only when they find lines,
// each refusal naming its field and keeping the focus there. The conditions
// are read from condition() after IDOK; before that the caller's stay.
class CLedgerSearchDlg : public CBookQueryDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 871;
    enum Control {
        kYearId = 1005,
        kFirstMonthId = 1112,
        kLastMonthId = 1113,
        kAccountId = 1019,
        kWordsId = 1018,
        kLowerId = 1187,
        kUpperId = 1105,
        kDebitId = 1183,
        kCreditId = 1184,
        kEitherId = 1185,
        kByDateId = 1190,
        kByAccountId = 1191,
        kBrowseId = 1192,
    };

    CLedgerSearchDlg(const CLedgerSearchCondition& condition, fw::Database* db,
                     QWidget* parent = nullptr);

    // Runs the dialog; on 打开 the conditions and their words, and true.
    bool AskConditions(QString& conditionText, CLedgerSearchCondition& condition);

    const CLedgerSearchCondition& condition() const { return m_result; }
    void OnBrowseAccount();

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    // The fields as typed, with the radio buttons' choices.
    CLedgerSearchCondition Typed() const;
    // 打开 and the order buttons follow what is filled.
    void UpdateButtons();
    void OnAccountChanged();
    CKqEdit* Edit(int id, const QString& mode, int length);

    fw::Database* m_pDB;
    CLedgerSearchCondition m_condition;  // as shown
    CLedgerSearchCondition m_result;     // the caller's, replaced on 打开
    QLabel* m_year;
    QRadioButton* m_debit;
    QRadioButton* m_credit;
    QRadioButton* m_either;
    QRadioButton* m_byDate;
    QRadioButton* m_byAccount;
    QPushButton* m_open = nullptr;
};
