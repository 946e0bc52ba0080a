/*
 * Pairs the administration's command ids with their access rules in one constant table shared by
 * all callers.
 */
#include "admin/admincommandrules.h"

#include "res/commandids.h"

const CKqCommandRules& AdminCommandRules() {
    using R = CKqCommandRule;
    // Built on the first call, so a static initializer elsewhere can use the table without
    // depending on initialization order.
    static const CKqCommandRules rules = {
        {res::ID_KQ_OPERATORS, R::Admin()},
        {res::ID_KQ_PASSWORD, R::Always()},
        {res::ID_KQ_YEAR_FILE_INFO, R::Admin()},
        {res::ID_KQ_YEAR_END, R::Admin()},
        {res::ID_KQ_BUSINESS_MONTH, R::Admin()},
        {res::ID_KQ_COMPACT_DATA, R::Admin()},
        {res::ID_KQ_COMPACT_LOG, R::Admin()},
        {res::ID_KQ_BACKUP, R{true, {QStringLiteral("0006")}, true}},
        {res::ID_KQ_RESTORE, R::Admin()},
        {res::ID_KQ_DATA_CHECK, R::Right({QStringLiteral("0003"), QStringLiteral("0004")})},
        {res::ID_KQ_SPECIAL_PRINT, R::Right({QStringLiteral("0005")})},
        {res::ID_KQ_SQL, R{true, {QStringLiteral("0007")}, true}},
        {res::ID_KQ_IMPORT_TEXT, R::Admin()},
        {res::ID_KQ_EXPORT_TEXT, R::Admin()},
    };
    // The reference stays valid until static destruction, so a caller may keep it without copying.
    return rules;
}
