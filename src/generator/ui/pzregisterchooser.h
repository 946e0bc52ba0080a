#pragma once

#include <memory>

#include "generator/pzgenerator.h"

class CKqBusyIndicator;
struct CVoucherGeneration;

// The registers of the related book in choosing mode, as a generation run
// asks for them: the stock document register (927), the settlement register
// (935) and the cost sheet register (932), each opened modally without a
// parent; the busy box while the chosen lines are read and booked.
class CPzRegisterChooser : public CPzSourceChooser {
public:
    CPzRegisterChooser();
    ~CPzRegisterChooser() override;

    bool ChooseSlips(int kind, QStringList& settings, const QString& caption, int icon,
                     fw::Database& related, QString& chosen) override;
    bool ChooseSettlements(int kind, QStringList& settings, const QString& caption, int icon,
                           fw::Database& related, QString& chosen) override;
    bool ChooseCostMonth(int kind, int startMonth, const QString& caption, int icon,
                         fw::Database& related, int& month) override;
    void SetBusy(bool busy) override;

private:
    std::unique_ptr<CKqBusyIndicator> m_busy;
};

// The voucher view's 凭证生成器 on the year file: the generator in use made
// ready, its run in the registers, the lines and chosen documents handed
// back (CDulkpzView::SetGeneratorRun). -1 when no generator is ready (the
// descriptor has said why), 0 when nothing was chosen, 1 with lines.
// Throws fw::DbError.
int RunVoucherGenerator(fw::Database& yearDb, CVoucherGeneration& out);

// Hands the ledger the generator's windows: the balance comparison (kind
// 110) and the voucher view's run. Called before the ledger module is made.
void RegisterGeneratorWindows();
