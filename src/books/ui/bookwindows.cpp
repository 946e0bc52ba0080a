#include "books/ui/bookwindows.h"

#include "books/ui/zwfashengedoc.h"
#include "books/ui/zwfashengeview.h"
#include "books/ui/zwsanldoc.h"
#include "books/ui/zwsanlview.h"
#include "ledger/ui/zwdatatype.h"

void RegisterBookWindows() {
    CZwDataType::SetDocumentWindows(
        CZwSanLDoc::kKind, [] { return new CZwSanLDoc; }, [] { return new CZwSanLView; });
    CZwDataType::SetDocumentWindows(
        CZwFaShengEDoc::kKind, [] { return new CZwFaShengEDoc; },
        [] { return new CZwFaShengEView; });
}
