#pragma once

// Named pipes in a folder the program reads, and a watch that keeps a test
// from waiting for ever on a reader that opened one.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kqtest {

// A named pipe in place of whatever the path named.
inline bool MakePipe(const QString& path) {
    QFile::remove(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Once the limit has passed without Stop, opens the pipe's writing end and
// closes it again until Stop, so that a reader waiting in its opening or
// its reading sees the end of it; stuck() then says so.
class PipeWatch {
public:
    PipeWatch(const QString& pipe, std::chrono::milliseconds limit)
        : m_pipe(QFile::encodeName(pipe)), m_thread([this, limit] { Watch(limit); }) {}
    ~PipeWatch() { Stop(); }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }
    bool stuck() const { return m_stuck; }

private:
    void Watch(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, limit, [this] { return m_stopped; })) return;
        m_stuck = true;
        while (
            !m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_stopped; })) {
            const int fd = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
    }

    QByteArray m_pipe;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    bool m_stuck = false;
    std::thread m_thread;
};

}  // namespace kqtest
