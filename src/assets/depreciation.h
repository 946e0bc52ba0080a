#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include "ledger/voucherline.h"
#include "platform/db/sqltext.h"

namespace fw {
class Database;
}

// One asset's depreciation for one run, by its method: 0 straight line,
// 1 work load, 2 sum of the years' digits, 3 double-declining balance (4,
// which no card window writes, is straight line for a life below 3 years).
// value is the asset's reviewed cost, salvage its salvage value, life its
// life in years or its total work, (firstYear, firstMonth) the first month
// of depreciation, (year, month) the voucher's, charge the months this run
// charges or the work of the period. The result is not rounded; it is 0
// whenever the asset does not depreciate and wherever the inputs give no
// finite number. A pure calculation: it reads nothing and shows nothing.
void ComputeDepreciation(double value, double salvage, double life, int method, double& result,
                         int firstYear, int firstMonth, int year, int month, double charge);

// The month's depreciation of every card as voucher lines: per card that
// depreciates, a debit of its expense account and a credit of its
// accumulated-depreciation account with the same amount, the summary
// "计提MM月折旧". The amounts read the reviewed ledger lines up to the
// voucher's month; each account's figure is read once per run, so cards
// that share an account share its balance, as they must.
//
// Errors: reads throw fw::DbError; nothing here shows a message.
class CDepreciationRun {
public:
    // One card as the run reads it.
    struct Card {
        double salvage = 0;
        double life = 0;
        double charge = 0;
        QString code;
        int method = 0;
        QString purchaseMonth;
        QString accumulated;
        QString expense;
    };

    // month: the voucher's month, two digits.
    CDepreciationRun(fw::Database* db, int year, const QString& month);

    // Every card, in the order the table gives them.
    QVector<Card> ReadCards() const;
    // The asset value: direction times amount of the account's reviewed
    // lines up to the month; the booked depreciation: its negation on the
    // accumulated-depreciation account. The queries as one card asks them.
    fw::BoundSql ValueQuery(const QString& code) const;
    fw::BoundSql BookedQuery(const QString& code) const;
    // The same figures, each account read once per run.
    double Value(const QString& code);
    double Booked(const QString& code);

    // The card's amount for the month with its value and booked
    // depreciation: rounded to cents and never more than the value less the
    // salvage less what is booked.
    double Amount(const Card& card, double value, double booked) const;
    // The card's two lines for an amount of at least 0.01; nothing else.
    void AddLines(const Card& card, double amount, CVoucherLineArray& lines) const;

    // Every card's lines, in the cards' order.
    void BuildLines(CVoucherLineArray& lines);

    // The summary of the month's lines, "计提MM月折旧".
    static QString Summary(const QString& month);
    // The numbers of the vouchers of the month that hold lines of the
    // month's depreciation summary, reviewed or not, in number order.
    static QStringList VouchersOfMonth(fw::Database* db, const QString& month);

private:
    double Cached(QHash<QString, double>& figures, const fw::BoundSql& query, const QString& code);

    fw::Database* m_db;
    int m_nYear;
    QString m_strMonth;
    QHash<QString, double> m_values;
    QHash<QString, double> m_booked;
};
