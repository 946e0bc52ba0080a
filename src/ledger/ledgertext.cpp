/*
 * Writes the ledger's descriptor sections and passes the data files themselves to the account,
 * currency and voucher classes. Export collects the failures of all its parts, while import stops
 * at the first refusal and leaves its single transaction uncommitted.
 */
#include "ledger/ledgertext.h"

#include <QStringList>

#include "ledger/currency.h"
#include "ledger/vouchertext.h"
#include "ledger/zwsubt.h"
#include "platform/db/database.h"

namespace {

// Numbers the fields from 0 in the order given. For the three currency fields it writes 字段数=3,
// then 字段=货币代码,0,2 and so on up to 字段=是否本位币,2,2.
QString Fields(const QStringList& names) {
    QString text = QStringLiteral("字段数=%1\n").arg(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        text += QStringLiteral("字段=%1,%2,2\n").arg(names.at(i)).arg(i);
    return text;
}

}  // namespace

QString CLedgerText::WriteExportDescriptor(fw::Database* db) {
    QVector<int> widths;
    const int levels = LoadAccountCodes(widths, db);
    QStringList structure;
    for (int width : std::as_const(widths)) structure << QString::number(width);
    QString text = QStringLiteral("[科目]\n文件名=会计科目.txt\n");
    text += QStringLiteral("科目级数=%1\n科目结构=%2\n").arg(levels).arg(structure.join(u','));
    // Written out instead of built by Fields, which ends every line in 2: 科目级次 ends in 1.
    text += QStringLiteral(
        "字段数=7\n字段=科目代码,0,2\n字段=科目级次,1,1\n字段=科目名称,2,2\n字段=科目类别,3,2\n"
        "字段=科目方向,4,2\n字段=科目单位,5,2\n字段=币别,6,2\n");
    text += QStringLiteral("[货币]\n文件名=货币.txt\n");
    text += Fields(QStringLiteral("货币代码,货币名称,是否本位币").split(u','));
    text += QStringLiteral("[凭证]\n文件名=凭证.txt\n");
    text += Fields(QStringLiteral("期间,凭证日期,凭证字,凭证号,摘要,科目代码,货币代码,汇率,"
                                  "原币金额,借方金额,贷方金额,数量,单价,制单人,审核人,过帐人,"
                                  "附单据数,是否已过账")
                       .split(u','));
    text += QStringLiteral("[余额]\n文件名=余额.txt\n");
    text +=
        Fields(QStringLiteral(
                   "会计年度,会计期间,科目代码,货币代码,原币本期借方发生额,本位币本期借方发生额,"
                   "本期借方数量,原币本期贷方发生额,本位币本期贷方发生额,本期贷方数量,"
                   "原币期末借方余额,本位币期末借方余额,期末借方数量,原币期末贷方余额,"
                   "本位币期末贷方余额,期末贷方数量,原币期初借方余额,本位币期初借方余额,"
                   "期初借方数量,原币期初贷方余额,本位币期初贷方余额,期初贷方数量")
                   .split(u','));
    return text;
}

QString CLedgerText::ExportText(fw::Database* db, const QString& folder) {
    const QString clash = ExportCodeClash(db);
    if (!clash.isEmpty()) return clash;
    QStringList failures;
    // The braces call all four exports, in this order, before the loop looks at the first answer,
    // so one failing file does not keep the others from being written.
    for (const QString& failure : {CZwSubt::ExportText(db, folder), ExportCurrencyText(db, folder),
                                   CVoucherText::ExportVouchersText(db, folder),
                                   CVoucherText::ExportBalancesText(db, folder)})
        if (!failure.isEmpty()) failures << failure;
    return failures.join(u'\n');
}

QString CLedgerText::ImportText(const QString& descriptor, fw::Database* db,
                                const QString& folder) {
    fw::Transaction transaction(*db);
    // The balances' and vouchers' texts are read meanwhile, each on a thread
    // of its own.
    COpeningBalanceFileImport balances(descriptor, folder, db);
    // Takes no database, unlike the balances: the year file is first handed to it in Store.
    CVoucherFileImport vouchers(descriptor, folder);
    // Currencies and chart are stored before the balances and vouchers that refer to them. A
    // return from here on skips the commit, which undoes the steps already stored.
    for (const auto& step : {ImportCurrencyText, CZwSubt::ImportText}) {
        const QString refusal = step(descriptor, db, folder);
        if (!refusal.isEmpty()) return refusal;
    }
    QString refusal = balances.Store(db);
    if (!refusal.isEmpty()) return refusal;
    refusal = vouchers.Store(db);
    if (!refusal.isEmpty()) return refusal;
    transaction.commit();
    return QString();
}
