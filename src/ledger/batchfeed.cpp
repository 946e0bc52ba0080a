/*
 * Collects voucher and line calls into a piece and counts full pieces on a second thread. Voucher
 * and Line call Full at the size limit; Full starts the thread when first needed, and Run takes
 * the pieces there. Finish drains the queue before counting the rest itself, which keeps the order
 * of calls.
 */
#include "ledger/batchfeed.h"

#include <utility>

BatchFeed::BatchFeed(Count count) : m_count(std::move(count)) {
    m_piece.calls.reserve(kPieceCalls);
}

BatchFeed::~BatchFeed() {
    // Destroying a joinable std::thread would end the program, so the thread is stopped and joined
    // first.
    if (!m_thread.joinable()) return;
    m_handOver.Stop();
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
    m_handOver.Put(m_piece);
    m_piece.calls.reserve(kPieceCalls);
}

void BatchFeed::Finish() {
    if (m_thread.joinable()) m_handOver.Drain();
    // The last calls, fewer than a piece, are counted here: the thread has
    // counted every piece before them.
    Piece rest = std::move(m_piece);
    m_piece = Piece();
    if (!rest.calls.empty()) m_count(rest);
}

void BatchFeed::Run() {
    Piece piece;
    while (m_handOver.Take(piece)) {
        try {
            m_count(piece);
        } catch (...) {
            // An exception leaving a thread's function would terminate the program.
            m_handOver.Fail(std::current_exception());
            return;
        }
    }
}
