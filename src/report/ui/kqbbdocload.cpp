// Opening and saving mother tables and sub-tables: the two storages with
// their passwords and read-only rules, the merge of a sub-table file into
// its mother, the writing of mother and sub-table files, and the adjustment
// of every stored sub-table after rows or columns were inserted or deleted.
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStatusBar>

#include "base/kqdbset.h"
#include "base/kqpathutil.h"
#include "platform/db/sqltext.h"
#include "platform/sys/files.h"
#include "platform/sys/interaction.h"
#include "platform/ui/childframe.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/mainframe.h"
#include "report/kqbbcatalogentry.h"
#include "report/ui/kqbbdoc.h"
#include "report/ui/kqbbpassworddlg.h"
#include "shell/ui/kqapp.h"
#include "ui/kqbusyindicator.h"

namespace {

// The module number stored in a new report's variables before their defaults are filled in.
constexpr int kReportModule = 3;

// Codes -2 to -5 come from ApplyStructureLog, and -1 from a sub-table file that could not be read.
// Each text starts with line breaks because it is appended to the identity of the table.
QString errorText(int code) {
    switch (code) {
        case -5:
            return QStringLiteral("\n\n该表和母表的栏、行数目不相等，修改失败！");
        case -4:
            return QStringLiteral("\n\n删除区域过大，修改失败！");
        case -3:
            return QStringLiteral("\n\n行、栏起始坐标不合理，修改失败！");
        case -2:
            return QStringLiteral("\n\n行栏增减数目不合理，修改失败！");
        case -1:
            return QStringLiteral("\n\n无法读出该表的数据！");
        default:
            return QString();
    }
}

// The folder F and title T of a mother file F/T.ZRQ, joined as F/T: the
// sub-table files of the report are F/T.YMV and the ".YMV" files below F/T.
QString subTableStem(const QString& motherPath) {
    const CKqPathUtil util;
    const QString folder = util.GetFolder(motherPath);
    const QString title = util.GetTitle(motherPath);
    // Without the test a mother path that has no folder would become "/title", a path at the root
    // of the drive.
    return folder.isEmpty() ? title : folder + u'/' + title;
}

}  // namespace

void ReportStructureError(const QString& identity, int code) {
    // A code without a text, such as 0, shows no message.
    const QString text = errorText(code);
    if (!text.isEmpty()) fw::messageBox(identity + text, QString(), fw::MsgIcon::Error);
}

// The module and the report number are put into the variables after they are emptied and before
// FillDefaultVars receives them. The cell texts and the row and column counts are not changed
// here.
void CKqbbDoc::ResetNewReport() {
    m_nEditMode = MotherText;
    m_data.aVar.RemoveAll();
    m_data.aVar.m_nSoft = kReportModule;
    m_data.aVar.m_nNo = m_nReportNo;
    FillDefaultVars(m_data.aVar);
    // A new report's first and last rows and columns are the bookkeeper's
    // data until page set-up makes them titles repeated on every page.
    m_data.rectStatic = {0, 0, 0, 0};
    m_bSubTable = false;
    ClearChangeMarks();
}

// The log of inserted and deleted rows and columns is separate from these marks. The save paths
// clear it themselves.
void CKqbbDoc::ClearChangeMarks() {
    for (int& mark : m_aChanged) mark = 0;
}

bool CKqbbDoc::LoadReport(const QString& path) {
    return m_nStorage == DatabaseStorage ? LoadFromDatabase() : LoadFromFile(path);
}

bool CKqbbDoc::AskPassword(const QString& name, const QString& stored) const {
    CKqbbPasswordDlg dlg(name, stored);
    return dlg.DoModal() == fw::IDOK;
}

// The sub-table path decides the mode: when empty, the mother's texts are edited, otherwise the
// sub-table's values. The passwords are stored with the report, so the sheet is loaded before they
// can be asked for.
bool CKqbbDoc::LoadFromDatabase() {
    m_bSubTable = !m_strSubNo.isEmpty();
    m_nEditMode = m_bSubTable ? SubTableValue : MotherText;
    fw::Database* db = GetCurDatabase();
    if (!db || !db->isOpen()) return false;
    try {
        if (!m_data.LoadFromDb(m_nReportNo, m_strSubNo, false, db)) {
            fw::messageBox(QStringLiteral("无此报表！"), QString(), fw::MsgIcon::Error);
            return false;
        }
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return false;
    }
    // Opening for editing asks for the write password. If that is not given, the user may go on
    // read-only, and then the read password is asked for when there is one. Declining either step
    // fails the opening.
    if (!m_bReadOnly && !m_data.sWritePsd.isEmpty()) {
        if (!AskPassword(m_data.sNa, m_data.sWritePsd)) {
            if (!fw::askYesNo(QStringLiteral("你想以只读方式打开此报表吗？"))) return false;
            // The flag stays with the document, so SaveAs and SaveToFile refuse to write it later.
            m_bReadOnly = true;
            if (!m_data.sReadPsd.isEmpty() && !AskPassword(m_data.sNa, m_data.sReadPsd))
                return false;
        }
    } else if (m_bReadOnly && !m_data.sReadPsd.isEmpty()) {
        if (!AskPassword(m_data.sNa, m_data.sReadPsd)) return false;
    }
    ClearChangeMarks();
    return true;
}

bool CKqbbDoc::ReadSubTableFile(CKqbbData& sheet) {
    return sheet.LoadFile(m_strSubPath);
}

// The extension decides what is opened. A YMV path is a sub-table and needs its mother file to be
// found. A ZRQ path is a mother, and one that does not exist yet starts a new report under that
// name and counts as success.
bool CKqbbDoc::LoadFromFile(const QString& path) {
    const QString ext = CKqPathUtil().GetExt(path);
    if (ext == QLatin1String("YMV")) {
        m_strSubPath = path;
        m_strMotherPath = CKqPathUtil().FindReportFile(path);
        if (m_strMotherPath.isEmpty()) {
            fw::messageBox(m_strSubPath + QStringLiteral("\n\n无母表文件!"));
            return false;
        }
        m_bSubTable = true;
        m_nEditMode = SubTableValue;
    } else if (ext == QLatin1String("ZRQ")) {
        m_strMotherPath = path;
        m_bSubTable = false;
        m_nEditMode = MotherText;
        if (!QFileInfo::exists(path)) {
            ResetNewReport();
            return true;
        }
    } else {
        fw::messageBox(path + QStringLiteral("\n\n该文件名无效!"));
        return false;
    }

    // The passwords are read into a separate sheet, so m_data is not replaced until the right one
    // for the chosen mode, read or write, has been accepted.
    CKqbbData header;
    if (!header.LoadFile(m_strMotherPath, true)) return false;
    const QString& password = m_bReadOnly ? header.sReadPsd : header.sWritePsd;
    if (!password.isEmpty() && !AskPassword(m_strMotherPath, password)) return false;
    if (!m_data.LoadFile(m_strMotherPath)) return false;
    ClearChangeMarks();
    if (!m_bSubTable) return true;

    if (!QFileInfo::exists(m_strSubPath)) {
        m_bReadOnly = false;  // a new sub-table: the mother with empty values
        return true;
    }
    CKqbbData values;
    if (!ReadSubTableFile(values)) return false;
    // The user may still open a sub-table whose size differs from the mother's. The mother's size
    // then holds, and only the common area is filled.
    if (values.nColNum != m_data.nColNum || values.nRowNum != m_data.nRowNum) {
        const QString question =
            m_strMotherPath +
            QStringLiteral(":%1栏,%2行\n").arg(m_data.nColNum).arg(m_data.nRowNum) + m_strSubPath +
            QStringLiteral(":%1栏,%2行\n\n").arg(values.nColNum).arg(values.nRowNum) +
            QStringLiteral("该表和母表的栏、行数目不相等,打开吗?");
        if (!fw::askYesNo(question)) return false;
    }
    // With a mother of 5 columns and 20 rows and values of 4 columns and 25 rows, 4 columns and 20
    // rows are merged. Cells of the mother outside that area stay as loaded, and values outside it
    // are not taken over.
    const int columns = std::min(values.nColNum, m_data.nColNum);
    const int rows = std::min(values.nRowNum, m_data.nRowNum);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Each sheet computes its own index, because the same row and column lie at different
            // positions when the column counts differ.
            QString& cell = m_data.aText[m_data.CellIndex(row, column)];
            cell =
                SetCellPart(cell, values.aText.value(values.CellIndex(row, column)), SubTableValue);
        }
    }
    return true;
}

// The sub-table file is written first, and when that fails the mother file is not touched. The
// marks and the log are cleared only after the mother file is written too, so a failed save can be
// repeated.
bool CKqbbDoc::SaveToFile() {
    if (m_bReadOnly) {
        ReportReadOnlyNotSaved();
        return false;
    }
    if (m_bSubTable) {
        CKqbbData values;
        // The values go into a sheet of their own with the mother's size, which holds only the
        // value part of each cell.
        values.Resize(m_data.nRowNum, m_data.nColNum);
        for (qsizetype i = 0; i < values.aText.size(); ++i)
            values.aText[i] = CKqbbData::GetCellPart(m_data.aText.value(i), SubTableValue);
        if (!values.SaveFile(m_strSubPath)) return false;
        SetPathName(QString());
    }
    // The mother file never holds values: they live in the sub-tables.
    const QVector<QString> texts = m_data.aText;
    // The value parts are blanked in the edited sheet itself, which is why its texts were copied
    // just before.
    for (QString& cell : m_data.aText) cell = SetCellPart(cell, QString(), SubTableValue);
    const bool saved = m_data.SaveFile(m_strMotherPath);
    // The texts are put back before the result is tested, so a failed save does not cost the user
    // the values on screen.
    m_data.aText = texts;
    if (!saved) return false;
    if (!m_bSubTable) SetPathName(QString());
    ClearChangeMarks();
    m_structLog.clear();
    return true;
}

// True means that the save must stop and the message has been shown. Another window on the same
// report still holds the sheet with its old rows and columns. Reports in the other storage are
// passed over, and a report without a number or mother path matches none.
bool CKqbbDoc::CheckOtherOpenReports() {
    fw::DocTemplate* docTemplate = this->docTemplate();
    if (!docTemplate) return false;
    QString list;
    for (fw::Document* document : docTemplate->documents()) {
        auto* other = dynamic_cast<CKqbbDoc*>(document);
        if (!other || other == this || other->m_nStorage != m_nStorage) continue;
        if (m_nStorage == FileStorage) {
            if (m_strMotherPath.isEmpty() || other->m_strMotherPath != m_strMotherPath) continue;
            list += QStringLiteral("\n    ") +
                    (other->m_bSubTable ? other->m_strSubPath : other->m_strMotherPath);
        } else {
            if (m_nReportNo == -1 || other->m_nReportNo != m_nReportNo) continue;
            list += QStringLiteral("\n    ") +
                    (other->m_bSubTable
                         ? QStringLiteral("(%1)%2/%3")
                               .arg(other->m_nReportNo)
                               .arg(other->m_data.sNa, other->m_strSubNo)
                         : QStringLiteral("(%1)%2").arg(other->m_nReportNo).arg(other->m_data.sNa));
        }
    }
    if (list.isEmpty()) return false;
    fw::messageBox(QStringLiteral("    请关闭下列已打开的报表后，\n") +
                       QStringLiteral("才可以将当前的报表存盘！\n") + list,
                   QString(), fw::MsgIcon::Error);
    return true;
}

// The stored sub-tables are adjusted before the report itself is saved. In file storage all
// adjusted sheets are prepared in memory first, so a sub-table that does not fit stops the save
// before any file is written. The caller takes the saved copy after success.
bool CKqbbDoc::SaveWithStructureChanges() {
    fw::Database* db = GetCurDatabase();
    const bool database = m_nStorage == DatabaseStorage;
    if (database && (!db || !db->isOpen())) return false;
    const QString stem = subTableStem(m_strMotherPath);
    CKqBusyIndicator busy;
    try {
        const bool hasSubTables = database ? HasSubTableValues(m_nReportNo, db)
                                           : CKqPathUtil().GetSubTableFile(m_strMotherPath);
        if (hasSubTables && CheckOtherOpenReports()) return false;
        if (database) {
            // The sub-tables and the report change together or not at all.
            fw::Transaction transaction(*db);
            if (hasSubTables && !UpdateDbSubTables()) return false;
            // This follows the adjustment for two reasons: UpdateDbSubTables reads the stored
            // sheet with its old size, and an open sub-table, adjusted there from its stored
            // values, must end up with the values edited in this window.
            m_data.SaveDataToDb(m_nReportNo, m_bSubTable ? m_strSubNo : QString(), false, db);
            transaction.commit();
        } else if (hasSubTables) {
            QList<AdjustedSubTable> adjusted;
            // The lookup ignores case, so a file whose name or extension is written in other
            // letter case is found as well.
            const QString beside = fw::findExistingNoCase(stem + QStringLiteral(".YMV"));
            if (!beside.isEmpty() && !AdjustSubTableFile(beside, adjusted)) return false;
            const QString folder = fw::findExistingNoCase(stem);
            if (!folder.isEmpty() &&
                !CollectSubTableFiles(folder, QStringLiteral("*.YMV"), adjusted))
                return false;
            if (!WriteAdjustedFiles(adjusted)) return false;
        }
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return false;
    }
    // SaveToFile writes the open sub-table and the mother from the edited sheet, replacing what
    // the adjustment may just have written for that sub-table. It also clears the log.
    if (!database) return SaveToFile();
    AfterDatabaseSave();
    return true;
}

// Each sub-table is written as soon as it is adjusted, so this relies on the caller's transaction
// to undo the earlier ones when a later one fails. A report that is not stored yet has nothing to
// adjust and counts as success.
bool CKqbbDoc::UpdateDbSubTables() {
    fw::Database* db = GetCurDatabase();
    CKqbbData sheet;
    if (!sheet.LoadFromDb(m_nReportNo, QString(), true, db)) return true;
    // ApplyStructureLog changes the counts of the sheet it works on, so the stored size is kept
    // here and set again for every sub-table.
    const int rows = sheet.nRowNum, columns = sheet.nColNum;
    QStringList subTables;
    {
        // The names are collected and the record set is closed before the loop below reads and
        // writes on the same connection.
        KQ_Dbset rs(0, 0, 1, db);
        rs.m_strTextNames = {QStringLiteral("sSubNo")};
        rs.Open({QStringLiteral("Select distinct sSubNo From bbInfo6 Where nNo=?"), {m_nReportNo}});
        for (; !rs.IsEOF(); rs.MoveNext()) subTables << rs.m_strValues[0];
    }
    for (const QString& subNo : subTables) {
        sheet.nRowNum = rows;
        sheet.nColNum = columns;
        // The sheet is reused, so the names left by the previous sub-table are cleared before the
        // next one is loaded.
        sheet.sEntryNa.clear();
        sheet.srptNo.clear();
        sheet.LoadValuesFromDb(m_nReportNo, subNo, true, db);
        const QString identity =
            QStringLiteral("(%1)%2/%3").arg(m_nReportNo).arg(m_data.sNa, subNo);
        if (!ApplyStructureChanges(identity, sheet)) return false;
        sheet.SaveValuesToDb(m_nReportNo, subNo, true, db);
    }
    return true;
}

// Works in memory only: the adjusted sheet joins the list, and WriteAdjustedFiles stores it later.
// A file that cannot be read or does not fit stops the whole run after its message.
bool CKqbbDoc::AdjustSubTableFile(const QString& path, QList<AdjustedSubTable>& out) {
    AdjustedSubTable entry{QString(), path, CKqbbData()};
    if (!entry.sheet.LoadFile(path)) {
        ReportStructureError(path, -1);
        return false;
    }
    if (!ApplyStructureChanges(path, entry.sheet)) return false;
    out.append(std::move(entry));
    return true;
}

bool CKqbbDoc::CollectSubTableFiles(const QString& folder, const QString& pattern,
                                    QList<AdjustedSubTable>& out) {
    QString start = folder;
    while (start.endsWith(u'\\') || start.endsWith(u'/')) start.chop(1);
    // A pattern with one of these characters selects no files, and that counts as success.
    for (QChar c : QStringLiteral(" #%;/\\"))
        if (pattern.contains(c)) return true;
    // A linked folder can lead back up the tree: each folder is visited once.
    QSet<QString> visited;
    // Folders are taken from the front and subfolders added at the back, so the tree is walked
    // level by level without recursion.
    QList<QString> folders{start};
    while (!folders.isEmpty()) {
        const QDir dir(folders.takeFirst());
        const QString canonical = dir.canonicalPath();
        // The canonical path is empty for a folder that does not exist. Since it resolves links,
        // two ways to the same folder compare equal.
        if (canonical.isEmpty() || visited.contains(canonical)) continue;
        visited.insert(canonical);
        const QFileInfoList files =
            dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& file : files)
            if (!AdjustSubTableFile(file.filePath(), out)) return false;
        const QFileInfoList subFolders =
            dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        for (const QFileInfo& sub : subFolders) folders.append(sub.filePath());
    }
    return true;
}

bool CKqbbDoc::WriteAdjustedFiles(const QList<AdjustedSubTable>& adjusted) {
    for (const AdjustedSubTable& entry : adjusted) {
        // A copy is saved, so the list itself stays unchanged. Writing stops at the first file
        // that fails.
        CKqbbData sheet = entry.sheet;
        if (!sheet.SaveFile(entry.path)) return false;
    }
    return true;
}

bool CKqbbDoc::UpdateSubTableFiles(const QString& folder, const QString& pattern) {
    QList<AdjustedSubTable> adjusted;
    // Writing begins only when every file below the folder could be adjusted.
    return CollectSubTableFiles(folder, pattern, adjusted) && WriteAdjustedFiles(adjusted);
}

bool CKqbbDoc::UpdateSubTableFile(const QString& path) {
    QList<AdjustedSubTable> adjusted;
    return AdjustSubTableFile(path, adjusted) && WriteAdjustedFiles(adjusted);
}

bool CKqbbDoc::ApplyStructureChanges(const QString& identity, CKqbbData& sheet) {
    if (fw::MainFrame* main = fw::MainFrame::current()) {
        if (fw::ChildFrame* frame = main->activeChild()) {
            frame->statusBar()->showMessage(QStringLiteral("处理:") + identity);
            // The repaint is immediate because the adjustment runs on without returning to the
            // event loop, which would otherwise draw the text only at the end.
            frame->statusBar()->repaint();
        }
    }
    // The edited sheet already has its new size, so its counts are what every adjusted sub-table
    // must reach.
    const int code = ApplyStructureLog(m_structLog, sheet, m_data.nColNum, m_data.nRowNum);
    if (code == 0) return true;
    ReportStructureError(identity, code);
    return false;
}

// Cells lie row after row in one list, so the cell at row r and column c has the index r * columns
// + c. The changes are replayed in the order they were logged, since each position refers to the
// sheet as the earlier changes left it. On a failure the sheet may be partly changed, so callers
// must drop it.
int CKqbbDoc::ApplyStructureLog(const QVector<CKqbbStructChange>& log, CKqbbData& sheet,
                                int columns, int rows) {
    // The positions computed below are valid only if the list holds exactly one text per cell. The
    // product is formed in the wide type so that it cannot overflow an int.
    if (sheet.aText.size() != qsizetype(sheet.nRowNum) * sheet.nColNum) return -5;
    for (const CKqbbStructChange& change : log) {
        int c = change.nCol, r = change.nRow, dc = change.nColChange, dr = change.nRowChange;
        if (c < 0 || r < 0) return -3;
        // One entry may change rows and columns together, but only in the same direction. That
        // makes the sign of the sum enough to tell deleting from inserting.
        if ((dc > 0 && dr < 0) || (dc < 0 && dr > 0)) return -2;
        const bool deleting = dc + dr < 0;
        if (deleting) {
            dc = -dc;
            dr = -dr;
        }
        // A position equal to the count is allowed, because inserting there appends after the last
        // row or column.
        if (c > sheet.nColNum || r > sheet.nRowNum) return -3;
        if (deleting) {
            if (c == sheet.nColNum && r == sheet.nRowNum) return -3;
            // The area to delete must lie within the sheet: with 10 columns, deleting 3 from
            // column 8 would reach 11 and gives -4. The sum is taken in 64 bits so that large
            // counts cannot wrap.
            if (qint64(c) + dc > sheet.nColNum || qint64(r) + dr > sheet.nRowNum) return -4;
        }
        if (dr > 0) {
            // Whole rows form one block, measured with the column count before this entry's column
            // change, so rows are handled first. With 5 columns, 2 rows at row 3 are the 10 cells
            // from index 15.
            const qsizetype at = qsizetype(sheet.nColNum) * r;
            const qsizetype count = qsizetype(sheet.nColNum) * dr;
            if (deleting) {
                sheet.aText.remove(at, count);
                sheet.nRowNum -= dr;
            } else {
                sheet.aText.insert(at, count, QString());
                sheet.nRowNum += dr;
            }
        }
        if (dc > 0) {
            // The count changes before the loop because the rows already passed have the new
            // width. Inserting 1 column at column 1 of 3 makes the width 4: row 0 gets its cell at
            // index 1, and row 1, which now starts at 4, gets it at 5. Deleting works the same way
            // with the smaller width.
            sheet.nColNum += deleting ? -dc : dc;
            for (int i = 0; i < sheet.nRowNum; ++i) {
                const qsizetype at = c + qsizetype(i) * sheet.nColNum;
                if (deleting)
                    sheet.aText.remove(at, dc);
                else
                    sheet.aText.insert(at, dc, QString());
            }
        }
    }
    // A log that replays without error can still miss the target size when the sub-table had
    // another size than its mother to begin with.
    return sheet.nColNum == columns && sheet.nRowNum == rows ? 0 : -5;
}
