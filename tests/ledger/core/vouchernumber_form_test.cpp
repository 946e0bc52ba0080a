// Voucher numbers without the database: the number of a class and a
// sequence value, and the form a stored number must have.
#include <gtest/gtest.h>

#include "ledger/voucherhead.h"

namespace {

TEST(VoucherNumberForm, ClassCodeAndZeroPaddedSequence) {
    EXPECT_EQ(FormatVoucherNumber("1", 3), "1003");
    EXPECT_EQ(FormatVoucherNumber("", 1), "0001");
    EXPECT_EQ(FormatVoucherNumber("12", 7), "1207");
    EXPECT_EQ(FormatVoucherNumber(QStringLiteral("记"), 5), QStringLiteral("记05"));
    EXPECT_EQ(FormatVoucherNumber("1", 999), "1999");
    EXPECT_EQ(VoucherNumberWidth(QStringLiteral("记")), 2);  // counted in GBK bytes
    EXPECT_EQ(VoucherNumberWidth(""), 4);
}

struct FormCase {
    const char* number;
    QStringList classes;
    bool expected;
};

TEST(VoucherNumberForm, NumbersTheClassesAllow) {
    const std::vector<FormCase> cases = {
        {"1005", {"1"}, true},
        {"1a05", {"1"}, false},
        {"105", {"1"}, false},
        {"10005", {"1"}, false},
        {"2005", {"1"}, false},       // no class is its head
        {"1a05", {"1", "12"}, true},  // the longest code decides the number part
        {"1a5b", {"1", "12"}, false},
        {"0001", {}, true},
        {"abcd", {}, false},
        {"12 5", {"12"}, false},
        {"记05", {QStringLiteral("记")}, true},
        {"记5", {QStringLiteral("记")}, false},
        {"1005", {QStringLiteral("记")}, false},
    };
    for (const FormCase& c : cases)
        EXPECT_EQ(HasVoucherNumberForm(QString::fromUtf8(c.number), c.classes), c.expected)
            << c.number;
}

}  // namespace
