// The benchmarks' fresh program: one piece of work in a process of its own,
// as a bookkeeper's program meets it just after it started, with the year
// file in the system's cache. It prints its own figures as "name=value"
// words; the benchmark that starts it (bench/freshprocess.h) adds the
// process's wall time, processor time and peak memory.
//
//   kq_bench_fresh trial-balance <book>     the trial balance's first read
//   kq_bench_fresh least-query <book>       the least query over the kept totals
//   kq_bench_fresh export-text <book> <folder>
//                                           the book as a standard interface text
//   kq_bench_fresh import-text <folder> <book>
//                                           the import of that text into a new
//                                           year file, as the command runs it;
//                                           its summaries held against the
//                                           book's
//   kq_bench_fresh summary-index <book>     the first record search by words on
//                                           a book without the summary index,
//                                           which builds it
//   kq_bench_fresh summary-read <book>      every summary read once, asked of
//                                           SQLite with nothing of this program
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "admin/core/adminbook.h"
#include "admin/interfacetext.h"
#include "base/kqdata.h"
#include "books/balancetable.h"
#include "books/ledgerrow.h"
#include "books/summaryindex.h"
#include "support/corescriptedinteraction.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

int TrialBalance(const QString& book) {
    const auto start = Clock::now();
    fw::Database db;
    db.open(book);
    const double opened = Milliseconds(start);
    // The chart as the trial balance window reads it: every account, in
    // depth-first order.
    CKqDataArray accounts;
    balancetable::ReadAccounts(true, QString(), QStringLiteral("0"), &db, accounts);
    const double chart = Milliseconds(start);
    CLedgerAmounts amounts;
    int kinds = 0;
    const int rows = CLedgerRow(QStringLiteral("P0"))
                         .QueryBalances(0, 0, false, false, QString(), QStringLiteral("20070101"),
                                        QStringLiteral("20071231"), QStringLiteral("P0"), &db,
                                        kinds, accounts, amounts);
    const double total = Milliseconds(start);
    std::printf("open_ms=%.3f chart_ms=%.3f balances_ms=%.3f total_ms=%.3f accounts=%d\n", opened,
                chart - opened, total - chart, total, rows);
    return rows > 0 ? 0 : 1;
}

// The reference: the balances of the year grouped from the kept totals,
// asked of SQLite with nothing of this program between.
int LeastQuery(const QString& book) {
    const auto start = Clock::now();
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(book.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT KNO,sum(DMY),sum(CMY),sum(BMY) FROM P0BAL WHERE T0<='20071231' "
                       "GROUP BY KNO",
                       -1, &stmt, nullptr);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) ++rows;
    sqlite3_finalize(stmt);
    sqlite3_close(h);
    std::printf("total_ms=%.3f accounts=%d\n", Milliseconds(start), rows);
    return rows > 0 ? 0 : 1;
}

// A new year file of the program holding the book's chart, lines and
// vouchers, written out by the export command's own path.
int ExportText(const QString& book, const QString& folder) {
    kqtest::CoreScriptedInteraction ui;
    kqtest::AdminBook year;
    fw::Database* db = year.db();
    db->executeNative(QStringLiteral("ATTACH DATABASE ? AS src"), {book});
    {
        fw::Transaction transaction(*db);
        for (const char* table : {"SUBT", "P0"}) {
            QStringList columns;
            for (const fw::FieldDef& f : db->fields(QLatin1String(table))) columns << f.name;
            db->executeNative(QStringLiteral("DELETE FROM main.") + QLatin1String(table));
            db->executeNative(QStringLiteral("INSERT INTO main.%1(%2) SELECT %2 FROM src.%1")
                                  .arg(QLatin1String(table), columns.join(u',')));
        }
        db->execute(QStringLiteral(
            "Insert Into CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) Select Min(T),CER,'102',"
            "iif(Min(MK)='4','103',''),0,'0',Min(MK),TT,'0' From P0 Where CER<>'' And "
            "CER<>'    ' Group By TT,CER"));
        transaction.commit();
    }
    db->executeNative(QStringLiteral("DETACH DATABASE src"));
    QDir().mkpath(folder);
    const auto start = Clock::now();
    const QString failure =
        CInterfaceText::Export(folder, year.app.GetInterfaceFileName(),
                               year.app.BuildInterfaceDescriptor(), year.app.GetModules());
    std::printf("total_ms=%.3f\n", Milliseconds(start));
    if (!failure.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(failure));
    return failure.isEmpty() ? 0 : 1;
}

// The import command after its folder was chosen: the question answered
// yes, the safety copy, the new file and every module's part. Then, untimed,
// the voucher lines whose summary is the source book's summary of that line.
int ImportText(const QString& folder, const QString& source) {
    kqtest::CoreScriptedInteraction ui;
    kqtest::AdminBook year;
    ui.answerNext(fw::MsgAnswer::Yes);
    const auto start = Clock::now();
    CInterfaceImport import(
        year.app.GetEnvironment(), [&year](fw::Database* db) { year.app.CreateDataFileSchema(db); },
        [&year](fw::Database* db, int y) { year.app.InsertDefaults(db, y); },
        year.app.GetModules());
    const CInterfaceImport::Result result = import.Run(folder, year.app.GetInterfaceFileName());
    const double total = Milliseconds(start);
    // The checks read the lines through the connection's pages: the file's
    // mapping would add the whole table to the program's peak memory.
    sqlite3_exec(year.db()->handle(), "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
    const qint32 lines = year.count(QStringLiteral("Select Count(*) From P0"));
    // The vouchers' lines and their amounts in cents, for the benchmark to
    // hold against the text's own.
    fw::Recordset rs(*year.db());
    rs.open(QStringLiteral("Select Count(*),Sum(MY) From P0 Where CER<>'' And CER<>'    '"));
    const qint32 voucherLines = rs.getLong(0);
    const qint64 cents = std::llround(rs.getDouble(1) * 100);
    year.db()->executeNative(QStringLiteral("ATTACH DATABASE ? AS src"), {source});
    sqlite3_stmt* same = nullptr;
    sqlite3_prepare_v2(year.db()->handle(),
                       "SELECT count(*) FROM main.P0 a JOIN src.P0 b ON b.TT=a.TT AND b.CER=a.CER "
                       "AND b.RN=a.RN WHERE a.CER<>'' AND a.CER<>'    ' AND b.MRY=a.MRY",
                       -1, &same, nullptr);
    const int summaries = sqlite3_step(same) == SQLITE_ROW ? sqlite3_column_int(same, 0) : -1;
    sqlite3_finalize(same);
    std::printf("total_ms=%.3f lines=%d voucher_lines=%d cents=%lld summaries=%d\n", total, lines,
                voucherLines, cents, summaries);
    for (const QString& text : ui.messageTexts())
        if (!text.startsWith(QStringLiteral("导入完毕")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    return result == CInterfaceImport::Result::Imported ? 0 : 1;
}

// The first search by words: the summary index built from every line, then
// its candidates for a word.
int SummaryIndex(const QString& book) {
    const auto start = Clock::now();
    fw::Database db;
    db.open(book);
    int candidates = 0;
    SummaryCandidates(&db, QStringLiteral("多付定金"), &candidates);
    std::printf("total_ms=%.3f candidates=%d\n", Milliseconds(start), candidates);
    return candidates > 0 ? 0 : 1;
}

// The reference: each line's row id and summary read once, in the order of
// the lines, the least any building of the index reads.
int SummaryRead(const QString& book) {
    const auto start = Clock::now();
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(book.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(h, "SELECT rowid, MRY FROM P0", -1, &stmt, nullptr);
    qint64 lines = 0, bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++lines;
        bytes += sqlite3_column_bytes(stmt, 1);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(h);
    std::printf("total_ms=%.3f lines=%lld summary_MB=%.1f\n", Milliseconds(start), lines,
                bytes / 1e6);
    return lines > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    try {
        if (mode == QLatin1String("trial-balance") && args.size() == 3)
            return TrialBalance(args.at(2));
        if (mode == QLatin1String("least-query") && args.size() == 3) return LeastQuery(args.at(2));
        if (mode == QLatin1String("export-text") && args.size() == 4)
            return ExportText(args.at(2), args.at(3));
        if (mode == QLatin1String("import-text") && args.size() == 4)
            return ImportText(args.at(2), args.at(3));
        if (mode == QLatin1String("summary-index") && args.size() == 3)
            return SummaryIndex(args.at(2));
        if (mode == QLatin1String("summary-read") && args.size() == 3)
            return SummaryRead(args.at(2));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: kq_bench_fresh trial-balance|least-query <book> | "
                 "export-text <book> <folder> | import-text <folder> <book> | "
                 "summary-index|summary-read <book>\n");
    return 2;
}
