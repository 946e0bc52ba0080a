// Opening and saving a report window's report: a 200-row x 20-column report
// with 12 monthly sub-tables, in the year data file and in files (F/T.ZRQ
// with F/T/1.YMV … F/T/12.YMV). Each path of the report document stands
// beside its plain reference: the sheet's own loads and saves, with no
// passwords, merging, comparing or adjusting.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include "platform/db/database.h"
#include "report/reportwindowbooks.h"
#include "report/ui/kqbbdoc.h"
#include "support/scriptedinteraction.h"

namespace {

constexpr int kRows = 200;
constexpr int kCols = 20;
constexpr int kMonths = 12;

// Every cell: a fixed text in the first column, data-fetch and audit
// formulas elsewhere; the months hold a value in every cell but the first
// column.
CKqbbData motherSheet() {
    // A cell's text holds its parts with \x01 between them. The first column has only the fixed
    // part; the others leave that part empty and start with the separator.
    CKqbbData s;
    s.Resize(kRows, kCols);
    s.sNa = QStringLiteral("利润表");
    for (int r = 0; r < kRows; ++r) {
        s.aRowHeight[r] = 50;
        s.aText[s.CellIndex(r, 0)] = QStringLiteral("项目%1").arg(r + 1);
        // The literal is split before "B" because a hex escape takes in every hex digit that
        // follows, so \x01B would be read as the single character 0x1B. Row 0, column 3 gets the
        // formula k("1001",#y)+3 and the audit B1>=0.
        for (int c = 1; c < kCols; ++c)
            s.aText[s.CellIndex(r, c)] = QStringLiteral(
                                             "\x01k(\"1001\",#y)+%1\x01"
                                             "B%2>=0")
                                             .arg(c)
                                             .arg(r + 1);
    }
    for (int c = 0; c < kCols; ++c) s.aColWidth[c] = 250;
    return s;
}

// Values differ from cell to cell within a month: month 6, row 5, column 5 gives 6000 + 100 + 5,
// so "6105.25".
CKqbbData monthValues(int month) {
    CKqbbData s;
    s.Resize(kRows, kCols);
    for (int r = 0; r < kRows; ++r)
        for (int c = 1; c < kCols; ++c)
            s.aText[s.CellIndex(r, c)] = QString::number(month * 1000 + r * kCols + c) + ".25";
    return s;
}

// The same report is stored twice, in the year file as number 1 with sub-numbers 1 to 12 and as
// files beside it. The body can use the database at once because the members are constructed
// before it runs.
struct Books {
    Books() {
        CKqbbData mother = motherSheet();
        FillDefaultVars(mother.aVar);
        mother.SaveDataToDb(1, QString(), false, books.db());
        {
            // One transaction around the twelve saves commits them together instead of one by one.
            fw::Transaction transaction(*books.db());
            for (int m = 1; m <= kMonths; ++m) {
                CKqbbData values = monthValues(m);
                values.sEntryNa = QStringLiteral("%1月").arg(m);
                values.SaveValuesToDb(1, QString::number(m), true, books.db());
            }
            transaction.commit();
        }
        // The month files go into a folder named like the mother file without its extension, so it
        // is made before they are saved.
        QDir(books.dir.path()).mkdir(QStringLiteral("利润表"));
        motherPath = books.dir.file(QStringLiteral("利润表.ZRQ"));
        mother.SaveFile(motherPath);
        for (int m = 1; m <= kMonths; ++m) monthValues(m).SaveFile(subPath(m));
    }
    QString subPath(int month) const {
        return books.dir.file(QStringLiteral("利润表/%1.YMV").arg(month));
    }

    kqtest::ScriptedInteraction ui;
    kqtest::ReportWindowBooks books;
    QString motherPath;
};

Books& books() {
    // Report windows show a busy box while they adjust sub-tables.
    static int argc = 1;
    static char name[] = "kq_bench";
    // QApplication keeps referring to argc and argv for its whole life, so they are static and not
    // locals of the call.
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Qt reads the platform name while the application is constructed, so it has to be set
        // first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
    // Built on the first call, after the application. All the benchmarks here share this one
    // object, so what a save benchmark writes is what later ones load.
    static Books b;
    return b;
}

// A document of the report: sub-table 6 of the year file or its file.
std::unique_ptr<CKqbbDoc> openDoc(bool database) {
    auto doc = std::make_unique<CKqbbDoc>();
    // The two storages are addressed differently: the year file by report number 1 and sub-number
    // "6" with an empty path, the files by the path of month 6 with number -1 and no sub-number.
    doc->m_nStorage = database ? CKqbbDoc::DatabaseStorage : CKqbbDoc::FileStorage;
    doc->m_nReportNo = database ? 1 : -1;
    doc->m_strSubNo = database ? QStringLiteral("6") : QString();
    // A failed load yields null instead of a half-filled document.
    if (!doc->LoadReport(database ? QString() : books().subPath(6))) return nullptr;
    doc->m_saved = doc->m_data;
    return doc;
}

// Inserts or (when inserted before) deletes column B as the sheet view does.
void toggleColumn(CKqbbDoc& doc) {
    CKqbbData& s = doc.m_data;
    // The column count tells which turn it is: 20 columns mean insert, anything else means delete.
    // A document that is loaded with 21 columns therefore starts with the deletion.
    const bool insert = s.nColNum == kCols;
    // The new sheet is filled from the old one, so both must exist side by side until the copy is
    // done.
    CKqbbData t = s;
    t.Resize(s.nRowNum, insert ? kCols + 1 : kCols);
    for (int r = 0; r < s.nRowNum; ++r)
        for (int c = 0; c < t.nColNum; ++c) {
            // Gives the old column for each new one. Inserting maps 0 to 0, 1 to -1 (the new
            // column, nothing to copy) and 2 to 1; deleting maps 0 to 0, 1 to 2 and 19 to 20,
            // which drops the old column 1.
            const int from = insert ? (c < 1 ? c : c == 1 ? -1 : c - 1) : (c < 1 ? c : c + 1);
            if (from >= 0) t.aText[t.CellIndex(r, c)] = s.aText[s.CellIndex(r, from)];
        }
    s = t;
    // The assignment replaces the log, so it describes just this one change, with 1 for an
    // insertion and -1 for a deletion.
    doc.m_structLog = {{1, 0, insert ? 1 : -1, 0}};
}

void BM_OpenFromYearFile(benchmark::State& state) {
    // With database storage openDoc does not touch the fixture, so this call creates it, and does
    // so before the timing starts.
    books();
    for (auto _ : state) benchmark::DoNotOptimize(openDoc(true));
}
BENCHMARK(BM_OpenFromYearFile)->Unit(benchmark::kMillisecond);

void BM_OpenFromYearFile_Plain(benchmark::State& state) {
    fw::Database* db = books().books.db();
    for (auto _ : state) {
        // A new sheet in every iteration keeps a load from profiting from the one before; building
        // and freeing it is part of the time.
        CKqbbData s;
        benchmark::DoNotOptimize(s.LoadFromDb(1, QStringLiteral("6"), false, db));
    }
}
BENCHMARK(BM_OpenFromYearFile_Plain)->Unit(benchmark::kMillisecond);

void BM_SaveToYearFile(benchmark::State& state) {
    auto doc = openDoc(true);
    int n = 0;
    for (auto _ : state) {
        // The rising number makes the cell's text differ from the one saved in the iteration
        // before.
        doc->SetCellText(5, 5, QString::number(++n));
        doc->m_aChanged[0] = 1;
        benchmark::DoNotOptimize(doc->SaveAs(QString(), 1));
    }
}
BENCHMARK(BM_SaveToYearFile)->Unit(benchmark::kMillisecond);

void BM_SaveToYearFile_Plain(benchmark::State& state) {
    fw::Database* db = books().books.db();
    CKqbbData s;
    s.LoadFromDb(1, QStringLiteral("6"), false, db);
    for (auto _ : state) {
        // The commit lies inside the loop, so its cost counts as part of each save.
        fw::Transaction transaction(*db);
        s.SaveValuesToDb(1, QStringLiteral("6"), false, db);
        transaction.commit();
    }
}
BENCHMARK(BM_SaveToYearFile_Plain)->Unit(benchmark::kMillisecond);

void BM_SaveNewColumnInYearFile(benchmark::State& state) {
    auto doc = openDoc(true);
    for (auto _ : state) {
        // Insertion and deletion take turns, so the sheet stays at 20 or 21 columns however many
        // iterations run, and the result averages both kinds of save.
        toggleColumn(*doc);
        benchmark::DoNotOptimize(doc->SaveAs(QString(), 1));
    }
}
BENCHMARK(BM_SaveNewColumnInYearFile)->Unit(benchmark::kMillisecond);

void BM_SaveNewColumnInYearFile_Plain(benchmark::State& state) {
    fw::Database* db = books().books.db();
    CKqbbData mother;
    mother.LoadFromDb(1, QString(), false, db);
    for (auto _ : state) {
        fw::Transaction transaction(*db);
        CKqbbData values;
        // The sheet is loaded once from the mother table, then takes the values of each month in
        // turn. No column changes here: the reference costs twelve loads and saves and one mother
        // save in a single transaction.
        values.LoadFromDb(1, QString(), true, db);
        for (int m = 1; m <= kMonths; ++m) {
            values.LoadValuesFromDb(1, QString::number(m), true, db);
            values.SaveValuesToDb(1, QString::number(m), true, db);
        }
        mother.SaveDataToDb(1, QString(), false, db);
        transaction.commit();
    }
}
BENCHMARK(BM_SaveNewColumnInYearFile_Plain)->Unit(benchmark::kMillisecond);

void BM_OpenFromFiles(benchmark::State& state) {
    // openDoc(false) would create the fixture itself; calling it here keeps that work out of the
    // first timed iteration.
    books();
    for (auto _ : state) benchmark::DoNotOptimize(openDoc(false));
}
BENCHMARK(BM_OpenFromFiles)->Unit(benchmark::kMillisecond);

void BM_OpenFromFiles_Plain(benchmark::State& state) {
    const Books& b = books();
    for (auto _ : state) {
        CKqbbData mother, values;
        benchmark::DoNotOptimize(mother.LoadFile(b.motherPath));
        benchmark::DoNotOptimize(values.LoadFile(b.subPath(6)));
    }
}
BENCHMARK(BM_OpenFromFiles_Plain)->Unit(benchmark::kMillisecond);

void BM_SaveToFiles(benchmark::State& state) {
    auto doc = openDoc(false);
    int n = 0;
    for (auto _ : state) {
        doc->SetCellText(5, 5, QString::number(++n));
        doc->m_aChanged[0] = 1;
        // openDoc does not assign the mother path itself, so this is the one the document holds
        // after LoadReport. The number -1 matches the one openDoc gives to file storage.
        benchmark::DoNotOptimize(doc->SaveAs(doc->m_strMotherPath, -1));
    }
}
BENCHMARK(BM_SaveToFiles)->Unit(benchmark::kMillisecond);

void BM_SaveToFiles_Plain(benchmark::State& state) {
    const Books& b = books();
    CKqbbData mother, values;
    // Both sheets are read once before the loop, so only the two writes are timed.
    mother.LoadFile(b.motherPath);
    values.LoadFile(b.subPath(6));
    for (auto _ : state) {
        benchmark::DoNotOptimize(values.SaveFile(b.subPath(6)));
        benchmark::DoNotOptimize(mother.SaveFile(b.motherPath));
    }
}
BENCHMARK(BM_SaveToFiles_Plain)->Unit(benchmark::kMillisecond);

void BM_SaveNewColumnInFiles(benchmark::State& state) {
    auto doc = openDoc(false);
    for (auto _ : state) {
        toggleColumn(*doc);
        benchmark::DoNotOptimize(doc->SaveAs(doc->m_strMotherPath, -1));
    }
}
BENCHMARK(BM_SaveNewColumnInFiles)->Unit(benchmark::kMillisecond);

void BM_SaveNewColumnInFiles_Plain(benchmark::State& state) {
    const Books& b = books();
    CKqbbData mother;
    mother.LoadFile(b.motherPath);
    for (auto _ : state) {
        // Each month file is read and written back unchanged, followed by the mother file: twelve
        // reads and thirteen writes per iteration.
        for (int m = 1; m <= kMonths; ++m) {
            CKqbbData values;
            values.LoadFile(b.subPath(m));
            values.SaveFile(b.subPath(m));
        }
        mother.SaveFile(b.motherPath);
    }
}
BENCHMARK(BM_SaveNewColumnInFiles_Plain)->Unit(benchmark::kMillisecond);

}  // namespace
