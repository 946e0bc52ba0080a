#pragma once

#include <QByteArray>
#include <QString>

#include "platform/sys/logfont.h"

// Pieces of paths, the report file a sub-table file belongs to, report
// references of formulas, cells of tab-separated text and texts with in-text
// format codes. Paths may be written with "/" or "\"; paths built here use "/".
//
// A report lives in a ".ZRQ" file F/T.ZRQ whose sub-tables are the ".YMV" file
// F/T.YMV and the ".YMV" files in the folder F/T at any depth, one level of
// folders per sub-table level; or in the report tables of a year data file
// under a report number. A report reference names either: a ".ZRQ" or ".YMV"
// file, or a report number with its sub-table path, optionally preceded by
// the path of a year data file (".../2007.zwd/5/1/3": report 5, sub-table 1\3).
class CKqPathUtil {
public:
    virtual ~CKqPathUtil() = default;

    // The extension, upper-cased: the text after the last "." when that "."
    // stands in the last component; empty otherwise.
    QString GetExt(QString path) const;
    // The last component without its extension.
    QString GetTitle(QString path) const;
    // The path without its last component and without one trailing separator;
    // empty when there is no folder part.
    QString GetFolder(QString path) const;

    // The nearest report file on the way up from a sub-table file: for
    // .../abc/1/2.YMV the candidates are .../abc/1/2.ZRQ, .../abc/1.ZRQ,
    // .../abc.ZRQ and so on. Extensions match without regard to case. Empty
    // when none exists.
    QString FindReportFile(QString path) const;
    // Whether the report file at path has sub-table files.
    bool GetSubTableFile(QString path) const;
    // Searches folder and its subfolders depth-first for a file matching the
    // pattern ("*.YMV", case ignored); on success folder becomes the file's path.
    // A pattern holding a blank or one of "#%;/\" finds nothing.
    bool FindFileInTree(QString pattern, QString& folder) const;

    // Takes the displayed text of the first `count` GBK bytes of a text with
    // in-text format codes: text becomes those characters without the codes,
    // count the bytes taken (one more when the last character is double-byte
    // and would be split), and the answer is the raw GBK bytes, codes
    // included, that they occupy. Codes: ESC and a letter A to I; ESC and
    // O, P or Q up to and including the next FS (the ESC alone without one);
    // ESC before anything else is the ESC alone.
    int GetDisplayLength(QString& text, int& count) const;
    // The field in line `row` (lines end at "\n") and column `column` (fields
    // end at tabs), both from 0; empty when there is no such field. A "\r"
    // belongs to the field.
    QString GetCellText(QString text, int row, int column) const;

    // The port of the named local printer (empty when no such printer). On
    // this platform a printer is reached through its print queue, so the port
    // is the queue's name. A program without windows has no printers to ask.
    bool GetPrinterPort(QString printer, QString& port) const;
    // The program's default font: 宋体, height 16, weight 400, GB2312.
    void GetDefaultFont(fw::LogFont& font) const;

    // The kind of a report reference: 2 a ".ZRQ" file, 3 a ".YMV" file, -2
    // another extension, 1 a report number; only for 1 the outputs are set:
    // the year data file's path (empty for the open one), the report number
    // (0 when none) and the sub-table path joined by "\".
    int ClassifyReportRef(QString ref, QString& yearFile, int& reportNo,
                          QString& subTablePath) const;
    // Makes a report-number reference absolute against the reference of the
    // report that holds the formula. A reference with no year data file is
    // relative: each of its levels replaces one trailing level of the base
    // ("2" in report 5/1/3 names 5/1/2; "7" in report 5 names report 7).
    // File references stay as they are.
    void MakePath(QString& ref, QString base) const;
};

// The value of the text when it is a plain decimal number (IsNumber), the
// decimals dropped; otherwise 0.
int StrToInt(const QString& text);
int CStringToInt(const QString& text);

// GBK bytes without a last lead byte whose second byte is missing.
QByteArray TrimDbcsTail(const QByteArray& gbkBytes);
// The text without a lone leading half of a surrogate pair at its end, the
// only half character a QString can hold.
QString TrimDbcsTail(const QString& text);

// Ends of in-text format codes (see CKqPathUtil::GetDisplayLength for their
// length rule) in one text, which must outlive the scanner. It remembers
// where the next FS stands, so that walking a long damaged text of many
// codes without FS stays linear.
class FormatCodeScanner {
public:
    explicit FormatCodeScanner(const QString& text);
    // The end of the code that starts at index (text[index] is ESC).
    qsizetype CodeEnd(qsizetype index);
    // The end of the run of codes that starts at index; index itself when
    // no code starts there.
    qsizetype CodeRunEnd(qsizetype index);

private:
    const QString& m_text;
    qsizetype m_nextFs = -2;  // -2 not searched yet, -1 none after the last search
};

// The walk of GetDisplayLength: passes the codes and takes plain characters
// up to count plain GBK bytes. Answers the index reached in text; count
// receives the plain bytes taken, rawBytes the GBK bytes walked and plain
// (appended to) the characters taken, each when given.
qsizetype WalkDisplayText(const QString& text, int& count, int* rawBytes = nullptr,
                          QString* plain = nullptr);
