#pragma once

#include "books/interesttable.h"
#include "books/ui/bookquerydlg.h"

class CKqEdit;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

// The interest query (866, "Korvane软件(利息计算)"): the interest period,
// the account, the rate in its kind (日, 月 or 年利率, converted when the
// kind changes), the method, the balance direction, the levels and the
// records. A chart without accounts or a book without reviewed lines ends
// it at once with a message. 确认 checks the fields (CheckInterestFields)
// and closes only when they hold, each refusal naming its field and keeping
// the focus there. The results are read after IDOK.
class CInterestDlg : public CBookQueryDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 866;
    enum Control {
        kStartYearId = 1105,
        kStartMonthId = 1201,
        kStartDayId = 1202,
        kEndYearId = 1203,
        kEndMonthId = 1204,
        kEndDayId = 1205,
        kRateId = 1206,
        kAccountId = 1211,
        kBrowseId = 1212,
        kKindId = 1000,
        kEqualMonthsId = 1207,
        kCalendarDaysId = 1208,
        kDebitId = 1209,
        kCreditId = 1210,
        kNextLevelId = 1045,
        kAllLevelsId = 1046,
        kDropZeroId = 1008,
    };

    CInterestDlg(bool mainBook, fw::Database* db, const CInterestQuery& query, int rateKind,
                 QWidget* parent = nullptr);

    const CInterestQuery& query() const { return m_result; }
    int rateKind() const { return m_nKind; }
    void OnBrowseAccount();
    void OnKindChanged(int kind);

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    CKqEdit* Edit(int id, const QString& mode, int length);

    bool m_bMainBook;
    fw::Database* m_pDB;
    CInterestQuery m_query;
    CInterestQuery m_result;
    int m_nKind;
    QComboBox* m_kind;
    QRadioButton* m_equalMonths;
    QRadioButton* m_calendarDays;
    QRadioButton* m_debit;
    QRadioButton* m_credit;
    QCheckBox* m_dropZero;
};

// The posting of interest (867, "Korvane软件(利息记账)"): the posting date
// and the summary ("利息" at first). 确认 is offered while all four fields
// hold text and checks them (CheckPostingFields).
class CInterestPostDlg : public CBookQueryDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 867;
    enum Control { kYearId = 1105, kMonthId = 1230, kDayId = 1231, kSummaryId = 1232 };

    CInterestPostDlg(fw::Database* db, const QString& defaultDate, QWidget* parent = nullptr);

    const QString& date() const { return m_strDate; }
    const QString& summary() const { return m_strSummary; }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    void UpdateOk();

    fw::Database* m_pDB;
    QString m_strDate;
    QString m_strSummary;
    QPushButton* m_ok = nullptr;
};
