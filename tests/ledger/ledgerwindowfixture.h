#pragma once

// The ledger's windows at work: an application whose module list holds the
// ledger (its templates built with the windows the test registers first), a
// new year file that the test fills, opened for an operator with the main
// window and the operation log. The voucher, book and card window tests
// stand on it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <ostream>

#include "forms/ui/kqdoctemplate.h"
#include "ledger/ui/zwdatatype.h"
#include "shell/kqlogtask.h"
#include "shell/ui/kqmainfrm.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace kqtest {

class LedgerWindowTest : public ::testing::Test {
protected:
    // The year file of the year, opened for the operator.
    LedgerWindowTest(int year, const QString& operatorNo) : m_year(year), m_operator(operatorNo) {}

    // The windows of the layers above that the ledger's templates take.
    virtual void RegisterWindows() {}
    // The test's rows of the new year file, after its schema and defaults.
    virtual void FillYearFile(fw::Database& file) = 0;

    void SetUp() override {
        RegisterWindows();
        ASSERT_TRUE(app.OpenParamDatabase());
        module = app.CreateModule<CZwDataType>();
        path = dir.file(QStringLiteral("%1.zwd").arg(m_year));
        {
            fw::Database file;
            file.create(path);
            app.CreateDataFileSchema(&file);
            app.InsertDefaults(&file, m_year);
            FillYearFile(file);
        }
        ASSERT_TRUE(app.GetEnvironment().Open(path, m_operator, false, "zwd"));
        ASSERT_TRUE(app.GetEnvironment().LoadRights());
        ASSERT_TRUE(CKqLogTask::StartWork(""));
        frame = new CKqMainFrm(&app);
        ASSERT_TRUE(frame->Create());
        app.setMainWindow(frame);
        frame->show();
        db = GetCurDatabase();
    }
    void TearDown() override {
        for (fw::DocTemplate* t : app.GetDocTemplates()) t->CloseAllDocuments();
        flush();
        app.setMainWindow(nullptr);
        delete frame;
        CKqLogTask::EndWork("");
    }
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // An account of the chart: its level is the code's; a kind (FZ) or unit
    // (FZN) not given stays Null.
    struct Account {
        const char* code;
        const char* name;
        const char* kind = nullptr;
        const char* unit = nullptr;
    };
    static void AddAccounts(fw::Database& file, std::initializer_list<Account> accounts) {
        const auto text = [](const char* s) {
            return s ? QVariant(QString::fromUtf8(s)) : QVariant();
        };
        for (const Account& a : accounts)
            file.execute(
                "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN) VALUES(?,?,?,'0',?,?)",
                {QString::fromUtf8(a.code), QString::fromUtf8(a.name),
                 int(QString::fromUtf8(a.code).count('-') + 1), text(a.kind), text(a.unit)});
    }

    // A document opened from its template entry (the query asked first) in
    // an open mode; null when it did not open.
    template <class Doc>
    Doc* OpenEntry(int kind, int openMode = 1) {
        CKqFormEntry entry;
        CKqDocTemplate* t = module->FindFormEntry(entry, kind, 0);
        return t ? dynamic_cast<Doc*>(t->OpenWithProperties(entry, openMode, true, false))
                 : nullptr;
    }
    // A document of the module opened by drill-down; null when it did not open.
    template <class Doc>
    Doc* OpenWithArgs(int kind, const QStringList& args) {
        return dynamic_cast<Doc*>(module->OpenDocumentWithArgs(kind, 0, args));
    }
    template <class View, class Doc>
    static View* ViewOf(Doc* doc) {
        return doc && !doc->views().isEmpty() ? dynamic_cast<View*>(doc->views().first()) : nullptr;
    }
    // The open documents of a class.
    template <class Doc>
    int OpenDocuments() {
        int n = 0;
        for (fw::DocTemplate* t : app.GetDocTemplates())
            for (fw::Document* d : t->documents()) n += dynamic_cast<Doc*>(d) ? 1 : 0;
        return n;
    }
    // The text of a row's column of a field ("<none>" without the column).
    template <class Doc>
    static QString Cell(Doc* doc, int row, int field) {
        const int column = doc->FindColumnByField(field);
        return column >= 0 ? doc->CellText(row, column) : QStringLiteral("<none>");
    }

    ScriptedInteraction ui;
    TempDir dir;
    TestApp app{dir.file("korvane")};
    CZwDataType* module = nullptr;
    CKqMainFrm* frame = nullptr;
    fw::Database* db = nullptr;
    QString path;

private:
    int m_year;
    QString m_operator;
};

}  // namespace kqtest
