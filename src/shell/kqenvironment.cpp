/*
 * Opens a year data file for an operator and caches what the log-in needs from it. Open,
 * OpenAtAGlance and OpenToTest differ in patience, messages and error handling but share
 * OpenWithin, which checks the file, opens it in a second database object, swaps that in, reads
 * header and operator, and on a refusal puts the former values and database back. LoadRights is a
 * separate step after a successful opening, which leaves the rights text empty. The header getters
 * answer from the cache unless asked to refresh. The last-use values live in the user's settings
 * store, apart from the data file.
 */
#include "shell/kqenvironment.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "base/kqfilenamechecker.h"
#include "platform/db/recordset.h"
#include "platform/db/sqltext.h"
#include "platform/db/writerwait.h"
#include "platform/sys/files.h"
#include "platform/sys/interaction.h"
#include "platform/sys/registry.h"
#include "shell/operatorinfo.h"
#include "shell/yearfileheader.h"

namespace {

// Years before this one are not years of a data file.
constexpr int kFirstYear = 1990;

// WriteLastUse builds the same path in two steps, "Software" first and the rest below it; the two
// must stay alike or the stored values are no longer found.
QString lastUseKeyPath(const QString& internalName, const QString& edition) {
    return QStringLiteral("Software\\RaDevaz\\%1\\%2").arg(internalName, edition);
}

// A busy engine while a file opens is another program writing it, which
// passes: the opening waits for it as long as a read would in all before it
// says so. What is only shown waits no longer than a moment, which an
// ordinary commit fits in.
constexpr int kWriterPatienceMs = fw::Database::kWriterPatienceMs;
constexpr int kGlanceMs = 50;

// The folder of a file without a trailing separator; the root folder reads empty.
QString folderOf(const QFileInfo& file) {
    QString folder = file.absolutePath();
    while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return folder;
}

}  // namespace

CKqEnvironment::CKqEnvironment()
    : m_pDB(std::make_unique<fw::Database>()), m_strRootDir(DefaultRootDir()) {}

// The copy gets a closed database of its own, yet may carry a true open flag: IsOpen on a copy
// tells of the log-in copied, not of a connection.
CKqEnvironment::CKqEnvironment(const CKqEnvironment& other)
    : m_pDB(std::make_unique<fw::Database>()) {
    CopyValues(other);
}

CKqEnvironment& CKqEnvironment::operator=(const CKqEnvironment& other) {
    if (this != &other) CopyValues(other);
    return *this;
}

CKqEnvironment::~CKqEnvironment() = default;

// Also the rollback of OpenWithin, which saves and restores through this list. A new member that
// an opening changes must be added here, or a refused opening leaves it altered.
void CKqEnvironment::CopyValues(const CKqEnvironment& other) {
    m_strDataDir = other.m_strDataDir;
    m_strDataFilePath = other.m_strDataFilePath;
    m_bOpen = other.m_bOpen;
    m_strUnitName = other.m_strUnitName;
    m_strSupervisor = other.m_strSupervisor;
    m_nYear = other.m_nYear;
    m_nMonth = other.m_nMonth;
    m_strOperatorNo = other.m_strOperatorNo;
    m_strOperatorName = other.m_strOperatorName;
    m_strIdentCode = other.m_strIdentCode;
    m_strPassword = other.m_strPassword;
    m_strRights = other.m_strRights;
    m_strDataFileExt = other.m_strDataFileExt;
    m_strLegalRep = other.m_strLegalRep;
    m_strT13 = other.m_strT13;
}

QString CKqEnvironment::DefaultRootDir() {
    return QDir::homePath() + QStringLiteral("/Korvane数据/");
}

// One WriterWait serves the trial opening, the real opening and the start of the read, so the
// patience counts for them together and not for each anew.
bool CKqEnvironment::Open(const QString& path, const QString& operatorNo, bool window,
                          const QString& ext, bool readOnly) {
    fw::WriterWait wait(kWriterPatienceMs);
    return OpenWithin(path, operatorNo, window, ext, readOnly, wait);
}

CKqEnvironment::Glance CKqEnvironment::OpenAtAGlance(const QString& path, const QString& operatorNo,
                                                     const QString& ext) {
    fw::WriterWait wait(kGlanceMs);
    QString file = path;
    if (OpenWithin(path, operatorNo, false, ext, false, wait, &file)) return Glance::Opened;
    // Without an outlasted wait the refusal came from the file itself, such as a bad name or a
    // missing header, and the environment stays as it was.
    if (!wait.outlasted()) return Glance::Refused;
    // OpenWithin has already restored the old values, so the checked path and the operator are set
    // afterwards; the data folder and the year remain those of the file before.
    SetFileAndOperator(file, operatorNo);
    return Glance::InUse;
}

// OpenWithin runs with window false, which also keeps it from setting a waiting text, so the text
// is set here on the wait itself.
bool CKqEnvironment::OpenToTest(const QString& path, const QString& operatorNo,
                                const QString& ext) {
    fw::WriterWait wait(kWriterPatienceMs);
    wait.showAs(WaitingText(path));
    std::optional<fw::DbError> failure;
    const bool opened = OpenWithin(path, operatorNo, false, ext, true, wait, nullptr, &failure);
    wait.done();
    // The failure is filled only when the data layer threw. A refusal by name, header or operator
    // leaves it empty and is the plain false answer.
    if (opened || !failure) return opened;
    if (const std::optional<fw::DbError> inUse = InUseFailure(path, *failure)) throw *inUse;
    return false;
}

// Errors of a wait given up or a file taken pass through unchanged. A busy engine's error keeps
// its code but gets a text that names the file. Anything else gives no value, which OpenToTest
// answers with false.
std::optional<fw::DbError> CKqEnvironment::InUseFailure(const QString& path,
                                                        const fw::DbError& failure) {
    // A file in use is there all the same: not one that cannot be opened.
    if (failure.code() == fw::kWaitGivenUpError || failure.code() == fw::kFileTakenError)
        return failure;
    if (fw::isBusy(failure)) return fw::DbError(BusyFileText(path), failure.code());
    return std::nullopt;
}

bool CKqEnvironment::OpenWithin(const QString& path, const QString& operatorNo, bool window,
                                const QString& ext, bool readOnly, fw::WriterWait& wait,
                                QString* checkedPath, std::optional<fw::DbError>* failure) {
    // A refusal leaves everything as it was: the values, the open flag and
    // the database that was open before.
    CKqEnvironment saved(*this);
    auto restore = [&] { CopyValues(saved); };

    // Set before the check, because CheckDataFile completes a name without an extension from this
    // member, and replaces the member when the name brings its own.
    m_strDataFileExt = ext;
    QString file = path;
    QString folder;
    int year = 0;
    if (!CheckDataFile(file, folder, year, window, wait, failure)) {
        if (checkedPath) *checkedPath = file;
        restore();
        return false;
    }
    if (checkedPath) *checkedPath = file;

    // The file is opened beside the current database, not in its place, so a failure up to the
    // swap has not touched the connection in use.
    auto db = std::make_unique<fw::Database>();
    bool swapped = false;
    bool ok = false;
    try {
        wait.run(*db, [&] { db->open(file, readOnly); });
        // Every later wait of the open file for another program says so.
        if (window) db->setWaitTexts(WaitingText(file), UsingWaitText(file));
        m_pDB.swap(db);  // db now holds the previous database
        swapped = true;
        m_bOpen = false;
        // These values must stand before the reads below: ReadHeader compares the header's year
        // with m_nYear, and LoadOperator looks up m_strOperatorNo.
        m_strDataDir = folder;
        m_nYear = year;
        m_strOperatorNo = operatorNo;
        // The header and the operator are read as one state: once the read
        // has begun, another program's commits wait for it, not it for them.
        std::optional<fw::ReadTransaction> read;
        wait.run(*m_pDB, [&] { read.emplace(*m_pDB); });
        wait.done();
        // From here to the end of the read ReportOpenError only stores its code, since a message
        // box would keep the transaction open until the user answers.
        m_holdReports = true;
        m_heldReport.reset();
        // An unknown operator does not refuse the file: LoadOperator reports it, LoadFirstOperator
        // then picks the default, and the opening succeeds with the message still shown. If there
        // are no operators at all, the second report replaces the first.
        ok = ReadHeader(window) && (LoadOperator(window) || LoadFirstOperator(window));
        m_holdReports = false;
        // The read ends before the held message appears. The message comes before any restore, so
        // its text still uses the new file's extension.
        read.reset();
        if (m_heldReport) ReportOpenError(m_heldReport->first, window, m_heldReport->second);
    } catch (const fw::DbError& e) {
        // An exception skips the reset above; left set, the flag would make every later
        // ReportOpenError store its message instead of showing it.
        m_holdReports = false;
        ReportCannotOpen(e, window, file);
        if (failure) *failure = e;
    }
    if (!ok) {
        // The previous database comes back; the new one closes with db.
        if (swapped) m_pDB.swap(db);
        restore();
        return false;
    }

    // After the swap db holds the previous database, which is closed only now that the new file
    // has passed every step.
    db->close();
    m_bOpen = true;
    m_strDataFilePath = file;
    // Rights belong to the operator just loaded; LoadRights fills them.
    m_strRights.clear();
    return true;
}

// The check by itself, with a full patience of its own. It may change the path and the data-file
// extension even when it refuses; OpenWithin undoes the extension, this overload does not.
bool CKqEnvironment::CheckDataFile(QString& path, QString& folder, int& year, bool window) {
    fw::WriterWait wait(kWriterPatienceMs);
    return CheckDataFile(path, folder, year, window, wait);
}

bool CKqEnvironment::CheckDataFile(QString& path, QString& folder, int& year, bool window,
                                   fw::WriterWait& wait, std::optional<fw::DbError>* failure) {
    if (path.isEmpty()) return ReportOpenError(errEmptyName, window);

    // The extension is looked for in the file name only, never in a folder name.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // With the extension "dat", "/a.b/2024" has its last dot before the slash and becomes
    // "/a.b/2024.dat"; "2024." becomes "2024.dat"; "2024.abc" stays and makes "abc" the extension.
    // A name with neither slash nor dot gives -1 for both and is completed too.
    if (dot <= slash)
        path += QLatin1Char('.') + m_strDataFileExt;
    else if (dot == path.size() - 1)
        path += m_strDataFileExt;
    else
        m_strDataFileExt = path.mid(dot + 1);

    const QString found = fw::findExistingNoCase(path);
    if (found.isEmpty()) return ReportOpenError(errNotFound, window);
    const QFileInfo info(found);
    if (info.fileName() == QLatin1String(".") || info.fileName() == QLatin1String("..") ||
        info.isDir())
        return ReportOpenError(errFolder, window);
    // Two tests, because isWritable asks for the current user, and a superuser may write even a
    // file whose owner has no write permission.
    if (!(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable())
        return ReportOpenError(errReadOnly, window);
    // Files of this platform carry no system attribute.
    if (info.isHidden()) return ReportOpenError(errHidden, window);

    // completeBaseName cuts at the last dot, so "2024.1.dat" yields "2024.1" and is refused. toInt
    // alone would accept a sign as in "+2024", hence the digit test; a number too large for int
    // clears isNumber.
    const QString title = info.completeBaseName();
    bool isNumber = false;
    const int number = title.toInt(&isNumber);
    if (title.isEmpty() || !IsAllDigits(title) || !isNumber || number < kFirstYear)
        return ReportOpenError(errBadYearName, window);

    // The full path is set before the trial opening, so a busy file is already named in full in
    // the message and in what OpenAtAGlance keeps.
    path = info.absoluteFilePath();
    if (window) wait.showAs(WaitingText(path));
    try {
        // A trial opening in a throwaway database, so that an engine error shows before folder and
        // year are handed out. OpenWithin opens the file again for use.
        fw::Database probe;
        wait.run(probe, [&] { probe.open(found); });
        probe.close();
    } catch (const fw::DbError& e) {
        if (failure) *failure = e;
        return ReportCannotOpen(e, window, path);
    }

    // Through a link the year file's folder is the one the link leads to:
    // its log file, its neighbours and what whole-file operations leave lie there.
    folder = folderOf(info.isSymLink() ? QFileInfo(fw::dataFileTarget(found)) : info);
    year = number;
    return true;
}

// The year and the extension enter only the mismatch text: a file "2023.dat" whose header says
// 2024 is told to be named "2024.dat".
QString CKqEnvironment::OpenErrorText(int code, int headerYear, const QString& ext) {
    switch (code) {
        case errNotFound:
            return QStringLiteral("该文件不存在！");
        case errEmptyName:
            return QStringLiteral("文件名为空！");
        case errFolder:
            return QStringLiteral("Korvane账务数据文件不能是文件夹！");
        case errReadOnly:
            return QStringLiteral("Korvane账务数据文件不能是只读文件！");
        case errSystem:
            return QStringLiteral("Korvane账务数据文件不能是系统文件！");
        case errHidden:
            return QStringLiteral("Korvane账务数据文件不能是隐藏文件！");
        case errBadYearName:
            return QStringLiteral("文件名不是由有效年度构成！");
        case errNoHeader:
            return QStringLiteral("无环境信息！");
        case errYearMismatch:
            return QStringLiteral("文件名中的年度与实际账务年度不相符！\n") +
                   QStringLiteral("文件名应当改为：“%1.%2”").arg(QString::number(headerYear), ext);
        case errNoOperators:
            return QStringLiteral("本账套无操作员！");
        case errUnknownOperator:
            return QStringLiteral("无此操作员！");
        case errCannotOpen:
            return QStringLiteral("无法打开此文件！");
        default:
            return QString();
    }
}

// The 0 lets callers that answer bool return the call itself as their refusal. While reports are
// held the latest one replaces an earlier one, and without window nothing is stored.
int CKqEnvironment::ReportOpenError(int code, bool window, int headerYear) {
    if (!window) return 0;
    if (m_holdReports) {
        m_heldReport.emplace(code, headerYear);
        return 0;
    }
    const QString text = OpenErrorText(code, headerYear ? headerYear : m_nYear, m_strDataFileExt);
    if (!text.isEmpty()) fw::messageBox(text, QString(), fw::MsgIcon::Warning);
    return 0;
}

// Order matters: a wait given up leaves first and silently, then a taken file and a busy engine
// get their own texts, and only what remains counts as a file that cannot be opened.
int CKqEnvironment::ReportCannotOpen(const fw::DbError& e, bool window, const QString& path) {
    // Another program's restore, import, compacting or transfer is not a
    // damaged file: the data layer's message says so and names the file.
    // Nor is another program's writing that outlasted the opening's patience.
    // A wait that the user gave up needs no word.
    if (e.code() == fw::kWaitGivenUpError) return 0;
    QString text;
    if (e.code() == fw::kFileTakenError)
        text = e.text();
    else if (fw::isBusy(e))
        text = BusyFileText(path);
    else
        return ReportOpenError(errCannotOpen, window);
    if (window) fw::messageBox(text, QString(), fw::MsgIcon::Warning);
    return 0;
}

QString CKqEnvironment::BusyFileText(const QString& path) {
    return QStringLiteral("数据文件“%1”正被其他程序写入，请稍后再试。")
        .arg(QDir::toNativeSeparators(path));
}

QString CKqEnvironment::InUseLabel() {
    return QStringLiteral("其他程序写入中");
}

QString CKqEnvironment::WaitingText(const QString& path) {
    return QStringLiteral("数据文件“%1”正被其他程序写入，正在等待它写完……")
        .arg(QDir::toNativeSeparators(path));
}

QString CKqEnvironment::UsingWaitText(const QString& path) {
    return QStringLiteral("数据文件“%1”正被其他程序使用，正在等待……")
        .arg(QDir::toNativeSeparators(path));
}

// Nothing is cached until the header was read and its year fits, so a false answer leaves the old
// values whole. Refresh relies on that.
bool CKqEnvironment::ReadHeader(bool window) {
    YearFileHeader header;
    if (!YearFileHeader::Read(m_pDB.get(), header)) return ReportOpenError(errNoHeader, window);
    // The file keeps the year of its name; the message names the right one.
    if (header.year != m_nYear) return ReportOpenError(errYearMismatch, window, header.year);
    m_nMonth = header.closedMonths;
    m_strUnitName = header.unitName;
    m_strSupervisor = header.supervisor;
    m_strIdentCode = header.identCode;
    m_strLegalRep = header.legalRep;
    m_strT13 = header.t13;
    return true;
}

bool CKqEnvironment::LoadOperator(bool window) {
    // No operator given is no error: the silent false sends OpenWithin on to the default operator.
    if (m_strOperatorNo.isEmpty()) return false;
    fw::Recordset rs(*m_pDB);
    rs.open(QStringLiteral("select trim(na),trim(psd) from opr where opno=?"), {m_strOperatorNo});
    if (rs.isEOF()) return ReportOpenError(errUnknownOperator, window);
    m_strOperatorName = rs.getText(0);
    m_strPassword = rs.getText(1);
    return true;
}

// Clears the operator first, so a file without operators leaves no name or password of an earlier
// attempt. With "101" and "102" the result is "102"; with "101" alone moveNext reaches the end and
// moveFirst goes back to it.
bool CKqEnvironment::LoadFirstOperator(bool window) {
    m_strOperatorNo.clear();
    m_strOperatorName.clear();
    m_strPassword.clear();
    fw::Recordset rs(*m_pDB);
    rs.open(QStringLiteral("select trim(opno),trim(na),trim(psd) from opr order by opno"));
    if (rs.isEOF()) return ReportOpenError(errNoOperators, window);
    if (rs.getText(0) == QLatin1String("101")) {
        rs.moveNext();
        if (rs.isEOF()) rs.moveFirst();
    }
    m_strOperatorNo = rs.getText(0);
    m_strOperatorName = rs.getText(1);
    m_strPassword = rs.getText(2);
    return true;
}

// Needs the operator number and the open database, so it belongs after a successful opening. Two
// rows "0126" and "0130" give "0126 0130 ", the form that RightsHold splits.
bool CKqEnvironment::LoadRights() {
    m_strRights.clear();
    if (!m_pDB->isOpen()) return false;
    fw::Recordset rs(*m_pDB);
    rs.open(QStringLiteral("select trim(pwr) from pwr where opno = ?"), {m_strOperatorNo});
    bool any = false;
    for (; !rs.isEOF(); rs.moveNext()) {
        m_strRights += rs.getText(0) + QLatin1Char(' ');
        any = true;
    }
    return any;
}

bool CKqEnvironment::HasRight(const QString& code) const {
    return RightsHold(m_strRights, code);
}

bool CKqEnvironment::RightsHold(const QString& rights, const QString& code) {
    if (code.isEmpty()) return false;
    // Whole codes are compared, not parts of the text: in "0126 0130 " the code "0126" is held,
    // while "012" or "26" is not.
    return rights.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(code);
}

// The open flag is asked first, because before a log-in the password is empty just as it is for an
// operator without one.
bool CKqEnvironment::MustSetPassword() const {
    return m_bOpen && PasswordMustBeSet(m_strPassword);
}

// The open flag is among the values that stay, so IsOpen remains true after this. Code that needs
// the connection asks the database itself, as LoadRights does.
void CKqEnvironment::CloseDatabase() {
    if (m_pDB->isOpen()) m_pDB->close();
}

// Both kinds of failure pass silently: a false answer of ReadHeader is ignored and an engine error
// is caught.
void CKqEnvironment::Refresh(bool refresh) {
    if (!refresh) return;
    try {
        ReadHeader(false);
    } catch (const fw::DbError&) {
        // The cached values stay.
    }
}

QString CKqEnvironment::GetUnitName(bool refresh) {
    Refresh(refresh);
    return m_strUnitName;
}

QString CKqEnvironment::GetSupervisor(bool refresh) {
    Refresh(refresh);
    return m_strSupervisor;
}

QString CKqEnvironment::GetIdentCode(bool refresh) {
    Refresh(refresh);
    return m_strIdentCode;
}

QString CKqEnvironment::GetLegalRep(bool refresh) {
    Refresh(refresh);
    return m_strLegalRep;
}

QString CKqEnvironment::GetT13(bool refresh) {
    Refresh(refresh);
    return m_strT13;
}

// A refresh cannot change the year, since ReadHeader accepts only a header whose year equals the
// one held.
int CKqEnvironment::GetYear(bool refresh) {
    Refresh(refresh);
    return m_nYear;
}

int CKqEnvironment::GetMonth(bool refresh) {
    Refresh(refresh);
    return m_nMonth;
}

QString CKqEnvironment::GetMonthText(bool refresh) {
    // Adding 100 and dropping the first digit pads to two places: 3 gives "103" and then "03", 12
    // gives "112" and then "12".
    return QString::number(GetMonth(refresh) + 100).mid(1);
}

// Changes the cache only; the next refresh that succeeds replaces these texts with what the file
// holds.
void CKqEnvironment::SetHeaderTexts(const QString& unitName, const QString& supervisor,
                                    const QString& legalRep, const QString& t13) {
    m_strUnitName = unitName;
    m_strSupervisor = supervisor;
    m_strLegalRep = legalRep;
    m_strT13 = t13;
}

void CKqEnvironment::SetFileAndOperator(const QString& path, const QString& operatorNo) {
    m_strDataFilePath = path;
    m_strOperatorNo = operatorNo;
}

QString CKqEnvironment::GetYearFilePath(bool previous) const {
    const int year = previous ? m_nYear - 1 : m_nYear + 1;
    // The folder carries no trailing separator, so one is added here; for a file in the root the
    // folder is empty and the path becomes "/2025.dat".
    const QString path = m_strDataDir + QLatin1Char('/') + QString::number(year) +
                         QLatin1Char('.') + m_strDataFileExt;
    const QString found = fw::findExistingNoCase(path);
    if (found.isEmpty() || !QFileInfo(found).isFile()) return QString();
    return found;
}

// The outputs are filled in reading order, so the first missing value ends the reading with the
// later outputs untouched. A caller must test the answer before using them.
bool CKqEnvironment::ReadLastUse(QString& dataPath, QString& operatorNo,
                                 const QString& internalName, const QString& edition,
                                 QString& rootDir, int& fileDialogMode, int& listStyle) {
    fw::RegKey key;
    if (fw::reg::openKey(fw::HKEY_CURRENT_USER, lastUseKeyPath(internalName, edition), key) !=
        fw::RegOk)
        return false;
    if (fw::reg::queryString(key, QStringLiteral("DataDir"), dataPath) != fw::RegOk) return false;
    if (fw::reg::queryString(key, QStringLiteral("Opno"), operatorNo) != fw::RegOk) return false;
    if (fw::reg::queryString(key, QStringLiteral("RootDir"), rootDir) != fw::RegOk) return false;
    QString text;
    if (fw::reg::queryString(key, QStringLiteral("IsFileDialogOpenMode"), text) != fw::RegOk)
        return false;
    fileDialogMode = int(fw::leadingNumber(text));
    if (fw::reg::queryString(key, QStringLiteral("ListStyle"), text) != fw::RegOk) return false;
    listStyle = int(fw::leadingNumber(text));
    return true;
}

bool CKqEnvironment::WriteLastUse(const QString& dataPath, const QString& operatorNo,
                                  const QString& internalName, const QString& edition,
                                  const QString& rootDir, int fileDialogMode, int listStyle) {
    fw::RegKey software;
    if (fw::reg::openKey(fw::HKEY_CURRENT_USER, QStringLiteral("Software"), software) !=
            fw::RegOk &&
        fw::reg::createKey(fw::HKEY_CURRENT_USER, QStringLiteral("Software"), software) !=
            fw::RegOk)
        return false;
    fw::RegKey key;
    if (fw::reg::createKey(software, QStringLiteral("RaDevaz\\%1\\%2").arg(internalName, edition),
                           key) != fw::RegOk)
        return false;
    // All five are stored as text, the two numbers included, which ReadLastUse turns back into
    // int. A failure partway leaves the values already written in place.
    const QString values[][2] = {
        {QStringLiteral("DataDir"), dataPath},
        {QStringLiteral("Opno"), operatorNo},
        {QStringLiteral("IsFileDialogOpenMode"), QString::number(fileDialogMode)},
        {QStringLiteral("ListStyle"), QString::number(listStyle)},
        {QStringLiteral("RootDir"), rootDir},
    };
    for (const auto& value : values)
        if (fw::reg::setString(key, value[0], value[1]) != fw::RegOk) return false;
    return true;
}
