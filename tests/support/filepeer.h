#pragma once

// The test's end of kq_filepeer, a second program on a data file: started
// with its command, read line by line, ended by closing its input, or
// killed as a crash would end it.

#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kqtest {

class FilePeer {
public:
    explicit FilePeer(const QStringList& arguments) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(KQ_FILEPEER), arguments);
        m_process.waitForStarted(10000);
    }
    ~FilePeer() { end(); }
    FilePeer(const FilePeer&) = delete;
    FilePeer& operator=(const FilePeer&) = delete;

    // The next line the peer says; empty when it says none within the time.
    QString nextLine(int ms = 30000) {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine()) {
            const int left = ms - int(timer.elapsed());
            if (left <= 0 || m_process.state() == QProcess::NotRunning) break;
            m_process.waitForReadyRead(left);
        }
        if (!m_process.canReadLine()) return {};
        QString line = QString::fromUtf8(m_process.readLine());
        return line.trimmed();
    }
    // Writes a line to the peer's input now.
    void send(const QByteArray& line) {
        m_process.write(line + '\n');
        m_process.waitForBytesWritten(10000);
    }
    // Every line until the peer ends.
    QStringList rest(int ms = 120000) {
        m_process.closeWriteChannel();
        m_process.waitForFinished(ms);
        QStringList lines;
        while (m_process.canReadLine()) lines << QString::fromUtf8(m_process.readLine()).trimmed();
        return lines;
    }
    // Ends the peer as it would end itself: its input closes.
    void end() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(60000)) kill();
    }
    // Ends it as a crash would, at once.
    void kill() {
        if (m_process.state() == QProcess::NotRunning) return;
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(10000);
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

}  // namespace kqtest
