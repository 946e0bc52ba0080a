/*
 * Gives the ledger module a pair of factories for each document kind of the books, one making the
 * document and one its view. The ledger module thus opens these windows without including their
 * classes. The lambdas capture nothing, so they stay valid after the function returns, and each
 * call makes a new object.
 */
#include "books/ui/bookwindows.h"

#include "books/accountbookform.h"
#include "books/accountcatalogue.h"
#include "books/balancetable.h"
#include "books/interesttable.h"
#include "books/ledgersearchform.h"
#include "books/ui/kqxmdoc3.h"
#include "books/ui/kqxmview3.h"
#include "books/ui/markydoc.h"
#include "books/ui/markyview.h"
#include "books/ui/zwfashengedoc.h"
#include "books/ui/zwfashengeview.h"
#include "books/ui/zwsanldoc.h"
#include "books/ui/zwsanlview.h"
#include "books/ui/zwsubtprndoc.h"
#include "books/ui/zwsubtprnview.h"
#include "ledger/ui/zwdatatype.h"

void RegisterBookWindows() {
    CZwDataType::SetDocumentWindows(
        accountbook::kKind, [] { return new CZwSanLDoc; }, [] { return new CZwSanLView; });
    CZwDataType::SetDocumentWindows(
        balancetable::kKind, [] { return new CZwFaShengEDoc; }, [] { return new CZwFaShengEView; });
    CZwDataType::SetDocumentWindows(
        ledgersearch::kKind, [] { return new CMarkyDoc; }, [] { return new CMarkyView; });
    // CKqxmView3 casts its document to CKqxmDoc3 and is idle without one, so these two classes
    // must stay paired.
    CZwDataType::SetDocumentWindows(
        interesttable::kKind, [] { return new CKqxmDoc3; }, [] { return new CKqxmView3; });
    CZwDataType::SetDocumentWindows(
        accountcatalogue::kKind, [] { return new CZwSubtPrnDoc; },
        [] { return new CZwSubtPrnView; });
}
