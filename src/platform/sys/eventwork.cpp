/*
 * Keeps per-thread marks that two scope objects raise on construction and put back on destruction,
 * so nested work restores the state around it.
 */
#include "platform/sys/eventwork.h"

namespace fw {

namespace {

thread_local int t_underWork = 0;
thread_local int t_actions = 0;  // how deep actions nest
thread_local bool t_waitsNot = false;

}  // namespace

EventsUnderWork::EventsUnderWork() {
    ++t_underWork;
}

EventsUnderWork::~EventsUnderWork() {
    --t_underWork;
}

int EventsUnderWork::level() {
    return t_underWork;
}

// The outer mark is kept in the object, so nested actions must end in the reverse order of their
// start.
PersonAction::PersonAction(Kind kind) : m_outerWaitsNot(t_waitsNot) {
    ++t_actions;
    t_waitsNot = kind == WaitsNot;
}

PersonAction::~PersonAction() {
    --t_actions;
    t_waitsNot = m_outerWaitsNot;
}

bool PersonAction::waitsNot() {
    return t_waitsNot;
}

// Outside an action nothing is marked, as no destructor would clear it.
void PersonAction::spendWait() {
    if (t_actions > 0) t_waitsNot = true;
}

}  // namespace fw
