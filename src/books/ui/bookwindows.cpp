#include "books/ui/bookwindows.h"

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
        CZwSanLDoc::kKind, [] { return new CZwSanLDoc; }, [] { return new CZwSanLView; });
    CZwDataType::SetDocumentWindows(
        CZwFaShengEDoc::kKind, [] { return new CZwFaShengEDoc; },
        [] { return new CZwFaShengEView; });
    CZwDataType::SetDocumentWindows(
        CMarkyDoc::kKind, [] { return new CMarkyDoc; }, [] { return new CMarkyView; });
    CZwDataType::SetDocumentWindows(
        CKqxmDoc3::kKind, [] { return new CKqxmDoc3; }, [] { return new CKqxmView3; });
    CZwDataType::SetDocumentWindows(
        CZwSubtPrnDoc::kKind, [] { return new CZwSubtPrnDoc; }, [] { return new CZwSubtPrnView; });
}
