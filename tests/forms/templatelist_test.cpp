// The template box's list of templates through its commands: copies added,
// deleted and pasted within and across data files, document structures
// exported and imported into another set of books, and the right these
// changes need.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "base/kqdbset.h"
#include "forms/kqtemplatestore.h"
#include "forms/ui/formchildfrm.h"
#include "forms/ui/formdatatype.h"
#include "forms/ui/kqdoc.h"
#include "forms/ui/kqdoctemplate.h"
#include "forms/ui/kqtemplatelist.h"
#include "platform/ui/view.h"
#include "res/commandids.h"
#include "shell/kqlogtask.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace {

constexpr int kKind = 961;

class ListDoc : public CKqDoc {
public:
    void InitDefaultFormDef(CKqFormDef& def) override {
        def.sFna = QStringLiteral("日记账");
        def.nTopNum = 1;
    }
    void InitDefaultColumns(CKqFormDef& def) override {
        def.m_formulas = {
            CKqFormFormula(101, 1010, 0, 0, QStringLiteral("摘要/MDBSTRING/LEFT/00/0/")),
            CKqFormFormula(102, 1212, 2, 2, QStringLiteral("金额/NUMBER/RIGHT/10/0/")),
        };
    }
    void InitDefaultHeaderBlocks(CKqFormDef& def) override {
        def.m_topWords = {CKqFormTopWord(1, 1, 1, 1, QStringLiteral("摘要")),
                          CKqFormTopWord(2, 1, 2, 1, QStringLiteral("金额"))};
    }
};

class ListModule : public CFormDataType {
public:
    void Initialize() override {
        m_nModuleNo = 1;
        m_strTabLabel = QStringLiteral("复式账");
        auto* t = CKqDocTemplate::create<ListDoc, CFormChildFrm, fw::View>(600, kKind, true);
        t->ModuleNo = 1;
        t->AddFormEntry(0, QStringLiteral("日记账"), QStringLiteral("现金日记账"), 0,
                        QStringLiteral("0001"), 130);
        AddDocTemplate(t);
        CFormDataType::Initialize();
    }
};

class TemplateBox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.OpenParamDatabase());
        for (const QString& file : {first, second}) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
            fw::Database db;
            db.create(file);
            app.CreateDataFileSchema(&db);
            app.InsertDefaults(&db, 2008);
        }
        Open(first);
        module = app.CreateModule<ListModule>();
        frame = new CKqMainFrm(&app);
        ASSERT_TRUE(frame->Create());
        app.setMainWindow(frame);
        list = module->TemplateList();
        ASSERT_NE(list, nullptr);
        // The registered template is stored the first time it is laid out.
        ListDoc doc;
        doc.m_pDB = GetCurDatabase();
        doc.m_nFlag = kKind;
        ASSERT_TRUE(doc.RebuildLayout());
        list->Refresh();
    }
    void TearDown() override {
        for (fw::DocTemplate* t : app.GetDocTemplates()) t->CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.setMainWindow(nullptr);
        delete frame;
        CKqLogTask::EndWork("");
    }
    void Open(const QString& file) {
        CKqLogTask::EndWork("");
        ASSERT_TRUE(app.GetEnvironment().Open(file, "101", false, "zwd"));
        app.GetEnvironment().LoadRights();
        ASSERT_TRUE(CKqLogTask::StartWork(""));
    }
    void Select(int row) {
        list->clearSelection();
        list->topLevelItem(row)->setSelected(true);
    }
    // Rows as "kind form name".
    QStringList Rows() {
        QStringList rows;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            rows << list->topLevelItem(r)->text(1) + u' ' + list->topLevelItem(r)->text(2) + u' ' +
                        list->topLevelItem(r)->text(0);
        return rows;
    }
    qint32 Stored(const QString& table, int form) {
        return QueryScalarLong(
            GetCurDatabase(),
            {QStringLiteral("SELECT Count(*) FROM %1 WHERE nFlag=? AND nForm=?").arg(table),
             {kKind, form}});
    }
    qint32 LogCount(const QString& where) {
        return QueryScalarLong(&app.GetLogDatabase(), "SELECT Count(*) FROM KqLog WHERE " + where);
    }

    kqtest::ScriptedInteraction ui;
    kqtest::TempDir dir;
    QString first = dir.file("甲单位/2008.zwd");
    QString second = dir.file("乙单位/2008.zwd");
    kqtest::TestApp app{dir.file("korvane")};
    ListModule* module = nullptr;
    CKqMainFrm* frame = nullptr;
    CKqTemplateList* list = nullptr;
};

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
    CKqLogTask::EndWork("");
    ASSERT_TRUE(app.GetEnvironment().Open(first, "102", false, "zwd"));
    app.GetEnvironment().LoadRights();
    ASSERT_TRUE(CKqLogTask::StartWork(""));
    list->Refresh();
    GetCurDatabase()->execute(QStringLiteral("Delete From pwr Where opno='102' And pwr='0005'"));
    app.GetEnvironment().LoadRights();
    ASSERT_FALSE(CKqTemplateList::MayChangeTemplates());
    Select(0);
    fw::runCommand(*list, res::ID_KQ_ADD_TEMPLATE);
    EXPECT_EQ(ui.messageTexts().last(), refusal);
    EXPECT_EQ(Rows(), QStringList({"961 0 日记账"}));
    ui.chooseFileNext(dir.file("结构.zwdtempl"));
    fw::runCommand(*list, res::ID_KQ_IMPORT_STRUCTURE);
    EXPECT_EQ(ui.messageTexts().size(), 2);
    EXPECT_EQ(ui.messageTexts().last(), refusal);
}

}  // namespace
