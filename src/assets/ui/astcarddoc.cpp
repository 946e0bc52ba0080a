/*
 * Holds the state of the card window and moves it between the template's settings, the database
 * and the views. OnInitDocument restores the class and code, LoadData reads that card and builds
 * its cells, and OnCloseDocument stores both codes again. Edits sit in the form's controls until
 * ReadControls fetches them, so saving and the test for changes go through the form view.
 */
#include "assets/ui/astcarddoc.h"

#include "assets/astcardform.h"
#include "assets/ui/astcardfrmview.h"
#include "assets/ui/astcardlistview.h"
#include "ledger/ui/accountdirdlg.h"
#include "ledger/zwsubt.h"
#include "res/commandids.h"

void CAstCardDoc::OnInitDocument() {
    m_layout.screenMarginLeft = 10;
    m_layout.screenMarginTop = 30;
    m_layout.screenMarginRight = 10;
    m_layout.screenMarginBottom = 0;
    m_layout.screenWidth = 662;
    m_layout.screenHeight = 470;
    CKqDocTemplate* t = kqTemplate();
    QStringList remembered = t ? t->Settings : QStringList();
    // Anything but exactly two entries is replaced by class "171" and no card, so both reads below
    // are in range.
    if (remembered.size() != 2) remembered = QStringList{QStringLiteral("171"), QString()};
    if (t) t->Settings = remembered;
    m_strClassCode = remembered.at(0);
    m_card.m_strCode = remembered.at(1);
}

void CAstCardDoc::OnCloseDocument() {
    if (CKqDocTemplate* t = kqTemplate())
        t->Settings = QStringList{m_strClassCode, m_card.m_strCode};
    CKqCardDoc::OnCloseDocument();
}

bool CAstCardDoc::IsReadOnly() {
    return !CanEditAssetCards();
}

bool CAstCardDoc::PromptQuery(int) {
    CAccountDirDlg dlg(1, m_pDB, 2, m_strClassCode);
    if (dlg.DoModal() != fw::IDOK) return false;
    m_strClassCode = dlg.chosenCode();
    ReadClassName();
    return true;
}

void CAstCardDoc::ReadClassName() {
    m_strClassName =
        m_strClassCode.isEmpty() ? QString() : CZwSubt(1).LookUp(m_pDB, m_strClassCode).name;
}

void CAstCardDoc::LoadData() {
    // The code is copied because Load leaves the card empty when no row exists, and the code must
    // survive that to be put back.
    const QString code = m_card.m_strCode;
    // A code without a card opens a new card of that code.
    if (!m_card.Load(code, m_pDB)) m_card.m_strCode = code;
    BuildCardCells(false);
}

void CAstCardDoc::BuildCardCells(bool printing) {
    BuildAstCardCells(m_card, printing, m_layout.cells);
}

bool CAstCardDoc::SaveData(bool) {
    CAstCardFrmView* form = FormView();
    return form && form->SaveCard();
}

bool CAstCardDoc::GetSavePrompt(QString& question) {
    question.clear();
    if (IsReadOnly()) return false;
    // Without this the comparison would miss what was typed since the last read. Numbers differing
    // by less than 0.000001 do not count as a change.
    if (CAstCardFrmView* form = FormView()) form->ReadControls();
    return m_card != m_saved;
}

void CAstCardDoc::OnCardContextMenu(QWidget*, int x, int y) {
    if (CAstCardListView* list = ListView()) list->ShowContextMenu(QPoint(x, y));
}

QString CAstCardDoc::GetCardCaption(int) {
    return QStringLiteral("固定资产卡片");
}

int CAstCardDoc::GetCardTitleHeight(int) {
    return 10;
}

CAstCardListView* CAstCardDoc::ListView() const {
    for (fw::View* view : views())
        if (auto* list = dynamic_cast<CAstCardListView*>(view)) return list;
    // Null when the document has no such view; the callers here test for it.
    return nullptr;
}

CAstCardFrmView* CAstCardDoc::FormView() const {
    for (fw::View* view : views())
        if (auto* form = dynamic_cast<CAstCardFrmView*>(view)) return form;
    return nullptr;
}

void CAstCardDoc::OnUpdateSave(fw::CommandState& state) {
    state.enable(CanEditAssetCards());
}

void CAstCardDoc::OnUpdateSaveAs(fw::CommandState& state) {
    state.enable(false);
}

const fw::CommandTable* CAstCardDoc::commandTable() const {
    // Static, so the table is built once and the returned pointer stays valid; it extends the base
    // class's table.
    static const auto table = fw::CommandTableOf<CAstCardDoc>(CKqCardDoc::commandTable())
                                  .update(res::ID_FILE_SAVE, &CAstCardDoc::OnUpdateSave)
                                  .update(res::ID_FILE_SAVE_AS, &CAstCardDoc::OnUpdateSaveAs);
    return &table;
}
