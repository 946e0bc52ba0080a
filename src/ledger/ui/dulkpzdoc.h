#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "forms/ui/kqdoc.h"
#include "ledger/voucherhead.h"
#include "ledger/voucherline.h"
#include "ledger/zwsubt.h"

class QListWidget;

// The voucher (记账凭证, document kind 100, template code 0114): one voucher
// at a time, its header in the head note cells ("制证年", "制证月", "制证日",
// "凭证号", "附件数") and its lines as rows. Form 0 lays out summary,
// account, account name, debit and credit; form 1 adds the quantity or
// foreign amount and the rate or unit price, and is taken whenever a loaded
// voucher has an account that keeps quantities or a foreign currency.
//
// Every row carries three hidden cells after the shown columns: the
// account's full name (when its column is not shown), the account's kind
// FZ ("0" none, "1" quantities, "2" foreign currency) and the quantity.
//
// The document opens through the voucher list (CVoucherListDlg), which
// leaves the chosen vouchers in setting 8 as seven-byte entries (month,
// "_", number); it opens a window for each of a bounded number of them, or
// browses them all in this window read-only.
//
// Saving reports its steps as lines of the main window's information list
// (and keeps them in saveReport()); a refusal adds the reason and "存盘失败！"
// and shows the reason in a message box. The voucher store's Save writes the
// voucher: the replacement of a stored voucher, the insert of the header and
// of its lines are one transaction, so a save that fails keeps the stored
// voucher as it was.
//
// The voucher view changes the rows only through the row steps below (an
// account taken, amounts following, a rate proposed, lines inserted, the
// form switched); they need no window.
//
// Errors. SaveData catches fw::DbError (shown in the words of a write, the
// save fails; a wait given up with 取消 says only that nothing was written,
// as information); the opening
// and loading steps throw it to the document template, which reports it;
// the row steps show it, except ProposeExchangeRate, which throws it.
class CDulkpzDoc : public CKqDoc {
public:
    static constexpr int kKind = 100;
    // Field numbers of the columns.
    enum Field {
        FieldSummary = 1,
        FieldAccount = 2,
        FieldName = 3,
        FieldQuantity = 10,
        FieldRate = 14,
        FieldDebit = 20,
        FieldCredit = 22
    };
    // The remembered settings: the voucher list's query state.
    enum Setting {
        SetMonth = 0,
        SetNumber = 1,
        SetDate = 2,
        SetReviewable = 3,
        SetCancellable = 4,
        SetClass = 5,
        SetMaker = 6,
        SetReviewer = 7,
        SetChosen = 8,
        SetUnreviewed = 9,
        SetReviewed = 10,
        SetLastDate = 11,
        SettingCount = 14
    };
    // At most this many windows open for one choice in the voucher list
    // (this one and nine more); the rest are told, not opened.
    static constexpr int kMaxWindows = 10;

    CDulkpzDoc();

    // --- the form document's steps
    // A voucher starts in the plain form whatever form the window it came
    // from showed (Ctrl+N, Ctrl+O), so that it reads the settings kept
    // there: the date of the last saved voucher, the list's query.
    void InitDocument() override;
    void OnCloseDocument() override;
    void OnInitDocument() override;
    void InitDefaultFormDef(CKqFormDef& def) override;
    void InitDefaultColumns(CKqFormDef& def) override;
    int GetColumnVisibility(const CKqFormDef& def, int formula) override;
    void InitDefaultNotes(CKqFormDef& def) override;
    // Read-only without right "0116", in browse mode, for a reviewed
    // voucher and for a voucher of another maker.
    bool IsReadOnly() override;
    // One argument, a chosen-list entry: loads that voucher.
    bool ApplyOpenArgs(const QStringList& args) override;
    // Step 0 tests the right (a new voucher); step 1 runs the voucher list
    // and loads the chosen voucher.
    bool PromptQuery(int step) override;
    void NewData() override;
    void LoadData() override;
    // Moves one header value between a note cell and the working header:
    // argument nonzero shows, zero stores.
    void GetNoteFieldValue(int field, QString& text, const QVariant& argument) override;
    bool SaveData(bool asNew) override;
    bool GetSavePrompt(QString& question) override;
    const fw::CommandTable* commandTable() const override;

    // --- its own
    // Rebuilds the rows from the voucher's stored lines.
    virtual void FillRowsFromVoucher();
    // Called inside the save after the header is inserted; false undoes the
    // save.
    virtual bool OnVoucherHeaderInserted(const CVoucherHead& head, const CVoucherLineArray& lines,
                                         fw::Database* db);

    // In browse mode the next (previous) voucher of the chosen list that
    // still exists; true when one was shown.
    bool BrowseVoucher(bool previous);
    // The header from the note cells, then the date check; empty when valid.
    QString ValidateHeader();
    // The date's refusal, empty when good; sets the header's month.
    QString CheckVoucherDate();
    // A new voucher whose number is still the one proposed for it takes the
    // first free number of the month its date now lies in, shown in the
    // number cell; true when the number changed. A number the user entered
    // stays, and so does the number while the date is faulty or its month
    // closed. Throws fw::DbError.
    bool FollowDateWithNumber();
    // The number cell was entered by the user: it no longer follows the date.
    void TakeEnteredNumber() { m_strProposedNumber.clear(); }
    // Why a stored voucher that is only read cannot be changed, when the
    // reason is its month's closing (empty otherwise): "01月份已作月结，…".
    // Throws fw::DbError.
    QString ClosedMonthNotice();
    // The same notice, but only the first time it is asked for in this
    // window (a key typed into the voucher); empty afterwards.
    QString ClosedMonthNoticeOnce();
    // Appends the lines of the valid rows; the number of faulty rows. With
    // report set the save's report in the information list is begun and
    // each faulty row told there; the question on closing builds silently.
    int BuildLines(CVoucherLineArray& lines, bool report = true);
    // Whether any row holds typed text in a shown cell.
    bool HasTypedRows() const;
    bool HasQuantityOrForeignLines() const;
    // Row exchange with the voucher view (templates, the generator,
    // reordering): names, kinds and marks by line.
    void AppendLines(const CVoucherLineArray& lines, const QStringList& names, const QString& kinds,
                     const QString& marks);
    void GetLinesFromRows(CVoucherLineArray& lines, QStringList& names, QString& kinds,
                          QString& marks);
    // True when the code is empty or the account is missing or carries no
    // link mark above "0". Throws fw::DbError.
    bool IsAccountUnmarked(const QString& code);

    // --- the rows as the voucher view changes them
    // Whether a row's cell takes typing: the summary always, the name
    // columns never, the account while the line has no amount, and the
    // amounts and a line's account with an amount only while the account
    // is not linked to the voucher generator. While `filling` every cell
    // does. A database error is shown and counts as a link.
    bool IsRowCellEditable(int row, int column, bool filling = false);
    // A code typed by hand into a row's account cell: an account linked to
    // the voucher generator is refused (the cell is emptied, nothing else
    // changes) and nothing is answered; any other code is taken as
    // TakeAccount takes it. A database error is shown and counts as a link.
    std::optional<AccountFacts> TakeTypedAccount(int row, const QString& code);
    // The line's other amounts follow the text entered into a row's amount
    // cell (quantity, rate, debit or credit), which holds it already
    // (FollowCommittedAmount); the entered cell is rewritten only when its
    // rate turns positive. Answers the columns whose text was written.
    QList<int> FollowAmount(int row, int column, const QString& text);
    // Fills the empty rate cell of a foreign-currency row with the rate of
    // the voucher's date, the amount following; answers the changed
    // columns. Nothing changes while the voucher is read-only, for another
    // kind of row, a rate already there, a date without a rate, or a faulty
    // header, whose refusal goes into `refusal`. Throws fw::DbError.
    QList<int> ProposeExchangeRate(int row, QString& refusal);
    // Inserts the lines as rows before row `at`, each cell entered as if
    // typed into an editable cell (IsRowCellEditable, the cell's input
    // check): the summary, the account (TakeTypedAccount, or TakeAccount
    // while `filling`; then the form the rows ask for), the quantity when
    // there is one and the amount on its side (FollowAmount). Answers
    // whether the form changed.
    bool InsertLines(int at, const CVoucherLineArray& lines, bool filling);
    // A code committed into a row's account cell: the row takes the
    // account's kind, its full name (in the name column, else in the hidden
    // cell) and the mark of a code that is no lowest-level account. Returns
    // what the chart says; a database error is shown and the code counts as
    // no account.
    AccountFacts TakeAccount(int row, const QString& code);
    // Switches to the form that the rows' accounts ask for (form 1 while a
    // row keeps quantities or a foreign currency), keeping the header and
    // the rows; true when the form changed.
    bool SwitchFormKeepingRows();

    // The remembered settings of the kind (the template's list; the
    // document's own when it has no template).
    QStringList& Settings();
    bool IsStored() const { return m_nOpenMode == 1; }
    // The lines the last save or save prompt reported.
    const QStringList& saveReport() const { return m_report; }

    CVoucherHead m_head;        // the voucher shown and edited
    CVoucherHead m_storedHead;  // as last loaded or saved
    QString m_strMakerText;
    QString m_strReviewerText;
    QString m_strGeneratorKey;  // set by the view when the generator filled the rows
    int m_nGeneratorKind = 0;
    bool m_bBrowse = false;
    int m_nCurrent = -1;
    QString m_strChosen;  // the chosen list (chosenvouchers.h)

protected:
    void OnUpdateFileSaveAs(fw::CommandState& state);
    // Save stays offered on a voucher of a closed month, so that it says why
    // it does not save.
    void OnUpdateFileSave(fw::CommandState& state);

private:
    // Positions of the columns among the shown ones (-1 when not shown).
    struct Columns {
        int summary, account, name, quantity, rate, debit, credit;
    };
    Columns ShownColumns() const;
    // The information list: emptied, and a line added (kept in m_report).
    void ClearInfo();
    void AddInfo(const QString& line);
    // The refusal of a save: information list, "存盘失败！", message box.
    bool Refuse(const QString& message);
    // Loads the voucher of a chosen-list entry into the working header.
    bool LoadEntry(const QString& entry);
    // The stored header, the maker's and reviewer's texts from the working header.
    void TakeLoadedHeader();
    // Form 1 when a row keeps quantities or a foreign currency; only to 1
    // unless both ways.
    void SwitchForm(bool bothWays);
    // Opens the chosen entries but the last in windows of their own.
    void OpenFurtherWindows(const QStringList& entries);
    // The cells of a row as a line (BuildLines' steps for the amounts).
    void ReadRowAmounts(const CKqStringArray& row, CVoucherLine& line, bool hiddenQuantity) const;
    bool Save(bool asNew);

    QListWidget* m_pInfoList = nullptr;
    QStringList m_report;
    QStringList m_ownSettings;
    // The number a new voucher was given and the month it was given for,
    // while the user has not entered one of their own.
    QString m_strProposedNumber;
    QString m_strProposedMonth;
    bool m_bClosedMonthTold = false;
};

// "名字(编号)" of an operator of the year file; empty when there is none.
QString OperatorText(const QString& operatorNo, fw::Database* db);
