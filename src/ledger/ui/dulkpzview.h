#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "forms/ui/forthview.h"
#include "ledger/voucherline.h"

class QMenu;

class CDulkpzDoc;
struct AccountFacts;

// The window in which an operator enters, reads and prints one voucher: the
// grid of its voucher document with the date, number and attachment cells in
// the head, one row per line, one total row and the maker, reviewer and
// bookkeeper in the foot.
//
// What it adds to the grid: which cells may be edited (the amounts and the
// account of a line whose account is linked to the voucher generator are
// locked once the line has an amount), what a committed cell sets off (the
// account's name and kind, the mark of a code that is not a lowest-level
// account, debit and credit excluding each other, rate and amount following
// the quantity, the voucher number completed by its class), the account
// information shown while a line's account cell is current, the switch
// between the plain layout and the layout with quantity and rate when the
// account cell is left, the numbering of F2 and Ctrl+F2, the total row and
// the voucher number of multi-page printouts. The number cell takes a
// class code and digits (digits only without classes) and refuses any other
// character, keeping its text; the number proposed for a new voucher
// follows its date into another month until the user enters one; the first
// key typed into a voucher of a closed month says that it is only read.
//
// Nothing here throws: a database error is shown in a message box; in the
// account lookups it counts as a missing account, in the link check as a
// linked one, and numbering stops. An account
// that is missing or not of the lowest level is kept but marked (blue text,
// a beep); an account linked to the generator typed by hand is removed
// without a message; numbering failures go to the information list and a
// message box.
// What a run of the voucher generator hands the voucher view: the generator
// in use (-1 when none was ready), the chosen documents, the lines and a
// notice to show once they are filled in.
namespace fw {
class Database;
}

struct CVoucherGeneration {
    int generator = -1;
    QString source;
    CVoucherLineArray lines;
    QString notice;
};

class CDulkpzView : public CForthView {
    Q_OBJECT

public:
    explicit CDulkpzView(QWidget* parent = nullptr);

    CDulkpzDoc* GetDoc() const;

    // --- the grid's operations
    void InitLayout() override;
    bool GetCellValue(int row, int column, const QString& region, QString& text, QString& type,
                      int& width, int& decimals) override;
    bool IsCellEditable(int row, int column, const QString& region) override;
    // The number cell takes only what can still become a voucher number: a
    // class code, as far as typed, then digits (digits only without classes).
    bool CellTakesText(int row, int column, const QString& region, const QString& text) override;
    void OnCellCommitted(const QString& text, int row, int column, const QString& region) override;
    void OnCellEntered(int row, int column, const QString& region) override;
    void OnCellLeaving(int row, int column, const QString& region) override;
    void FillNoteFieldValues(const QString& name, QString& text) override;
    int GetCellTextColor(int column, int row, const QString& region) override;
    bool OnEnterKey() override;
    // A key typed into a voucher that is only read: the first one says so
    // when its month is closed.
    void OnReadOnlyEdit() override;
    // While printing, the number's own note and its suffix are left out and
    // its leading note carries the whole number with the page.
    bool PrepareNoteText(const CKqGridDC& dc, const CKqFormNote& note, QString& text) override;
    bool DrawSpecialCell(CKqGridDC& dc, int row, int column, const QString& region) override;
    void DrawTotalRowFrame(CKqGridDC& dc) override;
    void PrintTotals(CKqGridDC& dc) override;

    // --- its own
    // Mode 0 the first free number of the month and class, mode 1 the
    // largest plus one; into the number cell.
    void MakeVoucherNumber(int mode);
    void OnAccountEntered(const QString& text, int row, int column);
    void RecalcAmounts(const QString& text, int row, int column);
    void OnVoucherNumberEntered(const QString& text, int line, int position, const QString& region);
    void ShowAccountInfo(int row, const QString& code);
    // Fills an empty rate cell of a foreign-currency line with the rate of
    // the voucher's date.
    void ProposeExchangeRate(int row, int column);
    // Switches between the plain form and the form with quantity and rate
    // when the lines' accounts ask for the other one.
    void UpdateFormNumber();
    // After a date cell of a new voucher is entered: the proposed number
    // follows the date into another month (the document's FollowDateWithNumber).
    void FollowDateWithNumber();
    // The debit and credit sums of the rows the total row covers.
    void SumDebitCredit(const CKqGridDC& dc, double& debit, double& credit) const;
    // What the total row shows: "借-贷=" and the difference (empty when they
    // balance), the debit sum and the credit sum, with grouping.
    QStringList TotalRowTexts(const CKqGridDC& dc) const;
    // The text of the voucher number printed on a page: "第" + number, the
    // page of the pages when there are two or more, "号".
    static QString PrintedNumberText(const QString& number, int page, int pages);

    // --- commands (dulkpzviewcommands.cpp)
    const fw::CommandTable* commandTable() const override;
    // Nonzero when the command may run now; 1 for commands without a rule.
    int IsCommandEnabled(unsigned id) override;
    // Inserts the view's entries before the grid menu's 剪切.
    void AddContextMenuItems(QMenu* menu) override;
    // Shows the chosen voucher after (previous 0) or before (1) the shown
    // one; nonzero when another voucher is shown.
    int MoveToVoucher(int previous);
    void OnKeyF2();
    // The account directory: on an editable account cell it picks the cell's
    // account, elsewhere it only browses.
    void OnAccountDirectory();
    void OnMakeLargestNumber() { MakeVoucherNumber(1); }
    void OnMakeFreeNumber();
    void OnPreviousVoucher() { MoveToVoucher(0); }
    void OnNextVoucher() { MoveToVoucher(1); }
    // Reviews the shown voucher of another maker, or cancels the review of
    // a voucher this operator reviewed; a refusal is shown.
    void OnReviewToggle();
    void OnUpdateCommand(fw::CommandState& state);
    // Prints every chosen voucher without the print dialog, onto a
    // pre-printed form with formPrint, and shows the first one again.
    void PrintChosenVouchers(bool formPrint);
    void OnPrintSeveral() { PrintChosenVouchers(false); }
    void OnFormPrintSeveral() { PrintChosenVouchers(true); }
    // Inserts the lines as rows before the current row, entered as if typed
    // (the document's InsertLines); no lines: a message and nothing changes.
    void FillFromLines(const CVoucherLineArray& lines);
    // Lets the operator choose an entry template, runs it for the voucher's
    // date (dialog 877) and fills its lines in.
    void OnEntryTemplate();
    // Fills in the exchange gain/loss lines of the voucher's month.
    void OnTransferExchange();
    // 凭证生成器...: the voucher generator in use fills the voucher from the
    // related book's documents the operator chooses, and the document
    // remembers them for the write-back at saving.
    void OnFillFromGenerator();
    // The generator's run, which lives above the ledger; installed at start-up.
    using GeneratorRun = std::function<int(fw::Database& yearDb, CVoucherGeneration& out)>;
    static void SetGeneratorRun(GeneratorRun run);
    // The exchange gain/loss lines of the month, under the progress box; the
    // number of lines (0 after an engine error, which is shown).
    int MakeExchangeLines(const QString& month, CVoucherLineArray& lines);
    void OnInitialUpdate() override;

    // Set while the rows are filled by the voucher generator: every cell is
    // editable.
    int m_nFilling = 0;

private:
    // The beep for a code that is no lowest-level account, and the redraw
    // of the row's account and name.
    void ShowTakenAccount(const AccountFacts& facts, const QString& code, int row, int column);
    // The layout again after the document switched its form, the current
    // cell kept.
    void ShowSwitchedForm();
    bool HeaderIsValid(CDulkpzDoc* doc);
    void NumberVoucher(int mode);
    bool NumberTakesOnlyDigits() const;
    int Column(int field) const;
    int FieldOf(int column) const;
    QString NoteName(int line, int position, const QString& region) const;
    // The row's account code, or empty without an account column.
    QString AccountCode(int row) const;
    void AddInfo(const QString& line);
    void ClearInfo();
    // The information list says what the chart says of the code.
    void ListAccountInfo(const QString& code, const AccountFacts& facts);
    void TellUnpostableAccount(int row);
};
