/*
 * Finds and runs the code for a numeric command. A lookup walks a class's table and then its base
 * tables, and the free functions repeat that lookup for the targets on a route. runCommand asks
 * for the state first and sends the command only when it is enabled.
 */
#include "platform/ui/commands.h"

namespace fw {

void CommandTable::addHandler(CommandId first, CommandId last, Handler handler) {
    // Both ends of the range belong to it. Where ranges in one table overlap, the entry added
    // first wins.
    m_handlers.append({first, last, std::move(handler)});
}

void CommandTable::addUpdater(CommandId first, CommandId last, Updater updater) {
    m_updaters.append({first, last, std::move(updater)});
}

const CommandTable::Handler* CommandTable::findHandler(CommandId id) const {
    // The derived table comes first, so its entry hides a base entry for the same id.
    for (const CommandTable* table = this; table; table = table->m_base)
        for (const auto& entry : table->m_handlers)
            if (id >= entry.first && id <= entry.last) return &entry.call;
    return nullptr;
}

const CommandTable::Updater* CommandTable::findUpdater(CommandId id) const {
    for (const CommandTable* table = this; table; table = table->m_base)
        for (const auto& entry : table->m_updaters)
            if (id >= entry.first && id <= entry.last) return &entry.call;
    return nullptr;
}

const CommandTable* CmdTarget::commandTable() const {
    static const CommandTable empty;
    return &empty;
}

QList<CmdTarget*> CmdTarget::commandRoute() {
    return {this};
}

bool CmdTarget::handleCommand(CommandId id) {
    const CommandTable::Handler* handler = commandTable()->findHandler(id);
    if (!handler) return false;
    (*handler)(*this, id);
    return true;
}

namespace {

// The route without repeated targets (a view's document may also be
// reached through another view of the same frame).
QList<CmdTarget*> routeOf(CmdTarget& target) {
    QList<CmdTarget*> route;
    // Null targets are dropped, and a repeated one keeps its first place.
    for (CmdTarget* t : target.commandRoute())
        if (t && !route.contains(t)) route.append(t);
    return route;
}

}  // namespace

CommandState queryCommand(CmdTarget& target, CommandId id) {
    CommandState state(id);
    const QList<CmdTarget*> route = routeOf(target);
    for (CmdTarget* t : route) {
        if (const CommandTable::Updater* updater = t->commandTable()->findUpdater(id)) {
            // Enabled before the updater runs, so an updater that sets just a check mark or text
            // leaves the command enabled.
            state.enable(true);
            (*updater)(*t, state);
            return state;
        }
    }
    // Reached only when the whole route has no updater; an updater further along still outranks an
    // earlier handler.
    for (CmdTarget* t : route) {
        if (t->commandTable()->findHandler(id)) {
            state.enable(true);
            break;
        }
    }
    return state;
}

bool routeCommand(CmdTarget& target, CommandId id) {
    for (CmdTarget* t : routeOf(target))
        if (t->handleCommand(id)) return true;
    return false;
}

bool runCommand(CmdTarget& target, CommandId id) {
    if (!queryCommand(target, id).enabled()) return false;
    return routeCommand(target, id);
}

}  // namespace fw
