#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "ledger/zwsubt.h"
#include "platform/sys/interaction.h"

namespace fw {
class Database;
}

// What the account properties dialog shows and writes, without its
// window: quantity or foreign-currency accounting and the multi-column
// page of one account or of several at once. Of several accounts only the
// fields they share are shown, and only the fields the user could decide
// are written.
//
// Once a month of the year is closed, an account whose lines in the closed
// months carry quantities or foreign amounts keeps its kind and unit
// (CZwSubt::KindChangeRefusal): one account is refused with the reason in
// the outcome before anything is written, each of several is refused by
// the chart as it is written, the others written. Either refusal is shown
// as a warning.
//
// Errors. Load and Save throw fw::DbError; Save writes each account in its
// own transaction through the chart's coded record, whose refusals it
// shows through the interaction seam.
class CAccountProperties {
public:
    enum Check { Unchecked = 0, Checked = 1, Undecided = 2 };
    struct Currency {
        QString code, name;
        QString ItemText() const;  // the code in four characters, a blank, the name
    };

    CAccountProperties(int book, fw::Database* db, const QString& parent, const QStringList& codes);

    void Load();

    // --- the dialog's state after Load
    QVector<Currency> m_currencies;
    bool m_bColumns = false;  // the level's parent keeps a multi-column page
    Check m_quantity = Unchecked, m_currency = Unchecked, m_multi = Unchecked,
          m_debitColumn = Unchecked;
    bool m_bQuantityEnabled = true, m_bUnitEnabled = true, m_bCurrencyEnabled = true,
         m_bListEnabled = true, m_bMultiEnabled = true;
    QString m_strUnit;
    QString m_strCurrency;  // the code of the currency to select
    int m_nWidth = 0;

    struct Input {
        bool quantity = false;
        QString unit;
        bool currency = false;
        QString currencyItem;  // the selected item's text, empty for none
        Check multi = Unchecked;
        Check debitColumn = Checked;
        int width = 0;
    };
    struct Outcome {
        bool saved = false;
        bool cancel = false;  // the dialog closes without saving
        QString message;
        fw::MsgIcon icon = fw::MsgIcon::Information;  // how the message is shown
        int field = 0;  // 1001 unit, 1040 currency list, 1038 quantity, 1039 currency
    };
    Outcome Save(const Input& input);

private:
    int m_nBook;
    fw::Database* m_pDB;
    QString m_strParent;
    QStringList m_codes;
    CZwSubt m_marks;  // "1" or 1 where a field is written
};
