#include <QHash>
#include <QSet>
#include <QStringEncoder>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "ledger/interfacefile.h"
#include "ledger/ledgersql.h"
#include "ledger/openingbalance.h"
#include "ledger/piecehandover.h"
#include "ledger/voucherclass.h"
#include "ledger/voucherhead.h"
#include "ledger/voucherrows.h"
#include "ledger/vouchertext.h"
#include "ledger/vouchertextparts.h"
#include "ledger/zwsubt.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/sqltext.h"
#include "platform/sys/gbk.h"
#include "shell/kqperiodlist.h"
#include "shell/yearfileheader.h"

using namespace vouchertext;

namespace {

const QString kMaker = QStringLiteral("102");
const QString kReviewer = QStringLiteral("103");
constexpr int kSummaryBytes = 40;

// Whether the year file holds a voucher or a voucher line.
bool HoldsVouchers(fw::Database* db) {
    return QueryScalarLong(db, QStringLiteral("Select Count(*) From CERDIR")) > 0 ||
           QueryScalarLong(db, QStringLiteral("Select Count(*) From P0 Where ") +
                                   NotBlankTextCondition(QStringLiteral("CER"))) > 0;
}

// Whether a voucher comes before another in the order of the file's
// vouchers: by month, by word, then by the number read as a number (7
// before 12), then by its text.
bool Earlier(const FileVoucher& a, const FileVoucher& b) {
    if (a.month != b.month) return a.month < b.month;
    const int words = a.word.compare(b.word, Qt::CaseInsensitive);
    if (words != 0) return words < 0;
    if (a.numberValue != b.numberValue) return a.numberValue < b.numberValue;
    return a.number.compare(b.number, Qt::CaseInsensitive) < 0;
}

// The header a voucher of the file is stored with: made by operator 102;
// reviewed by operator 103 when posted.
void FileVoucherHead(const FileVoucher& v, const QString& number, CVoucherHead& head) {
    static const QString months[] = {Month(1), Month(2), Month(3), Month(4),  Month(5),  Month(6),
                                     Month(7), Month(8), Month(9), Month(10), Month(11), Month(12)};
    static const QString reviewed = QStringLiteral("4");
    head = CVoucherHead();
    head.m_strDate = v.date;
    head.m_strMonth = months[v.month - 1];
    head.m_strNumber = number;
    head.m_strMaker = kMaker;
    head.m_nAttachments = v.attachments;
    if (v.posted) {
        head.m_strReviewer = kReviewer;
        head.m_strState = reviewed;
    }
}

// A summary as the file gives it, cut to its column's GBK bytes.
QStringView CutSummary(QStringView summary) {
    return summary.left(fw::gbk::leftBytes(RawString(summary), kSummaryBytes).size());
}

// The vouchers of a file held whole, when the file does not give them in
// their order, handed to the voucher store in that order: each voucher's
// header values from its first line, its lines in the file's order. A line
// is kept as the few numbers it is written from, its account as the index
// of a code and its summary as the index of a run of lines of one summary,
// whose UTF-8 bytes lie one after another in one buffer: a year's million
// lines fit in some tens of megabytes and are never copied into texts of
// their own.
class FileVouchers final : public CNewVoucherSource {
public:
    using Voucher = FileVoucher;
    using Line = FileLine;

    explicit FileVouchers(const AccountCodes& codes) : m_codes(codes) {}

    qsizetype Add(Voucher voucher) {
        m_vouchers.append(std::move(voucher));
        return m_vouchers.size() - 1;
    }
    const Voucher& At(qsizetype voucher) const { return m_vouchers.at(voucher); }
    // Adds the line to the voucher with the summary as the file gives it,
    // cut to its column's GBK bytes.
    void AddLine(qsizetype voucher, Line line, QStringView summary) {
        summary = CutSummary(summary);
        if (m_runs.isEmpty() || QStringView(m_summary) != summary) {
            m_summary.assign(summary.utf16(), size_t(summary.size()));
            m_runs.append(m_bytes.size());
            m_bytes.resize(m_bytes.size() + m_encoder.requiredSpace(summary.size()));
            char* start = m_bytes.data() + m_runs.back();
            m_bytes.resize(m_encoder.appendToBuffer(start, summary) - m_bytes.data());
        }
        line.summary = qint32(m_runs.size() - 1);
        const qint32 at = qint32(m_lines.size());
        m_lines.append(line);
        Voucher& v = m_vouchers[voucher];
        if (v.last >= 0)
            m_lines[v.last].next = at;
        else
            v.first = at;
        v.last = at;
    }

    // Orders the vouchers as Earlier does, keeping the file's order of
    // vouchers that compare the same.
    void Sort() {
        m_order.resize(m_vouchers.size());
        for (qsizetype i = 0; i < m_vouchers.size(); ++i) m_order[size_t(i)] = qint32(i);
        std::stable_sort(m_order.begin(), m_order.end(), [this](qint32 x, qint32 y) {
            return Earlier(m_vouchers.at(x), m_vouchers.at(y));
        });
        m_numbers.resize(m_vouchers.size());
    }
    // The voucher of that place in the order, and the number it is stored under.
    const Voucher& Sorted(qsizetype i) const { return m_vouchers.at(m_order[size_t(i)]); }
    void Number(qsizetype i, const QString& number) { m_numbers[i] = number; }

    qsizetype VoucherCount() const override { return m_vouchers.size(); }
    qsizetype LineCount() const override { return m_lines.size(); }
    void Head(qsizetype i, CVoucherHead& head) const override {
        FileVoucherHead(Sorted(i), m_numbers.at(i), head);
    }
    void WriteLines(qsizetype i, const CVoucherHead& head, CVoucherRows& rows) const override {
        rows.BeginLines(head);
        for (qint32 at = Sorted(i).first; at >= 0; at = m_lines.at(at).next) {
            const Line& line = m_lines.at(at);
            const qsizetype from = m_runs.at(line.summary);
            const qsizetype to =
                line.summary + 1 < m_runs.size() ? m_runs.at(line.summary + 1) : m_bytes.size();
            rows.WriteLine(QByteArrayView(m_bytes.constData() + from, to - from),
                           m_codes.Code(line.account), m_codes.Utf8(line.account), line.direction,
                           line.amount, line.quantity);
        }
    }

private:
    QList<Voucher> m_vouchers;
    QList<Line> m_lines;
    const AccountCodes& m_codes;
    // The summaries' bytes, and where each run's begin.
    QByteArray m_bytes;
    QList<qsizetype> m_runs;
    std::u16string m_summary;  // the summary of the last run
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    std::vector<qint32> m_order;
    QStringList m_numbers;  // per place in the order
};

// The numbers the file's vouchers take, in their order: each the next
// number of its class in its month, the class its word names, else the
// class that heads its number, else the first class; no class when there
// are none.
class FileVoucherNumbers {
public:
    explicit FileVoucherNumbers(fw::Database* db) {
        CCodeNameArray classes;
        LoadVoucherClasses(db, classes);
        for (const CCodeName& c : std::as_const(classes)) m_classes << c.code.trimmed();
    }
    // The number of the next voucher; empty, with the refusal, when its
    // class's numbers of the month are used up.
    QString Next(const FileVoucher& v, QString& refusal) {
        const QString code = ClassOf(v);
        int& last = m_taken[Month(v.month) + u'\t' + code];
        const int width = VoucherNumberWidth(code);
        if (++last >= int(std::pow(10, width))) {
            refusal = QStringLiteral("%1第%2期%3的凭证超过%4张，未引入任何数据！")
                          .arg(kVoucherFile)
                          .arg(v.month)
                          .arg(code.isEmpty() ? QString() : QStringLiteral("类别“%1”").arg(code))
                          .arg(int(std::pow(10, width)) - 1);
            return QString();
        }
        return FormatVoucherNumber(code, last);
    }

private:
    QString ClassOf(const FileVoucher& v) const {
        if (m_classes.isEmpty()) return QString();
        for (const QString& code : m_classes)
            if (code.compare(v.word, Qt::CaseInsensitive) == 0) return code;
        for (const QString& code : m_classes)
            if (!code.isEmpty() && v.number.startsWith(code)) return code;
        return m_classes.first();
    }

    QStringList m_classes;
    QHash<QString, int> m_taken;
};

QString UnstoredVoucher(const FileVoucher& v) {
    return QStringLiteral("%1的凭证%2 %3（第%4期）不能存入，未引入任何数据！")
        .arg(kVoucherFile, v.word, v.number)
        .arg(v.month);
}

// About how many lines a file of vouchers holds: a line is some tens of bytes.
constexpr qsizetype kLineBytes = 64;

enum class Stream { Stored, Refused, Unordered };

// The lines of 凭证.txt read and made ready to be written by a thread of
// their own, while the caller writes the lines read before: reading the
// text costs about as much as writing it. The lines come in pieces of a few
// thousand, at most a few pieces ahead, so that the memory stays small
// however long the file.
//
// Errors. A line the reader refuses ends the lines, and the file's refusal
// says why. Next throws what the reading thread met (a want of memory). The
// destructor stops the thread and waits for it.
class VoucherLinePipe {
public:
    // A line taken: its voucher's values when it begins a voucher (the
    // voucher's date empty when the file gives none), its line, and its
    // summary in UTF-8, cut to its column.
    struct Line {
        bool begins = false;
        bool dated = false;
        FileVoucher voucher;
        FileLine line;
        QByteArray summary;
    };
    struct Piece {
        std::vector<Line> lines;
        AccountCodes codes;  // the codes that its lines name first, in the reader's order
        void clear() {
            lines.clear();
            codes = AccountCodes();
        }
    };

    // The thread reads the file first (CInterfaceFile::Read), then its lines.
    VoucherLinePipe(CInterfaceFile& file, VoucherLineReader& reader)
        : m_file(file), m_reader(reader), m_thread([this] { Read(); }) {}
    ~VoucherLinePipe() {
        m_handOver.Stop();
        m_thread.join();
    }
    VoucherLinePipe(const VoucherLinePipe&) = delete;
    VoucherLinePipe& operator=(const VoucherLinePipe&) = delete;

    // The next piece, in place of the one given; false once the lines are
    // over, Refused() then says whether the file or a line was refused.
    bool Next(Piece& piece) { return m_handOver.Take(piece); }
    bool Refused() const { return m_refused; }

private:
    static constexpr size_t kPieceLines = 4096;
    static constexpr size_t kPiecesAhead = 4;

    void Read() {
        try {
            if (m_file.Read() == CInterfaceFile::Refused) {
                m_refused = true;
                m_handOver.Close();
                return;
            }
            Piece piece;
            bool started = false;
            int month = 0;
            QString word, number;
            // The summary of the line before, and its UTF-8 bytes: the lines
            // of a voucher mostly share one.
            std::u16string summary;
            QByteArray summaryUtf8;
            QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
            const bool complete = m_reader.ForEachTaken([&](const VoucherFileLine& read) {
                Line& out = piece.lines.emplace_back();
                if (!started || month != read.month || QStringView(word) != read.word ||
                    QStringView(number) != read.number) {
                    out.begins = true;
                    out.dated = m_reader.Dated();
                    out.voucher = m_reader.UndatedVoucher(read);
                    month = read.month;
                    word = out.voucher.word;
                    number = out.voucher.number;
                    started = true;
                }
                out.line = read.line;
                const QStringView cut = CutSummary(read.summary);
                if (summaryUtf8.isNull() || QStringView(summary) != cut) {
                    summary.assign(cut.utf16(), size_t(cut.size()));
                    summaryUtf8 = encoder.encode(cut);
                }
                out.summary = summaryUtf8;
                if (piece.lines.size() < kPieceLines) return true;
                return Hand(piece);
            });
            TakeCodes(piece);
            if (!piece.lines.empty()) m_handOver.Put(piece);
            m_refused = !complete && !m_handOver.Stopped();
            m_handOver.Close();
        } catch (...) {
            m_handOver.Close(std::current_exception());
        }
    }

    // Hands the piece over once there is room; false when the caller stopped.
    bool Hand(Piece& piece) {
        TakeCodes(piece);
        if (!m_handOver.Put(piece)) return false;
        piece.lines.reserve(kPieceLines);
        return true;
    }

    // The codes the reader came to know since the piece before.
    void TakeCodes(Piece& piece) {
        piece.codes.AppendFrom(m_reader.Codes(), m_handedCodes);
        m_handedCodes = m_reader.Codes().Count();
    }

    CInterfaceFile& m_file;
    VoucherLineReader& m_reader;
    qint32 m_handedCodes = 0;  // the reader's codes handed over
    PieceHandOver<Piece> m_handOver{kPiecesAhead};
    std::atomic<bool> m_refused = false;
    std::thread m_thread;  // last: it starts once the rest is made
};

// Stores the file's vouchers as its lines are read, each voucher when its
// first line comes, so that nothing of the year is held: for a file whose
// vouchers come in their order (Earlier), each with its lines together.
// Unordered, with nothing stored, as soon as a line shows that they do not.
Stream StoreInFileOrder(CInterfaceFile& file, VoucherLinePipe& pipe, fw::Database* db,
                        QString& refusal) {
    FileVoucherNumbers numbers(db);
    VoucherLinePipe::Piece piece;
    // The file is read once the first piece comes, or the lines are over.
    bool more = pipe.Next(piece);
    if (!more && pipe.Refused()) {
        refusal = file.Refusal();
        return Stream::Refused;
    }
    CNewVoucherWriter writer(db, file.ByteSize() / kLineBytes + 1);
    AccountCodes codes;  // the reader's, as far as the lines handed over name them
    FileVoucher current;
    bool started = false;
    for (; more; more = pipe.Next(piece)) {
        codes.AppendFrom(piece.codes, 0);
        for (VoucherLinePipe::Line& read : piece.lines) {
            if (read.begins) {
                FileVoucher& voucher = read.voucher;
                if (!read.dated) voucher.date = FormatDateText(db, voucher.month, 0);
                if (started && !Earlier(current, voucher)) return Stream::Unordered;
                const QString number = numbers.Next(voucher, refusal);
                if (number.isEmpty()) return Stream::Refused;
                if (!writer.MayTake(Month(voucher.month), number)) {
                    refusal = UnstoredVoucher(voucher);
                    return Stream::Refused;
                }
                CVoucherHead head;
                FileVoucherHead(voucher, number, head);
                writer.Begin(head);
                writer.Rows().BeginLines(head);
                current = std::move(voucher);
                started = true;
            }
            writer.Rows().WriteLine(read.summary, codes.Code(read.line.account),
                                    codes.Utf8(read.line.account), read.line.direction,
                                    read.line.amount, read.line.quantity);
        }
    }
    if (pipe.Refused()) {
        refusal = file.Refusal();
        return Stream::Refused;
    }
    // What the writer began is rolled back unless it finishes.
    writer.Finish();
    return Stream::Stored;
}

// Reads the whole file, orders its vouchers and stores them.
QString StoreInOrder(CInterfaceFile& file, VoucherLineReader& reader, fw::Database* db) {
    FileVouchers vouchers(reader.Codes());
    QHash<QString, qsizetype> index;  // month, word and number of each voucher
    qsizetype current = -1;           // the voucher of the line before
    const bool complete = reader.ForEachTaken([&](const VoucherFileLine& read) {
        // The lines of a voucher mostly follow one another.
        if (current < 0 || vouchers.At(current).month != read.month ||
            QStringView(vouchers.At(current).word) != read.word ||
            QStringView(vouchers.At(current).number) != read.number) {
            const QString key = QString::number(read.month) + u'\t' + read.word.toString() + u'\t' +
                                read.number.toString();
            auto at = index.constFind(key);
            if (at == index.constEnd())
                at = index.insert(key, vouchers.Add(reader.NewVoucher(read, db)));
            current = *at;
        }
        vouchers.AddLine(current, read.line, read.summary);
        return true;
    });
    if (!complete) return file.Refusal();
    index.clear();

    vouchers.Sort();
    FileVoucherNumbers numbers(db);
    for (qsizetype i = 0; i < vouchers.VoucherCount(); ++i) {
        QString refusal;
        const QString number = numbers.Next(vouchers.Sorted(i), refusal);
        if (number.isEmpty()) return refusal;
        vouchers.Number(i, number);
    }
    qsizetype refused = -1;
    if (CVoucherHead::SaveNew(vouchers, db, &refused) != CVoucherHead::Saved)
        return UnstoredVoucher(vouchers.Sorted(refused));
    return QString();
}

}  // namespace

namespace {

// The accounts that hold opening lines, each once.
QStringList OpeningLineCodes(fw::Database* db) {
    QStringList codes;
    KQ_Dbset set(0, 0, 1, db);
    set.m_strTextNames = QStringList{QStringLiteral("KNO")};
    for (set.Open(QStringLiteral("Select Distinct RTrim(KNO) As KNO From P0 Where ") +
                  OpeningLineCondition());
         !set.IsEOF(); set.MoveNext())
        codes << set.m_strValues.at(0).trimmed();
    return codes;
}

}  // namespace

struct COpeningBalanceFileImport::Data {
    CInterfaceFile file;
    CInterfaceFile::Status status = CInterfaceFile::Absent;
    QVector<int> structure;
    // What the reading found: whether the file was read, then whether its
    // rows were; the opening line of each account (its last row holds),
    // undated, and the accounts in the order of their first rows.
    bool fileRead = false;
    bool rowsRead = false;
    QHash<QString, COpeningLine> lines;
    QStringList order;
    std::exception_ptr failure;
    std::thread reading;

    void Read(const QString& year);
};

COpeningBalanceFileImport::COpeningBalanceFileImport(const QString& descriptor,
                                                     const QString& folder, fw::Database* db)
    : d(std::make_unique<Data>()) {
    d->status = d->file.Open(descriptor, QStringLiteral("余额"), folder);
    if (d->status != CInterfaceFile::Ready) return;
    if (ReadAccountCodeStructure(descriptor, d->structure) == 0 || d->file.FieldCount() <= 1 ||
        d->file.Column(QStringLiteral("会计期间")) < 0 ||
        d->file.Column(QStringLiteral("科目代码")) < 0) {
        d->structure.clear();
        return;
    }
    const QString year = QString::number(YearFileHeader::Year(db));
    Data* data = d.get();
    d->reading = std::thread([data, year] {
        try {
            data->Read(year);
        } catch (...) {
            data->failure = std::current_exception();
        }
    });
}

COpeningBalanceFileImport::~COpeningBalanceFileImport() {
    if (d->reading.joinable()) d->reading.join();
}

void COpeningBalanceFileImport::Data::Read(const QString& year) {
    const int yearColumn = file.Column(QStringLiteral("会计年度"));
    const int monthColumn = file.Column(QStringLiteral("会计期间"));
    const int codeColumn = file.Column(QStringLiteral("科目代码"));
    const int amounts[6] = {file.Column(QStringLiteral("原币期初借方余额")),
                            file.Column(QStringLiteral("本位币期初借方余额")),
                            file.Column(QStringLiteral("期初借方数量")),
                            file.Column(QStringLiteral("原币期初贷方余额")),
                            file.Column(QStringLiteral("本位币期初贷方余额")),
                            file.Column(QStringLiteral("期初贷方数量"))};
    fileRead = file.Read() != CInterfaceFile::Refused;
    if (!fileRead) return;
    rowsRead = file.ForEachRow([&](int line, CInterfaceFields fields) {
        if (yearColumn >= 0 && InterfaceField(fields, yearColumn) != year) return true;
        if (InterfaceField(fields, monthColumn) != QLatin1String("1")) return true;
        QString code;
        if (!ReadCode(file, line, fields, codeColumn, structure, code)) return false;
        if (code.isEmpty()) return true;
        double v[6];
        if (!ReadNumbers(file, line, fields,
                         {{amounts[0], &v[0]},
                          {amounts[1], &v[1]},
                          {amounts[2], &v[2]},
                          {amounts[3], &v[3]},
                          {amounts[4], &v[4]},
                          {amounts[5], &v[5]}}))
            return false;
        COpeningLine opening{QString(), QString(), QStringLiteral("年初余额"), kMaker};
        opening.direction = v[1] - v[4] >= -kAmountZero ? 1 : -1;
        opening.amount = std::round((v[1] - v[4]) * opening.direction * 100) / 100;
        opening.quantity = (v[2] - v[5]) * opening.direction;
        if (std::fabs(opening.quantity) < kQuantityZero)
            opening.quantity = (v[0] - v[3]) * opening.direction;
        if (!lines.contains(code)) order << code;
        lines.insert(code, opening);
        return true;
    });
}

QString COpeningBalanceFileImport::Store(fw::Database* db) {
    if (d->status != CInterfaceFile::Ready) return d->file.Refusal();
    if (d->structure.isEmpty()) return QString();
    if (d->reading.joinable()) d->reading.join();
    if (d->failure) std::rethrow_exception(std::exchange(d->failure, nullptr));
    if (!d->fileRead) return d->file.Refusal();
    if (HoldsVouchers(db)) return QStringLiteral("当前年度数据文件中已有凭证，不能引入年初余额！");
    const QString date = OpeningLineDate(db);
    if (date.isEmpty()) return QStringLiteral("会计月历中没有第1期的起始日，不能引入年初余额！");
    if (!d->rowsRead) return d->file.Refusal();

    const COpeningBalance balances(1);
    fw::Transaction transaction(*db);
    // Only an account that holds opening lines has any to replace: finding
    // them reads every line, once for all accounts rather than once for each.
    QSet<QString> held;
    for (const QString& code : OpeningLineCodes(db)) held.insert(fw::noCaseKey(code));
    for (const QString& code : std::as_const(d->order)) {
        COpeningLine& opening = d->lines[code];
        opening.date = date;
        const bool keep = std::fabs(opening.amount) >= kAmountZero ||
                          std::fabs(opening.quantity) >= kQuantityZero;
        if (held.contains(fw::noCaseKey(code)))
            balances.ReplaceLines(code, keep ? &opening : nullptr, db);
        else if (keep)
            balances.AddLine(code, opening, db);
    }
    // Opening lines only on the lowest-level accounts of the chart.
    QSet<QString> chart, parents;
    {
        KQ_Dbset set(0, 0, 1, db);
        set.m_strTextNames = QStringList{QStringLiteral("KNO")};
        for (set.Open(QStringLiteral("Select KNO From Subt")); !set.IsEOF(); set.MoveNext()) {
            const QString code = set.m_strValues.at(0).trimmed();
            chart.insert(code);
            parents.insert(CKqData::ParentCode(code));
        }
    }
    QStringList stray;
    for (const QString& code : OpeningLineCodes(db))
        if (!chart.contains(code) || parents.contains(code)) stray << code;
    for (const QString& code : std::as_const(stray)) balances.ReplaceLines(code, nullptr, db);
    transaction.commit();
    return QString();
}

QString CVoucherText::ImportOpeningBalancesText(const QString& descriptor, fw::Database* db,
                                                const QString& folder) {
    return COpeningBalanceFileImport(descriptor, folder, db).Store(db);
}

struct CVoucherFileImport::Data {
    CInterfaceFile file;
    CInterfaceFile::Status status = CInterfaceFile::Absent;
    QVector<int> structure;
    AccountCodes codes;
    std::optional<VoucherLineReader> reader;
    std::optional<VoucherLinePipe> pipe;
};

CVoucherFileImport::CVoucherFileImport(const QString& descriptor, const QString& folder)
    : d(std::make_unique<Data>()) {
    d->status = d->file.Open(descriptor, QStringLiteral("凭证"), folder);
    if (d->status != CInterfaceFile::Ready) return;
    if (ReadAccountCodeStructure(descriptor, d->structure) == 0) return;
    d->reader.emplace(d->file, d->structure, d->codes);
    if (d->reader->HasRequiredColumns()) d->pipe.emplace(d->file, *d->reader);
}

CVoucherFileImport::~CVoucherFileImport() = default;

QString CVoucherFileImport::Store(fw::Database* db) {
    if (d->status != CInterfaceFile::Ready) return d->file.Refusal();
    if (!d->pipe) return QString();
    // A file that gives its vouchers in their order, as the export writes
    // them, is stored as it is read; another is read whole and ordered.
    QString refusal;
    switch (StoreInFileOrder(d->file, *d->pipe, db, refusal)) {
        case Stream::Stored:
            return QString();
        case Stream::Refused:
            return refusal;
        case Stream::Unordered:
            break;
    }
    d->pipe.reset();
    d->reader->Restart();
    return StoreInOrder(d->file, *d->reader, db);
}

QString CVoucherText::ImportVouchersText(const QString& descriptor, fw::Database* db,
                                         const QString& folder) {
    return CVoucherFileImport(descriptor, folder).Store(db);
}
