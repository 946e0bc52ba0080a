// Form windows of many rows as a bookkeeper opens them, on the year of
// 1,000,000 voucher lines with a bookkeeper's summaries: the ledger record
// search for the common word 税 (about 140,000 lines) and the account book of
// six top-level accounts line by line (about 150,000 rows). Opening a window
// lays out its document, reads its rows, computes its columns and paints the
// first screen of its grid view; the counters give the rows and the heap the
// open window holds. Beside each, the plain reference: the same rows read by
// a bare statement and kept as plain records of their columns. The account
// book's first screen (its opening row and first page) is timed apart,
// beside the least reads of the same sums and rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "books/accountbookform.h"
#include "books/accountbookrows.h"
#include "books/ledgersearchform.h"
#include "books/ui/markydoc.h"
#include "books/ui/markyview.h"
#include "books/ui/zwsanldoc.h"
#include "books/ui/zwsanlview.h"
#include "ledger/linetotals.h"
#include "printbench.h"
#include "searchbook.h"
#include "shell/yeardatafile.h"
#include "support/scriptedinteraction.h"
#include "windowbench.h"

namespace {

// The accounts of the book that lists about 150,000 lines.
const QString kBookAccounts = QStringLiteral("1001*;1002*;1003*;1004*;1005*;1006*");

// The indexed book with the form tables a window stores its layout in.
const QString& WindowBook() {
    static const QString path = [] {
        const QString p = QString(kqbench::IndexedSummaryBook())
                              .replace(QStringLiteral(".zwd"), QStringLiteral("-windows.zwd"));
        if (QFileInfo(p).size() > 0) return p;
        QFile::remove(p + QStringLiteral(".part"));
        QFile::copy(kqbench::IndexedSummaryBook(), p + QStringLiteral(".part"));
        {
            fw::Database db;
            db.open(p + QStringLiteral(".part"));
            for (const CKqTableDef& table : FormTables()) CreateTable(&db, table);
        }
        QFile::rename(p + QStringLiteral(".part"), p);
        return p;
    }();
    return path;
}

fw::Database& Book() {
    static fw::Database db;
    if (!db.isOpen()) {
        db.open(WindowBook());
        // As a log-in leaves it: the totals of the lines kept, no line
        // waiting to be added to them (a book made before gets them once).
        CLineTotals::Ensure(&db);
    }
    return db;
}

struct Window {
    bool applicationReady = (kqbench::PrintBenchApplication(), true);
    kqtest::ScriptedInteraction ui;
};

template <class Doc>
void PrepareDocument(Doc& doc, int kind) {
    doc.m_pDB = &Book();
    doc.m_nModuleNo = 1;
    doc.m_nFlag = kind;
    doc.m_entry.Name = QStringLiteral("窗口");
    doc.InitDocument();
}

// Opens the window (the query set by `query`), reads the rest of its rows
// (`finish`), keeps it while the heap is counted and closes it. `check`
// answers, untimed, whether the open window's rows are the expected ones; a
// window whose rows differ ends the benchmark with an error.
template <class Doc, class View, class Query, class Finish>
void OpenWindow(
    benchmark::State& state, int kind, Query query, Finish finish,
    const std::function<bool(Doc&)>& check = [](Doc&) { return true; }) {
    static Window window;
    Book();  // opened before the clock runs
    int rows = 0;
    double held = 0, firstScreen = 0, load = 0;
    bool checked = false;
    for (auto _ : state) {
        const double before = kqbench::HeapBytes();
        const auto start = std::chrono::steady_clock::now();
        auto doc = std::make_unique<Doc>();
        PrepareDocument(*doc, kind);
        query(*doc);
        doc->RebuildLayout();
        doc->LoadData();
        doc->ComputeFormulaColumns();
        doc->ApplyScaleFactors();
        View view;
        doc->AddView(&view);
        kqbench::PaintFirstScreen(view);
        firstScreen =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        finish(*doc);
        rows = doc->GetRowCount();
        load += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
        state.PauseTiming();
        held = kqbench::HeapBytes() - before;
        if (!checked && !check(*doc)) {
            doc->RemoveView(&view);
            state.ResumeTiming();
            state.SkipWithError("the window's rows differ from the plain rows");
            break;
        }
        checked = true;
        doc->RemoveView(&view);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["first_screen_ms"] = firstScreen;
    state.counters["held_MB"] = held / 1e6;
    state.counters["load_ms"] = state.iterations() > 0 ? load / double(state.iterations()) : 0;
}

// The plain references: the rows' columns by a bare statement, each row
// kept as a record of its texts and numbers: four text columns, then two
// number columns.
struct PlainRow {
    std::string texts[4];
    double numbers[2] = {0, 0};
};

struct PlainStatement {
    PlainStatement(const char* sql) {
        sqlite3_open_v2(WindowBook().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(raw, sql, -1, &select, nullptr);
    }
    ~PlainStatement() {
        sqlite3_finalize(select);
        sqlite3_close(raw);
    }
    std::vector<PlainRow> Read(const char* parameter) {
        std::vector<PlainRow> kept;
        sqlite3_bind_text(select, 1, parameter, -1, SQLITE_STATIC);
        const auto text = [this](int c) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(select, c));
            return std::string(t ? t : "");
        };
        while (sqlite3_step(select) == SQLITE_ROW)
            kept.push_back({{text(0), text(1), text(2), text(3)},
                            {sqlite3_column_double(select, 4), sqlite3_column_double(select, 5)}});
        sqlite3_reset(select);
        return kept;
    }
    sqlite3* raw = nullptr;
    sqlite3_stmt* select = nullptr;
};

void PlainRows(benchmark::State& state, const char* sql, const char* parameter) {
    PlainStatement statement(sql);
    size_t rows = 0;
    double held = 0;
    for (auto _ : state) {
        const double before = kqbench::HeapBytes();
        std::vector<PlainRow> kept = statement.Read(parameter);
        rows = kept.size();
        held = kqbench::HeapBytes() - before;
    }
    state.counters["rows"] = double(rows);
    state.counters["held_MB"] = held / 1e6;
}

// The line rows of the account book by a bare statement: the date, the
// voucher number and the summary the window shows, the month its totals
// follow, and the direction and amount its debit and credit columns come
// from, of the reviewed movement lines in the book's order.
const char* const kBookPlainSql =
    "SELECT T,CER,MRY,TT,F,MY FROM P0 WHERE KNO>=?1 AND KNO<'1007' AND MK='4' AND "
    "trim(CER)<>'' ORDER BY TT,T,CER,RN";

// Whether the book's line rows (those with a voucher number) are the plain
// rows, text for text and amount for amount: all of them, or while it
// loads, the first ones.
bool BookHoldsPlainRows(CZwSanLDoc& doc, bool whole) {
    using namespace accountbook;
    PlainStatement statement(kBookPlainSql);
    const std::vector<PlainRow> plain = statement.Read("1001");
    const CBookColumns columns(doc.m_formDef);
    const int hidden = columns.Count();
    const auto trimmed = [](const std::string& text) {
        return QString::fromStdString(text).trimmed();
    };
    size_t at = 0;
    for (int r = 0; r < doc.GetRowCount(); ++r) {
        const QString voucher = doc.CellText(r, hidden + kVoucherCell);
        if (voucher.isEmpty()) continue;
        if (at >= plain.size()) return false;
        const PlainRow& p = plain.at(at++);
        const double f = p.numbers[0], my = p.numbers[1];
        const bool same =
            doc.CellText(r, hidden + kDateCell) == trimmed(p.texts[0]) &&
            voucher == trimmed(p.texts[1]) &&
            doc.CellText(r, columns.Of(FieldSummary)) == trimmed(p.texts[2]) &&
            doc.CellText(r, columns.Of(FieldMonth)) == trimmed(p.texts[0]).mid(4, 2) &&
            doc.CellText(r, columns.Of(FieldDebit)) == AmountText(0.5 * (1 + f) * my, 0, 2) &&
            doc.CellText(r, columns.Of(FieldCredit)) == AmountText(0.5 * (1 - f) * my, 0, 2);
        if (!same) {
            std::fprintf(stderr, "row %d differs from plain row %zu: %s|%s|%s|%s|%s|%s\n", r,
                         at - 1, qPrintable(doc.CellText(r, hidden + kDateCell)),
                         qPrintable(voucher), qPrintable(doc.CellText(r, columns.Of(FieldSummary))),
                         qPrintable(doc.CellText(r, columns.Of(FieldMonth))),
                         qPrintable(doc.CellText(r, columns.Of(FieldDebit))),
                         qPrintable(doc.CellText(r, columns.Of(FieldCredit))));
            std::fprintf(stderr, "plain: %s|%s|%s|%s|%g|%g\n", p.texts[0].c_str(),
                         p.texts[1].c_str(), p.texts[2].c_str(), p.texts[3].c_str(), f, my);
            return false;
        }
    }
    return whole ? at == plain.size() : at > 0;
}

bool BookEqualsPlainRows(CZwSanLDoc& doc) {
    return BookHoldsPlainRows(doc, true);
}

bool BookBeginsWithPlainRows(CZwSanLDoc& doc) {
    return BookHoldsPlainRows(doc, false);
}

void BM_SearchWindowOpens(benchmark::State& state) {
    OpenWindow<CMarkyDoc, CMarkyView>(
        state, ledgersearch::kKind,
        [](CMarkyDoc& doc) {
            doc.m_condition.words = QStringLiteral("税");
            doc.m_condition.mainBook = true;
        },
        [](CMarkyDoc&) {});
}
BENCHMARK(BM_SearchWindowOpens)->Unit(benchmark::kMillisecond)->Iterations(3);

// The book of the six accounts line by line.
void AskBookAccounts(CZwSanLDoc& doc) {
    doc.m_strAccount = kBookAccounts;
    doc.m_nOutputMode = 1;
}

// The book shows its first screen, then reads the rest. Its reference is
// BM_AccountBookWindowPlainRows, read again after the window in the same
// run: vs_plain is the window's load over the plain rows.
void BM_AccountBookWindowOpensAndLoads(benchmark::State& state) {
    OpenWindow<CZwSanLDoc, CZwSanLView>(
        state, accountbook::kKind, AskBookAccounts, [](CZwSanLDoc& doc) { doc.FinishLoading(); },
        BookEqualsPlainRows);
    PlainStatement statement(kBookPlainSql);
    double plain = 0;
    constexpr int kPlainRuns = 3;
    for (int run = 0; run < kPlainRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(statement.Read("1001"));
        plain += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
    }
    plain /= kPlainRuns;
    state.counters["plain_ms"] = plain;
    state.counters["vs_plain"] = plain > 0 ? state.counters["load_ms"].value / plain : 0;
}
BENCHMARK(BM_AccountBookWindowOpensAndLoads)->Unit(benchmark::kMillisecond)->Iterations(3);

// The book's first screen: the window opened until its first page is
// painted, the rest left to load.
void BM_AccountBookWindowFirstScreen(benchmark::State& state) {
    OpenWindow<CZwSanLDoc, CZwSanLView>(
        state, accountbook::kKind, AskBookAccounts, [](CZwSanLDoc&) {}, BookBeginsWithPlainRows);
}
BENCHMARK(BM_AccountBookWindowFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(20);

// The least reads of the same screen, by bare statements: the opening sums
// from the totals the file keeps, the date of the page's last line from the
// account index alone (its keys, the accounts with lines in the month, from
// the totals), and the lines up to that date.
void BM_AccountBookWindowFirstScreenPlain(benchmark::State& state) {
    Book();  // the totals kept
    PlainStatement sums(
        "SELECT SUM(N),SUM(F*MY),SUM(CASE WHEN K=1 AND F>0 THEN MY ELSE 0 END),"
        "SUM(CASE WHEN K=1 AND F<0 THEN MY ELSE 0 END) FROM P0SUM "
        "WHERE KNO>=?1 AND KNO<'1007' AND MK='4' AND (K=0 OR TT<'01')");
    const std::string keys =
        "KNO IN (SELECT KNO FROM P0SUM WHERE KNO>=?1 AND KNO<'1007' AND TT='01' AND K=1 AND "
        "MK='4') AND TT='01' AND MK='4' AND trim(CER)<>''";
    PlainStatement cut(
        ("SELECT T FROM P0 WHERE " + keys + " ORDER BY T LIMIT 1 OFFSET 59").c_str());
    PlainStatement page(
        ("SELECT T,CER,MRY,TT,F,MY FROM P0 WHERE " + keys + " AND T<=?2 ORDER BY T,CER,RN")
            .c_str());
    size_t rows = 0;
    double opening = 0;
    for (auto _ : state) {
        sqlite3_bind_text(sums.select, 1, "1001", -1, SQLITE_STATIC);
        if (sqlite3_step(sums.select) == SQLITE_ROW)
            opening = sqlite3_column_double(sums.select, 1);
        sqlite3_reset(sums.select);
        sqlite3_bind_text(cut.select, 1, "1001", -1, SQLITE_STATIC);
        std::string last;
        if (sqlite3_step(cut.select) == SQLITE_ROW)
            last = reinterpret_cast<const char*>(sqlite3_column_text(cut.select, 0));
        sqlite3_reset(cut.select);
        sqlite3_bind_text(page.select, 2, last.c_str(), -1, SQLITE_TRANSIENT);
        rows = page.Read("1001").size();
    }
    state.counters["rows"] = double(rows);
    state.counters["opening"] = opening;
}
BENCHMARK(BM_AccountBookWindowFirstScreenPlain)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SearchWindowPlainRows(benchmark::State& state) {
    PlainRows(state,
              "SELECT T,CER,KNO,MRY,F,MY FROM P0 WHERE MK='4' AND MRY LIKE ?1 ORDER BY T,CER,RN",
              "%税%");
}
BENCHMARK(BM_SearchWindowPlainRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AccountBookWindowPlainRows(benchmark::State& state) {
    PlainRows(state, kBookPlainSql, "1001");
}
BENCHMARK(BM_AccountBookWindowPlainRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
