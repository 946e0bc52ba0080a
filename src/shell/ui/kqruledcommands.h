#pragma once

#include <QList>
#include <QtGlobal>
#include <functional>

#include "platform/ui/commands.h"
#include "shell/kqcommandrule.h"

// The handler of a command of an application class T: a member function of
// T or a function that takes it.
template <class T>
struct CKqCommandHandler {
    fw::CommandId id;
    std::function<void(T&)> run;
};

// Enters commands with their rules into a command table: the update handler
// enables each by its rule, and the handler judges the rule again before it
// runs, so a key or a routed call cannot pass a command its operator may
// not run. A handler whose command has no rule in the list is not entered:
// a command nobody declared a rule for stays shut. T answers
// CommandContext() and AllowCommand(rule).
template <class T>
void AddRuledCommands(fw::CommandTable& table, const CKqCommandRules& rules,
                      const QList<CKqCommandHandler<T>>& handlers) {
    for (const CKqCommandHandler<T>& handler : handlers) {
        const CKqCommandRule* found = FindCommandRule(rules, handler.id);
        if (!found) {
            qWarning("command %u has a handler but no rule", handler.id);
            continue;
        }
        const CKqCommandRule rule = *found;
        const std::function<void(T&)> run = handler.run;
        table.addHandler(handler.id, handler.id, [rule, run](fw::CmdTarget& target, fw::CommandId) {
            T& self = dynamic_cast<T&>(target);
            if (self.AllowCommand(rule)) run(self);
        });
        table.addUpdater(handler.id, handler.id,
                         [rule](fw::CmdTarget& target, fw::CommandState& state) {
                             T& self = dynamic_cast<T&>(target);
                             state.enable(JudgeCommand(rule, self.CommandContext()) ==
                                          CKqCommandVerdict::Allowed);
                         });
    }
}
