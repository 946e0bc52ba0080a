/*
 * Checks that a form module keeps its page style as one row of the parameter database, reads it
 * back from there, and opens the log document when asked.
 */
#include <gtest/gtest.h>

#include "base/kqdbset.h"
#include "forms/ui/formdatatype.h"
#include "shell/ui/kqapp.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace {

class LedgerLike : public CFormDataType {
public:
    void Initialize() override {
        m_nModuleNo = 1;
        m_strTabLabel = "复式账";
        AddDocTemplate(nullptr);
        CFormDataType::Initialize();
    }
};

TEST(ModulesFormDataType, PageStyleRoundTripsThroughTheParameterDatabase) {
    kqtest::ScriptedInteraction ui;
    kqtest::TempDir dir;
    kqtest::TestApp app(dir.file("korvane"));
    ASSERT_TRUE(app.OpenParamDatabase());
    auto* module = app.CreateModule<LedgerLike>();
    ASSERT_EQ(app.FindModule(1), module);

    // A style set by hand shows whether loading without a stored row overwrites the field.
    module->m_nPageStyle = CFormDataType::StyleSmallIcon;
    module->LoadPageStyle();
    EXPECT_EQ(module->m_nPageStyle, CFormDataType::StyleSmallIcon) << "no row: unchanged";

    module->m_nPageStyle = CFormDataType::StyleReport;
    module->SavePageStyle();
    // The second save must update the row instead of adding another; the count below proves it.
    module->SavePageStyle();
    EXPECT_EQ(QueryScalarLong(&app.GetParamDB(), "Select Count(*) From SysCsTab Where Cs=1201"), 1);
    EXPECT_EQ(QueryScalarString(&app.GetParamDB(),
                                "Select RTrim(CsVal) From SysCsTab Where Cs=1201 And CsN=1"),
              "1");

    // 7 is 111 in binary, and keeping the two lowest bits leaves 3, the list style.
    app.GetParamDB().execute("Update SysCsTab Set CsVal='7' Where Cs=1201 And CsN=1");
    module->LoadPageStyle();
    EXPECT_EQ(module->m_nPageStyle, CFormDataType::StyleList) << "two lowest bits";

    EXPECT_TRUE(module->OpenLogDocument()) << "the form module answers the log command";
}

}  // namespace
