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

}  // namespace kqtest
