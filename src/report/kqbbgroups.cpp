/*
 * Keeps report groups and their three-level formats in the tables SheetTab, Fmt1, Fmt2 and Fmt3.
 * In the Fmt tables N1 is the format, N2 the keyword and N3 the value; in SheetTab N1 is the
 * group's own number and N2 its format's. The save methods do not validate, so callers run
 * CheckGroup or CheckItem first and pass on the trimmed texts. New numbers of formats and keywords
 * are carried into the rows that refer to them, and a change is logged only after it has gone
 * through.
 */
#include "report/kqbbgroups.h"

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/sqltext.h"
#include "shell/kqlogtask.h"

namespace {

constexpr int kReportModule = 3;
constexpr int kFormatOperation = 0;  // 报表文件组格式设置
constexpr int kGroupOperation = 1;   // 报表文件组的格式指定

// The condition naming one item of a level.
fw::BoundSql itemWhere(int level, int format, int keyword, int no) {
    switch (level) {
        case CKqbbGroupStore::FormatLevel:
            return {QStringLiteral("N1=?"), {no}};
        case CKqbbGroupStore::KeywordLevel:
            return {QStringLiteral("N1=? And N2=?"), {format, no}};
        default:
            return {QStringLiteral("N1=? And N2=? And N3=?"), {format, keyword, no}};
    }
}

// Must agree with itemWhere level for level, since SaveItem joins this table name with that
// condition.
const char* itemTable(int level) {
    return level == CKqbbGroupStore::FormatLevel    ? "Fmt1"
           : level == CKqbbGroupStore::KeywordLevel ? "Fmt2"
                                                    : "Fmt3";
}

}  // namespace

QVector<CKqbbGroup> CKqbbGroupStore::ListGroups() const {
    QVector<CKqbbGroup> groups;
    fw::Recordset rs(*m_db);
    // The loop reads the fields by position, so the select list and the order of CKqbbGroup's
    // members belong together. The format name stays empty here.
    rs.open(QStringLiteral("Select N1,N2,trim(Na),trim(Pth) From SheetTab Order By N1"));
    for (; !rs.isEOF(); rs.moveNext())
        groups.append({rs.getLong(0), rs.getLong(1), rs.getText(2), rs.getText(3), QString()});
    return groups;
}

QVector<CKqbbGroup> CKqbbGroupStore::ListGroupsWithFormats() const {
    QVector<CKqbbGroup> groups;
    fw::Recordset rs(*m_db);
    // The join on the format number is what drops a group whose format has no row in FMT1;
    // ListGroups still lists such a group.
    rs.open(QStringLiteral(
        "Select Val(p1.N1),Val(p1.N2),trim(p1.Na),trim(p1.Pth),trim(p2.Na) \t\tFrom SheetTab "
        "p1,FMT1 p2 Where p1.N2=p2.N1 Order By p1.N1"));
    for (; !rs.isEOF(); rs.moveNext())
        groups.append({rs.getLong(0), rs.getLong(1), rs.getText(2), rs.getText(3), rs.getText(4)});
    return groups;
}

QVector<CKqbbFormatItem> CKqbbGroupStore::ListItems(int level, int format, int keyword) const {
    fw::BoundSql sql;
    // Each branch selects the number first and the name second, because the one loop below reads
    // them by position.
    switch (level) {
        case FormatLevel:
            sql = QStringLiteral("Select Val(N1),Trim(Na) From Fmt1 Order by N1");
            break;
        case KeywordLevel:
            sql = {QStringLiteral("Select Val(N2),Trim(Na) From Fmt2 Where N1=? Order by N2"),
                   {format}};
            break;
        default:
            sql = {
                QStringLiteral("Select Val(N3),Trim(Na) From Fmt3 Where N1=? And N2=? Order by N3"),
                {format, keyword}};
            break;
    }
    QVector<CKqbbFormatItem> items;
    fw::Recordset rs(*m_db);
    rs.open(sql.sql, sql.params);
    for (; !rs.isEOF(); rs.moveNext()) items.append({rs.getLong(0), rs.getText(1)});
    return items;
}

int CKqbbGroupStore::LongestValue(int format, int keyword) const {
    // Max over no rows gives null, so the iif supplies a usable number for a keyword without
    // values.
    return QueryScalarLong(m_db, {QStringLiteral("Select iif(Count(*)>0,Max(Len(Trim(Na))),6) "
                                                 "From FMT3 \t\t\tWhere N1=? And N2=?"),
                                  {format, keyword}});
}

QStringList CKqbbGroupStore::ComposePaths(const QString& pathFormat,
                                          const QList<QPair<int, QStringList>>& selections) {
    // The list grows keyword by keyword. "<1>-<2>" with a, b for keyword 1 and x, y for keyword 2
    // becomes "a-<2>", "b-<2>", then "a-x", "a-y", "b-x", "b-y".
    QStringList paths{pathFormat};
    for (const auto& [keyword, values] : selections) {
        // The brackets are part of the searched text, so keyword 1 does not match inside "<12>".
        const QString placeholder = QStringLiteral("<%1>").arg(keyword);
        bool occurs = false;
        for (const QString& path : paths) occurs = occurs || path.contains(placeholder);
        // Without this skip an unused keyword would only repeat paths: 2 paths and 3 values would
        // become 6 entries, each path three times.
        if (!occurs) continue;
        QStringList next;
        for (const QString& path : paths)
            for (const QString& value : values) next << QString(path).replace(placeholder, value);
        // With no values next is empty, and the result stays empty, because no later placeholder
        // can occur in an empty list.
        paths = next;
    }
    return paths;
}

// Trims the caller's own strings, so a name or path of blanks counts as missing and the trimmed
// text is what gets saved. Number 0 is accepted.
QString CKqbbGroupStore::CheckGroup(int no, QString& name, QString& path) {
    name = name.trimmed();
    path = path.trimmed();
    if (no < 0) return QStringLiteral("报表序号应不小于零！");
    if (name.isEmpty()) return QStringLiteral("未入报表名！");
    if (path.isEmpty()) return QStringLiteral("未入报表路径格式！");
    return QString();
}

bool CKqbbGroupStore::SaveGroup(bool add, int oldNo, const CKqbbGroup& g) {
    // The second statement counts the rows that carry the new number. 1 means that the number
    // belongs to this group alone; a number already in use would give 2.
    const int count =
        add ? GuardedWrite(m_db,
                           {QStringLiteral("Insert Into SheetTab(N1,N2,Na,Pth) Values(?,?,?,?)"),
                            {g.nNo, g.nFormat, g.sNa, g.sPath}},
                           {QStringLiteral("Select Count(*) From SheetTab Where N1=?"), {g.nNo}})
            : GuardedWrite(m_db,
                           {QStringLiteral("Update SheetTab Set N1=?,N2=?,Na=?,Pth=? Where N1=?"),
                            {g.nNo, g.nFormat, g.sNa, g.sPath, oldNo}},
                           {QStringLiteral("Select Count(*) From SheetTab Where N1=?"), {g.nNo}});
    if (count != 1) return false;
    if (add)
        CKqLogTask(kReportModule, kGroupOperation,
                   QStringLiteral("增加报表组定义：(%1)%2").arg(g.nNo).arg(g.sNa));
    else
        CKqLogTask(kReportModule, kGroupOperation,
                   QStringLiteral("修改报表组定义(%1)为：(%2)%3").arg(oldNo).arg(g.nNo).arg(g.sNa));
    return true;
}

// Removes only the SheetTab row; the format and its items stay, as other groups may use them. A
// database failure throws before the log entry is made.
void CKqbbGroupStore::DeleteGroup(int no) {
    m_db->execute(QStringLiteral("Delete From SheetTab Where N1=?"), {no}, fw::dbFailOnError);
    CKqLogTask(kReportModule, kGroupOperation, QStringLiteral("删除报表组定义：(%1)").arg(no));
}

QString CKqbbGroupStore::CheckItem(int no, QString& name) {
    name = name.trimmed();
    if (no < 0) return QStringLiteral("报表序号应不小于零！");
    if (name.isEmpty()) return QStringLiteral("未入名称！");
    return QString();
}

// Writes one item under its parent's numbers. For a change, oldNo finds the row and no is the
// number it gets; for an addition oldNo is not used.
bool CKqbbGroupStore::SaveItem(int level, bool add, int format, int keyword, int oldNo, int no,
                               const QString& name) {
    const QString table = QLatin1String(itemTable(level));
    QString write;
    fw::SqlParams params;
    if (add) {
        switch (level) {
            case FormatLevel:
                write = QStringLiteral("Insert Into FMT1(N1,Na) Values(?,?)");
                params = {no, name};
                break;
            case KeywordLevel:
                write = QStringLiteral("Insert Into FMT2(N1,N2,Na) Values(?,?,?)");
                params = {format, no, name};
                break;
            default:
                write = QStringLiteral("Insert Into FMT3(N1,N2,N3,Na) Values(?,?,?,?)");
                params = {format, keyword, no, name};
                break;
        }
    } else {
        const char* column = level == FormatLevel ? "N1" : level == KeywordLevel ? "N2" : "N3";
        const fw::BoundSql where = itemWhere(level, format, keyword, oldNo);
        // Parameters bind by position: new number, name, then the key of the old row. Keyword 3 of
        // format 2 renumbered to 5 sets N2=5 where N1=2 and N2=3.
        write = QStringLiteral("Update %1 Set %2=?,Na=? Where ").arg(table, QLatin1String(column)) +
                where.sql;
        params = fw::SqlParams{no, name} + where.params;
    }
    // The renumbered item and everything that refers to it move together.
    fw::Transaction transaction(*m_db);
    // The count uses the new number under the same parents, so keywords of different formats may
    // share a number.
    const fw::BoundSql written = itemWhere(level, format, keyword, no);
    const int count =
        GuardedWrite(m_db, {write, params},
                     {QStringLiteral("Select Count(*) From %1 Where ").arg(table) + written.sql,
                      written.params});
    // The write may already have been made at this point, so it is taken back before the refusal
    // is answered.
    if (count != 1) {
        transaction.rollback();
        return false;
    }
    if (!add && no != oldNo && level == FormatLevel) {
        // A format's number is stored in its keywords, its values and the groups that use it.
        // Leaving one of them behind would cut those rows off from their format.
        for (const char* sql :
             {"Update Fmt2 Set N1=? Where N1=?", "Update Fmt3 Set N1=? Where N1=?",
              "Update SheetTab Set N2=? Where N2=?"})
            m_db->execute(QLatin1String(sql), {no, oldNo}, fw::dbFailOnError);
    } else if (!add && no != oldNo && level == KeywordLevel) {
        // Keyword numbers repeat from format to format, so the values are narrowed by N1 too. A
        // renumbered value needs no such step, as no other table stores its number.
        m_db->execute(QStringLiteral("Update Fmt3 Set N2=? Where N1=? And N2=?"),
                      {no, format, oldNo}, fw::dbFailOnError);
    }
    transaction.commit();

    // The note is built and logged after the commit, so a change that was refused or threw leaves
    // no entry.
    QString note;
    if (add)
        note = QStringLiteral("增加组格式：(%1)%2").arg(no).arg(name);
    else if (level == FormatLevel)
        note = QStringLiteral("修改组格式(%1)为：(%2)%3").arg(oldNo).arg(no).arg(name);
    else if (level == KeywordLevel)
        note = QStringLiteral("修改组格式(%1)的关键字(%2)为：(%3)%4")
                   .arg(format)
                   .arg(oldNo)
                   .arg(no)
                   .arg(name);
    else
        note = QStringLiteral("修改组格式(%1)的关键字(%2)的值(%3)为：(%4)%5")
                   .arg(format)
                   .arg(keyword)
                   .arg(oldNo)
                   .arg(no)
                   .arg(name);
    CKqLogTask(kReportModule, kFormatOperation, note);
    return true;
}

// Deletes from the item's own level downwards in one transaction, so that no keyword or value
// outlives its parent.
QString CKqbbGroupStore::DeleteItem(int level, int format, int keyword, int no) {
    fw::Transaction transaction(*m_db);
    QString note;
    if (level == FormatLevel) {
        // Only formats are referred to by groups, so only this level can be refused. The test
        // comes before the first delete, so a refusal has changed nothing.
        if (QueryScalarLong(m_db,
                            {QStringLiteral("Select Count(*) From SheetTab Where N2=?"), {no}}) > 0)
            return QStringLiteral("该报表组格式已被引用！");
        for (const char* sql : {"Delete From Fmt1 Where N1=?", "Delete From Fmt2 Where N1=?",
                                "Delete From Fmt3 Where N1=?"})
            m_db->execute(QLatin1String(sql), {no}, fw::dbFailOnError);
        note = QStringLiteral("删除组格式：(%1)").arg(no);
    } else if (level == KeywordLevel) {
        // Both statements need the format's number as well, or keywords with the same number in
        // other formats would go too.
        for (const char* sql :
             {"Delete From Fmt2 Where N1=? And N2=?", "Delete From Fmt3 Where N1=? And N2=?"})
            m_db->execute(QLatin1String(sql), {format, no}, fw::dbFailOnError);
        note = QStringLiteral("删除组格式：(%1)的关键字(%2)").arg(format).arg(no);
    } else {
        m_db->execute(QStringLiteral("Delete From Fmt3 Where N1=? And N2=? And N3=?"),
                      {format, keyword, no}, fw::dbFailOnError);
        note =
            QStringLiteral("删除组格式：(%1)的关键字(%2)的值(%3)").arg(format).arg(keyword).arg(no);
    }
    transaction.commit();
    CKqLogTask(kReportModule, kFormatOperation, note);
    return QString();
}
