#pragma once

// Hands the ledger module the windows of the account book (kind 102) and of
// the balance and period-amount table (kind 106), which live above it; the
// application calls it before the ledger module is made.
void RegisterBookWindows();
