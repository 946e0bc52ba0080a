/*
 * Runs a three-page wizard that writes chosen columns of a form document to a text file. The
 * column list keeps one row per shown column, so a row's index is also the column's index in the
 * tick and numeric vectors handed to CKqSaveAsText. SetActivePage does the work of each page
 * change: it sets the buttons and, on entering the preview, freezes the ticks in m_ticked. Finish
 * writes from that frozen copy and then stores it as the template's choice, so the preview page
 * has to be passed first.
 */
#include "forms/ui/saveastextsheet.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "base/kqfilenamechecker.h"
#include "forms/kqcolumntexts.h"
#include "forms/kqsaveastext.h"
#include "forms/ui/kqdoc.h"
#include "platform/db/dberror.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqedit.h"

namespace {

const QString kCaption = QStringLiteral("保存为文本文档");

QString HintText() {
    return QStringLiteral("\r\n\t操 作 提 示\r\n\r\n") +
           QStringLiteral("    请在本页对话框下方的编辑框中录入即将生成的文本文件的") +
           QStringLiteral("全路径名，然后单击“完成”按扭即可。\r\n") +
           QStringLiteral("    这里生成的文本文件可以用Windows的“记事本”程序（或其他") +
           QStringLiteral("能打开文本文件的程序）来打开。\r\n");
}

}  // namespace

CSaveAsTextColumnList::CSaveAsTextColumnList(QWidget* parent) : CKqListCtrl(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Row c must stand for shown column c, because TickedColumns returns the checks by row position. A
// null document leaves the list empty.
void CSaveAsTextColumnList::FillColumns(CKqDoc* doc) {
    clear();
    if (!doc) return;
    QString choice;
    try {
        choice = CKqSaveAsText::ReadChoice(doc->m_pDB, doc->m_nFlag, doc->m_entry.nForm);
    } catch (const fw::DbError&) {
        // Without the stored choice nothing is ticked.
    }
    for (int c = 0; c < doc->GetColumnCount(); ++c) {
        // m_colFormula maps a shown column to its formula's index, so rows follow the shown order
        // and not the order of m_formulas.
        const CKqFormFormula& formula = doc->m_formDef.m_formulas.at(doc->m_colFormula.at(c));
        const int row = AddItem(kqcolumn::ColumnTexts(formula, c), 0);
        SetCheck(row, CKqSaveAsText::IsTicked(choice, c));
    }
}

QVector<bool> CSaveAsTextColumnList::TickedColumns() const {
    QVector<bool> ticked;
    for (int i = 0; i < topLevelItemCount(); ++i) ticked << GetCheck(i);
    return ticked;
}

bool CSaveAsTextColumnList::AnyTicked() const {
    return TickedColumns().contains(true);
}

void CSaveAsTextColumnList::PrepareContextMenu(QMenu* popup) {
    // Neither new, open, modify and delete nor the clipboard and select all.
    const QList<QAction*> actions = popup->actions();
    // actions is a copy of the menu's list, so removing entries does not shift the indexes. With
    // 12 actions, 0 to 8 go and 9 to 11 stay; a menu shorter than nine is simply emptied.
    for (int i = 0; i < 9 && i < actions.size(); ++i) popup->removeAction(actions.at(i));
}

// Only builds the widgets; OnInitDialog fills them. The document is kept as a plain pointer and
// used until Finish, so it must outlive the dialog. The order of the addWidget calls on m_pages
// fixes the indexes that SetActivePage tests: 0 columns, 1 preview, 2 path.
CSaveAsTextSheet::CSaveAsTextSheet(CKqDoc* doc, QWidget* parent)
    : CKqDlg(IDD, parent), m_pDoc(doc) {
    setWindowTitle(kCaption);
    m_bEnterToNext = false;
    auto* layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    auto* page1 = new QWidget(m_pages);
    auto* layout1 = new QVBoxLayout(page1);
    layout1->addWidget(new QLabel(QStringLiteral("选择输出栏"), page1));
    m_columns = new CSaveAsTextColumnList(page1);
    setControlId(m_columns, IDC_COLUMNS);
    m_columns->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_CHECKBOXES |
                                CKqListCtrl::LVS_EX_FULLROWSELECT);
    m_columns->InsertColumns(kqcolumn::ColumnWidths(), kqcolumn::ColumnTitles());
    connect(m_columns, &QTreeWidget::itemChanged, this, [this] { OnColumnsChanged(); });
    layout1->addWidget(m_columns);
    m_pages->addWidget(page1);

    auto* page2 = new QWidget(m_pages);
    auto* layout2 = new QVBoxLayout(page2);
    layout2->addWidget(new QLabel(QStringLiteral("预览"), page2));
    m_preview = new QPlainTextEdit(page2);
    m_preview->setReadOnly(true);
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    setControlId(m_preview, IDC_PREVIEW);
    layout2->addWidget(m_preview);
    m_pages->addWidget(page2);

    auto* page3 = new QWidget(m_pages);
    auto* layout3 = new QVBoxLayout(page3);
    layout3->addWidget(new QLabel(QStringLiteral("保存"), page3));
    m_hint = new QPlainTextEdit(page3);
    m_hint->setReadOnly(true);
    setControlId(m_hint, IDC_HINT);
    layout3->addWidget(m_hint, 1);
    m_path = new CKqEdit(page3);
    setControlId(m_path, IDC_PATH);
    layout3->addWidget(m_path);
    m_pages->addWidget(page3);

    auto* buttons = new QHBoxLayout;
    m_back = new QPushButton(QStringLiteral("< 上一步(&B)"), this);
    m_next = new QPushButton(QStringLiteral("下一步(&N) >"), this);
    m_finish = new QPushButton(QStringLiteral("完成"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    // In a Qt dialog an auto-default button can be clicked by Enter pressed in another field, such
    // as the path edit.
    for (QPushButton* b : {m_back, m_next, m_finish, cancel}) b->setAutoDefault(false);
    setControlId(cancel, fw::IDCANCEL);
    connect(m_back, &QPushButton::clicked, this, [this] { OnBack(); });
    connect(m_next, &QPushButton::clicked, this, [this] { OnNext(); });
    connect(m_finish, &QPushButton::clicked, this, [this] { OnWizardFinish(); });
    buttons->addStretch(1);
    for (QPushButton* b : {m_back, m_next, m_finish, cancel}) buttons->addWidget(b);
    layout->addLayout(buttons);
    resize(720, 420);
}

bool CSaveAsTextSheet::OnInitDialog() {
    m_columns->Initialize();
    m_columns->FillColumns(m_pDoc);
    m_hint->setPlainText(HintText());
    // No wildcard or redirection characters, at most 260 characters.
    m_path->SetInputMode(QStringLiteral("STRING NOT ?*<>|\""), 260);
    m_path->setText(m_pDoc ? m_pDoc->GetTextFileName() : QString());
    // Comes after FillColumns, since the state of Next on page 0 is worked out from the ticks
    // already in the list.
    SetActivePage(0);
    return CKqDlg::OnInitDialog();
}

int CSaveAsTextSheet::CurrentPage() const {
    return m_pages->currentIndex();
}

// Page 0 allows Next only with at least one document row and one tick, page 1 allows Back and
// Next, page 2 Back and Finish.
void CSaveAsTextSheet::SetActivePage(int page) {
    m_pages->setCurrentIndex(page);
    m_back->setEnabled(page > 0);
    m_finish->setEnabled(page == 2);
    if (page == 0) {
        const bool rows = m_pDoc && m_pDoc->GetRowCount() > 0;
        m_next->setEnabled(rows && m_columns->AnyTicked());
    } else {
        m_next->setEnabled(page == 1);
    }
    if (page == 1 && m_pDoc) {
        // Taken anew at each entry to the preview, also when coming back from page 2, so a tick
        // changed on page 0 reaches both the preview and the file.
        m_ticked = m_columns->TickedColumns();
        m_preview->setPlainText(CKqSaveAsText::BuildText(m_pDoc->Rows(), m_ticked, NumericColumns(),
                                                         QStringLiteral("\n")));
    }
}

void CSaveAsTextSheet::OnColumnsChanged() {
    // On the other pages Next depends on the page alone, so a tick change must not touch it.
    if (CurrentPage() == 0) m_next->setEnabled(m_columns->AnyTicked());
}

void CSaveAsTextSheet::OnBack() {
    if (CurrentPage() > 0) SetActivePage(CurrentPage() - 1);
}

void CSaveAsTextSheet::OnNext() {
    // The enabled test repeats the button's condition for direct callers of this public method.
    if (m_next->isEnabled() && CurrentPage() < 2) SetActivePage(CurrentPage() + 1);
}

// Indexed by shown column like m_ticked, as BuildText and BuildFile receive both vectors together.
QVector<bool> CSaveAsTextSheet::NumericColumns() const {
    QVector<bool> numeric;
    if (!m_pDoc) return numeric;
    for (int c = 0; c < m_pDoc->GetColumnCount(); ++c)
        numeric << m_pDoc->ColumnOf(c).colFormat.IsNumber();
    return numeric;
}

// Each check that fails returns false and leaves the wizard on the path page, so the user can
// correct the path and try again. The busy indicator is hidden before every message or question.
bool CSaveAsTextSheet::OnWizardFinish() {
    if (CurrentPage() != 2 || !m_pDoc) return false;
    CKqBusyIndicator busy(this);
    const QString path = m_path->text().trimmed();
    CKqFileNameChecker checker(path);
    QString message;
    // Status 1 alone lets the path through; for anything else the checker's message is shown.
    if (checker.GetStatusText(message) != 1) {
        busy.Hide();
        fw::messageBox(message, kCaption, fw::MsgIcon::Error);
        return false;
    }
    // Disk access uses the checker's form of the path, while the messages quote the trimmed text
    // the user typed.
    const QFileInfo info(checker.GetPath());
    // Must precede the exists test, which is also true for a folder and would offer to overwrite
    // it.
    if (info.isDir()) {
        busy.Hide();
        fw::messageBox(QStringLiteral("不是一个文件而是一个已存在的文件夹！"), kCaption,
                       fw::MsgIcon::Error);
        return false;
    }
    if (info.exists()) {
        busy.Hide();
        if (!fw::askYesNo(QStringLiteral("文件“%1”已存在，覆盖吗？").arg(path), kCaption,
                          fw::MsgAnswer::No))
            return false;
    }
    QString error;
    if (!CKqSaveAsText::WriteFile(
            checker.GetPath(), CKqSaveAsText::BuildFile(m_pDoc->Rows(), m_ticked, NumericColumns()),
            error)) {
        busy.Hide();
        fw::messageBox(QStringLiteral("不能建立文件“%1”：%2").arg(path, error), kCaption,
                       fw::MsgIcon::Error);
        return false;
    }
    busy.Hide();
    fw::messageBox(QStringLiteral("保存完毕！"), kCaption, fw::MsgIcon::Information);
    // The file is already written here, so a database error is only reported: the wizard still
    // closes and returns true.
    try {
        CKqSaveAsText::StoreChoice(m_pDoc->m_pDB, m_pDoc->m_nFlag, m_pDoc->m_entry.nForm, m_ticked);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), kCaption, fw::MsgIcon::Error);
    }
    EndDialog(fw::IDOK);
    return true;
}
