#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>
#include <memory>

#include "platform/db/database.h"
#include "platform/db/dberror.h"

namespace fw {

class WaitNotice;

// True when another connection's lock on the file kept the engine from
// reading or writing it beyond the busy timeout: another program is
// writing there (or reading while this one commits), which passes.
bool isBusy(const DbError& error);

// The code of the DbError of a wait for another program that the user gave up.
constexpr int kWaitGivenUpError = 0x4b52;

// The patience of one piece of work with another program that writes its
// file: how long it waits for that program in all. A step that the engine
// finds busy runs again until the patience is spent; each try waits for the
// other program no longer than what is left of it (the connection's own
// busy timeout and read patience are set for the try and come back after
// it), so the work ends within its patience. With a text to show, a wait
// longer than a moment shows it through the interaction, with 取消 to give
// the wait up. The box stays from one step to the next, so that a piece of
// work of several steps shows one box however often it waits: the work ends
// it with done() before it says anything of its outcome, a failed step ends
// it itself, and so does the end of the object. What the box lets run while
// it stands runs under this work (fw::EventsUnderWork), and finds the
// connection of the step at work below it (Database::atWorkBelow): every
// wait for another program marks its connection so, whoever runs it, and a
// wait of the connection's own begun within a step is one of its tries.
//
// Errors. run() passes any DbError but a busy engine's at once. When the
// patience is spent the last busy error stands (outlasted() then says so);
// when the user gives the wait up run() throws DbError with the code
// kWaitGivenUpError.
class WriterWait {
public:
    // How long a wait goes unseen, and the longest single try.
    static constexpr int kMomentMs = 400;
    static constexpr int kTryMs = 100;

    explicit WriterWait(int patienceMs);
    // The wait of the person's present action (fw::PersonAction), showing
    // text: one action waits for another program once. In an action whose
    // wait was given up or spent in vain it is one try, without a box; given
    // up or spent here, it spends the action's wait.
    struct OfAction {};
    WriterWait(int patienceMs, const QString& text, OfAction);
    ~WriterWait();
    WriterWait(const WriterWait&) = delete;
    WriterWait& operator=(const WriterWait&) = delete;

    // What a wait longer than a moment shows; empty (the default): nothing.
    void showAs(const QString& text) { m_text = text; }

    // Runs step, whose engine work goes through db, until it passes.
    template <typename Step>
    void run(Database& db, Step step) {
        const Database::WaitMark atWork(db);
        for (;;) {
            const Try attempt(db, *this);
            try {
                step();
                return;
            } catch (const DbError& e) {
                if (!isBusy(e)) {
                    endNotice();
                    throw;
                }
                attempt.busy(e);
            }
        }
    }

    // True when the patience ran out while another program kept writing.
    bool outlasted() const { return m_outlasted; }

    // The waiting is over: the box goes, if one is shown.
    void done();

private:
    void endNotice() { done(); }

    // One try: the connection waits for the other program within it; busy()
    // ends the wait by throwing, or waits out the rest of the try.
    class Try {
    public:
        Try(Database& db, WriterWait& wait);
        ~Try();
        void busy(const DbError& e) const;

    private:
        Database& m_db;
        WriterWait& m_wait;
        const int m_previousTimeout;
        const int m_previousReadPatience;
        int m_timeout = 0;
        QElapsedTimer m_took;
    };

    QDeadlineTimer m_patience;
    QElapsedTimer m_since;
    QString m_text;
    std::unique_ptr<WaitNotice> m_notice;
    bool m_outlasted = false;
    bool m_ofAction = false;
};

}  // namespace fw
