/*
 * Decides whether a command may run and what a refusal says. JudgeCommand weighs a rule against
 * the operator and the open documents, CommandRefusalText turns the verdict into a message, and
 * FindCommandRule looks a rule up by command id in a list such as the shell's own table. That
 * table is built on the first call and shared afterwards.
 */
#include "shell/kqcommandrule.h"

#include "res/commandids.h"
#include "shell/kqenvironment.h"
#include "shell/yeardatafile.h"

CKqCommandRule CKqCommandRule::ModuleRight(int moduleNo, const QString& code) {
    return Right({WidenRightCode(moduleNo, code)});
}

CKqCommandVerdict JudgeCommand(const CKqCommandRule& rule, const CKqCommandContext& context) {
    if (rule.administrator || !rule.rights.isEmpty()) {
        // Operator "101" passes by number only where the rule sets administrator; under a rule
        // with rights alone it needs one of the codes like any other operator.
        bool granted = rule.administrator && context.operatorNo == QStringLiteral("101");
        for (const QString& code : rule.rights)
            granted = granted || CKqEnvironment::RightsHold(context.rights, code);
        if (!granted) return CKqCommandVerdict::NoRight;
    }
    if (rule.noDocument && context.documentOpen) return CKqCommandVerdict::DocumentOpen;
    return CKqCommandVerdict::Allowed;
}

QString CommandRefusalText(CKqCommandVerdict verdict) {
    switch (verdict) {
        case CKqCommandVerdict::NoRight:
            return QStringLiteral("当前操作员没有此项操作的权限！");
        case CKqCommandVerdict::DocumentOpen:
            return QStringLiteral("请先关闭所有文档窗口，再做此项操作！");
        case CKqCommandVerdict::Allowed:
            break;
    }
    return QString();
}

// The result points into the list, so it must not outlive the list or a change to it. With a
// duplicate id the first entry wins.
const CKqCommandRule* FindCommandRule(const CKqCommandRules& rules, unsigned id) {
    for (const CKqCommandRuleEntry& entry : rules)
        if (entry.id == id) return &entry.rule;
    return nullptr;
}

const CKqCommandRules& ShellCommandRules() {
    using R = CKqCommandRule;
    static const CKqCommandRules rules = {
        {res::ID_APP_ABOUT, R::Always()},       {res::ID_HELP_FINDER, R::Always()},
        {res::ID_KQ_CALCULATOR, R::Always()},   {res::ID_KQ_LOGIN, R::NoDocument()},
        {res::ID_FILE_NEW, R::Always()},        {res::ID_FILE_OPEN, R::Always()},
        {res::ID_KQ_NEW_YEAR_FILE, R::Admin()}, {res::ID_KQ_VIEW_LOG, R::Admin()},
    };
    return rules;
}
