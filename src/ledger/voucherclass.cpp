/*
 * Keeps the voucher classes in CerCls and ties them to voucher numbers, which carry the class code
 * as their first characters. The checks of a typed number work from a loaded class list and take
 * the first class's length in GBK bytes as the length of the code part. Insert and update write
 * first, judge the outcome inside their transaction and roll back on a refusal. The list's delete
 * and paste are built from these single-class calls and add the message boxes and the log entry.
 */
#include "ledger/voucherclass.h"

#include <algorithm>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "base/kqutil.h"
#include "platform/db/database.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "shell/kqlogtask.h"

namespace {

constexpr int kNumberBytes = 4;
const QString kNoClass = QStringLiteral("未录入有效分类号！");

// The stored number's first characters compared exactly with a code: the
// class code occupies as many characters as the code has.
QString PrefixCondition() {
    return QStringLiteral("strcomp(Left(CER,?),?,0)=0");
}

// Bound in the order of PrefixCondition's two marks, the length first. The length counts
// characters, as Left does, not GBK bytes: a single Chinese character is 1 here.
fw::SqlParams PrefixParams(const QString& code) {
    return {int(code.size()), code};
}

}  // namespace

// The count decides whether the class exists, because Min over no rows still returns a row. The
// pair's code is set even when the class is missing, and as it was passed; only the lookup uses
// the trimmed form.
bool GetVoucherClassName(fw::Database* db, const QString& code, CCodeName& pair) {
    pair.code = code;
    const fw::SqlParams key{code.trimmed()};
    if (QueryScalarLong(
            db, {QStringLiteral("Select Count(*) From CerCls Where RTrim(CNO)=?"), key}) == 0)
        return false;
    pair.name = QueryScalarString(
        db, {QStringLiteral("Select Min(RTrim(NA)) From CerCls Where RTrim(CNO)=?"), key});
    return true;
}

int LoadVoucherClasses(fw::Database* db, CCodeNameArray& classes) {
    // No whole numbers, no doubles and two texts; the aliases C and N in the query have to match
    // the names set here.
    KQ_Dbset set(0, 0, 2, db);
    set.m_strTextNames = QStringList{QStringLiteral("C"), QStringLiteral("N")};
    int count = 0;
    for (set.Open(QStringLiteral("SELECT RTrim(CNo) As C,RTrim(Na) As N FROM CerCls Order By CNo"));
         !set.IsEOF(); set.MoveNext()) {
        classes.append({set.m_strValues.at(0), set.m_strValues.at(1)});
        ++count;
    }
    return count;
}

// A code that names a class comes back as it was given, blanks included. An empty code skips the
// lookup and goes straight to the first class.
QString ResolveVoucherClass(fw::Database* db, const QString& code) {
    CCodeName pair;
    if (!code.isEmpty() && GetVoucherClassName(db, code, pair)) return code;
    CCodeNameArray classes;
    LoadVoucherClasses(db, classes);
    return classes.isEmpty() ? QString() : classes.first().code;
}

QString FindVoucherClassOfNumber(fw::Database* db, const QString& number) {
    CCodeNameArray classes;
    LoadVoucherClasses(db, classes);
    for (const CCodeName& c : std::as_const(classes)) {
        const QString code = c.code.trimmed();
        if (number.startsWith(code)) return c.code;
    }
    return QString();
}

// Splits the number by GBK bytes and rewrites it in place. With a first class "A" the code takes 1
// byte and the sequence 3, so "A12" becomes "A012".
QString CheckVoucherClassPrefix(fw::Database* db, QString& number) {
    CCodeNameArray classes;
    LoadVoucherClasses(db, classes);
    const QString first = classes.isEmpty() ? QString() : classes.first().code;
    // Without classes this is 0: the prefix is empty and the whole text is read as a sequence of
    // four digits.
    const int bytes = fw::gbk::byteLength(first);
    if (fw::gbk::byteLength(number) < bytes) {
        number.clear();
        return kNoClass;
    }
    const QString prefix = fw::gbk::leftBytes(number, bytes);
    const bool known = std::any_of(classes.cbegin(), classes.cend(),
                                   [&](const CCodeName& c) { return c.code == prefix; });
    // The prefix is measured again, so that a cut which did not come out at exactly the code's
    // length is refused like an unknown code.
    if (!classes.isEmpty() && (fw::gbk::byteLength(prefix) != bytes || !known)) {
        number.clear();
        return kNoClass;
    }
    // The sequence: its leading number, as the engine's Val reads it.
    const QString rest = number.mid(prefix.size()).trimmed();
    // Digits are taken up to the first other character, so "记5x" is read as 5. No digits, or a
    // lone sign, converts to 0 and becomes 1 below.
    qsizetype digits = 0;
    if (digits < rest.size() && (rest.at(0) == u'-' || rest.at(0) == u'+')) ++digits;
    while (digits < rest.size() && rest.at(digits).isDigit()) ++digits;
    long long sequence = rest.left(digits).toLongLong();
    if (sequence <= 0) sequence = 1;
    number =
        prefix + QStringLiteral("%1").arg(sequence, kNumberBytes - bytes, 10, QLatin1Char('0'));
    return QString();
}

// While only the code part is typed, it is enough that some code starts with it. Once anything
// follows, the part before must be a whole code and the rest plain digits 0 to 9: for the class
// "记", both "记" and "记1" pass, while "1" does not.
bool IsVoucherNumberBeginning(const CCodeNameArray& classes, const QString& text) {
    const int bytes = classes.isEmpty() ? 0 : fw::gbk::byteLength(classes.first().code);
    const QString head = fw::gbk::leftBytes(text, bytes);
    const QStringView rest = QStringView(text).mid(head.size());
    const bool digits =
        std::all_of(rest.begin(), rest.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (bytes == 0) return digits;
    return std::any_of(classes.cbegin(), classes.cend(), [&](const CCodeName& c) {
        // The head was cut at the first class's length, so a code of another length cannot be
        // compared with it.
        if (fw::gbk::byteLength(c.code) != bytes) return false;
        return rest.isEmpty() ? c.code.startsWith(head) : c.code == head && digits;
    });
}

int InsertVoucherClass(fw::Database* db, const CCodeName& pair) {
    fw::Transaction transaction(*db);
    const int changed = db->execute(QStringLiteral("Insert Into CerCls(CNO,NA) Values(?,?)"),
                                    {pair.code, pair.name}, fw::dbDenyWrite);
    // The new row is already in the table and is counted too: 1 means that no other class has the
    // code.
    const int same = QueryScalarLong(
        db,
        {QStringLiteral("Select Count(*) From CerCls Where Trim(CNO)=?"), {pair.code.trimmed()}});
    const int vouchers = QueryScalarLong(db, QStringLiteral("Select Count(*) From CerDir"));
    if (changed > 0 && same == 1 && vouchers == 0) {
        transaction.commit();
        return 1;
    }
    transaction.rollback();
    return 0;
}

// The class row is changed first; the vouchers are renumbered only after that was accepted, and a
// failure on the way leaves both as they were.
int UpdateVoucherClass(fw::Database* db, const QString& oldCode, const CCodeName& pair) {
    fw::Transaction transaction(*db);
    const int n = GuardedWrite(
        db,
        {QStringLiteral("Update CerCls Set CNO=?,NA=? Where Trim(CNO)=?"),
         {pair.code, pair.name, oldCode.trimmed()}},
        {QStringLiteral("Select Count(*) From CerCls Where Trim(CNO)=?"), {pair.code.trimmed()}});
    if (n != 1) {
        transaction.rollback();
        return 0;
    }
    const QString from = oldCode.trimmed();
    const QString to = pair.code.trimmed();
    // A new name alone leaves the voucher numbers untouched.
    if (from != to) {
        // The vouchers of the class, their lines and their project lines
        // take the new code in front of their sequence.
        for (const char* table : {"CerDir", "P0", "PM"}) {
            if (!TableExists(db, QString::fromLatin1(table))) continue;
            // Mid starts at the character after the old code: from "A" to "B", "A012" keeps "012"
            // and becomes "B012". The two values of the Set part are bound before those of the
            // condition.
            db->execute(
                QStringLiteral("Update %1 Set CER=?+Mid(CER,?) Where ").arg(QLatin1String(table)) +
                    PrefixCondition(),
                fw::SqlParams{to, int(from.size()) + 1} + PrefixParams(from), fw::dbFailOnError);
        }
    }
    transaction.commit();
    return 1;
}

QString LookupVoucherClassName(fw::Database* db, const QString& code) {
    // The iif turns the missing minimum of no rows into an empty text.
    return QueryScalarString(
        db,
        {QStringLiteral("Select iif(Count(*)>0,Min(RTrim(NA)),'') From CerCls Where Trim(CNO)=?"),
         {code.trimmed()}});
}

// The codes are compared exactly, without trimming. Since 0 also stands for no match and for an
// empty list, a caller that must know the difference has to compare the code at that position.
int FindVoucherClassIndex(const QString& code, const CCodeNameArray& classes) {
    for (qsizetype i = 0; i < classes.size(); ++i)
        if (classes.at(i).code == code) return int(i);
    return 0;
}

int CountVouchersOfClass(fw::Database* db, const QString& code) {
    return QueryScalarLong(
        db, {QStringLiteral("Select Count(*) From CerDir Where ") + PrefixCondition(),
             PrefixParams(code)});
}

namespace {

// Log category of the voucher classes in the ledger's list.
constexpr int kLedgerModule = 1;
constexpr int kClassesOperation = 2;

}  // namespace

QStringList DeleteVoucherClasses(fw::Database* db, const QStringList& codes) {
    QStringList deleted;
    for (const QString& code : codes) {
        // A class in use is passed over after its message; the remaining codes are still handled.
        if (CountVouchersOfClass(db, code) > 0) {
            fw::messageBox(QStringLiteral("类别字“%1”已存在记账凭证，不能删除！").arg(code));
            continue;
        }
        db->execute(QStringLiteral("Delete From CerCls Where Trim(CNO)=?"), {code.trimmed()},
                    fw::dbFailOnError);
        deleted << code;
    }
    if (!deleted.isEmpty()) {
        QString text = QStringLiteral("删除凭证类别：");
        for (const QString& code : std::as_const(deleted)) text += code + QLatin1Char(' ');
        CKqLogTask(kLedgerModule, kClassesOperation, text);
    }
    return deleted;
}

QStringList PasteVoucherClasses(fw::Database* db, const QString& currentFile,
                                const QStringList& codes, const QString& sourceFile) {
    QStringList added;
    if (codes.isEmpty()) return added;
    CCodeNameArray classes;
    LoadVoucherClasses(db, classes);
    // The first code on each side stands for the length of all. A file without classes accepts
    // codes of any length.
    if (!classes.isEmpty() &&
        fw::gbk::byteLength(classes.first().code) != fw::gbk::byteLength(codes.first().trimmed())) {
        fw::messageBox(QStringLiteral("类别字长度不相等，不能粘贴！"));
        return added;
    }
    if (IsSameFile(sourceFile, currentFile)) {
        fw::messageBox(QStringLiteral("不能就地粘贴！"));
        return added;
    }
    fw::Database source;
    source.open(sourceFile, true);
    QString text = QStringLiteral("从") + sourceFile + QStringLiteral("粘贴凭证类别：");
    for (const QString& code : codes) {
        // The name is read from the source file; a code no longer found there gets an empty name.
        const CCodeName pair{code.trimmed(), LookupVoucherClassName(&source, code)};
        // The insert refuses a code that exists already, and every code once this file holds a
        // voucher. Each accepted class is committed on its own, so a refusal does not undo the
        // earlier ones.
        if (InsertVoucherClass(db, pair) != 1) continue;
        added << pair.code;
        text += pair.code + QLatin1Char(' ');
    }
    source.close();
    if (!added.isEmpty()) CKqLogTask(kLedgerModule, kClassesOperation, text);
    return added;
}
