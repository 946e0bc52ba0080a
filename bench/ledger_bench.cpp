// The ledger's queries on the generated book of a million voucher lines,
// each beside its plain reference: the trial balance and an account's sums
// through the data layer against a plain scan of P0 in SQLite, and the
// save of a voucher's lines with the ledger's indexes against a P0 without
// indexes; the trial balance read again right after another program saved a
// voucher, against the same read with nothing new.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "base/kqdbset.h"
#include "books/ledgerrow.h"
#include "ledger/linetotals.h"
#include "ledger/voucherhead.h"
#include "ledger/zwsubt.h"
#include "ledgerbookgen.h"
#include "platform/db/database.h"

namespace {

constexpr int kLines = 1000000;

const QString& Book() {
    static const QString path = kqbench::LedgerBook(kLines);
    return path;
}

// Runs a SQLite text to its end; the number of rows.
int PlainRows(sqlite3* h, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &stmt, nullptr);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) ++rows;
    sqlite3_finalize(stmt);
    return rows;
}

void BM_AccountSumsToMonth(benchmark::State& state) {
    fw::Database db;
    db.open(Book());
    for (auto _ : state) {
        KQ_Dbset set(0, 1, 1, &db);
        set.m_strTextNames = QStringList{"KNO"};
        set.m_strDoubleNames = QStringList{"S"};
        set.Open({"Select KNO,Sum(F*MY) As S From P0 Where MK='4' And TT<=? Group By KNO", {"06"}});
        int rows = 0;
        for (; !set.IsEOF(); set.MoveNext()) ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_AccountSumsToMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AccountSumsToMonthPlainScan(benchmark::State& state) {
    fw::Database db;
    db.open(Book());
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainRows(
            db.handle(),
            "SELECT KNO,SUM(F*MY) FROM P0 NOT INDEXED WHERE MK='4' AND TT<='06' GROUP BY KNO"));
}
BENCHMARK(BM_AccountSumsToMonthPlainScan)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AccountSums(benchmark::State& state) {
    fw::Database db;
    db.open(Book());
    for (auto _ : state)
        benchmark::DoNotOptimize(QueryScalarDouble(
            &db,
            "Select Sum(F*MY) From P0 Where MK='4' And (KNO='1011' Or KNO Like '1011-*') "
            "And TT>='01' And TT<='06'"));
}
BENCHMARK(BM_AccountSums)->Unit(benchmark::kMillisecond);

void BM_AccountSumsPlainScan(benchmark::State& state) {
    fw::Database db;
    db.open(Book());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PlainRows(db.handle(),
                      "SELECT SUM(F*MY) FROM P0 NOT INDEXED WHERE MK='4' AND (KNO='1011' OR "
                      "(KNO>='1011-' AND KNO<'1011.')) AND TT>='01' AND TT<='06'"));
}
BENCHMARK(BM_AccountSumsPlainScan)->Unit(benchmark::kMillisecond)->Iterations(3);

// One voucher of five lines written in its transaction; state.range(0) 1
// keeps the ledger's indexes, 0 drops them in a copy of the book.
void BM_VoucherSave(benchmark::State& state) {
    static QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QString("save%1.zwd").arg(state.range(0)));
    if (!QFile::exists(path)) {
        QFile::copy(Book(), path);
        if (state.range(0) == 0) {
            fw::Database db;
            db.open(path);
            for (const fw::IndexDef& index : db.indexDefs("P0"))
                db.execute("DROP INDEX " + index.name + " ON P0");
        }
    }
    fw::Database db;
    db.open(path);
    int n = 0;
    for (auto _ : state) {
        fw::Transaction transaction(db);
        for (int rn = 1; rn <= 5; ++rn)
            db.execute(
                "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                "Values('20081201',?,?,'b',?,1,1.5,0,'0','12','102','0','0')",
                {QString("Z%1").arg(n % 1000, 3, 10, QChar('0')), rn,
                 QString::fromStdString(kqbench::LeafCode((n * 5 + rn) % 2000))});
        transaction.commit();
        ++n;
    }
}
BENCHMARK(BM_VoucherSave)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The trial balance of every account over the year, all lines, read by a
// program that has read it before: with nothing new since (argument 0), and
// right after another program saved one voucher of two lines through the
// voucher store (argument 1; the vouchers are removed again at the end).
// Before the timing, the balances after such a save are checked against
// the plain sums of the lines per top-level account.
struct BalanceReader {
    fw::Database db, other;
    CKqDataArray chart;
    int saved = 0;

    BalanceReader() {
        db.open(Book());
        CLineTotals::Ensure(&db);
        other.open(Book());
        CZwSubt all(1);
        all.ReadList(&db, chart, 1);
    }
    int Read(CLedgerAmounts& amounts, CKqDataArray& accounts) {
        accounts = chart;
        int kinds = 0;
        return CLedgerRow(QStringLiteral("P0"))
            .QueryBalances(1, 0, false, false, QString(), "20070101", "20071231", "P0", &db, kinds,
                           accounts, amounts);
    }
    void SaveOneVoucherElsewhere() {
        CVoucherHead head;
        head.m_strMonth = QStringLiteral("12");
        head.m_strDate = QStringLiteral("20071220");
        head.m_strNumber = QString::number(9600 + saved++);
        head.m_strMaker = QStringLiteral("102");
        CVoucherLineArray lines;
        for (int k = 0; k < 2; ++k) {
            CVoucherLine line;
            line.m_strSummary = QStringLiteral("支付货款");
            line.m_strAccount = QString::fromStdString(kqbench::LeafCode((saved * 7 + k) % 2000));
            line.m_nDirection = k ? -1 : 1;
            line.m_dAmount = 100 + saved;
            lines.Add(line);
        }
        VoucherSaveHooks hooks;
        hooks.headerInserted = [](const CVoucherHead&, const CVoucherLineArray&, fw::Database*) {
            return true;
        };
        if (CVoucherHead::Save(head, lines, {}, {}, &other, nullptr, hooks) != CVoucherHead::Saved)
            qFatal("the other program's voucher was not saved");
    }
    // The balances of the top-level accounts against the plain sums of the
    // lines; empty when they agree.
    QString Differs() {
        CLedgerAmounts amounts;
        CKqDataArray accounts;
        Read(amounts, accounts);
        QMap<QString, double> plain;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db.handle(),
                           "SELECT lower(rtrim(KNO)), SUM(F*MY) FROM P0 WHERE T<='20071231' "
                           "GROUP BY 1",
                           -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const QString code =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            plain[code.section(QLatin1Char('-'), 0, 0)] += sqlite3_column_double(stmt, 1);
        }
        sqlite3_finalize(stmt);
        int compared = 0;
        for (int k = 0; k < accounts.size(); ++k) {
            const QString code = accounts[k].m_strValues.value(CZwSubt::KNO).trimmed().toLower();
            if (code.contains(QLatin1Char('-'))) continue;
            ++compared;
            if (std::abs(amounts.values[4][k] - plain.value(code)) > 0.005)
                return QStringLiteral("%1: %2, the lines give %3")
                    .arg(code)
                    .arg(amounts.values[4][k], 0, 'f', 2)
                    .arg(plain.value(code), 0, 'f', 2);
        }
        return compared ? QString() : QStringLiteral("no top-level account");
    }
    ~BalanceReader() {
        db.close();
        other.execute("DELETE FROM P0 WHERE TT='12' AND CER>='9600' AND CER<'9800'");
        other.execute("DELETE FROM CERDIR WHERE TT='12' AND CER>='9600' AND CER<'9800'");
    }
};

void BM_BalanceReadAfterOtherSave(benchmark::State& state) {
    BalanceReader reader;
    reader.SaveOneVoucherElsewhere();
    const std::string differs = reader.Differs().toStdString();
    if (!differs.empty()) {
        state.SkipWithError(differs.c_str());
        return;
    }
    CLedgerAmounts amounts;
    CKqDataArray accounts;
    for (auto _ : state) {
        if (state.range(0)) {
            state.PauseTiming();
            reader.SaveOneVoucherElsewhere();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(reader.Read(amounts, accounts));
    }
    state.counters["waiting"] = double(CLineTotals::Pending(&reader.db));
}
BENCHMARK(BM_BalanceReadAfterOtherSave)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(150);

}  // namespace
