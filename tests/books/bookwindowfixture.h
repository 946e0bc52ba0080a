#pragma once

// The account books' windows at work: an application whose ledger module
// builds its book templates with the books' windows, a year file of 2026
// with a small chart, reviewed vouchers of class 记 and one unreviewed,
// opened for operator 101 with the main window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

#include "base/kqdbset.h"
#include "books/ui/bookwindows.h"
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

class BookWindowTest : public ::testing::Test {
protected:
    // The windows the ledger module's templates make.
    virtual void RegisterWindows() { RegisterBookWindows(); }

    void SetUp() override {
        RegisterWindows();
        ASSERT_TRUE(app.OpenParamDatabase());
        module = app.CreateModule<CZwDataType>();
        path = dir.file("2026.zwd");
        {
            fw::Database file;
            file.create(path);
            app.CreateDataFileSchema(&file);
            app.InsertDefaults(&file, 2026);
            // code, name, kind (FZ), unit (FZN)
            const char* accounts[][4] = {
                {"1001", "库存现金", "0", ""},   {"1002", "银行存款", "0", ""},
                {"1002-01", "工行", "0", ""},    {"1002-02", "建行", "0", ""},
                {"1403", "原材料", "1", "公斤"}, {"6001", "主营业务收入", "0", ""}};
            for (const auto& a : accounts)
                file.execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN) VALUES(?,?,?,'0',?,?)",
                             {QString::fromUtf8(a[0]), QString::fromUtf8(a[1]),
                              int(QString::fromUtf8(a[0]).count('-') + 1), QString::fromUtf8(a[2]),
                              QString::fromUtf8(a[3])});
            Line(file, "20260101", "    ", "01", 0, "年初余额", "1001", 1, 500, 0);
            Voucher(file, "20260110", "记01", "01",
                    {{"收款", "1002-01", 1, 100, 0}, {"收款", "6001", -1, 100, 0}});
            Voucher(file, "20260112", "记02", "01",
                    {{"存现", "1002-02", 1, 50, 0}, {"存现", "1001", -1, 50, 0}});
            Voucher(file, "20260305", "记03", "03",
                    {{"购料", "1403", 1, 300, 10}, {"购料", "1002-01", -1, 300, 0}});
            Voucher(file, "20260310", "记04", "03",
                    {{"收款", "1001", 1, 80, 0}, {"收款", "6001", -1, 80, 0}}, "0");
            // The books, the balance table and the vouchers.
            for (const char* right : {"0101", "0106", "0114"})
                file.execute("INSERT INTO PWR(OPNO,PWR) VALUES('101',?)", {QString(right)});
        }
        ASSERT_TRUE(app.GetEnvironment().Open(path, "101", false, "zwd"));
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

    struct VoucherLine {
        const char* summary;
        const char* account;
        int f;
        double my, nu;
    };
    static void Line(fw::Database& file, const QString& t, const QString& cer, const QString& tt,
                     int rn, const QString& summary, const QString& account, int f, double my,
                     double nu, const QString& mk = "4") {
        file.execute(
            "INSERT INTO P0(T,CER,TT,RN,MRY,KNO,F,MY,NU,MK,OPNO,LY,bz) "
            "VALUES(?,?,?,?,?,?,?,?,?,?,'101','0','0')",
            {t, cer, tt, rn, summary, account, f, my, nu, mk});
    }
    static void Voucher(fw::Database& file, const QString& t, const QString& cer, const QString& tt,
                        std::initializer_list<VoucherLine> lines, const QString& mk = "4") {
        file.execute("INSERT INTO CERDIR(T,CER,TT,MK,OPP) VALUES(?,?,?,?,'101')", {t, cer, tt, mk});
        int rn = 0;
        for (const VoucherLine& l : lines)
            Line(file, t, cer, tt, ++rn, QString::fromUtf8(l.summary), QString::fromUtf8(l.account),
                 l.f, l.my, l.nu, mk);
    }

    // A document of the module opened by drill-down; null when it did not open.
    template <class Doc>
    Doc* OpenWithArgs(int kind, const QStringList& args) {
        return dynamic_cast<Doc*>(module->OpenDocumentWithArgs(kind, 0, args));
    }
    // A document opened from its template entry (the query asked first).
    template <class Doc>
    Doc* OpenEntry(int kind) {
        CKqFormEntry entry;
        CKqDocTemplate* t = module->FindFormEntry(entry, kind, 0);
        return t ? dynamic_cast<Doc*>(t->OpenWithProperties(entry, 1, true, false)) : nullptr;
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
    // The texts of a row's column of a field ("<none>" without the column).
    template <class Doc>
    static QString Cell(Doc* doc, int row, int field) {
        const int column = doc->FindColumnByField(field);
        return column >= 0 ? doc->CellText(row, column) : QStringLiteral("<none>");
    }

    // The texts of a field's column, row by row.
    template <class Doc>
    static QStringList Column(Doc* doc, int field) {
        QStringList texts;
        for (int r = 0; r < doc->GetRowCount(); ++r) texts << Cell(doc, r, field);
        return texts;
    }
    // Types into a dialog's edit.
    static void Type(fw::Dialog& d, int id, const QString& text) {
        qobject_cast<QLineEdit*>(d.control(id))->setText(text);
    }

    ScriptedInteraction ui;
    TempDir dir;
    TestApp app{dir.file("korvane")};
    CZwDataType* module = nullptr;
    CKqMainFrm* frame = nullptr;
    fw::Database* db = nullptr;
    QString path;
};

}  // namespace kqtest
