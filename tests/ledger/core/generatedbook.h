#pragma once

// A generated ledger for the tests and the benchmarks: the chart of 40
// top-level accounts, each with 5 sub-accounts of 10 lowest-level accounts
// (2,000 lowest-level accounts, codes "1001-01-01" ...; the last two top-level
// accounts with their sub-accounts keep quantities and a foreign currency,
// their lines carry NU), an opening line for every lowest-level account
// (voucher number empty, four blanks or NULL in turn) and the given number of
// voucher lines spread over the twelve months of the year (balanced vouchers
// of 8 to 10 lines, voucher numbers "0001" ... per month, each voucher in one
// of the categories "0" to "2", one voucher in twenty not reviewed). The rows
// are the ones the voucher store writes, put in by direct inserts in one
// transaction into SUBT and P0 of a database that has the ledger's tables.
#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/db/database.h"

namespace kqtest {

constexpr int kTopAccounts = 40;
constexpr int kMiddleAccounts = 5;
constexpr int kLeafAccounts = 10;
constexpr int kChartAccounts = kTopAccounts * (1 + kMiddleAccounts * (1 + kLeafAccounts));  // 2,240

inline std::string LeafCode(int leaf) {
    const int top = leaf / (kMiddleAccounts * kLeafAccounts);
    const int middle = leaf / kLeafAccounts % kMiddleAccounts;
    char code[32];
    std::snprintf(code, sizeof code, "%d-%02d-%02d", 1001 + top, middle + 1,
                  leaf % kLeafAccounts + 1);
    return code;
}

// The accounts of the chart in the order of the chart: a top-level account,
// its first sub-account and that one's lowest-level accounts, its second
// sub-account ... (index 0 to kChartAccounts - 1).
inline QString ChartAccount(int index) {
    constexpr int perTop = 1 + kMiddleAccounts * (1 + kLeafAccounts);
    const int top = index / perTop;
    const int rest = index % perTop;
    QString code = QString::number(1001 + top);
    if (rest == 0) return code;
    const int middle = (rest - 1) / (1 + kLeafAccounts);
    const int leaf = (rest - 1) % (1 + kLeafAccounts);
    code += QStringLiteral("-%1").arg(middle + 1, 2, 10, QLatin1Char('0'));
    if (leaf > 0) code += QStringLiteral("-%1").arg(leaf, 2, 10, QLatin1Char('0'));
    return code;
}

inline void GenerateLedgerBook(fw::Database& db, int lines, int year = 2007) {
    sqlite3* h = db.handle();
    const auto check = [h](int rc) {
        if (rc != SQLITE_OK && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(h));
    };
    check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr));
    sqlite3_stmt* account = nullptr;
    check(sqlite3_prepare_v2(h,
                             "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
                             "VALUES(?1,?2,?3,'0',?4,?5,'0',0,0,'','','')",
                             -1, &account, nullptr));
    // The kind of auxiliary accounting of a top-level account: "1"
    // quantities, "2" a foreign currency, "0" none.
    auto kindOf = [](int top) {
        return top == kTopAccounts - 2 ? "1" : top == kTopAccounts - 1 ? "2" : "0";
    };
    auto addAccount = [&](const std::string& code, int level) {
        const std::string name = "科目" + code;
        const char* kind = kindOf(std::stoi(code.substr(0, 4)) - 1001);
        sqlite3_bind_text(account, 4, kind, -1, SQLITE_STATIC);
        sqlite3_bind_text(account, 5,
                          *kind == '1'   ? "吨"
                          : *kind == '2' ? "0002"
                                         : "",
                          -1, SQLITE_STATIC);
        sqlite3_bind_text(account, 1, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(account, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(account, 3, level);
        check(sqlite3_step(account));
        sqlite3_reset(account);
    };
    for (int index = 0; index < kChartAccounts; ++index) {
        const std::string code = ChartAccount(index).toStdString();
        addAccount(code, 1 + int(std::count(code.begin(), code.end(), '-')));
    }
    sqlite3_finalize(account);

    sqlite3_stmt* line = nullptr;
    check(sqlite3_prepare_v2(h,
                             "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                             "VALUES(?1,?2,?3,?4,?5,?6,?7,?10,?8,?9,'101','0',?11)",
                             -1, &line, nullptr));
    auto addLine = [&](const char* t, const char* cer, int rn, const std::string& summary,
                       const std::string& code, int f, double my, const char* mk, const char* tt,
                       const char* bz) {
        sqlite3_bind_text(line, 1, t, -1, SQLITE_TRANSIENT);
        if (cer)
            sqlite3_bind_text(line, 2, cer, -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(line, 2);
        sqlite3_bind_int(line, 3, rn);
        sqlite3_bind_text(line, 4, summary.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(line, 5, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(line, 6, f);
        sqlite3_bind_double(line, 7, my);
        sqlite3_bind_text(line, 8, mk, -1, SQLITE_STATIC);
        sqlite3_bind_text(line, 9, tt, -1, SQLITE_TRANSIENT);
        const int top = std::stoi(code.substr(0, 4)) - 1001;
        sqlite3_bind_double(line, 10, *kindOf(top) == '0' ? 0.0 : my / 10);
        sqlite3_bind_text(line, 11, bz, -1, SQLITE_STATIC);
        check(sqlite3_step(line));
        sqlite3_reset(line);
    };
    const std::string first = std::to_string(year) + "0101";
    const int leaves = kTopAccounts * kMiddleAccounts * kLeafAccounts;
    const char* openingForms[] = {"", "    ", nullptr};
    for (int leaf = 0; leaf < leaves; ++leaf)
        addLine(first.c_str(), openingForms[leaf % 3], 0, "上年结转", LeafCode(leaf),
                leaf % 2 ? -1 : 1, 1000 + leaf, "4", "01", "0");

    std::mt19937 random(20070101);
    std::uniform_int_distribution<int> pickLeaf(0, leaves - 1);
    std::uniform_int_distribution<int> pickCents(100, 1000000);
    std::uniform_int_distribution<int> pickDay(1, 28);
    const char* categories[] = {"0", "1", "2"};
    // A voucher takes 8 to 10 lines; once four-digit numbers over twelve
    // months could not hold the lines, vouchers grow longer instead.
    constexpr int kNumbers = 9999 * 12;
    const int shortest = lines <= kNumbers * 9 ? 8 : (lines + kNumbers - 1) / kNumbers;
    int written = 0, vouchers = 0;
    for (int month = 1; written < lines; month = month % 12 + 1) {
        char tt[3];
        std::snprintf(tt, sizeof tt, "%02d", month);
        const int number = vouchers++ / 12 + 1;
        char cer[16], t[16];
        std::snprintf(cer, sizeof cer, "%04d", number);
        std::snprintf(t, sizeof t, "%d%02d%02d", year, month, pickDay(random));
        const int count = std::min(shortest + int(random() % 3), lines - written);
        const char* mk = number % 20 == 0 ? "0" : "4";
        const char* bz = categories[number % 3];
        double debit = 0;
        for (int rn = 1; rn <= count; ++rn) {
            const bool last = rn == count;
            const double my = last ? debit : pickCents(random) / 100.0;
            if (!last) debit += my;
            addLine(t, cer, rn, "摘要" + std::to_string(number), LeafCode(pickLeaf(random)),
                    last ? -1 : 1, my, mk, tt, bz);
        }
        written += count;
    }
    sqlite3_finalize(line);
    check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr));
}

}  // namespace kqtest
