#pragma once

// The administration's book with the program's application object and
// ledger module, for the tests of its dialogs and commands.

#include "admin/core/adminbook.h"
#include "ledger/ui/zwdatatype.h"
#include "support/testapp.h"

namespace kqtest {

using AdminWindowBook = AdminBookOf<TestApp, CZwDataType>;

}  // namespace kqtest
