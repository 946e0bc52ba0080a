// A form document of 100,000 rows by 12 columns, two of them computed:
// laying it out, loading its rows and computing the formula columns, beside
// the plain query that reads the same rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "forms/ui/kqdoc.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "shell/yeardatafile.h"

namespace {

// The benchmarks split the cost of a form document into its parts by running four jobs over one
// generated table. Two read the query through a bare recordset, one dropping the texts and one
// keeping them; one builds a whole document each time, and one repeats only the formula pass. The
// table is made by the first call of yearFile(), and each benchmark opens its own connection to it
// before its timed loop. BenchDoc supplies the column layout and the loader. RebuildLayout comes
// first, then LoadData, then the formula columns, and in the full run ApplyScaleFactors last.
constexpr int kRows = 100000;
constexpr int kDataColumns = 10;
// The select order must match the first ten entries of the column specs, because LoadData copies
// result column c straight into cell c. No index on RN is made here, so sorting the rows is part
// of every timed read.
const QString kQuery =
    QStringLiteral("SELECT KNO,NA,QTY,PRICE,M1,M2,M3,M4,M5,NOTE FROM BENCHROWS ORDER BY RN");

// One year data file with the rows, for all runs.
const QString& yearFile() {
    static QTemporaryDir dir;
    // The lambda runs once, on the first call. The folder is declared before the path and is
    // removed with the file at program exit.
    static QString path = [] {
        QString p = QDir(dir.path()).filePath("2008.zwd");
        fw::Database db;
        db.create(p);
        CreateShellTables(&db);
        db.execute(
            "CREATE TABLE BENCHROWS(RN LONG,KNO CHAR(20),NA CHAR(40),QTY DOUBLE,"
            "PRICE DOUBLE,M1 DOUBLE,M2 DOUBLE,M3 DOUBLE,M4 DOUBLE,M5 DOUBLE,NOTE CHAR(40))");
        sqlite3* h = db.handle();
        // One transaction around all inserts; otherwise each of the 100,000 rows would be
        // committed on its own.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO BENCHROWS VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)",
                           -1, &ins, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const std::string kno = "1001-" + std::to_string(i % 5000);
            const std::string na = "材料" + std::to_string(i % 300);
            sqlite3_bind_int(ins, 1, i);
            // kno and na die at the end of the pass, so SQLite must take its own copy of them; the
            // literal bound below outlives the statement and needs none.
            sqlite3_bind_text(ins, 2, kno.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 3, na.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 4, i % 97 + 0.5);
            sqlite3_bind_double(ins, 5, (i % 1000) * 0.37);
            // Fills parameters 6 to 10. Row 1 gets 1.25, 2.5, 3.75, 5 and 6.25, which sum to
            // 18.75; its quantity 1.5 times its price 0.37 gives an amount of 0.555.
            for (int m = 0; m < 5; ++m) sqlite3_bind_double(ins, 6 + m, (i + m) * 1.25);
            sqlite3_bind_text(ins, 11, "备注", -1, SQLITE_STATIC);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        return p;
    }();
    return path;
}

// Ten columns read from the table and two computed: the amount and the sum
// of the five month columns.
class BenchDoc : public CKqDoc {
public:
    explicit BenchDoc(fw::Database* db) {
        m_pDB = db;
        m_nFlag = 960;
        m_entry.Name = QStringLiteral("测试账簿");
    }
    void InitDefaultFormDef(CKqFormDef& def) override {
        def.sFna = QStringLiteral("测试账簿");
        def.nTopNum = 1;
    }
    void InitDefaultColumns(CKqFormDef& def) override {
        // Column numbers in the formulas count from 1: #c3*#c4 is quantity times price, and #c5:9
        // adds the fifth to the ninth column. Inserting or moving a spec means changing these
        // numbers and kQuery with it.
        const char* const specs[] = {
            "科目/STRING/LEFT/00/0/",         "名称/STRING/LEFT/00/0/",
            "数量/NUMBER/RIGHT/10/0/",        "单价/NUMBER/RIGHT/10/0/",
            "一月/NUMBER/RIGHT/10/0/",        "二月/NUMBER/RIGHT/10/0/",
            "三月/NUMBER/RIGHT/10/0/",        "四月/NUMBER/RIGHT/10/0/",
            "五月/NUMBER/RIGHT/10/0/",        "备注/STRING/LEFT/00/0/",
            "金额/NUMBER/RIGHT/12/0/#c3*#c4", "合计/NUMBER/RIGHT/12/0/#c5:9",
        };
        for (int i = 0; i < 12; ++i)
            def.m_formulas.append(CKqFormFormula(i < kDataColumns ? 101 + i : 100, 1212, 0, 2,
                                                 QString::fromUtf8(specs[i])));
    }
    void LoadData() override {
        fw::Recordset rs(*m_pDB);
        rs.open(kQuery);
        CKqStringArray row;
        QString state;
        for (; !rs.isEOF(); rs.moveNext()) {
            // Only the first ten cells are overwritten below. The two computed cells stay as
            // MakeEmptyRow left them until ComputeFormulaColumns runs.
            MakeEmptyRow(row, state);
            for (int c = 0; c < kDataColumns; ++c) row[c] = rs.getText(c);
            AddRow(row, state);
        }
    }
};

void BM_RawQueryOfTheRows(benchmark::State& state) {
    fw::Database db;
    db.open(yearFile());
    for (auto _ : state) {
        fw::Recordset rs(db);
        rs.open(kQuery);
        qsizetype chars = 0;
        for (; !rs.isEOF(); rs.moveNext())
            for (int c = 0; c < kDataColumns; ++c) chars += rs.getText(c).size();
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawQueryOfTheRows)->Unit(benchmark::kMillisecond);

// The same, keeping every row's texts in memory as the document does.
void BM_RawQueryKeepingTheRows(benchmark::State& state) {
    fw::Database db;
    db.open(yearFile());
    for (auto _ : state) {
        // Declared inside the loop, so freeing the kept rows is timed too, as it is for the
        // document in BM_FormDocumentLoadAndCompute.
        std::vector<QStringList> rows;
        fw::Recordset rs(db);
        rs.open(kQuery);
        for (; !rs.isEOF(); rs.moveNext()) {
            QStringList row;
            // Room for the document's twelve cells, although only the ten data columns are
            // appended.
            row.reserve(12);
            for (int c = 0; c < kDataColumns; ++c) row.append(rs.getText(c));
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows.back());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawQueryKeepingTheRows)->Unit(benchmark::kMillisecond);

void BM_FormDocumentLoadAndCompute(benchmark::State& state) {
    fw::Database db;
    db.open(yearFile());
    for (auto _ : state) {
        // A new document for each iteration: its construction and destruction count, and no rows
        // carry over from the pass before.
        BenchDoc doc(&db);
        doc.RebuildLayout();
        doc.LoadData();
        doc.ComputeFormulaColumns();
        doc.ApplyScaleFactors();
        // Cell 11 of the last row is the second computed column.
        benchmark::DoNotOptimize(doc.m_rows[kRows - 1][11]);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FormDocumentLoadAndCompute)->Unit(benchmark::kMillisecond);

// The formula columns alone, on rows already loaded.
void BM_FormDocumentComputeOnly(benchmark::State& state) {
    fw::Database db;
    db.open(yearFile());
    BenchDoc doc(&db);
    doc.RebuildLayout();
    doc.LoadData();
    // The formulas refer only to loaded columns, not to each other's results, so the passes can
    // repeat on the same document without loading it again.
    for (auto _ : state) {
        doc.ComputeFormulaColumns();
        benchmark::DoNotOptimize(doc.m_rows[kRows - 1][11]);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FormDocumentComputeOnly)->Unit(benchmark::kMillisecond);

}  // namespace
