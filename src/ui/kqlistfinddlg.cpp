/*
 * Asks for a search text, keeps a per-window history of such texts in the registry, and runs the
 * search over a list reached only through CKqListFindTarget. Find takes the text from the dialog
 * and TypeAhead builds it letter by letter; both then hand over to FindNext. The three share
 * m_strFind, m_nCurrent and m_bPinyin, so the last way of searching decides how the next find-next
 * compares.
 */
#include "ui/kqlistfinddlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/kqregkey.h"
#include "base/kqutil.h"
#include "platform/sys/interaction.h"
#include "platform/sys/registry.h"

namespace {

const QString kHistoryRoot = QStringLiteral("Software\\RaDevaz\\KqListCtrl\\");
const QString kDefaultHistoryName = QStringLiteral("Korvane列表框");

}  // namespace

// ---------------------------------------------------------------------------
// CKqListFindDlg

CKqListFindDlg::CKqListFindDlg(int column, QWidget* parent)
    : CKqDlg(IDD, parent),
      m_nColumn(column),
      m_search(new QComboBox(this)),
      m_note(new QLabel(this)) {
    setWindowTitle(QStringLiteral("在列表框中查找"));
    m_search->setEditable(true);
    // The drop-down holds only what OnInitDialog loads; CheckAndSave relies on this to recognise a
    // text already in the history.
    m_search->setInsertPolicy(QComboBox::NoInsert);
    m_search->setCompleter(nullptr);  // the typed text stays as typed
    m_search->installEventFilter(this);
    m_search->setMinimumWidth(240);
    auto* ok = new QPushButton(QStringLiteral("确认(&S)"), this);
    ok->setAutoDefault(false);
    setControlId(m_search, IDC_SEARCH);
    setControlId(m_note, IDC_NOTE);
    setControlId(ok, fw::IDOK);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查找目标"), this));
    row->addWidget(m_search, 1);
    row->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_note);
}

QString CKqListFindDlg::HistoryKey(const QString& name) {
    return kHistoryRoot + name;
}

QString CKqListFindDlg::GetHistoryName() const {
    // Climbs from the list to its top-level window, so lists in windows with the same caption
    // share one history.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QString caption = owner ? owner->windowTitle() : QString();
    return caption.isEmpty() ? kDefaultHistoryName : caption;
}

QStringList CKqListFindDlg::ReadHistory(const QString& name) {
    CKqRegKey key;
    key.m_hKey = fw::HKEY_CURRENT_USER;
    QStringList values;
    QStringList names;
    key.EnumValues(values, names, HistoryKey(name));
    return values;
}

void CKqListFindDlg::AddToHistory(const QString& name, const QString& text) {
    QStringList history = ReadHistory(name);
    // A full history stays as it is: the new text is dropped, not the oldest one.
    if (history.size() >= MaxHistory) return;
    history.append(text);
    fw::RegKey key;
    if (fw::reg::createKey(fw::HKEY_CURRENT_USER, HistoryKey(name), key)) return;
    // Rewrites the whole history by position: three stored texts and a new one become "1" to "4".
    // A non-zero result is a failure and ends the writing.
    for (int i = 0; i < history.size(); ++i)
        if (fw::reg::setString(key, QString::number(i + 1), history[i])) return;
}

void CKqListFindDlg::LoadHistory(QStringList& history) const {
    history = ReadHistory(GetHistoryName());
}

void CKqListFindDlg::SaveHistory() {
    AddToHistory(GetHistoryName(), m_strFind);
}

bool CKqListFindDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    // Columns count from 0 but are shown from 1: column 1 reads as 2.
    m_note->setText(QStringLiteral("注：在第 %1 栏中查找").arg(m_nColumn + 1));
    QStringList history;
    LoadHistory(history);
    m_search->clear();
    m_search->addItems(history);
    // Must follow the filling, because adding items to an empty combo box selects the first and
    // puts its text in the edit field.
    UpdateData(false);
    return true;
}

void CKqListFindDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    dx.text(m_search, m_strFind);
}

bool CKqListFindDlg::CheckAndSave() {
    if (m_strFind.isEmpty()) return false;
    // Case counts, so "Abc" and "abc" are stored as two entries.
    if (m_search->findText(m_strFind, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) SaveHistory();
    return true;
}

bool CKqListFindDlg::eventFilter(QObject* watched, QEvent* event) {
    // Down opens the list of earlier texts instead of stepping through them.
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            m_search->showPopup();
            return true;
        }
    }
    return CKqDlg::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// CKqListFinder

void CKqListFinder::Find(CKqListFindTarget& list, QWidget* dialogParent) {
    // Reset before the dialog opens, so cancelling leaves no find text and CanFindNext answers
    // false.
    m_bPinyin = false;
    m_strFind.clear();
    m_nCurrent = std::max(list.FirstSelectedRow(), 0);
    CKqListFindDlg dlg(m_nColumn, dialogParent);
    if (dlg.DoModal() != fw::IDOK) return;
    m_strFind = dlg.m_strFind;
    FindNext(list);
}

bool CKqListFinder::CanFindNext(const CKqListFindTarget& list) const {
    return !m_strFind.isEmpty() && list.RowCount() > 0;
}

bool CKqListFinder::FindNext(CKqListFindTarget& list) {
    if (!CanFindNext(list)) return false;
    const int count = list.RowCount();
    for (int k = 0; k < count; ++k) {
        // With 5 rows and current row 3 the order is 4, 0, 1, 2, 3: the current row is tested
        // last. The double modulo keeps the index in range even if m_nCurrent is negative or
        // beyond the last row.
        const int row = int(((qint64(m_nCurrent) + 1 + k) % count + count) % count);
        QString text = list.CellText(row, m_nColumn);
        if (m_bPinyin) text = GetPinyinInitials(text);
        if (text.contains(m_strFind, Qt::CaseSensitive)) {
            m_nCurrent = row;
            list.SelectFoundRow(row);
            return true;
        }
    }
    fw::messageBox(QStringLiteral("没有查找到含 “%1”的项！").arg(m_strFind));
    return false;
}

void CKqListFinder::TypeAhead(CKqListFindTarget& list, QChar ch) {
    const bool letter = (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
    if (!letter) {
        m_strFind.clear();
        return;
    }
    // A text left from the dialog is no start for initials: after a search for "abc", typing z
    // gives "Z", then h gives "ZH".
    if (!m_bPinyin) m_strFind.clear();
    m_bPinyin = true;
    // Upper case because FindNext compares case-sensitively.
    m_strFind = (m_strFind + ch).toUpper();
    FindNext(list);
}
