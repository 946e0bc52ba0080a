/*
 * Builds and runs the SQL that reads, checks, inserts, changes, deletes and copies records whose
 * codes may form a tree, such as "1", "1-2", "1-2-5". ParseFields turns a record's column
 * definitions into names, key flags and the places of the code, name and level columns; the
 * condition and value builders work from that result, so it has to run before them. Values and
 * names keep one order: longs, doubles, texts. Mode 0 selects the record itself, mode 1 the record
 * with its sub-codes, mode 2 its direct children. When a key changes, RenameSubtree and RenameCode
 * run in the same transaction as the row's own change.
 */
#include "base/kqdata.h"

#include <cmath>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "base/kqutil.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/sqltext.h"
#include "platform/db/workerrors.h"
#include "platform/db/writerwait.h"
#include "platform/sys/interaction.h"

namespace {

// CopyRecord puts this before the name of a record pasted onto itself, and tests for it first so
// that a copy of a copy does not carry it twice.
const QString kCopyPrefix = QStringLiteral("复件：");

// The values of a text column that begin with the prefix, as a range that
// the column's index answers: from the prefix up to the prefix whose last
// character is the next one. Text columns compare without regard to ASCII
// case, so the bounds are taken in lower case.
fw::BoundSql CodesBelow(const QString& column, const QString& prefix) {
    QString lower;
    for (QChar c : prefix) lower += c.unicode() < 0x80 ? c.toLower() : c;
    const QChar last = lower.isEmpty() ? QChar() : lower.back();
    // Without a usable next character there is no upper bound: an empty prefix has no last
    // character, and adding one at 0xD7FF would land among the surrogates. Such prefixes are
    // matched with Like instead.
    if (last.isNull() || last.isSurrogate() || last.unicode() >= 0xD7FF)
        return fw::BoundSql(column + QStringLiteral(" Like ?"), {fw::likeLiteral(prefix) + u'*'});
    // For the prefix "1-" the range runs from "1-" to below "1.", since "." follows "-": "1-2" and
    // "1-2-5" are in, "1" and "10" are out.
    QString upper = lower;
    upper.back() = QChar(last.unicode() + 1);
    return fw::BoundSql(column + QStringLiteral(">=? And ") + column + QStringLiteral("<?"),
                        {lower, upper});
}

}  // namespace

fw::BoundSql CodesBelowCondition(const QString& column, const QString& code,
                                 const QString& separator) {
    // The separator belongs to the prefix, so the code itself is not matched, nor is a neighbour
    // that merely starts alike: below "1" comes "1-2" but not "12".
    return CodesBelow(column, code + separator);
}

fw::BoundSql CodeTreeCondition(const QString& column, const QString& code,
                               const QString& separator) {
    // The brackets keep the Or together, because the condition is joined to those of the other key
    // columns with And.
    fw::BoundSql out(QStringLiteral("(") + column + QStringLiteral("=? Or "), {code});
    out += CodesBelowCondition(column, code, separator);
    out += QStringLiteral(")");
    return out;
}

namespace {

// Cuts white space at the end only; leading blanks stay, which trimmed() would remove as well.
QString RightTrimmed(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace()) --n;
    return text.left(n);
}

void Warn(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Warning);
}

}  // namespace

int CKqDataArray::Add(const CKqData& record) {
    append(record);
    return int(size()) - 1;
}

// Copies the values and m_nOwn but not the parsed definition. A record just made and assigned from
// another therefore needs its own ParseFields before Code, SetCode or the builders can find its
// columns.
void CKqData::Assign(const CKqData& other) {
    if (this == &other) return;
    m_lValues = other.m_lValues;
    m_dValues = other.m_dValues;
    m_strValues = other.m_strValues;
    m_nOwn = other.m_nOwn;
}

// The numbers are set to zero in place, so their arrays keep the lengths that ParseFields takes as
// column counts.
void CKqData::Clear() {
    m_lValues.fill(0);
    m_dValues.fill(0.0);
    m_strValues.ClearTexts();
}

// --- codes

int CKqData::CodeLevel(const QString& code) {
    // Counts "-" whatever the separator of the definition is: "3-2-1" is on level 3, "3" on level
    // 1, and the empty code, the root above them, on level 0.
    return code.isEmpty() ? 0 : int(code.count(u'-')) + 1;
}

QString CKqData::ParentCode(const QString& code) {
    const qsizetype at = code.lastIndexOf(u'-');
    // "3-2-1" gives "3-2"; a top-level code gives the empty code.
    return at < 0 ? QString() : code.left(at);
}

QString CKqData::Code() const {
    const int i = Layout().codeIndex;
    // A record without a code column, or one whose definition has not been parsed yet, answers
    // with an empty code instead of failing.
    return i >= 0 && i < m_strValues.size() ? m_strValues.at(i) : QString();
}

void CKqData::SetCode(const QString& code) {
    const int i = Layout().codeIndex;
    // Does nothing when there is no code column or the definition is not parsed yet, which is why
    // ParseFields precedes the SetCode calls on freshly made records.
    if (i >= 0 && i < m_strValues.size()) m_strValues[i] = code;
}

QString CKqData::Name() const {
    const int i = Layout().nameIndex;
    return i >= 0 && i < m_strValues.size() ? m_strValues.at(i) : QString();
}

// "1-2-3" is split into "1", "1-2" and "1-2-3", returning 3. The full code comes last, and
// GetPathNames relies on that order to pair names with codes.
int CKqData::SplitCodePrefixes(QStringList& prefixes, const QString& code, QChar separator) {
    prefixes.clear();
    if (code.isEmpty()) return 0;
    for (qsizetype i = 0; i < code.size(); ++i)
        if (code.at(i) == separator) prefixes << code.left(i);
    prefixes << code;
    return int(prefixes.size());
}

// --- definitions

const CKqData::Parsed& CKqData::Definition() const {
    // Stands in until ParseFields has run, so that the accessors have a definition to refer to.
    static const Parsed none;
    return m_parsed ? *m_parsed : none;
}

// Reads the marks at the start of each column definition. "#" makes a key column, and a second "#"
// makes it the code column with the separator between the two: "#-#Code" is the key column Code
// with separator "-". "?" marks the name column and "|" the level column. What remains after the
// marks is the column name used in the SQL.
void CKqData::ParseFields() {
    DefineFields();
    auto parsed = std::make_shared<Parsed>();
    CKqFieldLayout& layout = parsed->layout;
    // The counts come from the value arrays as DefineFields leaves them, hence the call before
    // this.
    layout.longCount = int(m_lValues.size());
    layout.doubleCount = int(m_dValues.size());
    layout.textCount = int(m_strValues.size());
    const int total = layout.total();
    parsed->keyFlags = QVector<int>(total, 0);
    QStringList definitions;
    for (int i = 0; i < total; ++i) definitions << QString();
    GetTableSpec(parsed->table, definitions);
    bool nameFound = false;
    bool levelFound = false;
    for (int i = 0; i < total; ++i) {
        QString def = i < definitions.size() ? definitions.at(i).trimmed() : QString();
        const bool isLong = i < layout.longCount;
        const int textIndex = i - layout.longCount - layout.doubleCount;
        if (def.startsWith(u'#')) {
            parsed->keyFlags[i] = 1;
            def.remove(0, 1);
            const qsizetype mark = def.indexOf(u'#');
            // Only the first such column becomes the code column, and only if it is a text; on a
            // number column the separator is cut off and otherwise ignored.
            if (layout.codeIndex < 0 && mark >= 0) {
                if (textIndex >= 0) {
                    parsed->separator = def.left(mark);
                    layout.codeIndex = textIndex;
                }
                def.remove(0, mark + 1);
            }
        } else if (!nameFound && def.startsWith(u'?')) {
            // Only the first "?" counts as a mark; on a later column it would stay in the name.
            nameFound = true;
            def.remove(0, 1);
            if (textIndex >= 0) layout.nameIndex = textIndex;
        } else if (!levelFound && def.startsWith(u'|')) {
            levelFound = true;
            def.remove(0, 1);
            // The longs come first, so the position among all columns is also the index into
            // m_lValues.
            if (isLong) layout.levelIndex = i;
        }
        parsed->names << def.trimmed();
    }
    // The new definition replaces the old one only when complete; during GetTableSpec the
    // accessors still answer from the previous one.
    m_parsed = std::move(parsed);
}

QString CKqData::JoinNames() const {
    return Names().join(u',');
}

fw::BoundSql CKqData::BuildValueList() const {
    fw::BoundSql out;
    // The same order as Names(), so that the n-th placeholder belongs to the n-th column of
    // JoinNames. Three columns give "?,?,?" with three values.
    for (qint32 v : m_lValues) out.params << v;
    for (double v : m_dValues) out.params << v;
    for (const QString& v : m_strValues) out.params << v;
    QStringList marks;
    for (qsizetype i = 0; i < out.params.size(); ++i) marks << QStringLiteral("?");
    out.sql = marks.join(u',');
    return out;
}

// Builds the Set part that carries a whole subtree from the old key to this one. It runs over many
// rows at once, so only key columns and the level are set, and the code and level are computed
// from each row's own value.
fw::BoundSql CKqData::BuildUpdateSet(const CKqData& old) const {
    QList<fw::BoundSql> pieces;
    const int nl = Layout().longCount, nd = Layout().doubleCount;
    for (int i = 0; i < Layout().total(); ++i) {
        const QString& name = Names().at(i);
        // Tested before the key flag, since the level column carries none. The rows shift by the
        // difference in depth: from "1-2" to "3" the delta is -1, and a child on level 3 moves to
        // level 2.
        if (i == Layout().levelIndex && Layout().codeIndex >= 0) {
            const int delta = CodeLevel(Code()) - CodeLevel(old.Code());
            pieces << fw::BoundSql(name + u'=' + name + QStringLiteral("+(?)"), {delta});
            continue;
        }
        if (KeyFlags().at(i) != 1) continue;
        if (i < nl) {
            pieces << fw::BoundSql(name + QStringLiteral("=?"), {m_lValues.at(i)});
        } else if (i < nl + nd) {
            pieces << fw::BoundSql(name + QStringLiteral("=?"), {m_dValues.at(i - nl)});
        } else if (i - nl - nd == Layout().codeIndex) {
            // With an empty new code the rows would keep only their tails, such as "-5", so the
            // code column is left alone.
            if (Code().isEmpty()) continue;
            // The new code followed by what follows the old code.
            pieces << fw::BoundSql(name + QStringLiteral("=?+Mid(") + name + QStringLiteral(",?)"),
                                   {Code(), int(old.Code().size()) + 1});
        } else {
            pieces << fw::BoundSql(name + QStringLiteral("=?"), {m_strValues.at(i - nl - nd)});
        }
    }
    if (pieces.isEmpty()) return {};
    fw::BoundSql out(QStringLiteral("Set "));
    out += fw::joinBound(pieces, QStringLiteral(","));
    return out;
}

void CKqData::BindNames(KQ_Dbset& set) const {
    const int nl = Layout().longCount, nd = Layout().doubleCount;
    set.m_strLongNames = Names().mid(0, nl);
    set.m_strDoubleNames = Names().mid(nl, nd);
    set.m_strTextNames = Names().mid(nl + nd);
}

// Turns the key columns into a Where text. Mode changes only the treatment of the code column; the
// other key columns must be equal in each mode. Flags are a parameter so that a caller can leave a
// key column out, as GetPathNames does with the code.
fw::BoundSql CKqData::BuildChildrenWhere(const CKqFieldLayout& layout, const QString& separator,
                                         const QStringList& names, const QVector<int>& keyFlags,
                                         int mode) {
    QList<fw::BoundSql> pieces;
    const int nl = layout.longCount, nd = layout.doubleCount;
    const QString levelName = layout.levelIndex >= 0 ? names.at(layout.levelIndex) : QString();
    for (int i = 0; i < layout.total(); ++i) {
        if (keyFlags.at(i) != 1) continue;
        const QString& name = names.at(i);
        const QString equals = name + QStringLiteral("=?");
        if (i < nl) {
            pieces << fw::BoundSql(equals, {m_lValues.at(i)});
            continue;
        }
        if (i < nl + nd) {
            pieces << fw::BoundSql(equals, {m_dValues.at(i - nl)});
            continue;
        }
        const int t = i - nl - nd;
        const QString& value = m_strValues.at(t);
        if (t != layout.codeIndex || mode == 0) {
            pieces << fw::BoundSql(equals, {value});
            continue;
        }
        // The empty code stands for the root: mode 1 sets no limit on the code, and mode 2 asks
        // for the rows on level 1.
        if (value.isEmpty()) {
            if (mode == 2) pieces << fw::BoundSql(levelName + QStringLiteral("=?"), {1});
            continue;
        }
        // The sub-codes: the codes that begin with the code and the separator.
        const fw::BoundSql below = CodesBelowCondition(name, value, separator);
        if (mode == 1) {
            pieces << CodeTreeCondition(name, value, separator);
        } else if (layout.levelIndex < 0) {
            // Without a level column a direct child is told by having no further separator: below
            // "1-2", "1-2-5" is taken, while "1-2-5-1" fits the pattern "1-2-*-*" and is left out.
            fw::BoundSql piece = below;
            piece += fw::BoundSql(
                QStringLiteral(" And ") + name + QStringLiteral(" Not Like ?"),
                {fw::likeLiteral(value + separator) + u'*' + fw::likeLiteral(separator) + u'*'});
            pieces << piece;
        } else {
            // For "1-2" this asks for codes that begin with "1-2-" and stand on level 3, which
            // leaves out the grandchildren.
            fw::BoundSql piece = below;
            piece += fw::BoundSql(QStringLiteral(" And ") + levelName + QStringLiteral("=?"),
                                  {CodeLevel(value) + 1});
            pieces << piece;
        }
    }
    // No piece means no Where at all, and the statement built with it then covers the whole table.
    if (pieces.isEmpty()) return {};
    fw::BoundSql out(QStringLiteral("Where "));
    out += fw::joinBound(pieces, QStringLiteral(" And "));
    return out;
}

// Mode 0 needs no order, mode 1 sorts by the code as text, which puts a code before its sub-codes.
// Mode 2 sorts siblings by the number in their last part, so that "1-2" comes before "1-10".
QString CKqData::BuildOrderBy(int codeIndex, const QString& separator, const QStringList& names,
                              int mode) {
    if (mode == 0 || codeIndex < 0) return {};
    const QString column = names.at(Layout().longCount + Layout().doubleCount + codeIndex);
    if (mode == 1 || separator.isEmpty()) return QStringLiteral("Order By ") + column;
    const QString parent = m_strValues.at(codeIndex);
    // Positions count from 1: under the parent "1-2" with separator "-" the child's own part
    // starts at 3 + 1 + 1 = 5, the "5" of "1-2-5".
    const int start = parent.isEmpty() ? 1 : int(parent.size() + separator.size()) + 1;
    const QString tail = QStringLiteral("Mid(%1,%2)").arg(column, QString::number(start));
    const QString sepPos = QStringLiteral("Instr(1,%1,%2,0)").arg(tail, fw::sqlQuote(separator));
    // When no separator follows, 1000 serves as the end, so that Mid takes the rest of the code up
    // to 999 characters.
    const QString end = QStringLiteral("iif(%1>0,%1,1000)").arg(sepPos);
    return QStringLiteral("Order By Val(Rtrim(Mid(%1,1,%2-1)))").arg(tail, end);
}

fw::BoundSql CKqData::KeyCondition(int mode) {
    return BuildChildrenWhere(Layout(), Separator(), Names(), KeyFlags(), mode);
}

QString CKqData::OrderBy(int mode) {
    return BuildOrderBy(Layout().codeIndex, Separator(), Names(), mode);
}

// --- reads

fw::BoundSql CKqData::SelectText(const fw::BoundSql& condition, const QString& order) const {
    // Only the condition brings bound values. The order is inserted as plain text and may hold no
    // placeholder, which is why BuildOrderBy quotes the separator into it. One arg() call with
    // four texts replaces the marks in a single pass, so a "%1" inside a condition is left alone.
    return fw::BoundSql(
        QStringLiteral("Select %1 From %2 %3 %4").arg(JoinNames(), Table(), condition.sql, order),
        condition.params);
}

void CKqData::ReadRow(const KQ_Dbset& set) {
    m_lValues = set.m_lValues;
    m_dValues = set.m_dValues;
    // Blanks at the end of a text are cut here, whereas ReadRows takes the texts over as the set
    // holds them.
    for (int i = 0; i < m_strValues.size() && i < set.m_strValues.size(); ++i)
        m_strValues[i] = RightTrimmed(set.m_strValues.at(i));
}

int CKqData::CountRows(fw::Database* db, int mode) {
    ParseFields();
    // Counted with mode 2 on a parent, this tells Insert and CanDelete whether a record is the
    // only child.
    const fw::BoundSql where = KeyCondition(mode);
    return QueryScalarLong(
        db, {QStringLiteral("Select Count(*) From %1 %2").arg(Table(), where.sql), where.params});
}

// Loads the first matching row into this record and returns the number of rows found. 0 stands
// both for no row and for a failed open, which has then been told to the person; the record keeps
// its values in either case.
int CKqData::ReadByQuery(fw::Database* db, int mode, bool ordered) {
    ParseFields();
    KQ_Dbset set(Layout().longCount, Layout().doubleCount, Layout().textCount, db);
    BindNames(set);
    const fw::BoundSql select = SelectText(KeyCondition(mode), ordered ? OrderBy(mode) : QString());
    try {
        set.Open(select);
    } catch (const fw::DbError& e) {
        // A failure of the file is told as such; anything else is a statement that the engine
        // refused, shown with its SQL.
        if (ReadFailedOnTheFile(e))
            fw::tellReadError(e);
        else
            fw::messageBox(QStringLiteral("错误1：\n") + select.sql, QString(), fw::MsgIcon::Error);
        return 0;
    }
    if (set.IsEOF()) return 0;
    // The values must be taken before the move to the last row, and the count is asked for after
    // it. An error from that move is not caught here but reaches the caller.
    ReadRow(set);
    set.MoveLast();
    return set.GetRecordCount();
}

int CKqData::ReadList(fw::Database* db, CKqDataArray& list, int mode, const fw::BoundSql& condition,
                      const QString& order) {
    return ReadRows(db, list, mode, condition, order, false);
}

int CKqData::ReadListOrThrow(fw::Database* db, CKqDataArray& list, int mode,
                             const fw::BoundSql& condition, const QString& order) {
    return ReadRows(db, list, mode, condition, order, true);
}

// Separates errors of the file or of waiting for it, where the statement itself is not to blame,
// from a refused statement. ReadRows throws only the former.
bool CKqData::ReadFailedOnTheFile(const fw::DbError& error) {
    return fw::isEngineFailure(error) || error.code() == fw::kWaitGivenUpError ||
           error.code() == fw::kAtWorkBelowError;
}

int CKqData::ReadRows(fw::Database* db, CKqDataArray& list, int mode, const fw::BoundSql& condition,
                      const QString& order, bool throwFileFailures) {
    ParseFields();
    KQ_Dbset set(Layout().longCount, Layout().doubleCount, Layout().textCount, db);
    BindNames(set);
    // A given condition replaces the key condition completely, other key columns included, so the
    // caller has to name them itself. The mode still decides the order unless an order is given
    // too.
    const fw::BoundSql select = SelectText(condition.isEmpty() ? KeyCondition(mode) : condition,
                                           order.isEmpty() ? OrderBy(mode) : order);
    // Rows are appended to what the list already holds; this length is what a thrown failure cuts
    // it back to.
    const qsizetype held = list.size();
    // A failure of the file is told as reads are, or thrown with the list as
    // it was; a refused statement is told as the statement.
    const auto failed = [&](const fw::DbError& e, const QString& statementText) {
        // Checked before throwFileFailures, so even ReadListOrThrow shows a refused statement as a
        // message and returns the rows read so far.
        if (!ReadFailedOnTheFile(e)) {
            fw::messageBox(statementText, QString(), fw::MsgIcon::Error);
            return;
        }
        if (throwFileFailures) {
            list.resize(held);
            throw e;
        }
        fw::tellReadError(e);
    };
    try {
        set.Open(select);
    } catch (const fw::DbError& e) {
        failed(e, QStringLiteral("错误2：\n") + select.sql);
        return 0;
    }
    int count = 0;
    while (!set.IsEOF()) {
        // The record shares the row's values; the next row's go to the set's
        // own copies.
        CKqData& row = list.emplace_back();
        row.m_lValues = set.m_lValues;
        row.m_dValues = set.m_dValues;
        row.m_strValues = set.m_strValues;
        // Taken from the reading record, since it is not among the values of the row.
        row.m_nOwn = m_nOwn;
        ++count;
        try {
            set.MoveNext();
        } catch (const fw::DbError& e) {
            // If this does not throw, the rows read before the error stay in the list and are
            // counted.
            failed(e, QStringLiteral("移动记录指针出错！"));
            break;
        }
    }
    // This record holds the last row read, as after ReadByQuery.
    if (count > 0) Assign(list.constLast());
    return count;
}

bool CKqData::IsReferenced(fw::Database* db) {
    ParseFields();
    QList<fw::BoundSql> references;
    // Each entry is the part of a count that follows "From", a table with its condition, together
    // with the bound values. The first one that finds a row settles the answer.
    CheckDelete(references);
    for (const fw::BoundSql& entry : references)
        if (QueryScalarLong(
                db, {QStringLiteral("Select Count(*) From ") + entry.sql, entry.params}) > 0)
            return true;
    return false;
}

bool CKqData::CheckFields(bool messages) {
    ParseFields();
    CKqFieldDescArray descs(Layout().total());
    // The names are set before DescribeFields is called, so that it can tell by name which column
    // it is describing.
    for (int i = 0; i < descs.size(); ++i) descs[i].m_strName = Names().at(i);
    DescribeFields(descs);
    const int nl = Layout().longCount, nd = Layout().doubleCount;
    for (int i = 0; i < descs.size(); ++i) {
        CKqFieldDesc& d = descs[i];
        if (i < nl) {
            d.m_strValue = QString::number(m_lValues.at(i));
        } else if (i < nl + nd) {
            // The commas are removed so that the type check gets a plain number, 1234.5 rather
            // than 1,234.5.
            d.m_strValue = FormatNumber(m_dValues.at(i - nl), 0, d.m_nFirst, d.m_nSecond)
                               .remove(u',')
                               .trimmed();
        } else {
            d.m_strValue = RightTrimmed(m_strValues.at(i - nl - nd));
            // A text of blanks only counts as empty, because it has been trimmed. Numbers are not
            // tested for emptiness.
            if (d.m_nCanEmpty == 0 && d.m_strValue.isEmpty()) {
                if (messages) Warn(QStringLiteral("“%1”不能为空！").arg(d.m_strCaption));
                return false;
            }
        }
        const bool typeOk =
            d.m_strMode.isEmpty() ||
            CheckValueType(d.m_strValue, QString(), 0, d.m_strMode, d.m_nFirst, d.m_nSecond);
        // A column without a type mode skips the type check but still goes through
        // CheckFieldValue. The first unsuitable field ends the check.
        if (!typeOk || !CheckFieldValue(d)) {
            if (messages)
                Warn(QStringLiteral("%1 ：“%2”不合适！").arg(d.m_strCaption, d.m_strValue));
            return false;
        }
    }
    return true;
}

int CKqData::GetMaxCodeLength(fw::Database* db) {
    ParseFields();
    if (Layout().codeIndex < 0) return 0;
    const QString column =
        Names().at(Layout().longCount + Layout().doubleCount + Layout().codeIndex);
    // Mode 1 takes in the sub-codes: Modify needs the longest code of the subtree, as all of them
    // change length together.
    const fw::BoundSql where = KeyCondition(1);
    return QueryScalarLong(
        db,
        {QStringLiteral("Select Max(Len(RTrim(%1))) From %2 %3").arg(column, Table(), where.sql),
         where.params});
}

void CKqData::ReadSubtree(fw::Database* db, CKqDataArray& list) {
    ParseFields();
    if (Layout().codeIndex < 0) return;
    // Two blanks for each level of this record: the children of "1" are indented by two, those of
    // "1-2" by four, and those of the root not at all.
    const QString indent(2 * CodeLevel(Code()), u' ');
    CKqDataArray children;
    // ReadList leaves the last row read in the record it is called on, so a separate reader keeps
    // this record from turning into its last child.
    std::unique_ptr<CKqData> reader = CreateRecord();
    reader->Assign(*this);
    reader->ReadList(db, children, 2);
    for (const CKqData& child : children) {
        CKqData shown = child;
        const int n = Layout().nameIndex;
        if (n >= 0) shown.m_strValues[n] = indent + shown.m_strValues.at(n);
        // The child goes into the list before its own subtree, which gives the depth-first order
        // of an indented tree. Each record costs one more query for its children.
        list.Add(shown);
        std::unique_ptr<CKqData> sub = CreateRecord();
        sub->Assign(child);
        sub->ReadSubtree(db, list);
    }
}

int CKqData::GetPathNames(fw::Database* db, QString& fullName, QStringList& codes,
                          QStringList& names) {
    ParseFields();
    fullName.clear();
    if (Layout().codeIndex < 0 || Layout().nameIndex < 0) return 0;
    // An empty code names no record and has no path.
    if (Code().isEmpty()) {
        codes.clear();
        names.clear();
        return 0;
    }
    SplitCodePrefixes(codes, Code(), u'-');
    // Mode 1 makes the returned count cover the record and its sub-codes.
    const int count = ReadByQuery(db, 1);
    if (count == 0) return 0;
    names.clear();
    for (int i = 0; i < codes.size(); ++i) names << QString();
    names.last() = Name();
    if (codes.size() == 1) {
        fullName = Name();
        return count;
    }
    // The other key columns as they are, the code as one of the prefixes.
    const QString code = Code();
    fw::BoundSql where(QStringLiteral("Where "));
    const int codeColumn = Layout().longCount + Layout().doubleCount + Layout().codeIndex;
    {
        // The code column is taken out of the key here because it gets its own list of
        // alternatives below; the remaining key columns keep the search within the same group of
        // records.
        QVector<int> flags = KeyFlags();
        flags[codeColumn] = 0;
        const fw::BoundSql others = BuildChildrenWhere(Layout(), Separator(), Names(), flags, 0);
        // mid(6) cuts off the leading "Where ", which this condition already starts with.
        if (!others.isEmpty())
            where += fw::BoundSql(others.sql.mid(6) + QStringLiteral(" And "), others.params);
    }
    // For "1-2-3" these are "1" and "1-2"; the code itself has been read already. There is at
    // least one, since a top-level code returned above, so the brackets are not empty.
    QList<fw::BoundSql> alternatives;
    for (int i = 0; i + 1 < codes.size(); ++i)
        alternatives << fw::BoundSql(Names().at(codeColumn) + QStringLiteral("=?"), {codes.at(i)});
    where += QStringLiteral("(");
    where += fw::joinBound(alternatives, QStringLiteral(" Or "));
    where += QStringLiteral(")");
    CKqDataArray parents;
    std::unique_ptr<CKqData> reader = CreateRecord();
    reader->Assign(*this);
    reader->ReadList(db, parents, 1, where, QStringLiteral("Order By ") + Names().at(codeColumn));
    for (const CKqData& p : parents) {
        // Matched by code rather than by position, because a level may have no record. Its name
        // then stays empty: with "1-2" absent, "1-2-3" can give "A//C".
        const qsizetype at = codes.indexOf(p.m_strValues.at(Layout().codeIndex));
        if (at >= 0) names[at] = p.m_strValues.at(Layout().nameIndex);
    }
    fullName = names.join(u'/');
    return count;
}

// Copies the fields whose flag equals value. CopyRecord passes the key flags with 0 and so takes
// everything but the key. Positions that either record does not have are skipped.
void CKqData::CopyFieldsByFlag(const CKqData& other, const QVector<int>& flags, int value) {
    const int nl = int(m_lValues.size()), nd = int(m_dValues.size());
    for (int i = 0; i < flags.size(); ++i) {
        if (flags.at(i) != value) continue;
        if (i < nl) {
            if (i < other.m_lValues.size()) m_lValues[i] = other.m_lValues.at(i);
        } else if (i < nl + nd) {
            if (i - nl < other.m_dValues.size()) m_dValues[i - nl] = other.m_dValues.at(i - nl);
        } else if (i - nl - nd < m_strValues.size() && i - nl - nd < other.m_strValues.size()) {
            m_strValues[i - nl - nd] = other.m_strValues.at(i - nl - nd);
        }
    }
}

// True when the key columns agree; the other columns are not looked at. Texts are compared with
// regard to case, unlike in the database, so changing "a1" to "A1" counts as a change of key. A
// value that is absent counts as zero or empty.
bool CKqData::Compare(const CKqData& other) {
    ParseFields();
    const int nl = Layout().longCount, nd = Layout().doubleCount;
    for (int i = 0; i < KeyFlags().size(); ++i) {
        if (KeyFlags().at(i) != 1) continue;
        if (i < nl) {
            if (m_lValues.value(i) != other.m_lValues.value(i)) return false;
        } else if (i < nl + nd) {
            if (std::fabs(m_dValues.value(i - nl) - other.m_dValues.value(i - nl)) > 1e-7)
                return false;
        } else if (m_strValues.value(i - nl - nd) != other.m_strValues.value(i - nl - nd)) {
            return false;
        }
    }
    return true;
}

// --- writes

void CKqData::InsertStatements(fw::BoundSql& insert, fw::BoundSql& count) {
    ParseFields();
    // The level is derived from the code just before writing, so whatever a copied or edited
    // record carried there does not matter.
    if (Layout().levelIndex >= 0) m_lValues[Layout().levelIndex] = CodeLevel(Code());
    const fw::BoundSql values = BuildValueList();
    insert = fw::BoundSql(
        QStringLiteral("Insert Into %1(%2) Values (%3)").arg(Table(), JoinNames(), values.sql),
        values.params);
    // Mode 0 counts the rows with exactly this key: 1 after a good insert, 2 or more for a
    // duplicate.
    const fw::BoundSql key = KeyCondition(0);
    count = fw::BoundSql(QStringLiteral("Select Count(*) From %1 %2").arg(Table(), key.sql),
                         key.params);
}

int CKqData::InsertAndCount(int option, fw::Database* db) {
    fw::BoundSql insert, count;
    InsertStatements(insert, count);
    // GuardedWrite undoes a duplicate itself. With another option the row stays and the caller has
    // to judge the count.
    if (option == fw::dbDenyWrite) return GuardedWrite(db, insert, count);
    db->execute(insert.sql, insert.params, option);
    return QueryScalarLong(db, count);
}

int CKqData::Insert(fw::Database* db, bool messages) {
    if (!CheckFields(messages)) return 0;
    // The record and the references its parent hands over commit together.
    fw::Transaction transaction(*db);
    // Undone with this transaction unless the key occurs once.
    fw::BoundSql insert, count;
    InsertStatements(insert, count);
    const int n = WriteAndCount(db, insert, count);
    if (n != 1) {
        transaction.rollback();
        if (messages)
            Warn(n >= 2 ? QStringLiteral("产生重码，不能插入！")
                        : QStringLiteral("插入失败，可能是某些字段不合要求！"));
        return 0;
    }
    // The first child takes over what referred to its parent.
    const QString parentCode = Layout().codeIndex < 0 ? QString() : ParentCode(Code());
    // Example: "1-1" is inserted below "1". If it is now the only child, "1" was a leaf until this
    // insert, and what referred to "1" is passed on to "1-1".
    if (!parentCode.isEmpty()) {
        std::unique_ptr<CKqData> parent = CreateRecord();
        parent->Assign(*this);
        parent->ParseFields();
        parent->SetCode(parentCode);
        // Counted after the insert, so 1 is the new record itself.
        if (parent->CountRows(db, 2) == 1) {
            parent->ReadByQuery(db, 0);
            // The read has replaced all values by the stored row's, whose code may be spelled in
            // another letter case.
            parent->SetCode(parentCode);
            // Asked before anything is renamed; a refusal also takes back the insert above.
            const QString refusal = RenameRefusal(db, *parent);
            if (!refusal.isEmpty()) {
                transaction.rollback();
                if (messages) Warn(refusal);
                return 0;
            }
            RenameCode(db, *parent);
        }
    }
    transaction.commit();
    return 1;
}

// Opens no transaction of its own. Mode 0 removes just the record, mode 1 its sub-codes too.
void CKqData::DeleteRows(int option, int mode, fw::Database* db) {
    ParseFields();
    const fw::BoundSql where = KeyCondition(mode);
    db->execute(QStringLiteral("Delete From %1 %2").arg(Table(), where.sql), where.params, option);
}

void CKqData::RenameSubtree(fw::Database* db, const CKqData& old, int mode) {
    ParseFields();
    // BuildUpdateSet works out its own level difference from the codes; this keeps the record in
    // memory in step with the rows.
    if (Layout().levelIndex >= 0) m_lValues[Layout().levelIndex] = CodeLevel(Code());
    std::unique_ptr<CKqData> oldRecord = CreateRecord();
    oldRecord->Assign(old);
    oldRecord->ParseFields();
    fw::BoundSql condition = oldRecord->KeyCondition(mode);
    // A code moved below its old self is itself among the old sub-codes.
    const QString code = Code();
    if (!condition.isEmpty() && !oldRecord->Code().isEmpty() &&
        code.startsWith(oldRecord->Code() + Separator())) {
        // Example: "1" has become "1-1", which Modify has already inserted. The old condition
        // takes in "1-1", and without this exclusion the update would turn it into "1-1-1".
        const QString column =
            Names().at(Layout().longCount + Layout().doubleCount + Layout().codeIndex);
        condition += fw::BoundSql(QStringLiteral(" And ") + column + QStringLiteral("<>?"), {code});
    }
    fw::BoundSql update(QStringLiteral("Update ") + Table() + u' ');
    // The values of the Set part must come before those of the condition, because placeholders are
    // filled in the order of the text.
    update += BuildUpdateSet(*oldRecord);
    update += QStringLiteral(" ");
    update += condition;
    db->execute(update.sql, update.params, fw::dbFailOnError);
}

int CKqData::Modify(fw::Database* db, const CKqData& old, bool messages) {
    if (!CheckFields(messages)) return 0;
    CKqFieldDescArray descs(Layout().total());
    for (int i = 0; i < descs.size(); ++i) descs[i].m_strName = Names().at(i);
    DescribeFields(descs);

    std::unique_ptr<CKqData> stored = CreateRecord();
    stored->Assign(old);
    stored->ParseFields();
    const QString oldCode = stored->Code();
    const QString newCode = Code();
    // The row is read again from the file, so the comparison and the refusals below see what is
    // stored now and not only what the caller remembered.
    if (stored->ReadByQuery(db, 0) == 0) {
        if (messages) Warn(QStringLiteral("源对象“%1”已不存在，不能修改！").arg(oldCode));
        return 0;
    }
    stored->SetCode(oldCode);
    if (Layout().codeIndex >= 0) {
        // The limit has to hold for the deepest sub-code. With the longest code "1-2-10" of 6
        // characters, a change from "1-2" to "1-12" makes it 6 + 4 - 3 = 7.
        const int longest = stored->GetMaxCodeLength(db);
        const int limit =
            descs.at(Layout().longCount + Layout().doubleCount + Layout().codeIndex).m_nSecond;
        if (longest + newCode.size() - oldCode.size() > limit) {
            if (messages)
                Warn(QStringLiteral("源对象“%1”修改成“%2”后代码超长，不能修改！")
                         .arg(oldCode, newCode));
            return 0;
        }
    }
    const bool keyChanged = !Compare(*stored);
    fw::Transaction transaction(*db);
    // RenameRefusal is asked only when the key differs, ChangeRefusal in either case unless the
    // first has refused already.
    QString refusal = keyChanged ? RenameRefusal(db, *stored) : QString();
    if (refusal.isEmpty()) refusal = ChangeRefusal(db, *stored);
    if (!refusal.isEmpty()) {
        transaction.rollback();
        if (messages) Warn(refusal);
        return 0;
    }
    // The old row goes first, so that a change which keeps the key does not meet its own row in
    // the count below. Each failure from here on rolls the delete back.
    stored->DeleteRows(fw::dbDenyWrite, 0, db);
    if (CountRows(db, 0) >= 1) {
        transaction.rollback();
        if (messages) Warn(QStringLiteral("目标代码“%1”产生重码，不能修改！").arg(newCode));
        return 0;
    }
    const int n = InsertAndCount(fw::dbDenyWrite, db);
    if (n != 1) {
        transaction.rollback();
        if (messages)
            Warn(n >= 2 ? QStringLiteral("目标代码“%1”产生重码，不能修改！").arg(newCode)
                        : QStringLiteral("修改失败，可能是某些字段不合要求！"));
        return 0;
    }
    // Sub-codes and references follow in the same transaction: an error
    // part-way leaves every table as it was.
    if (keyChanged) {
        // The old row is already gone and the new one inserted, so this moves the sub-codes only.
        RenameSubtree(db, *stored, 1);
        RenameCode(db, *stored);
    }
    transaction.commit();
    return 1;
}

// Returns 1 when nothing refers to the record, 2 when it is referenced but its parent can take the
// references over, and 0 when it must stay. The message is filled before the last two are told
// apart, so it has a meaning only with 0.
int CKqData::CanDelete(fw::Database* db, QString& message) {
    if (!IsReferenced(db)) return 1;
    message = QStringLiteral("“%1”已被引用，不能删除！").arg(Code());
    if (Layout().codeIndex < 0) return 0;
    const QString parentCode = ParentCode(Code());
    std::unique_ptr<CKqData> parent = CreateRecord();
    parent->Assign(*this);
    parent->ParseFields();
    parent->SetCode(parentCode);
    // Mode 2 on the parent counts this record too: 1 means it is the only child, 0 that it is gone
    // from the file.
    const int siblings = parent->CountRows(db, 2);
    if (siblings == 0) {
        message = QStringLiteral("“%1”已不存在！").arg(Code());
        return 0;
    }
    // A top-level record has no parent to take over its references.
    if (siblings != 1 || parentCode.isEmpty()) return 0;
    // Only when the record is the sole child does its parent become a leaf again and can stand in
    // for it, provided the references may move there.
    const QString refusal = parent->RenameRefusal(db, *this);
    if (refusal.isEmpty()) return 2;
    message = refusal;
    return 0;
}

int CKqData::DeleteIfAllowed(fw::Database* db, bool messages) {
    ParseFields();
    // Asked inside the delete's transaction, which another program's write
    // cannot interleave with.
    fw::Transaction transaction(*db);
    QString message;
    const int r = CanDelete(db, message);
    if (r == 0) {
        transaction.rollback();
        if (messages) Warn(message);
        return 0;
    }
    if (r == 1) {
        // Mode 1: an unreferenced record is deleted together with its sub-codes.
        DeleteRows(fw::dbDenyWrite, 1, db);
        transaction.commit();
        return 1;
    }
    // Keeps the old key for the renames, since this record takes the parent's code below and still
    // holds it after a successful return.
    std::unique_ptr<CKqData> copy = CreateRecord();
    copy->Assign(*this);
    copy->ParseFields();
    if (Layout().codeIndex < 0) return 0;
    // The parent takes over the sub-codes and references in the same
    // transaction as the delete.
    DeleteRows(fw::dbDenyWrite, 0, db);
    // Deleting "1-2" moves "1-2-5" to "1-5". This does not meet a sibling of the deleted record,
    // as CanDelete returns 2 only for an only child.
    SetCode(ParentCode(copy->Code()));
    RenameSubtree(db, *copy, 1);
    RenameCode(db, *copy);
    transaction.commit();
    return 1;
}

// Proposes the code after the highest-numbered direct child: with "1-2" and "1-10" below "1" it is
// "1-11", and without children "1-1". Gaps are not filled. The code is not reserved; a duplicate
// shows up only in the insert.
QString CKqData::GetNextCode(fw::Database* db) {
    ParseFields();
    if (Layout().codeIndex < 0) return {};
    const QString code = Code();
    // The position of the child's own number: for the code "1" and separator "-" it is 1 + 1 + 1 =
    // 3, where "1-10" has its "10".
    const int start = code.isEmpty() ? 1 : int(code.size() + Separator().size()) + 1;
    const QString column =
        Names().at(Layout().longCount + Layout().doubleCount + Layout().codeIndex);
    const fw::BoundSql where = KeyCondition(2);
    const int n =
        QueryScalarLong(db, {QStringLiteral("Select iif(Count(*)>0,Max(val(Mid(Trim(%1),%2))),0) "
                                            "From %3 %4")
                                 .arg(column, QString::number(start), Table(), where.sql),
                             where.params}) +
        1;
    return code.isEmpty() ? QString::number(n) : code + Separator() + QString::number(n);
}

int CKqData::CopyRecord(fw::Database* target, fw::Database* source, const CKqData& sourceRecord,
                        bool messages) {
    ParseFields();
    std::unique_ptr<CKqData> reader = CreateRecord();
    reader->Assign(sourceRecord);
    reader->ParseFields();
    const QString sourceCode = reader->Code();
    CKqDataArray records;
    if (reader->ReadList(source, records, 1) == 0) {
        Warn(QStringLiteral("源对象“%1”已不存在，不能粘贴！").arg(sourceCode));
        return 0;
    }
    // Mode 1 is ordered by code, so the source record comes before its sub-codes.
    const CKqData first = records.first();
    const QString targetCode = Code();
    if (CountRows(target, 0) > 0) {
        std::unique_ptr<CKqData> firstRecord = CreateRecord();
        firstRecord->Assign(first);
        firstRecord->ParseFields();
        // An existing target is accepted only when it is the source itself, the same key in the
        // same file; any other record would be overwritten.
        if (target->path() != source->path() || !Compare(*firstRecord)) {
            if (messages) Warn(QStringLiteral("目标对象“%1”已存在，不能覆盖！").arg(targetCode));
            return 0;
        }
        // Pasted onto itself: a copy under the next free sibling code.
        CopyFieldsByFlag(first, KeyFlags(), 0);
        std::unique_ptr<CKqData> parent = CreateRecord();
        parent->Assign(*this);
        parent->ParseFields();
        parent->SetCode(ParentCode(targetCode));
        // Pasting "1-2" onto itself while "1-4" is the last sibling gives "1-5".
        SetCode(parent->GetNextCode(target));
        const int n = Layout().nameIndex;
        if (n >= 0 && !m_strValues.at(n).startsWith(kCopyPrefix))
            m_strValues[n] = kCopyPrefix + m_strValues.at(n);
    } else {
        // Flag 0 takes the fields outside the key; the key stays that of the target. The level
        // comes along but is set anew by the insert.
        CopyFieldsByFlag(first, KeyFlags(), 0);
    }
    const QString top = Code();
    if (!Insert(target, messages)) return 0;
    for (int i = 1; i < records.size(); ++i) {
        const CKqData& record = records.at(i);
        CopyFieldsByFlag(record, KeyFlags(), 0);
        // The source's code is exchanged for the new one: from "1-2" to "3", "1-2-5" becomes
        // "3-5".
        SetCode(top + record.m_strValues.at(Layout().codeIndex).mid(sourceCode.size()));
        // Each insert is a transaction of its own, and its result is not looked at: the return
        // value speaks for the top record, and a refused sub-record does not stop the others.
        Insert(target, messages);
    }
    // The loop has left this record with the last sub-code, so the top code is put back for the
    // caller.
    SetCode(top);
    return 1;
}

void CKqData::RefreshList(fw::Database* db, CKqDataArray& list) {
    for (int i = 0; i < list.size();) {
        std::unique_ptr<CKqData> record = CreateRecord();
        record->Assign(list.at(i));
        // A record that yields no row leaves the list. The index then stays where it is, because
        // the next record has moved into this place.
        if (record->ReadByQuery(db, 0) == 0) {
            list.removeAt(i);
            continue;
        }
        list[i] = *record;
        ++i;
    }
}

void CKqData::FindCommonFields(fw::Database* db, CKqData& mask, CKqData& common,
                               CKqDataArray& list) {
    ParseFields();
    RefreshList(db, list);
    mask.Assign(*this);
    // Assign and Clear together give the mask arrays of this record's lengths with nothing marked,
    // which is also the result for an empty list.
    mask.Clear();
    common.Assign(*this);
    common.Clear();
    if (list.isEmpty()) return;
    // Common holds the first record's values in all fields; they are shared by the whole list only
    // where the mask says 1.
    common.Assign(list.first());
    const CKqData& first = list.first();
    for (int i = 0; i < mask.m_lValues.size(); ++i) {
        mask.m_lValues[i] = 1;
        for (const CKqData& r : list)
            if (r.m_lValues.value(i) != first.m_lValues.value(i)) mask.m_lValues[i] = 0;
    }
    for (int i = 0; i < mask.m_dValues.size(); ++i) {
        // Marked until a record differs: 2.0, 2.0 and 3.5 end with 0.0. Doubles within 1e-6 of the
        // first record's value count as equal.
        mask.m_dValues[i] = 1.0;
        for (const CKqData& r : list)
            if (std::fabs(r.m_dValues.value(i) - first.m_dValues.value(i)) > 1e-6)
                mask.m_dValues[i] = 0.0;
    }
    for (int i = 0; i < mask.m_strValues.size(); ++i) {
        mask.m_strValues[i] = QStringLiteral("1");
        for (const CKqData& r : list)
            if (r.m_strValues.value(i) != first.m_strValues.value(i))
                mask.m_strValues[i] = QStringLiteral("0");
    }
}

void CKqData::ApplyCommonFields(fw::Database* db, const CKqData& mask, const CKqData& templ,
                                CKqDataArray& list) {
    ParseFields();
    RefreshList(db, list);
    for (int i = 0; i < list.size(); ++i) {
        std::unique_ptr<CKqData> old = CreateRecord();
        old->Assign(list.at(i));
        old->ParseFields();
        // Each record gets its own copy, so that what AdjustCommonMask changes for one does not
        // carry over to the next.
        CKqData marks = mask;
        old->AdjustCommonMask(db, marks, templ);
        std::unique_ptr<CKqData> changed = CreateRecord();
        changed->Assign(list.at(i));
        changed->ParseFields();
        for (int k = 0; k < changed->m_lValues.size(); ++k)
            if (marks.m_lValues.value(k) == 1) changed->m_lValues[k] = templ.m_lValues.value(k);
        for (int k = 0; k < changed->m_dValues.size(); ++k)
            if (std::fabs(marks.m_dValues.value(k) - 1.0) < 0.0001)
                changed->m_dValues[k] = templ.m_dValues.value(k);
        for (int k = 0; k < changed->m_strValues.size(); ++k)
            if (marks.m_strValues.value(k) == QLatin1String("1"))
                changed->m_strValues[k] = templ.m_strValues.value(k);
        // A record whose change is refused keeps its freshly read values in the list, and the loop
        // goes on with the next one.
        if (changed->Modify(db, *old, true)) list[i] = *changed;
    }
}
