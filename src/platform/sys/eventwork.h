#pragma once

namespace fw {

// What the events of the program run under, as the data layer needs to know
// it. Both marks belong to the thread that runs the events.
//
// EventsUnderWork marks the events that a piece of work lets run while it
// stands (the wait box of a wait for another program, a progress bar that
// keeps the windows painted): they run under that work, which may hold a
// data file in a transaction or wait for another program on it. The data
// layer keeps what they start off such a connection (Database::atWorkBelow),
// so that nothing a window shows is read inside another window's
// transaction, which may still be rolled back.
//
// PersonAction marks one action of the person or of the program's timers (a
// click, a key, a context menu, a timer's tick) with all it runs; an action
// that runs within another (inside a modal dialog, under a wait box) is one
// of its own. A piece of work that waits for another program in vain, or
// whose wait the person gave up, waits no more in the same action
// (Database's waits): one action, one wait. An action of the program's own
// that only keeps the windows up to date (the states of the tool bar's
// buttons) waits for no other program at all: a file another program
// keeps busy leaves it as it was.
class EventsUnderWork {
public:
    EventsUnderWork();
    ~EventsUnderWork();
    EventsUnderWork(const EventsUnderWork&) = delete;
    EventsUnderWork& operator=(const EventsUnderWork&) = delete;

    // How deep such events run now; 0 outside them.
    static int level();
};

class PersonAction {
public:
    enum Kind { Waits, WaitsNot };
    explicit PersonAction(Kind kind = Waits);
    ~PersonAction();
    PersonAction(const PersonAction&) = delete;
    PersonAction& operator=(const PersonAction&) = delete;

    // Whether the innermost action waits for no other program: it is one
    // that never does, or one whose wait was given up or spent in vain
    // (spendWait), outside an action never.
    static bool waitsNot();
    static void spendWait();

private:
    bool m_outerWaitsNot;
};

}  // namespace fw
