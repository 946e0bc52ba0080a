/*
 * Splits and rebuilds report paths and references, searches folder trees for files, and measures
 * text with ESC codes in GBK bytes. Path methods turn "\" into "/" first and then cut at the last
 * separators. FindReportFile climbs by repeated GetFolder calls, GetSubTableFile goes down through
 * FindFileInTree, and MakePath compares two references that ClassifyReportRef has split.
 * GetDisplayLength hands its work to WalkDisplayText, which asks a FormatCodeScanner where each
 * code ends. Only the scanner keeps state between calls.
 */
#include "base/kqpathutil.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include "base/kqfilenamechecker.h"
#include "base/smallutil.h"
#include "platform/sys/files.h"
#include "platform/sys/windowsystem.h"

namespace {

constexpr QChar kSep = QLatin1Char('/');
constexpr QChar kEsc = QChar(27);
constexpr QChar kFs = QChar(28);

QString toSlashes(QString path) {
    path.replace(QLatin1Char('\\'), kSep);
    return path;
}

// Position of the "." that starts the extension of a path with "/" only, or -1.
qsizetype extensionDot(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name does not count: in "a.b/c" the dot at 1 lies before the slash at 3,
    // so the answer is -1. With neither dot nor slash, -1 > -1 is false and gives -1 too.
    return dot > path.lastIndexOf(kSep) ? dot : -1;
}

// The parts that are not empty, joined by "/".
QString joinPath(std::initializer_list<QString> parts) {
    // Leaving out empty parts keeps a missing folder or year file from producing a leading or
    // doubled "/".
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty()) kept.append(p);
    return kept.join(kSep);
}

// GBK bytes of the character at i and the QChars it takes.
int charBytes(const QString& text, qsizetype i, qsizetype& step) {
    // The caller must advance by step: a surrogate pair is two QChars but counts as one character
    // of 2 bytes. ASCII counts 1 byte and everything else 2.
    const QChar c = text.at(i);
    step = (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return c.unicode() < 0x80 ? 1 : 2;
}

// Both ends must lie on character borders. "a宋b" from 0 to 3 gives 1 + 2 + 1 = 4.
int bytesBetween(const QString& text, qsizetype from, qsizetype to) {
    int n = 0;
    qsizetype step = 1;
    for (qsizetype i = from; i < to; i += step) n += charBytes(text, i, step);
    return n;
}

bool findInTree(const QString& folder, const QString& pattern, QString& found,
                QSet<QString>& visited) {
    // The caller has removed the trailing "/", so the root arrives as an empty text; adding "/"
    // makes it the root again and not the current folder.
    const QDir dir(folder + kSep);
    // The canonical path resolves links, so a folder reached by two routes is searched once and a
    // link back up the tree cannot recurse forever. It is empty for a folder that does not exist.
    const QString canonical = dir.canonicalPath();
    if (canonical.isEmpty() || visited.contains(canonical)) return false;
    visited.insert(canonical);
    const QStringList files =
        dir.entryList(QStringList{pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (!files.isEmpty()) {
        // Built from the folder as it was given, not from the canonical path, so the result keeps
        // the caller's spelling. Files of a folder win over those in its subfolders, and both are
        // taken in name order.
        found = folder + kSep + files.first();
        return true;
    }
    const QStringList folders =
        dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& sub : folders)
        if (findInTree(folder + kSep + sub, pattern, found, visited)) return true;
    return false;
}

}  // namespace

// "x/T.ymv" gives "YMV". A name without a dot and a name ending in one both give an empty text.
QString CKqPathUtil::GetExt(QString path) const {
    path = toSlashes(path);
    const qsizetype dot = extensionDot(path);
    return dot < 0 ? QString() : path.mid(dot + 1).toUpper();
}

// Only the last extension goes: "2007.01.ZRQ" gives "2007.01". A path that ends in a separator has
// an empty title.
QString CKqPathUtil::GetTitle(QString path) const {
    path = toSlashes(path);
    const qsizetype dot = extensionDot(path);
    if (dot >= 0) path.truncate(dot);
    return path.mid(path.lastIndexOf(kSep) + 1);
}

// "a/b/" loses its last slash and then "b", giving "a". The result is shorter than the path given
// and never ends in "/", which lets FindReportFile climb until it is empty.
QString CKqPathUtil::GetFolder(QString path) const {
    path = toSlashes(path);
    if (path.endsWith(kSep)) path.chop(1);
    const qsizetype slash = path.lastIndexOf(kSep);
    if (slash < 0 || slash == path.size() - 1) return {};
    path.truncate(slash);
    return path.endsWith(kSep) ? QString() : path;
}

QString CKqPathUtil::FindReportFile(QString path) const {
    path = toSlashes(path);
    const qsizetype dot = extensionDot(path);
    if (dot >= 0) path.truncate(dot);
    // The extension is removed once, before the loop. Folder names met on the way up stay whole,
    // so "a/v1.2/3.YMV" tries "a/v1.2/3.ZRQ" and then "a/v1.2.ZRQ".
    for (;;) {
        const QString name = path.mid(path.lastIndexOf(kSep) + 1);
        if (name.isEmpty()) return {};
        path = GetFolder(path);
        if (path.isEmpty()) return {};
        const QString found = fw::findExistingNoCase(path + kSep + name + QLatin1String(".ZRQ"));
        if (!found.isEmpty()) return found;
    }
}

// For "d/T.ZRQ" the file "d/T.YMV" is tried first, then the tree under "d/T". The path that
// FindFileInTree writes into folder is dropped, since only existence matters.
bool CKqPathUtil::GetSubTableFile(QString path) const {
    const QString subFolder = joinPath({GetFolder(path), GetTitle(path)});
    if (!fw::findExistingNoCase(subFolder + QLatin1String(".YMV")).isEmpty()) return true;
    QString folder = fw::findExistingNoCase(subFolder);
    return !folder.isEmpty() && FindFileInTree(QStringLiteral("*.YMV"), folder);
}

bool CKqPathUtil::FindFileInTree(QString pattern, QString& folder) const {
    QString start = toSlashes(folder);
    if (start.endsWith(kSep)) start.chop(1);
    for (QChar c : QStringLiteral(" #%;/\\"))
        if (pattern.contains(c)) return false;
    QSet<QString> visited;  // a linked folder can lead back up the tree
    QString found;
    if (!findInTree(start, pattern, found, visited)) return false;
    // Set on success alone; after a failure the caller's folder is unchanged.
    folder = found;
    return true;
}

FormatCodeScanner::FormatCodeScanner(const QString& text) : m_text(text) {}

// With ESC O 1 2 FS from index 0, the FS stands at 4 and the answer is 5. The remembered FS is
// valid only while calls move forward through the text, since a call at a smaller index could pass
// over an earlier FS.
qsizetype FormatCodeScanner::CodeEnd(qsizetype index) {
    const qsizetype len = m_text.size();
    const QChar letter = index + 1 < len ? m_text.at(index + 1) : QChar();
    if (letter >= QLatin1Char('A') && letter <= QLatin1Char('I')) return index + 2;
    if (letter == QLatin1Char('O') || letter == QLatin1Char('P') || letter == QLatin1Char('Q')) {
        // One search serves every code up to the FS found: a damaged text
        // of many codes without FS is walked once.
        if (m_nextFs == -2 || (m_nextFs >= 0 && m_nextFs < index + 2))
            m_nextFs = m_text.indexOf(kFs, index + 2);
        if (m_nextFs >= 0) return m_nextFs + 1;
    }
    return index + 1;  // the ESC alone
}

// Ends for any text, because CodeEnd moves at least one place past the ESC.
qsizetype FormatCodeScanner::CodeRunEnd(qsizetype index) {
    while (index < m_text.size() && m_text.at(index) == kEsc) index = CodeEnd(index);
    return index;
}

// For ESC A followed by "ab宋c" and count 3, the code adds 2 raw bytes, then "a", "b" and the whole
// "宋" are taken. That makes count 4, rawBytes 6 and the returned index 5.
qsizetype WalkDisplayText(const QString& text, int& count, int* rawBytes, QString* plain) {
    const qsizetype len = text.size();
    FormatCodeScanner codes(text);
    int raw = 0;
    int taken = 0;
    qsizetype pos = 0;
    while (pos < len) {
        if (text.at(pos) == kEsc) {
            const qsizetype end = codes.CodeEnd(pos);
            raw += bytesBetween(text, pos, end);
            pos = end;
            if (pos >= len) break;
        }
        qsizetype next = text.indexOf(kEsc, pos);
        if (next < 0) next = len;
        if (next > pos) {
            // Tested after the codes are passed, so a count of 0 still walks the codes at the
            // start of the text. A negative count comes back as 0.
            if (count <= 0) break;
            const int run = bytesBetween(text, pos, next);
            const int limit = taken + run > count ? count - taken : run;
            qsizetype end = pos;
            qsizetype step = 1;
            int bytes = 0;
            // The limit is tested before each character, so a double-byte one that starts inside
            // it is taken whole and may exceed it by one byte.
            while (end < next && bytes < limit) {
                bytes += charBytes(text, end, step);
                end += step;
            }
            if (plain) *plain += QStringView(text).mid(pos, end - pos);
            raw += bytes;
            taken += bytes;
            pos = end;
            // Stops right after the last character taken; codes that follow it are neither walked
            // nor counted in rawBytes.
            if (taken >= count) break;
        }
    }
    count = taken;
    if (rawBytes) *rawBytes = raw;
    return pos;
}

int CKqPathUtil::GetDisplayLength(QString& text, int& count) const {
    // Collected in a separate string because the walk and its scanner read text by reference until
    // they finish.
    QString out;
    int raw = 0;
    WalkDisplayText(text, count, &raw, &out);
    text = out;
    return raw;
}

// Skips row line ends, then column tabs. In "a\tb\nc", row 0 and column 1 give "b". An empty field
// and a missing one look the same to the caller.
QString CKqPathUtil::GetCellText(QString text, int row, int column) const {
    if (row < 0 || column < 0) return {};
    qsizetype start = 0;
    for (int r = 0; r < row; ++r) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), start);
        if (lf < 0) return {};
        start = lf + 1;
    }
    qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), start);
    if (lineEnd < 0) lineEnd = text.size();
    for (int c = 0; c < column; ++c) {
        const qsizetype tab = text.indexOf(QLatin1Char('\t'), start);
        // A tab at or after lineEnd belongs to a later line, so the column does not exist in this
        // one.
        if (tab < 0 || tab >= lineEnd) return {};
        start = tab + 1;
    }
    qsizetype end = text.indexOf(QLatin1Char('\t'), start);
    if (end < 0 || end > lineEnd) end = lineEnd;
    return text.mid(start, end - start);
}

bool CKqPathUtil::GetPrinterPort(QString printer, QString& port) const {
    // The print queue stands in for the port; the installed printer list is
    // the one the printing code uses, so tests see their own printers.
    port.clear();
    if (fw::installedPrinterNames().contains(printer)) port = printer;
    // True for an unknown printer as well; only the empty port shows that it was not found.
    return true;
}

void CKqPathUtil::GetDefaultFont(fw::LogFont& font) const {
    // Resets the fields not set below, so nothing of the caller's earlier font remains.
    font = fw::LogFont();
    font.lfHeight = 16;
    font.lfWeight = 400;
    font.lfCharSet = 134;
    font.lfPitchAndFamily = 32;
    font.lfFaceName = QStringLiteral("宋体");
}

// For "d/2007.zwd/5/1/3" the loop takes 3, 1 and 5 and stops at "2007.zwd", which has an
// extension. Reversed, the first number is the report, 5, and the rest become "1\3". What is left
// of the path is the year file.
int CKqPathUtil::ClassifyReportRef(QString ref, QString& yearFile, int& reportNo,
                                   QString& subTablePath) const {
    QString path = toSlashes(ref);
    const QString ext = GetExt(path);
    if (ext == QLatin1String("ZRQ")) return 2;
    if (ext == QLatin1String("YMV")) return 3;
    if (!ext.isEmpty()) return -2;
    // Trailing components that are numbers without an extension, last one first.
    QStringList numbers;
    for (;;) {
        const qsizetype slash = path.lastIndexOf(kSep);
        const QStringView component = QStringView(path).mid(slash + 1);
        const qsizetype dot = component.lastIndexOf(QLatin1Char('.'));
        const QStringView title = dot < 0 ? component : component.left(dot);
        // An empty component ends the loop too, which covers a path used up entirely and one that
        // starts with a separator.
        if (title.isEmpty() || (dot >= 0 && dot + 1 < component.size()) ||
            !IsAllDigits(title.toString()))
            break;
        numbers.append(title.toString());
        path.truncate(slash < 0 ? 0 : slash);
    }
    std::reverse(numbers.begin(), numbers.end());
    yearFile = path;
    reportNo = numbers.isEmpty() ? 0 : ScanDecimalInt(numbers.first());
    subTablePath = numbers.mid(1).join(QLatin1Char('\\'));
    return 1;
}

void CKqPathUtil::MakePath(QString& ref, QString base) const {
    const QString given = toSlashes(ref);
    QString baseFile, refFile, baseSub, refSub;
    int baseNo = 0, refNo = 0;
    ClassifyReportRef(base, baseFile, baseNo, baseSub);
    if (ClassifyReportRef(given, refFile, refNo, refSub) != 1) {
        ref = given;
        return;
    }
    if (!refFile.isEmpty()) {
        // Rebuilt from its parts, so the "\" that ClassifyReportRef puts between sub-table levels
        // turns back into "/".
        ref = joinPath({refFile, QString::number(refNo), toSlashes(refSub)});
        return;
    }
    // Relative: each level of the reference replaces one trailing level of the base.
    // The levels are taken off as GetFolder would, one per level.
    QString remains = QString::number(baseNo) + kSep + toSlashes(baseSub);
    // One trailing level of the base is removed per level given. Base 5/1/3 with "4/2" shrinks
    // "5/1/3" to "5/1" and then "5", and the result is 5/4/2.
    const int levels = CountFields(given, kSep, QLatin1Char('"'));
    qsizetype end = remains.size();
    for (int i = 0; i < levels && end > 0; ++i) {
        // A base without sub-tables starts as "5/", so the trailing separator is stepped over
        // before the level itself is removed.
        if (remains.at(end - 1) == kSep && --end == 0) break;
        const qsizetype slash = remains.lastIndexOf(kSep, end - 1);
        // An end of 0 means nothing of the base number or its levels is left, as when GetFolder
        // returns an empty path; only the base's year file then precedes the reference.
        end = (slash <= 0 || slash == end - 1 || remains.at(slash - 1) == kSep) ? 0 : slash;
    }
    remains.truncate(end);
    ref = joinPath({baseFile, remains, given});
}

int StrToInt(const QString& text) {
    return IsNumber(text, 0, 0) ? ScanDecimalInt(text) : 0;
}

int CStringToInt(const QString& text) {
    return StrToInt(text);
}

// Must walk from the start, since a second byte can also be 0x80 or above and the last byte alone
// does not show its role. D6 D0 B9 passes one pair, finds B9 without a partner and keeps the first
// two bytes.
QByteArray TrimDbcsTail(const QByteArray& gbkBytes) {
    qsizetype i = 0;
    while (i < gbkBytes.size()) {
        if (static_cast<unsigned char>(gbkBytes.at(i)) < 0x80) {
            ++i;
        } else if (i + 1 < gbkBytes.size()) {
            i += 2;
        } else {
            return gbkBytes.left(i);
        }
    }
    return gbkBytes;
}

// A complete pair ends in its low half and is left as it is.
QString TrimDbcsTail(const QString& text) {
    if (!text.isEmpty() && text.back().isHighSurrogate()) return text.left(text.size() - 1);
    return text;
}
