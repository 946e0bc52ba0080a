#pragma once

// A timer that reads through a connection each time the program's events
// run, as a window's timer does, and notes what each read met: whether the
// connection was at work below the events (fw::Database::atWorkBelow) and
// the code of the read's error, 0 when it read.
//
//   kqtest::EventReads reads(db, [&] { count(); });
//   reads.start();
//   ... work whose wait box runs the events ...
//   reads.stop();

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>
#include <utility>

#include "platform/db/database.h"
#include "platform/db/dberror.h"

namespace kqtest {

class EventReads {
public:
    struct Seen {
        bool atWork = false;
        int code = -1;
    };

    EventReads(fw::Database& db, std::function<void()> read) {
        m_tick.setInterval(0);
        QObject::connect(&m_tick, &QTimer::timeout, [this, &db, read = std::move(read)] {
            Seen s;
            s.atWork = db.atWorkBelow();
            try {
                read();
                s.code = 0;
            } catch (const fw::DbError& e) {
                s.code = e.code();
            }
            m_seen << s;
        });
    }

    // Begins anew, forgetting the reads seen so far.
    void start() {
        m_seen.clear();
        m_tick.start();
    }
    void stop() { m_tick.stop(); }
    const QList<Seen>& seen() const { return m_seen; }

private:
    QTimer m_tick;
    QList<Seen> m_seen;
};

}  // namespace kqtest
