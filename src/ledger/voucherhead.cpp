/*
 * Reads, numbers, stores, deletes and reviews vouchers, whose headers are rows of CERDIR and whose
 * lines are rows of P0, joined by month (TT) and number (CER). Save replaces a voucher by deleting
 * the stored form and inserting the new one in one transaction; SaveNew and CNewVoucherWriter put
 * in batches of new ones. Deletes and reviews also reach the tables that the running modules name.
 * The related data file is changed only after the voucher's transaction, and a note written inside
 * that transaction stands for the work still to do.
 */
#include "ledger/voucherhead.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "base/dbfunctions.h"
#include "base/keeptext.h"
#include "base/kqdatatype.h"
#include "base/kqdbset.h"
#include "base/kqpathutil.h"
#include "base/kqutil.h"
#include "base/smallutil.h"
#include "ledger/accountmarks.h"
#include "ledger/ledgerbalancecache.h"
#include "ledger/ledgertables.h"
#include "ledger/linetotals.h"
#include "ledger/monthmarks.h"
#include "ledger/pendingsourcemark.h"
#include "ledger/voucherclass.h"
#include "ledger/vouchergeneratorlink.h"
#include "ledger/voucherrows.h"
#include "ledger/zwsubt.h"
#include "platform/db/bulkload.h"
#include "platform/db/dberror.h"
#include "platform/db/sqltext.h"
#include "platform/db/statement.h"
#include "platform/db/workerrors.h"
#include "platform/sys/clock.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "shell/kqenvironment.h"
#include "shell/kqperiodlist.h"
#include "shell/operatorhost.h"
#include "shell/yearfileheader.h"

namespace {

constexpr int kNumberBytes = 4;

// Comparing texts works because both sides are months of two digits: "03" is not after "05". With
// no month closed the text is "00", which lies before every month.
bool MonthClosed(const QString& month, fw::Database* db) {
    return month <= ClosedMonthText(db);
}

// A voucher of the voucher generator, whose documents in the related data
// file carry its month and number.
bool IsGenerated(const CVoucherHead& head) {
    // Empty and "0" both stand for a voucher without a source; Save itself writes "0" when the
    // source was refused.
    return !head.m_strSource.isEmpty() && head.m_strSource != QLatin1String("0");
}

// Once the related file has followed: the next opening finds the documents
// right and drops the note itself when this fails.
void DropMoveNote(fw::Database* db, const QString& source, const QString& month,
                  const QString& number, const QString& newMonth, const QString& newNumber) {
    try {
        CPendingSourceMark::DoneMove(db, source, month, number, newMonth, newNumber);
    } catch (const fw::DbError&) {
    }
}

// Trimmed, because the codes are used as prefixes of voucher numbers and a trailing blank would
// match none.
QStringList ClassCodes(fw::Database* db) {
    CCodeNameArray classes;
    LoadVoucherClasses(db, classes);
    QStringList codes;
    for (const CCodeName& c : std::as_const(classes)) codes.append(c.code.trimmed());
    return codes;
}

// The sequence values of a class's numbers in a month, in number order.
QVector<int> SequenceValues(const QString& classCode, const QString& month, fw::Database* db) {
    // The sequence is what the class code leaves of the four bytes: "记05" has width 2 and gives 5.
    // An empty class code begins every number, so then all vouchers of the month count.
    const int width = VoucherNumberWidth(classCode);
    QVector<int> values;
    KQ_Dbset rows(0, 0, 1, db);
    rows.m_strTextNames = QStringList{QStringLiteral("CER")};
    for (rows.Open({QStringLiteral("Select CER From CERDIR Where TT=? Order By CER"), {month}});
         !rows.IsEOF(); rows.MoveNext()) {
        const QString number = rows.m_strValues.at(0).trimmed();
        if (number.startsWith(classCode))
            values.append(StrToInt(fw::gbk::rightBytes(number, width)));
    }
    return values;
}

// The number after the taken value, or empty after the message when the
// class has no number left.
QString NumberAfter(const QString& classCode, const QString& month, int taken) {
    const int width = VoucherNumberWidth(classCode);
    // With width 2 the limit is 100: after 98 comes 99, and after 99 nothing. A class code that
    // fills the four bytes leaves no width and is refused the same way.
    if (width <= 0 || taken + 1 >= int(std::pow(10, width))) {
        fw::messageBox(classCode.isEmpty()
                           ? QStringLiteral("%1月的凭证号已用完，不能再编号！").arg(month)
                           : QStringLiteral("%1月类别字“%2”的凭证号已用完，不能再编号！")
                                 .arg(month, classCode),
                       QString(), fw::MsgIcon::Warning);
        return QString();
    }
    return FormatVoucherNumber(classCode, taken + 1);
}

// The reference answers of every module for a key: pairs of a table and
// its column names, those with fewer than count names left out.
struct Reference {
    QString table;
    QStringList columns;
};

// Tables and column lists are paired by position, up to the end of the shorter list. A column list
// is split at its commas; names beyond the count are cut off, and an entry with a blank table or a
// blank needed name is dropped, as it could not form a statement.
QVector<Reference> References(const QString& key, int count) {
    QVector<Reference> references;
    for (CKqDataType* module : RunningModules()) {
        QStringList tables;
        QStringList columns;
        module->GetReferences(key, tables, columns);
        for (int i = 0; i < tables.size() && i < columns.size(); ++i) {
            QStringList names = columns.at(i).split(QLatin1Char(','));
            for (QString& name : names) name = name.trimmed();
            if (tables.at(i).trimmed().isEmpty() || names.size() < count ||
                names.mid(0, count).contains(QString()))
                continue;
            references.append({tables.at(i).trimmed(), names.mid(0, count)});
        }
    }
    return references;
}

// The first column holds the month and the second the number, so callers bind these two last and
// in this order.
QString Where(const Reference& r) {
    return QStringLiteral(" Where ") + fw::sqlName(r.columns.at(0)) + QStringLiteral("=? And ") +
           fw::sqlName(r.columns.at(1)) + QStringLiteral("=?");
}

// Rows that belong to the voucher go with it in either case. References to its month and number
// are emptied only for a whole delete; when Save replaces a voucher they stay, since the voucher
// is about to come back.
void NotifyDelete(const QString& month, const QString& number, bool whole, fw::Database* db) {
    for (const Reference& r : References(QStringLiteral("CERDIR_DELETE"), 2))
        db->execute(QStringLiteral("Delete From ") + fw::sqlName(r.table) + Where(r),
                    {month, number});
    if (!whole) return;
    for (const Reference& r : References(QStringLiteral("CERDIR_UPDATE_CER"), 2))
        db->execute(QStringLiteral("Update ") + fw::sqlName(r.table) + QStringLiteral(" Set ") +
                        fw::sqlName(r.columns.at(0)) + QStringLiteral("='',") +
                        fw::sqlName(r.columns.at(1)) + QStringLiteral("=''") + Where(r),
                    {month, number});
}

void NotifyUpdate(const QString& key, const QString& value, const QString& month,
                  const QString& number, fw::Database* db) {
    // Three names are needed here: month, number and the column that takes the value.
    for (const Reference& r : References(key, 3))
        db->execute(QStringLiteral("Update ") + fw::sqlName(r.table) + QStringLiteral(" Set ") +
                        fw::sqlName(r.columns.at(2)) + QStringLiteral("=?") + Where(r),
                    {value, month, number});
}

// Sets the review state of a voucher in CERDIR and P0 and lets the modules
// follow, in one transaction.
void SetReviewState(const QString& month, const QString& number, const QString& state,
                    const QString& reviewer, fw::Database* db) {
    // Declared before the transaction, so it is destroyed after it, whether the change was
    // committed or not.
    CLedgerBalanceCache::VoucherWrite balances(*db, month, number);
    fw::Transaction transaction(*db);
    // The state is kept in the header and again in each line, so both tables have to change
    // together.
    db->execute(QStringLiteral("Update CERDIR Set MK=?,OPN=? Where TT=? And CER=?"),
                {state, reviewer, month, number});
    db->execute(QStringLiteral("Update P0 Set MK=? Where TT=? And CER=?"), {state, month, number});
    NotifyUpdate(QStringLiteral("CERDIR_UPDATE_OPNO"), reviewer, month, number, db);
    NotifyUpdate(QStringLiteral("CERDIR_UPDATE_MK"), state, month, number, db);
    transaction.commit();
    CLineTotals::FoldWhenLong(db);
    CMonthMarks::FoldWhenLong(db);
}

}  // namespace

// "记" takes two bytes and leaves 2, "A" leaves 3, no code leaves 4. A code of four bytes or more
// gives 0 or less, which the callers have to allow for.
int VoucherNumberWidth(const QString& classCode) {
    return kNumberBytes - fw::gbk::byteLength(classCode);
}

// Adding 10000 supplies the leading zeros: 5 becomes 10005, whose last two characters are "05". A
// value too large for the width would lose its front digits, which is why NumberAfter checks the
// limit first. The width is kept from going negative because right() would then return the whole
// text.
QString FormatVoucherNumber(const QString& classCode, int value) {
    const int width = VoucherNumberWidth(classCode);
    return classCode + QString::number(value + 10000).right(qMax(width, 0));
}

// Three tests: the number begins with a class code if there are any, it is exactly four bytes
// long, and what follows the longest code's length is a sequence padded with zeros.
bool HasVoucherNumberForm(const QString& number, const QStringList& classCodes) {
    int longest = 0;
    bool prefixed = false;
    for (const QString& code : classCodes) {
        longest = qMax(longest, fw::gbk::byteLength(code));
        if (number.startsWith(code)) prefixed = true;
    }
    if (longest > 0 && !prefixed) return false;
    if (fw::gbk::byteLength(number) != kNumberBytes) return false;
    const int width = kNumberBytes - longest;
    const QString tail = fw::gbk::rightBytes(number, width);
    int digits = 0;
    // isDigit also accepts digits of other scripts, such as full-width ones; the limit of 128
    // leaves only 0 to 9.
    while (digits < tail.size() && tail.at(digits).isDigit() && tail.at(digits).unicode() < 128)
        ++digits;
    const int value = digits ? tail.left(digits).toInt() : 0;
    // Formats the value again and compares: "05" gives 5 and again "05", while "5x" also gives 5
    // but does not match "05".
    return QString::number(value + 10000).right(width) == tail;
}

QString CVoucherHead::MessagePrefix(const QString& month, const QString& number) {
    return QStringLiteral("凭证：") + month + QLatin1Char('_') + number + QStringLiteral("\n\t");
}

void CVoucherHead::InitNew(fw::Database* db, const QString& date) {
    Clear();
    m_strDate = date;
    // Anything but eight characters is replaced by today's month and day in the file's own year: 5
    // March in a 2024 file gives 20240305.
    if (m_strDate.size() != 8) {
        const QDate today = fw::clock::today();
        const int year = YearFileHeader::Year(db);
        m_strDate = QString::number(year * 10000 + today.month() * 100 + today.day());
    }
    // A date outside the file's twelve months is moved to the first or the twelfth, and the date
    // text is rewritten with it so that the two agree.
    int month = CountCalendarDates(m_strDate, db);
    if (month < 1) {
        month = 1;
        m_strDate = FormatDateText(db, 1, 0);
    } else if (month > 12) {
        month = 12;
        m_strDate = FormatDateText(db, 12, 1);
    }
    // 5 becomes 105 and then "05".
    m_strMonth = QString::number(month + 100).mid(1);
    m_strMaker = CurrentOperator();
    // Needs the month, so it comes after it. The number is empty, after a message, when the month
    // has none left.
    m_strNumber = FindFreeVoucherNumber(QString(), m_strMonth, db);
}

int CVoucherHead::Load(const QString& month, const QString& number, CVoucherHead& head,
                       fw::Database* db) {
    // Cleared first, so that a voucher not found leaves an empty header and not the caller's
    // previous one.
    head.Clear();
    CVoucherHeadArray found;
    if (LoadVoucherHeads({QStringLiteral("TT=? And CER=?"), {month, number}}, found, db) == 0)
        return 0;
    head = found.GetAt(0);
    return 1;
}

namespace {

// The texts of one column of a long read, each made once for as long as it
// recurs: the last few distinct values are kept with their bytes, so that a
// value that comes back (a month, a date, an operator, a mark) is one shared
// text and is not decoded again.
class RecurringTexts {
public:
    // Compares the raw bytes, so a hit costs no decoding; the text handed out is trimmed. The
    // reference points into a slot that later values overwrite in turn, so the caller has to take
    // the text before asking for more.
    const QString& Get(QByteArrayView bytes) {
        for (int i = 0; i < kKept; ++i)
            if (m_used[i] && std::string_view(bytes.data(), size_t(bytes.size())) == m_bytes[i])
                return m_texts[i];
        // The slots are refilled in a ring: after four distinct values the fifth replaces the
        // first, however often that one was used.
        const int i = m_next;
        m_next = (m_next + 1) % kKept;
        m_used[i] = true;
        m_bytes[i].assign(bytes.data(), size_t(bytes.size()));
        m_texts[i] = QString::fromUtf8(bytes).trimmed();
        return m_texts[i];
    }

private:
    static constexpr int kKept = 4;
    std::string m_bytes[kKept];  // short values stay inside the string
    QString m_texts[kKept];
    // Tells a slot that was never filled from one that holds an empty value.
    bool m_used[kKept] = {};
    int m_next = 0;
};

// The columns of the headers that meet the condition (empty: all), ordered
// by month and number, ready to step.
std::unique_ptr<fw::Statement> SelectHeads(const QString& columns, const fw::BoundSql& condition,
                                           fw::Database* db) {
    // A null database is reported as fw::DbError before the pointer is used.
    if (!db) throw fw::DbError(QStringLiteral("没有数据库。"));
    fw::BoundSql sql(QStringLiteral("Select ") + columns + QStringLiteral(" From CERDIR"));
    if (!condition.isEmpty()) (sql += QStringLiteral(" Where ")) += condition;
    sql += QStringLiteral(" Order By TT,CER");
    std::unique_ptr<fw::Statement> rows = db->prepare(sql.sql);
    rows->bind(sql.params);
    return rows;
}

}  // namespace

int LoadVoucherHeads(const fw::BoundSql& condition, CVoucherHeadArray& heads, fw::Database* db) {
    const std::unique_ptr<fw::Statement> rows =
        SelectHeads(QStringLiteral("T,TT,CER,OPP,OPN,LY,MK,bz,PN"), condition, db);
    const int before = heads.GetSize();
    CVoucherHead head;
    // In the order of the selected columns: entry c takes column c, and the attachment count PN
    // follows directly after the last text. A new text column has to be added at the same place in
    // both lists.
    QString* const texts[] = {&head.m_strDate,  &head.m_strMonth,    &head.m_strNumber,
                              &head.m_strMaker, &head.m_strReviewer, &head.m_strSource,
                              &head.m_strState, &head.m_strFetchMark};
    constexpr int kTexts = int(std::size(texts));
    RecurringTexts columns[kTexts];
    while (rows->step()) {
        for (int c = 0; c < kTexts; ++c) {
            const QString& text = columns[c].Get(rows->columnUtf8(c));
            // When the value is the one of the row before, the field already shares that text and
            // is left alone.
            if (!texts[c]->isSharedWith(text)) *texts[c] = text;
        }
        head.m_nAttachments = int(rows->columnInt(kTexts));
        heads.Add(head);
    }
    // Only the headers added by this call count, not those the array held before.
    return heads.GetSize() - before;
}

// Packs the texts of all rows into one byte buffer. A row keeps only where its texts start, one
// size byte for each text and the attachment count, and Get decodes a text when it is asked for.
int CVoucherHeadList::Load(const fw::BoundSql& condition, fw::Database* db) {
    m_rows.clear();
    m_texts.clear();
    // The order of the text columns has to match the values of Text, which Get uses as column
    // positions.
    const std::unique_ptr<fw::Statement> rows =
        SelectHeads(QStringLiteral("T,TT,CER,OPP,OPN,bz,PN"), condition, db);
    while (rows->step()) {
        Row& row = m_rows.emplace_back();
        row.at = m_texts.size();
        row.attachments = int(rows->columnInt(kTexts));
        for (int c = 0; c < kTexts; ++c) {
            const QByteArrayView bytes = rows->columnUtf8(c);
            // A long text's length comes before its bytes.
            if (bytes.size() >= kLongText) {
                const auto size = quint32(bytes.size());
                m_texts.append(reinterpret_cast<const char*>(&size), sizeof size);
            }
            // A size below kLongText is the length itself; kLongText is a mark that the real
            // length stands in the buffer. A text of exactly that length is stored as a long one
            // too, so the mark has one meaning.
            row.sizes[c] = quint8(std::min<qsizetype>(bytes.size(), kLongText));
            m_texts.append(bytes.data(), size_t(bytes.size()));
        }
    }
    // The room the reading left over goes.
    m_rows.shrink_to_fit();
    m_texts.shrink_to_fit();
    return Count();
}

// Walks from the row's start over the texts before the wanted one: with sizes 8, 2 and 4 the third
// begins at offset 10. The loop ends only at the wanted column, so the argument has to be one of
// the stored texts. A row out of range gives an empty text.
QString CVoucherHeadList::Get(int row, Text text) const {
    if (row < 0 || row >= Count()) return QString();
    const Row& r = m_rows[size_t(row)];
    const char* at = m_texts.data() + r.at;
    for (int c = 0;; ++c) {
        quint32 size = r.sizes[c];
        if (size == kLongText) {
            // Copied byte by byte, because the length can lie at any offset and need not be
            // aligned.
            std::memcpy(&size, at, sizeof size);
            at += sizeof size;
        }
        if (c == text) return QString::fromUtf8(at, qsizetype(size)).trimmed();
        at += size;
    }
}

int CVoucherHeadList::Attachments(int row) const {
    return row < 0 || row >= Count() ? 0 : m_rows[size_t(row)].attachments;
}

namespace {

// The line of a row of "Select MRY,KNO,OPNO,F,MY,NU ..." as the voucher
// store reads it, texts right-trimmed.
CVoucherLine LineOfRow(const KQ_Dbset& rows, int firstText) {
    // The three texts start at firstText: 0 when only the line is read, 1 when the voucher number
    // comes before them.
    CVoucherLine line;
    line.m_strSummary = rows.m_strValues.at(firstText);
    line.m_strAccount = rows.m_strValues.at(firstText + 1);
    line.m_strOperator = rows.m_strValues.at(firstText + 2);
    for (QString* text : {&line.m_strSummary, &line.m_strAccount, &line.m_strOperator})
        TrimByMode(*text, 2);
    line.m_nDirection = rows.m_lValues.at(0);
    line.m_dAmount = rows.m_dValues.at(0);
    line.m_dQuantity = rows.m_dValues.at(1);
    return line;
}

}  // namespace

// Appends the lines in the order of RN and returns how many it added; 0 means a voucher without
// lines or no such voucher.
int ReadVoucherLines(const QString& month, const QString& number, CVoucherLineArray& lines,
                     fw::Database* db) {
    KQ_Dbset rows(1, 2, 3, db);
    rows.m_strLongNames = QStringList{QStringLiteral("F")};
    rows.m_strDoubleNames = QStringList{QStringLiteral("MY"), QStringLiteral("NU")};
    rows.m_strTextNames =
        QStringList{QStringLiteral("MRY"), QStringLiteral("KNO"), QStringLiteral("OPNO")};
    const int before = lines.GetSize();
    for (rows.Open({QStringLiteral("Select MRY,KNO,OPNO,F,MY,NU From P0 Where TT=? And CER=? "
                                   "Order By RN"),
                    {month, number}});
         !rows.IsEOF(); rows.MoveNext())
        lines.Add(LineOfRow(rows, 0));
    return lines.GetSize() - before;
}

// " a012" and "A012" give the same key. Whoever looks into the result of ReadMonthVoucherLines has
// to form the key with this function.
QString VoucherNumberKey(const QString& number) {
    return number.trimmed().toUpper();
}

// Reads the month with one query and sorts the lines by voucher as they come. The result counts
// lines, not vouchers; lines with a blank number are left out.
int ReadMonthVoucherLines(const QString& month, QHash<QString, CVoucherLineArray>& lines,
                          fw::Database* db) {
    KQ_Dbset rows(1, 2, 4, db);
    rows.m_strLongNames = QStringList{QStringLiteral("F")};
    rows.m_strDoubleNames = QStringList{QStringLiteral("MY"), QStringLiteral("NU")};
    rows.m_strTextNames = QStringList{QStringLiteral("CER"), QStringLiteral("MRY"),
                                      QStringLiteral("KNO"), QStringLiteral("OPNO")};
    int count = 0;
    for (rows.Open({QStringLiteral("Select CER,MRY,KNO,OPNO,F,MY,NU From P0 Where TT=? And ") +
                        NotBlankTextCondition(QStringLiteral("CER")) +
                        QStringLiteral(" Order By CER,RN"),
                    {month}});
         !rows.IsEOF(); rows.MoveNext(), ++count)
        lines[VoucherNumberKey(rows.m_strValues.at(0))].Add(LineOfRow(rows, 1));
    return count;
}

// Puts the lines in with a transaction of its own, which inside Save is nested in the larger one.
// WriteVoucherLines does the bare write.
void CVoucherHead::InsertVoucherLines(const CVoucherHead& head, const CVoucherLineArray& lines,
                                      fw::Database* db) {
    CLedgerBalanceCache::VoucherWrite balances(*db, head.m_strMonth, head.m_strNumber);
    fw::Transaction transaction(*db);
    WriteVoucherLines(head, lines, db);
    transaction.commit();
}

void CVoucherHead::WriteVoucherLines(const CVoucherHead& head, const CVoucherLineArray& lines,
                                     fw::Database* db) {
    CVoucherRows(*db).WriteLines(head, lines);
}

// Counts on from the largest number and leaves gaps open: after 1, 2 and 5 comes 6, where
// FindFreeVoucherNumber would give 3. A month without vouchers starts at 1.
QString MakeNextVoucherNumber(const QString& classCode, const QString& month, fw::Database* db) {
    const QString code = ResolveVoucherClass(db, classCode);
    int largest = 0;
    for (int value : SequenceValues(code, month, db)) largest = qMax(largest, value);
    return NumberAfter(code, month, largest);
}

QString FindFreeVoucherNumber(const QString& classCode, const QString& month, fw::Database* db) {
    const QString code = ResolveVoucherClass(db, classCode);
    // The first number from 1 on that no voucher of the month holds: a 0000
    // or a number stored twice does not end the run early.
    const QVector<int> values = SequenceValues(code, month, db);
    // A set, because the run below asks for one number after another: with 1, 2 and 5 held it
    // stops at 2 and the result is number 3.
    const QSet<int> used(values.begin(), values.end());
    int taken = 0;
    while (used.contains(taken + 1)) ++taken;
    return NumberAfter(code, month, taken);
}

int CVoucherHead::Insert(const CVoucherHead& head, fw::Database* db) {
    if (!HasVoucherNumberForm(head.m_strNumber, ClassCodes(db))) return 0;
    CLedgerBalanceCache::VoucherWrite balances(*db);  // the header only
    // The values stand in the column order of the table's insert statement. The second query
    // counts the vouchers under this month and number, and only an outcome of 1 is taken as
    // stored.
    const int count =
        GuardedWrite(db,
                     {LedgerTable(QStringLiteral("CERDIR")).InsertSql(),
                      {head.m_strDate, head.m_strNumber, head.m_strMaker, head.m_strReviewer,
                       head.m_nAttachments, head.m_strSource, head.m_strState, head.m_strMonth,
                       head.m_strFetchMark}},
                     {QStringLiteral("Select Count(*) From CERDIR Where TT=? And CER=?"),
                      {head.m_strMonth, head.m_strNumber}});
    return count == 1 ? 1 : 0;
}

// Returns 1 when the delete was not refused, even if there was no such voucher; `deleted` tells
// whether a header was really removed. Refused are a blank number, a closed month, another
// operator's voucher and a reviewed one.
int CVoucherHead::Delete(const QString& month, const QString& number, fw::Database* db, int whole,
                         bool* deleted) {
    if (deleted) *deleted = false;
    if (number.trimmed().isEmpty() || MonthClosed(month, db)) return 0;
    const QString me = CurrentOperator();
    CVoucherHead head;
    const bool exists = Load(month, number, head, db);
    if (exists && (head.m_strMaker != me || !head.m_strReviewer.isEmpty())) return 0;
    CLedgerBalanceCache::VoucherWrite balances(*db, month, number);
    fw::Transaction transaction(*db);
    int removed = 0;
    if (exists)
        removed = db->execute(QStringLiteral("Delete From CERDIR Where TT=? And CER=? And ") +
                                  BlankTextCondition(QStringLiteral("OPN")) +
                                  QStringLiteral(" And Trim(OPP)=?"),
                              {month, number, me});
    // Runs without a header too, so that lines left under this number do not mix with those of a
    // voucher stored there next.
    db->execute(QStringLiteral("Delete From P0 Where TT=? And CER=?"), {month, number});
    NotifyDelete(month, number, whole != 0, db);
    transaction.commit();
    // A delete inside a save or a whole delete leaves the folds to it.
    if (db->transactionDepth() == 0) {
        CLineTotals::FoldWhenLong(db);
        CMonthMarks::FoldWhenLong(db);
    }
    if (deleted) *deleted = removed > 0;
    return 1;
}

// Deletes the voucher for good, together with the modules' references to it, and then clears the
// references in the related data file when it came from the generator.
int CVoucherHead::DeleteWhole(const QString& month, const QString& number, fw::Database* db,
                              CVoucherGeneratorLink* link) {
    CVoucherHead head;
    bool generated = false;
    {
        fw::Transaction transaction(*db);
        // Read before the delete, because the source is needed afterwards and goes with the
        // header.
        generated = link && Load(month, number, head, db) > 0 && IsGenerated(head);
        if (!Delete(month, number, db, 1)) return 0;
        if (generated) {
            // An empty new month and number stand for a voucher that is gone. The note is written
            // in the same transaction as the delete, so neither can be stored without the other.
            CPendingSourceMark::Follow(db, month, number, QString(), QString());
            CPendingSourceMark::NoteMove(db, head.m_strSource, month, number, QString(), QString());
        }
        transaction.commit();
    }
    // The related data file follows once the voucher is gone; a clearing
    // that failed stays noted for the next opening.
    if (generated && link->ClearVoucherInSource(head.m_strSource, month, number))
        DropMoveNote(db, head.m_strSource, month, number, QString(), QString());
    CLineTotals::FoldWhenLong(db);
    CMonthMarks::FoldWhenLong(db);
    return 1;
}

// Stores a new voucher or replaces a stored one. Each refusal returns before the commit, so the
// old voucher, already deleted inside the transaction, is still there afterwards.
CVoucherHead::SaveResult CVoucherHead::Save(CVoucherHead& head, const CVoucherLineArray& lines,
                                            const QString& storedMonth, const QString& storedNumber,
                                            fw::Database* db, CEntryType* violated,
                                            const VoucherSaveHooks& hooks) {
    if (violated) *violated = CEntryType();
    // An empty stored number means a new voucher; nothing is loaded or deleted then.
    const bool replacing = !storedNumber.isEmpty();
    CVoucherHead stored;
    // A stored generated voucher saved under another month or number takes
    // its documents along.
    bool moves = false;
    {
        CLedgerBalanceCache::VoucherWrite balances(*db);  // its parts name their vouchers
        fw::Transaction transaction(*db);
        // Has to come before the delete: the stored source is needed for the move.
        if (replacing && hooks.link) Load(storedMonth, storedNumber, stored, db);
        // The old form goes first, so that a voucher saved under its own number does not meet
        // itself in Insert. The 0 keeps the modules' references, which still fit the voucher that
        // follows.
        if (replacing && !Delete(storedMonth, storedNumber, db, 0)) return StoredFormRefused;
        moves = replacing && hooks.link && IsGenerated(stored) &&
                (storedMonth != head.m_strMonth || storedNumber != head.m_strNumber);
        // Sets the header's source, so it has to run before Insert writes the header. On a refusal
        // the caller's header is set back to "0" and does not claim a source it has not got.
        if (hooks.link && !hooks.generatorKey.isEmpty() &&
            !hooks.link->CheckNotGenerated(hooks.generatorKind, hooks.generatorKey,
                                           head.m_strSource)) {
            head.m_strSource = QStringLiteral("0");
            return SourceRefused;
        }
        if (!Insert(head, db)) return NumberRefused;
        // The hook runs with the header stored and the lines not yet; returning false drops the
        // whole save.
        if (hooks.headerInserted && !hooks.headerInserted(head, lines, db)) return WriterRefused;
        InsertVoucherLines(head, lines, db);
        if (moves) {
            CPendingSourceMark::Follow(db, storedMonth, storedNumber, head.m_strMonth,
                                       head.m_strNumber);
            CPendingSourceMark::NoteMove(db, stored.m_strSource, storedMonth, storedNumber,
                                         head.m_strMonth, head.m_strNumber);
        }
        // Stored together with the voucher, so that a program that ends before the write-back
        // leaves a trace of it.
        if (hooks.link && !hooks.generatorKey.isEmpty())
            CPendingSourceMark::Note(db, hooks.generatorKind, hooks.generatorKey, head.m_strMonth,
                                     head.m_strNumber);
        // A broken entry rule does not stop the save, it is only handed to the caller. Review
        // refuses the same voucher.
        if (violated) {
            CEntryType type;
            if (!type.FindViolatedType(lines, db)) *violated = type;
        }
        transaction.commit();
    }
    // The related data file follows once the voucher is stored.
    if (hooks.link) {
        // A move that failed stays noted: the next opening tries it again.
        if (moves && hooks.link->WriteVoucherToSource(stored.m_strSource, storedMonth, storedNumber,
                                                      head.m_strMonth, head.m_strNumber))
            DropMoveNote(db, stored.m_strSource, storedMonth, storedNumber, head.m_strMonth,
                         head.m_strNumber);
        if (!hooks.generatorKey.isEmpty()) {
            // A write-back that failed has told the user what to do; the
            // note only stands for a program that ended before it ran.
            hooks.link->MarkGenerated(hooks.generatorKind, hooks.generatorKey, head.m_strMonth,
                                      head.m_strNumber);
            try {
                CPendingSourceMark::Done(db, hooks.generatorKind, head.m_strMonth,
                                         head.m_strNumber);
            } catch (const fw::DbError&) {
                // The next opening finds the documents marked and drops it.
            }
        }
    }
    CLineTotals::FoldWhenLong(db);
    CMonthMarks::FoldWhenLong(db);
    return Saved;
}

namespace {

// A batch held whole in memory.
class HeldVouchers final : public CNewVoucherSource {
public:
    // Holds a reference, not a copy: the batch has to outlive this object, as it does in SaveNew,
    // where the object lasts for one call.
    explicit HeldVouchers(const QVector<CNewVoucher>& vouchers) : m_vouchers(vouchers) {}
    qsizetype VoucherCount() const override { return m_vouchers.size(); }
    // The total of all vouchers' lines, from which the writer decides whether a bulk load pays.
    qsizetype LineCount() const override {
        qsizetype lines = 0;
        for (const CNewVoucher& voucher : m_vouchers) lines += voucher.lines.size();
        return lines;
    }
    void Head(qsizetype voucher, CVoucherHead& head) const override {
        head = m_vouchers.at(voucher).head;
    }
    void WriteLines(qsizetype voucher, const CVoucherHead& head,
                    CVoucherRows& rows) const override {
        rows.WriteLines(head, m_vouchers.at(voucher).lines);
    }

private:
    const QVector<CNewVoucher>& m_vouchers;
};

}  // namespace

CVoucherHead::SaveResult CVoucherHead::SaveNew(const QVector<CNewVoucher>& vouchers,
                                               fw::Database* db, qsizetype* refused) {
    return SaveNew(HeldVouchers(vouchers), db, refused);
}

namespace {

// A voucher's month and number as the store compares them.
QString MonthNumberKey(const QString& month, const QString& number) {
    // The tab keeps the two parts apart, so that different pairs cannot run together into the same
    // key.
    return month + u'\t' + VoucherNumberKey(number);
}

}  // namespace

// Goes through the batch twice, first checking the numbers and then writing, and stores either all
// vouchers or none. `refused` gets the position of the first voucher whose number cannot be taken
// and stays -1 when the numbers are all accepted.
CVoucherHead::SaveResult CVoucherHead::SaveNew(const CNewVoucherSource& vouchers, fw::Database* db,
                                               qsizetype* refused) {
    if (refused) *refused = -1;
    // Declared before the writer, so on an early return the writer's own nested transaction ends
    // first.
    fw::Transaction transaction(*db);
    CNewVoucherWriter writer(db, vouchers.LineCount());
    // Every number is checked before anything is written.
    QSet<QString> taken;  // month and number key of every voucher of the batch
    const qsizetype count = vouchers.VoucherCount();
    CVoucherHead head;
    for (qsizetype i = 0; i < count; ++i) {
        vouchers.Head(i, head);
        const QString number = MonthNumberKey(head.m_strMonth, head.m_strNumber);
        // The writer knows only the numbers stored before the batch; `taken` catches a number that
        // occurs twice within it.
        if (!writer.MayTake(head.m_strMonth, head.m_strNumber) || taken.contains(number)) {
            if (refused) *refused = i;
            return NumberRefused;
        }
        taken.insert(number);
    }
    taken.clear();
    for (qsizetype i = 0; i < count; ++i) {
        vouchers.Head(i, head);
        // The first call prepares the load, which may switch triggers off. As the numbers are all
        // checked by now, a refused batch never gets that far.
        writer.Begin(head);
        vouchers.WriteLines(i, head, writer.Rows());
    }
    // Writes out what is still held and brings back indexes and triggers, so it has to come before
    // the commit.
    writer.Finish();
    transaction.commit();
    return Saved;
}

// What a bulk load keeps aside while it runs.
struct CNewVoucherWriter::Load {
    // Each flag says that the triggers of its kind existed and were dropped, so that Finish
    // creates exactly those again.
    bool keepsTotals = false;
    bool keepsMarks = false;
    bool keepsMonthMarks = false;
    std::optional<fw::BulkLoad> load;
    // Present when the totals or the account marks are kept, since both are taken from the same
    // sums.
    std::optional<CLineTotals::Batch> totals;
};

// Reads every stored month and number once, so that MayTake needs no query for each voucher. The
// writer's transaction is open from here until Finish; without Finish it commits nothing.
CNewVoucherWriter::CNewVoucherWriter(fw::Database* db, qsizetype lines)
    : m_db(db), m_transaction(*db), m_classCodes(ClassCodes(db)), m_lines(lines) {
    KQ_Dbset rows(0, 0, 2, db);
    rows.m_strTextNames = QStringList{QStringLiteral("TT"), QStringLiteral("CER")};
    for (rows.Open(QStringLiteral("Select TT,CER From CERDIR")); !rows.IsEOF(); rows.MoveNext())
        m_stored.insert(MonthNumberKey(rows.m_strValues.at(0).trimmed(), rows.m_strValues.at(1)));
}

void CNewVoucherWriter::Prepare() {
    fw::Database* db = m_db;
    m_load = std::make_unique<Load>();
    // A batch of more lines than the file holds goes in much faster as a bulk
    // load: the indexes are built again once after it, and the lines' totals
    // and change marks, their triggers off meanwhile, take the batch's own
    // sums and accounts, counted as its lines are written.
    const bool bulk = m_lines > QueryScalarLong(db, QStringLiteral("Select Count(*) From P0"));
    // Asked before the triggers are dropped, as the answer decides what Finish has to restore.
    m_load->keepsTotals = bulk && CLineTotals::Present(db);
    m_load->keepsMarks = bulk && CAccountMarks::Present(db);
    if (m_load->keepsTotals) CLineTotals::DropTriggers(db);
    if (m_load->keepsMarks) CAccountMarks::DropTriggers(db);
    // The lines' change marks need no count of their own: the schema changed
    // meanwhile tells every reader that anything may have changed.
    m_load->keepsMonthMarks = bulk && CMonthMarks::Present(db);
    if (m_load->keepsMonthMarks) CMonthMarks::DropTriggers(db);
    if (bulk) {
        m_load->load.emplace(*db);
        // The rows check each text's length themselves.
        m_load->load->skipLengthChecks(QStringLiteral("P0"));
        m_load->load->skipLengthChecks(QStringLiteral("CERDIR"));
    }
    if (m_load->keepsTotals || m_load->keepsMarks) m_load->totals.emplace();
    // Without P0's triggers, its lines go in many to a statement.
    m_rows = std::make_unique<CVoucherRows>(*db, m_load->totals ? &*m_load->totals : nullptr, bulk);
}

CNewVoucherWriter::~CNewVoucherWriter() = default;

bool CNewVoucherWriter::MayTake(const QString& month, const QString& number) const {
    // A file without vouchers (the common bulk load) needs no key made.
    return HasVoucherNumberForm(number, m_classCodes) &&
           (m_stored.isEmpty() || !m_stored.contains(MonthNumberKey(month, number)));
}

// Preparation waits for the first header, so a writer used only for checking numbers changes
// nothing.
void CNewVoucherWriter::Begin(const CVoucherHead& head) {
    if (!m_rows) Prepare();
    m_rows->WriteHead(head);
}

// Ends the load in a fixed order: remaining rows, indexes, stored sums and marks, triggers,
// commit.
void CNewVoucherWriter::Finish() {
    // A batch without vouchers never called Begin, and the steps below need m_load.
    if (!m_rows) Prepare();
    // Rows still held go in first; the sums are used only after that.
    m_rows->Flush();
    m_rows.reset();
    m_stored.clear();
    // The totals are ordered while the indexes are built.
    if (m_load->totals) m_load->totals->OrderAhead();
    if (m_load->load) m_load->load->finish();
    if (m_load->keepsTotals) {
        // Stored before the triggers return, so that the batch's sums are complete when single
        // writes begin to be followed again.
        m_load->totals->Store(m_db);
        CLineTotals::CreateTriggers(m_db);
    }
    if (m_load->keepsMarks) {
        CAccountMarks::MarkAccounts(m_db, m_load->totals->ReviewedAccounts());
        CAccountMarks::CreateTriggers(m_db);
    }
    if (m_load->keepsMonthMarks) CMonthMarks::CreateTriggers(m_db);
    m_load.reset();
    m_transaction.commit();
}

// Tests the voucher step by step and stops at the first reason against it, which goes into
// `message`; on success the message is left as it was. Returns 1 only after the state has been
// written.
int CVoucherHead::Review(QString& message, const QString& month, const QString& number,
                         fw::Database* db) {
    // Refused beside another program, a review says so as the write it is,
    // its reads of the voucher before the write included.
    return fw::asWrite([&] {
        const QString prefix = MessagePrefix(month, number);
        const QString me = CurrentOperator();
        CVoucherHead head;
        if (!Load(month, number, head, db)) {
            message = prefix + QStringLiteral("不存在！");
            return 0;
        }
        if (head.m_strMaker == me) {
            message = prefix + QStringLiteral("操作员与复核员相同，不能复核！");
            return 0;
        }
        if (!head.m_strReviewer.isEmpty()) {
            message = prefix + QStringLiteral("已经被复核！");
            return 0;
        }
        CVoucherLineArray lines;
        if (ReadVoucherLines(month, number, lines, db) == 0) {
            message = prefix + QStringLiteral("为空凭证，不能复核！");
            return 0;
        }
        bool debit = false;
        bool credit = false;
        double balance = 0;
        const CZwSubt chart(1);
        for (const CVoucherLine& line : lines) {
            (line.m_nDirection > 0 ? debit : credit) = true;
            if (line.m_strSummary.isEmpty()) {
                message = prefix + QStringLiteral("有空摘要的分录行，不能复核！");
                return 0;
            }
            // Only an account at the lowest level may carry entries. A missing account fails the
            // same test, and the message tells the two cases apart.
            const AccountFacts account = chart.LookUp(db, line.m_strAccount);
            if (!account.IsLeaf()) {
                message = prefix + QStringLiteral("科目：") + line.m_strAccount +
                          (account.exists ? QStringLiteral("非最低级，不能复核！")
                                          : QStringLiteral("不存在，不能复核！"));
                return 0;
            }
            // The direction gives the sign: with 1 and -1, a debit of 100 and credits of 60 and 40
            // add up to 0.
            balance += line.m_nDirection * line.m_dAmount;
        }
        // The tolerance absorbs the rounding of doubles and is still smaller than a difference of
        // 0.01.
        if (std::fabs(balance) > 0.001) {
            message = prefix + QStringLiteral("借贷不平，不能复核！");
            return 0;
        }
        // A balance of 0 does not prove that both sides are there: debits of 100 and -100 balance
        // as well.
        if (!debit) {
            message = prefix + QStringLiteral("此凭证没有借方分录，不能复核！");
            return 0;
        }
        if (!credit) {
            message = prefix + QStringLiteral("此凭证没有贷方分录，不能复核！");
            return 0;
        }
        CEntryType type;
        if (!type.FindViolatedType(lines, db)) {
            message = QStringLiteral("凭证：%1_%2不符合：\n(%3)%4\n对分录的限制！\n\t不能复核！")
                          .arg(month, number, type.m_strCode, type.m_strName);
            return 0;
        }
        SetReviewState(month, number, QStringLiteral("4"), me, db);
        return 1;
    });
}

// Only the operator who reviewed the voucher can take the review back, and only while the month is
// open. As in Review, the first reason against it fills the message.
int CVoucherHead::CancelReview(QString& message, const QString& month, const QString& number,
                               fw::Database* db) {
    // Told as a write, as a review is.
    return fw::asWrite([&] {
        const QString prefix = MessagePrefix(month, number);
        CVoucherHead head;
        if (!Load(month, number, head, db)) {
            message = prefix + QStringLiteral("不存在！");
            return 0;
        }
        if (head.m_strReviewer.isEmpty()) {
            message = prefix + QStringLiteral("没有被复核！不必取消它的复核！");
            return 0;
        }
        if (head.m_strReviewer != CurrentOperator()) {
            message = prefix + QStringLiteral("非您复核的凭证，不能取消它的复核！");
            return 0;
        }
        if (MonthClosed(month, db)) {
            message = prefix + QStringLiteral("已被月结，不能取消它的复核！");
            return 0;
        }
        // The reviewer is emptied along with the state, because Delete and Review both go by the
        // reviewer to tell whether a voucher is reviewed.
        SetReviewState(month, number, QStringLiteral("0"), QString(), db);
        return 1;
    });
}

// Empty when no operator host is running.
QString CurrentOperator() {
    OperatorHost* host = RunningOperator();
    return host ? host->GetOperatorEnvironment().GetOperatorNo().trimmed() : QString();
}

int ClosedMonth(fw::Database* db) {
    return YearFileHeader::ClosedMonths(db);
}

// Padded like the months of the vouchers: 3 closed months give "03" and none gives "00".
QString ClosedMonthText(fw::Database* db) {
    return QString::number(ClosedMonth(db) + 100).mid(1);
}
