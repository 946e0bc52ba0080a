/*
 * Checks the base class of the program's modules: its neutral default answers, its registration
 * with the application, and the tab label kept in the registry. Host is a small application that
 * records what is registered, and Module supplies a number, a label and a template. Create leads
 * to Initialize, which registers the template with the host; a label saved by SaveTabLabel then
 * replaces the default when a module with the same number is created later. Host must exist before
 * Create is called.
 */
#include <gtest/gtest.h>

#include <QList>

#include "base/caculate.h"
#include "base/kqdatatype.h"
#include "platform/sys/application.h"
#include "platform/sys/registry.h"

namespace {

// The smallest application that keeps a module list.
class Host : public fw::Application, public CKqModuleHost {
public:
    void AddModule(CKqDataType* module, fw::DocTemplate* docTemplate) override {
        // Takes the template along with the module, so one registration adds an entry to both
        // lists.
        modules << module;
        AddDocTemplate(docTemplate);
    }
    void AddDocTemplate(fw::DocTemplate* docTemplate) override { templates << docTemplate; }
    QString GetAppRegistryKey() const override { return "Software\\RaDevaz\\Test\\基础"; }
    const QList<CKqDataType*>& GetModules() const override { return modules; }

    // Holds plain pointers and deletes nothing; the test's modules live on the stack.
    QList<CKqDataType*> modules;
    QList<fw::DocTemplate*> templates;
};

// A module that sets its values and registers its first template as modules do.
class Module : public CKqDataType {
public:
    Module(int number, const QString& label) : m_label(label) { m_number = number; }
    void Initialize() override {
        // Number and default label are set before the base Initialize runs. The number is part of
        // the registry value name, as in tablabel_3, and the default remains if nothing is stored.
        m_nModuleNo = m_number;
        m_nResourceId = 304;
        m_strTabLabel = m_label;
        AddDocTemplate(templateToRegister);
        CKqDataType::Initialize();
    }
    int m_number;
    QString m_label;
    // An invented non-null address that merely has to be passed on and counted. It must not be
    // dereferenced.
    fw::DocTemplate* templateToRegister = reinterpret_cast<fw::DocTemplate*>(0x10);
};

TEST(ModulesDataType, TheBaseAnswersNothing) {
    CKqDataType base;
    EXPECT_EQ(base.m_nModuleNo, -1);
    EXPECT_EQ(base.m_nResourceId, 0u);
    EXPECT_TRUE(base.m_strTabLabel.isEmpty());
    EXPECT_EQ(base.GetTreePage(), nullptr);
    EXPECT_TRUE(base.CreateTreePage(nullptr));
    // The default is to raise no objection, so a module that does not care about the opening
    // period does not block a change.
    EXPECT_TRUE(base.CanChangeOpeningPeriod(13, "20081231", "20081230"));
    EXPECT_FALSE(base.OpenLogDocument());
    EXPECT_EQ(base.GetSettingsMenu(), nullptr);
    EXPECT_TRUE(base.WriteExportDescriptor().isEmpty());

    CCaculate caller;
    QString value = "kept";
    int type = 4;
    // A result of 0 means that the function is not known here, and value must then stay as the
    // caller set it.
    EXPECT_EQ(base.CallFormulaFunction(&caller, "ye", "1001", value, type), 0);
    EXPECT_EQ(value, "kept");

    QStringList tables, columns;
    base.GetReferences("OPR", tables, columns);
    EXPECT_TRUE(tables.isEmpty() && columns.isEmpty());

    // Without an application that keeps modules nothing is registered or read.
    base.Create();
    base.AddDocTemplate(nullptr);
    base.SaveTabLabel();
}

TEST(ModulesDataType, CreationRegistersTheModuleAndReadsItsStoredLabel) {
    // Removes what an interrupted run may have left; a stored tablabel_3 would break the check of
    // the default label below.
    fw::reg::deleteKey(fw::HKEY_CURRENT_USER, "Software\\RaDevaz\\Test");
    Host host;
    Module ledger(1, "复式账"), report(3, "报表");
    ledger.Create();
    report.Create();
    EXPECT_EQ(host.modules, (QList<CKqDataType*>{&ledger, &report}));
    EXPECT_EQ(host.templates.size(), 2);
    EXPECT_EQ(report.m_strTabLabel, "报表") << "no stored label: the default stays";

    report.m_strTabLabel = "月报";
    report.SaveTabLabel();
    fw::RegKey key;
    QString stored;
    ASSERT_EQ(fw::reg::openKey(fw::HKEY_CURRENT_USER, "Software\\RaDevaz\\Test\\基础", key),
              fw::RegOk);
    ASSERT_EQ(fw::reg::queryString(key, "tablabel_3", stored), fw::RegOk);
    EXPECT_EQ(stored, "月报");

    // Fresh objects with the same numbers stand in for the next program start. Just number 3 was
    // saved, so 1 keeps its default.
    Module again(3, "报表"), other(1, "复式账");
    again.Create();
    other.Create();
    EXPECT_EQ(again.m_strTabLabel, "月报");
    EXPECT_EQ(other.m_strTabLabel, "复式账");
    fw::reg::deleteKey(fw::HKEY_CURRENT_USER, "Software\\RaDevaz\\Test");
}

}  // namespace
