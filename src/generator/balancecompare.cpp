#include "generator/balancecompare.h"

#include <algorithm>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "base/kqutil.h"
#include "generator/pzmaker.h"
#include "generator/relatedread.h"
#include "ledger/zwsubt.h"
#include "platform/db/database.h"

namespace {

// How the related file keeps a role's balance: the table, the month column,
// the kind condition, the summed expression and the code columns a link's
// items cover (the second only for the stock role).
struct RoleSum {
    const char* table;
    const char* month;
    const char* kind;
    const char* amount;
    const char* code1;
    const char* code2;
    bool exact1;  // item 1 matches its code alone, not the codes below it
};
constexpr RoleSum kSums[] = {
    {"P3", "TT", "", "F*My", "CNO", "KNO", true},
    {"P3", "TT", " And Yw='1'", "F*Mys", "KNO", nullptr, false},
    {"P3", "TT", " And Yw='1'", "-1*(F*My)", "KNO", nullptr, false},
    {"P3", "TT", " And Yw='3'", "-1*(F*My)", "FNO", nullptr, false},
    {"P3", "TT", " And Yw='0'", "F*Tax", "KNO", nullptr, false},
    {"P3", "TT", " And Yw='1'", "F*Tax", "KNO", nullptr, false},
    {"MoneySheet", "JTT", " And Yw='0'", "F*My", "FNO", nullptr, false},
    {"MoneySheet", "JTT", " And Yw='1'", "F*My", "FNO", nullptr, false},
    {"MoneySheet", "TT", "", "-1*(F*My)", "KNO", nullptr, true},
    {"P3", "TT", " And Yw='2'", "-1*(F*Mys)", "FNO", nullptr, false},
    {"P3", "TT", " And Yw='2'", "-1*(F*(Mys-My))", "FNO", nullptr, false},
};

// Codes compare as the engine compares texts: ASCII letters without case.
QString Folded(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

// The sums of one code pair, sorted by the folded codes.
struct Group {
    QString code1;
    QString code2;
    double sum = 0;
};

bool Covers(const QString& item, const QString& code, bool exact) {
    if (item.isEmpty() || code == item) return true;
    return !exact && code.startsWith(item + u'-');
}

}  // namespace

QVector<double> CPzBalanceCompare::RelatedBalances(int f, int r, const QString& month,
                                                   const CStringRowArray& links) {
    QVector<double> balances(links.GetSize(), 0.0);
    if (f != CPzMaker::kStockBook || r < 0 || r > 10 || links.GetSize() == 0) return balances;
    const RoleSum& s = kSums[r];
    const bool two = s.code2 != nullptr;
    const QString table = QString::fromLatin1(s.table);
    const QString monthColumn = QString::fromLatin1(s.month);
    QString codes = QString::fromLatin1(s.code1);
    if (two) codes += u',' + QString::fromLatin1(s.code2);
    const fw::BoundSql select(QStringLiteral("Select %1,Sum(%2) From %3 Where %4<=? And %4<>''%5 "
                                             "Group By %1")
                                  .arg(codes, QString::fromLatin1(s.amount), table, monthColumn,
                                       QString::fromLatin1(s.kind)),
                              {month});
    QVector<Group> groups;
    OnRelatedTable(table, [&] {
        KQ_Dbset rs(0, 1, two ? 2 : 1, &m_related);
        rs.m_strDoubleNames = {QStringLiteral("Expr%1").arg(two ? 1002 : 1001)};
        rs.m_strTextNames = {QString::fromLatin1(s.code1)};
        if (two) rs.m_strTextNames << QString::fromLatin1(s.code2);
        rs.Open(select);
        for (; !rs.IsEOF(); rs.MoveNext())
            groups.append({Folded(rs.m_strValues[0]), two ? Folded(rs.m_strValues[1]) : QString(),
                           rs.m_dValues[0]});
    });
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return a.code1 < b.code1 || (a.code1 == b.code1 && a.code2 < b.code2);
    });
    const auto byCode1 = [](const Group& g, const QString& code) { return g.code1 < code; };
    for (int i = 0; i < links.GetSize(); ++i) {
        const QString item1 = Folded(links[i].value(1).trimmed());
        const QString item2 = Folded(links[i].value(2).trimmed());
        // The groups whose first code is the item or lies below it: a range of
        // the sorted codes (every code below "01" sorts between "01-" and "01.").
        auto from = groups.cbegin();
        auto to = groups.cend();
        if (!item1.isEmpty()) {
            from = std::lower_bound(groups.cbegin(), groups.cend(), item1, byCode1);
            to = std::lower_bound(from, groups.cend(),
                                  s.exact1 ? item1 + QChar(0xFFFF) : item1 + u'.', byCode1);
        }
        double sum = 0;
        for (auto g = from; g != to; ++g)
            if (Covers(item1, g->code1, s.exact1) && (!two || Covers(item2, g->code2, false)))
                sum += g->sum;
        balances[i] = sum;
    }
    return balances;
}

double CPzBalanceCompare::LedgerBalance(const QString& account, const QString& month) {
    return QueryScalarDouble(
        m_maker.m_pYearDb,
        {QStringLiteral("Select iif(Count(*)>0,Sum(F*My),0) From P0 Where Mk='4' And TT<=? And "
                        "KNo=?"),
         {month, account}});
}

QString CPzBalanceCompare::ItemsText(const CKqStringArray& link, int items) {
    QStringList texts;
    for (int p = 1; p <= items; ++p) {
        const QString item = link.value(p);
        texts << (item.isEmpty() ? QStringLiteral("全部") : item);
    }
    return texts.join(u'_');
}

QString CPzBalanceCompare::AmountText(double amount) {
    return FormatNumber(amount, 0, 0, 2).remove(u',');
}

QVector<CPzBalanceCompare::Row> CPzBalanceCompare::Rows(int f, int r, int month, bool withBalances,
                                                        bool withDifference) {
    CStringRowArray links;
    const int n = m_maker.LoadLinks(f, r, links);
    const int items = m_maker.ItemCount(f, r);
    QVector<Row> rows(n);
    const CZwSubt chart(1);
    QHash<QString, QString> names;
    for (int i = 0; i < n; ++i) {
        Row& row = rows[i];
        row.account = links[i].value(0);
        auto name = names.constFind(row.account);
        if (name == names.constEnd())
            name = names.insert(row.account, chart.LookUp(m_maker.m_pYearDb, row.account).name);
        row.name = *name;
        row.items = ItemsText(links[i], items);
    }
    if (!withBalances) return rows;

    QString monthText;
    ZeroPadNumber(month, monthText, 2, true);
    const QVector<double> related = RelatedBalances(f, r, monthText, links);
    QVector<double> ledger(n);
    // The ledger's balances of one state of the year file.
    fw::ConsistentRead read(*m_maker.m_pYearDb);
    for (int i = 0; i < n; ++i) {
        ledger[i] = i > 0 && rows[i].account == rows[i - 1].account
                        ? ledger[i - 1]
                        : LedgerBalance(rows[i].account, monthText);
        rows[i].ledger = AmountText(ledger[i]);
        rows[i].related = AmountText(related[i]);
        if (withDifference) rows[i].difference = AmountText(ledger[i] - related[i]);
    }
    // The links of one account are neighbours: the first row of the group
    // keeps the account, the ledger balance and the difference against the
    // whole group's related balances; the others keep their items and
    // related balances.
    double group = 0;
    for (int i = n - 1; i >= 1; --i) {
        if (rows[i].account != rows[i - 1].account) {
            group = 0;
            continue;
        }
        rows[i].account.clear();
        rows[i].name.clear();
        group += related[i];
        if (withDifference) {
            rows[i - 1].difference = AmountText(ledger[i - 1] - related[i - 1] - group);
            rows[i].difference.clear();
        }
        rows[i].ledger.clear();
    }
    return rows;
}
