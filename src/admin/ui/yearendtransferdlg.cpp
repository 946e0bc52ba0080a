/*
 * Shows the year-end transfer and drives CYearEndTransfer, which does the work on the data files.
 * Opening the dialog finds and opens the old year's file, then lists the carry items; without a
 * usable source the dialog ends itself. The list rows and m_items are filled together, so a
 * selected row number is an index into m_items. CheckAndSave passes the selected items to the
 * transfer, recounts the list unless the transfer was refused, logs what was carried and tells the
 * result.
 */
#include "admin/ui/yearendtransferdlg.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <optional>

#include "platform/db/dberror.h"
#include "platform/db/workerrors.h"
#include "platform/db/writerwait.h"
#include "platform/sys/eventwork.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/kqenvironment.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqtreectrl.h"

namespace {

constexpr unsigned kEmptyIcon = 612;
constexpr unsigned kFilledIcon = 613;

// The list's icon of an item: 612 (0) empty, 613 (1) holding rows, none
// while not counted.
int IconOf(CTransferItem::Rows rows) {
    switch (rows) {
        case CTransferItem::Rows::None:
            return 0;
        case CTransferItem::Rows::Some:
            return 1;
        case CTransferItem::Rows::Unknown:
            break;
    }
    return -1;
}

}  // namespace

// --- the list

CTransferListCtrl::CTransferListCtrl(CYearEndTransferDlg& dialog, QWidget* parent)
    : CKqListCtrl(parent), m_dialog(dialog) {}

void CTransferListCtrl::PrepareContextMenu(QMenu* popup) {
    // Only the text changes; the action keeps its command id, so it remains the open command.
    for (QAction* action : popup->actions())
        if (fw::commandIdOf(action) == res::ID_KQ_OPEN) action->setText(QStringLiteral("结转"));
    RemoveCommands(popup, {res::ID_KQ_NEW, res::ID_KQ_MODIFY, res::ID_KQ_DELETE, res::ID_EDIT_CUT,
                           res::ID_EDIT_COPY, res::ID_EDIT_PASTE});
}

// The order is what IconOf relies on: its 0 is the first icon here and its 1 the second.
void CTransferListCtrl::GetIcons(QList<QIcon>& icons) {
    icons.append(CKqTreeCtrl::ResourceIcon(kEmptyIcon));
    icons.append(CKqTreeCtrl::ResourceIcon(kFilledIcon));
}

// Goes through the OK button's id, so opening an item and pressing the button share one path.
void CTransferListCtrl::OnOpenItem() {
    m_dialog.press(fw::IDOK);
}

// --- the dialog

CYearEndTransferDlg::CYearEndTransferDlg(CKqEnvironment& env, const QList<CKqDataType*>& modules,
                                         QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_env(env),
      m_transfer(env, modules),
      m_list(new CTransferListCtrl(*this, this)),
      m_progress(new QProgressBar(this)),
      m_status(new QLineEdit(this)),
      m_unit(new QLabel(this)),
      m_year(new QLabel(this)),
      m_sourceYear(new QLabel(this)),
      m_arrow(new QLabel(QStringLiteral("==========>>"), this)),
      m_ok(new QPushButton(QStringLiteral("结转(&S)"), this)) {
    m_bEnterToNext = false;
    setWindowTitle(QStringLiteral("年末转账"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("账   套:"), this), 0, 0);
    layout->addWidget(m_unit, 0, 1, 1, 3);
    layout->addWidget(m_sourceYear, 1, 1);
    // The arrow and the progress bar share this grid cell, so one is hidden whenever the other is
    // shown.
    layout->addWidget(m_arrow, 1, 2);
    layout->addWidget(m_progress, 1, 2);
    layout->addWidget(m_year, 1, 3);
    layout->addWidget(m_list, 2, 0, 1, 4);
    layout->addWidget(m_status, 3, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(close);
    layout->addLayout(buttons, 4, 0, 1, 4);
    m_status->setReadOnly(true);
    m_list->setMinimumSize(420, 260);
    setControlId(m_list, kListId);
    setControlId(m_progress, kProgressId);
    setControlId(m_status, kStatusId);
    setControlId(m_unit, kUnitId);
    setControlId(m_year, kYearId);
    setControlId(m_sourceYear, kSourceYearId);
    setControlId(m_arrow, kArrowId);
    setControlId(m_ok, fw::IDOK);
    setControlId(close, fw::IDCANCEL);
}

bool CYearEndTransferDlg::OnInitDialog() {
    // The opening waits for another program once.
    const fw::PersonAction opening;
    CKqRecordDlg::OnInitDialog();
    m_unit->setText(m_env.GetUnitName());
    m_year->setText(QString::number(m_env.GetYear()));
    // The newest earlier year's file that is there, in use by another
    // program when it was found or once it is opened, is told as in use.
    const auto inUse = [&](const fw::DbError& e) {
        // A wait that was given up gets no message box here; the dialog just ends.
        if (e.code() != fw::kWaitGivenUpError)
            fw::messageBox(e.text(), QString(), fw::MsgIcon::Warning);
        EndDialog(fw::IDCANCEL);
        return false;
    };
    QString source;
    try {
        source = CYearEndTransfer::FindSourceFile(m_env);
    } catch (const fw::DbError& e) {
        return inUse(e);
    }
    try {
        // A source that was not found is thrown into the same handler as one that fails to open,
        // so both end in the message about the last ten years.
        if (source.isEmpty()) throw fw::DbError(QString());
        m_transfer.OpenSource(source);
    } catch (const fw::DbError& e) {
        if (CKqEnvironment::InUseFailure(source, e)) return inUse(e);
        fw::messageBox(QStringLiteral("无最近十年内的年度数据文件，无法结转!"), QString(),
                       fw::MsgIcon::Error);
        EndDialog(fw::IDCANCEL);
        return false;
    }
    // The year is known only after OpenSource, which takes it from the first four characters of
    // the file name.
    m_sourceYear->setText(m_transfer.SourceYear());
    m_list->InsertColumns({400}, {QStringLiteral("结转项目")});
    m_list->Initialize();
    FillItems();
    m_progress->setRange(1, 100);
    m_progress->setValue(1);
    m_progress->hide();
    return true;
}

// CountRows assigns its results only after the whole read has succeeded, so a failure does not
// leave some items counted and others not. The error is held back until the rows are added, so the
// list is complete when the message appears.
void CYearEndTransferDlg::FillItems() {
    m_list->clear();
    m_items = m_transfer.Items();
    std::optional<fw::DbError> failed;
    try {
        m_transfer.CountRows(m_items);
    } catch (const fw::DbError& e) {
        failed = e;
    }
    for (const CTransferItem& item : std::as_const(m_items))
        m_list->AddItem({item.caption}, IconOf(item.rows));
    if (failed) fw::tellReadError(*failed);
}

bool CYearEndTransferDlg::CheckAndSave() {
    QList<int> rows;
    m_list->GetSelectedItems(rows);
    // Sorting makes the transfer run in list order, whatever order the selection is reported in.
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty()) {
        fw::messageBox(QStringLiteral("未选择结转项目！"));
        return false;
    }
    // The items are copied because FillItems replaces m_items before the carried ones are worked
    // out below.
    QList<CTransferItem> chosen;
    for (int row : std::as_const(rows)) chosen.append(m_items.value(row));
    QList<CYearEndTransfer::Failure> failures;
    m_progressSeen.clear();
    {
        // The block ends the busy indicator before the result messages are shown.
        CKqBusyIndicator busy(this);
        m_ok->setEnabled(false);
        m_arrow->hide();
        // The bar is reset before the connection is made, so this step back to 1 is not recorded
        // in m_progressSeen.
        m_progress->setValue(1);
        m_progress->show();
        // The bar moves as items are carried, not while the transfer waits.
        const QMetaObject::Connection seen = connect(m_progress, &QProgressBar::valueChanged, this,
                                                     [this](int v) { m_progressSeen << v; });
        failures = m_transfer.Transfer(chosen, m_status, [this](int done, int total) {
            // Three items give 33, 66 and 100. With 150 items the first gives 0, which is raised
            // to 1, the bar's minimum. The total is not zero, as an empty selection has already
            // returned.
            m_progress->setValue(std::max(1, 100 * done / total));
            const fw::EventsUnderWork underWork;
            // Events are processed so the bar repaints, but user input is held back, so a click
            // cannot start a second transfer inside this one.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        disconnect(seen);
        // A refused transfer wrote nothing, so the icons still hold and no recount is needed.
        if (m_transfer.Refusal().isEmpty()) FillItems();
        m_status->clear();
        m_progress->hide();
        m_arrow->show();
    }
    if (!m_transfer.Refusal().isEmpty()) {
        fw::messageBox(m_transfer.Refusal(), QString(), fw::MsgIcon::Warning);
        m_ok->setEnabled(true);
        return false;
    }
    QStringList carried;
    // Failures name their items by caption only, so a chosen item counts as carried when no
    // failure has its caption.
    for (const CTransferItem& item : std::as_const(chosen)) {
        bool failed = false;
        for (const auto& f : std::as_const(failures)) failed |= f.caption == item.caption;
        if (!failed) carried << item.caption;
    }
    // Log and ClosingMessage use what the transfer object remembers: the source year, the item
    // count and whether the old file was shared. They belong after Transfer and before another one
    // starts. With nothing carried, the log entry names just the two years.
    m_transfer.Log(carried);
    // A transfer that did not carry everything is to be run again: a warning.
    fw::messageBox(m_transfer.ClosingMessage(failures), QString(),
                   failures.isEmpty() ? fw::MsgIcon::Information : fw::MsgIcon::Warning);
    m_ok->setEnabled(true);
    return false;
}
