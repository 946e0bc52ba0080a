#pragma once

#include <QString>
#include <QStringList>

#include "ledger/accountdirectory.h"
#include "ui/kqcatalogdlg.h"

class CKqEdit;
class QCheckBox;
class QLabel;
class QPushButton;

// Dialog 860, the account directory: one level of the chart at a time, to
// keep the accounts (with their opening balances in that mode) or to choose
// one or several of them, and in the query mode a period and the book's
// options. The rules it follows are CAccountDirectory's; this window shows
// them and runs the catalogue's walks and commands. Without the right to
// change the chart its editing buttons are grey and a line under them says
// which right is missing and who holds it.
//
// Catalogue modes: 0 browse and keep; 1 choose a lowest-level account; 2 any
// account; 3 any account, the query mode's account field typed too. With
// the accept-on-open flag 打开 and Enter choose the selected rows at once.
//
// After IDOK a caller reads chosenCode() (the account chosen by opening it,
// or the first selected row) or chosenCodes() (every selected row), and in
// the query mode the months, the account text and the check boxes. Errors
// of the data file are shown; nothing throws.
class CAccountDirDlg : public CKqCatalogDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 860;
    static constexpr int kListId = 1002;
    static constexpr int kAccountId = 1000;
    static constexpr int kStartMonthId = 1001;
    static constexpr int kEndMonthId = 1009;
    static constexpr int kPeriodId = 1008;
    static constexpr int kHeaderId = 1022;
    static constexpr int kNewId = 1005;
    static constexpr int kModifyId = 1006;
    static constexpr int kDeleteId = 1003;
    static constexpr int kForwardId = 1004;
    static constexpr int kOpenId = 1021;
    static constexpr int kCloseId = 1007;
    static constexpr int kPropertiesId = 1047;
    static constexpr int kIncludeId = 1052;
    static constexpr int kOwnId = 1054;
    static constexpr int kOtherSideId = 1057;
    static constexpr int kMultiColumnId = 1012;
    static constexpr int kHideEmptyId = 1013;
    static constexpr int kDebitTotalId = 1015;
    static constexpr int kCreditTotalId = 1016;
    static constexpr int kBalanceTotalId = 1017;
    // The list's private clipboard formats of the main and the second book.
    static constexpr unsigned kMainClipboardFormat = 520;
    static constexpr unsigned kSecondClipboardFormat = 532;

    CAccountDirDlg(int book, fw::Database* db, int catalogMode, const QString& startCode,
                   bool query = false, bool openingBalances = false, bool includeUnreviewed = false,
                   bool ownBook = true, bool multiColumn = false, bool hideEmpty = false,
                   QWidget* parent = nullptr);
    ~CAccountDirDlg() override;

    // Set before the dialog runs.
    bool m_bAcceptOnOpen = false;
    QString m_strPeriod;  // query mode: year, start and end month ("20080112")

    // --- results
    QString chosenCode() const { return currentLevel(); }
    const QStringList& chosenCodes() const { return m_chosen; }
    const QString& startMonth() const { return m_strStartMonth; }
    const QString& endMonth() const { return m_strEndMonth; }
    const QString& accountText() const { return m_strAccount; }
    bool includeUnreviewed() const { return m_bInclude; }
    bool ownBook() const { return m_bOwn; }
    bool multiColumn() const { return m_bMultiColumn; }
    bool hideEmptyColumns() const { return m_bHideEmpty; }

    const CAccountDirectory& directory() const { return m_dir; }
    bool hasEditRight() const { return m_bEditRight; }
    // The rows of the list and the selected codes, as shown.
    QStringList rowCodes() const;
    QStringList selectedCodes() const;
    QStringList rowTexts(int row) const;
    QString headerText() const;
    QString totalText(int id) const;
    // Walks to a level as the list's forward and back steps would.
    void ShowLevel(const QString& level);

    // --- the catalogue's questions
    bool IsCommandAllowed(fw::CommandId id) override;
    bool OnListCommand(fw::CommandId id) override;
    void InitColumns() override;
    void FillList() override;
    void PrepareListMenu(QMenu* popup) override;
    void GetListIcons(QList<QIcon>& icons) override;
    int GetColumnFormat(int column) override;
    unsigned GetClipboardFormat() override;
    void AcceptSelection() override;
    bool CodeExists(const QString& code) override;
    bool IsReferenced(const QString& code) override;
    bool IsLowestLevel(const QString& code) override;
    bool CanOpenLevel(const QString& code) override;
    bool EditItem(QString& code, bool isNew) override;
    bool CanDelete(const QString& code) override;
    void DeleteItem(const QString& code) override;
    bool PasteItem(fw::Database* source, const QString& sourceCode, const QString& newCode,
                   bool cut) override;
    void OpenItem() override;
    void OnInitCatalog() override;
    void OnCatalogReady() override;

    // The properties of the selected rows (dialog 862).
    void OnProperties();
    // Chooses the selected rows and closes.
    void OnOpenChoose();

    const fw::CommandTable* commandTable() const override;

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    void OnNew();
    void OnModify();
    void OnDelete();
    void OnForward();
    void OnOpenButton();
    void OnClose();
    void OnSelectionChanged();
    // 多栏账 and 隐藏空栏 shown and enabled by the current account text.
    void UpdateMultiColumnOptions();
    void ShowMessage(const QString& text);
    void TakeCheckBoxes();

    CAccountDirectory m_dir;
    bool m_bEditRight = false;
    int m_nLastDirection = 1;
    QStringList m_chosen;
    QString m_strStartMonth, m_strEndMonth, m_strAccount;
    bool m_bInclude, m_bOwn, m_bMultiColumn, m_bHideEmpty;

    QLabel* m_header;
    CKqEdit* m_account;
    CKqEdit* m_startMonth;
    CKqEdit* m_endMonth;
    QLabel* m_period;
    QCheckBox* m_include;
    QCheckBox* m_own;
    QCheckBox* m_otherSide;
    QCheckBox* m_multi;
    QCheckBox* m_hideEmpty;
    QLabel* m_debitTotal;
    QLabel* m_creditTotal;
    QLabel* m_balanceTotal;
    QWidget* m_periodRow;
    QWidget* m_totalsRow;
    QPushButton* m_close;
    QList<QPushButton*> m_editButtons;
};
