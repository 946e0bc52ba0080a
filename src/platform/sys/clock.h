#pragma once

#include <QDate>
#include <QDateTime>

// The program's clock: the current local date and time. Everything that
// stamps or shows "now" (formula dates, log entries, default periods) asks
// here, so that tests can fix the time.
namespace fw::clock {

// The current local date and time, or the fixed time while one is set.
QDateTime now();

// The current local date.
QDate today();

// Fixes the clock at the given local date and time; an invalid value gives
// the system clock back.
void setFixed(const QDateTime& fixed);

// Gives the system clock back.
void reset();

// Fixes the clock for the lifetime of the object and restores the clock that
// stood before when it ends.
class FixedTime {
public:
    explicit FixedTime(const QDateTime& fixed);
    ~FixedTime();
    FixedTime(const FixedTime&) = delete;
    FixedTime& operator=(const FixedTime&) = delete;

private:
    QDateTime m_previous;
};

}  // namespace fw::clock
