#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "ledger/voucherclass.h"

namespace fw {
class Database;
}

// One dated exchange rate of a currency (a WBR row): from its date on, the
// foreign amount MY1 is worth the home amount MY2. Amounts keep the
// precision they were entered with, so a rate of many decimals survives.
struct CExchangeRate {
    QString date;  // "YYYYMMDD"
    double foreign = 0;
    double home = 0;

    void Clear() { *this = CExchangeRate(); }
    // Home currency per unit of foreign currency; 0 when the foreign amount is 0.
    double Rate() const { return foreign == 0 ? 0 : home / foreign; }
    // The same date and both amounts within 0.00001.
    bool operator==(const CExchangeRate& other) const;
};
using CExchangeRateArray = QVector<CExchangeRate>;

// The currencies of a year file (WBT: code, name, exchange gain/loss
// account) and their dated rates (WBR). Codes are four digits; a code is
// unique among the currencies and a date among one currency's rates, kept
// so by guarded writes. Every value reaches SQL bound.
//
// Errors. Every call that reads or writes throws fw::DbError for an engine
// error; a write inside its transaction is then rolled back. Refusals are
// return values; nothing here shows a message. The calls that log (the
// Delete…, Paste… and Import…) write their entry under operation 20.

// Appends every currency (code, name, account) in code order; the count.
int LoadCurrencyList(CCodeNameExtraArray& currencies, fw::Database* db);
// Name and gain/loss account of the currency; false (both empty) when none.
bool ReadCurrency(const QString& code, QString& name, QString& account, fw::Database* db);
// The largest code plus one; 1 without currencies.
int NextCurrencyCode(fw::Database* db);
// "7" becomes "0007"; a text that is no number from 1 to 9999 becomes empty.
QString CurrencyCodeText(const QString& code);
// Currency codes take four GBK bytes, names ten.
constexpr int kCurrencyCodeWidth = 4;
constexpr int kCurrencyNameBytes = 10;

// Guarded insert: false when the code exists.
bool InsertCurrency(const CCodeNameExtra& currency, fw::Database* db);
// The currency of the old code takes the record's values. A changed code is
// carried into the currency's rates and into the FZN of the accounts of
// SUBT and XM that keep it, in the same transaction. False when the new code
// belongs to another currency.
bool UpdateCurrency(const QString& oldCode, const CCodeNameExtra& currency, fw::Database* db);
// The first account (SUBT, then XM) that keeps the currency; empty when none.
QString FindCurrencyAccount(const QString& code, fw::Database* db);
// Deletes the currency with all its rates in one step; false when an
// account keeps it.
bool DeleteCurrency(const QString& code, fw::Database* db);
// Copies name and account of a currency of another file under the same
// code; nothing when the source has none or this file has the code. The
// rates stay behind.
bool CopyCurrency(const QString& code, fw::Database* db, fw::Database* source);

// The rates of a currency in date order; the count (0 for an empty code).
int LoadExchangeRates(const QString& code, CExchangeRateArray& rates, fw::Database* db);
// Guarded insert: false when the currency has a rate of that date.
bool InsertExchangeRate(const QString& code, const CExchangeRate& rate, fw::Database* db);
// The rate of the old date gives way to the new one in one step; false (the
// old rate kept) when another rate has the new date.
bool ReplaceExchangeRate(const QString& code, const QString& oldDate, const CExchangeRate& rate,
                         fw::Database* db);
void DeleteExchangeRate(const QString& code, const QString& date, fw::Database* db);

// The list commands of the currency dialog, each with its log entry.
struct CurrencyDeletion {
    QStringList deleted;
    QStringList refusals;  // one message per currency an account keeps
};
CurrencyDeletion DeleteCurrencies(const QStringList& codes, fw::Database* db);
void DeleteExchangeRates(const QString& code, const QStringList& dates, fw::Database* db);
// Copies the currencies from the year file `sourceFile` (opened read-only,
// only when it is a year data file). The codes copied; `refusal` says why
// nothing was copied ("不能就地粘贴！" for this very file).
QStringList PasteCurrencies(const QStringList& codes, const QString& sourceFile, fw::Database* db,
                            QString& refusal);

// The standard interface text 货币.txt in the folder: one line per currency,
// code, name and 0, tab-separated, in GBK. Returns an empty text, or why the
// file could not be written.
QString ExportCurrencyText(fw::Database* db, const QString& folder);
// Reads the currencies of section "货币" of the descriptor from its file (a
// bare name in the folder). Home currencies and codes that exist are
// skipped; a malformed line refuses the whole file, naming its line, and
// nothing is added. Returns an empty text, or the refusal. Nothing happens
// (empty text) when the section, its file or its code column is missing.
QString ImportCurrencyText(const QString& descriptor, fw::Database* db, const QString& folder);
