#pragma once

#include <QString>
#include <functional>
#include <thread>
#include <vector>

#include "ledger/piecehandover.h"

// The calls of a batch of lines, handed in pieces to a thread that counts
// them, so that the writer of a year's lines waits on the engine alone. A
// batch of fewer calls than a piece holds starts no thread: it is counted
// by Finish, in the caller's thread. The pieces are counted in the order of
// their calls, each by one call of count; at most a few wait, so memory
// stays flat however many lines are written.
//
// The texts are kept as copies, which share their characters: a text may
// change or go after the call. Finish rethrows what count threw; so do the
// calls that come after it threw.
class BatchFeed {
public:
    struct VoucherCall {
        QString month, number, fetchMark, date, state;
    };
    struct Call {
        QString account;  // a line's
        qint64 direction = 0;
        double amount = 0, quantity = 0;
        int voucher = -1;  // the Voucher call's texts in the piece; -1 for a line
    };
    struct Piece {
        std::vector<Call> calls;
        std::vector<VoucherCall> vouchers;
        void clear() {
            calls.clear();
            vouchers.clear();
        }
    };
    using Count = std::function<void(const Piece&)>;

    explicit BatchFeed(Count count);
    ~BatchFeed();
    BatchFeed(const BatchFeed&) = delete;
    BatchFeed& operator=(const BatchFeed&) = delete;

    void Voucher(const QString& month, const QString& number, const QString& fetchMark,
                 const QString& date, const QString& state);
    void Line(const QString& account, qint64 direction, double amount, double quantity);
    // Returns once every call given is counted. Calls given after it are
    // counted at the next Finish.
    void Finish();

    static constexpr size_t kPieceCalls = 4096;

private:
    void Full();
    void Run();

    Count m_count;
    Piece m_piece;                       // the calls not handed over yet
    PieceHandOver<Piece> m_handOver{4};  // at most four pieces wait
    std::thread m_thread;
};
