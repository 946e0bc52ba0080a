/*
 * Answers every request for the time from one static value, which replaces the system clock while
 * it is valid.
 */
#include "platform/sys/clock.h"

namespace fw::clock {

namespace {

// Invalid while the system clock is in use.
QDateTime& fixedTime() {
    static QDateTime fixed;
    return fixed;
}

}  // namespace

QDateTime now() {
    const QDateTime& fixed = fixedTime();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

QDate today() {
    return now().date();
}

void setFixed(const QDateTime& fixed) {
    fixedTime() = fixed;
}

void reset() {
    fixedTime() = QDateTime();
}

// The old value is saved before the new one is set, so nested objects restore correctly in reverse
// order.
FixedTime::FixedTime(const QDateTime& fixed) : m_previous(fixedTime()) {
    setFixed(fixed);
}

FixedTime::~FixedTime() {
    setFixed(m_previous);
}

}  // namespace fw::clock
