#pragma once

#include <QString>

#include "platform/db/database.h"

// The conditions of a balance query on the ledger, as the query dialog
// (870) asks for them, and the check that accepts them: dates within the
// business year, in order, and a root account that has sub-accounts.
// Window-free; the dialog shows the refusal and puts the focus on its field.
struct CLedgerQuery {
    bool mainBook = true;
    QString startDate;  // YYYYMMDD
    QString endDate;
    QString account;         // root account, may be empty
    QString levelMode;       // "0" every level below the root, else the next level only
    int include = 0;         // main book: unreviewed lines too; second book: the other side's
    int own = 1;             // second book: this account's own lines
    int dropLevel = 0;       // leave out accounts whose closing balance is level
    int dropNoMovement = 0;  // leave out accounts without movement
    int balanceOnly = 0;     // 1 余额表, 0 余额及发生额表
};

// The date fields as typed: year, month and day of the start and the end.
struct CLedgerQueryDates {
    QString startYear, startMonth, startDay;
    QString endYear, endMonth, endDay;
};

// A refusal: the message and the dialog control that gets the focus; an
// empty message when the query is accepted.
struct CLedgerQueryRefusal {
    QString message;
    int control = 0;
    bool accepted() const { return message.isEmpty(); }
};

// Checks the typed dates (a text that is no number counts as 0) and the
// query's account against the year file's calendar and chart, in the
// dialog's order; on acceptance the query takes the two dates (with
// balance only, the start date is the end date). Throws fw::DbError when
// the chart cannot be read.
CLedgerQueryRefusal CheckLedgerQuery(CLedgerQuery& query, const CLedgerQueryDates& dates,
                                     fw::Database* db);

// How many accounts the chart of the book holds; 0 for an empty chart.
int CountChartAccounts(bool mainBook, fw::Database* db);
// Whether the chart holds the code with at least one sub-account.
bool HasChartSubAccounts(bool mainBook, const QString& code, fw::Database* db);
