// The report module's part of the standard interface text: the "[报表]"
// section of the descriptor, one data file per report with the cells of its
// first-level sub-tables, and the reading of both back into new reports.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <tuple>
#include <utility>

#include "base/iniread.h"
#include "base/kqdbset.h"
#include "base/smallutil.h"
#include "platform/db/database.h"
#include "platform/sys/files.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "report/kqbbcatalogentry.h"
#include "report/kqbbdata.h"
#include "report/ui/bbdatatype.h"
#include "report/ui/kqbbdoc.h"
#include "report/ui/kqbbsavedlg.h"
#include "shell/ui/kqapp.h"

namespace {

// The fields of a data line in the order the export writes them.
const QStringList kFieldNames = {QStringLiteral("会计年度"), QStringLiteral("会计期间"),
                                 QStringLiteral("行号"),     QStringLiteral("列号"),
                                 QStringLiteral("类型"),     QStringLiteral("值")};
// The order must match kFieldNames: a field's number is its index there, its place in an exported
// line and its index in the positions array. FieldCount is 6.
enum Field { Year = 0, Period, Row, Column, Type, Value, FieldCount };

const QString kTrimmed = QStringLiteral(" \n\t\r");
// These limits count GBK bytes and match the widths of sNa (60) and sValue (250) in the report
// tables.
constexpr int kNameBytes = 60;
constexpr int kValueBytes = 250;
constexpr int kDefaultRows = 10;
constexpr int kDefaultColumns = 4;
constexpr int kRowHeight = 70;
constexpr int kColumnWidth = 400;

// The descriptor and the data export both take the name from here, so they agree: report 3 is
// 报表3.txt.
QString dataFileName(int reportNo) {
    return QStringLiteral("报表%1.txt").arg(reportNo);
}

// Gives 0 when no application is running.
int currentYear() {
    return KqApp() ? KqApp()->GetEnvironment().GetYear() : 0;
}

// A data file name of the descriptor as a path inside the current folder;
// empty for an absolute name or one that leaves the folder.
QString insideCurrentFolder(const QString& name) {
    QString relative = name;
    // Backslashes become slashes first, so the tests below see the same separators whichever way
    // the descriptor writes them.
    relative.replace(u'\\', u'/');
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.startsWith(u'/'))
        return QString();
    const QString clean = QDir::cleanPath(relative);
    if (clean == QStringLiteral("..") || clean.startsWith(QStringLiteral("../"))) return QString();
    // cleanPath has already folded "a/../b" into "b", so the name as written is tested too: a ".."
    // part is refused even where the path would end inside the folder.
    if (relative.split(u'/').contains(QStringLiteral(".."))) return QString();
    return QDir::current().filePath(clean);
}

// The lines of a text file, blank ones left out; read only from a plain file
// that GBK or UTF-8 reads whole (fw::readPlainText).
fw::PlainText readLines(const QString& path, QStringList& lines) {
    fw::PlainText read = fw::readPlainText(path);
    // Moves the text out of the result, so the caller gets back the state of the reading without a
    // second copy of the content.
    const QString text = std::exchange(read.text, QString());
    lines.clear();
    qsizetype start = 0;
    // The loop runs one step past the last character, so a last line without a line break is
    // stored too. With "a\r\nb" the \r stores "a", the \n finds an empty stretch and stores
    // nothing, and the end stores "b".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != u'\n' && text.at(i) != u'\r') continue;
        if (i > start) lines << text.mid(start, i - start);
        start = i + 1;
    }
    return read;
}

// The period becomes the sub-table key, the row ny and the column nx of bbInfo6.
struct DataLine {
    int period = 0;
    int row = 0;
    int column = 0;
    QString value;
};

// One line of a data file by the positions of the descriptor; false for a
// line to ignore. A value that is the last field takes the rest of the line,
// so that a cell text holding tabs comes back whole.
bool parseLine(const QString& line, const int (&positions)[FieldCount], int fieldCount, int year,
               DataLine& out) {
    QStringList fields = line.split(u'\t');
    // With 6 fields and the value last, a cell text "a", tab, "b" splits the line into 7 parts.
    // Parts 5 and 6 are joined again with the tab, and the count is back at 6.
    if (fields.size() > fieldCount && positions[Value] == fieldCount - 1) {
        const QString rest = fields.mid(fieldCount - 1).join(u'\t');
        fields = fields.mid(0, fieldCount - 1);
        fields << rest;
    }
    // Each position is below fieldCount, so this test also keeps the field accesses below within
    // the list.
    if (fields.size() != fieldCount) return false;
    // Only a descriptor that names the year field has its lines checked; a line of another year
    // than the current one is ignored.
    if (positions[Year] >= 0 && fw::gbk::leftBytes(TrimChars(fields.at(positions[Year]), kTrimmed),
                                                   4) != QString::number(year))
        return false;
    // Two bytes are enough for a month, and cutting there drops what follows: "12月" is read as 12.
    out.period =
        ScanDecimalInt(TrimChars(fw::gbk::leftBytes(fields.at(positions[Period]), 2), kTrimmed));
    out.row = ScanDecimalInt(TrimChars(fields.at(positions[Row]), kTrimmed));
    out.column = ScanDecimalInt(TrimChars(fields.at(positions[Column]), kTrimmed));
    // Limits of an imported cell: months 1 to 12, rows 1 to 999, columns 1 to 26. A line outside
    // them is ignored, not moved to the nearest cell.
    if (out.period < 1 || out.period > 12 || out.row < 1 || out.row > 999 || out.column < 1 ||
        out.column > 26)
        return false;
    // The value is not trimmed, so leading blanks of a cell text survive. An empty value makes no
    // row in bbInfo6.
    out.value = fw::gbk::leftBytes(fields.at(positions[Value]), kValueBytes);
    return !out.value.isEmpty();
}

// Stores one imported report: its values, catalogue rows, header, row
// heights and column widths, in one transaction.
void storeReport(fw::Database* db, int no, const QString& name, const QList<DataLine>& lines) {
    fw::Transaction transaction(*db);
    for (const DataLine& line : lines) {
        // The period is the whole sub-table path, which makes it a first-level sub-table: 3
        // becomes "3".
        const QString subNo = QString::number(line.period);
        db->execute(
            QStringLiteral("Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(?,?,?,?,?)"),
            {no, subNo, line.column, line.row, line.value});
        // The catalogue may hold one row per sub-table. The first line of a period finds none and
        // adds it; later lines of that period find it.
        if (QueryScalarLong(
                db, {QStringLiteral("Select Count(*) From bbInfo7 Where nNo=? And sSubNo=?"),
                     {no, subNo}}) == 0)
            db->execute(
                QStringLiteral("Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,'月','')"),
                {no, subNo});
    }
    // The report's own row, with an empty sub-table key, is written even when no line was
    // imported.
    db->execute(QStringLiteral("Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,'',?,'')"),
                {no, name});
    // The size is taken from the rows just inserted, so these queries must follow the loop. Cells
    // up to column 5 and row 12 give 5 columns and 12 rows; a report without cells gets 4 and 10.
    const qint32 columns = QueryScalarLong(
        db, {QStringLiteral("Select iif(Count(*)>0,max(nx),4) From bbInfo6 Where nNo=?"), {no}});
    const qint32 rows = QueryScalarLong(
        db, {QStringLiteral("Select iif(Count(*)>0,max(ny),10) From bbInfo6 Where nNo=?"), {no}});
    db->execute(QStringLiteral("Insert into bbInfo(nNo,sNa,sCopyRight,sWritePsd,sReadPsd,nRowNum,"
                               "nColNum) Values(?,?,'','','',?,?)"),
                {no, name, rows, columns});
    // One statement serves both loops: flag 1 stores the height of row nxy, flag 0 the width of
    // column nxy.
    const QString size =
        QStringLiteral("Insert into bbInfo3(nNo,sFlg,nxy,nValue) \t\t\t\tValues(?,?,?,?)");
    for (int row = 1; row <= rows; ++row)
        db->execute(size, {no, QStringLiteral("1"), row, kRowHeight});
    for (int column = 1; column <= columns; ++column)
        db->execute(size, {no, QStringLiteral("0"), column, kColumnWidth});
    // Nothing of the report is kept unless every statement above went through.
    transaction.commit();
}

}  // namespace

QString CBbDataType::WriteExportDescriptor() {
    fw::Database* db = GetCurDatabase();
    if (!db || !db->isOpen()) return QString();
    CKqbbCatalogEntryArray reports;
    // An empty sSubNo selects the reports themselves and leaves out their sub-tables.
    CKqbbCatalogEntry::LoadList(QStringLiteral("Where sSubNo=''"), reports, db);
    QString text = QStringLiteral("[报表]\n");
    text += QStringLiteral("报表数=%1\n").arg(reports.size());
    // The name is written as it is, even with a comma in it; ImportText therefore splits at the
    // last comma.
    for (const CKqbbCatalogEntry& report : std::as_const(reports))
        text += QStringLiteral("报表名=") + report.sNa + u',' + dataFileName(report.nNo) + u'\n';
    text += QStringLiteral("字段数=%1\n").arg(FieldCount);
    // Each line gives a field's name and its position counted from 0, for example 字段=行号,2,2.
    for (int i = 0; i < FieldCount; ++i)
        text += QStringLiteral("字段=%1,%2,2\n").arg(kFieldNames.at(i)).arg(i);
    return text;
}

void CBbDataType::ExportText() {
    fw::Database* db = GetCurDatabase();
    if (!db || !db->isOpen()) return;
    const int year = currentYear();
    CKqbbCatalogEntryArray reports;
    CKqbbCatalogEntry::LoadList(QStringLiteral("Where sSubNo=''"), reports, db);
    for (const CKqbbCatalogEntry& report : std::as_const(reports)) {
        fw::TextFile file;
        if (!file.open(QDir::current().filePath(dataFileName(report.nNo)),
                       fw::TextFile::Mode::Write))
            continue;
        CKqbbCatalogEntryArray subTables;
        // A sub-table path separates its levels with a backslash, so a path without one is first
        // level: "3" is taken, "3\1" is not.
        CKqbbCatalogEntry::LoadList(
            {QStringLiteral("Where nNo=? And sSubNo<>'' And sSubNo Not Like '*\\*'"), {report.nNo}},
            subTables, db);
        for (const CKqbbCatalogEntry& sub : std::as_const(subTables)) {
            CKqbbData sheet;
            // A sub-table that does not load is passed over; the file still gets the others.
            if (!sheet.LoadFromDb(report.nNo, sub.sSubNo, false, db)) continue;
            const int cells = sheet.nRowNum * sheet.nColNum;
            // Cells are numbered row by row. With 4 columns, k = 5 lies in row 5/4+1 = 2 and
            // column 5%4+1 = 2. The column test keeps a sheet without columns away from these
            // divisions.
            for (int k = 0; k < cells && sheet.nColNum > 0; ++k) {
                const QString cell = sheet.aText.value(k);
                QString text = CKqbbDoc::GetCellPartPlain(cell, CKqbbDoc::MotherText);
                // When the mother text is blank, part 3 of the cell is exported in its place.
                if (text.trimmed().isEmpty()) text = CKqbbData::GetCellPart(cell, 3);
                // A line break cannot travel inside a line.
                text.replace(u'\r', u' ').replace(u'\n', u' ');
                // Type 1 needs both a number format and a text that reads as a number; other cells
                // are written as type 2. Empty cells get a line as well, which parseLine ignores
                // on the way back.
                const bool isText = sheet.aNumFormat.value(k).x < 0 || !IsNumber(text);
                file.write(QStringLiteral("%1\t%2\t%3\t%4\t%5\t")
                               .arg(QString::number(year), sub.sSubNo,
                                    QString::number(k / sheet.nColNum + 1),
                                    QString::number(k % sheet.nColNum + 1),
                                    QString::number(isText ? 2 : 1)) +
                           text + u'\n');
            }
        }
        file.close();
    }
}

// Returns the message for the user. An empty string means there is nothing to report, which
// includes a descriptor without a report section and a database that is not open.
QString CBbDataType::ImportText(const QString& descriptor) {
    fw::Database* db = GetCurDatabase();
    if (!db || !db->isOpen()) return QString();
    const QString section = ReadIniSection(descriptor, QStringLiteral("报表"));
    if (section.isEmpty()) return QString();
    const int fieldCount =
        ScanDecimalInt(fw::gbk::leftBytes(ReadIniKey(section, QStringLiteral("字段数")), 3));
    if (fieldCount <= 3) return QString();
    int positions[FieldCount];
    // -1 marks a field that the descriptor does not name.
    std::fill(std::begin(positions), std::end(positions), -1);
    for (int i = 0; i < fieldCount; ++i) {
        const QString line = ReadIniKey(section, QStringLiteral("字段"), i);
        const qsizetype comma = line.indexOf(u',');
        const int field = int(kFieldNames.indexOf(line.left(comma)));
        // Unknown names are passed over, so a descriptor may list columns of its own; they still
        // count in fieldCount.
        if (comma < 0 || field < 0) continue;
        const int position = ScanDecimalInt(fw::gbk::leftBytes(line.mid(comma + 1), 3));
        // A position outside the line is dropped, so the field stays at -1 and counts as not
        // named.
        if (position >= 0 && position < fieldCount) positions[field] = position;
    }
    // The loop starts after Year: that field may be missing, while without one of the others
    // nothing is imported.
    for (int field = Period; field < FieldCount; ++field)
        if (positions[field] < 0) return QString();

    const int year = currentYear();
    // New reports follow the reports already stored and never replace one.
    const int first = NextReportNumber(db);
    // The stated count goes no further than the report lines the text holds.
    const int stated = ScanDecimalInt(ReadIniKey(section, QStringLiteral("报表数")));
    const int listed = CountIniKeys(section, QStringLiteral("报表名"));
    // With 5 stated and 3 listed, 3 are imported after the warning. With 3 stated and 5 listed,
    // the first 3 are imported without one.
    const int reportCount = std::min(stated, listed);
    if (stated > listed)
        fw::messageBox(QStringLiteral("报表接口描述中的“报表数=%1”多于它列出的报表名（%2个），"
                                      "只导入列出的报表。")
                           .arg(QString::number(stated), QString::number(listed)),
                       QString(), fw::MsgIcon::Warning);
    for (int i = 0; i < reportCount; ++i) {
        const QString line = ReadIniKey(section, QStringLiteral("报表名"), i);
        // The data file's name never holds a comma; the report's name may.
        const qsizetype comma = line.lastIndexOf(u',');
        const QString name = TrimDbcsTail(fw::gbk::leftBytes(
            TrimChars(comma < 0 ? line : line.left(comma), kTrimmed), kNameBytes));
        // A line without a comma names no file; its path is empty and the report is passed over
        // below.
        const QString path =
            insideCurrentFolder(comma < 0 ? QString() : TrimChars(line.mid(comma + 1), kTrimmed));
        const QFileInfo info(path);
        // A report whose file is missing, is a folder or lies outside the current folder is left
        // out, and the import goes on with the next.
        if (path.isEmpty() || !info.exists() || info.isDir()) continue;
        QStringList lines;
        const fw::PlainText read = readLines(path, lines);
        // The result of opening is tested before the line number, which means something only for a
        // file that was read.
        if (read.opened == fw::PlainOpen::NotPlain) return fw::notPlainFileText(path);
        if (read.opened == fw::PlainOpen::Failed)
            return QStringLiteral("不能读文件%1，未引入任何数据！")
                .arg(QDir::toNativeSeparators(path));
        if (read.unreadableLine > 0)
            return QStringLiteral("%1第%2行含有无法识别的字符，未引入任何数据！")
                .arg(info.fileName())
                .arg(read.unreadableLine);
        // A cell named twice keeps its last value.
        QMap<std::tuple<int, int, int>, DataLine> values;
        // Lines that parseLine refuses are dropped without a message. The map also sorts the cells
        // by period, row and column, and they are stored in that order.
        for (const QString& text : std::as_const(lines)) {
            DataLine data;
            if (parseLine(text, positions, fieldCount, year, data))
                values.insert({data.period, data.row, data.column}, data);
        }
        // The number follows the place in the descriptor, so a report left out leaves a gap: with
        // first at 8 and the second one missing, the numbers are 8 and 10.
        storeReport(db, first + i, name, values.values());
    }
    return QString();
}
