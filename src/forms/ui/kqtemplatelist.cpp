#include "forms/ui/kqtemplatelist.h"

#include "forms/ui/formdatatype.h"
#include "forms/ui/kqdoctemplate.h"
#include "platform/db/database.h"
#include "res/commandids.h"
#include "shell/ui/kqapp.h"

CKqTemplateList::CKqTemplateList(QWidget* parent) : CKqListCtrl(parent) {}

bool CKqTemplateList::Create(QWidget* parent, int moduleNo) {
    if (!parent) return false;
    setParent(parent);
    setObjectName(QString::number(kControlId));
    m_nModuleNo = moduleNo;
    InsertColumns({250, 60, 40, 600}, {QStringLiteral("文档模板"), QStringLiteral("模板号"),
                                       QStringLiteral("序号"), QStringLiteral("功能说明")});
    AddExtendedStyle(LVS_EX_CHECKBOXES);
    Initialize();
    return true;
}

QString CKqTemplateList::GetListName() {
    fw::Database* db = GetCurDatabase();
    return db && db->isOpen() ? db->path() : QString();
}

void CKqTemplateList::Refresh() {
    clear();
    m_kinds.clear();
    m_forms.clear();
    auto* module = dynamic_cast<CFormDataType*>(FindModule(m_nModuleNo));
    if (!module) return;
    int index = 0;
    for (CKqDocTemplate* t : module->Templates()) {
        for (CKqFormEntry& entry : t->m_entries) {
            entry.Granted = HasRightCode(entry.RightCode) ? 1 : 0;
            const int row = AddItem({entry.Name, QString::number(t->DocKind),
                                     QString::number(entry.nForm), entry.Title},
                                    index++);
            SetCheck(row, entry.Granted != 0);
            m_kinds.append(t->DocKind);
            m_forms.append(entry.nForm);
        }
    }
}

void CKqTemplateList::RefreshKeepingSelection() {
    QList<int> selected;
    GetSelectedItems(selected);
    Refresh();
    if (selected.isEmpty() || selected.first() >= topLevelItemCount()) return;
    QTreeWidgetItem* item = topLevelItem(selected.first());
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
    setFocus();
}

bool CKqTemplateList::IsCommandAllowed(fw::CommandId id) {
    if (id != res::ID_KQ_NEW && id != res::ID_KQ_OPEN) return true;
    QList<int> selected;
    GetSelectedItems(selected);
    if (selected.size() != 1) return false;
    auto* module = dynamic_cast<CFormDataType*>(FindModule(m_nModuleNo));
    int kind = 0;
    CKqFormEntry entry;
    if (!module || !module->EnumFormEntries(selected.first(), kind, entry)) return false;
    return entry.Granted && (id == res::ID_KQ_OPEN || !entry.OpenOnly);
}

void CKqTemplateList::OnNewItem() {
    if (auto* module = dynamic_cast<CFormDataType*>(FindModule(m_nModuleNo))) module->NewDocument();
}

void CKqTemplateList::OnOpenItem() {
    if (auto* module = dynamic_cast<CFormDataType*>(FindModule(m_nModuleNo)))
        module->OpenDocument();
}
