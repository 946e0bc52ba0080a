#pragma once

#include <QString>
#include <QStringView>

#include "base/keeptext.h"

// The texts every account-book row carries: the date in three parts, the
// voucher number and the summary (or the caption of an opening or total
// row). A book's rows are read one after the other into one row that is
// copied into the book: a text that stays from row to row (the date's
// parts, a voucher's number over its lines) is then shared by the copies.
struct CBookRowTexts {
    QString m_strYear;
    QString m_strMonth;
    QString m_strDay;
    QString m_strVoucher;
    QString m_strSummary;

    // Year, month and day from a YYYYMMDD text.
    void SetDate(const QString& date) {
        KeepText(m_strYear, QStringView(date).mid(0, 4));
        KeepText(m_strMonth, QStringView(date).mid(4, 2));
        KeepText(m_strDay, QStringView(date).mid(6, 2));
    }
    void ClearRowTexts() {
        m_strYear.clear();
        m_strMonth.clear();
        m_strDay.clear();
        m_strVoucher.clear();
        m_strSummary.clear();
    }
};
