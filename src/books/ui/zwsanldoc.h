#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

#include "books/accountbookrows.h"
#include "books/columnledger.h"
#include "books/ledgerdetailreader.h"
#include "books/ledgerrow.h"
#include "books/qtyledger.h"
#include "books/ui/ledgerbookdoc.h"

// The account book (会计账簿, document kind 102, template code 0101): the
// ledger history of one account, an account with its sub-accounts, or a
// list or pattern of accounts over a range of business months. The layout
// follows the account: three-column, quantity, foreign currency or
// multi-column (accountbook::FormForQuery); each layout is its own stored
// definition. Opened from the template box (the account directory asks the
// query) or by drill-down with a first month, a last month and an account.
//
// Rows: one text per shown column, then the date YYYYMMDD and the voucher
// number as hidden cells, written from the book's records when they are
// asked for. The book only reads; it has nothing to save.
//
// A detail three-column book loads its first screen at once (the opening row
// and the lines of its first days, CLedgerDetailReader::ReadFirstPage) and
// the rest once the window is shown: LoadRows leaves IsLoading() true, and
// the view calls LoadMore, which reads the next part of the rest, until the
// book is complete; FinishLoading reads every part left before printing or
// saving. The carry line and the computed columns of the rows are the same
// as those of a book loaded whole. A load that is stopped (StopLoading: the
// person stopped it, or a part failed for another reason than a file in
// use) leaves the book incomplete, IsStopped() true and IsLoading() false,
// until FinishLoading reads the rest or LoadRows reads the book again; a
// FinishLoading that fails leaves a stopped book stopped, with the words
// of its failure. A reading of the book again that failed leaves a whole
// book as it was read before, IsAsItWas() true, until LoadRows reads it.
//
// Errors: the queries throw fw::DbError; the document template shows it
// when the book opens, the view when it refreshes or loads on. A read that
// fails leaves the rows as they were (a book loading stays loading).
class CZwSanLDoc : public CLedgerBookDoc {
public:
    CZwSanLDoc();
    void OnInitDocument() override;
    // The multi-column book's sub-account columns, then "#fy" of the blocks.
    void OnFormDefLoaded(CKqFormDef& def) override;
    void OnColumnsBuilt(CKqFormDef& def) override;
    bool IsReadOnly() override { return true; }
    bool ApplyOpenArgs(const QStringList& args) override;
    // The account directory in its query mode; false when it is cancelled.
    bool PromptQuery(int openMode) override;
    // A book the file in use keeps from opening gives its account directory back.
    bool AsksQueryAgainWhenInUse() const override { return true; }
    void LoadData() override;
    // Over the whole book: reads the rest first.
    void SaveAsText() override;

    // The account's names, several-accounts mode, caption, unit and layout
    // (rebuilt when the form changes), title and detail flag.
    virtual void PrepareAccount();
    // The rows of the current query; the number of book rows.
    virtual int LoadRows();
    virtual int BuildThreeColumnRows(const CLedgerRowArray& records);
    virtual int BuildQuantityRows(const CQtyLedgerLineArray& records);
    virtual int BuildMultiColumnRows(const CColumnLedgerRowArray& records);
    void SetBookTitle(int form);

    bool IsLoading() const { return m_reader != nullptr && !m_stopped; }
    // The book's rest is still to read, and nothing reads it on.
    bool IsStopped() const { return m_reader != nullptr && m_stopped; }
    // Stops the load, with the words of the read that failed, if one did.
    void StopLoading(const QString& failure = QString());
    // The words of the read that stopped the book; empty when the person did.
    const QString& LoadFailure() const { return m_loadFailure; }
    // Reads the next part of the book into the rows, bringing those read
    // before up to date; returns how many rows it added.
    int LoadMore();
    // Reads every part left, of a book loading or stopped, beginning the
    // count of the reader's fruitless restarts anew: what kept a stopped
    // book from ending may be over.
    void FinishLoading();
    // The book reads again what it read before: a commit changed it.
    bool ReadingAgain() const { return m_reader && m_reader->ReadingAgain(); }
    // The rows are the book as read before a reading of it again failed,
    // with the words of that failure (empty when the person gave up the
    // wait); false once LoadRows has read it.
    bool IsAsItWas() const { return m_asItWas; }
    const QString& RefreshFailure() const { return m_refreshFailure; }
    // A reading of the book again failed and left its rows as they were.
    void KeepAsItWas(const QString& failure);
    // The months read and the months in all while loading.
    int MonthsLoaded() const { return m_reader ? m_reader->MonthsRead() : 0; }
    int MonthsToLoad() const { return m_reader ? m_reader->MonthCount() : 0; }
    // Of the month after those loaded whole, the date (YYYYMMDD) up to which
    // its lines are loaded; empty when there is none.
    QString DayLoaded() const { return m_reader ? m_reader->DayRead() : QString(); }
    // The sub-account columns and the multi-column rows; the row count.
    int PrepareMultiColumns(CColumnLedgerRowArray& rows);

    void StoreSetting(int item, const QString& value);
    // The hidden cells of a row.
    QString RowDate(int row) const;
    QString RowVoucher(int row) const;

    QString m_strAccount;
    QString m_strAccountName;
    QString m_strFirstMonth = QStringLiteral("01");
    QString m_strLastMonth = QStringLiteral("12");
    QString m_strYear;
    QString m_strPeriodCaption;
    QString m_strUnitNote;
    int m_nOutputMode = 0;
    int m_nDetail = 1;
    int m_nSeveralAccounts = 0;
    int m_nInclude = 0;
    int m_nOwn = 1;
    int m_nColumnCount = 0;
    int m_nDebitColumnCount = 0;
    int m_nMultiColumn = 0;
    int m_nHideEmptyColumns = 1;
    QStringList m_columnCodes;
    QStringList m_columnNames;
    QVector<int> m_columnWidths;

private:
    // The first book rows that show without waiting: about a screen page.
    static constexpr int kFirstRecords = 60;

    // Reads the calendar of the file: throws fw::DbError.
    accountbook::CarryRule MakeCarryRule() const;
    // The opening row and first screen of a detail book, the rest left to
    // LoadMore; the records read.
    int LoadFirstScreen();
    std::unique_ptr<CLedgerDetailReader> m_reader;
    bool m_stopped = false;  // the rest of the book is left unread
    QString m_loadFailure;
    bool m_asItWas = false;  // a reading again failed, the rows are older
    QString m_refreshFailure;
    // Replaces the rows by the book's rows; their number.
    int TakeRows(std::unique_ptr<CKqRowSource> rows);
};
