// The completeness check of the stock account role (warehouse and stock item
// links) on a related book of 50 warehouses, 5,000 stock items and 1,000
// links, beside the plain reference: the check's steps run pairwise over the
// cross product of warehouses and stock items, on a book a tenth of that size
// (5 warehouses, 500 stock items, 100 links), where both ways must give the
// same message.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "base/kqparam.h"
#include "generator/linkcoverage.h"
#include "generator/pzmaker.h"
#include "generator/relatedtables.h"
#include "ledger/ledgertables.h"
#include "platform/db/database.h"

namespace {

// A year file with the links and a related file with the warehouses and
// stock items: groups of 19 stock items each, the links tying every
// warehouse to the first twenty groups, so that the other groups' items are
// listed as not linked.
struct LinkBook {
    QTemporaryDir dir;
    fw::Database year;
    fw::Database related;
    CPzMaker maker;

    LinkBook(int warehouses, int items, int links) {
        year.create(dir.filePath(QStringLiteral("2007.zwd")));
        CreateTable(&year, CKqParam::Table());
        CreateLedgerTables(&year);
        related.create(dir.filePath(QStringLiteral("2007.CHD")));
        CreateTable(&related, CKqParam::Table());
        for (const char* table : {"GdLib", "CH"}) CreateTable(&related, RelatedTable(table));
        fw::Transaction stock(related);
        const auto code = [](int n, int width) {
            return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
        };
        for (int w = 1; w <= warehouses; ++w)
            related.execute("INSERT INTO GdLib(KNo,Na) VALUES(?,'仓库')", {code(w, 2)});
        const int groups = items / 20;
        for (int g = 1; g <= groups; ++g) {
            related.execute("INSERT INTO CH(KNO,NA,CLAS,ISGOODS) VALUES(?,'类组',1,'0')",
                            {code(g, 3)});
            for (int i = 1; i <= 19; ++i)
                related.execute("INSERT INTO CH(KNO,NA,CLAS,ISGOODS) VALUES(?,'存货',2,'1')",
                                {code(g, 3) + QLatin1Char('-') + code(i, 3)});
        }
        stock.commit();
        fw::Transaction linked(year);
        const int linkedGroups = links / warehouses;
        for (int w = 1; w <= warehouses; ++w)
            for (int g = 1; g <= linkedGroups; ++g)
                year.execute(
                    "INSERT INTO PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) "
                    "VALUES(0,0,'1243',?,?,'','','')",
                    {code(w, 2), code(g, 3)});
        linked.commit();
        maker.Init(year);
    }
};

LinkBook& Book(bool full) {
    static std::unique_ptr<LinkBook> books[2];
    auto& book = books[full ? 1 : 0];
    if (!book)
        book = full ? std::make_unique<LinkBook>(50, 5000, 1000)
                    : std::make_unique<LinkBook>(5, 500, 100);
    return *book;
}

// The check's own steps, pairwise: of every two rows the one another row
// falls under goes, then every row a link covers.
bool FallsUnder(const QStringList& row, const QStringList& outer) {
    for (qsizetype i = 0; i < row.size(); ++i)
        if (!CPzMaker::CodeFallsUnder(row[i], outer.value(i), QStringLiteral("-"))) return false;
    return true;
}

QString PairwiseMessage(LinkBook& book) {
    const CItemRows links = book.maker.LoadLinkItems(0, 0);
    int earlier = 0, later = 0;
    if (FindLinkInclusion(links, earlier, later))
        return LinkInclusionMessage(links[later], links[earlier]);
    const CItemRows items = CPzMaker::ReadSourceItems(0, book.related);
    std::vector<bool> gone(size_t(items.size()), false);
    for (qsizetype a = 0; a < items.size(); ++a) {
        if (gone[size_t(a)]) continue;
        for (qsizetype b = 0; b < items.size(); ++b)
            if (b != a && !gone[size_t(b)] && FallsUnder(items[a], items[b]))
                gone[size_t(b)] = true;
    }
    for (const QStringList& link : links)
        for (qsizetype a = 0; a < items.size(); ++a)
            if (!gone[size_t(a)] && FallsUnder(items[a], link)) gone[size_t(a)] = true;
    CItemRows shown;
    int total = 0;
    for (qsizetype a = 0; a < items.size(); ++a) {
        if (gone[size_t(a)]) continue;
        if (total++ < 10) shown << items[a];
    }
    if (total == 0) return QStringLiteral("此项数据关联已定义完备！");
    return UncoveredItemsMessage(book.related.path(), shown, total);
}

void BM_LinkCompleteness(benchmark::State& state) {
    LinkBook& book = Book(state.range(0) == 1);
    CPzMaker::LinkCheck check;
    for (auto _ : state) check = book.maker.TestLinksComplete(0, 0, book.related);
    if (check.complete) state.SkipWithError("the book's links should leave items out");
    if (state.range(0) == 0 && check.message != PairwiseMessage(book))
        state.SkipWithError("the check and the pairwise reference differ");
}
BENCHMARK(BM_LinkCompleteness)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LinkCompletenessPairwise(benchmark::State& state) {
    LinkBook& book = Book(false);
    QString message;
    for (auto _ : state) message = PairwiseMessage(book);
    if (message != book.maker.TestLinksComplete(0, 0, book.related).message)
        state.SkipWithError("the check and the pairwise reference differ");
}
BENCHMARK(BM_LinkCompletenessPairwise)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
