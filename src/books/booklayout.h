#pragma once

#include "forms/kqformdef.h"

// The default definition of one kind of the ledger's output documents, as
// the functions of its core that build it: the title and header rows, the
// columns of the definition's form (def.nForm) in the main book or the
// second one, which of them show, the note fields and the column-header
// blocks (none: a block over each shown column). Nothing here throws.
struct CBookLayout {
    void (*initFormDef)(CKqFormDef& def);
    void (*initColumns)(CKqFormDef& def, bool mainBook);
    // 0 hide, 1 show, 2 keep the stored state.
    int (*columnVisibility)(int field, int form, bool mainBook);
    void (*initNotes)(CKqFormDef& def);
    void (*initHeaderBlocks)(CKqFormDef& def) = nullptr;
};
