/*
 * Moves ledger data from one year's database into another, one numbered item at a time.
 * TransferTable joins its two numbers into an item and either copies tables as they stand or hands
 * over to one of three carries with rules of their own. The item order matters: rates are written
 * only for currencies the target knows, and balances only for accounts in its chart, so currencies
 * go before rates and the chart before balances. Notes on skipped accounts travel back as the
 * returned list.
 */
#include "ledger/yearcarry.h"

#include <QHash>
#include <QSet>
#include <cmath>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "ledger/currency.h"
#include "ledger/openingbalance.h"
#include "ledger/zwsubt.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "shell/yearfileheader.h"

namespace {

// The tables text only goes out through GetTransferTables. The copies name their tables again in
// TransferTable, so a table added to an item has to be entered in both places.
struct Item {
    int number;
    const char* caption;
    const char* tables;
};

constexpr Item kItems[] = {
    {100, "外币科目", "Wbt"}, {101, "外币汇率", "Wbr"},
    {0, "会计科目", "Subt"},  {1, "会计凭证类别", "CerCls"},
    {2, "分录类型", "Flxz"},  {3, "会计分录模板", "AutDir AutCer"},
    {4, "会计账余额", "P0"},  {5, "凭证生成器", "PzMakerKno"},
    {6, "固定资产", "Ast"},
};

// A table copy whose failure is raised: a table missing in either file is
// skipped, any other failure is an error of the carry.
void Copy(fw::Database* source, fw::Database* target, const QString& table, const QStringList& keys,
          const CYearCarry::Progress& progress) {
    if (!TableExists(source, table) || !TableExists(target, table)) return;
    if (!CopyTable(source, target, table, progress, keys))
        throw fw::DbError(QStringLiteral("拷贝表%1失败！").arg(table));
}

// The codes of a chart, trimmed, in code order.
QStringList ChartCodes(fw::Database* db, const QString& chart) {
    QStringList codes;
    KQ_Dbset set(0, 0, 1, db);
    set.m_strTextNames = QStringList{QStringLiteral("KNO")};
    for (set.Open(QStringLiteral("Select KNO From %1 Order By KNO").arg(chart)); !set.IsEOF();
         set.MoveNext())
        codes << set.m_strValues.at(0).trimmed();
    return codes;
}

}  // namespace

void CYearCarry::GetTransferTables(QVector<int>& numbers, QStringList& captions,
                                   QStringList& tables) {
    for (const Item& item : kItems) {
        numbers << item.number;
        captions << QString::fromUtf8(item.caption);
        tables << QString::fromLatin1(item.tables);
    }
}

QStringList CYearCarry::TransferTable(int hundreds, int rest, fw::Database* source,
                                      fw::Database* target, const Progress& progress) {
    // Each call has its own transaction. When Copy throws, commit is not reached and the rows
    // already written to the target are undone.
    const auto copy = [&](const char* table, const QStringList& keys) {
        fw::Transaction transaction(*target);
        Copy(source, target, QString::fromLatin1(table), keys, progress);
        transaction.commit();
    };
    switch (hundreds * 100 + rest) {
        case 0:
            // The item list passes book 1, here and for item 4, so the second book is carried only
            // by calling the carry functions directly.
            return CarryChartOfAccounts(1, source, target, progress);
        case 1:
            copy("CerCls", {QStringLiteral("CNo")});
            break;
        case 2:
            copy("Flxz", {QStringLiteral("KNO")});
            break;
        case 3: {
            // Both tables are keyed by N, so one transaction covers them: a failure in the second
            // also takes back the first, which two calls of the lambda above would not do.
            fw::Transaction transaction(*target);
            Copy(source, target, QStringLiteral("AUTDIR"), {QStringLiteral("N")}, progress);
            Copy(source, target, QStringLiteral("AUTCER"),
                 {QStringLiteral("N"), QStringLiteral("RN")}, progress);
            transaction.commit();
            break;
        }
        case 4:
            return CarryClosingBalances(1, source, target, progress);
        case 5:
            copy("PzMakerKno", QStringLiteral("Fn,Rn,FNO1,FNO2,FNO3,FNO4,FNO5").split(u','));
            break;
        case 6:
            copy("Ast", {QStringLiteral("KNO")});
            break;
        case 100:
            copy("Wbt", {QStringLiteral("WNo")});
            break;
        case 101:
            CarryExchangeRates(source, target, progress);
            break;
        default:
            break;
    }
    return {};
}

void CYearCarry::CarryExchangeRates(fw::Database* source, fw::Database* target,
                                    const Progress& progress) {
    // One row per currency with its latest date. Trimming inside the grouping brings together
    // codes that differ only in trailing blanks.
    KQ_Dbset latest(0, 0, 2, source);
    latest.m_strTextNames = QStringList{QStringLiteral("W"), QStringLiteral("T")};
    latest.Open(QStringLiteral("Select RTrim(WNO) As W,Max(T) As T From WBR Group By RTrim(WNO)"));
    fw::Transaction transaction(*target);
    for (; !latest.IsEOF(); latest.MoveNext()) {
        const QString code = latest.m_strValues.at(0);
        const QString date = latest.m_strValues.at(1).trimmed();
        if (progress) progress(QStringLiteral("结转外币汇率：") + code);
        QString name, account;
        // ReadCurrency serves only to tell whether the target knows the currency; name and account
        // are not used further. An unknown currency is passed over without a note.
        if (!ReadCurrency(code, name, account, target)) continue;
        CExchangeRateArray rates;
        LoadExchangeRates(code, rates, source);
        for (const CExchangeRate& rate : std::as_const(rates)) {
            if (rate.date != date) continue;
            // Taking out the target's rate of that day first lets the carry be repeated without a
            // second rate for the same day.
            DeleteExchangeRate(code, date, target);
            InsertExchangeRate(code, rate, target);
        }
    }
    transaction.commit();
}

QStringList CYearCarry::CarryClosingBalances(int book, fw::Database* source, fw::Database* target,
                                             const Progress& progress) {
    const CZwSubt chart(book == 1 ? 1 : 0);
    const COpeningBalance balances(book);
    // A year under way whose first months are closed keeps its opening.
    const QString closed = COpeningBalance::ClosedRefusal(target);
    if (!closed.isEmpty()) throw fw::DbError(closed);
    // The carry date: the first day of month 1 in the target's calendar,
    // else in the source's, else the open year's 1 January.
    QString date = OpeningLineDate(target);
    if (date.isEmpty()) date = OpeningLineDate(source);
    if (date.isEmpty())
        date = QString::number(YearFileHeader::Year(target)) + QStringLiteral("0101");

    // The target's chart: which codes exist and which have sub-accounts.
    const QStringList codes = ChartCodes(target, chart.ChartTable());
    const QSet<QString> accounts(codes.begin(), codes.end());
    // An account 1001-01-02 puts 1001-01 and 1001 into this set. It is built from the target
    // because an account may have been divided since the source year.
    QSet<QString> parents;
    for (const QString& code : codes)
        for (QString parent = CKqData::ParentCode(code); !parent.isEmpty();
             parent = CKqData::ParentCode(parent))
            parents.insert(parent);

    // Closing balances: every reviewed line, opening lines among them.
    KQ_Dbset sums(0, 2, 1, source);
    sums.m_strTextNames = QStringList{QStringLiteral("K")};
    sums.m_strDoubleNames = QStringList{QStringLiteral("A"), QStringLiteral("Q")};
    sums.Open(QStringLiteral("Select KNO As K,Sum(F*MY) As A,Sum(F*NU) As Q From %1 Where MK='4' "
                             "Group By KNO")
                  .arg(balances.LineTable()));
    // QHash has no fixed order, so this list keeps the codes in the order the query first gave
    // them.
    QStringList order;
    QHash<QString, std::pair<double, double>> closing;
    for (; !sums.IsEOF(); sums.MoveNext()) {
        const QString code = sums.m_strValues.at(0).trimmed();
        // Has to come before closing[code], which creates the entry. Rows whose codes differ only
        // in blanks meet here after trimming and are added up.
        if (!closing.contains(code)) order << code;
        auto& sum = closing[code];
        sum.first += sums.m_dValues.at(0);
        sum.second += sums.m_dValues.at(1);
    }

    QStringList skipped;
    fw::Transaction transaction(*target);
    for (const QString& code : std::as_const(order)) {
        if (progress) progress(QStringLiteral("结转分类账余额：") + code);
        if (!accounts.contains(code)) {
            skipped << QStringLiteral("%1：本年度没有此科目").arg(code);
            continue;
        }
        if (parents.contains(code)) {
            skipped << QStringLiteral("%1：本年度此科目有下级科目").arg(code);
            continue;
        }
        const auto [amount, quantity] = closing.value(code);
        // Sums of doubles drift, so an amount of 99.99999999 becomes 100.00; the quantity keeps
        // six decimals.
        COpeningLine line{date,
                          QString(),
                          QStringLiteral("上年结转"),
                          QString(),
                          1,
                          std::round(amount * 100) / 100,
                          std::round(quantity * 1e6) / 1e6};
        // The absolute values are added so that amount 5 and quantity -5 give 10 and not 0. A
        // residue such as 0.00000000001 counts as no balance, and nullptr is passed in place of a
        // line.
        balances.ReplaceLines(
            code, std::fabs(amount) + std::fabs(quantity) > 0.000001 ? &line : nullptr, target);
    }
    transaction.commit();
    return skipped;
}

QStringList CYearCarry::CarryChartOfAccounts(int book, fw::Database* source, fw::Database* target,
                                             const Progress& progress) {
    CZwSubt chart(book == 1 ? 1 : 0);
    QStringList skipped;
    fw::Transaction transaction(*target);
    // An empty chart has no account that a sub-account could split, so the table is copied whole
    // without the refusal checks.
    if (QueryScalarLong(target, QStringLiteral("Select Count(*) From ") + chart.ChartTable()) ==
        0) {
        Copy(source, target, chart.ChartTable(), {QStringLiteral("KNo")}, progress);
    } else {
        CKqDataArray accounts;
        chart.ReadList(source, accounts, 1);
        QString left;  // an account not added, whose sub-accounts stay out too
        for (const CKqData& account : std::as_const(accounts)) {
            CZwSubt record(chart.m_nBook);
            record.Assign(account);
            record.m_nBook = chart.m_nBook;
            const QString code = record.m_strValues.at(CZwSubt::KNO);
            if (progress) progress(code);
            // The added hyphen keeps a refused 1001 from also dropping 10011. Only the last
            // refused code is remembered, so this relies on the list giving sub-accounts right
            // after their parent.
            if (!left.isEmpty() && code.startsWith(left + u'-')) continue;
            // A first sub-account takes over its parent's lines.
            const QString refusal = chart.NewAccountRefusal(target, code);
            // The check sees accounts inserted earlier in this loop: once 1001-01 is in, 1001 is
            // no longer a leaf and 1001-02 passes without a look at the closed months.
            if (!refusal.isEmpty()) {
                skipped << code + u'：' + refusal;
                left = code;
                continue;
            }
            record.Insert(target, false);
        }
    }
    transaction.commit();
    return skipped;
}
