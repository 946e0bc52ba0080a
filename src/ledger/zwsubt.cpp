/*
 * Tells what an account of the main or the second book is, where its code is used, and whether it
 * may still be renamed, moved, split or given another quantity kind. LookUp answers the first from
 * the chart; the refusals take the number of closed months, search the book's lines with
 * ClosedLines and answer an empty string when the change is allowed. RenameCode does not ask for a
 * refusal itself, so its caller has to do so first. The functions at the end deal with the build
 * of codes and with currency names.
 */
#include "ledger/zwsubt.h"

#include "base/iniread.h"
#include "base/kqdata.h"
#include "base/kqdatatype.h"
#include "base/kqdbset.h"
#include "ledger/closemonth.h"
#include "ledger/ledgersql.h"
#include "platform/db/database.h"
#include "platform/db/sqltext.h"
#include "shell/yearfileheader.h"

namespace {

// A column of a table that holds account codes.
struct CodeColumn {
    QString table;
    QString column;
};

// Where the accounts of a book are referenced besides its own chart: the
// main book's tables, then what the modules name for the key "SUBT".
QVector<CodeColumn> ReferencingColumns(const CZwSubt& account, bool forRename) {
    QVector<CodeColumn> columns{{account.LineTable(), QStringLiteral("KNO")},
                                {QStringLiteral("Wbt"), QStringLiteral("HO")}};
    if (account.IsMainBook()) {
        // Only a rename needs this column: CheckDelete finds accounts tied to the generator by
        // their OP mark in the chart instead.
        if (forRename) columns.append({QStringLiteral("PzMakerKno"), QStringLiteral("ZWNO")});
        columns.append({QStringLiteral("PM"), QStringLiteral("KNO")});
        for (const char* column : {"KNO", "MO", "ZO"})
            columns.append({QStringLiteral("AST"), QString::fromLatin1(column)});
    }
    for (CKqDataType* module : RunningModules()) {
        QStringList tables, names;
        module->GetReferences(QStringLiteral("SUBT"), tables, names);
        for (qsizetype i = 0; i < tables.size() && i < names.size(); ++i)
            columns.append({tables.at(i), names.at(i)});
    }
    return columns;
}

// Whether lines of the closed months (up to `closed`) lie on the code or
// below it, with the condition `more` ("NU<>0 And ") besides.
bool ClosedLines(fw::Database* db, const QString& table, int closed, const QString& code,
                 const QString& more = {}) {
    // The month is compared as two-digit text: 3 closed months give "03", which takes in "02" and
    // leaves out "10", while a plain "3" would let "10" through.
    fw::BoundSql count(QStringLiteral("Select Count(*) From %1 Where TT<=? And ").arg(table) + more,
                       {QStringLiteral("%1").arg(closed, 2, 10, QLatin1Char('0'))});
    count += CodeTreeCondition(QStringLiteral("KNO"), code);
    return QueryScalarLong(db, count) > 0;
}

// What may no longer be done to the code, whose lines lie in a closed month.
QString ClosedLinesRefusal(fw::Database* db, const QString& code, const char* refused) {
    return CMonthClosing::ClosedRefusal(
        db,
        QStringLiteral("“%1”在已结账的月份已有会计记录，").arg(code) + QString::fromUtf8(refused));
}

// The kind and unit the books read an account's quantities under: none
// for an empty kind or "0", else the kind and the unit, trimmed.
QString QuantityReading(const QString& kind, const QString& unit) {
    // Kind "1" with unit " kg " reads as "1|kg". Under an empty kind or "0" the unit is dropped,
    // so a change of unit alone makes no difference there.
    const QString k = kind.trimmed();
    return k.isEmpty() || k == QLatin1String("0") ? QStringLiteral("0") : k + u'|' + unit.trimmed();
}

}  // namespace

// Reads the account, those above it and those below it in a single query, and sorts the rows by
// their place in the path. For 1001-01 the path is 1001 and 1001-01; a row 1001-01-02 is not on it
// and so proves a sub-account. A code not in the chart leaves exists false, though levelNames may
// still hold the names above it.
AccountFacts CZwSubt::LookUp(fw::Database* db, const QString& code) const {
    AccountFacts facts;
    QStringList path;
    if (SplitCodePrefixes(path, code, u'-') == 0) return facts;
    // The accounts on the code's path and below it.
    fw::BoundSql sql(QStringLiteral("Select KNO,NA,FZ,OP,FZN From ") + ChartTable() +
                     QStringLiteral(" Where "));
    for (const QString& level : std::as_const(path))
        sql += fw::BoundSql(QStringLiteral("KNO=? Or "), {level});
    sql += CodeTreeCondition(QStringLiteral("KNO"), code);
    facts.levelNames = QStringList(path.size());
    KQ_Dbset rows(0, 0, 5, db);
    rows.m_strTextNames =
        QStringList{QStringLiteral("KNO"), QStringLiteral("NA"), QStringLiteral("FZ"),
                    QStringLiteral("OP"), QStringLiteral("FZN")};
    for (rows.Open(sql); !rows.IsEOF(); rows.MoveNext()) {
        const QStringList& v = rows.m_strValues;
        const QString found = v.at(0).trimmed();
        const qsizetype level = path.indexOf(found);
        if (level < 0) {
            facts.hasSubAccounts = true;
            continue;
        }
        facts.levelNames[level] = v.at(1).trimmed();
        if (found != code) continue;
        facts.exists = true;
        facts.name = v.at(1).trimmed();
        facts.kind = v.at(2).trimmed();
        facts.linkMark = v.at(3).trimmed();
        facts.unit = v.at(4).trimmed();
    }
    if (facts.exists) facts.fullName = facts.levelNames.join(u'/');
    return facts;
}

std::unique_ptr<CKqData> CZwSubt::CreateRecord() const {
    return std::make_unique<CZwSubt>(m_nBook);
}

QString CZwSubt::LineTable() const {
    return IsMainBook() ? QStringLiteral("P0") : QStringLiteral("PX");
}

QString CZwSubt::ChartTable() const {
    return IsMainBook() ? QStringLiteral("Subt") : QStringLiteral("XM");
}

// The first three columns are the numbers and the other nine the texts of the record, so the sizes
// in DefineFields have to change with this list.
void CZwSubt::GetTableSpec(QString& table, QStringList& definitions) {
    table = ChartTable();
    definitions =
        QStringList{QStringLiteral("|CLAS"),  QStringLiteral("DLF"), QStringLiteral("DLW"),
                    QStringLiteral("#-#KNO"), QStringLiteral("?NA"), QStringLiteral("OP"),
                    QStringLiteral("FZ"),     QStringLiteral("FZN"), QStringLiteral("DL"),
                    QStringLiteral("K0"),     QStringLiteral("K1"),  QStringLiteral("DW")};
}

void CZwSubt::DefineFields() {
    if (m_lValues.size() != 3) m_lValues.resize(3);
    m_dValues.clear();
    if (m_strValues.size() != 9) m_strValues.SetSize(9);
}

// Collects table names with conditions, each matching rows that still refer to the account; no
// query is run here.
void CZwSubt::CheckDelete(QList<fw::BoundSql>& references) {
    const QString code = m_strValues.at(KNO);
    auto tree = [&code](const QString& table, const QString& column, const QString& more = {}) {
        fw::BoundSql where(table + QStringLiteral(" Where ") + more);
        where += CodeTreeCondition(column, code);
        return where;
    };
    // The account or a sub-account with lines or a currency tied to it.
    references << tree(LineTable(), QStringLiteral("KNO"));
    references << tree(QStringLiteral("Wbt"), QStringLiteral("HO"));
    // The account or a sub-account linked by the voucher generator.
    references << tree(ChartTable(), QStringLiteral("KNO"), QStringLiteral("OP<>'0' And "));
    if (IsMainBook()) {
        references << fw::BoundSql(QStringLiteral("PM Where KNO=?"), {code});
        for (const char* column : {"KNO", "MO", "ZO"})
            references << fw::BoundSql(
                QStringLiteral("AST Where ") + QLatin1String(column) + QStringLiteral("=?"),
                {code});
    }
    const QVector<CodeColumn> all = ReferencingColumns(*this, false);
    // The modules' columns come after the book's own ones.
    const qsizetype own = IsMainBook() ? 5 : 2;
    for (qsizetype i = own; i < all.size(); ++i)
        references << tree(all.at(i).table, all.at(i).column);
}

// Takes the old code from other and the new one from this record. One transaction covers all the
// tables, so a failure in one does not leave the others already renamed.
void CZwSubt::RenameCode(fw::Database* db, const CKqData& other) {
    const QString oldCode = other.m_strValues.at(KNO);
    const QString newCode = m_strValues.at(KNO);
    if (oldCode == newCode) return;
    fw::Transaction transaction(*db);
    // From 1001 to 1002, Mid starts at position 5, counting from 1, so 1001-01 keeps "-01" and
    // becomes 1002-01.
    for (const CodeColumn& c : ReferencingColumns(*this, true)) {
        // The part after the old code stays: sub-account codes change their prefix.
        fw::BoundSql update(
            QStringLiteral("Update %1 Set %2=?+Mid(%2,?) Where ").arg(c.table, c.column),
            {newCode, int(oldCode.size()) + 1});
        update += CodeTreeCondition(c.column, oldCode);
        db->execute(update.sql, update.params, fw::dbFailOnError);
    }
    transaction.commit();
}

QString CZwSubt::RenameRefusal(fw::Database* db, const CKqData& other) {
    return ClosedMonthsRefusal(db, other.m_strValues.value(KNO), m_strValues.value(KNO));
}

// Judges a move of lines from one code to another, be it a rename, a first sub-account taking over
// its parent's lines or a sub-account giving them back. Lines in open months do not count.
QString CZwSubt::ClosedMonthsRefusal(fw::Database* db, const QString& from,
                                     const QString& to) const {
    if (from == to) return {};
    const int closed = YearFileHeader::ClosedMonths(db);
    if (closed <= 0) return {};
    const auto closedLines = [&](const QString& code) {
        return ClosedLines(db, LineTable(), closed, code);
    };
    const auto refusal = [&](const QString& code, const char* refused) {
        return ClosedLinesRefusal(db, code, refused);
    };
    const QString parent = ParentCode(from);
    // Between a parent and its direct sub-account the search under the new code is left out: the
    // tree of 1001 also holds the lines of its other sub-accounts, which are no leftovers.
    const bool related = ParentCode(to) == from || parent == to;
    // Renamed in its place, the account keeps its sums and so does every
    // account above it.
    const bool inPlace =
        parent == ParentCode(to) && (!parent.isEmpty() || from.left(1) == to.left(1));
    // 1001-01 to 1001-02 and 1001 to 1002 stay in place. 1001 to 2001 does not, since the first
    // character gives the class, and 1001-01 to 1002-01 would change the sums of two parents.
    if (!inPlace && closedLines(from)) {
        if (ParentCode(to) == from) return refusal(from, "不能再增加下级账户");
        if (parent == to) return refusal(from, "不能删除");
        if (parent.isEmpty() && ParentCode(to).isEmpty())
            return refusal(from, "不能再改为其他类别的代码");
        return refusal(from, "不能再移到其他上级账户下");
    }
    // Lines left under the new code by an account gone would join its sums.
    if (!related && closedLines(to)) return refusal(to, "不能再用作其他账户的代码");
    return {};
}

// The old kind and unit are read from the chart in the database; other supplies only the code.
QString CZwSubt::ChangeRefusal(fw::Database* db, const CKqData& other) {
    return KindChangeRefusal(db, other.m_strValues.value(KNO), m_strValues.value(FZ),
                             m_strValues.value(FZN));
}

QString CZwSubt::KindChangeRefusal(fw::Database* db, const QString& code, const QString& kind,
                                   const QString& unit) const {
    const AccountFacts facts = LookUp(db, code);
    if (!facts.exists || QuantityReading(facts.kind, facts.unit) == QuantityReading(kind, unit))
        return {};
    const int closed = YearFileHeader::ClosedMonths(db);
    // Only lines with a quantity stand in the way, so an account with amounts alone in the closed
    // months can still change its kind.
    if (closed <= 0 || !ClosedLines(db, LineTable(), closed, code, QStringLiteral("NU<>0 And ")))
        return {};
    return ClosedLinesRefusal(db, code, "不能再改变数量金额式核算或外币核算");
}

// Only a first sub-account is checked, because it takes its parent's lines with it. A top account,
// or one whose parent is already divided, gets an empty answer.
QString CZwSubt::NewAccountRefusal(fw::Database* db, const QString& code) const {
    const QString parent = ParentCode(code);
    if (parent.isEmpty() || !LookUp(db, parent).IsLeaf()) return {};
    return ClosedMonthsRefusal(db, parent, code);
}

// Describes the first five fields in the column order of GetTableSpec: three numbers, then code
// and name. A shorter array is left untouched.
void CZwSubt::DescribeFields(CKqFieldDescArray& d) {
    if (d.size() < 5) return;
    d[0].Set(QStringLiteral("级次"), QStringLiteral("NUMBER 1 13"), 2, 0, 1);
    d[1].Set(QStringLiteral("多栏式子目栏方向"), QStringLiteral("NUMBER -1 1"), 1, 0, 1);
    d[2].Set(QStringLiteral("多栏式子目栏的栏宽"), QStringLiteral("NUMBER 0 99"), 2, 0, 1);
    d[3].Set(QStringLiteral("账户代码"), QStringLiteral("CLASSNOSTRING"), 13, 25, 0);
    d[4].Set(QStringLiteral("账户名称"), QStringLiteral("MDBSTRING"), 30, 0, 0);
}

// Changes only the record in memory: the mark "1" of target falls to "0" when the chart holds
// sub-accounts, unless source carries "0". The count includes the account itself, hence the test
// for more than 1.
void CZwSubt::ReconcileOpMark(fw::Database* db, CZwSubt& target, const CZwSubt& source) {
    if (target.m_strValues.at(OP) != QLatin1String("1") ||
        source.m_strValues.at(OP) == QLatin1String("0"))
        return;
    fw::BoundSql count(QStringLiteral("Select Count(*) From %1 Where ").arg(target.ChartTable()));
    count += CodeTreeCondition(QStringLiteral("KNO"), target.m_strValues.at(KNO));
    if (QueryScalarLong(db, count) > 1) target.m_strValues[OP] = QStringLiteral("0");
}

void CZwSubt::FillRecordsForCodes(const QStringList& codes, CKqDataArray& records) const {
    records.resize(codes.size());
    for (qsizetype i = 0; i < codes.size(); ++i) {
        CZwSubt copy(*this);
        copy.m_nBook = m_nBook;
        copy.m_strValues[KNO] = codes.at(i);
        records[i] = copy;
    }
}

// Measures the main book's chart: the answer is the depth of the deepest code, and widths holds
// the longest part at each level. Codes 1001-1 and 1001-12-003 give 4, 2, 3 and the answer 3.
int LoadAccountCodes(QVector<int>& widths, fw::Database* db) {
    widths.clear();
    KQ_Dbset set(0, 0, 1, db);
    set.m_strTextNames = QStringList{QStringLiteral("KNO")};
    for (set.Open(QStringLiteral("Select KNO From Subt")); !set.IsEOF(); set.MoveNext()) {
        const QStringList parts = set.m_strValues.at(0).trimmed().split(QLatin1Char('-'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (widths.size() <= i) widths.append(0);
            widths[i] = std::max(widths[i], int(parts.at(i).size()));
        }
    }
    return int(widths.size());
}

// Reads the digits per level from a comma list: "4,2,2" answers 3. Pieces are appended, so digits
// has to come in empty. A missing entry or a piece outside 1 to 10 answers 0.
int ReadAccountCodeStructure(const QString& descriptor, QVector<int>& digits) {
    const QString section = ReadIniSection(descriptor, QStringLiteral("科目"));
    if (section.isEmpty()) return 0;
    const QString value = ReadIniKey(section, QStringLiteral("科目结构"));
    if (value.isEmpty()) return 0;
    for (const QString& piece : value.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 10) return 0;
        digits.append(n);
    }
    return int(digits.size());
}

// Cuts a code written without hyphens into levels: 10010203 under 4, 2, 2 becomes 1001-2-3, since
// passing each piece through a number drops its leading zeros. A code that ends early gives fewer
// levels, and characters past the last level are left out.
QString FormatAccountCodeByStructure(const QString& code, const QVector<int>& digits) {
    QStringList levels;
    qsizetype at = 0;
    for (int n : digits) {
        if (at >= code.size()) break;
        const QString piece = code.mid(at, n);
        at += n;
        levels << QString::number(piece.toLongLong());
    }
    return levels.join(QLatin1Char('-'));
}

// The aggregate gives one row even when nothing matches, so iif can answer an empty text for an
// unknown currency.
QString GetCurrencyName(const QString& currency, fw::Database* db) {
    return QueryScalarString(
        db, {QStringLiteral("Select iif(Count(*)>0,Max(RTrim(NA)),'') From Wbt Where Trim(Wno)=?"),
             {currency.trimmed()}});
}
