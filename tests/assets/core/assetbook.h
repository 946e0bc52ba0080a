#pragma once

// A year data file with the ledger's tables and a small chart of fixed
// assets: 171 固定资产 with 171-01 房屋 and 171-02 设备, 1711, 172 累计折旧
// with 172-01, 521 管理费用 with 521-01 折旧费; and a helper for reviewed or
// unreviewed ledger lines and cards.

#include <QString>

#include "assets/astcard.h"
#include "base/kqdbset.h"
#include "ledger/ledgertables.h"
#include "platform/db/database.h"
#include "support/tempdir.h"

namespace kqtest {

class AssetBook {
public:
    AssetBook() {
        db.create(dir.file(QStringLiteral("2008.zwd")));
        CreateLedgerTables(&db);
        const char* accounts[][2] = {
            {"171", "固定资产"}, {"171-01", "房屋"},     {"171-02", "设备"},  {"1711", "其他"},
            {"172", "累计折旧"}, {"172-01", "房屋折旧"}, {"521", "管理费用"}, {"521-01", "折旧费"}};
        for (const auto& account : accounts)
            db.execute(QStringLiteral("Insert Into SUBT(KNO,NA,CLAS) Values(?,?,?)"),
                       {QString::fromUtf8(account[0]), QString::fromUtf8(account[1]),
                        1 + int(QString::fromUtf8(account[0]).count(u'-'))});
    }

    // A ledger line of the month: direction, amount and review mark.
    void Line(const QString& month, const QString& account, int direction, double amount,
              const QString& mark = QStringLiteral("4")) {
        db.execute(QStringLiteral("Insert Into P0(T,CER,TT,RN,MRY,KNO,F,MY,MK) "
                                  "Values(?,'记01',?,1,'购入',?,?,?,?)"),
                   {QStringLiteral("2008") + month + QStringLiteral("01"), month, account,
                    direction, amount, mark});
    }

    // A straight-line card of the asset account, bought in the month given.
    static CAstCard Card(const QString& code, const QString& bought) {
        CAstCard card;
        card.m_strCode = code;
        card.m_strAccumulated = QStringLiteral("172-01");
        card.m_strExpense = QStringLiteral("521-01");
        card.m_strPurchaseMonth = bought;
        card.m_strUnit = QStringLiteral("台");
        card.m_dQuantity = 1;
        card.m_dLife = 5;
        card.m_dCharge = 1;
        return card;
    }

    qint32 Count(const QString& sql) { return QueryScalarLong(&db, sql); }

    TempDir dir;
    fw::Database db;
};

}  // namespace kqtest
