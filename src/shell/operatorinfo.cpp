/*
 * Reads operators and their rights from the tables Opr and PWR, and checks, stores and clears
 * passwords. A stored password is empty, an older text or an Argon2 digest, and its form alone
 * decides how CheckOperatorPassword compares it. Storing makes the digest first, then widens the
 * PSD column if needed and then updates the row.
 */
#include "shell/operatorinfo.h"

#include <sodium.h>

#include <QByteArray>
#include <QtGlobal>

#include "base/kqdbset.h"
#include "platform/db/recordset.h"
#include "shell/yeardatafile.h"

namespace {

// Passwords of earlier data are at most this long; a digest is always longer.
constexpr int kLegacyPasswordLength = 10;

void initSodium() {
    // sodium_init() returns 1 when the library is already set up, so repeated calls pass; only a
    // negative value is a failure.
    if (sodium_init() < 0) throw fw::DbError(QStringLiteral("口令库无法初始化"));
}

// A fixed-size fingerprint of a text, so that two texts compare in the same
// time whatever their lengths and wherever they differ.
QByteArray fingerprint(const QString& text) {
    QByteArray out(crypto_generichash_BYTES, '\0');
    const QByteArray bytes = text.toUtf8();
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()),
                       reinterpret_cast<const unsigned char*>(bytes.constData()),
                       size_t(bytes.size()), nullptr, 0);
    return out;
}

}  // namespace

bool ReadOperator(const QString& operatorNo, COperatorInfo& info, fw::Database* db) {
    // The number is set even when no operator is found; name and password then keep their earlier
    // contents.
    info.m_strNo = operatorNo;
    fw::Recordset rs(*db);
    rs.open(QStringLiteral("SELECT RTrim(Na),RTrim(Psd) FROM Opr Where RTrim(OPNO)=?"),
            {operatorNo});
    if (rs.isEOF()) return false;
    info.m_strName = rs.getText(0);
    info.m_strPassword = rs.getText(1);
    return true;
}

int ListOperators(COperatorArray& operators, fw::Database* db, bool includeAdmin) {
    fw::Recordset rs(*db);
    rs.open(QStringLiteral("SELECT RTrim(Opno),RTrim(Na),RTrim(Psd) FROM Opr Order By Opno"));
    for (; !rs.isEOF(); rs.moveNext()) {
        COperatorInfo info;
        info.m_strNo = rs.getText(0);
        if (!includeAdmin && info.m_strNo == QLatin1String("101")) continue;
        info.m_strName = rs.getText(1);
        info.m_strPassword = rs.getText(2);
        operators.append(info);
    }
    // Counts the whole array, including entries it held before the call.
    return int(operators.size());
}

int HasOperatorRight(const QString& operatorNo, const QString& rightCode, fw::Database* db) {
    return QueryScalarLong(
        db, {QStringLiteral("Select Count(*) From PWR Where TRIM(OPNO)=? And TRIM(PWR)=?"),
             {operatorNo, rightCode}});
}

QStringList RightHolders(const QString& rightCode, fw::Database* db) {
    QStringList holders;
    fw::Recordset rs(*db);
    for (rs.open(QStringLiteral("SELECT RTrim(Opno),RTrim(Na) FROM Opr Where Trim(Opno) In "
                                "(Select Trim(OPNO) From PWR Where Trim(PWR)=?) Order By Opno"),
                 {rightCode});
         !rs.isEOF(); rs.moveNext())
        holders << rs.getText(0) + QLatin1Char(' ') + rs.getText(1);
    return holders;
}

QString RightHoldersNote(const QString& rightCode, fw::Database* db) {
    const QStringList holders = RightHolders(rightCode, db);
    if (holders.isEmpty())
        return QStringLiteral(
            "还没有操作员有此权限，可由管理员（101）在“系统→操作员及操作权限”中授予。");
    return QStringLiteral("有此权限的操作员：") + holders.join(QStringLiteral("、")) +
           QStringLiteral("。可用“文件→操作环境注册”换用其中一位。");
}

int FindOperatorNo(const QString& operatorNo, const COperatorArray& operators) {
    for (int i = 0; i < operators.size(); ++i)
        if (operators[i].m_strNo == operatorNo) return i;
    // 0 means the first operator or no match at all; in an empty array it is not a valid index.
    return 0;
}

bool IsPasswordDigest(const QString& stored) {
    // The prefix $argon2id$ alone has 10 characters, so an old password of exactly that text fails
    // the length test and is compared as plain text.
    return stored.size() > kLegacyPasswordLength &&
           (stored.startsWith(QLatin1String("$argon2id$")) ||
            stored.startsWith(QLatin1String("$argon2i$")));
}

bool PasswordMustBeSet(const QString& stored) {
    return stored.isEmpty();
}

bool CheckOperatorPassword(const QString& typed, const QString& stored) {
    initSodium();
    if (IsPasswordDigest(stored)) {
        const QByteArray digest = stored.toLatin1();
        const QByteArray bytes = typed.toUtf8();
        // The digest text carries its own salt and cost settings, so digests made with other
        // limits verify too; 0 means a match.
        return crypto_pwhash_str_verify(digest.constData(), bytes.constData(),
                                        (unsigned long long)bytes.size()) == 0;
    }
    // An empty stored value accepts only the empty entry, which the exact
    // comparison gives as well.
    const QByteArray a = fingerprint(typed);
    const QByteArray b = fingerprint(stored);
    // Both fingerprints have the same fixed size, which lets sodium_memcmp() read a.size() bytes
    // from each; 0 means equal.
    return sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

QString MakePasswordDigest(const QString& password) {
    // An empty password stays empty instead of becoming a digest, so PasswordMustBeSet() still
    // recognises it.
    if (password.isEmpty()) return QString();
    initSodium();
    const bool fast = qEnvironmentVariableIsSet("KQ_TEST_FAST_HASH");
    const unsigned long long ops =
        fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    char out[crypto_pwhash_STRBYTES];
    // The encoding must be the same here and in CheckOperatorPassword, or a correct entry with
    // non-ASCII characters would not match.
    const QByteArray bytes = password.toUtf8();
    if (crypto_pwhash_str(out, bytes.constData(), (unsigned long long)bytes.size(), ops, mem) != 0)
        throw fw::DbError(QStringLiteral("内存不足，无法保存口令"));
    return QString::fromLatin1(out);
}

bool UpgradeOperatorPasswordColumn(fw::Database* db) {
    const CKqTableDef& table = OperatorTable();
    const CKqColumnDef& psd = *table.Column(QStringLiteral("PSD"));
    for (const fw::FieldDef& field : db->fields(table.name)) {
        if (field.name.compare(psd.name, Qt::CaseInsensitive) != 0) continue;
        if (field.size >= psd.size) return false;
        // The engine cannot widen a column in place: the values move through a
        // second column while PSD is made anew, keeping its place as the last column.
        CKqColumnDef work = psd;
        work.name = QStringLiteral("PSDOLD");
        // The values must be in PSDOLD before PSD is dropped, and back in the new PSD before
        // PSDOLD goes.
        fw::Transaction trans(*db);
        db->execute(table.AddColumnSql(work));
        db->execute(QStringLiteral("UPDATE OPR SET PSDOLD=PSD"));
        db->execute(QStringLiteral("ALTER TABLE OPR DROP COLUMN PSD"));
        db->execute(table.AddColumnSql(psd));
        db->execute(QStringLiteral("UPDATE OPR SET PSD=PSDOLD"));
        db->execute(QStringLiteral("ALTER TABLE OPR DROP COLUMN PSDOLD"));
        trans.commit();
        return true;
    }
    throw fw::DbError(QStringLiteral("表 OPR 中没有字段 PSD"));
}

bool StoreOperatorPassword(const QString& operatorNo, const QString& password, fw::Database* db) {
    // Made first, so a failed hash throws before the database is touched. The column is widened
    // before the update because a digest is longer than the old passwords; that change stays even
    // when no operator matches and the result is false.
    const QString stored = MakePasswordDigest(password);
    UpgradeOperatorPasswordColumn(db);
    return db->execute(QStringLiteral("UPDATE OPR SET PSD=? WHERE RTrim(OPNO)=?"),
                       {stored, operatorNo}) > 0;
}

bool ClearOperatorPassword(const QString& operatorNo, fw::Database* db) {
    // NULL fits a column of either width, so no upgrade is needed here.
    return db->execute(QStringLiteral("UPDATE OPR SET PSD=NULL WHERE RTrim(OPNO)=?"),
                       {operatorNo}) > 0;
}
