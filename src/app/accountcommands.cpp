/*
 * Ties each accounting command to the condition for running it, and derives the month a
 * depreciation run is for. The rules are built on the first call and shared afterwards; the
 * application pairs them with its handlers by command id.
 */
#include "app/accountcommands.h"

#include <QtGlobal>

#include "res/commandids.h"

const CKqCommandRules& AccountCommandRules() {
    using R = CKqCommandRule;
    const auto right = [](const char* code) { return R::Right({QString::fromLatin1(code)}); };
    static const CKqCommandRules rules = {
        {res::ID_ZW_CURRENCIES, right("0002")},
        {res::ID_ZW_ACCOUNTS, R::Always()},
        {res::ID_ZW_OPENING_BALANCES, right("0112")},
        {res::ID_ZW_VOUCHER_CLASSES, right("0120")},
        {res::ID_ZW_ENTRY_TEMPLATES, right("0121")},
        {res::ID_KQ_VARIABLES, right("0123")},
        {res::ID_ZW_CLOSE_MONTH, right("0119")},
        {res::ID_ZW_GENERATOR_SOURCES, R::ModuleRight(kLedgerModule, "26").WithoutDocument()},
        {res::ID_ZW_GENERATOR_LINKS, R::ModuleRight(kLedgerModule, "27").WithoutDocument()},
        {res::ID_ZW_GENERATOR_SELECT, R::ModuleRight(kLedgerModule, "28").WithoutDocument()},
        {res::ID_ZW_DEPRECIATION, R::ModuleRight(kLedgerModule, "31")},
        {res::ID_ZW_ENTRY_TYPES, R::ModuleRight(kLedgerModule, "32")},
    };
    return rules;
}

QString DepreciationMonthText(int businessMonth) {
    // Month 0 gives "01" and 8 gives "09"; 12 would give 13 and is held at "12".
    const int month = qBound(1, businessMonth + 1, 12);
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}
