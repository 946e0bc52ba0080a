/*
 * Shows the reports of the catalogue table bbInfo7 as a tree with their sub-tables nested below
 * them, and runs the commands on the selected entry. The labels carry the data: GetItemPath
 * collects the numbers in parentheses from the selection up to the root, and SplitItemPath turns
 * them into a report number and a sub-table path for the database calls. Commands that change the
 * catalogue put the path to select into m_rememberedPath and call Fill, which rebuilds all items
 * and restores the selection from it. Writes go through runWrite, which turns a database error
 * into a message.
 */
#include "report/ui/kqbbtree.h"

#include <QFileInfo>
#include <QMenu>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "base/smallutil.h"
#include "base/ui/kqclipboard.h"
#include "platform/db/sqltext.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "platform/ui/clipboard.h"
#include "report/kqbbdata.h"
#include "report/ui/bbdatatype.h"
#include "report/ui/kqbbdoc.h"
#include "report/ui/kqbbexchangedlg.h"
#include "report/ui/kqbbpassworddlg.h"
#include "report/ui/kqbbsavedlg.h"
#include "res/commandids.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqtemplatebox.h"

namespace {

const QString kRootText = QStringLiteral("我的报表");
// The operator who may only look: the calculator, refresh and help.
const QString kViewerOperator = QStringLiteral("101");

// The values are positions in the icon lists that GetIcons fills, so both must keep the same
// order.
enum Image { RootImage = 0, ReportImage = 1, OpenReportImage = 2, SubTableImage = 3 };

void showError(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

// Runs a write of the tree; an engine error is shown and ends the command.
template <class F>
bool runWrite(F write) {
    // True means that no DbError came up, not that something was written: a write that shows its
    // own refusal and returns early also gives true. Other exceptions pass through.
    try {
        write();
        return true;
    } catch (const fw::DbError& e) {
        showError(e.text());
        return false;
    }
}

// Different spellings of one path still match through the canonical form. That form is empty for a
// file that does not exist, so the test for empty keeps two missing files from counting as the
// same.
bool sameFile(const QString& a, const QString& b) {
    if (a == b) return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

}  // namespace

CKqbbTree::CKqbbTree(QWidget* parent, fw::Database* db) : CKqTreeCtrl(parent), m_pDB(db) {
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnItemExpanded(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnItemExpanded(item, false); });
}

bool CKqbbTree::Create(QWidget* parent) {
    setParent(parent);
    Initialize();
    setObjectName(QString::number(kControlId));
    setRootIsDecorated(true);
    setMouseTracking(true);
    show();
    return true;
}

// Built once, on the first call, and based on the table of the base class, so commands not listed
// here are left to that one.
const fw::CommandTable* CKqbbTree::commandTable() const {
    static const auto table = fw::CommandTableOf<CKqbbTree>(CKqTreeCtrl::commandTable())
                                  .on(kToggleTemplateBox, &CKqbbTree::OnToggleTemplateBox)
                                  .on(kOpenFileDialog, &CKqbbTree::OnOpenFileDialog)
                                  .on(kRefresh, &CKqbbTree::OnRefresh)
                                  .on(kOpenByGroup, &CKqbbTree::OnOpenByGroup)
                                  .on(kReportGroups, &CKqbbTree::OnReportGroups)
                                  .on(kGroupFormats, &CKqbbTree::OnGroupFormats)
                                  .on(kRenameModule, &CKqbbTree::OnRenameModule)
                                  .on(kPasteStructure, &CKqbbTree::OnPasteStructure)
                                  .on(kExportReports, &CKqbbTree::OnExportReports)
                                  .on(kImportReports, &CKqbbTree::OnImportReports)
                                  .on(kGenerateMonths, &CKqbbTree::OnGenerateMonths)
                                  .on(kGenerateQuarters, &CKqbbTree::OnGenerateQuarters)
                                  .on(kGenerateUnits, &CKqbbTree::OnGenerateUnits);
    return &table;
}

// Without a database of its own the tree asks for the current one on each call, so it follows a
// change of database at the next Fill.
fw::Database* CKqbbTree::Db() const {
    return m_pDB ? m_pDB : GetCurDatabase();
}

// The path of the open database, or empty without one. Fill keeps it in m_strTreeName, which
// PasteReports compares with the source of the clipboard data.
QString CKqbbTree::GetTreeName() {
    return Db() && Db()->isOpen() ? Db()->path() : QString();
}

// Both lists are the same, in the order of the Image values.
void CKqbbTree::GetIcons(QList<unsigned>& normalIcons, QList<unsigned>& secondIcons) {
    normalIcons = {304, 600, 601, 625};
    secondIcons = normalIcons;
}

void CKqbbTree::PrepareContextMenu(QMenu* popup) {
    using fw::MenuDef;
    const auto item = [](const char* text, fw::CommandId id) {
        return MenuDef{QString::fromUtf8(text), id, {}};
    };
    const MenuDef menu =
        MenuDef::popup(QString(), {
                                      item("新增(&N)...\tCtrl+N", res::ID_KQ_NEW),
                                      item("打开(&O)...\tCtrl+O", res::ID_KQ_OPEN),
                                      item("修改(&S)...\tCtrl+M", res::ID_KQ_MODIFY),
                                      item("删除(&R)\tDelete", res::ID_KQ_DELETE),
                                      MenuDef::separator(),
                                      item("产生当前报表的月子表", kGenerateMonths),
                                      item("产生当前报表的季子表", kGenerateQuarters),
                                      item("产生当前报表的单位子表", kGenerateUnits),
                                      MenuDef::separator(),
                                      item("修改模块标签标题 ...", kRenameModule),
                                      MenuDef::separator(),
                                      item("用文件对话框打开 ...", kOpenFileDialog),
                                      MenuDef::separator(),
                                      item("用报表(文件)组打开 ...", kOpenByGroup),
                                      item("报表(文件)组 ...", kReportGroups),
                                      item("报表(文件)组格式 ...", kGroupFormats),
                                      MenuDef::separator(),
                                      item("关闭文档模板框(&X)", kToggleTemplateBox),
                                      MenuDef::separator(),
                                      item("复制(&C)\tCtrl+C", res::ID_EDIT_COPY),
                                      item("粘贴子表结构 ...", kPasteStructure),
                                      item("粘贴(&P)\tCtrl+V", res::ID_EDIT_PASTE),
                                      MenuDef::separator(),
                                      item("刷新", kRefresh),
                                      MenuDef::separator(),
                                      item("导出报表 ...", kExportReports),
                                      item("载入报表 ...", kImportReports),
                                      MenuDef::separator(),
                                      item("帮助(&H)\tF1", res::ID_HELP_FINDER),
                                      item("计算器(&B)\tF12", res::ID_KQ_CALCULATOR),
                                  });
    // Cleared first, so that a menu prepared a second time does not hold its entries twice.
    popup->clear();
    fw::fillMenu(popup, menu, {});
}

bool CKqbbTree::IsAlwaysAllowed(fw::CommandId id) {
    return id == res::ID_KQ_CALCULATOR || id == kRefresh || id == res::ID_HELP_FINDER;
}

bool CKqbbTree::IsViewerLoggedIn() {
    return KqApp() && KqApp()->GetEnvironment().GetOperatorNo() == kViewerOperator;
}

// The order of the tests matters: the commands that are always allowed pass before the viewer is
// turned away, and only then do the selection and the module rights count. A path length of 0 is
// the root, 1 a report, more a sub-table, and -1 means that nothing usable is selected.
bool CKqbbTree::IsCommandAllowed(fw::CommandId id) {
    if (IsAlwaysAllowed(id)) return true;
    if (IsViewerLoggedIn()) return false;
    QStringList path;
    switch (id) {
        case kGenerateMonths:
        case kGenerateQuarters:
        case res::ID_KQ_OPEN:
        case res::ID_KQ_MODIFY:
        case res::ID_KQ_DELETE:
        case res::ID_EDIT_COPY:
            return GetItemPath(path) > 0;
        case kGenerateUnits:
            return GetItemPath(path) > 0 && Db() && Db()->isOpen() &&
                   TableExists(Db(), QStringLiteral("PM"));
        // The root is enough here, since OnNewItem then starts a new report instead of a
        // sub-table.
        case res::ID_KQ_NEW:
            return GetItemPath(path) >= 0;
        case kPasteStructure:
            return GetItemPath(path) >= 1 && fw::clipboard::hasFormat(kClipboardFormat);
        case res::ID_EDIT_CUT:
            return false;
        case kReportGroups:
            return HasModuleRight(CBbDataType::kModuleNo, QStringLiteral("01"));
        case kGroupFormats:
            return HasModuleRight(CBbDataType::kModuleNo, QStringLiteral("02"));
        case kExportReports:
            return HasModuleRight(CBbDataType::kModuleNo, QStringLiteral("03"));
        case kImportReports:
            return HasModuleRight(CBbDataType::kModuleNo, QStringLiteral("04"));
        default:
            return true;
    }
}

// Climbs from the item (the current one if null) to the root and puts each number in front: a
// sub-table (2) below (1) of report (5) gives 5, 1, 2 and returns 3. The root adds nothing, so it
// returns 0. Without an item, or when a label has no closing parenthesis, the path is left empty
// and the result is -1.
int CKqbbTree::GetItemPath(QStringList& path, QTreeWidgetItem* item) {
    path.clear();
    if (!item) item = currentItem();
    if (!item) return -1;
    for (; item && item->parent(); item = item->parent()) {
        const QString text = item->text(0);
        // The first closing parenthesis ends the number, so parentheses within the name do no
        // harm.
        const qsizetype close = text.indexOf(u')', 1);
        if (close < 0) {
            path.clear();
            return -1;
        }
        path.prepend(text.mid(1, close - 1));
    }
    return int(path.size());
}

// Starts after the opening parenthesis: (12) at the head of the label gives 12.
int CKqbbTree::ItemNumber(const QTreeWidgetItem* item) {
    return ScanDecimalInt(QStringView(item->text(0)).mid(1));
}

// The reverse of SplitItemPath: report 5 with 1\2 becomes 5, 1, 2. A negative number leaves the
// path empty, which later selects the first report.
void CKqbbTree::SetCurrentPath(QStringList& path, int reportNo, const QString& subNo) {
    path.clear();
    if (reportNo < 0) return;
    path << QString::number(reportNo);
    if (!subNo.isEmpty()) path << subNo.split(u'\\');
}

// An empty path, the root, gives -1 and an empty subNo. A report alone gives its number and an
// empty subNo, the form in which the catalogue stores reports.
void CKqbbTree::SplitItemPath(const QStringList& path, int& reportNo, QString& subNo) {
    subNo.clear();
    if (path.isEmpty()) {
        reportNo = -1;
        return;
    }
    reportNo = ScanDecimalInt(path.first());
    subNo = path.mid(1).join(u'\\');
}

QTreeWidgetItem* CKqbbTree::AddItem(QTreeWidgetItem* parent, const QString& text, int image) {
    auto* item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(this, {text});
    item->setIcon(0, SecondIcon(image));
    return item;
}

// Rebuilds the whole tree from the database. Item pointers from before the call are invalid
// afterwards, which is why the selection is carried over as a path of numbers.
void CKqbbTree::Fill() {
    setEnabled(false);
    clear();
    m_strTreeName = GetTreeName();
    QTreeWidgetItem* root = AddItem(nullptr, kRootText, RootImage);
    if (Db() && Db()->isOpen()) {
        // A read error is shown and ends the loading; the items added so far stay and the
        // selection is still set.
        runWrite([&] {
            CKqbbCatalogEntryArray reports;
            CKqbbCatalogEntry::LoadList(QStringLiteral("Where sSubNo='' Order by nNo"), reports,
                                        Db());
            for (const CKqbbCatalogEntry& report : std::as_const(reports)) {
                QTreeWidgetItem* item = AddItem(
                    root, QStringLiteral("(%1)%2").arg(report.nNo).arg(report.sNa), ReportImage);
                AddSubTables(report.nNo, QString(), item);
            }
        });
    }
    SelectRememberedPath(false);
    // Enabled before setFocus, because a disabled widget does not take the focus.
    setEnabled(true);
    setFocus();
}

// Adds one level and calls itself for each row with that row's full path. Each call goes one level
// deeper and ends where the query finds no rows.
void CKqbbTree::AddSubTables(int reportNo, const QString& parentPath, QTreeWidgetItem* parent) {
    CKqbbCatalogEntryArray rows;
    if (parentPath.isEmpty()) {
        // Sorting by val puts 10 after 2. SelectRememberedPath relies on this order when it looks
        // for the next higher number.
        CKqbbCatalogEntry::LoadList({QStringLiteral("Where nNo=? And sSubNo <>'' And sSubNo Not "
                                                    "Like '*\\*' Order by val(sSubNo)"),
                                     {reportNo}},
                                    rows, Db());
    } else {
        // The values follow the question marks: report, wanted level, excluded deeper levels, and
        // last the position for Mid in the Order by. For parent 3\1 that position is 5, just
        // behind the parent and its backslash.
        const QString literal = fw::likeLiteral(parentPath);
        CKqbbCatalogEntry::LoadList(
            {QStringLiteral("Where nNo=? And sSubNo Like ? And sSubNo Not Like ? \t\tOrder by "
                            "val(Mid(sSubNo,?,15))"),
             {reportNo, literal + QStringLiteral("\\*"), literal + QStringLiteral("\\*\\*"),
              int(parentPath.size()) + 2}},
            rows, Db());
    }
    // The label shows only the last part of the path: below 3\1 the row 3\1\12 appears as (12).
    // GetItemPath puts the full path together again from the levels.
    const qsizetype skip = parentPath.isEmpty() ? 0 : parentPath.size() + 1;
    for (const CKqbbCatalogEntry& row : std::as_const(rows)) {
        QTreeWidgetItem* item = AddItem(
            parent, QStringLiteral("(%1)%2").arg(row.sSubNo.mid(skip), row.sNa), SubTableImage);
        AddSubTables(reportNo, row.sSubNo, item);
    }
}

// Follows m_rememberedPath down from the root, one number per level, and selects the deepest item
// it can reach. An empty path selects the first report. Where a number is missing, the walk stops
// at a neighbour, so a selection remains after a deletion.
void CKqbbTree::SelectRememberedPath(bool exact) {
    QTreeWidgetItem* parent = rootItem();
    if (!parent) return;
    parent->setExpanded(true);
    if (parent->childCount() == 0) return;
    if (m_rememberedPath.isEmpty()) {
        setCurrentItem(parent->child(0));
        return;
    }
    for (qsizetype level = 0; level < m_rememberedPath.size(); ++level) {
        const int wanted = ScanDecimalInt(m_rememberedPath.at(level));
        QTreeWidgetItem* chosen = nullptr;
        bool match = false;
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem* child = parent->child(i);
            const int number = ItemNumber(child);
            if (number == wanted) {
                chosen = child;
                match = true;
                break;
            }
            // With children 1, 2 and 5, a remembered 3 selects 5. With exact set, this step is
            // left out.
            if (!exact && number > wanted) {
                chosen = child;
                break;
            }
        }
        // No match and no higher number: the last child is taken, so 7 among 1, 2 and 5 also ends
        // at 5. There is at least one child, since the walk does not enter an item without
        // children.
        if (!chosen) chosen = parent->child(parent->childCount() - 1);
        if (!match || level == m_rememberedPath.size() - 1 || chosen->childCount() == 0) {
            setCurrentItem(chosen);
            scrollToItem(chosen);
            return;
        }
        chosen->setExpanded(true);
        parent = chosen;
    }
}

// Switches between the open and closed icon for reports only. The root has no parent and
// sub-tables have another one, so both fall out at the first test.
void CKqbbTree::OnItemExpanded(QTreeWidgetItem* item, bool expanded) {
    if (!item || item->parent() != rootItem() || !item->text(0).startsWith(u'(')) return;
    item->setIcon(0, SecondIcon(expanded ? OpenReportImage : ReportImage));
}

// True lets the caller go on: either the report has no write password or the dialog accepted the
// entry. A read error or a report that is no longer stored gives false, the latter without a
// message.
bool CKqbbTree::CheckWritePassword(int reportNo) {
    CKqbbData header;
    bool found = false;
    if (!runWrite([&] { found = header.LoadHeaderFromDb(reportNo, Db()); }) || !found) return false;
    if (header.sWritePsd.isEmpty()) return true;
    CKqbbPasswordDlg dlg(header.sNa, header.sWritePsd, this);
    if (dlg.DoModal() == fw::IDOK) return true;
    setFocus();
    return false;
}

void CKqbbTree::OnOpenItem() {
    QStringList path;
    if (!IsCommandEnabled(res::ID_KQ_OPEN) || GetItemPath(path) <= 0) return;
    int no = -1;
    QString subNo;
    SplitItemPath(path, no, subNo);
    OpenReportDocument(QString(), true, no, subNo, false);
}

void CKqbbTree::OnNewItem() {
    if (!IsCommandEnabled(res::ID_KQ_NEW)) return;
    QStringList path;
    const int count = GetItemPath(path);
    if (count < 0) return;
    // On the root a new report is opened with the number -1, meaning none yet, and no dialog is
    // shown.
    if (count == 0) {
        OpenReportDocument(QString(), true, -1, QString(), false);
        return;
    }
    int no = -1;
    QString subNo;
    SplitItemPath(path, no, subNo);
    CKqbbSaveDlg dlg(CKqbbSaveDlg::NewSub, no, subNo, this, Db());
    if (dlg.DoModal() != fw::IDOK) {
        setFocus();
        return;
    }
    // In the NewSub mode the dialog writes nothing to the catalogue, so the entered name and
    // reporting number are passed on to the opened document here.
    if (CKqbbDoc* doc =
            OpenReportDocument(QString(), true, dlg.m_sub.nNo, dlg.m_sub.sSubNo, false)) {
        doc->m_data.sEntryNa = dlg.m_sub.sNa;
        doc->m_data.srptNo = dlg.m_sub.srptNo;
    }
}

void CKqbbTree::OnModifyItem() {
    QStringList path;
    const int count = GetItemPath(path);
    if (count <= 0) return;
    int no = -1;
    QString subNo;
    SplitItemPath(path, no, subNo);
    // The password belongs to the report, so a sub-table is checked with its report's number too.
    if (!CheckWritePassword(no)) return;
    const bool mother = count == 1;
    CKqbbSaveDlg dlg(mother ? CKqbbSaveDlg::ModifyMother : CKqbbSaveDlg::ModifySub, no, subNo, this,
                     Db());
    if (dlg.DoModal() != fw::IDOK) {
        setFocus();
        return;
    }
    // The dialog has already changed the catalogue. What is left is to select the entry under its
    // new number: a report changed from 3 to 8 is looked for as 8.
    if (mother)
        SetCurrentPath(m_rememberedPath, dlg.m_mother.nNo, QString());
    else
        SetCurrentPath(m_rememberedPath, dlg.m_sub.nNo, dlg.m_sub.sSubNo);
    Fill();
}

void CKqbbTree::OnDeleteItem() {
    QStringList path;
    if (GetItemPath(path) <= 0) return;
    int no = -1;
    QString subNo;
    SplitItemPath(path, no, subNo);
    if (!CheckWritePassword(no)) return;
    if (!fw::askYesNo(QStringLiteral("真的要删除此表吗？"))) {
        setFocus();
        return;
    }
    // The result is not needed, since Fill shows what is stored after success and failure alike.
    runWrite([&] { CKqbbCatalogEntry::Delete(no, subNo, Db()); });
    // The path of the deleted entry is kept on purpose: SelectRememberedPath no longer finds its
    // last number and moves to the next higher sibling, or to the last one.
    m_rememberedPath = path;
    Fill();
}

// Common body of the month, quarter and unit commands; id chooses which numbers and names are
// inserted below the selected entry.
void CKqbbTree::OnGenerateSubTables(fw::CommandId id) {
    QStringList path;
    if (!IsCommandEnabled(id) || GetItemPath(path) <= 0) return;
    int no = -1;
    QString parent;
    SplitItemPath(path, no, parent);
    // Paths do not begin with a backslash, so the first level gets no separator.
    const QString separator = parent.isEmpty() ? QString() : QStringLiteral("\\");
    runWrite([&] {
        // Counts the sub-tables at every depth below the selection. A single one stops the
        // command, so the new numbers cannot meet existing ones.
        const qint32 existing =
            parent.isEmpty()
                ? QueryScalarLong(
                      Db(),
                      {QStringLiteral("Select Count(*) From bbinfo7 Where nNo=? And sSubNo<>''"),
                       {no}})
                : QueryScalarLong(
                      Db(),
                      {QStringLiteral("Select Count(*) From bbinfo7 Where nNo=? And sSubNo Like ?"),
                       {no, fw::likeLiteral(parent) + QStringLiteral("\\*")}});
        if (existing > 0) {
            showError(QStringLiteral("该表已有子表！"));
            return;
        }
        // The largest new number must fit beside the parent's path. Unit
        // codes are compared by their numeric value.
        int largest = id == kGenerateMonths ? 12 : 4;
        if (id == kGenerateUnits)
            largest = QueryScalarLong(
                Db(), QStringLiteral("Select iif(Count(*)>0,Max(Val(KNO)),0) From CKDW"));
        // The length is counted in GBK bytes for the longest path: months below 3\1 are tested
        // with 3\1\12, which takes 6.
        const int length = fw::gbk::byteLength(parent + separator + QString::number(largest));
        if (length > kSubTablePathBytes) {
            showError(QStringLiteral("该表子表的长度不够！"));
            return;
        }
        // The commit comes after the last insert, so an error on any row leaves the block before
        // it is reached.
        fw::Transaction transaction(*Db());
        if (id == kGenerateUnits) {
            // One statement adds a row for each row of CKDW. Val drops leading zeros, so a code
            // 003 becomes the sub-table number 3.
            Db()->execute(QStringLiteral("Insert Into bbinfo7(nNo,sSubNo,sNa,srptNo) \t\t\tSelect "
                                         "?,?+Rtrim(Mid(Val(KNO),1,15)),NA,'' From CKDW"),
                          {no, parent + separator});
        } else {
            const QString name =
                id == kGenerateMonths ? QStringLiteral("月") : QStringLiteral("季");
            // The rows share one name and differ only in their number, 1 to 12 or 1 to 4.
            for (int i = 1; i <= largest; ++i)
                Db()->execute(QStringLiteral("Insert Into bbinfo7(nNo,sSubNo,sNa,srptNo) "
                                             "Values(?,?,?,'')"),
                              {no, parent + separator + QString::number(i), name});
        }
        transaction.commit();
    });
    m_rememberedPath = path;
    Fill();
}

// With structure set, the sub-table entries of the copied item go below the selected one;
// otherwise a whole report is copied. The clipboard rows are a path like that of GetItemPath, so
// exactly one row means a report, and a plain paste ignores sub-tables.
void CKqbbTree::PasteReports(bool structure) {
    QStringList rows;
    bool cut = false;
    if (!ReadClipboard(rows, cut)) return;
    int targetNo = -1;
    QString targetPath;
    if (structure) {
        QStringList selected;
        if (rows.isEmpty() || GetItemPath(selected) < 1) return;
        m_rememberedPath = selected;
        SplitItemPath(selected, targetNo, targetPath);
    } else if (rows.size() != 1) {
        return;
    }
    int sourceNo = -1;
    QString sourcePath;
    SplitItemPath(rows, sourceNo, sourcePath);

    // The source file named on the clipboard is outside input: it is read
    // only, and only when it is a year data file of this program.
    fw::Database other;
    // Data from the tree's own file is copied over the open connection. Another file is opened
    // separately in other, which has to stay open until the copy below is done.
    fw::Database* source = Db();
    if (!sameFile(m_strSourceTreeName, m_strTreeName)) {
        if (!OpenYearFileForReading(m_strSourceTreeName, other)) {
            showError(QStringLiteral("打开源数据库：") + m_strSourceTreeName +
                      QStringLiteral(" 失败！"));
            return;
        }
        source = &other;
    }
    const bool pasted = runWrite([&] {
        if (structure) {
            CKqbbCatalogEntry::CopySubTableEntries(sourceNo, sourcePath, targetNo, targetPath, Db(),
                                                   source);
            return;
        }
        // A missing source report is no DbError, so runWrite would still return true. The value -2
        // marks this case for the test below.
        if (!CKqbbCatalogEntry::Copy(sourceNo, targetNo, Db(), source)) {
            showError(QStringLiteral("源报表已不存在！"));
            targetNo = -2;
        }
    });
    // Reached after a caught error too, so the second file is closed on each way out from here.
    if (other.isOpen()) other.close();
    if (!pasted || targetNo == -2) return;
    SetCurrentPath(m_rememberedPath, targetNo, targetPath);
    Fill();
}

void CKqbbTree::OnEditPaste() {
    PasteReports(false);
}

// Takes the current selection as the path to restore. On the root, or without a selection, the
// path is empty and Fill selects the first report.
void CKqbbTree::OnRefresh() {
    GetItemPath(m_rememberedPath);
    Fill();
}

// The box belongs to the main frame, so the command is passed on there; without a frame nothing
// happens.
void CKqbbTree::OnToggleTemplateBox() {
    CKqMainFrm* frame = KqApp() ? KqApp()->GetMainFrm() : nullptr;
    if (frame) fw::routeCommand(*frame, kToggleTemplateBox);
}

void CKqbbTree::OnRenameModule() {
    CKqMainFrm* frame = KqApp() ? KqApp()->GetMainFrm() : nullptr;
    if (frame && frame->templateBox()) frame->templateBox()->OnRenameModule();
}

void CKqbbTree::OnOpenFileDialog() {
    OpenReportFileDialog();
}

void CKqbbTree::OnOpenByGroup() {
    OpenReportByGroup();
}

void CKqbbTree::OnReportGroups() {
    EditReportGroups();
}

void CKqbbTree::OnGroupFormats() {
    EditGroupFormats();
}

void CKqbbTree::OnExportReports() {
    CBbExChangeDlg dlg(CBbExChangeDlg::ExportMode, Db(), this);
    dlg.DoModal();
}

void CKqbbTree::OnImportReports() {
    CBbExChangeDlg dlg(CBbExChangeDlg::ImportMode, Db(), this);
    dlg.DoModal();
    // Runs whatever the dialog returned, so the tree shows the catalogue as it is after the
    // import.
    OnRefresh();
}
