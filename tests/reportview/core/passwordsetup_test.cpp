// Setting, changing and removing a report's passwords: the present
// password asked before any change of a protected report, the order of the
// decisions, what the confirmation asks for and its refusals, and digests
// written only for the passwords that change.

#include <gtest/gtest.h>

#include "reportview/kqbbpasswordsetup.h"

namespace {

using S = CKqbbPasswordSetup;

TEST(PasswordSetup, AnUnprotectedReportGetsItsPasswords) {
    CKqbbData sheet;
    // The stored passwords are both empty here, so Decide asks for no present password.
    const S setup(sheet.sReadPsd, sheet.sWritePsd);
    EXPECT_EQ(setup.Decide("", "", "").outcome, S::Unchanged) << "确认 without changes";
    // A read-only password alone does not go straight to confirmation; the outcome first asks
    // about a modify password.
    EXPECT_EQ(setup.Decide("", "Read1", "").outcome, S::AskModifyToo);
    EXPECT_EQ(setup.Decide("", "Read1", "Mod1").outcome, S::Confirm);
    // These two return what has to be typed again: the new password where one is set or changed,
    // otherwise empty text.
    EXPECT_EQ(setup.ReadToConfirm("Read1"), "Read1");
    EXPECT_EQ(setup.ModifyToConfirm(""), "") << "no modify password to confirm";

    ASSERT_TRUE(setup.Apply(sheet, "Read1", "Mod1"));
    EXPECT_FALSE(sheet.sReadPsd.contains("Read1")) << "only a digest is kept";
    EXPECT_TRUE(sheet.TestPassword(CKqbbData::ReadPassword, "Read1"));
    EXPECT_TRUE(sheet.TestPassword(CKqbbData::WritePassword, "Mod1"));
}

TEST(PasswordSetup, AProtectedReportAsksItsPresentPasswordFirst) {
    CKqbbData sheet;
    sheet.SetPassword(CKqbbData::ReadPassword, "Read1");
    sheet.SetPassword(CKqbbData::WritePassword, "Mod1");
    // Kept to show after Apply that the digest of the password left alone is still the same text.
    const QString storedRead = sheet.sReadPsd;
    const S setup(sheet.sReadPsd, sheet.sWritePsd);
    ASSERT_TRUE(setup.IsProtected());

    const S::Decision missing = setup.Decide("", "", "");
    EXPECT_EQ(missing.outcome, S::Refused);
    EXPECT_EQ(missing.message, "请输入原密码以进行验证。密码应区分大小写字母。");
    EXPECT_EQ(missing.focus, S::PresentField);
    // With both passwords set, the modify password is the present one, so the read-only password
    // is refused just like a wrong case or an extra character.
    for (const char* wrong : {"mod1", "Read1", "Mod12"}) {
        const S::Decision d = setup.Decide(wrong, "", "");
        EXPECT_EQ(d.outcome, S::Refused) << wrong;
        EXPECT_EQ(d.message, "原密码不正确。密码应区分大小写字母。");
    }

    // The typed passwords are compared with the stored ones, so entering both as they are is no
    // change, while two empty fields mean removal.
    EXPECT_EQ(setup.Decide("Mod1", "Read1", "Mod1").outcome, S::Unchanged);
    EXPECT_EQ(setup.Decide("Mod1", "", "").outcome, S::Remove);
    // Changing only the modify password confirms it alone.
    EXPECT_EQ(setup.Decide("Mod1", "Read1", "Mod2").outcome, S::Confirm);
    // Read1 matches the stored digest, so there is nothing to confirm for it.
    EXPECT_EQ(setup.ReadToConfirm("Read1"), "");
    EXPECT_EQ(setup.ModifyToConfirm("Mod2"), "Mod2");
    ASSERT_TRUE(setup.Apply(sheet, "Read1", "Mod2"));
    EXPECT_EQ(sheet.sReadPsd, storedRead) << "an unchanged password keeps its digest";
    EXPECT_TRUE(sheet.TestPassword(CKqbbData::WritePassword, "Mod2"));

    // Clearing both removes the protection.
    const S changed(sheet.sReadPsd, sheet.sWritePsd);
    // This S is built from the digests as Apply left them, with Mod2 as the modify password.
    ASSERT_TRUE(changed.Apply(sheet, "", ""));
    EXPECT_TRUE(sheet.sReadPsd.isEmpty());
    EXPECT_TRUE(sheet.sWritePsd.isEmpty());

    // A report of earlier data with a read-only password alone asks that one.
    CKqbbData old;
    // No modify password is set, so the read-only one serves as the present password, and the two
    // empty new fields then lead to Remove.
    old.SetPassword(CKqbbData::ReadPassword, "Old1");
    EXPECT_EQ(S(old.sReadPsd, old.sWritePsd).Decide("Old1", "", "").outcome, S::Remove);
}

TEST(PasswordSetup, ConfirmationNamesThePasswordThatDiffers) {
    struct Case {
        const char* read;
        const char* modify;
        const char* typedRead;
        const char* typedModify;
        const char* message;  // empty: confirmed
        int focus;
    };
    // Where both passwords differ, one text covers both and the focus goes to the modify field;
    // otherwise the text and focus name the one that differs. Case counts, so abc1 does not
    // confirm Abc1. A password left empty is confirmed by an empty field.
    const Case cases[] = {
        {"Abc1", "Xyz2", "Abc1", "Xyz2", "", 0},
        {"Abc1", "", "Abc1", "", "", 0},
        {"Abc1", "Xyz2", "abc1", "xyz2", "确认的密码与先前输入的不一致。", S::ConfirmModifyField},
        {"Abc1", "Xyz2", "Abc1", "XYZ2", "确认的修改密码与先前输入的不一致。",
         S::ConfirmModifyField},
        {"Abc1", "", "ABC1", "", "确认的只读密码与先前输入的不一致。", S::ConfirmReadField},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typedRead);
        const auto refusal = S::CheckConfirmation(c.read, c.modify, c.typedRead, c.typedModify);
        // A confirmed case ends here, because refusal then holds no value to read a message or
        // focus from.
        if (*c.message == 0) {
            EXPECT_FALSE(refusal.has_value());
            continue;
        }
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->message, QString::fromUtf8(c.message));
        EXPECT_EQ(refusal->focus, c.focus);
    }
}

}  // namespace
