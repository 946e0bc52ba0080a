/*
 * Lets the user edit, per print item, a list of print fields and a paper size, both read from and
 * written to the database through CSpecialPrintSettings and CKqPrintField. The list control holds
 * the number of the current item, and the dialog's FillList, TakeDefaults and OnPaperButton read
 * it from there, so SetItem must come before FillList. The list's commands open the field dialog
 * or change the database and then call FillList, which rebuilds rows and paper text from the
 * stored data. While the paper is being edited, item box and list are locked.
 */
#include "admin/ui/printsetdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/ui/specialprint.h"
#include "base/kqpathutil.h"
#include "base/smallutil.h"
#include "platform/db/dberror.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "platform/ui/dialog.h"
#include "res/commandids.h"
#include "ui/kqedit.h"
#include "ui/kqtreectrl.h"

namespace {

// An item shows as its number left-aligned in five bytes and its name; the
// number is read back from the first four.
constexpr int kItemNumberWidth = 4;

constexpr unsigned kFieldIcon = 622;

void ShowError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

// The names double as the stored values: the field dialog looks up m_strFace here by its exact
// text and saves the chosen text back.
const QStringList& Faces() {
    static const QStringList faces = {QStringLiteral("宋体"), QStringLiteral("黑体"),
                                      QStringLiteral("楷体_GB2312"), QStringLiteral("仿宋_GB2312")};
    return faces;
}

}  // namespace

// --- the field list

CPrintFieldListCtrl::CPrintFieldListCtrl(CKqPrintSetDlg& dialog, fw::Database* db, QWidget* parent)
    : CKqListCtrl(parent), m_dialog(dialog), m_db(db) {}

QString CPrintFieldListCtrl::GetListName() {
    return m_db ? m_db->path() : QString();
}

void CPrintFieldListCtrl::GetIcons(QList<QIcon>& icons) {
    icons.append(CKqTreeCtrl::ResourceIcon(kFieldIcon));
}

// The two own entries go in front of Cut, which serves as the anchor, so Cut can be removed only
// after the loop. A menu without Cut gets neither entry.
void CPrintFieldListCtrl::PrepareContextMenu(QMenu* popup) {
    for (QAction* action : popup->actions()) {
        if (fw::commandIdOf(action) != res::ID_EDIT_CUT) continue;
        auto* chart = new QAction(QStringLiteral("打印坐标图"), popup);
        fw::setCommandId(chart, res::ID_KQ_PRINT_CHART);
        auto* defaults = new QAction(QStringLiteral("恢复默认值"), popup);
        fw::setCommandId(defaults, res::ID_KQ_RESTORE_DEFAULTS);
        popup->insertAction(action, chart);
        popup->insertAction(action, defaults);
        popup->insertSeparator(action);
        break;
    }
    RemoveCommands(popup, {res::ID_EDIT_CUT, res::ID_EDIT_COPY, res::ID_EDIT_PASTE});
}

// The number is read back from the text of column 0, so RowTexts has to keep it there. With no row
// or several rows selected the result is -1, which the callers take as nothing to do.
int CPrintFieldListCtrl::SelectedNumber() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.size() == 1 ? selected.first()->text(0).toInt() : -1;
}

bool CPrintFieldListCtrl::IsCommandAllowed(fw::CommandId id) {
    if (m_item < 0) return false;
    // Also refuses when there is no single selection, as -1 lies below the first user number.
    // Field 999 is refused, field 1000 allowed.
    if (id == res::ID_KQ_DELETE) return SelectedNumber() >= CKqPrintField::kFirstUserField;
    return true;
}

const fw::CommandTable* CPrintFieldListCtrl::commandTable() const {
    // Built once and shared by the instances; commands not listed here go to the table of the base
    // class.
    static const auto table =
        fw::CommandTableOf<CPrintFieldListCtrl>(CKqListCtrl::commandTable())
            .on(res::ID_KQ_PRINT_CHART, &CPrintFieldListCtrl::OnPrintChart)
            .on(res::ID_KQ_RESTORE_DEFAULTS, &CPrintFieldListCtrl::OnRestoreDefaults);
    return &table;
}

// Adds fields one after another until the dialog is cancelled. Each round starts with the values
// of the field just stored, so similar fields need little typing; the dialog itself replaces the
// number with the next one.
void CPrintFieldListCtrl::OnNewItem() {
    CKqPrintField last;
    for (;;) {
        CPrintFieldDlg dlg(m_db, m_item, 0, true, last, &m_dialog);
        if (dlg.DoModal() != fw::IDOK) return;
        last = dlg.field();
        m_dialog.FillList();
        FindItem(QString::number(last.m_nNumber));
    }
}

void CPrintFieldListCtrl::OnModifyItem() {
    const int number = SelectedNumber();
    if (number < 0) return;
    CPrintFieldDlg dlg(m_db, m_item, number, false, CKqPrintField(), &m_dialog);
    if (dlg.DoModal() != fw::IDOK) return;
    m_dialog.FillList();
    // Looks for the number as saved, since the user may have changed it in the dialog.
    FindItem(QString::number(dlg.field().m_nNumber));
}

void CPrintFieldListCtrl::OnDeleteItem() {
    const int number = SelectedNumber();
    if (number < CKqPrintField::kFirstUserField) return;
    // Taken before FillList, which clears the list and deletes its items.
    const int row = indexOfTopLevelItem(selectedItems().first());
    try {
        CSpecialPrintSettings(m_db, m_item).DeleteField(number);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    m_dialog.FillList();
    if (topLevelItemCount() == 0) return;
    // Selects the row that moved into the gap, or the new last one: after deleting row 4 of five,
    // four rows are left and min(4, 3) gives row 3.
    QTreeWidgetItem* item = topLevelItem(std::min(row, topLevelItemCount() - 1));
    item->setSelected(true);
    setCurrentItem(item);
    scrollToItem(item);
}

void CPrintFieldListCtrl::OnPrintChart() {
    CCoordinateChartPrinter chart;
    chart.OnFilePrint(res::ID_FILE_PRINT_DIRECT);
}

void CPrintFieldListCtrl::OnRestoreDefaults() {
    if (!fw::askYesNo(QStringLiteral("真的要恢复默认值值？"))) return;
    // The defaults are written to the database first; FillList then shows them by reading the item
    // again.
    m_dialog.TakeDefaults();
    m_dialog.FillList();
}

// --- dialog 819

CKqPrintSetDlg::CKqPrintSetDlg(fw::Database* db, CSpecialPrintItems items, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_db(db),
      m_items(std::move(items)),
      m_paperButton(new QPushButton(QStringLiteral("纸张"), this)),
      m_cancelPaper(new QPushButton(QStringLiteral("取消"), this)),
      m_list(new CPrintFieldListCtrl(*this, db, this)),
      m_itemBox(new QComboBox(this)),
      m_paperBox(new QComboBox(this)) {
    m_bEnterToNext = false;
    setWindowTitle(QStringLiteral("特殊打印设置"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(fw::mnemonicLabel(QStringLiteral("&L.打印项目："), m_itemBox, this));
    top->addWidget(m_itemBox, 1);
    top->addWidget(fw::mnemonicLabel(QStringLiteral("&P.纸张尺寸："), m_paperBox, this));
    top->addWidget(m_paperBox, 1);
    top->addWidget(m_paperButton);
    top->addWidget(m_cancelPaper);
    layout->addLayout(top);
    layout->addWidget(m_list);
    m_list->setMinimumSize(760, 300);
    m_paperBox->setEditable(true);
    // An auto-default button would take Enter, which in this dialog is meant for modifying the
    // selected field.
    for (QPushButton* b : {m_paperButton, m_cancelPaper}) b->setAutoDefault(false);
    setControlId(m_itemBox, kItemId);
    setControlId(m_list, kListId);
    setControlId(m_paperBox, kPaperId);
    setControlId(m_paperButton, kPaperButtonId);
    setControlId(m_cancelPaper, kCancelPaperId);
    connect(m_paperButton, &QPushButton::clicked, this, &CKqPrintSetDlg::OnPaperButton);
    connect(m_cancelPaper, &QPushButton::clicked, this, &CKqPrintSetDlg::OnCancelPaper);
    // The activated signal comes with a choice by the user and not with setCurrentIndex, so
    // OnInitDialog has to fill the list itself.
    connect(m_itemBox, &QComboBox::activated, this, &CKqPrintSetDlg::OnItemChosen);
}

bool CKqPrintSetDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    m_itemBox->clear();
    QVector<int> numbers;
    QStringList names;
    // Without a supplier of items the box stays empty, and CurrentItem then gives -1.
    if (m_items) m_items(-1, numbers, names);
    for (int i = 0; i < numbers.size(); ++i)
        m_itemBox->addItem(
            QStringLiteral("%1%2").arg(numbers[i], -(kItemNumberWidth + 1)).arg(names.value(i)));
    m_itemBox->setCurrentIndex(numbers.isEmpty() ? -1 : 0);
    m_paperBox->addItems(CSpecialPrintSettings::StandardPapers());
    m_list->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
    m_list->InsertColumns(
        {60, 150, 120, 60, 60, 60, 60, 120, 150},
        {QStringLiteral("序号"), QStringLiteral("字域名称"), QStringLiteral("打印坐标"),
         QStringLiteral("字高"), QStringLiteral("字粗"), QStringLiteral("斜体"),
         QStringLiteral("下划线"), QStringLiteral("字样"), QStringLiteral("打印宽度")});
    m_list->Initialize();
    // FillList takes the item from the list control, not from the box, so it is handed over first.
    m_list->SetItem(CurrentItem());
    FillList();
    SetEnabling();
    return true;
}

// Reverses the format used in OnInitDialog: item 12 is shown as "12", three blanks and the name,
// and the first four bytes give 12 again. A number must therefore not have more than four digits.
// Without a selection the result is -1.
int CKqPrintSetDlg::CurrentItem() const {
    const int index = m_itemBox->currentIndex();
    return index < 0 ? -1
                     : StrToInt(fw::gbk::leftBytes(m_itemBox->itemText(index), kItemNumberWidth));
}

void CKqPrintSetDlg::OnItemChosen() {
    const int item = CurrentItem();
    // Choosing the same item again would only reload the list and lose the selection.
    if (item == m_list->item()) return;
    m_list->SetItem(item);
    FillList();
}

// Called for what it writes to the database; the two lists are needed by the signature and are
// dropped.
void CKqPrintSetDlg::TakeDefaults() {
    QVector<int> numbers;
    QStringList names;
    if (m_items) m_items(m_list->item(), numbers, names);
}

void CKqPrintSetDlg::FillList() {
    m_list->clear();
    const int item = m_list->item();
    QVector<CKqPrintField> fields;
    // These values are shown when no item is chosen or when an error comes before the paper is
    // read.
    int width = 2100, height = 2970;
    try {
        // An item with no stored fields gets its defaults and is read a second time. That second
        // count is not tested, so an item without defaults simply shows an empty list.
        if (item >= 0 && CKqPrintField::LoadAll(item, fields, m_db) == 0) {
            TakeDefaults();
            CKqPrintField::LoadAll(item, fields, m_db);
        }
        if (item >= 0) CSpecialPrintSettings(m_db, item).LoadPaper(width, height);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    // Runs after an error too, with whatever fields holds by then. The const view keeps the loop
    // from detaching the vector.
    for (const CKqPrintField& field : std::as_const(fields))
        m_list->AddItem(CSpecialPrintSettings::RowTexts(field), 0);
    int standard = -1;
    const QString text = CSpecialPrintSettings::PaperText(width, height, &standard);
    ShowPaper(text, standard);
}

// A standard index (0 or higher) also makes that entry current in the box; with -1 just the edit
// text changes.
void CKqPrintSetDlg::ShowPaper(const QString& text, int standard) {
    if (standard >= 0)
        m_paperBox->setCurrentIndex(standard);
    else
        m_paperBox->setEditText(text);
    m_paperBox->setEditText(text);
}

// Derives the state of the controls from m_editingPaper alone, so it has to be called after each
// change of that flag. Locking item box and list keeps the typed paper with the item it was begun
// for.
void CKqPrintSetDlg::SetEnabling() {
    m_itemBox->setEnabled(!m_editingPaper);
    m_list->setEnabled(!m_editingPaper);
    m_paperBox->setEnabled(m_editingPaper);
    m_cancelPaper->setVisible(m_editingPaper);
    m_cancelPaper->setEnabled(m_editingPaper);
    m_paperButton->setText(m_editingPaper ? QStringLiteral("确认") : QStringLiteral("纸张"));
}

// One button with two roles: the first press remembers the shown text for OnCancelPaper and opens
// the box, the second parses and stores. A refused size or a database error leaves the editing
// mode on, so the input can be corrected or cancelled. Items below 1 are ignored.
void CKqPrintSetDlg::OnPaperButton() {
    const int item = m_list->item();
    if (item <= 0) return;
    if (!m_editingPaper) {
        m_savedPaper = m_paperBox->currentText();
        m_editingPaper = true;
        SetEnabling();
        m_paperBox->setFocus();
        return;
    }
    int width = 0, height = 0;
    const QString refusal =
        CSpecialPrintSettings::ParsePaper(m_paperBox->currentText(), width, height);
    if (!refusal.isEmpty()) {
        fw::messageBox(refusal, QString(), fw::MsgIcon::Error);
        m_paperBox->setFocus();
        return;
    }
    try {
        CSpecialPrintSettings(m_db, item).SavePaper(width, height);
    } catch (const fw::DbError& e) {
        ShowError(e);
        return;
    }
    int standard = -1;
    // The text is built anew from the parsed numbers, so the box shows the stored size rather than
    // what was typed.
    const QString text = CSpecialPrintSettings::PaperText(width, height, &standard);
    ShowPaper(text, standard);
    m_editingPaper = false;
    SetEnabling();
}

void CKqPrintSetDlg::OnCancelPaper() {
    if (!m_editingPaper) return;
    QString text = m_savedPaper;
    const bool standard = CSpecialPrintSettings::StandardPapers().contains(text);
    // A size that is not in the standard list is marked as custom, once only. Its index below is
    // then -1, and ShowPaper sets it as free text.
    if (!standard && !text.endsWith(QStringLiteral(" 自定义"))) text += QStringLiteral(" 自定义");
    ShowPaper(text, int(CSpecialPrintSettings::StandardPapers().indexOf(text)));
    m_editingPaper = false;
    SetEnabling();
}

// Returns false in every case, so confirming never closes the dialog. During paper editing it does
// nothing, as the list is locked then.
bool CKqPrintSetDlg::CheckAndSave() {
    if (!m_editingPaper) m_list->SendCommand(res::ID_KQ_MODIFY);
    return false;
}

// --- dialog 821

CPrintFieldDlg::CPrintFieldDlg(fw::Database* db, int item, int number, bool adding,
                               const CKqPrintField& field, QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_db(db),
      m_item(item),
      m_oldNumber(number),
      m_adding(adding),
      m_field(field),
      m_number(new CKqEdit(this)),
      m_x(new CKqEdit(this)),
      m_y(new CKqEdit(this)),
      m_height(new CKqEdit(this)),
      m_weight(new CKqEdit(this)),
      m_name(new CKqEdit(this)),
      m_face(new QComboBox(this)),
      m_italic(new QCheckBox(QStringLiteral("斜体"), this)),
      m_underline(new QCheckBox(QStringLiteral("下划线"), this)),
      m_width(new CKqEdit(this)) {
    auto* layout = new QGridLayout(this);
    int row = 0;
    // Each call takes the next grid row, so the order of the calls is the order on screen.
    const auto add = [&](const QString& label, QWidget* field, int id) {
        layout->addWidget(new QLabel(label, this), row, 0);
        layout->addWidget(field, row++, 1);
        setControlId(field, id);
    };
    add(QStringLiteral("序  号"), m_number, 1005);
    add(QStringLiteral("字域名"), m_name, 1006);
    add(QStringLiteral("水平"), m_x, 1009);
    add(QStringLiteral("垂直"), m_y, 1010);
    add(QStringLiteral("字  高"), m_height, 1007);
    add(QStringLiteral("字粗"), m_weight, 1008);
    add(QStringLiteral("字样名"), m_face, 1011);
    add(QStringLiteral("打印宽度(字符数)"), m_width, 1014);
    layout->addWidget(m_italic, row, 0);
    layout->addWidget(m_underline, row++, 1);
    setControlId(m_italic, 1012);
    setControlId(m_underline, 1013);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons, row, 0, 1, 2);
    AddOkCancelRow(buttons);
}

bool CPrintFieldDlg::OnInitDialog() {
    CKqRecordDlg::OnInitDialog();
    try {
        if (m_adding) {
            setWindowTitle(QStringLiteral("增加打印字域"));
            // Replaces just the number; the other values stay those passed to the constructor.
            m_field.m_nNumber = CSpecialPrintSettings(m_db, m_item).NextFieldNumber();
        } else {
            setWindowTitle(QStringLiteral("修改打印字域属性"));
            // Any result but 1 counts as a missing field, for instance one deleted since the list
            // was filled.
            if (m_field.Load(m_item, m_oldNumber, m_db) != 1) {
                fw::messageBox(QStringLiteral("该字域不存在！"));
                EndDialog(fw::IDCANCEL);
                return false;
            }
        }
    } catch (const fw::DbError& e) {
        ShowError(e);
        EndDialog(fw::IDCANCEL);
        return false;
    }
    m_number->SetInputMode(QStringLiteral("NUMBER 1"), 4);
    m_name->SetInputMode(QStringLiteral("MDBSTRING"), 50);
    m_x->SetInputMode(QStringLiteral("NUMBER 1"), 5);
    m_y->SetInputMode(QStringLiteral("NUMBER 1"), 5);
    m_height->SetInputMode(QStringLiteral("NUMBER 1"), 4);
    m_weight->SetInputMode(QStringLiteral("NUMBER 100 900"), 3);
    m_width->SetInputMode(QStringLiteral("NUMBER 0"), 3);
    m_face->addItems(Faces());
    // A face outside the list gives index -1 and leaves the box without a selection; CheckAndSave
    // then keeps the face of a new CKqPrintField.
    m_face->setCurrentIndex(int(Faces().indexOf(m_field.m_strFace)));
    m_number->setText(QString::number(m_field.m_nNumber));
    m_x->setText(QString::number(m_field.m_nX));
    m_y->setText(QString::number(m_field.m_nY));
    m_height->setText(QString::number(m_field.m_nHeight));
    m_weight->setText(QString::number(m_field.m_nWeight));
    m_name->setText(m_field.m_strName);
    m_width->setText(QString::number(m_field.m_nWidth));
    m_italic->setChecked(m_field.m_nItalic != 0);
    m_underline->setChecked(m_field.m_nUnderline != 0);
    // Fields below the user range keep their number and name, so the focus goes to the first edit
    // that can be changed. False is returned because the focus was set here.
    if (m_field.m_nNumber < CKqPrintField::kFirstUserField) {
        m_number->setReadOnly(true);
        m_name->setReadOnly(true);
        m_x->setFocus();
        return false;
    }
    return true;
}

// Collects the input in a fresh field and copies it to m_field only once it is stored. After a
// refusal or an error field() therefore still gives the earlier values.
bool CPrintFieldDlg::CheckAndSave() {
    CKqPrintField field;
    field.m_nNumber = ScanDecimalInt(m_number->text());
    field.m_nX = ScanDecimalInt(m_x->text());
    field.m_nY = ScanDecimalInt(m_y->text());
    field.m_nHeight = ScanDecimalInt(m_height->text());
    field.m_nWeight = ScanDecimalInt(m_weight->text());
    field.m_strName = m_name->text();
    field.m_nWidth = StrToInt(m_width->text());
    if (m_face->currentIndex() >= 0) field.m_strFace = m_face->currentText();
    field.m_nItalic = m_italic->isChecked() ? 1 : 0;
    field.m_nUnderline = m_underline->isChecked() ? 1 : 0;
    QString refusal;
    try {
        // The old number goes along with the new one because a user field may have been
        // renumbered; the item comes from the settings object, not from field.
        refusal = CSpecialPrintSettings(m_db, m_item).StoreField(field, m_adding, m_oldNumber);
    } catch (const fw::DbError& e) {
        ShowError(e);
        return false;
    }
    if (!refusal.isEmpty()) {
        fw::messageBox(refusal);
        m_number->setFocus();
        return false;
    }
    m_field = field;
    return true;
}
