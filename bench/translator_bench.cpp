// Conditions on a cut code (RTrim, Trim, Left, Jet-only patterns, bound
// values) on a million voucher lines with an index on the code: translated
// with the code's range beside them, against the same condition as it stands.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>

#include "platform/db/database.h"

namespace {

constexpr int kRows = 1000000;

// 50 accounts of 10 sub-accounts of 20 leaves, 100 lines each; one code in
// seven carries trailing blanks, as codes written by older programs do.
const QString& bigLedger() {
    static QTemporaryDir dir;
    static QString path = [] {
        QString p = QDir(dir.path()).filePath("ledger.zwd");
        fw::Database db;
        db.create(p);
        db.execute("CREATE TABLE P0(T CHAR(8),KNO CHAR(25),MY DOUBLE)");
        sqlite3* h = db.handle();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO P0 VALUES(?1,?2,?3)", -1, &ins, nullptr);
        char code[32];
        for (int i = 0; i < kRows; ++i) {
            const int leaf = i % 10000;
            snprintf(code, sizeof code, "%d-%02d-%02d%s", 1001 + leaf / 200, 1 + leaf / 20 % 10,
                     1 + leaf % 20, i % 7 == 0 ? "   " : "");
            const std::string day = "202401" + std::to_string(10 + i % 19);
            sqlite3_bind_text(ins, 1, day.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, code, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 3, i * 0.01);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        db.execute("CREATE INDEX P01 ON P0(KNO,T)");
        return p;
    }();
    return path;
}

// The columns of P0 as the data layer reads them from the file.
class LedgerSchema : public fw::jet::Schema {
public:
    fw::jet::ValueKind columnKind(const QString&, const QString& column) const override {
        return column.compare("MY", Qt::CaseInsensitive) == 0 ? fw::jet::ValueKind::Number
                                                              : fw::jet::ValueKind::Text;
    }
    QStringList columns(const QString&) const override { return {"T", "KNO", "MY"}; }
};

struct Case {
    const char* name;
    const char* where;
    const char* bound;  // the value of ?, or nullptr
};

const Case kCases[] = {
    {"RTrimLike", "RTrim(KNO) Like '1001-0*'", nullptr},
    {"TrimEquals", "Trim(KNO)='1001-01-01'", nullptr},
    {"DigitPattern", "KNO Like '1001-0#-*'", nullptr},
    {"LeftEquals", "Left(KNO,4)='1001'", nullptr},
    {"TrimEqualsBound", "Trim(KNO)=?", "1001-01-01"},
    {"RTrimLikeBound", "RTrim(KNO) Like ?", "1001-0*"},
};

void BM_CodeCondition(benchmark::State& state, const Case& c, bool keyRanges) {
    fw::Database db;
    db.open(bigLedger());
    const LedgerSchema schema;
    fw::jet::Options options;
    options.keyRanges = keyRanges;
    const QByteArray sql =
        fw::jet::translate(
            QStringLiteral("Select Count(*),Sum(MY) From P0 Where ") + QString::fromUtf8(c.where),
            &schema, options)
            .sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db.handle()));
        return;
    }
    long long rows = 0;
    for (auto _ : state) {
        if (c.bound) sqlite3_bind_text(stmt, 1, c.bound, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) rows = sqlite3_column_int64(stmt, 0);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    state.counters["rows"] = double(rows);
}

const int registered = [] {
    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark(
            (std::string("BM_CodeCondition/") + c.name + "/asItStands").c_str(), BM_CodeCondition,
            c, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            (std::string("BM_CodeCondition/") + c.name + "/withRange").c_str(), BM_CodeCondition, c,
            true)
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

}  // namespace
