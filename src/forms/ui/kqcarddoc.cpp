/*
 * Extends the form document's command table so that a card answers the save-as-text command's
 * state request by disabling it.
 */
#include "forms/ui/kqcarddoc.h"

#include "res/commandids.h"

const fw::CommandTable* CKqCardDoc::commandTable() const {
    static const auto table = fw::CommandTableOf<CKqCardDoc>(CKqDoc::commandTable())
                                  .update(res::ID_KQ_SAVE_AS_TEXT, &CKqCardDoc::OnUpdateSaveAsText);
    return &table;
}

void CKqCardDoc::OnUpdateSaveAsText(fw::CommandState& state) {
    state.enable(false);
}
