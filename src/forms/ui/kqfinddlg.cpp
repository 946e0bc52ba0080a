/*
 * Runs the dialog that collects the search text, the replacement and the whole-cell choice for a
 * grid view. The constructor builds the controls and takes proposals from the view's selection,
 * OnInitDialog fills them from the stored histories, and CheckAndSave hands the answers to the
 * view and then to the histories. The search itself is not done here. Without a view or a database
 * the history steps are skipped and the dialog still works.
 */
#include "forms/ui/kqfinddlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "forms/kqcellsearch.h"
#include "forms/ui/secondview.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/dialog.h"
#include "shell/operatorhost.h"
#include "shell/ui/kqapp.h"

namespace {

// The most GBK bytes of a find or replace text, as the history keeps it.
constexpr int kTextBytes = 200;

void ShowDbError(const fw::DbError& error) {
    fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
}

}  // namespace

CKqFindDlg::CKqFindDlg(CSecondView* view, Mode mode)
    : CKqDlg(IDD, view), m_pView(view), m_mode(mode) {
    m_strFind = view ? view->GetSelectedText() : QString();
    if (mode == ReplaceMode) m_strReplace = m_strFind;
    setWindowTitle(mode == ReplaceMode ? QStringLiteral("替换") : QStringLiteral("查找"));
    m_find = new QComboBox(this);
    m_replace = new QComboBox(this);
    for (QComboBox* box : {m_find, m_replace}) {
        box->setEditable(true);
        // Typed texts do not enter the list by themselves; they reach the history only through
        // CheckAndSave.
        box->setInsertPolicy(QComboBox::NoInsert);
        // The limit counts bytes, not characters: a Chinese character takes two in GBK, so 100 of
        // them fill the 200.
        fw::limitBytes(box->lineEdit(), kTextBytes);
        box->setMinimumWidth(240);
    }
    m_whole = new QCheckBox(QStringLiteral("全部匹配"), this);
    m_replaceLabel = new QLabel(QStringLiteral("替 换 成"), this);
    setControlId(m_find, IDC_FIND);
    setControlId(m_replace, IDC_REPLACE);
    setControlId(m_whole, IDC_WHOLE_CELL);
    setControlId(m_replaceLabel, IDC_REPLACE_LABEL);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("查找目标"), this), 0, 0);
    grid->addWidget(m_find, 0, 1);
    grid->addWidget(m_replaceLabel, 1, 0);
    grid->addWidget(m_replace, 1, 1);
    grid->addWidget(m_whole, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    AddOkCancelRow(layout);
}

void CKqFindDlg::FillBox(QComboBox* box, int history, const QString& initial) {
    box->clear();
    if (m_pView && m_pView->Database()) {
        try {
            box->addItems(CKqSearchHistory(m_pView->Database()).Texts(history));
        } catch (const fw::DbError& error) {
            ShowDbError(error);
        }
    }
    // With nothing selected in the view the first history text is proposed; otherwise the
    // selection wins and the list is only offered. An empty history and an empty selection leave
    // the box empty.
    if (initial.isEmpty() && box->count() > 0)
        box->setCurrentIndex(0);
    else
        box->setEditText(initial);
}

bool CKqFindDlg::OnInitDialog() {
    const bool result = CKqDlg::OnInitDialog();
    if (m_mode == FindMode) {
        FillBox(m_find, CKqSearchHistory::kFindTexts, m_strFind);
        // In find mode the replace box is hidden and never filled; CheckAndSave reads its text but
        // does not store it.
        m_replace->hide();
        m_replaceLabel->hide();
    } else {
        FillBox(m_find, CKqSearchHistory::kReplaceFindTexts, m_strFind);
        FillBox(m_replace, CKqSearchHistory::kReplaceTexts, m_strReplace);
    }
    // Stays -1 when there is no database or the read fails, and as only 1 ticks the box, it then
    // starts unticked.
    int whole = -1;
    if (m_pView && m_pView->Database()) {
        try {
            whole = CKqSearchHistory(m_pView->Database()).WholeCell();
        } catch (const fw::DbError& error) {
            ShowDbError(error);
        }
    }
    m_whole->setChecked(whole == 1);
    if (CKqApp* app = KqApp()) app->GetWindowRects().Apply(IDD, this);
    m_find->setFocus();
    return result;
}

bool CKqFindDlg::CheckAndSave() {
    const QString find = m_find->currentText();
    if (find.isEmpty()) return false;
    const QString replace = m_replace->currentText();
    const bool whole = m_whole->isChecked();
    // The view gets the choices before the histories are written, so a failed write costs only the
    // remembered texts and the dialog still closes with success. Find and replace keep separate
    // search texts, in the view as in the histories.
    if (m_pView) {
        if (m_mode == FindMode) {
            m_pView->m_strFind = find;
        } else {
            m_pView->m_strReplaceFind = find;
            m_pView->m_strReplace = replace;
        }
        m_pView->m_bWholeCell = whole;
    }
    if (m_pView && m_pView->Database()) {
        try {
            // The writes share one try: if an Add throws, the later ones and the whole-cell flag
            // are not stored.
            CKqSearchHistory history(m_pView->Database());
            if (m_mode == FindMode) {
                history.Add(CKqSearchHistory::kFindTexts, find);
            } else {
                history.Add(CKqSearchHistory::kReplaceFindTexts, find);
                history.Add(CKqSearchHistory::kReplaceTexts, replace);
            }
            history.SetWholeCell(whole);
        } catch (const fw::DbError& error) {
            ShowDbError(error);
        }
    }
    if (CKqApp* app = KqApp()) app->GetWindowRects().Remember(IDD, this);
    return true;
}
