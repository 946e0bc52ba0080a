// The ledger record search on a year of 1,000,000 voucher lines whose
// summaries read like a bookkeeper's (a verb, a party, a matter and the
// month; one line in a thousand "退回多付定金"), through the summary index
// beside the plain search that reads every line of the months with its
// exact substring test. Each search runs the result window's query: the
// found lines in date order with their accounts' names and the total line;
// next to it the window's rows made from them, and the dialog's check that
// the conditions find a line at all. Beside them: building the index on a
// file that lacks it, and what the index costs a voucher save (ten-line vouchers through the store,
// each committed on its own as the voucher window saves them) on the same book with and without it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "books/booktables.h"
#include "books/ledgersearch.h"
#include "books/ledgersearchform.h"
#include "freshprocess.h"
#include "ledger/voucherhead.h"
#include "ledgerbookgen.h"
#include "platform/db/recordset.h"
#include "searchbook.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

fw::Database& Open(bool indexed) {
    static fw::Database plain, withIndex;
    fw::Database& db = indexed ? withIndex : plain;
    if (!db.isOpen()) db.open(indexed ? kqbench::IndexedSummaryBook() : kqbench::SummaryBook());
    return db;
}

const char* const kWords[] = {"多付定金", "新宇贸易", "定金", "利息", "税"};

// The search for the benchmark's word, labelled with it.
CLedgerSearchCondition WordSearch(benchmark::State& state, bool indexed) {
    const QString word = QString::fromUtf8(kWords[state.range(0)]);
    state.SetLabel(word.toStdString());
    CLedgerSearchCondition c;
    c.words = word;
    c.year = QStringLiteral("2007");
    c.useIndex = indexed;
    return c;
}

void Search(benchmark::State& state, bool indexed) {
    const CLedgerSearchCondition c = WordSearch(state, indexed);
    fw::Database& db = Open(indexed);
    int found = 0;
    for (auto _ : state) {
        CLedgerSearchHitArray hits;
        found = QuerySearchHits(c, hits, &db);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = found;
}

// The plain reference: the same lines with the same columns in the same
// order, found by LIKE over every summary of the year's reviewed lines and
// kept as records of their texts and numbers, asked of SQLite with nothing
// of this program between.
struct PlainHit {
    std::string date, voucher, code, summary;
    double direction = 0, amount = 0, line = 0;
};

std::vector<PlainHit> PlainLike(fw::Database& db, const QString& word) {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "SELECT T,CER,KNO,MRY,F,MY,RN FROM P0 WHERE MK='4' AND MRY LIKE ?1 "
                       "ORDER BY T,CER,RN",
                       -1, &select, nullptr);
    const QByteArray pattern = (QLatin1Char('%') + word + QLatin1Char('%')).toUtf8();
    sqlite3_bind_text(select, 1, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
    const auto text = [select](int c) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(select, c));
        return std::string(t ? t : "");
    };
    std::vector<PlainHit> hits;
    while (sqlite3_step(select) == SQLITE_ROW)
        hits.push_back({text(0), text(1), text(2), text(3), sqlite3_column_double(select, 4),
                        sqlite3_column_double(select, 5), sqlite3_column_double(select, 6)});
    sqlite3_finalize(select);
    return hits;
}

void BM_SearchPlainLike(benchmark::State& state) {
    const QString word = QString::fromUtf8(kWords[state.range(0)]);
    state.SetLabel(word.toStdString());
    fw::Database& db = Open(true);
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<PlainHit> hits = PlainLike(db, word);
        found = hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = double(found);
}

// The search through the index finds the lines the plain LIKE finds, in its
// order, with their dates, voucher numbers, accounts, summaries and signed
// amounts; an error of the benchmark run otherwise.
QString DiffersFromPlainLike(const CLedgerSearchCondition& c, fw::Database& db) {
    CLedgerSearchHitArray hits;
    const int found = QuerySearchHits(c, hits, &db);
    const std::vector<PlainHit> plain = PlainLike(db, c.words);
    // The total line follows two or more hits.
    const qsizetype lines = found > 1 ? hits.size() - 1 : hits.size();
    if (lines != qsizetype(plain.size()))
        return QStringLiteral("%1 lines found, the plain LIKE finds %2")
            .arg(lines)
            .arg(plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        const CLedgerSearchHit& h = hits.at(qsizetype(i));
        const PlainHit& p = plain[i];
        const auto trimmed = [](const std::string& t) {
            return QString::fromStdString(t).trimmed();
        };
        if (h.year + h.month + h.day != trimmed(p.date) || h.voucher != trimmed(p.voucher) ||
            h.code != trimmed(p.code) || h.summary != trimmed(p.summary) ||
            std::abs(h.direction * h.amount - p.direction * p.amount) > 0.005)
            return QStringLiteral("line %1 differs: %2 %3 %4 %5, the plain LIKE %6 %7 %8 %9")
                .arg(i)
                .arg(h.year + h.month + h.day, h.voucher, h.code, h.summary,
                     QString::fromStdString(p.date), QString::fromStdString(p.voucher),
                     QString::fromStdString(p.code), QString::fromStdString(p.summary));
    }
    return QString();
}

void BM_SearchIndexed(benchmark::State& state) {
    // Checked once per word before it is timed.
    const std::string differs =
        DiffersFromPlainLike(WordSearch(state, true), Open(true)).toStdString();
    if (!differs.empty()) {
        state.SkipWithError(differs.c_str());
        return;
    }
    Search(state, true);
}
void BM_SearchReadingEveryLine(benchmark::State& state) {
    Search(state, false);
}

// What the result window waits on after the dialog: the hits as its rows in
// the default form's shown columns, and the texts of a screen page of them.
void BM_SearchWindowRows(benchmark::State& state) {
    const CLedgerSearchCondition c = WordSearch(state, true);
    fw::Database& db = Open(true);
    CKqFormDef def;
    ledgersearch::InitColumns(def);
    QVector<int> fields;
    for (const CKqFormFormula& f : def.m_formulas)
        if (ledgersearch::ColumnVisibility(f.FieldNo(), true) == 1) fields << f.FieldNo();
    const int cells = int(fields.size()) + ledgersearch::kExtraCells;
    for (auto _ : state) {
        CLedgerSearchHitArray hits;
        QuerySearchHits(c, hits, &db);
        const std::unique_ptr<CKqRowSource> rows =
            ledgersearch::SearchRows(std::move(hits), fields);
        for (int r = 0; r < 40 && r < rows->RowCount(); ++r)
            benchmark::DoNotOptimize(rows->Cells(r, cells));
    }
}

// The dialog's check before the window opens: does a line match at all.
void BM_DialogCheckIndexed(benchmark::State& state) {
    const CLedgerSearchCondition c = WordSearch(state, true);
    fw::Database& db = Open(true);
    for (auto _ : state) benchmark::DoNotOptimize(HasSearchLines(c, &db));
}

// The count of the lines found, as the dialog ran it before it only looked
// for a first line.
void Count(benchmark::State& state, bool indexed) {
    const CLedgerSearchCondition c = WordSearch(state, indexed);
    fw::Database& db = Open(indexed);
    for (auto _ : state) benchmark::DoNotOptimize(CountSearchLines(c, &db));
}

void BM_CountIndexed(benchmark::State& state) {
    Count(state, true);
}
void BM_CountReadingEveryLine(benchmark::State& state) {
    Count(state, false);
}

// The plain text search a tool would run: LIKE over every summary.
void BM_CountPlainLike(benchmark::State& state) {
    const QString word = QString::fromUtf8(kWords[state.range(0)]);
    state.SetLabel(word.toStdString());
    fw::Database& db = Open(false);
    for (auto _ : state) {
        fw::Recordset set(db);
        set.openNative(QStringLiteral("SELECT count(*) FROM P0 WHERE MK='4' AND MRY LIKE ?"),
                       {QLatin1Char('%') + word + QLatin1Char('%')});
        benchmark::DoNotOptimize(set.getLong(0));
    }
}

void BM_BuildIndex(benchmark::State& state) {
    for (auto _ : state) {
        double seconds = 0;
        kqbench::IndexedSummaryBook(&seconds);
        state.counters["seconds"] = seconds;
        state.counters["MB_plain"] = QFileInfo(kqbench::SummaryBook()).size() / 1e6;
        state.counters["MB_indexed"] = QFileInfo(kqbench::IndexedSummaryBook()).size() / 1e6;
    }
}

// The first record search by words on a book without the index, in a
// program just started (bench/fresh): building the index from every line,
// its time and peak memory; beside it the plain reference, a fresh program
// that reads every line's summary once. Each run builds on a new copy of the
// book without the index, whose lines the index must then hold all.
void FreshBuild(benchmark::State& state, const char* mode) {
    const QString copy = kqbench::SummaryBook() + QStringLiteral(".fresh");
    for (auto _ : state) {
        QFile::remove(copy);
        if (!QFile::copy(kqbench::SummaryBook(), copy)) {
            state.SkipWithError("no copy of the book");
            break;
        }
        const kqbench::FreshRun run = kqbench::RunFresh({QLatin1String(mode), copy});
        if (!run.ok) {
            state.SkipWithError("the fresh program failed");
            break;
        }
        state.SetIterationTime(run.figures.value(QStringLiteral("total_ms")) / 1000);
        state.counters["peak_MB"] = run.peakMegabytes;
        for (const char* figure : {"lines", "candidates"})
            if (run.figures.contains(QLatin1String(figure)))
                state.counters[figure] = run.figures.value(QLatin1String(figure));
        if (qstrcmp(mode, "summary-index") == 0) {
            // The index built finds what the plain LIKE finds.
            fw::Database db;
            db.open(copy);
            for (const char* word : {"多付定金", "定金"}) {
                CLedgerSearchCondition c;
                c.words = QString::fromUtf8(word);
                c.year = QStringLiteral("2007");
                const std::string differs = DiffersFromPlainLike(c, db).toStdString();
                if (!differs.empty()) {
                    state.SkipWithError(differs.c_str());
                    break;
                }
            }
        }
    }
    QFile::remove(copy);
}

void BM_BuildIndexFreshProgram(benchmark::State& state) {
    FreshBuild(state, "summary-index");
}
void BM_BuildIndexFreshProgramPlainRead(benchmark::State& state) {
    FreshBuild(state, "summary-read");
}

// Ten-line vouchers in December, numbered from 9800 (above the book's own
// numbers), each saved and committed on its own; removed again afterwards.
void Saves(benchmark::State& state, bool indexed) {
    fw::Database& db = Open(indexed);
    VoucherSaveHooks hooks;
    hooks.headerInserted = [](const CVoucherHead&, const CVoucherLineArray&, fw::Database*) {
        return true;
    };
    constexpr int kSaves = 200;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSaves; ++i) {
            CVoucherHead head;
            head.m_strMonth = QStringLiteral("12");
            head.m_strDate = QStringLiteral("20071220");
            head.m_strNumber = QString::number(9800 + i);
            head.m_strMaker = QStringLiteral("101");
            CVoucherLineArray lines;
            for (int k = 0; k < 10; ++k) {
                CVoucherLine line;
                line.m_strSummary = QStringLiteral("支付新宇贸易公司货款第%1批").arg(i);
                line.m_strAccount = QString::fromStdString(kqbench::LeafCode((i * 10 + k) % 2000));
                line.m_nDirection = k < 9 ? 1 : -1;
                line.m_dAmount = k < 9 ? 100 + k : 900 + 36;
                lines.Add(line);
            }
            if (CVoucherHead::Save(head, lines, {}, {}, &db, nullptr, hooks) != CVoucherHead::Saved)
                qFatal("voucher %d not saved", i);
        }
        state.counters["saves_per_s"] = kSaves / Seconds(start);
        state.PauseTiming();
        if (db.execute("DELETE FROM P0 WHERE TT='12' AND CER>='9800'") != kSaves * 10)
            qFatal("the saved lines are not the ones removed");
        db.execute("DELETE FROM CERDIR WHERE TT='12' AND CER>='9800'");
        state.ResumeTiming();
    }
}

void BM_VoucherSavesWithIndex(benchmark::State& state) {
    Saves(state, true);
}
void BM_VoucherSavesWithoutIndex(benchmark::State& state) {
    Saves(state, false);
}

}  // namespace

BENCHMARK(BM_BuildIndex)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BuildIndexFreshProgram)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_BuildIndexFreshProgramPlainRead)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_SearchIndexed)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPlainLike)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWindowRows)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogCheckIndexed)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchReadingEveryLine)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountIndexed)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountReadingEveryLine)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountPlainLike)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoucherSavesWithIndex)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoucherSavesWithoutIndex)->Iterations(3)->Unit(benchmark::kMillisecond);
