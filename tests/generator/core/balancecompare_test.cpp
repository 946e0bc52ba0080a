// The related book's balance of a link and the comparison of the ledger's
// reviewed balances with it, link by link.
#include <gtest/gtest.h>

#include "generator/balancecompare.h"
#include "relatedbook.h"
#include "support/commitbetween.h"

namespace {

using kqtest::RelatedBook;

// Laid out like the columns ZWNO and FNO1 to FNO5 of PzMakerKno: the account, then five items of
// which the last three stay empty here.
CKqStringArray Link(const QString& account, const QString& item1, const QString& item2 = {}) {
    return CKqStringArray(QStringList{account, item1, item2, "", "", ""});
}

TEST(BalanceQuery, TheStatementOfEachRole) {
    // The iif turns the null that Sum gives over no rows into 0. Months compare as text and an
    // empty month sorts before '03', so lines not booked need the second condition to stay out.
    const QString p3 = "Select iif(Count(*)>0,%1,0) From P3 Where TT<='03' And TT<>''";
    // An item code covers itself and the codes below it after a hyphen: 1 takes in 1-1 and 1-10
    // but not 11.
    const QString kno = " And (KNO='1' Or KNO Like '1-*')";
    const QString fno = " And (FNO='1' Or FNO Like '1-*')";
    // Role 0 reads two items, the first as an exact CNO and the second as a KNO with its subcodes,
    // and an empty one drops its condition. The other roles read the first item alone. Roles 6 and
    // 7 go by the month in JTT, role 8 by TT and by the exact KNO.
    const struct {
        int role;
        QString item1, item2, sql;
    } cases[] = {
        {0, "01", "02", p3.arg("Sum(F*My)") + " And CNO='01' And (KNO='02' Or KNO Like '02-*')"},
        {0, "", "", p3.arg("Sum(F*My)")},
        {0, "", "02", p3.arg("Sum(F*My)") + " And (KNO='02' Or KNO Like '02-*')"},
        {1, "1", "",
         "Select iif(Count(*)>0,Sum(F*Mys),0) From P3 Where TT<='03' And TT<>'' And "
         "Yw='1'" +
             kno},
        {2, "1", "",
         "Select iif(Count(*)>0,-1*Sum(F*My),0) From P3 Where TT<='03' And TT<>'' And "
         "Yw='1'" +
             kno},
        {3, "1", "",
         "Select iif(Count(*)>0,-1*Sum(F*My),0) From P3 Where TT<='03' And TT<>'' And "
         "Yw='3'" +
             fno},
        {4, "1", "",
         "Select iif(Count(*)>0,Sum(F*Tax),0) From P3 Where TT<='03' And TT<>'' And "
         "Yw='0'" +
             kno},
        {5, "", "",
         "Select iif(Count(*)>0,Sum(F*Tax),0) From P3 Where TT<='03' And TT<>'' And "
         "Yw='1'"},
        {6, "1", "",
         "Select iif(Count(*)>0,Sum(F*My),0) From MoneySheet Where JTT<='03' And "
         "JTT<>'' And Yw='0'" +
             fno},
        {7, "1", "",
         "Select iif(Count(*)>0,Sum(F*My),0) From MoneySheet Where JTT<='03' And "
         "JTT<>'' And Yw='1'" +
             fno},
        {8, "01", "",
         "Select iif(Count(*)>0,-1*Sum(F*My),0) From MoneySheet Where TT<='03' And "
         "TT<>'' And KNO='01'"},
        {9, "1", "",
         "Select iif(Count(*)>0,-1*Sum(F*Mys),0) From P3 Where TT<='03' And TT<>'' "
         "And Yw='2'" +
             fno},
        {10, "1", "",
         "Select iif(Count(*)>0,-1*Sum(F*(Mys-My)),0) From P3 Where TT<='03' And "
         "TT<>'' And Yw='2'" +
             fno},
        // Quotes are doubled, a code's wildcards stand for themselves.
        {1, "a'b*", "",
         "Select iif(Count(*)>0,Sum(F*Mys),0) From P3 Where TT<='03' And TT<>'' "
         "And Yw='1' And (KNO='a''b*' Or KNO Like 'a''b[*]-*')"},
    };
    // The link's account 1211 appears in none of the expected statements: the related side depends
    // on the items, the role and the month.
    for (const auto& c : cases)
        EXPECT_EQ(CPzMaker::BuildBalanceQuery(0, c.role, "03", Link("1211", c.item1, c.item2)),
                  c.sql)
            << c.role;
    // A first argument of 1, or a role past the last one, 10, gives an empty statement.
    EXPECT_EQ(CPzMaker::BuildBalanceQuery(1, 0, "03", Link("1211", "01")), "");
    EXPECT_EQ(CPzMaker::BuildBalanceQuery(0, 11, "03", Link("1211", "01")), "");
}

// Adds rows to both sides of a comparison: document lines and settlements to the related file,
// links, ledger lines and accounts to the year file. Amounts are stored unsigned and f, 1 or -1,
// gives their direction.
class CompareBook : public RelatedBook {
public:
    // A null tt is stored as SQL NULL and an empty one as empty text; both stand for a line that
    // is not booked, and the tests need the two apart.
    void AddLine(const QString& kind, const QString& tt, const QString& warehouse,
                 const QString& item, const QString& party, int f, double my, double mys = 0,
                 double tax = 0) {
        related.execute(
            "INSERT INTO P3(YW,GNO,PTT,TT,CNO,KNO,FNO,F,MY,MYS,TAX) "
            "VALUES(?,'000001','01',?,?,?,?,?,?,?,?)",
            {kind, tt.isNull() ? QVariant() : QVariant(tt), warehouse, item, party, f, my, mys,
             tax});
    }
    // Takes both months because the roles over this table differ in the one they go by. The party
    // goes to FNo and the cash code to KNo.
    void AddSettlement(const QString& kind, const QString& jtt, const QString& tt,
                       const QString& party, const QString& cash, int f, double my) {
        related.execute(
            "INSERT INTO MoneySheet(Yw,JTT,TT,JNo,FNo,KNo,F,My) VALUES(?,?,?,'000001',?,?,?,?)",
            {kind, jtt, tt, party, cash, f, my});
    }
    // The role is stored in Rn, where LoadLinks finds it again.
    void AddLink(int role, const QString& account, const QString& item1,
                 const QString& item2 = {}) {
        year().execute(
            "INSERT INTO PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) "
            "VALUES(0,?,?,?,?,'','','')",
            {role, account, item1, item2});
    }
    // The date is built from the month, so tt 03 gives 20070310. Mark 4 makes the line count as
    // reviewed.
    void AddLedgerLine(const QString& account, const QString& tt, const QString& mk, int f,
                       double my) {
        year().execute(
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES(?,'0001',1,'摘要',?,?,?,0,?,?)",
            {"2007" + tt + "10", account, f, my, mk, tt});
    }
    void AddAccount(const QString& code, const QString& name) {
        year().execute("INSERT INTO SUBT(KNO,NA,OP,CLAS) VALUES(?,?,'1',1)", {code, name});
    }
};

QStringList RowTexts(const QVector<CPzBalanceCompare::Row>& rows) {
    QStringList texts;
    for (const auto& r : rows)
        texts << QStringList{r.account, r.name, r.items, r.ledger, r.related, r.difference}.join(
            u'|');
    return texts;
}

TEST(BalanceCompare, MergesTheLinksOfOneAccount) {
    CompareBook book;
    book.AddAccount("1211", "库存商品");
    book.AddAccount("1212", "委托代销");
    // Three links of one account, each with its own warehouse and amount, 2900 together.
    for (const auto& [link, amount] :
         {std::pair{"01", 1000.0}, std::pair{"02", 1200.0}, std::pair{"03", 700.0}}) {
        book.AddLink(0, "1211", link, "");
        book.AddLine("0", "02", link, "1", "", 1, amount);
    }
    // These three lines share warehouse 01 with the 1000 that counts, so a wrong filter would show
    // as 1099, 1098 or 1097.
    book.AddLine("0", "04", "01", "1", "", 1, 99);  // booked after the month
    book.AddLine("0", "", "01", "1", "", 1, 98);    // not booked
    book.AddLine("0", QString(), "01", "1", "", 1, 97);
    book.AddLink(0, "1212", "", "");
    book.AddLedgerLine("1211", "01", "4", 1, 3500);
    book.AddLedgerLine("1211", "03", "4", -1, 500);
    book.AddLedgerLine("1211", "03", "0", 1, 10);  // not reviewed
    book.AddLedgerLine("1211", "04", "4", 1, 20);  // after the month
    book.AddLedgerLine("1212", "02", "4", 1, 1200.5);

    CPzMaker maker = book.Maker();
    CPzBalanceCompare compare(maker, book.related);
    // 1211 has 3500 - 500 = 3000 in the ledger against 2900 over its three links, so its
    // difference of 100 is that of the whole account and stands on the first row. 1212 is linked
    // to everything: 1200.5 - 2900 = -1699.5.
    EXPECT_EQ(RowTexts(compare.Rows(0, 0, 3, true, true)),
              (QStringList{"1211|库存商品|01_全部|3000|1000|100", "||02_全部||1200|",
                           "||03_全部||700|", "1212|委托代销|全部_全部|1200.5|2900|-1699.5"}));
    // Without the difference column nothing of it is computed.
    EXPECT_EQ(RowTexts(compare.Rows(0, 0, 3, true, false)),
              (QStringList{"1211|库存商品|01_全部|3000|1000|", "||02_全部||1200|",
                           "||03_全部||700|", "1212|委托代销|全部_全部|1200.5|2900|"}));
    // With the fourth argument false no amount is filled in, and the difference stays empty
    // although the fifth asks for it.
    EXPECT_EQ(RowTexts(compare.Rows(0, 0, 3, false, true)).first(), "1211|库存商品|01_全部|||");
}

// The ledger's balances of the links are one state of the year file: a
// voucher of another program, saved between the reads of two accounts'
// balances, counts for both accounts or for neither.
TEST(BalanceCompare, TheLedgerBalancesAreOneStateOfTheFile) {
    CompareBook book;
    book.AddAccount("1211", "库存商品");
    book.AddAccount("1212", "委托代销");
    book.AddLink(0, "1211", "01", "");
    book.AddLink(0, "1212", "", "");
    book.AddLedgerLine("1211", "01", "4", 1, 3500);
    book.AddLedgerLine("1212", "02", "4", 1, 1200.5);
    CPzMaker maker = book.Maker();
    CPzBalanceCompare compare(maker, book.related);
    // No lines were added to the related file, so its balances are zero and show as empty cells;
    // the test is about the ledger column.
    const QStringList before = RowTexts(compare.Rows(0, 0, 3, true, false));
    ASSERT_EQ(before,
              (QStringList{"1211|库存商品|01_全部|3500||", "1212|委托代销|全部_全部|1200.5||"}));

    // Goods sent out on commission: 1212 debited and 1211 credited.
    kqtest::CommitBetween save(
        book.year(), "P0",
        [](fw::Database& other) {
            // Both lines go in with one commit, so a torn read would show up as 3500 beside
            // 1700.5, or 3000 beside 1200.5.
            fw::Transaction transaction(other);
            // The sign moves 500 from one account to the other: 1212 goes from 1200.5 to 1700.5
            // and 1211 from 3500 to 3000.
            for (const auto& [account, f] : {std::pair{"1212", 1}, std::pair{"1211", -1}})
                other.execute(
                    "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) "
                    "VALUES('20070220','0002',?,'发出委托代销商品',?,?,500,0,'4','02')",
                    {f > 0 ? 1 : 2, QString(account), f});
            transaction.commit();
        },
        2);
    const QStringList read = RowTexts(compare.Rows(0, 0, 3, true, false));
    // Unless the save began during the read, the comparison below would prove nothing about reads
    // that meet a save.
    EXPECT_TRUE(save.Began()) << "the second account's balance was read";
    EXPECT_TRUE(save.Committed());
    const QStringList after{"1211|库存商品|01_全部|3000||", "1212|委托代销|全部_全部|1700.5||"};
    // Either state is accepted, since the order of read and commit is left open; a mixture of the
    // two is not.
    EXPECT_TRUE(read == before || read == after) << read.join(", ").toStdString();
    // A new call has to see the committed voucher, so the state read before must not be kept from
    // one call to the next.
    EXPECT_EQ(RowTexts(compare.Rows(0, 0, 3, true, false)), after);
}

// Checks RelatedBalances, which takes all links of a role at once, against the statement of each
// link run by itself, over data made to separate the two wherever their matching could differ.
TEST(BalanceCompare, OnePassEqualsTheStatementOfEachLink) {
    CompareBook book;
    // One transaction for each file spares a commit for every insert; both are committed before
    // anything is compared.
    fw::Transaction lines(book.related);
    fw::Transaction links(book.year());
    // 1-1 and 1-10 lie under 1 while 11 does not, and a and A-2 differ in case, so prefix and case
    // have to be treated as the database treats them.
    const char* items[] = {"1", "1-1", "1-10", "11", "a", "A-2", "2"};
    int n = 0;
    for (const char* kind : {"0", "1", "2", "3"})
        for (const char* item : items)
            for (const char* tt : {"01", "03", "05", ""}) {
                // Warehouse, sign and amounts follow from n, so the lines differ in amount and a
                // line wrongly taken or left out shifts the sum. The first has 1.5, 2.25 and 0.17.
                ++n;
                book.AddLine(kind, tt, n % 2 ? "01" : "w1", item, item, n % 3 ? 1 : -1, n * 1.5,
                             n * 2.25, n * 0.17);
                // For even n TT is 02 whatever JTT holds, so a role that goes by the wrong month
                // gets another sum. Every third line has cash code 01-1, which the exact match of
                // role 8 on 01 must leave out.
                book.AddSettlement(kind, tt, n % 2 ? tt : "02", item, n % 3 ? "01" : "01-1",
                                   n % 2 ? 1 : -1, n * 3.1);
            }
    for (int role = 0; role <= 10; ++role) {
        int account = 0;
        // The same list serves as warehouses for role 0 and as items for the others. W1 and A
        // differ in case from the stored w1 and a, and the empty code restricts nothing. Each link
        // gets an account of its own: the second of role 3 is 1032.
        for (const char* item : {"1", "", "A", "1-1", "11", "01", "W1"})
            book.AddLink(
                role, QStringLiteral("1%1%2").arg(role, 2, 10, QChar('0')).arg(++account), item,
                role == 0 ? QString::fromLatin1(item == QString("01") ? "1" : "a") : QString());
    }
    lines.commit();
    links.commit();
    CPzMaker maker = book.Maker();
    CPzBalanceCompare compare(maker, book.related);
    for (int role = 0; role <= 10; ++role) {
        CStringRowArray links;
        maker.LoadLinks(0, role, links);
        // The balances come back in the order of the links, one for each, so index i means the
        // same link in both.
        const QVector<double> balances = compare.RelatedBalances(0, role, "03", links);
        // Compared with a tolerance, because floating-point sums depend on the order in which the
        // lines are added.
        for (int i = 0; i < links.GetSize(); ++i)
            EXPECT_NEAR(balances[i],
                        QueryScalarDouble(&book.related,
                                          CPzMaker::BuildBalanceQuery(0, role, "03", links[i])),
                        1e-6)
                << "role " << role << " link " << links[i].join(u'/').toStdString();
    }
}

}  // namespace
