#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "ledger/voucherhead.h"
#include "platform/db/sqltext.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

class CKqDoc;
class QCheckBox;
class QComboBox;

// The vouchers of the year file as a list (one row per header: 凭证号 as
// month "_" number, 制作日期, 制作员, 复核员, 附件, 取数标志), with the
// filter that chooses them: month, class, maker and reviewer, and four
// check values (reviewable by the operator, review cancellable by the
// operator, not reviewed, reviewed). Values reach SQL bound.
//
// The selected vouchers are deleted, reviewed and unreviewed in bulk: each
// refusal is shown for its voucher and the rest go on; one log entry names
// the vouchers changed, and the list is queried again. Vouchers copied from
// the list of another year file are pasted as new vouchers of this one,
// made by the operator and not reviewed; one that does not fit is dropped.
//
// Errors. Query throws fw::DbError; the bulk commands show an engine error
// and stop there (what was done before stays done).
class CVoucherListCtrl : public CKqListCtrl {
    Q_OBJECT

public:
    static constexpr unsigned kClipboardFormat = 528;

    CVoucherListCtrl(fw::Database* db, QWidget* parent = nullptr);

    // The filter as a condition over CERDIR (empty: every voucher).
    fw::BoundSql Condition() const;
    // Fills the list anew from the filter; the number of rows.
    int Query();
    // The first-column texts of the selected rows, the last row first.
    QString SelectedEntries() const;
    // Selects the rows of the seven-character entries of the text.
    void SelectEntries(const QString& entries);

    unsigned GetClipboardFormat() override { return kClipboardFormat; }
    QString GetListName() override;
    void PrepareContextMenu(QMenu* popup) override;
    // The operator's rights of the ledger module decide.
    bool IsCommandAllowed(fw::CommandId id) override;
    bool IsCommandEnabled(fw::CommandId id) override;
    void OnOpenItem() override {
        if (onOpen) onOpen();
    }
    void OnDeleteItem() override;
    void OnEditPaste() override;
    void OnReview() { ReviewSelected(true); }
    void OnCancelReview() { ReviewSelected(false); }
    const fw::CommandTable* commandTable() const override;

    std::function<void()> onOpen;
    std::function<void()> onBrowse;
    std::function<void()> onRefresh;

    // The filter: month TT, maker OPP and reviewer OPN of the header.
    CVoucherHead m_filter;
    QString m_strClass;
    bool m_bReviewable = false;
    bool m_bCancellable = false;
    bool m_bUnreviewed = false;
    bool m_bReviewed = false;
    int m_nMode = 0;  // 0 for the voucher, 1 for the voucher summary

private:
    // Review (true) or its cancellation of every selected voucher.
    void ReviewSelected(bool review);
    // One copied voucher of the source file stored here; its row text here,
    // empty when it was dropped.
    QString PasteVoucher(fw::Database& source, const QString& row, const QString& closedMonth);
    // Month and number of the selected rows, in list order.
    QStringList SelectedTexts() const;
    void OnBrowse() {
        if (onBrowse) onBrowse();
    }
    void OnRefresh() {
        if (onRefresh) onRefresh();
    }

    fw::Database* m_pDB;
};

// Dialog 878 "记账凭证": chooses the vouchers a document opens. It reads its
// filter from the document's settings (0 month, 3 可复核, 4 可取消复核,
// 5 class, 6 maker, 7 reviewer, 9 未复核凭证, 10 已复核凭证) and writes them
// back with the chosen vouchers in setting 8 when it closes. Open with no
// row selected keeps it open; 逐张浏览 closes it with OK and m_bBrowse set.
class CVoucherListDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 878;
    static constexpr int kListId = 1000;
    static constexpr int kMonthId = 1001;
    static constexpr int kClassId = 1002;
    static constexpr int kReviewableId = 1003;
    static constexpr int kCancellableId = 1004;
    static constexpr int kMakerId = 1005;
    static constexpr int kReviewerId = 1006;
    static constexpr int kReviewedId = 1007;
    static constexpr int kUnreviewedId = 1008;

    // mode 0 for the voucher document, 1 for the voucher summary.
    CVoucherListDlg(CKqDoc* document, int mode, QWidget* parent = nullptr);

    CVoucherListCtrl* list() const { return m_list; }
    QComboBox* combo(int id) const;
    QCheckBox* checkBox(int id) const;

    // The open and browse commands: the selection into setting 8; nothing
    // selected keeps the dialog open.
    void Open(bool browse);
    // The combo boxes filled again and the list queried again.
    void Refresh();
    // What a closed combo box or a clicked check box does to the filter.
    void OnComboChosen(int id);
    void OnCheckClicked(int id);

    bool m_bBrowse = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void FillCombos();
    void WriteSettings();
    // Queries the list, showing an engine error.
    void Requery();

    QStringList& m_settings;
    fw::Database* m_pDB;
    CVoucherListCtrl* m_list;
    QComboBox* m_month;
    QComboBox* m_class;
    QComboBox* m_maker;
    QComboBox* m_reviewer;
    QCheckBox* m_reviewable;
    QCheckBox* m_cancellable;
    QCheckBox* m_unreviewed;
    QCheckBox* m_reviewed;
};
