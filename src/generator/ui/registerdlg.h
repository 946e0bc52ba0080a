#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include "forms/ui/kqdoctemplate.h"
#include "generator/relatedread.h"
#include "platform/db/database.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

class CRegisterDlg;
class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// What the lists of the related book's registers in choosing mode share
// (stock documents, settlement sheets): the register's form entry, the
// related file, the kind, the month, party and voucher state filters, the
// state filters of its popup menu (checked while set; a filter and its
// opposite are never both set, and each change fills the list again),
// 显示与选项有相同会计证号的单据, which lists the rows of the selected one's
// voucher until the next refill, the rows' icon, and Open as the dialog's OK.
class CRegisterList : public CKqListCtrl {
    Q_OBJECT

public:
    explicit CRegisterList(CRegisterDlg* dialog);

    // The rows that pass the filters, in number order. Throws fw::DbError.
    virtual void FillList() = 0;
    // The columns of the kind. Throws fw::DbError.
    virtual void InsertRegisterColumns() = 0;
    // The column that shows a row's voucher; a row with one is not chosen.
    virtual int VoucherColumn() const = 0;
    // The number of the row to select when the list opens: the current
    // document's, which the settings carry first.
    virtual QString& SelectedNumber() = 0;
    // Fills again and shows a message for an engine error.
    void Refill();
    QString NumberOf(int row) const { return CellText(row, 0); }
    QString VoucherOf(int row) const { return CellText(row, VoucherColumn()); }

    void GetIcons(QList<QIcon>& icons) override;
    QString GetListName() override;
    void OnOpenItem() override;
    const fw::CommandTable* commandTable() const override;

    void OnToggleState(fw::CommandId id);
    void OnShowSameVoucher();

    // A state filter of the popup menu: its command, its flag and the flag
    // it clears.
    struct StateFilter {
        fw::CommandId id;
        bool* flag;
        bool* opposite;
    };
    // The list's state filters in the order of their settings, each
    // followed by its opposite.
    virtual QList<StateFilter> StateFilters();

    CKqFormEntry m_entry;
    fw::Database* m_pRelated = nullptr;
    int m_nKind = 0;
    int m_nMonth = 0;
    QString m_strMonth;
    QString m_strParty;
    bool m_bWithVoucher = false;
    bool m_bWithoutVoucher = false;

protected:
    // Inserts the voucher state filters and 显示与选项有相同会计证号的单据
    // before 剪切.
    void InsertVoucherCommands(QMenu* popup);
    // Makes the state filters' entries checkable and shows their flags.
    void CheckStateCommands(QMenu* popup);
    // What the document of a row says of its voucher: its accountant (Op3)
    // and the voucher's month and number.
    struct RowVoucher {
        QString accountant;
        QString month;
        QString number;
    };
    // The voucher of the row with this number; false when the row cannot be
    // read. Throws fw::DbError.
    virtual bool ReadRowVoucher(const QString& number, RowVoucher& voucher) = 0;
    // How many rows are selected, and whether the one selected row has an
    // accountant (an engine error counts as none).
    bool SelectedHasAccountant(qsizetype& selected);
    // The filters every register has, into a filter of its rows: the month,
    // the voucher state and, while it lasts, the restriction of
    // 显示与选项有相同会计证号的单据.
    template <class Filter>
    void ApplyFilters(Filter& filter) const {
        filter.month = m_strMonth;
        if (m_bWithVoucher) filter.voucher = CFilterState::Done;
        if (m_bWithoutVoucher) filter.voucher = CFilterState::NotDone;
        filter.sameVoucher = m_bSameVoucher;
        filter.voucherMonth = m_sameVoucher.month;
        filter.voucherNumber = m_sameVoucher.number;
    }

private:
    void ShowChecks();

    CRegisterDlg* m_pDialog;
    QList<QAction*> m_stateActions;
    bool m_bSameVoucher = false;
    RowVoucher m_sameVoucher;
};

// What the related book's registers in choosing mode share: the list, the
// month combo (an empty entry, then "一  月" to "十二月"), the operator combo
// 1010 (the sheet's operator, the document's issuer) and any further
// operator combos, the party filter's text (code, a blank and name;
// read-only) with 浏览客户, and OK, which chooses the selected rows that have
// no voucher yet (their numbers, six bytes each); with none of them the
// dialog stays. The register is opened with its settings and hands them back:
// the number of the row to select, the month, each operator filter, the
// party and one state text per pair of opposite state filters ("1" the
// first, "2" the second, anything else neither). After IDOK chosen() is the
// numbers chosen and settings() the settings as the filters stand. Engine
// errors are shown.
class CRegisterDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr int kListId = 1004;
    static constexpr int kMonthId = 1007;
    static constexpr int kPartyId = 1008;
    static constexpr int kOperatorId = 1010;

    const QString& chosen() const { return m_strChosen; }
    QStringList settings() const;
    QComboBox* monthBox() const { return m_month; }
    QComboBox* operatorBox() const { return m_operator; }
    QLineEdit* partyEdit() const { return m_party; }
    QPushButton* browseButton() const { return m_browse; }

    // The month combo's choice, when it differs from the month filter,
    // becomes the filter and fills the list again.
    void OnMonthCloseUp();
    // The operator combo's choice, as OperatorChosen takes it.
    void OnOperatorCloseUp();
    // 浏览客户: the customer directory of the party kind opened one level
    // above the filter; a chosen party becomes the filter and its text
    // (打开全部 or a party that is gone empties both) and fills the list again.
    void OnBrowseParty();

protected:
    // The month combo, the operator combo, the party text and 浏览客户 (with
    // its control id). The derived dialog makes its list and hands it over
    // (SetList), adds its filters, takes the settings and then lays the
    // dialog out.
    CRegisterDlg(unsigned templateId, const QString& caption, int browseId, QWidget* parent);

    // The derived dialog's list with the register's kind, form entry and
    // related file.
    void SetList(CRegisterList* list, int kind, const CKqFormEntry& entry, fw::Database* related);
    // The list's filters from the settings (the operator filters in the
    // order they were added): the month the number of its text (0 when none
    // or beyond 12), the party dropped with its text when no party of the
    // kind has its code.
    void TakeSettings(const QStringList& settings);
    // A labelled filter field in the row of filters, in order.
    void AddFilter(const QString& label, QWidget* field);
    // An operator combo of the related file's operators and its filter;
    // its choice is taken by OperatorChosen.
    void AddOperatorFilter(const QString& label, QComboBox* combo, QString* filter);
    // The operator combo 1010 and its filter.
    void AddOperatorFilter(const QString& label, QString* filter) {
        AddOperatorFilter(label, m_operator, filter);
    }
    // Ends the row of filters with the party (its label given) and
    // 浏览客户, then the list and the buttons.
    void LayOut(QLabel* partyLabel, const QString& ok, const QString& cancel, QSize size);
    // Whether the kind has a party filter; without one the party text and
    // 浏览客户 are hidden.
    virtual bool HasParty() const { return true; }
    // The month entry that counts when the combo has no selection.
    virtual int MonthWhenNoneSelected() const { return 0; }

    bool OnInitDialog() override;
    bool CheckAndSave() override;
    // An operator combo's choice: the number of the selected entry (entry 0
    // when none is) becomes the filter, and the list is filled again.
    void OperatorChosen(const QComboBox* combo, QString& filter);
    // Before the list is filled when the dialog opens. Throws fw::DbError.
    virtual void PrepareList() {}

private:
    CRegisterList* m_registerList = nullptr;
    QComboBox* m_month;
    QComboBox* m_operator;
    QLineEdit* m_party;
    QPushButton* m_browse;
    QHBoxLayout* m_filters;
    QList<std::pair<QComboBox*, QString*>> m_operators;
    QString m_strChosen;
};

// A register dialog with its list of the class L, which it makes on the
// register's kind, form entry and related file.
template <class L>
class CRegisterDlgOf : public CRegisterDlg {
public:
    L* list() const { return m_list; }

protected:
    CRegisterDlgOf(unsigned templateId, const QString& caption, int browseId, int kind,
                   const CKqFormEntry& entry, fw::Database* related, QWidget* parent)
        : CRegisterDlg(templateId, caption, browseId, parent), m_list(new L(this)) {
        SetList(m_list, kind, entry, related);
    }

    L* m_list;
};
