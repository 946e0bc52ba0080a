// The voucher generator on a month of 5,000 purchase documents of five lines
// each with 500 links per role: the register's list, the run from the chosen
// documents to the tidied lines, and the write-back into the documents at
// saving, each beside a plain reference (one query or one update over the
// same rows). And the balance comparison of 500 stock links over a related
// file of 1,000,000 lines and the year file of 1,000,000 voucher lines,
// beside the per-link statements it must equal.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <random>

#include "base/kqdbset.h"
#include "base/kqparam.h"
#include "generator/balancecompare.h"
#include "generator/core/relatedbook.h"
#include "generator/pzgenerator.h"
#include "generator/pzmaker.h"
#include "generator/relatedtables.h"
#include "generator/ui/stockdocregisterdlg.h"
#include "ledger/ledgertables.h"
#include "ledgerbookgen.h"
#include "platform/db/database.h"

namespace {

// The purchase month holds 5,000 × 5 = 25,000 lines in P3, and the write-back's check expects that
// same product. kLinks serves both halves of the benchmarks: each role of the purchase book gets
// 500 links, and the balance comparison must return exactly 500 rows.
constexpr int kDocuments = 5000;
constexpr int kLinesPerDocument = 5;
constexpr int kLinks = 500;

// Builds the one QApplication on the first call and hands back the same object afterwards. argc
// and argv are static because Qt keeps referring to them for as long as the application lives. The
// platform is set before the constructor runs, since Qt reads it there; with "offscreen" the
// widgets need no display.
QApplication& app() {
    static int argc = 1;
    static char name[] = "generation_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *application;
}

// Pads with zeros on the left up to the width: Code(7, 3) gives "007". A longer number is not cut,
// so Code(1000, 3) gives "1000" and a caller must choose a width that fits its largest number.
QString Code(int n, int width) {
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

void Exec(sqlite3* h, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied before it is freed and the exception
        // carries the copy.
        const std::string text = error ? error : "sqlite3_exec";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

// Fills a table through one prepared insert; bind gives each row's values.
template <typename Bind>
void InsertRows(sqlite3* h, const char* sql, int rows, Bind bind) {
    // Starts no transaction of its own. The callers put BEGIN and COMMIT around it, without which
    // SQLite would commit every row separately.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(h));
    for (int i = 0; i < rows; ++i) {
        // The row index starts at 0, while the statement's parameters start at 1.
        bind(stmt, i);
        if (sqlite3_step(stmt) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(h));
        // The reset makes the statement ready for the next row but keeps its bound values, so a
        // bind that leaves out a parameter would repeat the value of the row before.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

void BindText(sqlite3_stmt* stmt, int i, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; utf8 is gone when this function
    // returns, before the statement is stepped.
    sqlite3_bind_text(stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// --- the month of purchase documents ---------------------------------------------------

// The year file 2007 opened by a test application and its related file
// 2007.CHD beside it, as the voucher view finds them.
struct PurchaseBook {
    // Must stay the first member: year and related below are references taken from it, and members
    // are initialised in the order of their declaration.
    kqtest::RelatedBook book;
    fw::Database& year = book.year();
    fw::Database& related = book.related;
    CPzMaker maker;
    // The numbers of all documents run together without a separator, six digits each, so 30,000
    // characters beginning "000001000002".
    QString chosen;

    PurchaseBook() {
        sqlite3* h = related.handle();
        Exec(h, "BEGIN");
        InsertRows(h,
                   "INSERT INTO GdDir(Yw,GNo,PTT,PT,FNo,Op0,Op1,TT,Cer) "
                   "VALUES('0',?,'03','20070310',?,'102','103','','')",
                   kDocuments, [](sqlite3_stmt* s, int i) {
                       // Documents are numbered 000001 to 005000, and the FNo codes 001 to 100
                       // repeat, so each code has 50 documents.
                       BindText(s, 1, Code(i + 1, 6));
                       BindText(s, 2, Code(i % 100 + 1, 3));
                   });
        InsertRows(h,
                   "INSERT INTO P3(YW,GNO,PTT,PT,FNO,CNO,KNO,F,MY,TAX,RN,TT,CER) "
                   "VALUES('0',?,'03','20070310',?,?,?,1,?,?,?,'','')",
                   kDocuments * kLinesPerDocument, [](sqlite3_stmt* s, int i) {
                       // The line's document follows from its index, and FNO is derived as in
                       // GdDir so that header and lines agree. Index 7 gives doc 1, hence GNO
                       // 000002, FNO 002 and RN 7 % 5 + 1 = 3.
                       const int doc = i / kLinesPerDocument;
                       BindText(s, 1, Code(doc + 1, 6));
                       BindText(s, 2, Code(doc % 100 + 1, 3));
                       BindText(s, 3, Code(i % 10 + 1, 2));
                       // Because 50 and 7 share no factor, the two parts form 350 different codes
                       // before they repeat: index 7 gives "008-00", index 57 gives "008-01".
                       BindText(s, 4, Code(i % 50 + 1, 3) + QStringLiteral("-") + Code(i % 7, 2));
                       sqlite3_bind_double(s, 5, 100 + i % 17);
                       sqlite3_bind_double(s, 6, 17 + i % 3);
                       sqlite3_bind_int(s, 7, i % kLinesPerDocument + 1);
                   });
        Exec(h, "COMMIT");
        // 500 links per role: stock by warehouse and item group, input tax
        // by item, payables by party.
        fw::Transaction links(year);
        // For stock, i % 10 and i / 10 together give each pair of ten warehouses and fifty groups
        // exactly once: link 123 is warehouse 04, group 013. The other two roles repeat their
        // items under different accounts, ten links to each input tax item and five to each party.
        for (int i = 0; i < kLinks; ++i) {
            const auto link = [&](int role, const QString& account, const QString& item1,
                                  const QString& item2) {
                year.execute(
                    "INSERT INTO PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) "
                    "VALUES(0,?,?,?,?,'','','')",
                    {role, account, item1, item2});
            };
            link(0, QStringLiteral("1211-") + Code(i, 3), Code(i % 10 + 1, 2), Code(i / 10 + 1, 3));
            link(4, QStringLiteral("2171-") + Code(i, 3), Code(i % 50 + 1, 3), QString());
            link(6, QStringLiteral("2121-") + Code(i, 3), Code(i % 100 + 1, 3), QString());
        }
        // The links are committed before the maker is initialised from the year file, so they are
        // already in place for whatever it reads there.
        links.commit();
        CKqParam option;
        option.Set(1, 2, QString(), QStringLiteral("0"));
        CKqParam().Insert(option, &related, fw::dbFailOnError);
        maker.Init(year);
        maker.m_nGeneratorInUse = 0;
        // Must use the same numbering and width as GNo above, or the chosen text would name
        // documents that do not exist.
        for (int i = 0; i < kDocuments; ++i) chosen += Code(i + 1, 6);
    }
    // Puts every header and line back to the empty TT and CER they were filled with, so that each
    // write-back starts from the same unmarked rows.
    void ClearVouchers() {
        related.execute("Update GdDir Set TT='',Cer=''", {});
        related.execute("Update P3 Set TT='',CER=''", {});
    }
};

// The book is built on the first call and shared by the benchmarks of this half. What one of them
// writes stays for the next: the write-back benchmarks leave their last marks in it.
PurchaseBook& Purchases() {
    static std::unique_ptr<PurchaseBook> book;
    if (!book) book = std::make_unique<PurchaseBook>();
    return *book;
}

// Chooses every document of the month, as a bookkeeper selecting all rows.
class ChooseAll : public CPzSourceChooser {
public:
    explicit ChooseAll(const QString& text) : m_text(text) {}
    // Answers in place of a bookkeeper: the prepared text is handed over and true reports a choice
    // made. The other two questions are answered false and leave their results untouched.
    bool ChooseSlips(int, QStringList&, const QString&, int, fw::Database&,
                     QString& chosen) override {
        chosen = m_text;
        return true;
    }
    bool ChooseSettlements(int, QStringList&, const QString&, int, fw::Database&,
                           QString&) override {
        return false;
    }
    bool ChooseCostMonth(int, int, const QString&, int, fw::Database&, int&) override {
        return false;
    }

private:
    QString m_text;
};

// Only the filling of the list is timed; the application, which must exist before any widget, the
// dialog and its columns are made beforehand. The count after the loop also shows that FillList
// replaces the old rows: if it appended, a second iteration would leave 10,000 items instead of
// 5,000.
void BM_RegisterList(benchmark::State& state) {
    app();
    PurchaseBook& book = Purchases();
    CKqFormEntry entry;
    entry.Name = QStringLiteral("购货单");
    entry.IconId = 653;
    CStockDocRegisterDlg dlg(0, {"", "03", "", "", "", "0", "2"}, entry, &book.related);
    dlg.list()->InsertRegisterColumns();
    for (auto _ : state) dlg.list()->FillList();
    if (dlg.list()->topLevelItemCount() != kDocuments) state.SkipWithError("documents missing");
}
BENCHMARK(BM_RegisterList)->Unit(benchmark::kMillisecond);

void BM_RegisterListPlainQuery(benchmark::State& state) {
    PurchaseBook& book = Purchases();
    for (auto _ : state) {
        KQ_Dbset rs(0, 0, 6, &book.related);
        // The six names, Expr1000 to Expr1005, stand for the six RTrim expressions of the query,
        // which have no names of their own.
        for (int i = 0; i < 6; ++i) rs.m_strTextNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
        rs.Open(
            QStringLiteral("Select RTrim(GNo),RTrim(PT),RTrim(FNo),RTrim(Op0),RTrim(Op1),"
                           "RTrim(Cer) From GdDir Where Yw='0' And PTT='03' Order By GNo"));
        int n = 0;
        // Every row is stepped through, so the reference includes the reading and not just the
        // opening of the query.
        for (; !rs.IsEOF(); rs.MoveNext()) ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_RegisterListPlainQuery)->Unit(benchmark::kMillisecond);

// Each iteration makes a new generator over the shared maker and related file, so its construction
// is timed too. The counter shows the number of lines of the last run.
void BM_GenerateFromAllDocuments(benchmark::State& state) {
    PurchaseBook& book = Purchases();
    ChooseAll chooser(book.chosen);
    int lines = 0;
    for (auto _ : state) {
        CPzGenerator run(book.maker, book.related, &chooser);
        run.Run();
        lines = run.Lines().GetSize();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_GenerateFromAllDocuments)->Unit(benchmark::kMillisecond);

void BM_GeneratePlainRead(benchmark::State& state) {
    PurchaseBook& book = Purchases();
    for (auto _ : state) {
        // The three numbers match the names set below: one long, two doubles and three texts. A
        // column added to the query needs its name and its count changed together.
        KQ_Dbset rs(1, 2, 3, &book.related);
        rs.m_strLongNames = {QStringLiteral("F")};
        rs.m_strDoubleNames = {QStringLiteral("My"), QStringLiteral("Tax")};
        rs.m_strTextNames = {QStringLiteral("Expr1000"), QStringLiteral("Expr1001"),
                             QStringLiteral("Expr1002")};
        rs.Open(
            QStringLiteral("Select Trim(CNo),Trim(KNo),Trim(FNO),F,My,Tax From P3 Where "
                           "Yw='0' And PTT='03' Order By GNo,Rn"));
        double sum = 0;
        // Adding up an amount makes the loop use each row's values, and DoNotOptimize keeps the
        // compiler from dropping the sum.
        for (; !rs.IsEOF(); rs.MoveNext()) sum += rs.m_dValues[0];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GeneratePlainRead)->Unit(benchmark::kMillisecond);

void BM_WriteBackIntoAllDocuments(benchmark::State& state) {
    PurchaseBook& book = Purchases();
    for (auto _ : state) {
        // Clearing the old marks updates all 30,000 rows, so it is kept out of the measured time.
        state.PauseTiming();
        book.ClearVouchers();
        state.ResumeTiming();
        QString source;
        // The documents are marked only when the check accepts them, since || stops at the first
        // refusal. Both steps count towards the time, as both belong to a saving.
        if (!book.maker.CheckNotGenerated(0, book.chosen, source) ||
            !book.maker.MarkGenerated(0, book.chosen, QStringLiteral("03"), QStringLiteral("0001")))
            state.SkipWithError("the write-back refused");
    }
    // Looks at the state the last iteration left: all 25,000 lines must carry the voucher number,
    // not only the headers.
    if (QueryScalarLong(&book.related, {"Select Count(*) From P3 Where CER='0001'"}) !=
        kDocuments * kLinesPerDocument)
        state.SkipWithError("lines not marked");
}
BENCHMARK(BM_WriteBackIntoAllDocuments)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteBackPlainUpdate(benchmark::State& state) {
    PurchaseBook& book = Purchases();
    for (auto _ : state) {
        state.PauseTiming();
        book.ClearVouchers();
        state.ResumeTiming();
        // Both updates share one transaction, and its commit lies inside the timed part. The
        // conditions match every row, because the book was filled with Yw '0' and PTT '03'
        // throughout.
        fw::Transaction transaction(book.related);
        book.related.execute("Update GdDir Set TT='03',CER='0001' Where Yw='0' And PTT='03'", {});
        book.related.execute("Update P3 Set TT='03',CER='0001' Where Yw='0' And PTT='03'", {});
        transaction.commit();
    }
}
BENCHMARK(BM_WriteBackPlainUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- the balance comparison ------------------------------------------------------------

constexpr int kRelatedLines = 1000000;

// The related file of 1,000,000 stock lines over ten warehouses and 100
// item groups of ten items, booked in months 01 to 12 (one in ten not
// booked); made once and kept beside the ledger book.
QString RelatedBook() {
    // A finished file is used again as it stands, so after a change to the filling below the kept
    // file must be deleted for the change to show. A missing file has size 0 and is built.
    const QString path = kqbench::LedgerBookPath(kRelatedLines) + QStringLiteral(".CHD");
    if (QFileInfo(path).size() > 0) return path;
    // The file is built under another name and renamed only when complete. A run that breaks off
    // leaves just the ".part" file, which the next run removes, and never a half-filled book under
    // the final name.
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    {
        fw::Database db;
        db.create(building);
        CreateTable(&db, CKqParam::Table());
        for (const CKqTableDef& table : RelatedTables()) CreateTable(&db, table);
        sqlite3* h = db.handle();
        Exec(h, "BEGIN");
        // The fixed seed gives the same sequence of numbers in every build of the file. Each row
        // draws from it in turn, so a draw added or moved in the lambda changes the values of all
        // later rows.
        std::mt19937 random(7);
        InsertRows(h,
                   "INSERT INTO P3(YW,GNO,PTT,TT,CER,CNO,KNO,FNO,F,MY,MYS,TAX,RN) "
                   "VALUES(?,?,?,?,'0001',?,?,?,?,?,?,?,?)",
                   kRelatedLines, [&](sqlite3_stmt* s, int i) {
                       const int month = int(random() % 12) + 1;
                       BindText(s, 1, QString::number(random() % 4));
                       // Five lines in a row share a number, from 000000 up to 199999 for the last
                       // line. The month and the other drawn values are taken for each line
                       // separately, so lines of one number may differ in them.
                       BindText(s, 2, Code(i / 5 % 1000000, 6));
                       BindText(s, 3, Code(month, 2));
                       // TT is either empty, for about one line in ten, or the same month as PTT.
                       BindText(s, 4, random() % 10 == 0 ? QString() : Code(month, 2));
                       BindText(s, 5, Code(int(random() % 10) + 1, 2));
                       BindText(s, 6,
                                Code(int(random() % 100) + 1, 3) + QStringLiteral("-") +
                                    Code(int(random() % 10), 2));
                       BindText(s, 7, Code(int(random() % 100) + 1, 3));
                       // About a third of the lines count negatively. The amounts below are whole
                       // cents, MY from 0.00 to 999.99.
                       sqlite3_bind_int(s, 8, random() % 3 == 0 ? -1 : 1);
                       sqlite3_bind_double(s, 9, double(random() % 100000) / 100);
                       sqlite3_bind_double(s, 10, double(random() % 120000) / 100);
                       sqlite3_bind_double(s, 11, double(random() % 17000) / 100);
                       sqlite3_bind_int(s, 12, i % 5 + 1);
                   });
        Exec(h, "COMMIT");
    }
    QFile::rename(building, path);
    return path;
}

// The folder is declared first and so destroyed last, after the database opened inside it. Only
// the year file is a copy: the related file is opened where it is kept, so a benchmark that wrote
// to it would change it for later runs too.
struct CompareBook {
    QTemporaryDir dir;
    fw::Database year;
    fw::Database related;
    CPzMaker maker;

    CompareBook() {
        // A copy of the ledger book takes the links; the kept book stays as it is.
        const QString yearPath = dir.filePath(QStringLiteral("2007.zwd"));
        QFile::copy(kqbench::LedgerBook(kRelatedLines), yearPath);
        year.open(yearPath);
        related.open(RelatedBook());
        fw::Transaction links(year);
        // 500 stock links of ten warehouses and fifty item groups; each
        // account takes the links of two warehouses.
        for (int i = 0; i < kLinks; ++i)
            year.execute(
                "INSERT INTO PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) "
                "VALUES(0,0,?,?,?,'','','')",
                {QString::fromStdString(kqbench::LeafCode(i / 2)), Code(i % 10 + 1, 2),
                 Code(i / 10 + 1, 3)});
        links.commit();
        maker.Init(year);
    }
};

// The first call may have to build both books of a million lines. The benchmarks call it before
// their timed loops, so that work does not enter their figures.
CompareBook& Compare() {
    static std::unique_ptr<CompareBook> book;
    if (!book) book = std::make_unique<CompareBook>();
    return *book;
}

// The per-link statements: the ledger's and the related book's balance of
// every link, as texts the comparison shows before merging.
QStringList PerLinkFigures(CompareBook& book, int month) {
    // Asks two questions for each link, 1,000 in all, and joins the answers as "ledger|related" in
    // the order of the links. Amounts are compared as text because sums of doubles taken in a
    // different order may differ in their last digits.
    CStringRowArray links;
    book.maker.LoadLinks(0, 0, links);
    CPzBalanceCompare compare(book.maker, book.related);
    const QString monthText = Code(month, 2);
    QStringList figures;
    for (int i = 0; i < links.GetSize(); ++i) {
        const double ledger = compare.LedgerBalance(links[i].value(0), monthText);
        const double related = QueryScalarDouble(
            &book.related, CPzMaker::BuildBalanceQuery(0, 0, monthText, links[i]));
        figures << CPzBalanceCompare::AmountText(ledger) + u'|' +
                       CPzBalanceCompare::AmountText(related);
    }
    return figures;
}

// Gets the related amounts of all links from one call. They must come back in the order of the
// links, since the caller compares the two lists position by position.
QStringList OnePassRelated(CompareBook& book, int month) {
    CStringRowArray links;
    book.maker.LoadLinks(0, 0, links);
    CPzBalanceCompare compare(book.maker, book.related);
    QStringList figures;
    for (double amount : compare.RelatedBalances(0, 0, Code(month, 2), links))
        figures << CPzBalanceCompare::AmountText(amount);
    return figures;
}

void BM_BalanceComparison(benchmark::State& state) {
    CompareBook& book = Compare();
    QVector<CPzBalanceCompare::Row> rows;
    for (auto _ : state)
        rows = CPzBalanceCompare(book.maker, book.related).Rows(0, 0, 6, true, true);
    if (rows.size() != kLinks) state.SkipWithError("links missing");
    QStringList reference;
    // Takes the part after the bar, the related book's amount. Both lists are worked out after the
    // loop, so the check costs no measured time.
    for (const QString& figure : PerLinkFigures(book, 6)) reference << figure.section(u'|', 1);
    if (OnePassRelated(book, 6) != reference)
        state.SkipWithError("the one pass and the per-link statements differ");
}
BENCHMARK(BM_BalanceComparison)->Unit(benchmark::kMillisecond);

// Times the loading of the links together with both statements of each link, for the same month 6
// as the comparison above. It is fixed at a single iteration.
void BM_BalanceComparisonPerLink(benchmark::State& state) {
    CompareBook& book = Compare();
    QStringList figures;
    for (auto _ : state) figures = PerLinkFigures(book, 6);
    benchmark::DoNotOptimize(figures);
}
BENCHMARK(BM_BalanceComparisonPerLink)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
