/*
 * Keeps entry types in table Flxz and tests voucher lines against them. CountMatchingLines matches
 * account codes through MatchWildcard and condenses a voucher to 0, 1 or 2 for one pair of debit
 * and credit patterns; FindViolatedType judges that number by the type's rules, once as written
 * and once with the sides swapped. FindOverlap compares the types with each other, without
 * vouchers. PatternsOverlap, FindOverlap and FindViolatedType return 0 for a hit and 1 for none.
 */
#include "ledger/entrytype.h"

#include <cmath>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "base/kqpathutil.h"
#include "base/smallutil.h"
#include "ledger/ledgertables.h"
#include "platform/sys/interaction.h"

namespace {

const QChar kOne = QLatin1Char('?');
const QChar kMany = QLatin1Char('*');
// The star is the same character as kMany; both have to change together.
const QString kSubAccounts = QStringLiteral("-*");

// Alternatives of a pattern text; an empty text is one empty alternative,
// which matches no account code.
QStringList Alternatives(const QString& patterns) {
    return patterns.split(QLatin1Char(';'));
}

// With alternative "101", code "101" matches directly and "101-02" through "101-*", while "1012"
// fails both: the dash keeps longer codes with the same beginning apart.
bool Matches(const QString& code, const QStringList& alternatives) {
    for (const QString& alternative : alternatives)
        if (MatchWildcard(code, alternative, kOne, kMany) ||
            MatchWildcard(code, alternative + kSubAccounts, kOne, kMany))
            return true;
    return false;
}

// Each pattern is also read as plain text against the other. "101" and "101-*" meet only by the
// last test, where "101-*" as text fits "101" with the suffix added.
bool Meet(const QString& a, const QString& b) {
    return MatchWildcard(a, b, kOne, kMany) || MatchWildcard(b, a, kOne, kMany) ||
           MatchWildcard(a, b + kSubAccounts, kOne, kMany) ||
           MatchWildcard(b, a + kSubAccounts, kOne, kMany);
}

// Every alternative of the first pattern meets one of the second.
bool SideOverlaps(const QString& first, const QString& second) {
    // The test runs one way: "101" overlaps "101;102", but with the arguments exchanged 102 meets
    // nothing and the result is false.
    const QStringList others = Alternatives(second);
    for (const QString& a : Alternatives(first)) {
        bool met = false;
        for (const QString& b : others)
            if (Meet(a, b)) {
                met = true;
                break;
            }
        if (!met) return false;
    }
    return true;
}

// The count is a result of CountMatchingLines. Forbidden breaks at 1 or 2, TakesAmount only at 2;
// any other rule is never broken.
bool Violates(int rule, int count) {
    return (rule == CEntryType::Forbidden && count > 0) ||
           (rule == CEntryType::TakesAmount && count > 1);
}

struct Form {
    QString debit;
    QString credit;
};

// The forms of a type that take amounts: the entry, its reverse, or both.
QVector<Form> AmountForms(const CEntryType& type) {
    QVector<Form> forms;
    if (type.m_nUse == CEntryType::TakesAmount) forms.append({type.m_strDebit, type.m_strCredit});
    if (type.m_nReverseUse == CEntryType::TakesAmount)
        forms.append({type.m_strCredit, type.m_strDebit});
    return forms;
}

const QString kColumns = QStringLiteral("KNO,NA,KNOj,KNOd,Use0,Use1");

}  // namespace

int MatchWildcard(const QString& text, const QString& pattern, QChar one, QChar many) {
    QString rest = text;
    QString p = pattern;
    bool manySeen = false;
    while (!p.isEmpty()) {
        if (p.front() == one) {
            p.remove(0, 1);
            if (rest.isEmpty()) return 0;
            rest.remove(0, 1);
        } else if (p.front() == many) {
            p.remove(0, 1);
            manySeen = true;
        }
        int end = 0;
        while (end < p.size() && p.at(end) != one && p.at(end) != many) ++end;
        if (end == 0) continue;
        const QString run = p.left(end);
        p.remove(0, end);
        const int at = rest.indexOf(run);
        // Before the first many-wildcard a run has to start right here; after it the run may lie
        // further on, and the text skipped is dropped. "1*2" on "10203" takes "1", finds "2" at
        // offset 1 of "0203", leaves "03" and still matches because a many-wildcard was seen.
        if (at < 0 || (!manySeen && at != 0)) return 0;
        rest.remove(0, at + end);
    }
    return manySeen || rest.isEmpty() ? 1 : 0;
}

int CEntryType::CountMatchingLines(const QString& debitPatterns, const QString& creditPatterns,
                                   const CVoucherLineArray& lines) {
    const QStringList debit = Alternatives(debitPatterns);
    const QStringList credit = Alternatives(creditPatterns);
    bool matched[2] = {false, false};  // debit, credit
    bool other[2] = {false, false};
    for (const CVoucherLine& line : lines) {
        if (std::fabs(line.m_dAmount) < 0.00001) continue;
        // A direction of 0 counts as debit.
        const int side = line.m_nDirection < 0 ? 1 : 0;
        if (Matches(line.m_strAccount, side ? credit : debit))
            matched[side] = true;
        else
            other[side] = true;
    }
    if (!matched[0] || !matched[1]) return 0;
    // Extra accounts on one side alone still give 1: patterns 101 and 201 on debit 101, credit 201
    // and credit 202 set only other[1]. With a second debit of 102 the result is 2.
    return other[0] && other[1] ? 2 : 1;
}

int CEntryType::PatternsOverlap(const QString& debit1, const QString& credit1,
                                const QString& debit2, const QString& credit2) {
    return SideOverlaps(debit1, debit2) && SideOverlaps(credit1, credit2) ? 0 : 1;
}

int CEntryType::FindOverlap(const CEntryTypeArray& types, int& first, int& second) {
    for (int i = 0; i < types.GetSize(); ++i) {
        const QVector<Form> formsI = AmountForms(types.GetAt(i));
        if (formsI.isEmpty()) continue;
        // Starting at i + 1 tests each pair once and never a type with itself. Two types that take
        // amounts both ways bring two forms each, so up to four comparisons.
        for (int k = i + 1; k < types.GetSize(); ++k)
            for (const Form& a : formsI)
                for (const Form& b : AmountForms(types.GetAt(k)))
                    if (PatternsOverlap(a.debit, a.credit, b.debit, b.credit) == 0) {
                        first = i;
                        second = k;
                        return 0;
                    }
    }
    return 1;
}

int CEntryType::FindViolatedType(const CVoucherLineArray& lines, fw::Database* db) {
    CEntryTypeArray types;
    LoadAll(types, {}, db);
    for (const CEntryType& type : types) {
        bool violated =
            Violates(type.m_nUse, CountMatchingLines(type.m_strDebit, type.m_strCredit, lines));
        if (!violated && type.m_nReverseUse != NotTested)
            violated = Violates(type.m_nReverseUse,
                                CountMatchingLines(type.m_strCredit, type.m_strDebit, lines));
        if (violated) {
            *this = type;
            return 0;
        }
    }
    return 1;
}

QString CEntryType::GetNextCode(fw::Database* db) {
    KQ_Dbset codes(0, 0, 1, db);
    codes.m_strTextNames = QStringList{QStringLiteral("KNO")};
    int largest = 0;
    // With "0007" as the largest code, 8 is padded to "0008"; free codes below it are not reused.
    for (codes.Open(QStringLiteral("Select KNO From Flxz")); !codes.IsEOF(); codes.MoveNext())
        largest = qMax(largest, StrToInt(codes.m_strValues.at(0).trimmed()));
    return QStringLiteral("%1").arg(largest + 1, kCodeWidth, 10, QLatin1Char('0'));
}

int CEntryType::LoadAll(CEntryTypeArray& types, const fw::BoundSql& clause, fw::Database* db) {
    KQ_Dbset rows(0, 0, 6, db);
    rows.m_strTextNames = kColumns.split(QLatin1Char(','));
    fw::BoundSql sql(QStringLiteral("Select ") + kColumns + QStringLiteral(" From Flxz"));
    // The clause stands before Order By, so it must not carry its own ordering; its bound values
    // travel with the text.
    if (!clause.isEmpty()) (sql += QStringLiteral(" ")) += clause;
    sql += QStringLiteral(" Order By KNO");
    for (rows.Open(sql); !rows.IsEOF(); rows.MoveNext()) {
        const QStringList& v = rows.m_strValues;
        CEntryType type;
        type.m_strCode = RightTrimmed(v.at(0));
        type.m_strName = RightTrimmed(v.at(1));
        type.m_strDebit = RightTrimmed(v.at(2));
        type.m_strCredit = RightTrimmed(v.at(3));
        type.m_nUse = StrToInt(v.at(4).trimmed());
        type.m_nReverseUse = StrToInt(v.at(5).trimmed());
        types.Add(type);
    }
    return types.GetSize();
}

int CEntryType::Load(const QString& code, fw::Database* db) {
    CEntryTypeArray found;
    // The array is new, so the size LoadAll returns equals the rows found.
    if (LoadAll(found, {QStringLiteral("Where KNO=?"), {code}}, db) == 0) return 0;
    *this = found.GetAt(0);
    return 1;
}

fw::SqlParams CEntryType::Values() const {
    return fw::SqlParams() << m_strCode << m_strName << m_strDebit << m_strCredit
                           << QString::number(m_nUse) << QString::number(m_nReverseUse);
}

int CEntryType::Write(const fw::BoundSql& write, const QString& duplicate, const QString& failed,
                      fw::Database* db) const {
    const int count = GuardedWrite(
        db, write, {QStringLiteral("Select Count(*) From Flxz Where KNO=?"), {m_strCode}});
    // The count covers the code this type carries: 1 means the write stands, more than 1 that
    // another row has the code, and 0 that no row took it.
    if (count == 1) return 1;
    fw::messageBox(count > 1 ? duplicate : failed, QString(), fw::MsgIcon::Warning);
    return 0;
}

int CEntryType::Insert(fw::Database* db) {
    return Write({LedgerTable(QStringLiteral("Flxz")).InsertSql(), Values()},
                 QStringLiteral("该顺序码已被使用！"),
                 QStringLiteral("插入失败，可能是某些字段不合要求！"), db);
}

int CEntryType::Update(const QString& oldCode, fw::Database* db) {
    // The six values fill Set and the appended old code is the seventh, for Where. Write counts
    // the new code.
    return Write(
        {QStringLiteral("Update Flxz Set KNO=?,NA=?,KNOj=?,KNOd=?,Use0=?,Use1=? Where KNO=?"),
         Values() << oldCode},
        QStringLiteral("目标顺序码已存在！"), QStringLiteral("修改失败，可能是某些字段不合要求！"),
        db);
}

int CEntryType::Delete(const QString& code, fw::Database* db) {
    db->execute(QStringLiteral("Delete From Flxz Where KNO=?"), {code});
    return 1;
}
