/*
 * Checks the rules that decide whether a menu command is allowed, by calling the judgement
 * directly with made-up operators, rights and document states; the tests open no year file and run
 * no command. RuleOf finds a command's rule across the three layers, and Enabled turns the verdict
 * on it into a yes or no for the matrix test. The second test looks at the verdict itself, because
 * its order and its refusal texts matter there. The last test covers the month text that the
 * depreciation command works with.
 */
#include <gtest/gtest.h>

#include "admin/admincommandrules.h"
#include "app/accountcommands.h"
#include "res/commandids.h"
#include "shell/kqcommandrule.h"

namespace {

// Every rule of the application's commands, found in the layers that
// declare them.
const CKqCommandRule* RuleOf(unsigned id) {
    // The layers are searched in this order and the first match is returned, so a second rule for
    // the same id in a later layer would go unseen here.
    for (const CKqCommandRules* rules :
         {&ShellCommandRules(), &AdminCommandRules(), &AccountCommandRules()})
        if (const CKqCommandRule* rule = FindCommandRule(*rules, id)) return rule;
    return nullptr;
}

// The operators the matrix looks at: the administrator without any right,
// another operator without rights and another one holding every right the
// menus name.
const CKqCommandContext kAdmin{"101", "", false};
// Shares the number 102 with kHolder, so a difference between their columns can come only from the
// rights string.
const CKqCommandContext kPlain{"102", "", false};
// Each code is four digits followed by a space, the last one too. Commands that stay "110000" in
// the matrix show that holding all these codes does not replace being operator 101.
const CKqCommandContext kHolder{
    "102", "0002 0003 0004 0005 0006 0007 0112 0119 0120 0121 0123 0126 0127 0128 0131 0132 ",
    false};

// The context is taken by value, so setting documentOpen leaves the shared operator constants as
// they are. A command without a rule counts as enabled.
bool Enabled(unsigned id, CKqCommandContext context, bool documentOpen) {
    context.documentOpen = documentOpen;
    const CKqCommandRule* rule = RuleOf(id);
    return !rule || JudgeCommand(*rule, context) == CKqCommandVerdict::Allowed;
}

// Each row: the command and its state for the administrator, the operator
// without rights and the holder of every right, each first without and
// then with a document window open ('1' enabled).
struct Row {
    unsigned id;
    const char* states;
};

TEST(CommandRules, EnablingMatrixOverOperatorsRightsAndOpenDocuments) {
    using namespace res;
    const Row rows[] = {
        {ID_APP_ABOUT, "111111"},
        {ID_HELP_FINDER, "111111"},
        {ID_KQ_CALCULATOR, "111111"},
        {ID_KQ_LOGIN, "101010"},
        {ID_FILE_NEW, "111111"},
        {ID_FILE_OPEN, "111111"},
        {ID_FILE_PRINT_SETUP, "111111"},
        {ID_KQ_OPERATORS, "110000"},
        {ID_KQ_PASSWORD, "111111"},
        {ID_KQ_NEW_YEAR_FILE, "110000"},
        {ID_KQ_YEAR_FILE_INFO, "110000"},
        {ID_KQ_YEAR_END, "110000"},
        {ID_KQ_BUSINESS_MONTH, "110000"},
        {ID_KQ_COMPACT_DATA, "110000"},
        {ID_KQ_COMPACT_LOG, "110000"},
        {ID_KQ_VIEW_LOG, "110000"},
        {ID_KQ_BACKUP, "100010"},
        {ID_KQ_RESTORE, "110000"},
        {ID_KQ_DATA_CHECK, "000011"},
        {ID_KQ_SPECIAL_PRINT, "000011"},
        {ID_KQ_SQL, "100010"},
        {ID_KQ_IMPORT_TEXT, "110000"},
        {ID_KQ_EXPORT_TEXT, "110000"},
        {ID_ZW_CURRENCIES, "000011"},
        {ID_ZW_ACCOUNTS, "111111"},
        {ID_ZW_OPENING_BALANCES, "000011"},
        {ID_ZW_VOUCHER_CLASSES, "000011"},
        {ID_ZW_ENTRY_TEMPLATES, "000011"},
        {ID_KQ_VARIABLES, "000011"},
        {ID_ZW_CLOSE_MONTH, "000011"},
        {ID_ZW_GENERATOR_SOURCES, "000010"},
        {ID_ZW_GENERATOR_LINKS, "000010"},
        {ID_ZW_GENERATOR_SELECT, "000010"},
        {ID_ZW_DEPRECIATION, "000011"},
        {ID_ZW_ENTRY_TYPES, "000011"},
    };
    for (const Row& row : rows) {
        QString states;
        // The loop nesting fixes the order of the six characters. For ID_KQ_BACKUP, "100010" means
        // that the administrator and the holder may run it while no document is open, and the
        // plain operator never.
        for (const CKqCommandContext& who : {kAdmin, kPlain, kHolder})
            for (const bool document : {false, true})
                states += Enabled(row.id, who, document) ? u'1' : u'0';
        EXPECT_EQ(states, QString::fromLatin1(row.states)) << "command " << row.id;
    }
}

TEST(CommandRules, SingleRightsGrantOnlyTheirCommandsAndOnlyWholeCodes) {
    using namespace res;
    struct Case {
        const char* rights;
        unsigned id;
        bool documentOpen;
        CKqCommandVerdict verdict;
    };
    // "00061 " begins with 0006 and "10112 " ends with 0112, so a plain substring search would
    // wrongly grant both.
    const Case cases[] = {
        {"0006 ", ID_KQ_BACKUP, false, CKqCommandVerdict::Allowed},
        {"0006 ", ID_KQ_BACKUP, true, CKqCommandVerdict::DocumentOpen},
        {"0006 ", ID_KQ_RESTORE, false, CKqCommandVerdict::NoRight},
        {"0004 ", ID_KQ_DATA_CHECK, false, CKqCommandVerdict::Allowed},
        {"0126 ", ID_ZW_GENERATOR_SOURCES, false, CKqCommandVerdict::Allowed},
        {"0126 ", ID_ZW_GENERATOR_SOURCES, true, CKqCommandVerdict::DocumentOpen},
        // A missing right is said before an open document.
        {"", ID_ZW_GENERATOR_SOURCES, true, CKqCommandVerdict::NoRight},
        // Parts of codes grant nothing.
        {"00061 ", ID_KQ_BACKUP, false, CKqCommandVerdict::NoRight},
        {"10112 ", ID_ZW_OPENING_BALANCES, false, CKqCommandVerdict::NoRight},
        {"012 ", ID_ZW_OPENING_BALANCES, false, CKqCommandVerdict::NoRight},
    };
    for (const Case& c : cases) {
        const CKqCommandContext context{"102", QString::fromLatin1(c.rights), c.documentOpen};
        // The rule is dereferenced unchecked: a command added to these cases must have one.
        EXPECT_EQ(JudgeCommand(*RuleOf(c.id), context), c.verdict)
            << c.rights << " command " << c.id;
    }
    // The administrator is "101" exactly.
    const CKqCommandContext padded{" 101", "", false};
    EXPECT_EQ(JudgeCommand(*RuleOf(ID_KQ_YEAR_END), padded), CKqCommandVerdict::NoRight);
    EXPECT_EQ(CommandRefusalText(CKqCommandVerdict::NoRight),
              QStringLiteral("当前操作员没有此项操作的权限！"));
    EXPECT_EQ(CommandRefusalText(CKqCommandVerdict::DocumentOpen),
              QStringLiteral("请先关闭所有文档窗口，再做此项操作！"));
}

TEST(CommandRules, DepreciationRunsForTheMonthAfterTheBusinessMonth) {
    // The month after is written with two digits and kept within the year: 8 gives "09", 12 stays
    // "12" and -1 gives "01".
    const std::pair<int, const char*> cases[] = {{0, "01"},  {2, "03"},  {8, "09"},
                                                 {11, "12"}, {12, "12"}, {-1, "01"}};
    for (const auto& [businessMonth, text] : cases)
        EXPECT_EQ(DepreciationMonthText(businessMonth), QString::fromLatin1(text)) << businessMonth;
}

}  // namespace
