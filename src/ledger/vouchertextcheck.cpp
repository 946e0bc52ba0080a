/*
 * Checks the rows of the voucher text and turns each into a VoucherFileLine, telling the caller to
 * take it, skip it or stop. ForEachTaken drives Read over the rows and passes on only those taken;
 * a refusal is recorded in the file and ends the pass. ReadCode and ReadNumbers hold the checks
 * that the opening balance import uses too. The reader remembers the last valid date and whether
 * the latest row gave one. NewVoucher and UndatedVoucher use that state, so call them before the
 * next row is read.
 */
#include <QDate>
#include <QHash>
#include <cmath>

#include "ledger/vouchertextparts.h"
#include "ledger/zwsubt.h"
#include "platform/sys/gbk.h"
#include "shell/kqperiodlist.h"

namespace vouchertext {

namespace {

// Measured in GBK bytes on the code after it is cut into levels, not on the file's own text.
constexpr int kCodeBytes = 25;
// A voucher's word and number in the file: at most ten GBK bytes each.
constexpr int kWordBytes = 10;

// Whether the text is a date of the form YYYYMMDD.
bool IsDateText(QStringView text) {
    if (text.size() != 8) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    // Eight ASCII digits are certain here, so the slices convert; QDate then rejects impossible
    // days such as 20230230.
    return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.right(2).toInt()).isValid();
}

// The order of the file's vouchers within a month: by word, then by the
// number read as a number (7 before 12), then by its text.
qint64 NumberValue(const QString& number) {
    // Walks back over the trailing ASCII digits only: "A12" gives 12, "12A" gives -1. The limit of
    // 15 digits keeps the value within qint64.
    qsizetype start = number.size();
    while (start > 0 && number.at(start - 1).isDigit() && number.at(start - 1).unicode() < 128)
        --start;
    return start == number.size() ? -1 : number.mid(start).left(15).toLongLong();
}

}  // namespace

bool ReadCode(CInterfaceFile& file, int line, CInterfaceFields fields, int column,
              const QVector<int>& structure, QString& code) {
    code = FormatAccountCodeByStructure(InterfaceField(fields, column).toString(), structure);
    if (fw::gbk::byteLength(code) <= kCodeBytes) return true;
    file.Refuse(line, QStringLiteral("的科目代码%1太长").arg(code));
    return false;
}

bool ReadNumbers(CInterfaceFile& file, int line, CInterfaceFields fields,
                 std::initializer_list<std::pair<int, double*>> columns) {
    // Stops at the first bad column, leaving the values before it already written. Columns count
    // from 0, the message from 1.
    for (const auto& [column, value] : columns)
        if (!InterfaceNumber(fields, column, *value)) {
            file.Refuse(line, QStringLiteral("的第%1个字段“%2”不是数")
                                  .arg(column + 1)
                                  .arg(InterfaceField(fields, column)));
            return false;
        }
    return true;
}

// The file, structure and codes are held by reference and must outlive the reader. A negative
// column index means the file has no such column.
VoucherLineReader::VoucherLineReader(CInterfaceFile& file, const QVector<int>& structure,
                                     AccountCodes& codes)
    : m_file(file), m_structure(structure), m_codes(codes) {
    const auto column = [&file](const char* name) { return file.Column(QString::fromUtf8(name)); };
    m_month = column("期间");
    m_date = column("凭证日期");
    m_word = column("凭证字");
    m_number = column("凭证号");
    m_summary = column("摘要");
    m_code = column("科目代码");
    m_foreign = column("原币金额");
    m_debit = column("借方金额");
    m_credit = column("贷方金额");
    m_quantity = column("数量");
    m_attachments = column("附单据数");
    m_posted = column("是否已过账");
}

VoucherLineReader::Result VoucherLineReader::Read(int line, CInterfaceFields fields,
                                                  VoucherFileLine& out) {
    const QStringView monthText = InterfaceField(fields, m_month);
    bool ok = false;
    out.month = monthText.toInt(&ok);
    if (!ok || out.month < 1 || out.month > 12)
        return Refuse(line, QStringLiteral("的期间“%1”不是1到12").arg(monthText));
    const QStringView date = InterfaceField(fields, m_date);
    // A date equal to the last valid one skips the calendar check, as neighbouring rows often
    // share it.
    if (!date.isEmpty() && date != QStringView(m_validDate)) {
        if (!IsDateText(date))
            return Refuse(line, QStringLiteral("的凭证日期“%1”不是日期").arg(date));
        m_validDate = date.toString();
    }
    // An empty date leaves m_validDate from an earlier row, so this flag must tell whether that
    // date applies.
    m_dated = !date.isEmpty();
    out.word = InterfaceField(fields, m_word);
    out.number = InterfaceField(fields, m_number);
    if (fw::gbk::byteLength(RawString(out.word)) > kWordBytes ||
        fw::gbk::byteLength(RawString(out.number)) > kWordBytes)
        return Refuse(
            line, QStringLiteral("的凭证字或凭证号超过%1个字符（一个汉字算两个）").arg(kWordBytes));
    const QStringView codeText = InterfaceField(fields, m_code);
    // Looked up without a copy of the text.
    auto code = m_known.constFind(RawString(codeText));
    if (code == m_known.constEnd()) {
        QString cut;
        if (!ReadCode(m_file, line, fields, m_code, m_structure, cut)) return Refused;
        // The key owns its characters, because a RawString key would not keep the row's text
        // alive. Empty codes are remembered too, as -1.
        code = m_known.insert(codeText.toString(), m_codes.Add(cut));
    }
    // Comes before the numbers are read, so a row without an account is skipped even if its
    // amounts are malformed.
    if (*code < 0) return Skip;
    double foreign = 0, debit = 0, credit = 0, quantity = 0, attachments = 0, posted = 0;
    if (!ReadNumbers(m_file, line, fields,
                     {{m_foreign, &foreign},
                      {m_debit, &debit},
                      {m_credit, &credit},
                      {m_quantity, &quantity},
                      {m_attachments, &attachments},
                      {m_posted, &posted}}))
        return Refused;
    out.line = FileLine();
    out.line.account = *code;
    // A nonzero credit decides the side: credit 250 gives direction -1 and amount 250, while debit
    // -80 gives direction 1 and amount -80.
    const bool isCredit = std::fabs(credit) > kAmountZero;
    out.line.direction = isCredit ? -1 : 1;
    out.line.amount = isCredit ? credit : debit;
    // Quantity and foreign amount keep the sign of the amount, as every
    // line of the store does; the direction is the line's F.
    out.line.quantity = quantity;
    // The foreign amount stands in when the row has no quantity.
    if (std::fabs(out.line.quantity) < kQuantityZero) out.line.quantity = foreign;
    if (std::fabs(out.line.amount) < kAmountZero && std::fabs(out.line.quantity) < kQuantityZero)
        return Skip;
    out.summary = m_summary >= 0 ? fields[m_summary] : QStringView();
    out.attachments = int(attachments);
    // Reviewed only when the file says so: a file that says nothing of
    // posting leaves its vouchers to the reviewers of this set of books,
    // and nobody is named reviewer of what nobody reviewed.
    out.posted = m_posted >= 0 && posted != 0;
    return Take;
}

bool VoucherLineReader::ForEachTaken(const std::function<bool(const VoucherFileLine&)>& take) {
    // Reused for every row, so take must copy whatever it keeps.
    VoucherFileLine read;
    return m_file.ForEachRow([&](int line, CInterfaceFields fields) {
        switch (Read(line, fields, read)) {
            case Refused:
                return false;
            case Skip:
                return true;
            case Take:
                break;
        }
        return take(read);
    });
}

FileVoucher VoucherLineReader::NewVoucher(const VoucherFileLine& line, fw::Database* db) const {
    FileVoucher voucher = UndatedVoucher(line);
    if (!m_dated) voucher.date = FormatDateText(db, line.month, 0);
    return voucher;
}

// Needs no database, which lets the pipe's reading thread call it and leave a missing date to the
// storing side.
FileVoucher VoucherLineReader::UndatedVoucher(const VoucherFileLine& line) const {
    FileVoucher voucher;
    voucher.month = line.month;
    voucher.word = line.word.toString();
    voucher.number = line.number.toString();
    voucher.numberValue = NumberValue(voucher.number);
    if (m_dated) voucher.date = m_validDate;
    voucher.attachments = line.attachments;
    voucher.posted = line.posted;
    return voucher;
}

}  // namespace vouchertext
