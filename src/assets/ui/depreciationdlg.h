#pragma once

#include "ledger/ui/makevoucherdlg.h"

// The depreciation voucher: dialog 796 with the explanation of the run.
// The user gives the date, the number and the attachments; the lines are
// every card's depreciation in the voucher's month (CDepreciationRun), and
// the base merges, checks and saves them as one unreviewed voucher. A month
// that has a depreciation voucher already is named below the explanation.
class CDepreciationDlg : public CMakeVoucherDlg {
    Q_OBJECT

public:
    // month: the month the voucher is offered for, two digits.
    CDepreciationDlg(fw::Database* db, const QString& month);

protected:
    bool BuildLines() override;
    // Says when the month already has a depreciation voucher: another run
    // books the month's depreciation a second time.
    void OnMonthChosen(const QString& month) override;
};
