/*
 * Keeps the operators of a year data file in two tables, OPR for number and name and PWR for
 * rights, and works out which rights a dialog tab shows. Check judges a number and name before Add
 * or Modify writes them. A changed number travels through PWR, the modules' columns and OPR in one
 * transaction, and a log entry follows once the write has succeeded. Number comparisons in SQL
 * trim the stored column but not the bound value, so callers pass numbers without trailing blanks.
 */
#include "admin/operatorstore.h"

#include <algorithm>

#include "base/dbfunctions.h"
#include "base/kqdatatype.h"
#include "base/kqpathutil.h"
#include "base/kqutil.h"
#include "platform/sys/gbk.h"
#include "shell/kqlogtask.h"
#include "shell/yeardatafile.h"

namespace {

// The shell's log operation of the operators and their rights.
constexpr int kOperatorsOperation = 10;
// Modify and Delete hand this key to the modules, so that renaming a number and testing whether it
// is in use cover the same columns.
const QString kReferenceKey = QStringLiteral("OPR");
const QString kCountCode = QStringLiteral("Select Count(*) From OPR Where RTrim(OPNO)=?");

void Log(const QString& note) {
    CKqLogTask(kOperatorsOperation, note);
}

QString Named(const QString& name, const QString& code) {
    return name + QLatin1Char('(') + code + QLatin1Char(')');
}

}  // namespace

const QString COperatorStore::kAdministrator = QStringLiteral("101");

// Numbers 101 and 107 give 108, whatever their order in the array; an empty array starts from 0
// and gives "001".
QString COperatorStore::NextCode(const COperatorArray& operators) {
    int largest = 0;
    for (const COperatorInfo& op : operators) largest = std::max(largest, StrToInt(op.m_strNo));
    QString code;
    ZeroPadNumber(largest + 1, code, 3, true);
    return code;
}

// The width comes from the table description, so the limit in Check follows the schema. The column
// is used without a test and must exist there.
int COperatorStore::CodeBytes() {
    return OperatorTable().Column(QStringLiteral("OPNO"))->size;
}

int COperatorStore::NameBytes() {
    return OperatorTable().Column(QStringLiteral("NA"))->size;
}

// Text order decides: "99" and "A1" pass because they sort after "101", while "1000" is refused
// because its third character is smaller. The tests stop at the first refusal, the number before
// the name, and the database is read last.
COperatorStore::Verdict COperatorStore::Check(const QString& code, const QString& name, bool adding,
                                              const QString& oldCode) const {
    // Numbers compare as texts: "101" is the smallest one allowed.
    if (code.isEmpty() || code < kAdministrator)
        return {Field::Code, QStringLiteral("代码应不小于101，请重输！")};
    // The length is counted in GBK bytes, not in characters: a Chinese character takes two. That
    // is also why the name's message halves the limit.
    if (fw::gbk::byteLength(code) > CodeBytes())
        return {Field::Code, QStringLiteral("代码不能超过%1个字节，请重输！").arg(CodeBytes())};
    if (name.isEmpty()) return {Field::Name, QStringLiteral("姓名不能为空，请重输！")};
    if (fw::gbk::byteLength(name) > NameBytes())
        return {Field::Name, QStringLiteral("姓名不能超过%1个字节（%2个汉字），请重输！")
                                 .arg(NameBytes())
                                 .arg(NameBytes() / 2)};
    COperatorInfo existing;
    // When adding, a number that is found is taken. When modifying, finding the operator's own old
    // number is no clash.
    if (ReadOperator(code, existing, m_db) && (adding || code != oldCode))
        return {Field::Code, QStringLiteral("该代码已存在，请重输！")};
    return {};
}

bool COperatorStore::Add(const QString& code, const QString& name) {
    // Any answer but 1 is treated as a number already taken, and nothing is logged.
    if (GuardedWrite(m_db,
                     {QStringLiteral("Insert Into OPR(OPNO,NA,PSD) Values(?,?,'')"), {code, name}},
                     {kCountCode, {code}}) != 1)
        return false;
    Log(QStringLiteral("增加操作员：") + Named(name, code));
    return true;
}

bool COperatorStore::Modify(const QString& oldCode, const QString& code, const QString& name) {
    COperatorInfo old;
    // False also when the old number is no longer in OPR.
    if (!ReadOperator(oldCode, old, m_db)) return false;
    if (code == oldCode && name == old.m_strName) return true;
    {
        // The inner block ends the transaction before the log entry is written. PWR, the modules'
        // columns and OPR must change together, or rights and records would name a number without
        // an operator.
        fw::Transaction transaction(*m_db);
        if (code != oldCode) {
            m_db->execute(QStringLiteral("Update PWR Set OPNO=? Where RTrim(OPNO)=?"),
                          {code, oldCode});
            UpdateReferencesIn(m_modules, m_db, kReferenceKey, oldCode, code);
        }
        // The password stays with the operator under the new number.
        if (GuardedWrite(m_db,
                         {QStringLiteral("Update OPR Set OPNO=?,NA=? Where RTrim(OPNO)=?"),
                          {code, name, oldCode}},
                         {kCountCode, {code}}) != 1)
            return false;
        transaction.commit();
    }
    Log(QStringLiteral("修改操作员(") + oldCode + QStringLiteral(")为：") + Named(name, code));
    return true;
}

COperatorStore::Deletion COperatorStore::Delete(const QString& code, const QString& name) {
    if (code == kAdministrator) return Deletion::Refused;
    // The references are tested before the transaction begins, so a refusal has nothing to undo.
    if (!IsUnreferencedIn(m_modules, m_db, kReferenceKey, code)) return Deletion::Referenced;
    {
        fw::Transaction transaction(*m_db);
        m_db->execute(QStringLiteral("Delete From OPR Where RTrim(OPNO)=?"), {code});
        // The rights must go with the operator: if 105 was the largest number and 104 is next,
        // NextCode proposes 105 again, and the new operator would inherit whatever rows were left
        // here.
        m_db->execute(QStringLiteral("Delete From PWR Where RTrim(OPNO)=?"), {code});
        transaction.commit();
    }
    Log(QStringLiteral("删除操作员：") + Named(name, code));
    return Deletion::Deleted;
}

bool COperatorStore::SetRight(const QString& operatorNo, const QString& rightCode,
                              const QString& rightName, bool granted) {
    if (operatorNo == kAdministrator) return false;
    if (granted) {
        // Inserting only when no row is found keeps a repeated grant from adding a second row for
        // the same right.
        if (HasOperatorRight(operatorNo, rightCode, m_db) == 0)
            m_db->execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values(?,?)"),
                          {operatorNo, rightCode});
        Log(QStringLiteral("为操作员(") + operatorNo + QStringLiteral(")授权：") + rightName);
    } else {
        m_db->execute(QStringLiteral("Delete From PWR Where RTrim(OPNO)=? And RTrim(PWR)=?"),
                      {operatorNo, rightCode});
        Log(QStringLiteral("取消操作员(") + operatorNo + QStringLiteral(")的操作权：") + rightName);
    }
    return true;
}

// Prefixes and labels are appended in pairs, so one tab index serves both lists; module number 3
// gets the prefix "03". The modules are read only here and not kept.
CRightGroups::CRightGroups(const QStringList& codes, const QStringList& names,
                           const QList<CKqDataType*>& modules)
    : m_codes(codes), m_names(names) {
    m_prefixes << QStringLiteral("00");
    m_labels << QStringLiteral("共享权限");
    for (CKqDataType* module : modules) {
        QString prefix;
        ZeroPadNumber(module->m_nModuleNo, prefix, 2, true);
        m_prefixes << prefix;
        m_labels << module->m_strTabLabel;
    }
}

QVector<CRightRow> CRightGroups::Rows(int tab, const QString& operatorNo, fw::Database* db) const {
    QVector<CRightRow> rows;
    const bool administrator = operatorNo == COperatorStore::kAdministrator;
    const QString prefix = m_prefixes.value(tab);
    // Codes and names are matched by position; surplus entries of the longer list are ignored.
    for (qsizetype i = 0; i < m_codes.size() && i < m_names.size(); ++i) {
        const QString& code = m_codes.at(i);
        // The first entry is skipped by its position, since its code begins with "00" and would
        // otherwise appear on the shared tab for everyone.
        if (!administrator && (i == 0 || code.left(2) != prefix)) continue;
        const bool granted = administrator ? code.startsWith(QLatin1String("00"))
                                           : HasOperatorRight(operatorNo, code, db) > 0;
        rows.append({code, m_names.at(i), granted});
        // The administrator's list ends after the first entry, and no right is looked up in PWR
        // for it.
        if (administrator) break;
    }
    return rows;
}
