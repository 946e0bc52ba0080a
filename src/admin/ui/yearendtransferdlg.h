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
// empty in the open year data file and 613 once they hold rows. Its only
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
// every module's carry items and carries the selected ones while the
// progress bar moves. It stays open for further transfers.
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
    static constexpr unsigned kProgressTimer = 1;

    CYearEndTransferDlg(CKqEnvironment& env, const QList<CKqDataType*>& modules,
                        QWidget* parent = nullptr);

    // Lists the items anew with their icons.
    void FillItems();

    CTransferListCtrl* list() const { return m_list; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* sourceYearLabel() const { return m_sourceYear; }
    QLabel* yearLabel() const { return m_year; }
    QLabel* unitLabel() const { return m_unit; }
    const QList<CTransferItem>& items() const { return m_items; }
    // The bar positions seen while the last transfer ran.
    const QList<int>& progressSeen() const { return m_progressSeen; }

protected:
    bool OnInitDialog() override;
    // Runs the transfer; the dialog stays open.
    bool CheckAndSave() override;
    void OnTimer(unsigned id) override;

private:
    void StepBar(int by);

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
