#pragma once

// What the sources of the interface text of the vouchers share among
// themselves: the line reader with its checks, and the vouchers, lines and
// account codes it reads. Nothing outside src/ledger/vouchertext*.cpp
// includes this header.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>
#include <functional>
#include <initializer_list>
#include <utility>

#include "ledger/interfacefile.h"

namespace fw {
class Database;
}

namespace vouchertext {

const QString kVoucherFile = QStringLiteral("凭证.txt");
constexpr double kAmountZero = 0.00001;
constexpr double kQuantityZero = 0.0000001;

inline QString Month(int month) {
    return QString::number(month + 100).mid(1);
}

// A QString over the characters of the view, without a copy: for looking
// texts up in a hash of QString keys.
inline QString RawString(QStringView text) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.utf16()), text.size());
}

// The code of a line as the data files carry it, cut into levels.
bool ReadCode(CInterfaceFile& file, int line, CInterfaceFields fields, int column,
              const QVector<int>& structure, QString& code);
// The numbers of the line in those columns, refusing the line with the
// first that is no number.
bool ReadNumbers(CInterfaceFile& file, int line, CInterfaceFields fields,
                 std::initializer_list<std::pair<int, double*>> columns);

// The account codes that a file's lines name, each cut into levels once,
// with its UTF-8 bytes: a line names its account by index.
class AccountCodes {
public:
    // The index of a code, or -1 for an empty one.
    qint32 Add(const QString& code) {
        if (code.isEmpty()) return -1;
        m_codes << code;
        m_utf8 << code.toUtf8();
        return qint32(m_codes.size() - 1);
    }
    const QString& Code(qint32 at) const { return m_codes.at(at); }
    const QByteArray& Utf8(qint32 at) const { return m_utf8.at(at); }
    qint32 Count() const { return qint32(m_codes.size()); }
    // Appends the codes of another list from that index on.
    void AppendFrom(const AccountCodes& other, qint32 from) {
        for (qint32 at = from; at < other.Count(); ++at) {
            m_codes << other.m_codes.at(at);
            m_utf8 << other.m_utf8.at(at);
        }
    }

private:
    QStringList m_codes;
    QList<QByteArray> m_utf8;
};

// A voucher of the file: its header values, from its first line.
struct FileVoucher {
    int month = 0;
    QString word;
    QString number;
    QString date;
    int attachments = 0;
    bool posted = false;
    qint64 numberValue = -1;  // the number read as a number, -1 for none
    qint32 first = -1;        // its first and last line, while held
    qint32 last = -1;
};

// A line of a voucher as it is written.
struct FileLine {
    double amount = 0;
    double quantity = 0;
    qint32 account = -1;  // index of its code
    qint32 summary = -1;  // index of its summary's run, while held
    qint32 next = -1;     // the voucher's next line, while held
    qint32 direction = 0;
};

// One line of 凭证.txt as read: its voucher's values and its line.
struct VoucherFileLine {
    int month = 0;
    QStringView word;
    QStringView number;
    QStringView summary;  // uncut, as the file gives it
    int attachments = 0;
    bool posted = false;
    FileLine line;
};

// Reads the lines of 凭证.txt by the columns its section names, refusing a
// line whose month, date, word, number or code does not fit or whose amount
// is no number (the file then holds why).
class VoucherLineReader {
public:
    VoucherLineReader(CInterfaceFile& file, const QVector<int>& structure, AccountCodes& codes);
    bool HasRequiredColumns() const { return m_month >= 0 && m_number >= 0 && m_code >= 0; }
    const AccountCodes& Codes() const { return m_codes; }

    enum Result { Take, Skip, Refused };
    Result Read(int line, CInterfaceFields fields, VoucherFileLine& out);

    // Calls take with every line taken, in the file's order; false when a
    // line is refused (the file then holds why) or take answers false.
    bool ForEachTaken(const std::function<bool(const VoucherFileLine&)>& take);

    // The voucher that a line read last begins.
    FileVoucher NewVoucher(const VoucherFileLine& line, fw::Database* db) const;
    // The same without its date when the line gives none (Dated()).
    FileVoucher UndatedVoucher(const VoucherFileLine& line) const;
    bool Dated() const { return m_dated; }

    // For reading the file once more from its first line.
    void Restart() {
        m_validDate.clear();
        m_dated = false;
    }

private:
    Result Refuse(int line, const QString& why) {
        m_file.Refuse(line, why);
        return Refused;
    }

    CInterfaceFile& m_file;
    const QVector<int>& m_structure;
    AccountCodes& m_codes;
    int m_month, m_date, m_word, m_number, m_summary, m_code, m_foreign, m_debit, m_credit,
        m_quantity, m_attachments, m_posted;
    // The code of each code text of the file, cut into levels once; -1 for
    // an empty one.
    QHash<QString, qint32> m_known;
    QString m_validDate;   // the last date found to be one
    bool m_dated = false;  // whether the line read last gave a date
};

}  // namespace vouchertext
