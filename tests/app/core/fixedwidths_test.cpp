// The fixed-width fields of the system, each driven with Chinese text below,
// at and above its width. A width counts GBK bytes, a Chinese character two:
// a text of such characters that fits in characters but not in bytes is the
// case that goes wrong when a width is measured in characters.
#include <gtest/gtest.h>

#include <functional>

#include "forms/kqtemplateprops.h"
#include "generator/costsheet.h"
#include "generator/relatedread.h"
#include "ledger/accountproperties.h"
#include "ledger/chosenvouchers.h"
#include "ledger/voucherhead.h"
#include "platform/sys/gbk.h"

namespace {

// A new text column of a template, its caption as given: the refusal of the
// column editor ("" when it is stored) and the definition text stored.
QString SaveTextColumn(const QString& caption, QString* definition = nullptr) {
    CKqFormDef def;
    CKqTemplateProps::ColumnInput column;
    column.caption = caption;
    column.kindIndex = 1;
    column.text = true;
    column.align = QStringLiteral("LEFT");
    int placed = 0;
    const auto failure = CKqTemplateProps::SaveColumn(def, 0, true, column, &placed);
    if (definition && !failure) *definition = def.m_formulas.last().sFormula;
    return failure ? failure->message : QString();
}

QString ColumnRefusal(const QString& caption) {
    return SaveTextColumn(caption);
}

// The caption that makes a text column's definition text exactly `bytes` GBK bytes
// long: Chinese characters, and one ASCII letter where the count is odd.
QString CaptionForDefinition(int bytes) {
    QString definition;
    EXPECT_EQ(SaveTextColumn(QStringLiteral("甲"), &definition), QString());
    const int room = bytes - (fw::gbk::byteLength(definition) - 2);
    return QString(room / 2, u'甲') + QString(room % 2, u'x');
}

TEST(FixedWidths, ChineseTextsBelowAtAndAboveEachWidth) {
    const QStringList voucherClasses{QStringLiteral("记"), QStringLiteral("收付")};
    const auto numberForm = [&](const QString& n) {
        return HasVoucherNumberForm(n, voucherClasses) ? QStringLiteral("yes")
                                                       : QStringLiteral("no");
    };
    const auto classNumber = [](const QString& c) { return FormatVoucherNumber(c, 7); };
    const auto chosenVouchers = [](const QString& t) { return SplitChosenVouchers(t).join('|'); };
    const auto voucherSlot = [](const QString& n) { return CostVoucherSlot("03", n); };
    const auto thirdSlot = [](const QString& n) {
        return WithCostSheetSlot("03_记05", 3, CostVoucherSlot("03", n));
    };
    const auto secondSlot = [](const QString& t) { return CostSheetSlot(t, 2).trimmed(); };
    const auto chosenDocuments = [](const QString& t) {
        return ChosenDocumentNumbers(t).join('|');
    };
    const auto currencyEntry = [](const QString& code) {
        return CAccountProperties::Currency{code, "美元"}.ItemText();
    };
    const struct {
        const char* field;
        std::function<QString(const QString&)> apply;
        QString in;
        QString out;
    } cases[] = {
        // A voucher number: four bytes, its class code first.
        {"voucher number", numberForm, "记5", "no"},
        {"voucher number", numberForm, "记05", "yes"},
        {"voucher number", numberForm, "记005", "no"},
        {"voucher number", numberForm, "收付", "yes"},
        {"voucher number of a class", classNumber, "记", "记07"},
        {"voucher number of a class", classNumber, "收付", "收付"},
        // The chosen vouchers: entries of seven bytes.
        {"chosen vouchers", chosenVouchers, "03_记0503_0006", "03_记05|03_0006"},
        {"chosen vouchers", chosenVouchers, "03_记0503_记0", "03_记05"},
        // The cost sheet's slots: seven bytes each.
        {"cost sheet slot", voucherSlot, "记5", "03_记5 "},
        {"cost sheet slot", voucherSlot, "记05", "03_记05"},
        {"cost sheet slots", thirdSlot, "付06", "03_记05       03_付06"},
        {"cost sheet slots", secondSlot, "03_记0503_收0103_付02", "03_收01"},
        // Chosen documents of the related book: six bytes each.
        {"chosen documents", chosenDocuments, "单0001000002单00", "单0001|000002"},
        // A currency in the account's currency list: its code in four bytes.
        {"currency entry", currencyEntry, "美", "美   美元"},
        {"currency entry", currencyEntry, "美国", "美国 美元"},
        // A column of a template: its definition text holds 200 bytes.
        {"column definition", ColumnRefusal, CaptionForDefinition(199), ""},
        {"column definition", ColumnRefusal, CaptionForDefinition(200), ""},
        {"column definition", ColumnRefusal, CaptionForDefinition(201), "公式长度超界！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + ": " + c.in.toStdString());
        EXPECT_EQ(c.apply(c.in), c.out);
    }
}

}  // namespace
