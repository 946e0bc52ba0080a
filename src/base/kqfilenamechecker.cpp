/*
 * Takes a typed path apart into root, rest, title and extension, and keeps the outcome as a status
 * code that later steps consult before going on. Both the path constructor and CreateFolder set
 * the status to 1 and let Split lower or change it, so a status still at 1 means that no test has
 * failed. The free functions after the class read and write delimited fields and look up the names
 * of the computer and the user.
 */
#include "base/kqfilenamechecker.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include "platform/sys/files.h"
#include "platform/sys/gbk.h"

namespace {

constexpr QChar kSep = QLatin1Char('/');

// Done before any test, so the rest of the code looks for one separator only.
QString toSlashes(QString path) {
    path.replace(QLatin1Char('\\'), kSep);
    return path;
}

}  // namespace

CKqFileNameChecker::CKqFileNameChecker() = default;

CKqFileNameChecker::CKqFileNameChecker(const QString& path) : m_path(toSlashes(path)), m_status(1) {
    QString root, rest;
    Split(root, rest);
    if (m_status != 1) return;
    // A colon can still be here when the path began with a root, as in "/a:b"; without a root
    // Split has already taken it for a drive.
    if (rest.contains(QLatin1Char(':'))) {
        m_status = -1;
        return;
    }
    // Extension and title of the last component.
    const qsizetype slash = rest.lastIndexOf(kSep);
    const qsizetype dot = rest.lastIndexOf(QLatin1Char('.'));
    // A dot counts only after the last slash: "a.b/x" has the title "x" and no extension, while
    // "/data/x.txt" gives "x" and "txt". For "/.profile" the title is empty and the extension is
    // "profile".
    if (dot > slash) {
        m_ext = rest.mid(dot + 1);
        m_title = rest.mid(slash + 1, dot - slash - 1);
    } else {
        m_title = rest.mid(slash + 1);
    }
}

// Slashes and colons are not in this set because they have a meaning in a path; the callers judge
// a colon by its place.
bool CKqFileNameChecker::HasForbiddenChar(const QString& text) {
    for (QChar c : text) {
        switch (c.unicode()) {
            case '?':
            case '*':
            case '|':
            case '<':
            case '>':
            case '"':
                return true;
            default:
                break;
        }
    }
    return false;
}

// Leaves the status untouched on success, so the caller must set it to 1 first. The order of the
// tests matters: "//" has to be tried before "/", and the accepted dot forms before the refusal of
// other leading dots.
void CKqFileNameChecker::Split(QString& root, QString& rest) {
    root.clear();
    rest.clear();
    m_drive.clear();
    m_server.clear();
    const QString& p = m_path;
    if (p.isEmpty()) {
        m_status = 0;
        return;
    }
    if (HasForbiddenChar(p)) {
        m_status = -1;
        return;
    }
    if (p.startsWith(QLatin1String("//"))) {
        // A network path: //server/share/rest. This platform reaches no
        // server by such a path (two leading slashes name the local root),
        // so a well-formed one counts as a root that does not exist.
        const QString after = p.mid(2);
        if (after.contains(QLatin1String("//")) || after.startsWith(kSep)) {
            m_status = -1;
            return;
        }
        const qsizetype slash = after.indexOf(kSep);
        if (slash < 0) {
            m_server = after;
            root = p;
            m_status = 5;
            return;
        }
        m_server = after.left(slash);
        // For "//srv/pub/dir/f" the share ends at the second slash after the server: server "srv",
        // drive "pub", root "//srv/pub/" and rest "dir/f".
        const qsizetype shareEnd = after.indexOf(kSep, slash + 1);
        m_drive = after.mid(slash + 1, shareEnd < 0 ? -1 : shareEnd - slash - 1);
        root = QLatin1String("//") + m_server + kSep + m_drive + (shareEnd < 0 ? "" : "/");
        rest = shareEnd < 0 ? QString() : after.mid(shareEnd + 1);
        m_status = 4;
        return;
    }
    if (p == QLatin1String(".")) {
        root = QStringLiteral("./");
    } else if (p.startsWith(kSep)) {
        root = p.left(1);
        rest = p.mid(1);
    } else if (p.startsWith(QLatin1String("./")) || p == QLatin1String("..")) {
        root = p.left(2);
        rest = p.mid(2);
    } else if (p.startsWith(QLatin1String("../"))) {
        root = p.left(3);
        rest = p.mid(3);
    } else if (p.startsWith(QLatin1Char('.'))) {
        // Other names that begin with a dot, such as ".profile" or ".../x", are refused here.
        m_status = -1;
    } else {
        const qsizetype colon = p.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            // No drive: the path counts from the current folder.
            rest = p;
            // The current folder can have been removed while the program runs.
            if (!QDir::current().exists()) m_status = 4;
        } else {
            // "D:\data\x" arrives as "D:/data/x" and gives drive "D", root "D:/" and rest
            // "data/x". "D:x" gets the same root, as the slash is added in either case.
            m_drive = p.left(colon);
            root = p.left(colon + 1) + kSep;
            rest = p.mid(colon + 1);
            if (rest.startsWith(kSep)) rest.remove(0, 1);
            m_status = 4;  // no drive letters here
        }
    }
}

void CKqFileNameChecker::CheckExisting() {
    if (m_status != 1) return;
    const QFileInfo info(m_path);
    if (info.exists() && !info.isDir()) m_status = 2;
}

void CKqFileNameChecker::CreateFolder(const QString& path) {
    m_path = toSlashes(path);
    m_status = 1;
    QString root, rest;
    Split(root, rest);
    // An existing plain file at the full path ends the work with status 2; an existing folder
    // keeps status 1, and the loop then finds nothing to create.
    CheckExisting();
    if (m_status != 1) return;
    if (rest.contains(QLatin1Char(':')) || HasForbiddenChar(rest)) {
        m_status = -1;
        return;
    }
    QString folder = root;
    qsizetype start = 0;
    while (start < rest.size()) {
        qsizetype end = rest.indexOf(kSep, start);
        // Each part keeps its slash, so root "/" and rest "a/b" give the folders "/a/" and then
        // "/a/b".
        end = end < 0 ? rest.size() : end + 1;
        folder += QStringView(rest).mid(start, end - start);
        start = end;
        // mkdir makes one level only, which is why the walk goes from the outermost folder
        // inwards. Folders made before a failure stay.
        if (!QFileInfo::exists(folder) && !QDir().mkdir(folder)) {
            m_status = -21;
            return;
        }
    }
}

int CKqFileNameChecker::GetStatusText(QString& text) const {
    switch (m_status) {
        case 1:
            text = QStringLiteral("文件名正确！");
            break;
        case 0:
            text = QStringLiteral("文件名为空！");
            break;
        case 2:
            text = QStringLiteral("文件名已存在！");
            break;
        case 4:
            text = QStringLiteral("文件名中含有无效驱动器名！");
            break;
        case 5:
            text = QStringLiteral("文件名无驱动器名！");
            break;
        case -1:
            text = QStringLiteral("文件名不能包含以下字母！\n\n\t/?*|<>\"");
            break;
        case -21:
            text = QStringLiteral("创建文件夹失败！");
            break;
        default:
            text.clear();
    }
    return m_status;
}

char GetFixedDrive() {
    return 0;
}

// The delimiter that ends a field is consumed. With "," as delimiter, "a,,b" gives "a" with false
// and then "b" with true, so a caller has to use the field before it stops on true. For "a," the
// second call answers true with an empty field.
bool ReadFileField(fw::TextFile& file, QString& field, const QString& delimiters) {
    field.clear();
    QChar c;
    while (file.readChar(c)) {
        if (!delimiters.contains(c)) {
            field += c;
        } else if (!field.isEmpty()) {
            return false;
        }
    }
    return true;
}

// An empty field is written as the bare delimiter, which ReadFileField skips when given the same
// one, so it does not come back as a field.
bool WriteFileField(fw::TextFile& file, const QString& field, const QString& delimiter) {
    return file.write(field + delimiter);
}

// With delimiter "," and quote "'", field 1 of "a,'b,c',d" is "'b,c'": the comma at index 4 falls
// between quotes and is passed over. A quote left open hides every delimiter after it.
QString GetField(const QString& text, int n, QChar delimiter, QChar quote) {
    if (n < 0) return {};
    bool quoted = false;
    int counted = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull() && c == quote) {
            quoted = !quoted;
        } else if (c == delimiter && !quoted) {
            if (counted == n) return text.mid(start, i - start);
            if (++counted == n) start = i + 1;
        }
    }
    // The last field has no delimiter behind it and runs to the end of the text; a smaller count
    // means the text has fewer fields.
    return counted == n ? text.mid(start) : QString();
}

bool IsAllDigits(const QString& text) {
    // Compares with the ASCII digits, since QChar::isDigit would also accept digits of other
    // scripts.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString GetLocalComputerName() {
    // The log's work periods hold at most 15 GBK bytes of it.
    constexpr int kComputerNameBytes = 15;
    return fw::gbk::leftBytes(QSysInfo::machineHostName(), kComputerNameBytes);
}

QString GetLogonUserName() {
    // Goes by the effective user id; the environment is asked only when the user database has no
    // name for it.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}
