/*
 * Builds a gtest fixture with one form module, a main window and the template list that the tests
 * drive. SetUp creates two data files with schema and defaults, opens the first and lays a
 * document out once, so that the list has a stored template to show. Tests then select rows, run
 * commands on the list and read the outcome back from its rows, the stored tables and the log. The
 * open data file is shared state: a test that switches to the second one lays out a document there
 * and refreshes the list before reading it.
 */
#pragma once

// The template box of a form module with one document kind over two sets of
// books, for the tests of the template list and the properties sheet.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>

#include "base/kqdbset.h"
#include "forms/ui/formchildfrm.h"
#include "forms/ui/formdatatype.h"
#include "forms/ui/kqdoc.h"
#include "forms/ui/kqdoctemplate.h"
#include "forms/ui/kqtemplatelist.h"
#include "platform/ui/view.h"
#include "shell/kqlogtask.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace kqtemplatebox {

// Ties the parts together: the template is registered under this kind, the documents carry it in
// m_nFlag, and Stored filters by it.
constexpr int kKind = 961;

// Two columns, the first always shown, with their header blocks; a system
// date field and a user page-number field in the head.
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
    void InitDefaultNotes(CKqFormDef& def) override {
        def.m_notes = {
            CKqFormNote(0, 0, 1000, 1, 1, QStringLiteral("日期"), QStringLiteral("系统生成")),
            CKqFormNote(0, 0, 80, 1, 0, QStringLiteral("页码"), QStringLiteral("第 #pp 页"))};
    }
    // Goes by the formula's field number and not by the index, so the answer stays with the column
    // if the formulas change places.
    int GetColumnVisibility(const CKqFormDef& def, int index) override {
        return def.m_formulas.at(index).FieldNo() == 1 ? 1 : 2;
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
    // Documents close first, while the frame still exists. No event loop runs here, so deferred
    // deletions have to be delivered by hand. The application lets go of the frame before it is
    // deleted and so keeps no pointer to a dead window.
    void TearDown() override {
        for (fw::DocTemplate* t : app.GetDocTemplates()) t->CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.setMainWindow(nullptr);
        delete frame;
        CKqLogTask::EndWork("");
    }
    // Ends the running log task before the data file changes and starts a new one after it. Rights
    // are loaded after the opening because they depend on the operator op. Returns void, as the
    // ASSERT macros require.
    void Open(const QString& file, const char* op = "101") {
        CKqLogTask::EndWork("");
        ASSERT_TRUE(app.GetEnvironment().Open(file, op, false, "zwd"));
        app.GetEnvironment().LoadRights();
        ASSERT_TRUE(CKqLogTask::StartWork(""));
    }
    // The row must exist: topLevelItem gives null outside the list.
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
    // Stored rows of the kind's form in a table, under a further condition.
    qint32 Stored(const QString& table, int form, const QString& more = QString()) {
        // The table name and the further condition go into the text as they are, so more has to
        // begin with " AND"; kind and form are bound. A copy of the template counts 2 in
        // KqFormFormula, one for each column.
        return QueryScalarLong(
            GetCurDatabase(),
            {QStringLiteral("SELECT Count(*) FROM %1 WHERE nFlag=? AND nForm=?").arg(table) + more,
             {kKind, form}});
    }
    qint32 LogCount(const QString& where) {
        return QueryScalarLong(&app.GetLogDatabase(), "SELECT Count(*) FROM KqLog WHERE " + where);
    }

    // Declaration order matters from here: the two paths and app are initialised from dir, and
    // members are destroyed in reverse, so the folder outlives the application that works in it.
    kqtest::ScriptedInteraction ui;
    kqtest::TempDir dir;
    QString first = dir.file("甲单位/2008.zwd");
    QString second = dir.file("乙单位/2008.zwd");
    kqtest::TestApp app{dir.file("korvane")};
    ListModule* module = nullptr;
    // Null until SetUp gets there; gtest runs TearDown after a failed SetUp too, and deleting null
    // does nothing.
    CKqMainFrm* frame = nullptr;
    CKqTemplateList* list = nullptr;
};

}  // namespace kqtemplatebox
