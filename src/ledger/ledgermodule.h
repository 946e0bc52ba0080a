#pragma once

// The general ledger's module number and the operation categories of its
// log entries (code module * 100 + category), which its stores write and its
// module class names.
struct LedgerModule {
    static constexpr int kModuleNo = 1;

    enum Operation {
        OpAccounts = 0,
        OpOpeningBalances = 1,
        OpVoucherClasses = 2,
        OpEntryTemplates = 3,
        OpCloseMonth = 4,
        OpVouchers = 5,
        OpExchangeTransfer = 6,
        OpGenerateVoucher = 8,  // 用凭证生成器生成凭证
    };
};
