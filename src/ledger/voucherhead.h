#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/kqarray.h"
#include "ledger/entrytype.h"
#include "ledger/voucherline.h"
#include "platform/db/database.h"

class CVoucherGeneratorLink;
struct CNewVoucher;
class CNewVoucherSource;
class CVoucherRows;
class CVoucherHead;
using CVoucherHeadArray = CKqArray<CVoucherHead>;

// What a writer adds to the save of a voucher (CVoucherHead::Save).
struct VoucherSaveHooks {
    // The voucher generator's link, or null. With it the source documents of
    // a stored generated voucher follow it to a new month or number.
    CVoucherGeneratorLink* link = nullptr;
    // When the generator filled the lines: the generator and the key of the
    // source documents. The save is refused when one of them carries a
    // voucher already (the link has said why); otherwise the header takes the
    // generator's source mark and, once stored, the documents the voucher.
    int generatorKind = 0;
    QString generatorKey;
    // Called inside the save once the header is stored; false undoes the save.
    std::function<bool(const CVoucherHead&, const CVoucherLineArray&, fw::Database*)>
        headerInserted;
};

// One voucher header (a CERDIR row) and the voucher store: numbering,
// loading, listing, saving, deleting, review and its cancellation. A voucher
// is identified by its month TT and number CER; its lines are the P0 rows of
// that month and number. Save is the one way a voucher is written, whoever
// writes it: the voucher document, the voucher list's paste, and every
// import, template or generator after them. The store keeps no cache: every
// call reads the year database afresh; its writes name the vouchers they
// touch to the balance cache of the amount functions
// (CLedgerBalanceCache::VoucherWrite). Values reach SQL bound. Once a save,
// delete or review has committed, it adds the lines waiting for the totals
// when many wait (CLineTotals::FoldWhenLong) and folds a step of the lines'
// change marks when many came (CMonthMarks::FoldWhenLong), each in a write
// of its own that a disk without room leaves for later; a delete inside a
// save leaves both to the save.
//
// The store acts for the logged-in operator of the application's
// environment, and after a delete, review or cancellation lets every module
// of the application follow through its reference answers.
//
// Errors. Every operation that touches the database throws fw::DbError for
// an engine error; what it had written by then is rolled back. Review and
// CancelReview throw theirs in the words of a write (fw::writeError), their
// reads before the write included. Refusals are
// return codes: Delete returns 0, Save its reason, Review and CancelReview
// 0 with the refusal text; none of them shows a message (the generator's
// link in Save's hooks shows its own). The numbering shows "凭证号已用完"
// through the interaction seam when a class's numbers of the month are used
// up and returns an empty text.
class CVoucherHead {
public:
    CVoucherHead() = default;

    bool operator==(const CVoucherHead& other) const = default;

    void Clear() { *this = CVoucherHead(); }

    // The header of a new voucher dated date (YYYYMMDD; any other text takes
    // today's month and day in the year of the file), put into its accounting
    // month (clamped to 1..12), made by the current operator, numbered with
    // the first free number of the month.
    void InitNew(fw::Database* db, const QString& date);

    // 1 with the header (texts trimmed), or 0 with it cleared.
    static int Load(const QString& month, const QString& number, CVoucherHead& head,
                    fw::Database* db);
    // Deletes a voucher with its lines when its maker is the current operator
    // and it is not reviewed; its month must be open. A voucher that does
    // not exist counts as gone, its leftover lines are removed. A blank
    // number (the opening lines' mark) is refused. whole is nonzero when the
    // voucher itself goes, zero when its stored form makes way for a changed
    // one. 1 when gone (deleted is set when a header was deleted), else 0.
    static int Delete(const QString& month, const QString& number, fw::Database* db, int whole,
                      bool* deleted = nullptr);
    // Deletes a voucher itself (Delete with whole set). With the link, the
    // documents of a generated voucher lose its month and number in the
    // related data file afterwards, which the delete's own transaction notes
    // until they have (CPendingSourceMark). Answers as Delete.
    static int DeleteWhole(const QString& month, const QString& number, fw::Database* db,
                           CVoucherGeneratorLink* link);

    // Why a save was refused.
    enum SaveResult {
        Saved = 1,
        StoredFormRefused = 0,  // the stored form may not be replaced
        NumberRefused = -1,     // the number exists in the month or has a wrong form
        SourceRefused = -2,     // the generator's source documents carry a voucher
        WriterRefused = -3      // the writer's header-inserted hook said no
    };
    // Saves a voucher in one transaction: removes its stored form (storedMonth
    // and storedNumber; both empty for a new voucher), checks the generator's
    // source documents, inserts the header as given (its number must not yet
    // exist in its month and must have the form of the voucher classes: four
    // characters, a class code as its head when classes exist, digits in the
    // place of the number part of the longest class code), then the lines
    // (amounts to 2 decimals and quantities to 4, numbered from 1, made by the
    // header's maker, without those of neither amount nor quantity). A voucher
    // that breaks an entry type is stored all the same: when violated is
    // given it receives the type broken, with an empty code when none is. On
    // any refusal or error the store stays as it was. The header takes the
    // generator's source mark (LY), "0" after a refusal of the documents.
    // With the link, the documents of the related data file follow once the
    // voucher is stored: they take a generated voucher's new month and
    // number, or a new generated voucher's; the save's own transaction notes
    // this until they have (CPendingSourceMark).
    static SaveResult Save(CVoucherHead& head, const CVoucherLineArray& lines,
                           const QString& storedMonth, const QString& storedNumber,
                           fw::Database* db, CEntryType* violated = nullptr,
                           const VoucherSaveHooks& hooks = {});

    // Saves many new vouchers in one transaction, each as Save saves a new
    // voucher without hooks, but reading the classes and the month's stored
    // numbers once instead of per voucher: what an import of a year's
    // vouchers uses. A number that lacks the classes' form or is taken in its
    // month (by a stored voucher or one before it in the batch) refuses the
    // whole batch: NumberRefused with the voucher's index in refused, and
    // nothing stored.
    static SaveResult SaveNew(const QVector<CNewVoucher>& vouchers, fw::Database* db,
                              qsizetype* refused = nullptr);
    // The same for vouchers that a source hands over one by one.
    static SaveResult SaveNew(const CNewVoucherSource& vouchers, fw::Database* db,
                              qsizetype* refused = nullptr);

    // Review by the current operator, and its cancellation by the reviewer
    // while the voucher's month is open. Both write CERDIR and P0 in one
    // transaction. 1 when done, else 0 with the refusal text in message.
    static int Review(QString& message, const QString& month, const QString& number,
                      fw::Database* db);
    static int CancelReview(QString& message, const QString& month, const QString& number,
                            fw::Database* db);

    // "凭证：" + month + "_" + number + a line break and a tab, the head of the
    // store's refusal texts.
    static QString MessagePrefix(const QString& month, const QString& number);

    QString m_strDate;                             // T, YYYYMMDD
    QString m_strMonth;                            // TT, "01" to "12"
    QString m_strNumber;                           // CER: class code and digits, four characters
    QString m_strMaker;                            // OPP
    QString m_strReviewer;                         // OPN, empty while not reviewed
    int m_nAttachments = 0;                        // PN
    QString m_strSource = QStringLiteral("0");     // LY: "0" made in the ledger
    QString m_strState = QStringLiteral("0");      // MK: "0" not reviewed, "4" reviewed
    QString m_strFetchMark = QStringLiteral("0");  // bz

private:
    // The guarded insert of the header (1 stored, else 0 and nothing
    // stored) and the insert of its lines: Save's steps.
    static int Insert(const CVoucherHead& head, fw::Database* db);
    static void InsertVoucherLines(const CVoucherHead& head, const CVoucherLineArray& lines,
                                   fw::Database* db);
    // The inserts of the lines alone, inside the caller's transaction.
    static void WriteVoucherLines(const CVoucherHead& head, const CVoucherLineArray& lines,
                                  fw::Database* db);
};

// New vouchers written one after another into one transaction, as
// CVoucherHead::SaveNew writes a batch: for a caller that makes each voucher
// as it reads it, so that no batch is held. Each number is checked as it
// comes against the classes' form and the vouchers stored before the
// writer began; that the numbers of the writer's own vouchers differ is the
// caller's to ensure. Nothing is kept without Finish.
//
// Errors. The constructor, Begin, the rows and Finish throw fw::DbError;
// the writer's transaction then rolls back what it wrote.
class CNewVoucherWriter {
public:
    // lines: about how many lines are to come; more than the file holds are
    // loaded in bulk (the indexes built again once at Finish, the lines'
    // totals and change marks counted as they are written).
    CNewVoucherWriter(fw::Database* db, qsizetype lines);
    ~CNewVoucherWriter();
    CNewVoucherWriter(const CNewVoucherWriter&) = delete;
    CNewVoucherWriter& operator=(const CNewVoucherWriter&) = delete;

    // Whether a number may be given to a new voucher of the month: it has
    // the classes' form and no voucher stored before the writer began has it.
    bool MayTake(const QString& month, const QString& number) const;
    // Writes the header; the lines that follow through Rows() are its own.
    void Begin(const CVoucherHead& head);
    CVoucherRows& Rows() { return *m_rows; }  // after Begin
    // Stores the totals and change marks, builds the indexes and commits.
    void Finish();

private:
    // Readies the rows, as a bulk load when the lines are many.
    void Prepare();

    struct Load;
    fw::Database* m_db;
    fw::Transaction m_transaction;
    QStringList m_classCodes;
    QSet<QString> m_stored;  // month and number key of every stored voucher
    qsizetype m_lines;
    std::unique_ptr<Load> m_load;
    std::unique_ptr<CVoucherRows> m_rows;
};

// Texts and numbers only: a list of headers grows by moving its memory.
Q_DECLARE_TYPEINFO(CVoucherHead, Q_RELOCATABLE_TYPE);

// A new voucher of a batch (CVoucherHead::SaveNew).
struct CNewVoucher {
    CVoucherHead head;
    CVoucherLineArray lines;
};

// The new vouchers of a batch as CVoucherHead::SaveNew reads them, one at a
// time, so that a batch of a year's vouchers need not hold all their lines
// at once: the headers are read once to check their numbers and again to be
// written, each followed by its lines.
class CNewVoucherSource {
public:
    virtual ~CNewVoucherSource() = default;
    virtual qsizetype VoucherCount() const = 0;
    // The number of lines of all vouchers together.
    virtual qsizetype LineCount() const = 0;
    // The header of the voucher of that index (from 0).
    virtual void Head(qsizetype voucher, CVoucherHead& head) const = 0;
    // Writes the lines of the voucher through rows, the header as Head gave
    // it: WriteLines, or BeginLines and a WriteLine per line.
    virtual void WriteLines(qsizetype voucher, const CVoucherHead& head,
                            CVoucherRows& rows) const = 0;
};

// Appends the headers that meet the condition (an SQL condition without
// "Where" with its bound values; empty: all), ordered by month and number,
// texts trimmed. Returns the number appended.
int LoadVoucherHeads(const fw::BoundSql& condition, CVoucherHeadArray& heads, fw::Database* db);
// The voucher headers as a list of them shows them: for each header (a
// CERDIR row) its date T, month TT, number CER, maker OPP, reviewer OPN and
// fetch mark bz, and its attachments PN, ordered by month and number. The
// texts stay the file's bytes, one after another in one block, and become a
// text (trimmed, as LoadVoucherHeads gives it) only when one is asked for:
// a year's list of 120,000 headers holds about 50 bytes a header and makes
// no text while it is read.
//
// Errors. Load throws fw::DbError; the rest throws nothing.
class CVoucherHeadList {
public:
    enum Text { Date, Month, Number, Maker, Reviewer, FetchMark };

    // Replaces the headers by those that meet the condition (as
    // LoadVoucherHeads takes it). Returns their number.
    int Load(const fw::BoundSql& condition, fw::Database* db);
    int Count() const { return int(m_rows.size()); }
    // A text of the header of that row (from 0); empty outside the rows.
    QString Get(int row, Text text) const;
    // Its attachments; 0 outside the rows.
    int Attachments(int row) const;

private:
    static constexpr int kTexts = FetchMark + 1;
    // A text's length: its own below this, else this and the length in four
    // bytes before the text.
    static constexpr int kLongText = 255;
    struct Row {
        size_t at;  // where its texts begin in m_texts, one after another
        int attachments;
        quint8 sizes[kTexts];
    };
    std::vector<Row> m_rows;
    std::string m_texts;
};

// Appends the lines of a voucher in line order. Returns the number appended.
int ReadVoucherLines(const QString& month, const QString& number, CVoucherLineArray& lines,
                     fw::Database* db);
// The lines of every voucher of the month, each voucher's in line order,
// keyed by VoucherNumberKey of its number (an opening line read with it
// falls under the empty key).
// Returns the number of lines read.
int ReadMonthVoucherLines(const QString& month, QHash<QString, CVoucherLineArray>& lines,
                          fw::Database* db);
// A voucher number as the store compares numbers: trimmed, letters in
// upper case.
QString VoucherNumberKey(const QString& number);

// Numbers of a voucher class in a month (a code that names no class stands
// for the first class): the largest number plus one, and the number that
// ends the unbroken run from 1. Empty, after the message, when the class's
// numbers of the month are used up.
QString MakeNextVoucherNumber(const QString& classCode, const QString& month, fw::Database* db);
QString FindFreeVoucherNumber(const QString& classCode, const QString& month, fw::Database* db);

// The number rules without the database. The number of a class code and a
// sequence value (the digits fill four characters; a value that does not
// fit wraps), and whether a number has the form that the classes (their
// trimmed codes) allow.
QString FormatVoucherNumber(const QString& classCode, int value);
int VoucherNumberWidth(const QString& classCode);
bool HasVoucherNumberForm(const QString& number, const QStringList& classCodes);

// The logged-in operator's number, trimmed; the maker of what the store writes.
QString CurrentOperator();
// The file's last closed month, read afresh (a month closed meanwhile by
// another window counts), as a number and as two digits.
int ClosedMonth(fw::Database* db);
QString ClosedMonthText(fw::Database* db);
