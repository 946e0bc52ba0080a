#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "base/kqdata.h"
#include "base/kqparam.h"
#include "forms/kqformdef.h"
#include "ledger/ledgercoremodule.h"
#include "ledger/ledgertables.h"
#include "shell/kqperiodlist.h"
#include "shell/yeardatafile.h"
#include "shell/yearfileheader.h"
#include "support/coretestapp.h"
#include "support/filesafe_support.h"
#include "support/openedyearfile.h"
#include "support/tempdir.h"

namespace kqtest {

// The column-header blocks of a definition as "col1-row1,col2-row2 words".
inline QStringList BlockTexts(const CKqFormDef& def) {
    QStringList blocks;
    for (const CKqFormTopWord& b : def.m_topWords)
        blocks << QStringLiteral("%1-%2,%3-%4 %5")
                      .arg(b.nCol1)
                      .arg(b.nRow1)
                      .arg(b.nCol2)
                      .arg(b.nRow2)
                      .arg(b.sWords);
    return blocks;
}

// A year file of 2007 as the program makes one, with the ledger's tables and
// the accounts 1001 and 1002, for this program and another one to work on;
// `fill` writes more on it while it is open.
inline void MakeLedgerYearFile(TempDir& dir, const QString& path,
                               const std::function<void(fw::Database*)>& fill = {}) {
    CoreTestApp app(dir.file("korvane"));
    app.CreateModule<LedgerCoreModule>();
    OpenedYearFile opened(app, path, 2007);
    fw::Database* db = app.GetEnvironment().GetDatabase();
    AddAccounts(db);
    if (fill) fill(db);
}

// A small year file of 2007 (calendar months) with a chart three levels deep,
// opening lines written in all three forms (four blanks, empty, NULL), a
// quantity account, a foreign-currency account and reviewed and unreviewed
// vouchers. The rows the books make of it are worked out by hand in the tests.
//
//   code        dir  opening (CER form)        lines (T CER F MY NU, MK '4' unless marked)
//   1001         -   1000 "    " 上年结转 101  0115 记01 +200; 0120 记02 -100;
//                                              0210 记03 +50 (unreviewed); 0306 记05 -83;
//                                              0320 记06 -60; 0410 记07 +200
//   1002-01     -1   500 ""  年初余额           0120 记02 +100; 0320 记06 +10
//   1002-02      1   (sub-accounts below)
//   1002-02-01       300 NULL                  0210 记03 -50 (unreviewed);
//                                              0320 记06 +30 and +20
//   1002-02-02                                 0305 记04 -400
//   1002-03      0   no lines
//   1003 (FZ 2)      830/100 ""                0306 记05 +83/10
//   1101             120 ""                    none
//   1201 (FZ 1)      2000/10 "    " 材料结转 102  0305 记04 +400/2; 0410 记07 -200/1
//   2001                                       0415 记08 -70; 0420 记09 +70
//   4001             -4750 "    "             0115 记01 -200; 0415 记08 +70; 0420 记09 -70
//   5001             none
class BookFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file("2007.zwd"));
        CreateTable(&db, YearFileHeader::Table());
        db.execute("INSERT INTO SYSTAB(NA,PY,MM) VALUES('u',2007,0)");
        CreateTable(&db, CKqParam::Table());
        WriteDefaultCalendar(&db, 2007);
        CreateLedgerTables(&db);
        db.beginTrans();

        account("1001", "现金");
        account("1002", "银行存款");
        account("1002-01", "工行", "0", -1, 7);
        account("1002-02", "建行", "0", 1, 6);
        account("1002-02-01", "建行甲");
        account("1002-02-02", "建行乙");
        account("1002-03", "农行", "0", 0, 9);
        account("1003", "美元户", "2");
        account("1101", "短期投资");
        account("1201", "原材料", "1");
        account("2001", "短期借款");
        account("4001", "实收资本");
        account("5001", "生产成本");

        const QVariant four = QStringLiteral("    "), empty = QStringLiteral(""), null;
        line("20070101", four, 0, "上年结转", "1001", 1, 1000, 0, "4", "01", "101");
        line("20070101", empty, 0, "年初余额", "1002-01", 1, 500);
        line("20070101", null, 0, "年初余额", "1002-02-01", 1, 300);
        line("20070101", empty, 0, "年初余额", "1003", 1, 830, 100);
        line("20070101", empty, 0, "年初余额", "1101", 1, 120);
        line("20070101", four, 0, "材料结转", "1201", 1, 2000, 10, "4", "01", "102");
        line("20070101", four, 0, "年初余额", "4001", -1, 4750);

        voucher("20070115", "记01", "01", {{"收款", "1001", 1, 200}, {"收款", "4001", -1, 200}});
        voucher("20070120", "记02", "01", {{"存现", "1002-01", 1, 100}, {"存现", "1001", -1, 100}});
        voucher("20070210", "记03", "02", {{"取现", "1001", 1, 50}, {"取现", "1002-02-01", -1, 50}},
                "0");
        voucher("20070305", "记04", "03",
                {{"购料", "1201", 1, 400, 2}, {"购料", "1002-02-02", -1, 400}});
        voucher("20070306", "记05", "03", {{"购汇", "1003", 1, 83, 10}, {"购汇", "1001", -1, 83}});
        voucher("20070320", "记06", "03",
                {{"转账", "1002-02-01", 1, 30},
                 {"转账", "1002-02-01", 1, 20},
                 {"转账", "1002-01", 1, 10},
                 {"转账", "1001", -1, 60}});
        voucher("20070410", "记07", "04", {{"领料", "1001", 1, 200}, {"领料", "1201", -1, 200, 1}});
        voucher("20070415", "记08", "04", {{"借款", "4001", 1, 70}, {"借款", "2001", -1, 70}});
        voucher("20070420", "记09", "04", {{"还款", "2001", 1, 70}, {"还款", "4001", -1, 70}});
        db.commitTrans();
    }

    struct Line {
        const char* summary;
        const char* code;
        int f;
        double my;
        double nu = 0;
    };

    void account(const QString& code, const QString& name, const QString& fz = "0", int dlf = 0,
                 int dlw = 0) {
        db.execute(
            "Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
            "Values(?,?,?,'0',?,'',?,?,?,'','','')",
            {code, name, CKqData::CodeLevel(code), fz, dlw ? "1" : "0", dlf, dlw});
    }

    void line(const QString& t, const QVariant& cer, int rn, const QString& summary,
              const QString& code, int f, double my, double nu = 0, const QString& mk = "4",
              const QString& tt = "01", const QString& op = "101") {
        db.execute(
            "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
            "Values(?,?,?,?,?,?,?,?,?,?,?,'0','0')",
            {t, cer, rn, summary, code, f, my, nu, mk, tt, op});
    }

    void voucher(const QString& t, const QString& cer, const QString& tt,
                 std::initializer_list<Line> lines, const QString& mk = "4") {
        int rn = 0;
        for (const Line& l : lines) line(t, cer, ++rn, l.summary, l.code, l.f, l.my, l.nu, mk, tt);
    }

    TempDir dir;
    fw::Database db;
};

}  // namespace kqtest
