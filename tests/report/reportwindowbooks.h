#pragma once

// The report books with the program's application object and report
// module, for the tests of report windows and of the module's own commands.

#include "report/core/report_books.h"
#include "report/core/tree_books.h"
#include "report/ui/bbdatatype.h"
#include "support/testapp.h"

namespace kqtest {

using ReportWindowApp = ReportAppOf<TestApp, CBbDataType>;
using ReportWindowBooks = ReportBooksOf<TestApp, CBbDataType>;
using TreeWindowBooks = TreeBooksOf<TestApp, CBbDataType>;

}  // namespace kqtest
