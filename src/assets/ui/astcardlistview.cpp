/*
 * Lists the codes and names of the cards of the document's asset class and makes the selected one
 * the current card. The selection signal drives it: with a single row selected, the code goes into
 * the document's card, the document loads its data and the form pane shows it. Filling the list
 * blocks that signal, so whoever refills it has to select a row afterwards to bring a card into
 * the form. The print commands are handed to the form pane, which draws the card.
 */
#include "assets/ui/astcardlistview.h"

#include <QKeyEvent>
#include <QMenu>
#include <QSplitter>

#include "assets/astcardform.h"
#include "assets/ui/astcarddoc.h"
#include "assets/ui/astcardfrmview.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "ui/kqbusyindicator.h"

CAstCardListView::CAstCardListView() {
    list()->installEventFilter(this);
    connect(list(), &QTreeWidget::itemSelectionChanged, this, &CAstCardListView::OnItemChanged);
}

CAstCardDoc* CAstCardListView::GetDocument() const {
    return dynamic_cast<CAstCardDoc*>(document());
}

void CAstCardListView::OnInitialUpdate() {
    CKqListView::OnInitialUpdate();
    if (CAstCardDoc* doc = GetDocument()) SelectCode(doc->m_card.m_strCode);
}

void CAstCardListView::GetColumns(QList<int>& widths, QStringList& names) {
    widths = {100, 250};
    names = {QStringLiteral("代码"), QStringLiteral("名称")};
}

void CAstCardListView::FillItems() {
    CAstCardDoc* doc = GetDocument();
    if (!doc) return;
    CKqBusyIndicator busy;
    const QSignalBlocker quiet(list());
    list()->clear();
    try {
        CAstCard::ListCodes(doc->m_strClassCode, doc->m_codes, doc->m_names, doc->m_pDB);
    } catch (const fw::DbError& e) {
        // A failed query may have filled the two lists in part; both are emptied, so they stay
        // equal in length and the pane shows no cards.
        doc->m_codes.clear();
        doc->m_names.clear();
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
    for (int i = 0; i < doc->m_codes.size(); ++i) AddItem({doc->m_codes.at(i), doc->m_names.at(i)});
}

void CAstCardListView::PrepareContextMenu(QMenu* popup) {
    CKqListCtrl::RemoveCommands(popup, {res::ID_KQ_NEW, res::ID_KQ_MODIFY, res::ID_KQ_OPEN,
                                        res::ID_EDIT_CUT, res::ID_EDIT_COPY, res::ID_EDIT_PASTE});
}

void CAstCardListView::GetIcons(QList<unsigned>& iconIds) {
    if (CAstCardDoc* doc = GetDocument()) iconIds.append(unsigned(doc->m_entry.IconId));
}

bool CAstCardListView::IsCommandAllowed(fw::CommandId id) {
    return id != res::ID_KQ_DELETE || CanEditAssetCards();
}

bool CAstCardListView::SelectCode(const QString& code) {
    const int row = code.isEmpty() ? -1 : FindItem(code);
    return row >= 0;
}

// A row outside the list, such as -1, or 0 in an empty list, finds no item and changes nothing.
void CAstCardListView::SelectRow(int row) {
    QTreeWidgetItem* item = list()->topLevelItem(row);
    if (!item) return;
    list()->clearSelection();
    list()->setCurrentItem(item);
    item->setSelected(true);
    list()->scrollToItem(item);
}

void CAstCardListView::ShowContextMenu(const QPoint& globalPos) {
    list()->ShowContextMenu(globalPos);
}

void CAstCardListView::OnItemChanged() {
    const QList<QTreeWidgetItem*> selected = list()->selectedItems();
    CAstCardDoc* doc = GetDocument();
    // No row, as in the middle of SelectRow after clearSelection, and several rows both leave the
    // form on the card it shows.
    if (selected.size() != 1 || !doc) return;
    doc->m_card.m_strCode = selected.first()->text(0);
    try {
        doc->LoadData();
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return;
    }
    if (CAstCardFrmView* form = doc->FormView()) form->ShowCard();
}

void CAstCardListView::OnDeleteItem() {
    CAstCardDoc* doc = GetDocument();
    QStringList codes;
    if (!doc || GetSelectedRows(codes) == 0) return;
    // Taken before FillItems, which drops the selection.
    const int first = GetFirstSelectedItem();
    if (!CanEditAssetCards()) return;
    if (!fw::askYesNo(QStringLiteral("真的要删除被选择固定资产卡片吗？"))) return;
    try {
        // The deletions are committed together, after the last has succeeded; an error on one of
        // them jumps over the commit.
        fw::Transaction transaction(*doc->m_pDB);
        for (const QString& code : std::as_const(codes)) CAstCard::Delete(code, doc->m_pDB);
        transaction.commit();
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
    FillItems();
    // The row that moves up into the gap is selected. Deleting row 4 of 5 rows, counted from 0,
    // leaves 4 rows and min(4, 3) selects row 3; deleting the only card gives min(0, -1) = -1 and
    // selects nothing.
    if (codes.size() == 1) SelectRow(std::min(first, list()->topLevelItemCount() - 1));
}

bool CAstCardListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            // Delete alone deletes; with Shift, Ctrl or Alt it does nothing.
            if (!(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
                OnDeleteItem();
            return true;
        }
    }
    return CKqListView::eventFilter(watched, event);
}

void CAstCardListView::OnSwitchPane() {
    if (CAstCardDoc* doc = GetDocument())
        if (CAstCardFrmView* form = doc->FormView()) form->setFocus();
}

namespace {

// The commands that print the card window's card.
constexpr fw::CommandId kCardPrintCommands[] = {
    res::ID_FILE_PRINT,      res::ID_FILE_PRINT_DIRECT, res::ID_FILE_PRINT_PREVIEW,
    res::ID_FILE_PAGE_SETUP, res::ID_KQ_FORM_PRINT,     res::ID_KQ_FORM_PRINT_PREVIEW,
};

}  // namespace

void CAstCardListView::OnCardPrint(fw::CommandId id) {
    if (CAstCardDoc* doc = GetDocument())
        if (CAstCardFrmView* form = doc->FormView()) fw::runCommand(*form, id);
}

void CAstCardListView::OnUpdateCardPrint(fw::CommandState& state) {
    CAstCardDoc* doc = GetDocument();
    CAstCardFrmView* form = doc ? doc->FormView() : nullptr;
    // A print command is enabled here just when the form itself would enable it.
    state.enable(form && fw::queryCommand(*form, state.id()).enabled());
}

const fw::CommandTable* CAstCardListView::commandTable() const {
    using T = CAstCardListView;
    static const auto table = [base = CKqListView::commandTable()] {
        auto t = fw::CommandTableOf<T>(base).on(res::ID_ZW_SWITCH_PANE, &T::OnSwitchPane);
        // Each range covers a single id; registered this way, OnCardPrint is handed the id, so one
        // handler serves all six commands.
        for (fw::CommandId id : kCardPrintCommands)
            t.onRange(id, id, &T::OnCardPrint).update(id, &T::OnUpdateCardPrint);
        return t;
    }();
    return &table;
}
