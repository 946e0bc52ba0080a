#pragma once

// The account books' windows at work: an application whose ledger module
// builds its book templates with the books' windows, a year file of 2026
// with a small chart, reviewed vouchers of class 记 and one unreviewed,
// opened for operator 101 with the main window.
#include <QLineEdit>

#include "base/kqdbset.h"

#include "books/ui/bookwindows.h"
#include "forms/ui/kqformview.h"
#include "forms/ui/kqgridarea.h"
#include "ledger/ledgerwindowfixture.h"
#include "platform/ui/childframe.h"
#include "support/userinput.h"

namespace kqtest {

class BookWindowTest : public LedgerWindowTest {
protected:
    BookWindowTest() : LedgerWindowTest(2026, QStringLiteral("101")) {}

    // The windows the ledger module's templates make.
    void RegisterWindows() override { RegisterBookWindows(); }

    void FillYearFile(fw::Database& file) override {
        AddAccounts(file, {{"1001", "库存现金", "0", ""},
                           {"1002", "银行存款", "0", ""},
                           {"1002-01", "工行", "0", ""},
                           {"1002-02", "建行", "0", ""},
                           {"1403", "原材料", "1", "公斤"},
                           {"6001", "主营业务收入", "0", ""}});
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

    // The texts of a field's column, row by row.
    template <class Doc>
    static QStringList Column(Doc* doc, int field) {
        QStringList texts;
        for (int r = 0; r < doc->GetRowCount(); ++r) texts << Cell(doc, r, field);
        return texts;
    }
    // Ctrl+O typed into a book's grid: its window closes and the book opens
    // again through its query. The one book window then open, else null.
    template <class Doc>
    Doc* ReopenByCtrlO(CKqFormView* view) {
        view->area()->setFocus();
        UserInput::Key(view->area(), Qt::Key_O, Qt::ControlModifier, QStringLiteral("\x0f"));
        flush();
        const QList<fw::ChildFrame*> windows = frame->childFrames();
        return windows.size() == 1 ? dynamic_cast<Doc*>(windows.first()->document()) : nullptr;
    }
    // Another program holds the year file in a write through `writer`
    // until it ends its transaction; this program's reads wait for it
    // patienceMs. The words a plain read then fails with.
    QString HoldTheFile(fw::Database& writer, int patienceMs) {
        writer.open(db->path());
        writer.executeNative("BEGIN EXCLUSIVE");
        db->setReadPatience(patienceMs);
        try {
            QueryScalarLong(db, QStringLiteral("Select Count(*) From SUBT"));
        } catch (const fw::DbError& e) {
            return e.text();
        }
        return {};
    }
    // Types into a dialog's edit.
    static void Type(fw::Dialog& d, int id, const QString& text) {
        qobject_cast<QLineEdit*>(d.control(id))->setText(text);
    }
};

}  // namespace kqtest
