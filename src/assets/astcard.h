#pragma once

#include <QString>
#include <QStringList>

namespace fw {
class Database;
}

// One fixed-asset card: a row of AST keyed by the code of the asset's own
// account, with the names of its three accounts and two balances that are
// never stored: the asset value (the reviewed debit balance of the asset
// account) and the depreciation booked so far (the reviewed credit balance
// of the accumulated-depreciation account).
//
// Errors: every call that reads or writes throws fw::DbError; nothing here
// shows a message. Save writes in one transaction, so a refused insert
// leaves the stored card as it was.
class CAstCard {
public:
    // Depreciation methods (column K).
    enum Method { StraightLine = 0, WorkLoad = 1, YearsDigits = 2, DoubleDeclining = 3 };

    CAstCard() = default;

    // Empties every text and sets every number and the method to 0.
    void Clear() { *this = CAstCard(); }

    // Equal when the methods are equal, the seven stored numbers and the two
    // balances each differ by less than 0.000001 and the thirteen texts are
    // equal.
    bool operator==(const CAstCard& other) const;
    bool operator!=(const CAstCard& other) const { return !(*this == other); }

    // Reads the card of the code with its account names and balances; true
    // when AST holds a row for the code (else the card is empty).
    bool Load(const QString& code, fw::Database* db);

    // The account names and the two balances of the card's codes, from the
    // main chart and the reviewed ledger lines of the whole year.
    void LoadAccountNames(fw::Database* db);
    void LoadBalances(fw::Database* db);

    // The card codes in code order, all of them or those strictly below the
    // parent code, and beside each the own name (NA) of its account, empty
    // when the chart has none. Returns the number of codes.
    static int ListCodes(const QString& parent, QStringList& codes, QStringList& names,
                         fw::Database* db);
    // Deletes the rows of the code.
    static void Delete(const QString& code, fw::Database* db);
    // Inserts the card as a new row: numbers with six decimals, the method as
    // its digits, the ten texts; names and balances are not written.
    void Insert(fw::Database* db) const;
    // Replaces the stored rows of the card's code by the card, in one
    // transaction.
    void Save(fw::Database* db) const;

    int m_nMethod = 0;  // K

    double m_dLife = 0;          // uy: life in years, or the total work load
    double m_dQuantity = 0;      // nu
    double m_dPrice = 0;         // mmy: purchase price
    double m_dInstallation = 0;  // Amy
    double m_dSalvage = 0;       // zy
    double m_dCharge = 0;        // zt: months charged per run, or the current work
    double m_dExtra = 0;         // my: carried through unchanged

    QString m_strCode;           // KNO: the asset account
    QString m_strSpecification;  // ggtz
    QString m_strLocation;       // cfdd
    QString m_strDepartment;     // sybm
    QString m_strUnit;           // dw
    QString m_strAccumulated;    // MO: the accumulated-depreciation account
    QString m_strExpense;        // ZO: the depreciation-expense account
    QString m_strPurchaseMonth;  // BT: yyyymm
    QString m_strWorkUnit;       // gb
    QString m_strNote;           // bz

    QString m_strCodeName;  // full names ("/" between the levels)
    QString m_strAccumulatedName;
    QString m_strExpenseName;

    double m_dValue = 0;         // 原值
    double m_dDepreciation = 0;  // 已提折旧
};

// The full name of an account of the main chart; empty for a code that
// names no account.
QString AccountFullName(const QString& code, fw::Database* db);
// True when the code names a lowest-level account of the main chart.
bool IsLowestLevelAccount(const QString& code, fw::Database* db);
