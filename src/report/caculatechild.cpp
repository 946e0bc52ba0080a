/*
 * Evaluates formula text, adding variables, report functions and accounting data files to what
 * CCaculate offers. CallFunction tries the functions here, then the running modules, then the
 * base; arguments and variable expressions are evaluated in children that start from the context
 * CopyTo hands them. The co and sql functions reach their file through OpenFileArgument, which
 * selects m_pCurDataFile and has its read held before they query it. The report functions other
 * than zw go through ResolveReport and answer from m_curRef. When a file read fails, its words
 * stay in m_strReadError, and CopyError carries them from child to parent.
 */
#include "report/caculatechild.h"

#include <algorithm>
#include <cmath>

#include <QDir>

#include "base/formularead.h"
#include "base/kqdatatype.h"
#include "base/kqdbset.h"
#include "base/kqpathutil.h"
#include "base/kqutil.h"
#include "base/smallutil.h"
#include "platform/db/database.h"
#include "platform/db/writerwait.h"
#include "shell/kqenvironment.h"
#include "shell/operatorhost.h"
#include "shell/yearfileheader.h"

namespace {

// A file or kind argument made up of nothing but these characters counts as omitted and is not
// evaluated.
const QString kBlanks = QStringLiteral(" \n\t\r");

// Compares the text alone, ignoring case. Two different spellings of one path count as two files.
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The environment's open year database; null when none is open.
fw::Database* openYearDatabase() {
    fw::Database* db = GetCurDatabase();
    return db && db->isOpen() ? db : nullptr;
}

// Empty when no operator host is running.
QString loggedInOperatorName() {
    OperatorHost* host = RunningOperator();
    return host ? host->GetOperatorEnvironment().GetOperatorName() : QString();
}

}  // namespace

// Such a name is outside input: it may name any file.
bool CCaculateChild::OpenNamedYearFile(const QString& name, fw::Database& db) {
    return OpenYearFileForReading(name, db);
}

CCaculateChild::CCaculateChild() = default;

CCaculateChild::CCaculateChild(ChildTag)
    : m_defaultRef(CKqbbRef::NoPeriod{}),
      m_prevRef(CKqbbRef::NoPeriod{}),
      m_curRef(CKqbbRef::NoPeriod{}) {}

// m_pCurDataFile may point at the environment's year database, which this object does not own, so
// the loop covers the two owned slots and leaves that database's read alone.
CCaculateChild::~CCaculateChild() {
    // The files this evaluator opened go with it, and their reads first.
    for (const NamedDataFile* file : {&m_dataFileA, &m_dataFileB})
        if (file->db) CFormulaRead::Release(*file->db);
}

CCaculate* CCaculateChild::CreateObject() const {
    // CreateChild copies the context into it right away.
    return new CCaculateChild(ChildTag{});
}

bool CCaculateChild::Fail(int code) {
    SetError(code);
    return false;
}

bool CCaculateChild::EvaluateChild(const QString& text, QString& value, int& type) {
    std::unique_ptr<CCaculate> child = CreateChild();
    return EvaluateWithChild(*child, text, value, type);
}

// Drops the result type, so a number arrives as its text and the caller has to scan it, as
// DayFunction does.
bool CCaculateChild::EvaluateChild(const QString& text, QString& value) {
    int type = TypeNumber;
    return EvaluateChild(text, value, type);
}

QString CCaculateChild::ReportErrorMessage(int code) {
    switch (code) {
        case ErrRange:
            return QStringLiteral("报表区域参数出错！");
        case ErrNoDefaultReport:
            return QStringLiteral("未设置默认报表！");
        case ErrNoReport:
            return QStringLiteral("无此报表！");
        case ErrTooManyFiles:
            return QStringLiteral("文件名参数不能多于两个文件！");
        case ErrDayYear:
            return QStringLiteral("取月末日函数据的年参数出错！");
        case ErrDayMonth:
            return QStringLiteral("取月末日函数据的月参数出错！");
        case ErrOpenDatabase:
            return QStringLiteral("打开数据库失败！");
        case ErrMonth:
            return QStringLiteral("月参数出错！");
        case ErrBlock:
            return QStringLiteral("不能使用块参数！");
        case ErrParallel:
            return QStringLiteral("不能使用并列参数！");
        case ErrSameEntry:
            return QStringLiteral("同类分录出错！");
        case ErrDefaultReport:
            return QStringLiteral("默认表名出错！");
        case ErrDefaultDataFile:
            return QStringLiteral("默认账务文件名出错！");
        case ErrDataFileRead:
            // The fallback wording. This method is static and cannot see m_strReadError, so
            // GetError puts the read's own words in its place when there are some.
            return QStringLiteral("数据文件读不出数据！");
        case ErrDataFileGivenUp:
            return QStringLiteral("已取消等待数据文件，没有读出数据。");
        default:
            return QString();
    }
}

bool CCaculateChild::GetError(int& code, QString& message, int& position) const {
    const bool failed = CCaculate::GetError(code, message, position);
    // The codes run downwards, from ErrRange at -200 to ErrDataFileGivenUp at -214, so the first
    // is the upper bound and the last the lower. A code added below -214 needs this bound moved
    // too, or its message would stay the base's.
    if (code <= ErrRange && code >= ErrDataFileGivenUp) message = ReportErrorMessage(code);
    if (code == ErrDataFileRead && !m_strReadError.isEmpty()) message = m_strReadError;
    return failed;
}

void CCaculateChild::CopyError(const CCaculate& other) {
    CCaculate::CopyError(other);
    // An evaluator of another type has no read error words to give; the code is copied all the
    // same and the words here stay as they were.
    if (const auto* child = dynamic_cast<const CCaculateChild*>(&other))
        m_strReadError = child->m_strReadError;
}

// Hands over copies, so what a child does to its references does not touch these. The data file
// slots and the current selection are left out because the slots own their databases. A target of
// another evaluator type is left as it is.
void CCaculateChild::CopyTo(CCaculate& child) const {
    auto* target = dynamic_cast<CCaculateChild*>(&child);
    if (!target) return;
    target->m_nCurCol = m_nCurCol;
    target->m_nCurRow = m_nCurRow;
    target->m_varList = m_varList;
    target->m_defaultRef = m_defaultRef;
    target->m_prevRef = m_prevRef;
    target->m_curRef = m_curRef;
    target->m_template = m_template;
}

bool CCaculateChild::Prepare() {
    if (!CCaculate::Prepare()) return false;
    // A default set by the caller or received through CopyTo is kept, and "#d" is not evaluated
    // again.
    if (m_defaultRef.m_bValid) return true;
    std::unique_ptr<CCaculate> child = CreateChild();
    QString name;
    int type = TypeNumber;
    if (!child->Evaluate(QStringLiteral("#d"), name, type)) {
        // ErrVariable here means that "#d" is not defined. That is no failure yet: a report
        // function called without an argument reports ErrNoDefaultReport later if it needs the
        // default.
        if (child->GetErrorCode() == ErrVariable) return true;  // no default report
        return Fail(ErrDefaultDataFile);
    }
    if (!m_defaultRef.Open(name)) return Fail(ErrDefaultReport);
    return true;
}

// --- variables and functions -----------------------------------------------

bool CCaculateChild::GetVariable(const QString& name, QString& value, int& type) {
    CKqVar var;
    // Variables in the list come before those of the base. The stored expression is evaluated anew
    // at each lookup, so its value follows the current context.
    if (!m_varList.Find(name, var)) return CCaculate::GetVariable(name, value, type);
    std::unique_ptr<CCaculate> child = CreateChild();
    child->m_bCommentSwitch = true;
    if (!EvaluateWithChild(*child, var.m_strExp, value, type)) return false;
    // TypeAny accepts whatever the expression yields. On a mismatch value and type have already
    // been written, so callers must go by the answer.
    if (var.m_nType != TypeAny && var.m_nType != type) return Fail(ErrTypeMismatch);
    return true;
}

// Names are matched with regard to case, and those handled here come first, so a module cannot
// take over bb or sql.
bool CCaculateChild::CallFunction(const QString& name, const QString& arguments, QString& value,
                                  int& type) {
    if (name == QLatin1String("day")) return DayFunction(arguments, value, type);
    if (name == QLatin1String("bb") || name == QLatin1String("zw") ||
        name == QLatin1String("zrq") || name == QLatin1String("ymv") ||
        name == QLatin1String("rownum") || name == QLatin1String("colnum"))
        return ReportFunction(name, arguments, value, type);
    if (name == QLatin1String("co")) return CompanyFunction(arguments, value, type);
    if (name == QLatin1String("sql")) return SqlFunction(arguments, value, type);

    // 1 means that a module computed the value and 0 that none knows the name, which leaves it to
    // the base. Any other answer is a module's failure and must not fall through, or the base
    // would try a name that is already taken.
    const int answer = CallFormulaFunctionIn(RunningModules(), this, name, arguments, value, type);
    if (answer == 1) return true;
    if (answer != 0) return false;  // the module kept its error code
    return CCaculate::CallFunction(name, arguments, value, type);
}

bool CCaculateChild::DayFunction(const QString& arguments, QString& value, int& type) {
    if (!CheckArgCount(arguments, 2)) return false;
    int start = 0, end = 0;
    QString yearText, monthText;
    if (!EvaluateChild(GetArgument(arguments, 0, start, end), yearText)) return false;
    if (!EvaluateChild(GetArgument(arguments, 1, start, end), monthText)) return false;
    const int year = ScanDecimalInt(yearText);
    const int month = ScanDecimalInt(monthText);
    // Year 0 passes; just negative years are refused. For the arguments 2024 and 2 the answer is
    // "29".
    if (year < 0) return Fail(ErrDayYear);
    if (month < 1 || month > 12) return Fail(ErrDayMonth);
    value = QString::number(GetDaysInMonth(year, month));
    type = TypeNumber;
    return true;
}

bool CCaculateChild::ReportFunction(const QString& name, const QString& arguments, QString& value,
                                    int& type) {
    if (name == QLatin1String("zw")) {
        // zw takes no report: it gives the path of the open year database, or an empty text when
        // none is open, and leaves the references untouched.
        if (!CheckArgCount(arguments, 0)) return false;
        fw::Database* year = openYearDatabase();
        value = year ? year->path() : QString();
        type = TypeText;
        return true;
    }
    if (!CheckArgCountRange(arguments, 0, 1)) return false;

    QString report;
    if (CountArguments(arguments) == 0) {
        // Without a default report there is no name to take.
        if (!m_defaultRef.m_bValid) return Fail(ErrNoDefaultReport);
        report = m_defaultRef.m_strName;
    } else {
        // Counted on the unevaluated text, with the double quote as the quoting character, so a
        // list such as a;b is refused before any part of it is evaluated.
        if (CountFields(arguments, QLatin1Char(';'), QLatin1Char('"')) > 1)
            return Fail(ErrTooManyFiles);
        if (!EvaluateChild(arguments, report)) return false;
    }
    // Makes the report current as a side effect, so even a plain rownum call changes m_curRef for
    // what follows.
    if (!ResolveReport(report)) return false;

    type = TypeText;
    const QString& resolved = m_curRef.m_strName;
    if (name == QLatin1String("bb")) {
        value = resolved;
    } else if (name == QLatin1String("rownum")) {
        value = QString::number(m_curRef.m_nRowNum);
        type = TypeNumber;
    } else if (name == QLatin1String("colnum")) {
        value = QString::number(m_curRef.m_nColNum);
        type = TypeNumber;
    } else {
        // The extension, compared in capitals, decides the answer. For ZRQ, zrq gives the name
        // itself and ymv an empty text. For YMV, ymv gives the name and zrq the file
        // FindReportFile finds. Without an extension, zrq gives the title of the folder and ymv
        // that of the report. Other extensions fail.
        const CKqPathUtil util;
        const QString ext = util.GetExt(resolved);
        const bool zrq = name == QLatin1String("zrq");
        if (ext == QLatin1String("ZRQ")) {
            value = zrq ? resolved : QString();
        } else if (ext == QLatin1String("YMV")) {
            value = zrq ? util.FindReportFile(resolved) : resolved;
        } else if (ext.isEmpty()) {
            value = zrq ? util.GetTitle(util.GetFolder(resolved)) : util.GetTitle(resolved);
        } else {
            return Fail(ErrDefaultDataFile);
        }
    }
    return true;
}

bool CCaculateChild::OpenFileArgument(const QString& argument) {
    QString name;
    if (!TrimChars(argument, kBlanks).isEmpty() && !EvaluateChild(argument, name)) return false;
    // Reached both by a blank argument and by one whose value is empty; either way "#z" supplies
    // the name.
    if (name.isEmpty()) {
        std::unique_ptr<CCaculate> child = CreateChild();
        int type = TypeNumber;
        if (!child->Evaluate(QStringLiteral("#z"), name, type)) {
            // Without "#z" the data functions query the file selected already.
            if (child->GetErrorCode() != ErrVariable) {
                CopyError(*child);
                return false;
            }
            name.clear();
        }
    }
    if (!OpenDataFile(name)) return false;
    // Select also answers success when "#z" is undefined and nothing was chosen, which leaves the
    // pointer null. This check is what lets CompanyFunction and SqlFunction use the pointer
    // without testing it.
    return m_pCurDataFile || Fail(ErrOpenDatabase);
}

bool CCaculateChild::CompanyFunction(const QString& arguments, QString& value, int& type) {
    if (!CheckArgCountRange(arguments, 1, 2)) return false;
    int start = 0, end = 0;
    std::unique_ptr<CCaculate> child = CreateChild();
    double kindValue = 0;
    // The child is called directly here, so its error has to be copied by hand.
    if (!child->EvaluateNumber(GetArgument(arguments, 0, start, end), kindValue)) {
        CopyError(*child);
        return false;
    }
    // The fraction is cut off, so 2.9 selects kind 2. Clamping keeps the conversion to int within
    // range, and an infinite value or NaN becomes 0, which gives the unit name.
    const int kind =
        std::isfinite(kindValue) ? int(std::trunc(std::clamp(kindValue, -1e9, 1e9))) : 0;
    if (!OpenFileArgument(GetArgument(arguments, 1, start, end))) return false;

    type = TypeText;
    value.clear();
    try {
        YearFileHeader header;
        // When no header is read, the call still succeeds, with the empty text set above.
        if (!YearFileHeader::Read(m_pCurDataFile, header)) return true;
        switch (kind) {
            case 1:
                value = header.supervisor;
                break;
            case 2:
                value = header.legalRep;
                break;
            case 3:
                // This name comes from the session and not from the file, yet the file must still
                // open and its header be read first.
                value = loggedInOperatorName();
                break;
            default:
                value = header.unitName;
                break;
        }
    } catch (const fw::DbError&) {
        return false;  // a file without the header table: the call fails
    }
    return true;
}

bool CCaculateChild::SqlFunction(const QString& arguments, QString& value, int& type) {
    if (!CheckArgCountRange(arguments, 1, 3)) return false;
    const int count = CountArguments(arguments);
    int start = 0, end = 0;
    QString query, kind, file;
    if (!EvaluateChild(GetArgument(arguments, 0, start, end), query)) return false;
    if (count > 1) {
        const QString kindArg = GetArgument(arguments, 1, start, end);
        if (!TrimChars(kindArg, kBlanks).isEmpty() && !EvaluateChild(kindArg, kind)) return false;
    }
    // Covers an omitted kind, a blank one and one that evaluates to an empty text: all of them ask
    // for a whole number.
    if (kind.isEmpty()) kind = QStringLiteral("0");
    if (query.isEmpty()) return false;  // fails without a code
    if (!OpenFileArgument(count > 2 ? GetArgument(arguments, 2, start, end) : QString()))
        return false;

    // The query is the formula's own SQL and comes with the report from
    // anywhere: it runs only when it is one statement that reads, it stops
    // after a bounded amount of work, and the operators' password digests
    // read as Null.
    try {
        // The scope has to outlive the query, so all three kinds run inside this block.
        fw::ReadOnlyScope readOnly(*m_pCurDataFile, {QStringLiteral("OPR.PSD")});
        if (kind == QLatin1String("0")) {
            value = FormatInt(QueryScalarLong(m_pCurDataFile, query), 0, 0, 0);
            // The result goes back into the formula as a number, so grouping commas are taken out:
            // "1,234" becomes "1234".
            value.remove(QLatin1Char(','));
            type = TypeNumber;
        } else if (kind == QLatin1String("1")) {
            value = NumberText(QueryScalarDouble(m_pCurDataFile, query));
            type = TypeNumber;
        } else {
            value = QueryScalarString(m_pCurDataFile, query);
            type = TypeText;
        }
    } catch (const fw::DbError&) {
        value.clear();
        return false;  // refused or failing SQL: the call fails without a code
    }
    return true;
}

// --- data files ------------------------------------------------------------

int CCaculateChild::SelectNamed(NamedDataFile& file, const QString& name) {
    // The name alone is not enough: the slot must also still hold an open database.
    if (file.db && file.db->isOpen() && sameName(file.name, name)) {
        m_pCurDataFile = file.db.get();
        m_strCurDataFileName = file.name;
        return 1;
    }
    if (!file.db) file.db = std::make_unique<fw::Database>();
    // Cleared before the slot is closed. If the new file then fails to open, the selection is
    // empty instead of pointing at a closed database.
    if (m_pCurDataFile == file.db.get()) {
        m_pCurDataFile = nullptr;
        m_strCurDataFileName.clear();
    }
    // The held read must end while its database is still open, so this comes before close.
    CFormulaRead::Release(*file.db);
    file.db->close();
    file.name.clear();
    if (!OpenNamedYearFile(name, *file.db)) return 0;
    file.name = name;
    m_pCurDataFile = file.db.get();
    m_strCurDataFileName = name;
    return 1;
}

int CCaculateChild::Select(const QString& name) {
    // Tried first, so the year database that is already open serves its own name and no second
    // connection is made for it.
    if (fw::Database* year = openYearDatabase(); year && sameName(year->path(), name)) {
        m_pCurDataFile = year;
        m_strCurDataFileName = year->path();
        return 1;
    }
    // Repeated use of one file ends here, without evaluating "#z" again.
    if (m_pCurDataFile && sameName(m_strCurDataFileName, name)) return 1;

    std::unique_ptr<CCaculate> child = CreateChild();
    QString zFile;
    int type = TypeNumber;
    if (!child->Evaluate(QStringLiteral("#z"), zFile, type)) {
        // Success here does not promise a file: the selection stays as it was and may be null.
        if (child->GetErrorCode() == ErrVariable) return 1;  // nothing to choose from
        SetError(ErrDefaultReport);
        return -1;
    }
    // With "#z" giving 2007.zwd, a request for 2007.ZWD uses slot A and one for 2006.zwd slot B.
    // Each slot holds one file, so a further name replaces the file in B while that of "#z" stays
    // open.
    return SelectNamed(sameName(zFile, name) ? m_dataFileA : m_dataFileB, name);
}

bool CCaculateChild::SelectDataFile(const QString& name) {
    return Select(name) > 0 && HoldRead();
}

bool CCaculateChild::OpenDataFile(const QString& name) {
    const int result = Select(name);
    // Just 0 needs a code here, since -1 comes with one already set.
    if (result == 0) SetError(ErrOpenDatabase);
    return result > 0 && HoldRead();
}

bool CCaculateChild::HoldRead() {
    // Nothing is selected, so there is nothing to hold; whether that is an error is for the caller
    // to decide.
    if (!m_pCurDataFile) return true;
    try {
        CFormulaRead::Hold(*m_pCurDataFile);
    } catch (const fw::DbError& e) {
        // The file opened: it is busy, or the person gave the wait up, or
        // the engine could not read it, which the read's words say.
        if (e.code() == fw::kWaitGivenUpError) return Fail(ErrDataFileGivenUp);
        // Stored before the code is set, for GetError to show in place of the general message.
        m_strReadError = e.text();
        return Fail(ErrDataFileRead);
    }
    return true;
}

// --- report references -----------------------------------------------------

bool CCaculateChild::ResolveReport(const QString& name) {
    const auto done = [this] {
        // The first report resolved becomes the default one.
        if (!m_defaultRef.m_bValid) m_defaultRef.SetFrom(m_curRef);
        return true;
    };
    // Report names are compared exactly, with regard to case, unlike data file names.
    const bool isDefault = m_defaultRef.m_bValid && name == m_defaultRef.m_strName;
    if (m_curRef.m_bValid && name == m_curRef.m_strName) {
        // The default may have been changed since it was copied, so the current reference is
        // renewed from it.
        if (isDefault) m_curRef.SetFrom(m_defaultRef);
        return done();
    }
    if (isDefault) {
        m_curRef.SetFrom(m_defaultRef);
        return done();
    }
    // The current reference is overwritten without being kept as the previous one. With neither as
    // default, resolving A, B, A leaves A in both, and B would have to be opened again.
    if (m_prevRef.m_bValid && name == m_prevRef.m_strName) {
        m_curRef.SetFrom(m_prevRef);
        return done();
    }
    // Saved before Open overwrites m_curRef. If Open fails, the report that was current can still
    // be found here.
    if (m_curRef.m_bValid) m_prevRef.SetFrom(m_curRef);
    QString path = name;
    CKqPathUtil().MakePath(path, m_defaultRef.m_strName);
    if (!m_curRef.Open(path)) return Fail(ErrNoReport);
    return done();
}

bool CCaculateChild::ParseCellAddress(const QString& text, int& column, int& row) {
    // Accepts ASCII digits alone; a full-width digit is taken for a letter below and refused
    // there.
    const auto isDigit = [&text](qsizetype i) {
        return text.at(i).unicode() >= u'0' && text.at(i).unicode() <= u'9';
    };
    const qsizetype n = text.size();
    qsizetype letters = 0;
    while (letters < n && !isDigit(letters)) {
        const char16_t c = text.at(letters).unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return Fail(ErrRange);
        ++letters;
    }
    qsizetype digits = 0;
    while (letters + digits < n && isDigit(letters + digits)) ++digits;
    // An empty text stops here with no letters. Three digits at most also keep the number small
    // enough for toInt.
    if (letters < 1 || letters > 2 || digits < 1 || digits > 3) return Fail(ErrRange);
    const int number = QStringView(text).mid(letters, digits).toInt();
    // Rows are written from 1 and returned from 0, so A1 gives row 0, AB123 gives row 122, and A0
    // is refused.
    if (number - 1 < 0) return Fail(ErrRange);
    column = ColumnLettersToNumber(text.left(letters));
    row = number - 1;
    return true;
}

bool CCaculateChild::ParseCellRange(const QString& text, QPoint& first, QPoint& second) {
    int column = 0, row = 0;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // Without a colon both corners are the same cell, so callers can treat a single cell as a
    // range.
    if (colon < 0) {
        if (!ParseCellAddress(text, column, row)) return false;
        first = second = QPoint(column, row);
        return true;
    }
    if (!ParseCellAddress(text.left(colon), column, row)) return false;
    // The corners are not sorted: B3:A1 gives (1, 2) and then (0, 0). This one is already written
    // if the second corner turns out to be malformed.
    first = QPoint(column, row);
    if (!ParseCellAddress(text.mid(colon + 1), column, row)) return false;
    second = QPoint(column, row);
    return true;
}
