/*
 * Keeps one QTimer for each running number in a map, where being present means running; a timeout
 * goes through fire, which checks this before it calls the handler.
 */
#include "platform/ui/uitimer.h"

namespace fw {

void TimerSet::start(unsigned id, int intervalMs) {
    auto& timer = m_timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, [this, id] { fire(id); });
    }
    // A negative interval becomes 0, which fires at each pass of the event loop.
    timer->start(qMax(0, intervalMs));
}

void TimerSet::stop(unsigned id) {
    const auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    // The handler may stop its own timer while the timer is signalling.
    QTimer* timer = it->second.release();
    // Once erased, the number counts as stopped, even within its own handler.
    m_timers.erase(it);
    timer->stop();
    timer->disconnect();
    timer->deleteLater();
}

void TimerSet::stopAll() {
    while (!m_timers.empty()) stop(m_timers.begin()->first);
}

TimerSet::~TimerSet() {
    stopAll();
}

int TimerSet::interval(unsigned id) const {
    const auto it = m_timers.find(id);
    return it == m_timers.end() ? -1 : it->second->interval();
}

void TimerSet::fire(unsigned id) {
    if (isActive(id) && m_onTimer) m_onTimer(id);
}

}  // namespace fw
