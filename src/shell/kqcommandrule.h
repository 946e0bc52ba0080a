#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Who may run a command of the application and when. A rule without an
// administrator flag and without rights grants the command to everybody;
// otherwise the administrator (operator "101") or any operator holding one
// of the rights may run it. A rule with noDocument also needs every
// document window closed.
struct CKqCommandRule {
    bool administrator = false;
    QStringList rights;  // four-character right codes, any one of which grants
    bool noDocument = false;

    static CKqCommandRule Always() { return {}; }
    static CKqCommandRule Admin() { return {true, {}, false}; }
    static CKqCommandRule Right(const QStringList& rights) { return {false, rights, false}; }
    // A module's two-character right written out: module 1 and "26" give "0126".
    static CKqCommandRule ModuleRight(int moduleNo, const QString& code);
    static CKqCommandRule NoDocument() { return {false, {}, true}; }
    CKqCommandRule& WithoutDocument() {
        noDocument = true;
        return *this;
    }
};

// What the rules look at: the logged-in operator's number and rights text
// (each code followed by one blank) and whether a document window is open.
struct CKqCommandContext {
    QString operatorNo;
    QString rights;
    bool documentOpen = false;
};

enum class CKqCommandVerdict { Allowed, NoRight, DocumentOpen };

// The verdict of a rule in a context; a missing right is said before an
// open document.
CKqCommandVerdict JudgeCommand(const CKqCommandRule& rule, const CKqCommandContext& context);
// What a refused command says; empty for an allowed one.
QString CommandRefusalText(CKqCommandVerdict verdict);

// A command of the application's menus (its id) with its rule. Each layer
// that builds commands of the application declares their rules beside them;
// the application object enters them with their handlers.
struct CKqCommandRuleEntry {
    unsigned id;
    CKqCommandRule rule;
};
using CKqCommandRules = QList<CKqCommandRuleEntry>;

// The rule of a command in a list; null when the list has none for it.
const CKqCommandRule* FindCommandRule(const CKqCommandRules& rules, unsigned id);

// The shell's own commands of the main menu's 文件, 系统 and 帮助: about,
// help, calculator, log-in, new and open, the new year file and the log.
const CKqCommandRules& ShellCommandRules();
