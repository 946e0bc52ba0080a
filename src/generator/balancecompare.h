#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "base/stringrowarray.h"
#include "platform/db/database.h"

class CPzMaker;

// The balance comparison of one data source and account role up to a
// month: per link the reviewed ledger balance of its account, the related
// book's balance of its items and their difference, the links of one account
// merged under its first row.
//
// The related balances are computed in one pass over the related file's
// lines of the role, each equal to the single value of the link's
// CPzMaker::BuildBalanceQuery statement.
//
// Errors. Throws fw::DbError (an error of the related file names its table);
// shows nothing.
class CPzBalanceCompare {
public:
    // One row as the comparison shows it: empty texts where the merge left
    // nothing.
    struct Row {
        QString account;
        QString name;
        QString items;
        QString ledger;
        QString related;
        QString difference;
    };

    CPzBalanceCompare(CPzMaker& maker, fw::Database& related)
        : m_maker(maker), m_related(related) {}

    // The rows of the role's links; without withBalances only the account,
    // name and items; without withDifference no difference is computed.
    QVector<Row> Rows(int f, int r, int month, bool withBalances, bool withDifference);

    // The related balance of every link, in link order, in one pass.
    QVector<double> RelatedBalances(int f, int r, const QString& month,
                                    const CStringRowArray& links);
    // The reviewed ledger balance of the account up to the month.
    double LedgerBalance(const QString& account, const QString& month);
    // "全部" for an empty item, the role's items joined by "_".
    static QString ItemsText(const CKqStringArray& link, int items);
    // The amount as the cells hold it: at most two decimals, no separators.
    static QString AmountText(double amount);

private:
    CPzMaker& m_maker;
    fw::Database& m_related;
};
