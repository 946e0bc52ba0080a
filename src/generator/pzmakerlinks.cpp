// The account links of the voucher generator (table PzMakerKno): loaded,
// inserted and changed under the refusal of a second link of the same items,
// deleted, marked in SUBT.OP, their source items listed and tested in the
// related file, and a role's links checked for completeness.
#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "generator/linkcoverage.h"
#include "generator/pzmaker.h"
#include "generator/relatedread.h"
#include "platform/sys/interaction.h"

namespace {

// A link in memory: the account, then five items.
constexpr int kLinkTexts = 6;
constexpr int kItems = 5;
// The rows the incompleteness message lists.
constexpr int kShownItems = 10;

const QString kDuplicate = QStringLiteral("对应关联项重复！");

// The six texts of a row, missing ones empty.
QStringList LinkTexts(const CKqStringArray& row) {
    // Pads a short row to six texts, so the callers can index every position and bind a value for
    // every column.
    QStringList texts;
    for (int i = 0; i < kLinkTexts; ++i) texts << row.value(i);
    return texts;
}

// "Fn=? And Rn=? And FNO1=? ... And FNO5=?" of a link's items.
fw::BoundSql ItemCondition(int f, int r, const QStringList& link) {
    // The account is left out: two links of one role clash by their five items, whichever accounts
    // they name. Unused items take part as empty texts, so there are seven parameters each time:
    // Fn, Rn and the items.
    fw::BoundSql where(QStringLiteral("Fn=? And Rn=? And FNO1=? And FNO2=? And FNO3=? And FNO4=? "
                                      "And FNO5=?"),
                       {f, r});
    for (int i = 1; i <= kItems; ++i) where.params << link.at(i);
    return where;
}

fw::BoundSql CountItems(int f, int r, const QStringList& link) {
    fw::BoundSql count(QStringLiteral("Select Count(*) From PzMakerKno Where "));
    count += ItemCondition(f, r, link);
    return count;
}

// The table of the related file that holds the items of a role.
QString ItemTable(int role, int position) {
    // Only role 0 has two item tables, so the position matters there alone. The last return serves
    // roles 3, 6, 7, 9 and 10. The table must be the one GetSourceItemQuery reads for the role.
    if (role == 0) return position == 0 ? QStringLiteral("GdLib") : QStringLiteral("Ch");
    if (role == 8) return QStringLiteral("MONEYDIR");
    if (role == 1 || role == 2 || role == 4 || role == 5) return QStringLiteral("Ch");
    return QStringLiteral("Frd");
}

// The codes a one-column query reads from a table of the related file, in
// the engine's order.
QStringList ReadCodes(const QString& table, const QString& sql, fw::Database& related) {
    return OnRelatedTable(table, [&] {
        // The queries give Trim(KNO) no alias, so the column is read under the name the engine
        // gives its first unnamed expression.
        KQ_Dbset rs(0, 0, 1, &related);
        rs.m_strTextNames[0] = QStringLiteral("Expr1000");
        rs.Open(sql);
        QStringList codes;
        for (; !rs.IsEOF(); rs.MoveNext()) codes << rs.m_strValues[0];
        return codes;
    });
}

// The party kind of a role whose items are parties.
QString PartyKind(int role) {
    // These kinds must agree with the Yw values in GetSourceItemQuery: role 3 gives 3, roles 6 and
    // 7 give 0 and 1, and roles 9 and 10 fall to 2.
    switch (role) {
        case 3:
            return QStringLiteral("3");
        case 6:
        case 7:
            return QString::number(role - 6);
        default:
            return QStringLiteral("2");
    }
}

}  // namespace

int CPzMaker::LoadLinks(int f, int r, CStringRowArray& rows) {
    KQ_Dbset rs(0, 0, kLinkTexts, m_pYearDb);
    // The six unnamed columns come back as Expr1000 to Expr1005 in Select order, so the account
    // must stay first and the items after it.
    for (int i = 0; i < kLinkTexts; ++i)
        rs.m_strTextNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
    rs.Open({QStringLiteral("Select Trim(ZWNO),Trim(FNO1),Trim(FNO2),Trim(FNO3),Trim(FNO4),"
                            "Trim(FNO5) From PzMakerKno Where Fn=? And Rn=? Order By ZWNO"),
             {f, r}});
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
        CKqStringArray row;
        for (const QString& text : rs.m_strValues) row.Add(text);
        rows.Add(row);
    }
    return n;
}

bool CPzMaker::InsertLink(int f, int r, const CKqStringArray& row) {
    const QStringList link = LinkTexts(row);
    fw::BoundSql insert(
        QStringLiteral("Insert Into PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) "
                       "Values(?,?,?,?,?,?,?,?)"),
        {f, r});
    for (const QString& text : link) insert.params << text;
    // The count of links with the same items goes along as the guard, and the marking as the step
    // that belongs to the write.
    const bool stored = GuardedWriteWith(m_pYearDb, insert, CountItems(f, r, link),
                                         [&] { MarkLinkedAccount(link.at(0)); });
    if (!stored) fw::messageBox(kDuplicate, QString(), fw::MsgIcon::Error);
    return stored;
}

bool CPzMaker::ModifyLink(int f, int r, const CKqStringArray& oldRow,
                          const CKqStringArray& newRow) {
    const QStringList before = LinkTexts(oldRow);
    const QStringList after = LinkTexts(newRow);
    // Fourteen placeholders are filled in the order of the text: six new texts, the old account,
    // then Fn, Rn and the five old items. The appends below must keep that order.
    fw::BoundSql update(
        QStringLiteral("Update PzMakerKno Set ZWNO=?,FNO1=?,FNO2=?,FNO3=?,FNO4=?,"
                       "FNO5=? Where ZWNO=? And "));
    for (const QString& text : after) update.params << text;
    update.params << before.at(0);
    update += ItemCondition(f, r, before);
    // A changed account leaves two marks to work out. The old account is not simply set to '0',
    // since it may still be linked in another role.
    const bool stored = GuardedWriteWith(m_pYearDb, update, CountItems(f, r, after), [&] {
        MarkLinkedAccount(after.at(0));
        if (before.at(0) != after.at(0)) MarkLinkedAccount(before.at(0));
    });
    if (!stored) fw::messageBox(kDuplicate, QString(), fw::MsgIcon::Error);
    return stored;
}

void CPzMaker::DeleteLink(int f, int r, const CKqStringArray& row) {
    const QStringList link = LinkTexts(row);
    fw::BoundSql remove(QStringLiteral("Delete From PzMakerKno Where "));
    // The account is not part of the condition, as the items alone single out a link within the
    // role. The row's account still matters: it is the one whose mark is worked out again.
    remove += ItemCondition(f, r, link);
    // One transaction holds both writes, so a failure cannot leave the mark and the links at odds.
    // The marking comes second because it reads the links that remain.
    fw::Transaction transaction(*m_pYearDb);
    m_pYearDb->execute(remove.sql, remove.params, fw::dbFailOnError);
    MarkLinkedAccount(link.at(0));
    transaction.commit();
}

void CPzMaker::MarkLinkedAccount(const QString& account) {
    // The first role the account is still linked in whose mark is not '0'.
    QChar mark = u'0';
    KQ_Dbset rs(2, 0, 0, m_pYearDb);
    rs.m_strLongNames = {QStringLiteral("Fn"), QStringLiteral("Rn")};
    rs.Open({QStringLiteral("Select Distinct Fn,Rn From PzMakerKno Where ZWNO=? Order By Fn,Rn"),
             {account}});
    for (; !rs.IsEOF() && mark == u'0'; rs.MoveNext()) {
        const int f = rs.m_lValues[0];
        const int r = rs.m_lValues[1];
        // A stored link that names a source or role outside the tables has no mark to offer and is
        // passed over.
        if (f < 0 || f >= m_dataSources.size() || r < 0 || r >= m_dataSources[f].roles.size())
            continue;
        mark = QChar(m_dataSources[f].roles[r].markChar);
    }
    rs.Close();
    // An account with no link left, or only with links whose roles mark '0', gets '0' here.
    m_pYearDb->execute(QStringLiteral("Update Subt Set OP=? Where KNO=?"), {QString(mark), account},
                       fw::dbFailOnError);
}

QString CPzMaker::GetSourceItemQuery(int r) {
    switch (r) {
        case 0:
            // No condition joins the two tables, so this yields every pair: 3 warehouses and 200
            // stock items make 600 rows. ReadSourceItems builds the same pairs itself.
            return QStringLiteral("Select Trim(a.KNO),Trim(b.KNO) From GdLib a,CH b");
        case 1:
        case 2:
        case 4:
        case 5:
            return QStringLiteral("Select Trim(KNO) From CH");
        case 3:
            return QStringLiteral("Select Trim(KNO) From Frd Where Yw='3'");
        case 6:
            return QStringLiteral("Select Trim(KNO) From Frd Where Yw='0'");
        case 7:
            return QStringLiteral("Select Trim(KNO) From Frd Where Yw='1'");
        case 8:
            return QStringLiteral("Select Trim(KNO) From MONEYDIR");
        case 9:
        case 10:
            return QStringLiteral("Select Trim(KNO) From Frd Where Yw='2'");
        default:
            return QString();
    }
}

bool CPzMaker::CheckSourceItem(int f, int r, int p, const QString& code, fw::Database& related) {
    if (f != kStockBook || r < 0 || r > 10) return false;
    const QString table = ItemTable(r, p);
    // Frd holds several kinds of party in one table, so a code counts only under the role's own
    // kind. For role 9 the parameters are "2" and the code, in the order of the condition.
    const bool party = table == QLatin1String("Frd");
    const fw::BoundSql count(QStringLiteral("Select Count(*) From %1 Where %2KNO=?")
                                 .arg(table, party ? QStringLiteral("Yw=? And ") : QString()),
                             party ? fw::SqlParams{PartyKind(r), code} : fw::SqlParams{code});
    return OnRelatedTable(table, [&] { return QueryScalarLong(&related, count) > 0; });
}

CItemRows CPzMaker::ReadSourceItems(int r, fw::Database& related) {
    CItemRows items;
    if (r == 0) {
        // Every pair of a warehouse and a stock item, warehouse by
        // warehouse: each table is read once and the pairs made here, which
        // spares the engine a row and two new texts per pair.
        const auto codes = [&](const QString& table) {
            return ReadCodes(table, QStringLiteral("Select Trim(KNO) From ") + table, related);
        };
        const QStringList warehouses = codes(QStringLiteral("GdLib"));
        const QStringList stock = codes(QStringLiteral("CH"));
        items.reserve(warehouses.size() * stock.size());
        for (const QString& warehouse : warehouses)
            for (const QString& code : stock) items << QStringList{warehouse, code};
        return items;
    }
    const QString sql = GetSourceItemQuery(r);
    if (sql.isEmpty()) return items;
    for (const QString& code : ReadCodes(ItemTable(r, 0), sql, related)) items << QStringList{code};
    return items;
}

CItemRows CPzMaker::LoadLinkItems(int f, int r) {
    CStringRowArray rows;
    LoadLinks(f, r, rows);
    const int k = ItemCount(f, r);
    CItemRows links;
    for (int i = 0; i < rows.GetSize(); ++i) {
        QStringList items;
        // Position 0 is the account, so the items start at 1; texts beyond the role's item count
        // are dropped.
        for (int p = 1; p <= k; ++p) items << rows[i].value(p);
        links << items;
    }
    return links;
}

int CPzMaker::ItemCount(int f, int r) const {
    if (f < 0 || f >= m_dataSources.size() || r < 0 || r >= m_dataSources[f].roles.size()) return 0;
    return int(m_dataSources[f].roles[r].itemCaptions.size());
}

CPzMaker::LinkCheck CPzMaker::TestLinksComplete(int f, int r, fw::Database& related) {
    const CItemRows links = LoadLinkItems(f, r);
    // Other data sources have no check, and that counts as complete.
    if (f != kStockBook)
        return {QStringLiteral("程序不提供检测方案！"), fw::MsgIcon::Information, true};
    // Inclusion comes first: a link that falls within another fails the role even if every source
    // item is covered.
    int earlier = 0, later = 0;
    if (FindLinkInclusion(links, earlier, later))
        return {LinkInclusionMessage(links[later], links[earlier]), fw::MsgIcon::Error, false};
    // The total decides the verdict, while shown takes at most ten rows for the message.
    CItemRows shown;
    const int total = FindUncoveredItems(links, ReadSourceItems(r, related), kShownItems, shown);
    if (total == 0)
        return {QStringLiteral("此项数据关联已定义完备！"), fw::MsgIcon::Information, true};
    return {UncoveredItemsMessage(related.path(), shown, total), fw::MsgIcon::Error, false};
}

bool CPzMaker::CheckLinksComplete(int f, int r, fw::Database& related) {
    const LinkCheck check = TestLinksComplete(f, r, related);
    fw::messageBox(check.message, QString(), check.icon);
    return check.complete;
}
