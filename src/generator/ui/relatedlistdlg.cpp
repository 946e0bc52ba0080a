/*
 * Supplies the list and the dialog frame for a flat directory of the related file. LayOut stores
 * the list that OnInitDialog then sets up, so a derived dialog has to call it before the dialog is
 * initialised.
 */
#include "generator/ui/relatedlistdlg.h"

#include <QVBoxLayout>

#include "ui/kqtreectrl.h"

CRelatedList::CRelatedList(fw::Database* db, unsigned icon, QWidget* parent)
    : CKqListCtrl(parent), m_pDB(db), m_nIcon(icon) {}

void CRelatedList::GetIcons(QList<QIcon>& icons) {
    icons << CKqTreeCtrl::ResourceIcon(m_nIcon);
}

QString CRelatedList::GetListName() {
    // A list made without a database has an empty name.
    return m_pDB ? m_pDB->path() : QString();
}

void CRelatedList::AddToSelection(int row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) return;
    scrollToItem(item);
    item->setSelected(true);
    // NoUpdate moves the current row without touching the selection; the default could drop the
    // rows selected before this one.
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
}

CRelatedListDlg::CRelatedListDlg(unsigned templateId, fw::Database* db, const QString& startCode,
                                 int mode, QWidget* parent)
    : CKqDlg(templateId, parent), m_pDB(db), m_strStart(startCode), m_nMode(mode) {}

void CRelatedListDlg::LayOut(CKqListCtrl* list, int listId, const QString& caption, QSize size) {
    m_pList = list;
    setWindowTitle(caption);
    setControlId(list, listId);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    m_bEnterToNext = false;
    resize(size);
}

bool CRelatedListDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    m_pList->Initialize();
    m_pList->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
    return false;
}
