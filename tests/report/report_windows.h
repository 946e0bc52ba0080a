#pragma once

// Report windows on a set of books with the report module: the main frame
// is made before each test, and every report window is closed and the main
// frame deleted after it.

#include <gtest/gtest.h>

#include "platform/ui/doctemplate.h"
#include "report/ui/bbdatatype.h"
#include "report/ui/kqbbdoc.h"
#include "reportwindowbooks.h"
#include "shell/ui/kqmainfrm.h"
#include "support/scriptedinteraction.h"

namespace kqtest {

class ReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(books.app.CreateMainFrame());
        frame = books.app.GetMainFrm();
    }
    void TearDown() override {
        for (fw::DocTemplate* t : books.app.GetDocTemplates()) t->CloseAllDocuments();
        delete books.app.mainWindow();
        books.app.setMainWindow(nullptr);
    }

    CKqbbDoc* openDb(int no, const QString& subNo = QString(), bool readOnly = false) {
        return OpenReportDocument(QString(), true, no, subNo, readOnly);
    }
    CKqbbDoc* openFile(const QString& path, bool readOnly = false) {
        return OpenReportDocument(path, false, -1, QString(), readOnly);
    }

    kqtest::ScriptedInteraction ui;
    kqtest::ReportWindowBooks books;
    CKqMainFrm* frame = nullptr;
};

}  // namespace kqtest
