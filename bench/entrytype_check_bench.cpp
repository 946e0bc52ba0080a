// 检测凭证 of the entry-type list on the generated book of a million
// voucher lines (about 111,000 vouchers): every voucher's lines read and
// tested against two entry types (argument 1) or only read (argument 0),
// beside the plain reference that reads every line of the year in one
// statement and only counts them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include "ledger/entrytypecommands.h"
#include "ledgerbookgen.h"
#include "platform/db/database.h"
#include "support/scriptedinteraction.h"

namespace {

constexpr int kLines = 1000000;

// A copy of the generated book with the voucher headers its lines name.
const QString& Book() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString copy = dir.filePath(QStringLiteral("check.zwd"));
        QFile::copy(kqbench::LedgerBook(kLines), copy);
        fw::Database db;
        db.open(copy);
        db.execute(
            QStringLiteral("Insert Into CerDir(T,TT,CER,OPP,MK) Select Min(T),TT,CER,"
                           "Min(OPNO),Min(MK) From P0 Where CER<>'' Group By TT,CER"));
        return copy;
    }();
    return path;
}

CEntryTypeArray Types() {
    CEntryTypeArray types;
    CEntryType cash;
    cash.m_strCode = QStringLiteral("0001");
    cash.m_strName = QStringLiteral("提现");
    cash.m_strDebit = QStringLiteral("1001");
    cash.m_strCredit = QStringLiteral("1002");
    types.Add(cash);
    CEntryType income;
    income.m_strCode = QStringLiteral("0002");
    income.m_strName = QStringLiteral("收入");
    income.m_strDebit = QStringLiteral("1003-0?-*");
    income.m_strCredit = QStringLiteral("1040*");
    income.m_nUse = CEntryType::Forbidden;
    income.m_nReverseUse = CEntryType::NotTested;
    types.Add(income);
    return types;
}

void BM_EntryTypeVoucherCheck(benchmark::State& state) {
    fw::Database db;
    db.open(Book());
    const CEntryTypeArray types = state.range(0) ? Types() : CEntryTypeArray();
    for (auto _ : state) {
        kqtest::ScriptedInteraction ui;  // every question answered Yes
        benchmark::DoNotOptimize(CheckVouchersAgainstEntryTypes(types, &db));
        state.counters["questions"] = double(ui.messages().size() - 1);
    }
}
BENCHMARK(BM_EntryTypeVoucherCheck)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

void BM_EntryTypeVoucherCheckPlainLines(benchmark::State& state) {
    Book();
    sqlite3* h = nullptr;
    sqlite3_open_v2(Book().toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(h,
                           "SELECT CER,KNO,F,MY FROM P0 WHERE CER<>'' AND TT BETWEEN '01' AND "
                           "'12' ORDER BY TT,CER,RN",
                           -1, &stmt, nullptr);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) ++rows;
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(h);
}
BENCHMARK(BM_EntryTypeVoucherCheckPlainLines)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
