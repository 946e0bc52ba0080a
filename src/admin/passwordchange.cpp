/*
 * Compares passwords with the environment's record and replaces the stored one. Save refuses
 * first, then writes, then refreshes the record, and logs last.
 */
#include "admin/passwordchange.h"

#include "platform/db/dberror.h"
#include "shell/kqenvironment.h"
#include "shell/kqlogtask.h"
#include "shell/operatorinfo.h"

namespace {

// The shell's log operation of a password change.
constexpr int kPasswordOperation = 3;

}  // namespace

bool CPasswordChange::CheckOld(const QString& typed) const {
    return CheckOperatorPassword(typed, m_env.GetPassword());
}

CPasswordChange::Result CPasswordChange::Save(const QString& first, const QString& second) {
    if (first != second) return Result::Differ;
    if (CheckOld(first)) return Result::Unchanged;
    const QString code = m_env.GetOperatorNo();
    fw::Database* db = m_env.GetDatabase();
    const bool written =
        first.isEmpty() ? ClearOperatorPassword(code, db) : StoreOperatorPassword(code, first, db);
    // Throwing here leaves the environment's record as it was and skips the log.
    if (!written) throw fw::DbError(QStringLiteral("操作员“%1”已不存在！").arg(code));
    COperatorInfo stored;
    // The stored form is read back because the digest is salted: the record must hold exactly what
    // was written, or CheckOld would compare with an outdated value.
    ReadOperator(code, stored, db);
    m_env.SetPassword(stored.m_strPassword);
    CKqLogTask(kPasswordOperation,
               QStringLiteral("操作员(") + code +
                   (first.isEmpty() ? QStringLiteral(")取消口令") : QStringLiteral(")设置口令")));
    return first.isEmpty() ? Result::Removed : Result::Set;
}
