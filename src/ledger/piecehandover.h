#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

// Pieces of work handed from one thread to another, at most a few waiting,
// so that memory stays flat however much work goes through. A piece taken
// serves again once the taker is done with it: its memory is at hand, where
// a new piece's pages would first have to be handed over by the system.
// Piece has a clear() that empties it and keeps its room.
//
// The giver puts pieces and closes the hand-over when it has no more (with
// what it threw, if anything); the taker takes them in order, and stops the
// hand-over when it wants no more, or fails it with what it threw.
//
// Errors. Put and Drain rethrow what the taker failed with; Take rethrows
// what the giver closed with, once every piece put before is taken.
template <typename Piece>
class PieceHandOver {
public:
    explicit PieceHandOver(std::size_t ahead) : m_ahead(ahead) {}
    PieceHandOver(const PieceHandOver&) = delete;
    PieceHandOver& operator=(const PieceHandOver&) = delete;

    // Hands the piece over once there is room, and puts an empty one in its
    // place; false, with the piece kept, when the taker stopped.
    bool Put(Piece& piece) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock,
                       [this] { return m_pieces.size() < m_ahead || m_stopped || m_failure; });
        if (m_failure) std::rethrow_exception(m_failure);
        if (m_stopped) return false;
        m_pieces.push_back(std::move(piece));
        if (!m_spare.empty()) {
            piece = std::move(m_spare.back());
            m_spare.pop_back();
        } else {
            piece = Piece();
        }
        lock.unlock();
        m_changed.notify_all();
        return true;
    }
    // No more pieces come; failure, when given, is what the giver threw.
    void Close(std::exception_ptr failure = nullptr) {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            m_closedWith = std::move(failure);
        }
        m_changed.notify_all();
    }
    // Waits until every piece put is taken and done with.
    void Drain() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return (m_pieces.empty() && !m_taken) || m_failure; });
        if (m_failure) std::rethrow_exception(m_failure);
    }

    // The next piece in place of the one given, which is done with; false
    // once the hand-over is closed and every piece taken.
    bool Take(Piece& piece) {
        piece.clear();
        std::unique_lock lock(m_mutex);
        if (m_taken && m_spare.size() < m_ahead) m_spare.push_back(std::move(piece));
        m_taken = false;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_pieces.empty() || m_closed || m_stopped; });
        if (m_pieces.empty() || m_stopped) {
            if (m_closedWith && !m_stopped) std::rethrow_exception(m_closedWith);
            return false;
        }
        piece = std::move(m_pieces.front());
        m_pieces.pop_front();
        m_taken = true;
        lock.unlock();
        m_changed.notify_all();
        return true;
    }
    // The taker wants no more pieces: a Put waiting for room, and every one
    // after, answers false.
    void Stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
    }
    bool Stopped() const {
        std::lock_guard lock(m_mutex);
        return m_stopped;
    }
    // The taker failed: the giver's next Put or Drain rethrows failure.
    void Fail(std::exception_ptr failure) {
        {
            std::lock_guard lock(m_mutex);
            m_failure = std::move(failure);
            m_taken = false;
        }
        m_changed.notify_all();
    }

private:
    const std::size_t m_ahead;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Piece> m_pieces;  // put, not taken yet
    std::vector<Piece> m_spare;  // done with, to be filled again
    bool m_taken = false;        // the taker holds a piece it has not done with
    bool m_closed = false;
    bool m_stopped = false;
    std::exception_ptr m_closedWith;  // what the giver threw
    std::exception_ptr m_failure;     // what the taker threw
};
