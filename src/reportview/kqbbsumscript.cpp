/*
 * Turns the summarising program of a report into a list of source names. RunProgram scans the
 * text, gathers the keyword values of a block and hands them to RunBlock at its end word. RunBlock
 * fills empty values from the target's own data, expands the folders and opens the year file of
 * each folder and year, and ListReports appends the catalogue entries that match. A failing step
 * records its text in m_error through Fail and its false ends the run. The static functions
 * convert the stored form of program and settings and tidy a list of names.
 */
#include "reportview/kqbbsumscript.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <climits>

#include "base/smallutil.h"
#include "platform/sys/files.h"
#include "platform/sys/folderwalk.h"
#include "report/kqbbcatalogentry.h"
#include "shell/operatorhost.h"

namespace {

const QString kBlanks = QStringLiteral(" \t\r\n");

// The order must match the Keyword enum, because the index found here is also the index into
// Values and Lines.
const QString kKeywordTexts[CKqbbSumScript::kKeywords] = {
    QStringLiteral("文件"), QStringLiteral("账套位置"), QStringLiteral("年度"),
    QStringLiteral("母表号"), QStringLiteral("子表号")};

QString lineError(int line, const QString& what) {
    return QStringLiteral("第%1行错误：\n\n%2").arg(line).arg(what);
}

// The non-empty items of a ";"-separated list, trimmed.
QStringList items(const QString& list) {
    QStringList out;
    for (const QString& item : list.split(QLatin1Char(';'))) {
        const QString trimmed = TrimChars(item, kBlanks);
        if (!trimmed.isEmpty()) out << trimmed;
    }
    return out;
}

// An item "a:b" or "a" as its two ends.
void rangeEnds(const QString& item, QString& from, QString& to) {
    // Splits at the first colon: "2020:2022" gives 2020 and 2022, and a single "2020" gives 2020
    // twice. With "1:2:3" the second end is "2:3", which allDigits then refuses.
    const qsizetype colon = item.indexOf(QLatin1Char(':'));
    from = colon < 0 ? item : item.left(colon);
    to = colon < 0 ? item : item.mid(colon + 1);
}

// Takes ASCII digits alone, so signs and blanks, which the number conversions of QString would
// accept, are refused. A count of -1 allows any length above zero.
bool allDigits(const QString& text, int count = -1) {
    if (text.isEmpty() || (count >= 0 && text.size() != count)) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

}  // namespace

const QStringList& CKqbbSumScript::ReductionNames() {
    static const QStringList names = {QStringLiteral("不缩小"), QStringLiteral("十  倍"),
                                      QStringLiteral("一百倍"), QStringLiteral("一千倍"),
                                      QStringLiteral("一万倍"), QStringLiteral("十万倍"),
                                      QStringLiteral("百万倍")};
    return names;
}

// With "321", ESC and a program, the reduction is 3, the decimals are 2 and clearing is on. An ESC
// at another place than index 3 still separates off the program, but the settings stay at their
// defaults.
void CKqbbSumScript::SplitStored(const QString& stored, Settings& settings, QString& program) {
    settings = Settings();
    const qsizetype esc = stored.indexOf(QChar(kEsc));
    if (esc < 0) {
        program = stored;
        return;
    }
    program = stored.mid(esc + 1);
    if (esc != 3) return;
    // A damaged prefix: a digit out of its range is held to the range, any
    // other character leaves the default.
    const auto digit = [&stored](int i, int most, int fallback) {
        // A "9" for the reduction is held to 6, while an "x" gives the fallback.
        const int d = stored.at(i).unicode() - u'0';
        return d < 0 || d > 9 ? fallback : (d > most ? most : d);
    };
    settings.reduction = digit(0, kMaxReduction, settings.reduction);
    settings.decimals = digit(1, kMaxDecimals, settings.decimals);
    settings.clear = stored.at(2) == u'1';
}

// Each setting must be a single digit, since SplitStored reads the prefix only when it is exactly
// three characters long.
QString CKqbbSumScript::JoinStored(const Settings& settings, const QString& program) {
    if (settings.IsDefault()) return program;
    return QStringLiteral("%1%2%3")
               .arg(settings.reduction)
               .arg(settings.decimals)
               .arg(settings.clear ? 1 : 0) +
           QChar(kEsc) + program;
}

// Only the first keyword gets a value. The others are followed by nothing but a comment, so their
// values stay empty and RunBlock fills them from the target.
QString CKqbbSumScript::DefaultProgram(const QString& extension) {
    return QStringLiteral("开始\r\n") + QStringLiteral("  文件 ") + extension +
           QStringLiteral(" //在此输入要汇总的文件类型标识\r\n") +
           QStringLiteral("  账套位置  //请在此处输入要汇总的账套位置\r\n") +
           QStringLiteral("  年度    //请在此处输入要汇总的年份\r\n") +
           QStringLiteral("  母表号  //请在此处输入要汇总的母表号\r\n") +
           QStringLiteral("  子表号  //请在此处输入要汇总的子表号\r\n") +
           QStringLiteral("结束\r\n");
}

QStringList CKqbbSumScript::ParseSourceList(const QString& text) {
    QString rest = text;
    rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    rest.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    rest.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QStringList names;
    for (;;) {
        // The blanks include the line feed, so empty lines between names vanish here and produce
        // no empty name.
        rest = TrimChars(rest, kBlanks);
        if (rest.isEmpty()) break;
        const qsizetype lf = rest.indexOf(QLatin1Char('\n'));
        names << TrimChars(lf < 0 ? rest : rest.left(lf), kBlanks);
        if (lf < 0) break;
        rest = rest.mid(lf + 1);
    }
    RemoveDuplicates(names);
    return names;
}

// Compares case-folded keys but keeps the first spelling as written, and the order of the names
// stays.
void CKqbbSumScript::RemoveDuplicates(QStringList& names) {
    QSet<QString> seen;
    QStringList kept;
    for (const QString& name : names) {
        const QString key = name.toCaseFolded();
        if (seen.contains(key)) continue;
        seen.insert(key);
        kept << name;
    }
    names = kept;
}

CKqbbSumScript::CKqbbSumScript(const QString& yearFile, const QString& extension, int targetNo,
                               const QString& targetSubNo)
    : m_yearFile(yearFile),
      m_extension(extension),
      m_targetNo(targetNo),
      m_targetSubNo(targetSubNo) {}

bool CKqbbSumScript::Fail(int line, const QString& what) {
    m_error = lineError(line, what);
    return false;
}

// A single pass over the text, where the order of the tests matters: comments come first so that
// keywords inside them do not count, then the block words, then the value keywords, and what is
// left goes to the value of the current keyword.
bool CKqbbSumScript::RunProgram(const QString& program, QStringList& names) {
    m_error.clear();
    QString text = program;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));

    Values values;
    Lines lines{};
    int current = -1;  // the keyword whose value is being read
    bool open = false;
    int line = 1;
    const qsizetype size = text.size();
    qsizetype i = 0;
    const auto at = [&text, &i](const QString& word) {
        return QStringView(text).mid(i).startsWith(word);
    };
    bool ok = true;
    while (ok && i < size) {
        const QChar c = text.at(i);
        if (at(QStringLiteral("/*"))) {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? size : end + 2;
            // Line breaks inside the comment are skipped with it, so they are counted here;
            // otherwise later errors would name too small a line.
            line += int(QStringView(text).mid(i, stop - i).count(QLatin1Char('\n')));
            i = stop;
            continue;
        }
        if (at(QStringLiteral("//"))) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            // Stops on the line feed and not behind it, so that the branch below still counts the
            // line.
            i = end < 0 ? size : end;
            continue;
        }
        if (at(QStringLiteral("开始"))) {
            if (open) return Fail(line, QStringLiteral("“开始”无“”配对！"));
            open = true;
            // A new block starts from nothing: values of the block before must not leak in, and
            // text before the first keyword is an error again.
            values = Values();
            lines = Lines{};
            current = -1;
            i += 2;
            continue;
        }
        if (at(QStringLiteral("结束"))) {
            if (!open) return Fail(line, QStringLiteral("“结束”无“开始”配对！"));
            open = false;
            // RunBlock gets a copy of the values, so the defaults it fills in stay there. When it
            // fails, m_error is already set and the loop ends.
            ok = RunBlock(values, lines, names);
            i += 2;
            continue;
        }
        int keyword = -1;
        for (int k = 0; k < kKeywords && keyword < 0; ++k)
            if (at(kKeywordTexts[k])) keyword = k;
        if (keyword >= 0) {
            current = keyword;
            lines[size_t(keyword)] = line;
            i += kKeywordTexts[keyword].size();
            continue;
        }
        // Blanks and line breaks do not enter a value, so a list may run over several lines:
        // "2020;" and "2021" on the next line become "2020;2021".
        if (c == u'\n') {
            ++line;
        } else if (c != u' ') {
            if (current < 0) return Fail(line, QStringLiteral("无先导词！"));
            values[size_t(current)] += c;
        }
        ++i;
    }
    if (!ok) return false;
    // Different blocks, or overlapping patterns in one block, can find the same report; without
    // this it would be added twice. Names the caller passed in take part too.
    RemoveDuplicates(names);
    return true;
}

// Empty when nothing is found or when the name belongs to a folder.
QString CKqbbSumScript::YearFile(const QString& folder, const QString& year,
                                 const QString& extension) {
    const QString found =
        fw::findExistingNoCase(QDir(folder).filePath(year + QLatin1Char('.') + extension));
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}

bool CKqbbSumScript::RunBlock(Values values, const Lines& lines, QStringList& names) {
    m_error.clear();
    if (values[File].isEmpty()) values[File] = m_extension;
    if (values[Locations].isEmpty()) values[Locations] = QFileInfo(m_yearFile).absolutePath();
    // Takes the year from the end of the file name and relies on a three-character extension:
    // "2024.abc" is the last eight characters, "2024" the first four of them.
    if (values[Years].isEmpty()) values[Years] = m_yearFile.right(8).left(4);
    if (values[Reports].isEmpty()) values[Reports] = QString::number(m_targetNo);
    if (values[SubTables].isEmpty()) values[SubTables] = m_targetSubNo;

    QStringList folders;
    if (!ExpandLocations(values[Locations], folders))
        return Fail(lines[Locations],
                    QStringLiteral("账套位置下的文件夹超过%1个！").arg(kMaxFolders));
    for (const QString& folder : folders) {
        for (const QString& item : items(values[Years])) {
            QString from, to;
            rangeEnds(item, from, to);
            if (!allDigits(from, 4) || !allDigits(to, 4) || from.toInt() > to.toInt())
                return Fail(lines[Years], QStringLiteral("年度错误！"));
            // Both ends count, so 2000:2099 is a full 100 years and passes, while 2000:2100 is
            // refused.
            if (to.toInt() - from.toInt() >= kMaxYears)
                return Fail(lines[Years], QStringLiteral("年度范围超过%1年！").arg(kMaxYears));
            for (int year = from.toInt(); year <= to.toInt(); ++year) {
                // The year is padded to four digits again, as toInt drops leading zeros. A year
                // without a file is passed over without a notice, since a range may have gaps.
                const QString path = YearFile(
                    folder, QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')), values[File]);
                if (path.isEmpty()) continue;
                fw::Database db;
                const bool opened = m_open ? m_open(path, db) : OpenYearFileForReading(path, db);
                if (!opened || !db.isOpen()) {
                    if (m_notice) m_notice(QStringLiteral("打开数据库%1失败！").arg(path));
                    continue;
                }
                if (!ListReports(db, path, values, lines, names)) return false;
            }
        }
    }
    return true;
}

// Runs one query for each report number and pattern. Names are appended as they are found, so an
// error in a later item leaves the earlier ones in the list.
bool CKqbbSumScript::ListReports(fw::Database& db, const QString& path, const Values& values,
                                 const Lines& lines, QStringList& names) {
    // The part behind the last backslash, or the whole number when it has none: "01\02" gives
    // "02".
    const QString last = m_targetSubNo.section(QLatin1Char('\\'), -1);
    QStringList patterns;
    for (QString item : values[SubTables].split(QLatin1Char(';'))) {
        item = TrimChars(item, kBlanks);
        // For the target "01\02" the item ".\%" becomes "01\02\%". Dots are replaced before "#XH",
        // so a dot that "#XH" brings in is not expanded again.
        item.replace(QLatin1Char('.'), m_targetSubNo);
        item.replace(QStringLiteral("#XH"), last, Qt::CaseInsensitive);
        patterns << item;
    }
    for (const QString& item : items(values[Reports])) {
        QString from, to;
        rangeEnds(item, from, to);
        bool fromOk = false, toOk = false;
        const qlonglong a = from.toLongLong(&fromOk), b = to.toLongLong(&toOk);
        // The upper end must fit an int because the number is cast to int for the query.
        if (!allDigits(from) || !allDigits(to) || !fromOk || !toOk || a > b || b > INT_MAX)
            return Fail(lines[Reports], QStringLiteral("母表号错误！"));
        // 1:1000 has a difference of 999 and passes; 1:1001 is refused.
        if (b - a >= kMaxReports)
            return Fail(lines[Reports], QStringLiteral("母表号范围超过%1个！").arg(kMaxReports));
        for (qlonglong n = a; n <= b; ++n) {
            for (const QString& pattern : patterns) {
                if (pattern.isEmpty()) continue;
                // The mother table (no sub-table number) is no source.
                CKqbbCatalogEntryArray entries;
                // A database error gives up this year file alone; returning true lets RunBlock go
                // on with the next one.
                try {
                    CKqbbCatalogEntry::LoadList(
                        {QStringLiteral("Where nNo=? And sSubNo<>'' And RTrim(sSubNo) Like ? "
                                        "Order By sSubNo"),
                         {int(n), pattern}},
                        entries, &db);
                } catch (const fw::DbError&) {
                    // A file without a report catalogue holds no reports.
                    return true;
                }
                for (const CKqbbCatalogEntry& entry : entries)
                    names << QStringLiteral("%1\\%2\\%3").arg(path).arg(n).arg(entry.sSubNo);
            }
        }
    }
    return true;
}

bool CKqbbSumScript::ExpandLocations(const QString& locations, QStringList& folders) const {
    QStringList roots;
    for (QString item : items(locations)) {
        item.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // A trailing slash is dropped, but a lone "/" stays because it is the root.
        if (item.size() > 1 && item.endsWith(QLatin1Char('/'))) item.chop(1);
        // Relative locations are taken from the current folder.
        roots << QFileInfo(item).absoluteFilePath();
    }
    fw::FolderWalk walk;
    walk.maxDepth = kMaxDepth;
    walk.skipHiddenFolders = false;
    walk.subfoldersFirst = false;
    bool tooMany = false;
    walk.onFolder = [&](const QString& folder) {
        // The folder numbered kMaxFolders is still taken; the next one sets the flag, which tells
        // this stop from a normal end of the walk.
        if (folders.size() >= kMaxFolders) {
            tooMany = true;
            return false;
        }
        folders << QFileInfo(folder).canonicalFilePath();
        return true;
    };
    walk.run(roots);
    return !tooMany;
}
