#include "ledger/batchfeed.h"

#include <utility>

BatchFeed::BatchFeed(Count count) : m_count(std::move(count)) {
    m_piece.calls.reserve(kPieceCalls);
}

BatchFeed::~BatchFeed() {
    if (!m_thread.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void BatchFeed::Voucher(const QString& month, const QString& number, const QString& fetchMark,
                        const QString& date, const QString& state) {
    Call& call = m_piece.calls.emplace_back();
    call.voucher = int(m_piece.vouchers.size());
    m_piece.vouchers.push_back({month, number, fetchMark, date, state});
    if (m_piece.calls.size() >= kPieceCalls) Full();
}

void BatchFeed::Line(const QString& account, qint64 direction, double amount, double quantity) {
    m_piece.calls.push_back({account, direction, amount, quantity, -1});
    if (m_piece.calls.size() >= kPieceCalls) Full();
}

void BatchFeed::Full() {
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pieces.size() < kPiecesAhead || m_failure; });
    if (m_failure) std::rethrow_exception(m_failure);
    m_pieces.push_back(std::move(m_piece));
    // A piece counted before serves again: its memory is at hand, where a
    // new one's pages would first have to be handed over by the system.
    if (!m_spare.empty()) {
        m_piece = std::move(m_spare.back());
        m_spare.pop_back();
    } else {
        m_piece = Piece();
    }
    lock.unlock();
    m_changed.notify_all();
    m_piece.calls.reserve(kPieceCalls);
}

void BatchFeed::Finish() {
    if (m_thread.joinable()) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return (m_pieces.empty() && !m_busy) || m_failure; });
        if (m_failure) std::rethrow_exception(m_failure);
    }
    // The last calls, fewer than a piece, are counted here: the thread has
    // counted every piece before them.
    Piece rest = std::move(m_piece);
    m_piece = Piece();
    if (!rest.calls.empty()) m_count(rest);
}

void BatchFeed::Run() {
    for (;;) {
        Piece piece;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_pieces.empty() || m_stop; });
            if (m_stop) return;
            piece = std::move(m_pieces.front());
            m_pieces.pop_front();
            m_busy = true;
        }
        m_changed.notify_all();
        std::exception_ptr failure;
        try {
            m_count(piece);
        } catch (...) {
            failure = std::current_exception();
        }
        piece.calls.clear();
        piece.vouchers.clear();
        {
            std::lock_guard lock(m_mutex);
            m_busy = false;
            if (failure) m_failure = failure;
            if (m_spare.size() < kPiecesAhead) m_spare.push_back(std::move(piece));
        }
        m_changed.notify_all();
        if (failure) return;
    }
}
