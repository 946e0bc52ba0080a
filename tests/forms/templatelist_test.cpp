// The template box's list of templates through its commands: copies added,
// deleted and pasted within and across data files, document structures
// exported and imported into another set of books, and the right these
// changes need.
#include <QFile>
#include <QScopeGuard>

#include "forms/kqtemplatestore.h"
#include "res/commandids.h"
#include "templatebox.h"

namespace {

using namespace kqtemplatebox;

TEST_F(TemplateBox, CopiesAreAddedPastedAndDeleted) {
    ASSERT_EQ(Rows(), QStringList({"961 0 日记账"}));
    Select(0);
    fw::runCommand(*list, res::ID_KQ_ADD_TEMPLATE);
    EXPECT_EQ(Rows(), QStringList({"961 0 日记账", "961 1 复件_日记账"}));
    EXPECT_EQ(Stored("KqFormFormula", 1), 2);
    EXPECT_EQ(LogCount("nTaskID=14 AND sNote='增加文档模板：复件_日记账'"), 1);

    // A paste in the same data file makes the next copy; "复件_" once.
    Select(1);
    fw::runCommand(*list, res::ID_EDIT_COPY);
    fw::runCommand(*list, res::ID_EDIT_PASTE);
    EXPECT_EQ(Rows().last(), "961 2 复件_日记账");

    // Deleting asks; only copies go and the registered row stays selected.
    ui.answerNext(fw::MsgAnswer::Yes);
    list->selectAll();
    fw::runCommand(*list, res::ID_KQ_DELETE);
    EXPECT_EQ(ui.messageTexts().last(), "真的要删除文档模扳吗？");
    EXPECT_EQ(Rows(), QStringList({"961 0 日记账"}));
    EXPECT_EQ(Stored("KqFormList", 1) + Stored("KqFormList", 2), 0);
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());
}

TEST_F(TemplateBox, StructuresTravelToAnotherSetOfBooks) {
    // The temporary databases are made in a temporary folder of the test's.
    const QString temp = dir.file("tmp");
    ASSERT_TRUE(QDir().mkpath(temp));
    const QByteArray systemTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", systemTemp); });
    Select(0);
    fw::runCommand(*list, res::ID_KQ_ADD_TEMPLATE);
    // The copy gets a title of its own before it travels.
    CKqStoredTemplate stored;
    ASSERT_TRUE(CKqTemplateStore::Load(GetCurDatabase(), kKind, 1, stored));
    stored.def.sFna = QStringLiteral("银行日记账");
    CKqTemplateStore::Write(GetCurDatabase(), stored, 1, 1);
    list->Refresh();
    list->selectAll();
    const QString archive = dir.file("结构.zwdtempl");
    ui.chooseFileNext(archive);
    fw::runCommand(*list, res::ID_KQ_EXPORT_STRUCTURE);
    EXPECT_EQ(ui.messageTexts().last(),
              QStringLiteral("已成功地将文档结构卸出到文件：%1！").arg(archive));

    Open(second);
    ListDoc doc;
    doc.m_pDB = GetCurDatabase();
    doc.m_nFlag = kKind;
    ASSERT_TRUE(doc.RebuildLayout());
    list->Refresh();
    ASSERT_EQ(Rows(), QStringList({"961 0 日记账"}));
    // The registered template exists: No makes it a copy, numbered on; the
    // next definition of the kind meets that copy and is numbered on again.
    ui.answerNext(fw::MsgAnswer::No);
    ui.answerNext(fw::MsgAnswer::No);
    ui.chooseFileNext(archive);
    fw::runCommand(*list, res::ID_KQ_IMPORT_STRUCTURE);
    EXPECT_EQ(ui.messageTexts().count(QStringLiteral("日记账\n\n　　已存在，覆盖吗？")), 2);
    EXPECT_EQ(ui.messageTexts().last(),
              QStringLiteral("已成功地从文件：%1中载入文档结构！").arg(archive));
    EXPECT_EQ(Rows(), QStringList({"961 0 日记账", "961 1 日记账", "961 2 银行日记账"}));

    // A damaged archive changes nothing and says so.
    QFile damaged(dir.file("坏.zwdtempl"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not an archive");
    damaged.close();
    const int told = int(ui.messageTexts().size());
    ui.chooseFileNext(damaged.fileName());
    fw::runCommand(*list, res::ID_KQ_IMPORT_STRUCTURE);
    EXPECT_EQ(Rows().size(), 3);
    EXPECT_GT(ui.messageTexts().size(), told);
    EXPECT_FALSE(ui.messageTexts().mid(told).join(u'|').contains(QStringLiteral("已成功")));
    // No temporary database stays behind.
    EXPECT_TRUE(QDir(temp).isEmpty());
}

TEST_F(TemplateBox, APasteFromAnotherSetOfBooksKeepsNumberAndTitleAndAsksBeforeReplacing) {
    Select(0);
    fw::runCommand(*list, res::ID_KQ_ADD_TEMPLATE);
    Select(1);
    fw::runCommand(*list, res::ID_EDIT_COPY);

    Open(second);
    ListDoc doc;
    doc.m_pDB = GetCurDatabase();
    doc.m_nFlag = kKind;
    ASSERT_TRUE(doc.RebuildLayout());
    list->Refresh();
    fw::runCommand(*list, res::ID_EDIT_PASTE);
    EXPECT_EQ(Rows(), QStringList({"961 0 日记账", "961 1 复件_日记账"}));
    EXPECT_EQ(Stored("KqFormFormula", 1), 2);
    EXPECT_EQ(
        LogCount(QStringLiteral("nTaskID=14 AND sNote='从%1粘贴文档模板：复件_日记账'").arg(first)),
        1);

    // The copy is here now: No leaves it, Yes replaces it.
    ui.answerNext(fw::MsgAnswer::No);
    fw::runCommand(*list, res::ID_EDIT_PASTE);
    ui.answerNext(fw::MsgAnswer::Yes);
    fw::runCommand(*list, res::ID_EDIT_PASTE);
    EXPECT_EQ(ui.messageTexts().filter(QStringLiteral("该文档模扳已存在，覆盖吗？")).size(), 2);
    EXPECT_EQ(Rows(), QStringList({"961 0 日记账", "961 1 复件_日记账"}));
    EXPECT_EQ(LogCount(QStringLiteral("nTaskID=14 AND sNote Like '从*粘贴文档模板：*'")), 2);
}

TEST_F(TemplateBox, ChangingTemplatesNeedsTheAdministratorOrTheSpecialPrintRight) {
    const QString refusal =
        QStringLiteral("只有系统管理员或有“特殊打印设置”权限的操作员才能修改文档模板！");
    GetCurDatabase()->execute(QStringLiteral("Delete From pwr Where opno='102' And pwr='0005'"));
    Open(first, "102");
    list->Refresh();
    ASSERT_FALSE(CKqTemplateList::MayChangeTemplates());
    Select(0);
    fw::runCommand(*list, res::ID_KQ_ADD_TEMPLATE);
    EXPECT_EQ(ui.messageTexts().last(), refusal);
    EXPECT_EQ(Rows(), QStringList({"961 0 日记账"}));
    ui.chooseFileNext(dir.file("结构.zwdtempl"));
    fw::runCommand(*list, res::ID_KQ_IMPORT_STRUCTURE);
    EXPECT_EQ(ui.messageTexts().size(), 2);
    EXPECT_EQ(ui.messageTexts().last(), refusal);
    // Nor does the properties sheet open for it.
    fw::runCommand(*list, res::ID_KQ_DOC_PROPERTIES);
    EXPECT_EQ(ui.messageTexts(), QStringList({refusal, refusal, refusal}));
    EXPECT_TRUE(ui.modals().isEmpty());
}

}  // namespace
