#pragma once

#include <QDeadlineTimer>
#include <QThread>

#include "platform/db/dberror.h"

namespace fw {

// True when another connection's lock on the file kept the engine from
// reading or writing it beyond the busy timeout: another program is
// writing there (or reading while this one commits), which passes.
bool isBusy(const DbError& error);

// Runs step, and again while another program's writing keeps the engine
// busy (each try has waited the connection's busy timeout), until the
// patience is spent; the last error then stands. Any other error passes at
// once.
template <typename Step>
void whileWriting(const QDeadlineTimer& patience, Step step) {
    for (;;) {
        try {
            step();
            return;
        } catch (const DbError& e) {
            if (!isBusy(e) || patience.hasExpired()) throw;
        }
        QThread::msleep(50);
    }
}

}  // namespace fw
