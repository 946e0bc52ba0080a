#include "platform/db/writerwait.h"

#include <QThread>

#include "platform/sys/eventwork.h"
#include "platform/sys/interaction.h"

namespace fw {

WriterWait::WriterWait(int patienceMs) : m_patience(qMax(0, patienceMs)) {
    m_since.start();
}

WriterWait::WriterWait(int patienceMs, const QString& text, OfAction)
    : WriterWait(PersonAction::waitsNot() ? 0 : patienceMs) {
    m_ofAction = true;
    if (!PersonAction::waitsNot()) m_text = text;
}

WriterWait::~WriterWait() = default;

void WriterWait::done() {
    m_notice.reset();
}

WriterWait::Try::Try(Database& db, WriterWait& wait)
    : m_db(db),
      m_wait(wait),
      m_previousTimeout(db.busyTimeout()),
      m_previousReadPatience(db.readPatience()) {
    m_timeout = int(qMin<qint64>(kTryMs, qMax<qint64>(0, wait.m_patience.remainingTime())));
    m_db.setBusyTimeout(m_timeout);
    m_db.setReadPatience(m_timeout);
    m_took.start();
}

WriterWait::Try::~Try() {
    m_db.setBusyTimeout(m_previousTimeout);
    m_db.setReadPatience(m_previousReadPatience);
}

void WriterWait::Try::busy(const DbError& e) const {
    if (m_wait.m_patience.hasExpired()) {
        m_wait.m_outlasted = true;
        m_wait.endNotice();
        if (m_wait.m_ofAction) PersonAction::spendWait();
        throw e;
    }
    // The box lets the program's events run: they run under this work.
    const EventsUnderWork underWork;
    if (!m_wait.m_text.isEmpty() && !m_wait.m_notice && m_wait.m_since.elapsed() >= kMomentMs)
        m_wait.m_notice = interaction().showWait(m_wait.m_text);
    if (m_wait.m_notice && m_wait.m_notice->givenUp()) {
        m_wait.endNotice();
        if (m_wait.m_ofAction) PersonAction::spendWait();
        throw DbError(e.text(), kWaitGivenUpError);
    }
    // An engine that answered busy at once (two programs each waiting for
    // the other's lock) is asked again only once the try's time is over.
    const qint64 rest = qMin<qint64>(m_timeout - m_took.elapsed(),
                                     qMax<qint64>(0, m_wait.m_patience.remainingTime()));
    if (rest > 0) QThread::msleep(quint64(rest));
}

}  // namespace fw
