// Another program that commits while this one reads, driven step by step:
// when the reader's connection begins a statement that reads a table (the
// first such statement, or one after `skip` of them), a connection of its
// own on the file runs the write on a thread of its own, and the reader goes
// on once that write has committed, or once it waits for the reader to let
// go of the file (the file then keeps out even a new read). The write that
// waits commits when the reader's read ends.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/db/database.h"
#include "platform/db/dberror.h"

namespace kqtest {

class CommitBetween {
public:
    using Write = std::function<void(fw::Database&)>;

    CommitBetween(fw::Database& reader, const QString& table, Write write, int skip = 0)
        : m_reader(reader),
          m_table(QStringLiteral("\\bFROM\\s+[\"`\\[]?") + table + QStringLiteral("\\b"),
                  QRegularExpression::CaseInsensitiveOption),
          m_write(std::move(write)),
          m_skip(skip) {
        sqlite3_trace_v2(reader.handle(), SQLITE_TRACE_STMT, &CommitBetween::Traced, this);
    }
    ~CommitBetween() {
        sqlite3_trace_v2(m_reader.handle(), 0, nullptr, nullptr);
        if (m_thread.joinable()) m_thread.join();
    }
    CommitBetween(const CommitBetween&) = delete;
    CommitBetween& operator=(const CommitBetween&) = delete;

    // Whether the reader came to the table and the write began there.
    bool Began() const { return m_began; }
    // Waits for the write to end: whether it committed, and whether it had
    // to wait for the reader to let go of the file.
    bool Committed() {
        if (m_thread.joinable()) m_thread.join();
        return m_committed;
    }
    bool WaitedForTheReader() const { return m_waited; }

private:
    static int Traced(unsigned, void* self, void*, void* sql) {
        auto* me = static_cast<CommitBetween*>(self);
        if (!me->m_began &&
            me->m_table.match(QString::fromUtf8(static_cast<const char*>(sql))).hasMatch() &&
            me->m_seen++ == me->m_skip)
            me->Run();
        return 0;
    }

    void Run() {
        m_began = true;
        const QString path = m_reader.path();
        m_thread = std::thread([this, path] {
            try {
                fw::Database other;
                other.open(path);
                other.setBusyTimeout(30000);
                m_write(other);
                m_committed = true;
            } catch (const fw::DbError& e) {
                ADD_FAILURE() << e.text().toStdString();
            }
            m_ended = true;
        });
        // A read of its own tells when the write holds the file for its
        // commit and waits for the reader.
        sqlite3* probe = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &probe, SQLITE_OPEN_READONLY, nullptr);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!m_ended && std::chrono::steady_clock::now() < deadline) {
            if (sqlite3_exec(probe, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                             nullptr) == SQLITE_BUSY) {
                m_waited = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sqlite3_close(probe);
    }

    fw::Database& m_reader;
    QRegularExpression m_table;
    Write m_write;
    int m_skip;
    int m_seen = 0;
    std::thread m_thread;
    bool m_began = false;
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_committed{false};
    std::atomic<bool> m_waited{false};
};

}  // namespace kqtest
