#pragma once

// Generated voucher lines for the ledger's amount functions and their
// benchmark: `accounts` accounts with codes 1001, 1002, … and two
// sub-accounts "-01" and "-02" each, an opening row of every sub-account (its
// voucher number empty, four blanks or NULL in turn) and `lines` voucher lines
// in two-line vouchers (one debit, one credit) spread over the twelve months
// and the categories "0" to "2"; one voucher in fifty is not reviewed. The
// lines go into P0 of a year file that has the ledger's tables.

#include <sqlite3.h>

#include <QString>
#include <stdexcept>

#include "platform/db/database.h"

namespace kqtest {

inline QString GeneratedAccount(int index) {
    return QString::number(1001 + index);
}

inline void GenerateLedgerLines(fw::Database& db, int accounts, int lines, int year = 2007) {
    sqlite3* handle = db.handle();
    sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(handle,
                           "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                           "VALUES(?,?,?,'',?,?,?,?,?,?,'102','0',?)",
                           -1, &insert, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle));
    const auto put = [&](const QByteArray& date, const char* number, int line,
                         const QByteArray& account, int direction, double amount, double quantity,
                         const char* mark, const QByteArray& month, const QByteArray& category) {
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, date.constData(), -1, SQLITE_TRANSIENT);
        if (number)
            sqlite3_bind_text(insert, 2, number, -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(insert, 2);
        sqlite3_bind_int(insert, 3, line);
        sqlite3_bind_text(insert, 4, account.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 5, direction);
        sqlite3_bind_double(insert, 6, amount);
        sqlite3_bind_double(insert, 7, quantity);
        sqlite3_bind_text(insert, 8, mark, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 9, month.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 10, category.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(handle));
    };
    const auto sub = [](int account, int which) {
        return (GeneratedAccount(account) + (which ? QStringLiteral("-02") : QStringLiteral("-01")))
            .toLatin1();
    };
    const QByteArray first = QByteArray::number(year) + "0101";
    const char* openingNumbers[] = {"", "    ", nullptr};
    for (int a = 0; a < accounts; ++a)
        for (int which = 0; which < 2; ++which)
            put(first, openingNumbers[(2 * a + which) % 3], 0, sub(a, which),
                (a + which) % 3 ? 1 : -1, 1000 + a * 3.25 + which, which, "4", "01", "0");

    quint32 seed = 20070101u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    int perMonth[13] = {};
    for (int v = 0; v < lines / 2; ++v) {
        const int month = 1 + int(next() % 12);
        const int number = ++perMonth[month];
        const QByteArray mm = QByteArray::number(month).rightJustified(2, '0');
        const QByteArray date = QByteArray::number(year) + mm + "15";
        // Four characters: the class "A" and a sequence within the month
        // (in base 36, so that a month holds up to 46,656 vouchers).
        const QByteArray cer = "A" + QByteArray::number(number, 36).rightJustified(3, '0');
        const int debit = int(next() % accounts), credit = int(next() % accounts);
        const double amount = double(next() % 1000000) / 100.0;
        const char* mark = next() % 50 == 0 ? "0" : "4";
        const QByteArray category = QByteArray::number(int(next() % 3));
        put(date, cer.constData(), 1, sub(debit, int(next() % 2)), 1, amount, double(next() % 100),
            mark, mm, category);
        put(date, cer.constData(), 2, sub(credit, int(next() % 2)), -1, amount,
            double(next() % 100), mark, mm, category);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
}

}  // namespace kqtest
