#pragma once

#include <QStringList>

namespace kqtest {

// Texts made only of characters whose two GBK bytes also form a well-formed
// UTF-8 sequence (摘 D5AA, 要 D2AA, 税 CBB0, 支 D6A7, 元 D4AA, 台 CCA8, 营
// D3AA, 业 D2B5, 欧 C5B7, 只 D6BB, 应 D3A6), alone and beside ASCII: a
// reader that takes such GBK bytes for UTF-8 gives other characters back
// (摘要 becomes ժҪ).
inline QStringList Utf8LookingGbkTexts() {
    return {QStringLiteral("摘要"),     QStringLiteral("税"),       QStringLiteral("支"),
            QStringLiteral("摘要9999"), QStringLiteral("营业税"),   QStringLiteral("欧元 台"),
            QStringLiteral("只"),       QStringLiteral("1001应支"), QStringLiteral("支-元=税")};
}

// Twenty common summaries of a book. Saved as UTF-8, the bytes of all but
// 销售商品, 报销差旅费 and 支付水电费 are also GBK, of other characters
// (采购材料 reads 閲囪喘鏉愭枡); 支付货款, 收回货款, 购买办公用品 and 预付货款
// only with a pair of a user-defined area among them.
inline QStringList CommonSummaries() {
    return {
        QStringLiteral("采购材料"),   QStringLiteral("发放工资"),     QStringLiteral("计提折旧"),
        QStringLiteral("结转成本"),   QStringLiteral("提现"),         QStringLiteral("存现"),
        QStringLiteral("收到投资"),   QStringLiteral("结转损益"),     QStringLiteral("支付货款"),
        QStringLiteral("提取现金"),   QStringLiteral("销售商品"),     QStringLiteral("报销差旅费"),
        QStringLiteral("收回货款"),   QStringLiteral("购买办公用品"), QStringLiteral("缴纳税金"),
        QStringLiteral("支付水电费"), QStringLiteral("预付货款"),     QStringLiteral("计提工资"),
        QStringLiteral("摊销费用"),   QStringLiteral("结转收入")};
}

// The common summaries and longer texts of a book, as a user writes them
// in an editor: with figures, names, punctuation and ASCII.
inline QStringList UserTexts() {
    return CommonSummaries() +
           QStringList{QStringLiteral("记账"),
                       QStringLiteral("从银行提取现金备用"),
                       QStringLiteral("支付本月水电费，共计1,250.00元"),
                       QStringLiteral("报销张三3月差旅费（北京）"),
                       QStringLiteral("收回东方公司所欠货款"),
                       QStringLiteral("结转本月制造费用至生产成本"),
                       QStringLiteral("计提2007年12月固定资产折旧"),
                       QStringLiteral("Update SUBT Set NA='现金' Where KNO='1001'")};
}

}  // namespace kqtest
