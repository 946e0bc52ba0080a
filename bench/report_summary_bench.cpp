// Summarising one report (40 rows by 8 columns of numbers) over the year
// files of twelve years in a folder of sets of books: the summarising
// program lists the twelve sub-tables, each is opened read-only and added
// into the target. The reference reads the same twelve sub-tables' values
// with one plain query per file and adds them up.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QVector>

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "report/kqbbdata.h"
#include "report/kqbbtables.h"
#include "reportview/kqbbsummary.h"
#include "reportview/kqbbsumscript.h"
#include "shell/yeardatafile.h"
#include "support/tempdir.h"

namespace {

constexpr int kFirstYear = 2001;
constexpr int kYears = 12;
constexpr int kRows = 40;
constexpr int kColumns = 8;

struct Books {
    kqtest::TempDir dir;
    QString folder;
    QStringList files;

    Books() {
        folder = dir.file(QStringLiteral("账套"));
        QDir().mkpath(folder + QStringLiteral("/分部"));
        for (int y = 0; y < kYears; ++y) {
            // Half the years in a sub-folder, as branch books are kept.
            const QString path = QDir(y % 2 ? folder + QStringLiteral("/分部") : folder)
                                     .filePath(QStringLiteral("%1.zwd").arg(kFirstYear + y));
            fw::Database db;
            db.create(path);
            fw::Transaction transaction(db);
            CreateShellTables(&db);
            CreateReportTables(&db);
            CKqbbData sheet;
            sheet.SetDefaults();
            sheet.sNa = QStringLiteral("资产负债表");
            sheet.Resize(kRows, kColumns);
            sheet.SaveDataToDb(1, QString(), false, &db);
            for (int i = 0; i < kRows * kColumns; ++i)
                sheet.aText[i] = QString(3, QChar(CKqbbData::kCellSeparator)) +
                                 QString::number((i + 1) * 10.25 + y, 'f', 2);
            sheet.SaveDataToDb(1, QStringLiteral("01"), false, &db);
            transaction.commit();
            files << QFileInfo(path).canonicalFilePath();
        }
    }
    QString OpenYear() const { return files.last(); }
};

Books& books() {
    static Books instance;
    return instance;
}

void BM_ReportSummaryTwelveYears(benchmark::State& state) {
    Books& b = books();
    const QString program = QStringLiteral("开始 账套位置 %1 年度 %2:%3 母表号 1 子表号 01 结束")
                                .arg(b.folder)
                                .arg(kFirstYear)
                                .arg(kFirstYear + kYears - 1);
    const QVector<CKqbbPair> formats(kRows * kColumns, CKqbbPair{2, 2});
    const QStringList empty(kRows * kColumns, QString());
    bool right = true;  // the first cell: 12 x 10.25 + 0 + 1 + … + 11
    for (auto _ : state) {
        CKqbbSumScript script(b.OpenYear(), QStringLiteral("zwd"), 1, QStringLiteral("01"));
        QStringList names;
        if (!script.RunProgram(program, names) || names.size() != kYears) {
            state.SkipWithError("the program did not list the twelve sub-tables");
            break;
        }
        CKqbbSummary summary(QStringLiteral("资产负债表\\01"), kRows, kColumns, empty, formats, 1,
                             QStringLiteral("01"));
        if (!summary.Run(names, CKqbbSumScript::Settings())) {
            state.SkipWithError("the summary stopped");
            break;
        }
        right = right && summary.Values().first() == QLatin1String("189");
        benchmark::DoNotOptimize(summary.Values().constData());
    }
    if (!right) state.SkipWithError("the first cell's sum is wrong");
    state.counters["files"] = kYears;
}
BENCHMARK(BM_ReportSummaryTwelveYears)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the values of the same sub-tables read by one plain query
// per file opened read-only, and added up.
void BM_ReportSummaryPlainReference(benchmark::State& state) {
    Books& b = books();
    bool right = true;
    for (auto _ : state) {
        QVector<double> sums(kRows * kColumns, 0.0);
        for (const QString& path : b.files) {
            fw::Database db;
            db.open(path, true);
            fw::Recordset rs(db);
            rs.open(QStringLiteral("Select sValue,nx,ny From bbInfo6 Where nNo=? And sSubNo=?"),
                    {1, QStringLiteral("01")});
            for (; !rs.isEOF(); rs.moveNext())
                sums[(rs.getLong(2) - 1) * kColumns + rs.getLong(1) - 1] +=
                    rs.getText(0).toDouble();
        }
        right = right && sums.first() == 189;
        benchmark::DoNotOptimize(sums.data());
    }
    if (!right) state.SkipWithError("the first cell's sum is wrong");
    state.counters["files"] = kYears;
}
BENCHMARK(BM_ReportSummaryPlainReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
