#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "report/kqbbdata.h"

// The summarising program stored with a report, and the source list it
// makes: which reports of other sets of books, years, report numbers and
// sub-tables are added into the open sub-table.
//
// The program is a line-oriented text of blocks "开始" … "结束"; in a block
// the keywords 文件 (the year files' extension), 账套位置 (";"-separated
// folders, searched with their sub-folders), 年度 (years and ranges a:b),
// 母表号 (report numbers and ranges) and 子表号 (sub-table patterns, "."
// for the target's sub-table, "#XH" for its last level) take the text that
// follows them. "//" and "/* */" are comments. A block lists the name
// "<year file>\<report number>\<sub-table>" of every matching entry of the
// report catalogues of the year files found.
//
// The program comes with the report, so it is outside input: year files are
// opened for reading only, through the given opener; folder walks stop at a
// depth and a folder count; year and report-number ranges have an upper
// length. Paths keep their case (the file system tells case apart), while
// the extension of a year file is found in any case.
//
// Nothing here throws. A program error ends the run with Error() set (its
// text names the line); a year file that cannot be opened is told through
// `notice` and skipped.
class CKqbbSumScript {
public:
    // The three settings stored in front of the program.
    struct Settings {
        int reduction = 0;  // index of ReductionNames(): values are divided by 10^reduction
        int decimals = 2;   // at most this many decimals, 0 to 6
        bool clear = true;  // the target's number cells are emptied first
        bool IsDefault() const { return reduction == 0 && decimals == 2 && clear; }
    };
    static constexpr int kMaxReduction = 6;
    static constexpr int kMaxDecimals = 6;
    static constexpr char16_t kEsc = 0x1B;

    // Bounds of the walks and ranges a program may ask for.
    static constexpr int kMaxDepth = 8;       // sub-folder levels below a location
    static constexpr int kMaxFolders = 2000;  // folders of one block's locations
    static constexpr int kMaxYears = 100;     // years of one 年度 item
    static constexpr int kMaxReports = 1000;  // report numbers of one 母表号 item

    // The keywords in the order they are recognised.
    enum Keyword { File = 0, Locations, Years, Reports, SubTables, kKeywords };
    using Values = std::array<QString, kKeywords>;
    using Lines = std::array<int, kKeywords>;

    // "不缩小", "十  倍" … "百万倍".
    static const QStringList& ReductionNames();

    // The stored text as settings and program: the settings come from the
    // first three characters when the fourth is ESC; the program is the text
    // after the first ESC, or the whole text without one.
    static void SplitStored(const QString& stored, Settings& settings, QString& program);
    // The stored text: the program, preceded by the settings and ESC when
    // they differ from the defaults.
    static QString JoinStored(const Settings& settings, const QString& program);
    // The program a report starts with: one block listing every keyword.
    static QString DefaultProgram(const QString& extension);

    // The names of a source list, one a line, blanks around them dropped,
    // without repeats.
    static QStringList ParseSourceList(const QString& text);
    // Keeps the first of every group of names equal but for case.
    static void RemoveDuplicates(QStringList& names);

    // Where a program runs: the open year data file (the defaults of the
    // locations and the year), the year files' default extension and the
    // target's report number and sub-table number.
    CKqbbSumScript(const QString& yearFile, const QString& extension, int targetNo,
                   const QString& targetSubNo);

    // Opens a year file for reading; by default OpenYearFileForReading.
    CKqbbData::YearFileOpener m_open;
    // Told "打开数据库%s失败！" for a year file that cannot be opened.
    std::function<void(const QString& text)> m_notice;

    // Runs the program; the names found are appended to `names` (those found
    // before an error stay). False after a program error.
    bool RunProgram(const QString& program, QStringList& names);
    // One block, its empty values taken from the defaults; false after an
    // error.
    bool RunBlock(Values values, const Lines& lines, QStringList& names);
    // The folders of a ";"-separated list of locations ("\" or "/" between
    // levels, relative ones from the current folder) with their sub-folders
    // kMaxDepth levels deep, each once (a link back up is not followed
    // again); false when they are more than kMaxFolders.
    bool ExpandLocations(const QString& locations, QStringList& folders) const;

    // The error of the last run: "第%d行错误：\n\n…"; empty when none.
    const QString& Error() const { return m_error; }

private:
    bool Fail(int line, const QString& what);
    // The year file "<folder>/<year>.<extension>" when it exists, in any case.
    static QString YearFile(const QString& folder, const QString& year, const QString& extension);
    // The names of one opened year file.
    bool ListReports(fw::Database& db, const QString& path, const Values& values,
                     const Lines& lines, QStringList& names);

    QString m_yearFile;
    QString m_extension;
    int m_targetNo = 0;
    QString m_targetSubNo;
    QString m_error;
};
