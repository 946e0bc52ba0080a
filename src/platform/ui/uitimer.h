#pragma once

#include <QTimer>
#include <functional>
#include <map>
#include <memory>

// Numbered timers of a window: each started timer calls the window's timer
// handler with its number at every interval until it is stopped. Starting
// a number again restarts it with the new interval.
namespace fw {

class TimerSet {
public:
    explicit TimerSet(std::function<void(unsigned)> onTimer) : m_onTimer(std::move(onTimer)) {}
    ~TimerSet();
    TimerSet(const TimerSet&) = delete;
    TimerSet& operator=(const TimerSet&) = delete;

    void start(unsigned id, int intervalMs);
    void stop(unsigned id);
    void stopAll();

    bool isActive(unsigned id) const { return m_timers.count(id) != 0; }
    // The interval of a running timer; -1 when it does not run.
    int interval(unsigned id) const;

    // Runs the handler for a running timer now, as its interval would.
    void fire(unsigned id);

private:
    std::function<void(unsigned)> m_onTimer;
    std::map<unsigned, std::unique_ptr<QTimer>> m_timers;
};

}  // namespace fw
