#pragma once

#include <QList>
#include <QString>

#include "admin/yearendtransfer.h"
#include "ui/kqlistctrl.h"
#include "ui/kqrecorddlg.h"

class CYearEndTransferDlg;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The carry items of dialog 809, with icon 612 while an item's tables are
// empty in the open year data file and 613 once they hold rows; an item
// whose tables could not be counted shows neither. Its only
// command of its own is 结转 (the former 打开, also a double-click), which
// runs the dialog's transfer.
class CTransferListCtrl : public CKqListCtrl {
    Q_OBJECT

public:
    CTransferListCtrl(CYearEndTransferDlg& dialog, QWidget* parent);

    void PrepareContextMenu(QMenu* popup) override;
    void GetIcons(QList<QIcon>& icons) override;
    QString GetListName() override { return QString(); }
    void OnOpenItem() override;

private:
    CYearEndTransferDlg& m_dialog;
};

// Dialog 809 "年末转账": finds the newest earlier year data file (the dialog
// cancels itself with a message when there is none within ten years), lists
// every module's carry items and carries the selected ones, the progress bar
// moving with each item carried. It stays open for further transfers.
//
// The list is counted in one read of the open file, as one action of its
// own when the dialog opens (fw::PersonAction): another program's write is
// waited for once, with the read's box, and a read that fails or is given up
// is told as reads are (fw::tellReadError) and leaves the items listed
// without their icons. A transfer that was refused changed nothing, and the
// list stays.
class CYearEndTransferDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 809;
    static constexpr int kListId = 1026;
    static constexpr int kProgressId = 1101;
    static constexpr int kStatusId = 1092;
    static constexpr int kUnitId = 1089;
    static constexpr int kSourceYearId = 1090;
    static constexpr int kYearId = 1091;
    static constexpr int kArrowId = 1062;

    CYearEndTransferDlg(CKqEnvironment& env, const QList<CKqDataType*>& modules,
                        QWidget* parent = nullptr);

    // Lists the items anew with their icons; tells a read that failed.
    void FillItems();

    CTransferListCtrl* list() const { return m_list; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* sourceYearLabel() const { return m_sourceYear; }
    QLabel* yearLabel() const { return m_year; }
    QLabel* unitLabel() const { return m_unit; }
    const QList<CTransferItem>& items() const { return m_items; }
    // The positions the bar took while the last transfer ran.
    const QList<int>& progressSeen() const { return m_progressSeen; }

protected:
    bool OnInitDialog() override;
    // Runs the transfer; the dialog stays open.
    bool CheckAndSave() override;

private:
    CKqEnvironment& m_env;
    CYearEndTransfer m_transfer;
    QList<CTransferItem> m_items;
    CTransferListCtrl* m_list;
    QProgressBar* m_progress;
    QLineEdit* m_status;
    QLabel* m_unit;
    QLabel* m_year;
    QLabel* m_sourceYear;
    QLabel* m_arrow;
    QPushButton* m_ok;
    QList<int> m_progressSeen;
};
