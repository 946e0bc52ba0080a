#pragma once

// The account books' windows at work: an application whose ledger module
// builds its book templates with the books' windows, a year file of 2026
// with a small chart, reviewed vouchers of class 记 and one unreviewed,
// opened for operator 101 with the main window.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <memory>

#include "base/kqdbset.h"

#include "books/accountbookform.h"
#include "books/accountbookrows.h"
#include "books/ledgerrow.h"
#include "books/ui/bookwindows.h"
#include "books/ui/zwsanldoc.h"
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

    // A year of lines of 库存现金 beside the fixture's, a day each: seven
    // vouchers a month, more than the first screen of its book holds.
    void AddYearOfCash() {
        for (int month = 1; month <= 12; ++month) {
            const QString tt = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
            for (int n = 1; n <= 7; ++n)
                Voucher(*db, QStringLiteral("2026%1%2").arg(tt).arg(n + 10),
                        QStringLiteral("记%1").arg((month - 1) * 7 + n + 4), tt,
                        {{"零星收支", "1001", n % 3 ? 1 : -1, 10.0 * n, 0}});
        }
    }
    // The book of 1001 over the year as read whole now, in the window's form.
    std::unique_ptr<CKqRowSource> WholeBook(CZwSanLDoc* doc) {
        CLedgerRowArray records;
        CLedgerRow("P0").QueryDetail(0, 0, "1001", "01", "12", records, db);
        return accountbook::ThreeColumnRows(records, accountbook::CBookColumns(doc->m_formDef),
                                            accountbook::CarryRule());
    }
    // The window shows those rows, hidden cells included.
    static void ExpectRows(CZwSanLDoc* doc, const CKqRowSource& whole) {
        ASSERT_EQ(doc->GetRowCount(), whole.RowCount());
        for (int r = 0; r < whole.RowCount(); ++r)
            for (int c = 0; c < doc->GetColumnCount() + accountbook::kExtraCells; ++c)
                EXPECT_EQ(doc->CellText(r, c), whole.Cell(r, c)) << "row " << r << " cell " << c;
    }
    // All the texts of a book's rows, hidden cells included.
    static QStringList RowTexts(CZwSanLDoc* doc) {
        QStringList rows;
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < doc->GetColumnCount() + accountbook::kExtraCells; ++c)
                cells << doc->CellText(r, c);
            rows << cells.join(u'|');
        }
        return rows;
    }
    // The events run until the book is whole.
    static void Loaded(CZwSanLDoc* doc) {
        QElapsedTimer since;
        since.start();
        while (doc->IsLoading() && since.elapsed() < 10000) QCoreApplication::processEvents();
        EXPECT_FALSE(doc->IsLoading());
    }
    // The messages shown while a wait's box stood.
    QStringList SaidDuringAWait() const {
        QStringList said;
        for (const auto& m : ui.messages())
            if (m.duringWait) said << m.text;
        return said;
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
