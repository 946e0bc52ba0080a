#pragma once

#include <QString>

// The texts every account-book row carries: the date in three parts, the
// voucher number and the summary (or the caption of an opening or total
// row).
struct CBookRowTexts {
    QString m_strYear;
    QString m_strMonth;
    QString m_strDay;
    QString m_strVoucher;
    QString m_strSummary;

    // Year, month and day from a YYYYMMDD text.
    void SetDate(const QString& date) {
        m_strYear = date.mid(0, 4);
        m_strMonth = date.mid(4, 2);
        m_strDay = date.mid(6, 2);
    }
    void ClearRowTexts() {
        m_strYear.clear();
        m_strMonth.clear();
        m_strDay.clear();
        m_strVoucher.clear();
        m_strSummary.clear();
    }
};
