#pragma once

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>

// The tab-separated fields of one data line: views into the text of the
// file, valid while the file is.
using CInterfaceFields = std::span<const QStringView>;

// One data file of the standard interface text as a section of the
// descriptor describes it: "文件名=" (a bare name inside the chosen folder),
// "字段数=" and one "字段=name,column,kind" line per field. The ledger's
// imports (currencies, chart, balances, vouchers) read their files through
// it, so each refuses the same faults with the same words.
//
// Errors. Nothing throws and nothing is shown: Open and Read answer a
// status, and Refusal() says why a file was refused, naming the file and,
// for a fault in the data, the line.
class CInterfaceFile {
public:
    CInterfaceFile();
    ~CInterfaceFile();
    CInterfaceFile(const CInterfaceFile&) = delete;
    CInterfaceFile& operator=(const CInterfaceFile&) = delete;

    enum Status {
        Absent,   // the section, its file name, field count or file is missing: nothing to read
        Refused,  // a fault that refuses the whole file (Refusal() says which)
        Ready
    };

    // Reads the section of the descriptor. A field column outside 0 to
    // 字段数 - 1 counts as missing; a file name with a folder in it is
    // refused; a field count that is no number above 0 counts as missing.
    Status Open(const QString& descriptor, const QString& section, const QString& folder);
    // Reads the whole file, GBK or UTF-8 as fw::gbk::fileEncoding decides;
    // a file that neither reads whole is refused, naming the line of the
    // first byte that is no character. The lines are decoded as ForEachRow
    // reads them.
    Status Read();

    // The column of a named field; -1 when the descriptor does not give one.
    int Column(const QString& field) const { return m_columns.value(field, -1); }
    int FieldCount() const { return m_fieldCount; }
    // The size of the file in bytes, once read.
    qsizetype ByteSize() const { return m_size; }
    const QString& FileName() const { return m_fileName; }

    // Calls row with the line number (from 1; a line ends at LF, CR or CR
    // LF) and the tab-separated fields of every line that is not blank and
    // has 字段数 fields (with everyCount, of any number of fields); the
    // others are skipped. Stops and answers false as soon as row does.
    bool ForEachRow(const std::function<bool(int line, CInterfaceFields fields)>& row,
                    bool everyCount = false) const;

    // "凭证.txt第12行" for a line number from 1.
    QString Where(int line) const;
    // Sets the refusal: where, why and "，未引入任何数据！"; answers Refused.
    Status Refuse(int line, const QString& why);
    // The same for a row handler: sets the refusal and answers false.
    bool Reject(int line, const QString& why) {
        Refuse(line, why);
        return false;
    }
    const QString& Refusal() const { return m_refusal; }

private:
    QString m_fileName;
    QString m_path;
    int m_fieldCount = 0;
    QHash<QString, int> m_columns;
    QString m_refusal;
    // The bytes of the file that Read found: mapped where they lie, else
    // read into m_data; from m_start on (after a byte-order mark) UTF-8 or GBK.
    std::unique_ptr<QFile> m_file;
    const uchar* m_bytes = nullptr;
    qsizetype m_size = 0;
    qsizetype m_start = 0;
    QByteArray m_data;
    bool m_utf8 = false;
    // Gives the mapped bytes before end back to the system once read: a
    // year's vouchers would otherwise stay in memory whole while they are
    // imported.
    void ReleaseRead(qsizetype end) const;
};

// A field of a data line: the text of the column trimmed of blanks, tabs
// and line ends; empty for a missing column.
QStringView InterfaceField(CInterfaceFields fields, int column);
// A number field: empty (or a missing column) reads as 0; false for a
// text that is no finite number.
bool InterfaceNumber(CInterfaceFields fields, int column, double& value);

// A data file of the standard interface text written into a folder in GBK,
// piece by piece. Nothing of it exists under its name until Commit
// succeeded, so a failed export leaves no half file.
class CInterfaceWriter {
public:
    CInterfaceWriter(const QString& folder, const QString& fileName);
    // Why the file could not be created; empty when it is open.
    QString Open();
    void Write(const QString& text);
    // Writes what is left and puts the file in place; empty, or why it
    // could not be written (naming it).
    QString Commit();

private:
    QString Failure() const;

    QSaveFile m_file;
    QString m_buffer;
    bool m_failed = false;
};
