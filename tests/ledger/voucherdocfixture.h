#pragma once

// A year file with a small chart of accounts, opened by an application whose
// module list holds the ledger, with the main window and the operation log:
// the ground of the voucher document and view tests, with helpers that fill
// and read a voucher's head and rows.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QListWidget>
#include <functional>
#include "base/kqdbset.h"
#include "base/kqutil.h"
#include "forms/ui/kqdoctemplate.h"
#include "forms/ui/kqformview.h"
#include "ledger/entrytype.h"
#include "ledger/ledgerwindowfixture.h"
#include "ledger/ui/dulkpzdoc.h"
#include "ledger/ui/voucherlistdlg.h"
#include "ledger/ui/zwdatatype.h"
#include "ledger/vouchergeneratorlink.h"
#include "platform/db/recordset.h"
#include "shell/kqlogtask.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/outbox.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace {

// What the fake generator was asked, and whether it refuses its check.
struct GeneratorCalls {
    QStringList calls;
    bool refuseCheck = false;
};
GeneratorCalls g_generator;

class FakeGeneratorLink : public CVoucherGeneratorLink {
public:
    void Init(fw::Database&) override {}
    bool CheckNotGenerated(int kind, const QString& key, QString& source) override {
        g_generator.calls << QStringLiteral("check %1 %2").arg(kind).arg(key);
        if (g_generator.refuseCheck) return false;
        source = QStringLiteral("G");
        return true;
    }
    bool MarkGenerated(int kind, const QString& key, const QString& month,
                       const QString& number) override {
        g_generator.calls << QStringLiteral("mark %1 %2 %3_%4").arg(kind).arg(key, month, number);
        return true;
    }
    bool WriteVoucherToSource(const QString& source, const QString& oldMonth,
                              const QString& oldNumber, const QString& newMonth,
                              const QString& newNumber) override {
        g_generator.calls << QStringLiteral("move %1 %2_%3 %4_%5")
                                 .arg(source, oldMonth, oldNumber, newMonth, newNumber);
        return true;
    }
    bool ClearVoucherInSource(const QString& source, const QString& month,
                              const QString& number) override {
        g_generator.calls << QStringLiteral("clear %1 %2_%3").arg(source, month, number);
        return true;
    }
};

// One row of a voucher as typed: summary, account, debit, credit, quantity.
struct Row {
    const char* summary;
    const char* account;
    const char* debit;
    const char* credit;
    const char* quantity = "";
};

class VoucherDocTest : public kqtest::LedgerWindowTest {
protected:
    VoucherDocTest() : LedgerWindowTest(2026, QStringLiteral("102")) {}

    void SetUp() override {
        g_generator = {};
        CVoucherGeneratorLink::SetFactory([] { return std::make_unique<FakeGeneratorLink>(); });
        LedgerWindowTest::SetUp();
    }
    void FillYearFile(fw::Database& file) override {
        file.execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','复核员','')");
        AddAccounts(file, {{"1001", "现金", "0"},
                           {"1002", "银行存款", "0"},
                           {"1002-01", "工行", "0"},
                           {"1002-02", "建行", "0"},
                           {"1403", "原材料", "1"},
                           {"1122", "应收外币", "2"},
                           {"6001", "收入", "0"},
                           {"1221-01", "备用金", "0"}});
    }
    void TearDown() override {
        LedgerWindowTest::TearDown();
        CVoucherGeneratorLink::SetFactory(nullptr);
    }

    CDulkpzDoc* NewVoucher() { return OpenEntry<CDulkpzDoc>(CDulkpzDoc::kKind, 0); }
    CDulkpzDoc* OpenVoucher(const QString& entry) {
        return dynamic_cast<CDulkpzDoc*>(module->OpenDocumentWithArg(CDulkpzDoc::kKind, 0, entry));
    }
    static void SetHead(CDulkpzDoc* doc, const QString& name, const QString& text) {
        int line = 0, position = 0;
        bool tail = false;
        ASSERT_TRUE(doc->FindNoteFieldByText(name, line, position, tail)) << name.toStdString();
        doc->SetCellValue(line, position, tail ? "FOOT" : "HEAD", text);
    }
    // Marks the voucher's grid as edited, as typing into it does.
    static void MarkEdited(CDulkpzDoc* doc, bool edited = true) {
        for (fw::View* view : doc->views())
            if (auto* grid = dynamic_cast<CKqFormView*>(view)) grid->SetChanged(edited);
    }
    static QString Head(CDulkpzDoc* doc, const QString& name) {
        QString text = name;
        doc->GetNoteFieldText(text);
        return text;
    }
    // The header's date (yyyymmdd) and number into the note cells.
    static void SetHeader(CDulkpzDoc* doc, const QString& date, const QString& number) {
        SetHead(doc, "制证年", date.left(4));
        SetHead(doc, "制证月", date.mid(4, 2));
        SetHead(doc, "制证日", date.mid(6));
        SetHead(doc, "凭证号", number);
    }
    static void SetCell(CDulkpzDoc* doc, int row, int field, const QString& text) {
        const int column = doc->FindColumnByField(field);
        if (column >= 0) doc->SetCellValue(row, column, "TEXT", text);
    }
    static void SetRows(CDulkpzDoc* doc, const QList<Row>& rows) {
        doc->AppendRows(-doc->GetRowCount());
        doc->AppendRows(int(rows.size()) - 1);
        for (int r = 0; r < rows.size(); ++r) {
            SetCell(doc, r, CDulkpzDoc::FieldSummary, QString::fromUtf8(rows[r].summary));
            SetCell(doc, r, CDulkpzDoc::FieldAccount, QString::fromUtf8(rows[r].account));
            SetCell(doc, r, CDulkpzDoc::FieldDebit, QString::fromUtf8(rows[r].debit));
            SetCell(doc, r, CDulkpzDoc::FieldCredit, QString::fromUtf8(rows[r].credit));
            SetCell(doc, r, CDulkpzDoc::FieldQuantity, QString::fromUtf8(rows[r].quantity));
        }
    }
    // A new voucher saved through the document; true when the save succeeded.
    bool SaveNew(const QString& date, const QString& number, const QList<Row>& rows) {
        CDulkpzDoc* doc = NewVoucher();
        if (!doc) return false;
        SetHeader(doc, date, number);
        SetRows(doc, rows);
        const bool saved = doc->SaveData(false);
        doc->OnCloseDocument();
        flush();
        return saved;
    }
    QStringList Store() {
        QStringList rows;
        for (const char* sql : {"SELECT TT,CER,T,OPP,OPN,PN,LY,MK FROM CERDIR ORDER BY TT,CER",
                                "SELECT TT,CER,RN,MRY,KNO,F,MY,NU,OPNO FROM P0 "
                                "WHERE Trim(CER)<>'' ORDER BY TT,CER,RN"}) {
            fw::Recordset rs(*db);
            for (rs.open(QString::fromUtf8(sql)); !rs.isEOF(); rs.moveNext()) {
                QStringList values;
                for (int i = 0; i < rs.columnCount(); ++i) values << rs.value(i).toString();
                rows << values.join('|');
            }
        }
        return rows;
    }
    int Count(const QString& sql, const fw::SqlParams& params = {}) {
        return QueryScalarLong(db, {sql, params});
    }
    int LogCount(const QString& note) {
        return QueryScalarLong(&app.GetLogDatabase(),
                               {"SELECT Count(*) FROM KqLog WHERE sNote=?", {note}});
    }
    QStringList InfoList() {
        QStringList lines;
        QListWidget* list = frame->outBox()->listBox();
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }

    const QList<Row> balanced{{"收现", "1001", "100", ""}, {"收现", "6001", "", "100"}};

    // A write of this program beside another program's write: its wait
    // spent, or given up with 取消, and what the write then says.
    struct BesideAWriter {
        const char* what;
        int patienceMs;
        int giveUpMs;  // -1: never
        const char* told;
        fw::MsgIcon icon;
    };
    static constexpr BesideAWriter kBesideAWriter[] = {
        {"the wait spent", 300, -1,
         "另一位操作员正在使用这个数据文件，请稍后再试；这次的修改没有写入，数据文件保持原样。",
         fw::MsgIcon::Error},
        {"the wait given up", 5000, 0, "这次的修改没有写入，数据文件保持原样。",
         fw::MsgIcon::Information},
    };
    // Runs `write` beside another program's write once for each case of
    // kBesideAWriter, which it then tells as the case says (one message, its
    // words and icon); afterwards the other program is done and the waits
    // are as usual.
    void BesideAWrite(const std::function<void(const BesideAWriter&)>& write) {
        fw::Database writer;
        writer.open(db->path());
        writer.executeNative("BEGIN EXCLUSIVE");
        for (const BesideAWriter& c : kBesideAWriter) {
            SCOPED_TRACE(c.what);
            db->setReadPatience(c.patienceMs);
            db->setBusyTimeout(c.patienceMs);
            // A wait longer than a moment shows its box, as in the program's windows.
            db->setWaitTexts(c.giveUpMs >= 0 ? "读" : "", c.giveUpMs >= 0 ? "写" : "");
            if (c.giveUpMs >= 0) ui.giveUpWaitAfter(c.giveUpMs);
            const qsizetype shown = ui.messages().size();
            write(c);
            EXPECT_EQ(ui.messageTexts().mid(shown), QStringList{QString::fromUtf8(c.told)});
            if (ui.messages().size() > shown) {
                EXPECT_EQ(ui.messages().last().icon, c.icon);
            }
            EXPECT_EQ(ui.waitsStanding(), 0);
        }
        writer.executeNative("ROLLBACK");
        db->setWaitTexts("", "");
        db->setReadPatience(fw::Database::kWriterPatienceMs);
        db->setBusyTimeout(fw::Database::kBusyTimeoutMs);
    }
};

}  // namespace
