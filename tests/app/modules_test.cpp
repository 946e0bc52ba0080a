// The product's modules as the program registers them.
#include <gtest/gtest.h>

#include "app/ui/kqaccountapp.h"
#include "forms/ui/kqdoctemplate.h"
#include "support/scriptedinteraction.h"

namespace {

// The ledger offers every kind of its documents, each with its windows, in
// the order of its template list; the report module comes second.
TEST(AccountAppModules, TheLedgerOffersEveryKindInItsOrder) {
    kqtest::ScriptedInteraction ui;
    CKqAccountApp app;
    app.SetIdentity();
    app.RegisterModules();
    ASSERT_EQ(app.GetModules().size(), 2);
    EXPECT_EQ(app.GetModules().first()->m_nModuleNo, 1);
    QList<int> kinds;
    for (fw::DocTemplate* t : app.GetDocTemplates())
        if (auto* k = dynamic_cast<CKqDocTemplate*>(t); k && k->ModuleNo == 1) kinds << k->DocKind;
    EXPECT_EQ(kinds, (QList<int>{100, 101, 102, 107, 106, 108, 110, 109, 111}));
}

}  // namespace
