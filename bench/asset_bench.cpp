// Fixed assets on the generated year file of 1,000,000 voucher lines with
// 10,000 cards under 20 asset classes (171-01 to 171-20) whose cards share
// the 20 accumulated-depreciation accounts 172-01 to 172-20; each card has
// its reviewed cost in January and a reviewed depreciation line in every
// month from January to November, so each shared account holds 5,500 lines.
// The depreciation run of December builds its lines reading each account's
// figure once, beside the plain reference of the two queries per card; the
// card list of all 10,000 cards matches names through a table of codes,
// beside the plain reference that looks up every account among the cards,
// and fills the card window's list.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "assets/astcard.h"
#include "assets/depreciation.h"
#include "assets/ui/astcarddoc.h"
#include "assets/ui/astcardlistview.h"
#include "base/kqdbset.h"
#include "ledgerbookgen.h"

namespace {

constexpr int kClasses = 20;
constexpr int kCardsPerClass = 500;
constexpr int kCards = kClasses * kCardsPerClass;

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "asset_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}

QString Two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

void AddAssets(fw::Database& db) {
    fw::Transaction transaction(db);
    const auto account = [&db](const QString& code, const QString& name, int level) {
        db.execute(QStringLiteral("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
                                  "Values(?,?,?,'0','0','','0',0,0,'','','')"),
                   {code, name, level});
    };
    account(QStringLiteral("171"), QStringLiteral("固定资产"), 1);
    account(QStringLiteral("172"), QStringLiteral("累计折旧"), 1);
    account(QStringLiteral("521"), QStringLiteral("管理费用"), 1);
    for (int c = 1; c <= kClasses; ++c) {
        account(QStringLiteral("171-") + Two(c), QStringLiteral("资产类%1").arg(c), 2);
        account(QStringLiteral("172-") + Two(c), QStringLiteral("折旧类%1").arg(c), 2);
        account(QStringLiteral("521-") + Two(c), QStringLiteral("折旧费%1").arg(c), 2);
    }
    const auto line = [&db](const QString& month, const QString& code, int direction,
                            double amount) {
        db.execute(QStringLiteral("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                  "Values(?,'记99',1,'固定资产',?,?,?,0,'4',?,'101','0','0')"),
                   {QStringLiteral("2007") + month + QStringLiteral("28"), code, direction, amount,
                    month});
    };
    for (int i = 0; i < kCards; ++i) {
        const int c = i / kCardsPerClass + 1;
        const QString code = QStringLiteral("171-%1-%2")
                                 .arg(Two(c))
                                 .arg(i % kCardsPerClass + 1, 3, 10, QLatin1Char('0'));
        account(code, QStringLiteral("设备%1").arg(i), 3);
        CAstCard card;
        card.m_strCode = code;
        card.m_strAccumulated = QStringLiteral("172-") + Two(c);
        card.m_strExpense = QStringLiteral("521-") + Two(c);
        card.m_strPurchaseMonth = QStringLiteral("200612");
        card.m_strUnit = QStringLiteral("台");
        card.m_nMethod = i % 4;
        card.m_dQuantity = 1;
        card.m_dSalvage = 100;
        card.m_dLife = card.m_nMethod == CAstCard::WorkLoad ? 10000 : 5 + i % 6;
        card.m_dCharge = card.m_nMethod == CAstCard::WorkLoad ? 120 : 1;
        card.Insert(&db);
        line(QStringLiteral("01"), code, 1, 50000 + i);
        for (int month = 1; month <= 11; ++month) line(Two(month), card.m_strAccumulated, -1, 1.25);
    }
    transaction.commit();
}

// The generated book with the cards, made once beside it and kept.
QString AssetBookPath() {
    const QString ledger = kqbench::LedgerBook(1000000);
    const QString path = QFileInfo(ledger).dir().filePath(QStringLiteral("assets-1000000-v1.zwd"));
    if (QFileInfo(path).size() > 0) return path;
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    QFile::copy(ledger, building);
    {
        fw::Database db;
        db.open(building, false);
        AddAssets(db);
    }
    QFile::rename(building, path);
    return path;
}

fw::Database& db() {
    static std::unique_ptr<fw::Database> made = [] {
        auto d = std::make_unique<fw::Database>();
        d->open(AssetBookPath(), false);
        return d;
    }();
    return *made;
}

const QString kMonth = QStringLiteral("12");

// The plain reference: the two queries of every card.
void PlainLines(CVoucherLineArray& lines) {
    CDepreciationRun run(&db(), 2007, kMonth);
    for (const CDepreciationRun::Card& card : run.ReadCards()) {
        const double value = QueryScalarDouble(&db(), run.ValueQuery(card.code));
        const double booked = QueryScalarDouble(&db(), run.BookedQuery(card.accumulated));
        run.AddLines(card, run.Amount(card, value, booked), lines);
    }
}

void BM_DepreciationRun(benchmark::State& state) {
    CVoucherLineArray plain;
    PlainLines(plain);
    for (auto _ : state) {
        CVoucherLineArray lines;
        CDepreciationRun(&db(), 2007, kMonth).BuildLines(lines);
        benchmark::DoNotOptimize(lines.size());
        if (lines != plain) state.SkipWithError("the lines differ from the plain queries'");
        state.counters["lines"] = double(lines.size());
    }
}
BENCHMARK(BM_DepreciationRun)->Unit(benchmark::kMillisecond);

void BM_DepreciationRunPlain(benchmark::State& state) {
    for (auto _ : state) {
        CVoucherLineArray lines;
        PlainLines(lines);
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(BM_DepreciationRunPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CardListCodes(benchmark::State& state) {
    for (auto _ : state) {
        QStringList codes, names;
        const int n = CAstCard::ListCodes(QStringLiteral("171"), codes, names, &db());
        if (n != kCards) state.SkipWithError("not every card is listed");
    }
}
BENCHMARK(BM_CardListCodes)->Unit(benchmark::kMillisecond);

// The plain reference: every account of the class looked up among the cards.
void BM_CardListCodesPlain(benchmark::State& state) {
    for (auto _ : state) {
        QStringList codes;
        KQ_Dbset cards(0, 0, 1, &db());
        cards.m_strTextNames = QStringList{QStringLiteral("KNO")};
        for (cards.Open(QStringLiteral("Select KNO From AST Where KNO Like '171-*' Order By KNO"));
             !cards.IsEOF(); cards.MoveNext())
            codes << cards.m_strValues[0];
        QStringList names(codes.size());
        KQ_Dbset accounts(0, 0, 2, &db());
        accounts.m_strTextNames = QStringList{QStringLiteral("KNO"), QStringLiteral("NA")};
        for (accounts.Open(
                 QStringLiteral("Select KNO,NA From SUBT Where KNO Like '171-*' Order By KNO"));
             !accounts.IsEOF(); accounts.MoveNext()) {
            const qsizetype at = codes.indexOf(accounts.m_strValues[0]);
            if (at >= 0) names[at] = accounts.m_strValues[1];
        }
        benchmark::DoNotOptimize(names.size());
    }
}
BENCHMARK(BM_CardListCodesPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

// The card window's list filled with all 10,000 cards.
void BM_CardListWindow(benchmark::State& state) {
    EnsureApplication();
    CAstCardDoc doc;
    doc.m_pDB = &db();
    doc.m_strClassCode = QStringLiteral("171");
    auto* view = new CAstCardListView;
    doc.AddView(view);
    view->OnInitialUpdate();
    for (auto _ : state) {
        view->FillItems();
        if (view->list()->topLevelItemCount() != kCards) state.SkipWithError("not every card");
    }
    doc.RemoveView(view);
    delete view;
}
BENCHMARK(BM_CardListWindow)->Unit(benchmark::kMillisecond);

}  // namespace
