#pragma once

#include <QList>
#include <QString>
#include <functional>

// Commands: numeric ids sent by menus, tool bars, accelerators and buttons,
// handled by the objects on a route in a fixed order. Each class of a
// command target has one table of handlers and update handlers, chained to
// the table of its base class; an object looks a command up in its class's
// table and then in the base tables.
namespace fw {

using CommandId = unsigned int;

// What update handlers say of a command before it is shown or run.
class CommandState {
public:
    explicit CommandState(CommandId id) : m_id(id) {}

    CommandId id() const { return m_id; }

    void enable(bool on = true) { m_enabled = on; }
    void setCheck(bool on = true) {
        m_checked = on;
        m_checkSet = true;
    }
    void setText(const QString& text) {
        m_text = text;
        m_textSet = true;
    }
    // Why the command cannot run now; a grey menu item or tool bar button
    // says it in its tool tip.
    void setHint(const QString& hint) { m_hint = hint; }

    bool enabled() const { return m_enabled; }
    bool checked() const { return m_checked; }
    bool checkSet() const { return m_checkSet; }
    const QString& text() const { return m_text; }
    bool textSet() const { return m_textSet; }
    const QString& hint() const { return m_hint; }

private:
    CommandId m_id;
    bool m_enabled = false;
    bool m_checked = false;
    bool m_checkSet = false;
    QString m_text;
    bool m_textSet = false;
    QString m_hint;
};

class CmdTarget;

// One class's handlers, chained to its base class's table.
class CommandTable {
public:
    using Handler = std::function<void(CmdTarget&, CommandId)>;
    using Updater = std::function<void(CmdTarget&, CommandState&)>;

    explicit CommandTable(const CommandTable* base = nullptr) : m_base(base) {}

    void addHandler(CommandId first, CommandId last, Handler handler);
    void addUpdater(CommandId first, CommandId last, Updater updater);

    // The handler of a command in this table or, failing that, in the base
    // tables; nullptr when none has one.
    const Handler* findHandler(CommandId id) const;
    const Updater* findUpdater(CommandId id) const;

private:
    template <class F>
    struct Entry {
        CommandId first;
        CommandId last;
        F call;
    };
    const CommandTable* m_base;
    QList<Entry<Handler>> m_handlers;
    QList<Entry<Updater>> m_updaters;
};

// A table filled with member functions of the class T:
//
//   const fw::CommandTable* MyView::commandTable() const {
//       static const auto table = fw::CommandTableOf<MyView>(fw::View::commandTable())
//           .on(ID_EDIT_COPY, &MyView::onEditCopy)
//           .update(ID_EDIT_COPY, &MyView::onUpdateEditCopy);
//       return &table;
//   }
template <class T>
class CommandTableOf : public CommandTable {
public:
    explicit CommandTableOf(const CommandTable* base) : CommandTable(base) {}

    CommandTableOf& on(CommandId id, void (T::*fn)()) {
        addHandler(id, id, [fn](CmdTarget& t, CommandId) { (cast(t).*fn)(); });
        return *this;
    }
    CommandTableOf& onRange(CommandId first, CommandId last, void (T::*fn)(CommandId)) {
        addHandler(first, last, [fn](CmdTarget& t, CommandId id) { (cast(t).*fn)(id); });
        return *this;
    }
    CommandTableOf& update(CommandId id, void (T::*fn)(CommandState&)) {
        addUpdater(id, id, [fn](CmdTarget& t, CommandState& s) { (cast(t).*fn)(s); });
        return *this;
    }
    CommandTableOf& updateRange(CommandId first, CommandId last, void (T::*fn)(CommandState&)) {
        addUpdater(first, last, [fn](CmdTarget& t, CommandState& s) { (cast(t).*fn)(s); });
        return *this;
    }

private:
    static T& cast(CmdTarget& target) { return dynamic_cast<T&>(target); }
};

// An object that receives commands.
class CmdTarget {
public:
    virtual ~CmdTarget() = default;

    // The table of the object's class (the base table is empty). A derived
    // class overrides this with its own table chained to its base's.
    virtual const CommandTable* commandTable() const;

    // The targets a command visits when it starts at this object, in order;
    // by default this object alone. Views add their document, frames put the
    // active view's route before themselves.
    virtual QList<CmdTarget*> commandRoute();

    // Runs the command in this object's own tables; true when a handler ran.
    bool handleCommand(CommandId id);
};

// The state of a command along the route that starts at target: the first
// target with an update handler decides; without one anywhere, the command
// is enabled when some target has a handler for it, else disabled.
CommandState queryCommand(CmdTarget& target, CommandId id);

// Sends a command along the route that starts at target, to the first
// target with a handler; true when one ran. Menus, tool bars and keys use
// runCommand, which sends only an enabled command.
bool routeCommand(CmdTarget& target, CommandId id);
bool runCommand(CmdTarget& target, CommandId id);

}  // namespace fw
