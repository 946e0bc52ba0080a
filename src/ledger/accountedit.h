#pragma once

#include <QString>

namespace fw {
class Database;
}

// What the account edit dialog works out and saves, without its window:
// one account added below a parent or changed (code part, name) and, while
// the directory keeps opening balances, its opening direction, quantity and
// amount laid out by the account's kind.
//
// Make it, set the opening-balance flag and the default direction, Load(),
// show the members; Save() the user's texts. Save inserts or modifies the
// account through the chart's coded record (its refusals are shown through
// the interaction seam), writes the opening balance and the log entries.
// Once a month of the year is closed an opening balance typed other than
// stored is refused before anything is written, and so is a code that would
// change a closed month's figures (CZwSubt::ClosedMonthsRefusal): a new
// first sub-account of an account with lines in the closed months, another
// class for a first-level account with such lines. The name may change, and
// the code within the parent.
//
// Errors. Load and Save throw fw::DbError; a throw from Save leaves the
// chart and the balance as they were before the failing write.
class CAccountEdit {
public:
    enum Layout { NoBalance = 0, AmountOnly = 1, QuantityPriceAmount = 2 };

    CAccountEdit(int book, fw::Database* db, const QString& parent, const QString& code,
                 bool isNew);

    // Set before Load.
    bool m_bOpeningMode = false;
    int m_nDirection = 1;  // in: the direction to start with; after Save: the chosen one

    void Load();

    // --- what Load found
    QString m_strPrefix;    // the parent code and "-"; after Save the full new code
    QString m_strCodePart;  // the part after the prefix (the suggestion for a new account)
    int m_nCodeLength = 0;  // the characters the code part may have
    QString m_strName;
    QString m_strKind;  // FZ of the account
    QString m_strUnit;  // the quantity's unit or the currency's name
    Layout m_nLayout = NoBalance;
    bool m_bBalanceEnabled = false;
    QString m_strQuantity, m_strPrice, m_strAmount;
    bool IsNew() const { return m_bNew; }
    QString Caption() const;
    // The labels of the quantity, price and amount rows.
    QString Label(int row) const;

    // Checks the texts and saves. Empty when saved (the dialog closes), else
    // the refusal already shown or to show, and the control to focus
    // (0: nothing more to show). A new or changed first-level code must be
    // as long as the chart's other first-level codes. `notice` is a message
    // to show after a save that still closes the dialog.
    struct Outcome {
        bool saved = false;
        QString message;  // a refusal to show; empty when it was shown already
        int field = 0;    // 1023 code part, 1024 name
        QString notice;
    };
    Outcome Save(const QString& codePart, const QString& name, int direction,
                 const QString& quantity, const QString& amount);

    // The unit price of a quantity and an amount, empty when there is none:
    // four decimals at most and at least `least`.
    static QString PriceText(double quantity, double amount, int least = 4);
    // The amount of a price and a quantity, two decimals.
    static QString AmountText(double price, double quantity);
    // A number as the fields show it, without separators, empty for zero.
    static QString NumberText(double value, int least, int most);
    // The next code part after the largest one of a level, as digits; a
    // suggestion longer than `length` becomes that many "9".
    static QString NextCodePart(const QStringList& parts, int length);

private:
    // The code length of the chart's first-level accounts (the longest, the
    // account being changed left out); 0 without any.
    int FirstLevelWidth() const;

    int m_nBook;
    fw::Database* m_pDB;
    QString m_strParent;
    QString m_strCode;
    bool m_bNew;
    QString m_strOldName;
    QString m_strOldPart;  // the stored code part of an existing account
    int m_nModule;
    // The opening balance as Load read it (direction 0: no line).
    int m_nReadDirection = 0;
    double m_dReadQuantity = 0;
    double m_dReadAmount = 0;
};
