/*
 * Moves the books of a year out to a folder of text files and back in. A descriptor text in
 * sections names the year, the unit, the periods and the data files: Export writes it and has the
 * modules write their files, and ReadDescriptor checks it before an import changes anything. The
 * import builds a new database beside the current one from the schema, the defaults, the old
 * operators and the modules' texts, and swaps it in when it is whole. Failures on that way end in
 * Abandon before the swap and in PutBack after it, and both rely on the paths that Run has stored
 * in members.
 */
#include "admin/interfacetext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <future>

#include "admin/backuprestore.h"
#include "base/dbfunctions.h"
#include "base/iniread.h"
#include "base/kqdatatype.h"
#include "base/kqfilework.h"
#include "base/smallutil.h"
#include "platform/db/bulkload.h"
#include "platform/db/dberror.h"
#include "platform/db/fileuse.h"
#include "platform/db/recordset.h"
#include "platform/db/sqltext.h"
#include "platform/sys/files.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "shell/kqenvironment.h"
#include "shell/yeardatafile.h"

namespace {

constexpr int kCalendarGroup = 4;
constexpr int kYearEndRow = 13;
constexpr int kUnitNameBytes = 40;
const QString kLocale = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");

// Makes a folder current for the life of the object, then the one before.
class CurrentFolder {
public:
    // The current folder belongs to the whole process, so relative paths used elsewhere in the
    // program are affected too while this object lives.
    explicit CurrentFolder(const QString& folder) : m_saved(QDir::currentPath()) {
        QDir::setCurrent(folder);
    }
    ~CurrentFolder() { QDir::setCurrent(m_saved); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString m_saved;
};

// Only the ASCII digits count and an empty text does not, so toInt after this test can fail only
// by overflow.
bool Digits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The data files a descriptor names: "文件名=" values and the file of each
// "报表名=" line.
QStringList NamedFiles(const QString& descriptor) {
    // From "文件名=A.TXT" the four characters up to the equals sign are cut, which leaves A.TXT; from
    // "报表名=X,B.TXT" the part after the last comma is taken, B.TXT. A line with nothing there adds
    // no file.
    QStringList files;
    for (const QString& raw : descriptor.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("文件名=")))
            files << line.mid(4);
        else if (line.startsWith(QStringLiteral("报表名=")) && line.contains(QLatin1Char(',')))
            files << line.section(QLatin1Char(','), -1);
    }
    files.removeAll(QString());
    return files;
}

QString BadPeriod(const QString& line, const QString& why) {
    return QStringLiteral("格式文件中的会计月历有误（%1）：\n期间=%2").arg(why, line);
}

// Lets a chosen step of the import fail on purpose. The exception has the type of a real database
// error, so it takes the same way out through the catch blocks.
void Fail(const QString& step, const QString& failAt) {
    if (step == failAt) throw fw::DbError(QStringLiteral("（测试）%1失败").arg(step));
}

}  // namespace

// Answers the number before the smallest period with flag 0, whatever the order of the list: with
// 1 to 3 flagged 1 and 4 to 12 flagged 0 the result is 3. It is 12 when no period has flag 0, and
// 0 when period 1 has it.
int CInterfaceDescriptor::BusinessMonth() const {
    int month = 12;
    for (const CInterfacePeriod& p : periods)
        if (p.flag == 0 && p.number >= 1 && p.number <= 12 && p.number <= month)
            month = p.number - 1;
    return month;
}

QString CInterfaceText::Export(const QString& folder, const QString& fileName,
                               const QString& descriptor, const QList<CKqDataType*>& modules) {
    const QString path = QDir(folder).filePath(fileName);
    // QSaveFile replaces the target only at commit, so a write that fails leaves an earlier
    // descriptor as it was.
    QSaveFile file(path);
    // The descriptor has to come with bare line feeds; a CR LF already in it would become CR CR
    // LF.
    QString crlf = descriptor;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!file.open(QIODevice::WriteOnly) || file.write(fw::gbk::encode(crlf)) < 0 || !file.commit())
        return QStringLiteral("无法写入格式文件：\n%1").arg(QDir::toNativeSeparators(path));
    // A file system's times may be coarse: a file written now is not older
    // than a second before the start.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-2);
    for (CKqDataType* module : modules) {
        // ExportText is given no folder, so the current folder tells the module where to write. It
        // is set again for each module, in case the one before changed it.
        CurrentFolder current(folder);
        module->ExportText();
    }
    // ExportText reports nothing that is used here, so success is judged by the files: each one
    // the descriptor names must exist and be newly written, or a file of an earlier export would
    // pass for a new one.
    QStringList missing;
    for (const QString& name : NamedFiles(descriptor)) {
        const QFileInfo info(QDir(folder).filePath(name));
        if (!info.isFile() || info.lastModified() < start)
            missing << QDir::toNativeSeparators(info.filePath());
    }
    if (!missing.isEmpty())
        return QStringLiteral("以下数据文件未能写入：\n") + missing.join(QLatin1Char('\n'));
    return QString();
}

QString CInterfaceText::ExportedText(const QString& folder, const QString& fileName,
                                     const QString& descriptor) {
    return QStringLiteral("标准接口数据已导出到“%1”：%2")
        .arg(QDir::toNativeSeparators(folder),
             (QStringList(fileName) + NamedFiles(descriptor)).join(QStringLiteral("、")));
}

QString CInterfaceText::ReadDescriptor(const QString& folder, const QString& fileName, int year,
                                       CInterfaceDescriptor& out) {
    const QString path = QDir(folder).filePath(fileName);
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return QStringLiteral("位置:\n%1\n下无格式文件：\n%2").arg(folder, fileName);
    QFile file;
    switch (fw::openPlainFile(file, path)) {
        case fw::PlainOpen::Opened:
            break;
        case fw::PlainOpen::NotPlain:
            return fw::notPlainFileText(path);
        case fw::PlainOpen::Failed:
            return QStringLiteral("无法读取格式文件：\n%1").arg(QDir::toNativeSeparators(path));
    }
    const QByteArray bytes = file.readAll();
    const fw::gbk::FileEncoding encoding = fw::gbk::fileEncoding(bytes);
    if (encoding.unreadable >= 0)
        return QStringLiteral("格式文件第%1行含有无法识别的字符！")
            .arg(fw::gbk::lineOfByte(bytes, encoding.unreadable));
    QString text = fw::gbk::decodeFileText(bytes, encoding);
    // A CR LF becomes two line feeds, so an empty line follows each line, and a text with lone
    // carriage returns is split into lines as well. The modules get the text in this form through
    // d.text.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    const QString books = ReadIniSection(text, QStringLiteral("帐套"));
    if (books.trimmed().isEmpty()) return QStringLiteral("格式文件中无帐套信息!");
    const QString yearText = ReadIniKey(books, QStringLiteral("会计年度")).trimmed();
    if (yearText.isEmpty()) return QStringLiteral("格式文件中无年度信息!");
    // Only the first four bytes count, so "2024年" is read as 2024. A head that is not all digits
    // gives 0, which the comparison with the open year then refuses.
    const QString head = fw::gbk::leftBytes(yearText, 4);
    const int fileYear = Digits(head) ? head.toInt() : 0;
    if (fileYear != year)
        return QStringLiteral("格式文件中的数据年度为：%1,与当前数据文件年度不一致!").arg(fileYear);

    CInterfaceDescriptor d;
    d.text = text;
    d.year = fileYear;
    d.unitName = ReadIniKey(books, QStringLiteral("单位名称")).trimmed();
    d.software = ReadIniKey(books, QStringLiteral("软件名称")).trimmed();
    d.version = ReadIniKey(books, QStringLiteral("软件版本")).trimmed();

    const QString calendar = ReadIniSection(text, QStringLiteral("会计月历"));
    const QString countText = ReadIniKey(calendar, QStringLiteral("期间数")).trimmed();
    // Without a 期间数 entry the count stays 0 and no period is read, so the import leaves the
    // calendar as the defaults made it. A value that is not a number becomes -1 and gets the same
    // refusal as one above 12.
    int count = 0;
    if (!countText.isEmpty()) {
        const QString digits = fw::gbk::leftBytes(countText, 2);
        count = Digits(digits) ? digits.toInt() : -1;
        if (count < 0 || count > 12)
            return QStringLiteral("格式文件中的期间数有误：\n期间数=%1").arg(countText);
    }
    QSet<int> seen;
    for (int k = 0; k < count; ++k) {
        // The index k picks one of the lines with the same key, counted from 0. With a count of 3
        // and only two lines, the answer is empty at k = 2, and the message speaks of 2 periods
        // out of 3.
        const QString line = ReadIniKey(calendar, QStringLiteral("期间"), k).trimmed();
        if (line.isEmpty())
            return QStringLiteral("格式文件中的会计月历只有%1个期间，少于期间数%2！")
                .arg(k)
                .arg(count);
        // A line holds number, start, end and flag, as in "1,20240101,20240131,0". A missing field
        // is read as an empty text, so a short line meets one of the refusals below instead of an
        // index out of range.
        const QStringList fields = line.split(QLatin1Char(','));
        CInterfacePeriod p;
        p.line = line;
        const QString number = fw::gbk::leftBytes(fields.value(0), 2);
        p.number = Digits(number) ? number.toInt() : 0;
        p.start = fw::gbk::leftBytes(fields.value(1), 8);
        p.end = fw::gbk::leftBytes(fields.value(2), 8);
        p.flag = ScanDecimalInt(fields.value(3));
        if (p.number < 1 || p.number > 12) return BadPeriod(line, QStringLiteral("期间号"));
        if (CheckDateText(p.start) != 0 || !Digits(p.start))
            return BadPeriod(line, QStringLiteral("起始日"));
        if (CheckDateText(p.end) != 0 || !Digits(p.end))
            return BadPeriod(line, QStringLiteral("结束日"));
        if (!Digits(fields.value(3).trimmed())) return BadPeriod(line, QStringLiteral("标志"));
        if (seen.contains(p.number)) return BadPeriod(line, QStringLiteral("期间号重复"));
        seen.insert(p.number);
        d.periods.append(p);
    }
    // The result is handed over only here, so a refusal leaves the caller's descriptor untouched.
    out = d;
    return QString();
}

// --- import

CInterfaceImport::Result CInterfaceImport::Run(const QString& folder, const QString& fileName) {
    CInterfaceDescriptor d;
    const QString refusal = CInterfaceText::ReadDescriptor(folder, fileName, m_env.GetYear(), d);
    if (!refusal.isEmpty()) {
        fw::messageBox(refusal, QString(), fw::MsgIcon::Error);
        return Result::Refused;
    }
    fw::Database* db = m_env.GetDatabase();
    // No other program may have the file while it is replaced.
    fw::ExclusiveUse use(*db);
    // This test comes before the question, so the user is not asked to confirm an import that
    // cannot start.
    if (!use.taken()) {
        fw::messageBox(use.refusal(QStringLiteral("导入数据")), QString(), fw::MsgIcon::Warning);
        return Result::Refused;
    }
    if (!fw::askYesNo(QStringLiteral("单位名称：%1\n数据年度：%2\n原用软件：%3(%4)\n\n")
                              .arg(d.unitName)
                              .arg(d.year)
                              .arg(d.software, d.version) +
                          QStringLiteral("导入此数据时,将先删除当前年度数据文件中的数据,继续吗?"),
                      QString(), fw::MsgAnswer::Yes, fw::MsgIcon::Question))
        return Result::Refused;

    m_dataFile = db->path();
    // A program that opens the file through the engine alone does not see
    // the mark: none may use the file now, nor write it until the import's
    // result is final (a journal a program left when it died is rolled back
    // here, before the copy).
    if (!use.waitForEngineUsers(*db, CKqEnvironment::UsingWaitText(m_dataFile))) {
        fw::messageBox(use.refusal(QStringLiteral("导入数据")), QString(), fw::MsgIcon::Warning);
        return Result::Refused;
    }
    CKqFileWork work(m_dataFile, QStringLiteral("导入标准接口数据"));
    m_work = &work;
    m_use = &use;
    // Abandon, PutBack and Reopen reach the two local objects through these pointers. The guard is
    // declared after both and so clears the pointers before the objects are destroyed, whichever
    // return is taken.
    const auto forget = qScopeGuard([this] {
        m_work = nullptr;
        m_use = nullptr;
    });
    // The copy serves twice: KeepOperators reads the old operators from it, and PutBack restores
    // the old file from it.
    m_safetyCopy = NewSafetyCopyPath(m_dataFile, QStringLiteral("_导入前"));
    if (!work.MakeSafetyCopy(m_safetyCopy)) {
        fw::messageBox(QStringLiteral("复制当前数据文件：\n%1\n\t成\n%2\n时出错，未做任何处理！")
                               .arg(m_dataFile, m_safetyCopy) +
                           fw::fullDiskNote(m_safetyCopy),
                       QString(), fw::MsgIcon::Error);
        // Where names a copy as long as this path is set, so it must not stay set for a copy that
        // was not made.
        m_safetyCopy.clear();
        return Result::Refused;
    }
    // The new file is built beside the old one under the year database's
    // own object, where the modules write, and takes the old one's place
    // only when it is whole.
    const QString side = fw::sideFilePath(m_dataFile, QStringLiteral(".import"));
    work.SetSideFile(side);
    // A leftover of an interrupted import must not become part of the new file.
    QFile::remove(side);
    // From here on no year file is open, so each way out has to open one again or report the loss.
    m_env.CloseDatabase();
    try {
        Fail(QStringLiteral("create"), failAt);
        db->create(side, kLocale);
    } catch (const fw::DbError& e) {
        return Abandon(side, QStringLiteral("创建当前年度数据文件失败！\n%1").arg(e.text()));
    }
    try {
        // The side file is worth nothing until it is whole, so single commits need not wait for
        // the disk; the sync started further down covers the file before it is swapped in.
        db->skipCommitSyncs();
        Build(db, d);
    } catch (const fw::DbError& e) {
        return Abandon(side, QStringLiteral("导入失败：\n%1").arg(e.text()));
    }
    // A module that refuses its data refuses the whole import: the books
    // would otherwise lose what that module held.
    for (CKqDataType* module : m_modules) {
        CurrentFolder current(folder);
        QString refusal;
        try {
            // A database error is turned into a refusal text, so both kinds of failure leave
            // through the same Abandon.
            refusal = module->ImportText(d.text);
        } catch (const fw::DbError& e) {
            refusal = QStringLiteral("导入失败：\n%1").arg(e.text());
        }
        if (!refusal.isEmpty()) return Abandon(side, refusal);
    }
    // The new file goes to the disk while the operators are looked for.
    std::future<bool> written = db->fileUse().startSync();
    QString unknown, failure;
    try {
        unknown = MissingOperators(db);
    } catch (const fw::DbError& e) {
        failure = QStringLiteral("导入失败：\n%1").arg(e.text());
    }
    // The wait comes before the failure exits, because Abandon closes and removes the very file
    // that is being written out.
    const bool synced = written.get();
    if (!failure.isEmpty()) return Abandon(side, failure);
    if (!synced)
        return Abandon(
            side, QStringLiteral("新的数据文件不能替换当前数据文件！") + fw::fullDiskNote(side));
    // The object has the file open under its side name, so it must let go before the rename and
    // then open it under the real name.
    db->close();
    work.SetNewFile(side);
    if (!fw::replaceDataFile(side, m_dataFile))
        return Abandon(side, QStringLiteral("新的数据文件不能替换当前数据文件！"));
    try {
        db->open(m_dataFile);
    } catch (const fw::DbError&) {
        // After the swap the old books exist only in the safety copy, which Abandon would delete;
        // hence PutBack.
        const Result result = PutBack(QStringLiteral("打开导入后的数据文件失败！"));
        if (result == Result::Lost) work.Keep();
        return result;
    }
    // The imported file is in place and on the disk: nothing is left for a
    // log-in to finish while the user reads what follows.
    work.Finish();
    use.letWritersIn();
    m_env.ReadHeader(false);
    fw::messageBox(QStringLiteral("导入完毕！\n原数据文件的副本保存在：\n%1")
                           .arg(QDir::toNativeSeparators(m_safetyCopy)) +
                       unknown,
                   QString(), fw::MsgIcon::Information);
    return Result::Imported;
}

void CInterfaceImport::Build(fw::Database* db, const CInterfaceDescriptor& d) {
    // One transaction covers the schema, the defaults, the operators, the calendar and the header,
    // so an exception in any of these steps leaves none of them committed.
    fw::Transaction transaction(*db);
    Fail(QStringLiteral("schema"), failAt);
    m_schema(db);
    m_defaults(db, d.year);
    KeepOperators(db);
    Fail(QStringLiteral("calendar"), failAt);
    const QString write = QStringLiteral("Update SysCsTab Set CsVal=? Where Cs=? And CsN=?");
    for (const CInterfacePeriod& p : d.periods) {
        // An update changes only rows that exist, so m_defaults must have run before. Periods the
        // descriptor does not list keep the value they have.
        db->execute(write, {p.start, kCalendarGroup, p.number});
        // Row 13 takes the end of period 12: with 20241201 and 20241231, row 12 gets the first
        // date and row 13 the second. The end dates of the other periods are checked on reading
        // but not stored.
        if (p.number == 12) db->execute(write, {p.end, kCalendarGroup, kYearEndRow});
    }
    Fail(QStringLiteral("header"), failAt);
    // The name is cut by GBK bytes, not characters: 40 bytes hold 20 Chinese characters.
    db->execute("Update SYSTAB Set NA=?,MM=?",
                {fw::gbk::leftBytes(d.unitName, kUnitNameBytes), d.BusinessMonth()});
    transaction.commit();
}

void CInterfaceImport::KeepOperators(fw::Database* db) {
    fw::Database old;
    // The year database's own object is on the side file by now, so the old rows are read from the
    // safety copy through a second object.
    old.open(m_safetyCopy, true);
    for (const QString& table : {OperatorTable().name, RightTable().name}) {
        // Rows the defaults may have put in are cleared first, so the table holds the old
        // operators or rights alone. Copying no row counts as a failure, since the new file must
        // not end up without them.
        db->execute(QStringLiteral("Delete From %1").arg(table));
        if (CopyTable(&old, db, table) == 0)
            throw fw::DbError(QStringLiteral("不能复制原数据文件中的操作员（%1）").arg(table));
    }
}

QString CInterfaceImport::MissingOperators(fw::Database* db) const {
    QStringList tables, columns;
    for (CKqDataType* module : m_modules)
        module->GetReferences(QStringLiteral("OPR"), tables, columns);
    QStringList missing;
    // A year's lines are read once, without adding them to the memory.
    fw::UnmappedReads unmapped(*db);
    // The modules fill two parallel lists, paired by index: columns[i] belongs to tables[i]. A
    // code found in several tables is listed once, and blank codes are skipped.
    for (qsizetype i = 0; i < tables.size() && i < columns.size(); ++i) {
        fw::Recordset rs(*db);
        for (rs.open(QStringLiteral("Select Distinct %1 From %2 Where %1 Not In (Select OPNO From "
                                    "OPR)")
                         .arg(fw::sqlName(columns.at(i)), fw::sqlName(tables.at(i))));
             !rs.isEOF(); rs.moveNext()) {
            const QString code = rs.getText(0).trimmed();
            if (!code.isEmpty() && !missing.contains(code)) missing << code;
        }
    }
    if (missing.isEmpty()) return QString();
    missing.sort();
    // The text starts with empty lines because Run appends it to the success message; unknown
    // operators are reported but do not stop the import.
    return QStringLiteral(
               "\n\n导入的凭证署名的操作员中，以下操作员不是本数据文件的操作员，"
               "未予新建：%1\n需要时请在操作员设置中增加。")
        .arg(missing.join(QStringLiteral("、")));
}

// May be used only while the old file is still in its place, because it deletes the safety copy
// along with the side file.
CInterfaceImport::Result CInterfaceImport::Abandon(const QString& side, const QString& reason) {
    fw::Database* db = m_env.GetDatabase();
    db->close();
    QFile::remove(side);
    // The old file is as the copy: the copy would only take room a full
    // disk lacks.
    QFile::remove(m_safetyCopy);
    // With the path cleared, a failure message from Reopen does not point the user to a copy that
    // is gone.
    m_safetyCopy.clear();
    return Reopen(reason + QStringLiteral("\n原数据文件未做任何改动。"));
}

CInterfaceImport::Result CInterfaceImport::PutBack(const QString& reason) {
    m_env.GetDatabase()->close();
    const QString side = fw::sideFilePath(m_dataFile, QStringLiteral(".import"));
    // The safety copy is first copied to the side name and then renamed into place, so a copy that
    // breaks off halfway does not touch the file there, and the safety copy itself remains for the
    // user.
    if (!fw::copyFileWhole(m_safetyCopy, side) || !fw::replaceDataFile(side, m_dataFile)) {
        QFile::remove(side);
        fw::messageBox(reason + QStringLiteral("\n原数据文件未能复原！") + Where(), QString(),
                       fw::MsgIcon::Error);
        // The database stays closed in this case, and the message has told the user where the copy
        // lies.
        return Result::Lost;
    }
    return Reopen(reason + QStringLiteral("\n原数据文件已复原，未做任何改动。"));
}

QString CInterfaceImport::Where() const {
    if (m_safetyCopy.isEmpty()) return QString();
    return QStringLiteral("\n原数据文件的副本保存在：\n%1")
        .arg(QDir::toNativeSeparators(m_safetyCopy));
}

// Last step of both ways back. FellBack means that the old books are open again and the program
// can go on; Lost means that no year file is open.
CInterfaceImport::Result CInterfaceImport::Reopen(const QString& told) {
    try {
        m_env.GetDatabase()->open(m_dataFile);
    } catch (const fw::DbError&) {
        fw::messageBox(
            told + QStringLiteral("\n打开当前年度文件 “%1” 失败！").arg(m_dataFile) + Where(),
            QString(), fw::MsgIcon::Error);
        return Result::Lost;
    }
    // The file is the old one again, whole: the note has nothing left to
    // tell, and other programs may write it again.
    if (m_work) m_work->Finish();
    if (m_use) m_use->letWritersIn();
    m_env.GetIdentCode(true);
    fw::messageBox(told, QString(), fw::MsgIcon::Error);
    return Result::FellBack;
}
