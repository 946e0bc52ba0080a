#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/ui/commands.h"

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

// A command of an application class with its rule and its handler, a member
// function of the class T.
template <class T>
struct CKqRuledCommand {
    fw::CommandId id;
    CKqCommandRule rule;
    void (T::*run)();
};

// The rule of a command in a list of ruled commands; null when it has none.
template <class T>
const CKqCommandRule* FindCommandRule(const QList<CKqRuledCommand<T>>& commands, fw::CommandId id) {
    for (const auto& command : commands)
        if (command.id == id) return &command.rule;
    return nullptr;
}

// Enters ruled commands into a command table: the update handler enables
// each by its rule, and the handler judges the rule again before it runs,
// so a key or a routed call cannot pass a command its operator may not run.
// T answers CommandContext() and AllowCommand(rule).
template <class T>
void AddRuledCommands(fw::CommandTable& table, const QList<CKqRuledCommand<T>>& commands) {
    for (const auto& command : commands) {
        const CKqCommandRule rule = command.rule;
        const auto run = command.run;
        table.addHandler(command.id, command.id, [rule, run](fw::CmdTarget& target, fw::CommandId) {
            T& self = dynamic_cast<T&>(target);
            if (self.AllowCommand(rule)) (self.*run)();
        });
        table.addUpdater(command.id, command.id,
                         [rule](fw::CmdTarget& target, fw::CommandState& state) {
                             T& self = dynamic_cast<T&>(target);
                             state.enable(JudgeCommand(rule, self.CommandContext()) ==
                                          CKqCommandVerdict::Allowed);
                         });
    }
}
