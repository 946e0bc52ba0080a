// Changes of the chart once January and February are closed, through the
// doors the windows use: the directory's paste and delete, the account
// dialog's save and the year-end carry of the chart. Each is judged by the
// closed months' figures as the books read them: the trial balance of each
// closed month at every level and the totals the file keeps of its lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "base/kqdata.h"
#include "base/kqdbset.h"
#include "base/kqparam.h"
#include "books/ledgerrow.h"
#include "ledger/accountdirectory.h"
#include "ledger/accountedit.h"
#include "ledger/accountproperties.h"
#include "ledger/ledgertables.h"
#include "ledger/linetotals.h"
#include "ledger/yearcarry.h"
#include "ledger/zwsubt.h"
#include "platform/db/recordset.h"
#include "shell/kqperiodlist.h"
#include "shell/yearfileheader.h"
#include "support/corescriptedinteraction.h"
#include "support/queryrows.h"
#include "support/tempdir.h"

namespace {

// How an allowed change renames codes: the old codes of the figures read
// before it, as the figures read after it name them.
using CodeMap = std::function<QString(const QString&)>;

QString Same(const QString& code) {
    return code;
}

CodeMap Renamed(const QString& from, const QString& to) {
    return [from, to](const QString& code) {
        return code == from || code.startsWith(from + '-') ? to + code.mid(from.size()) : code;
    };
}

// A year file of 2026 whose first two months are closed.
//
//   1001     库存现金     opening 10000; Jan -800 -1700; Feb -300; Mar -200 +100
//   1002     银行存款
//   1002-1   工行         (the only sub-account) Jan +5000
//   1221     其他应收款   no lines
//   2241     其他应付款   Mar -100
//   4001     实收资本     opening -10000; Jan -5000
//   6602     管理费用
//   6602-1   办公费       Jan +800
//   6602-2   差旅费       Jan +1700; Feb +300
//   6602-3   业务招待费   Mar +200
struct ClosedBook {
    explicit ClosedBook(int year = 2026, int closed = 2)
        : path(dir.file(QString::number(year) + ".zwd")) {
        db.create(path);
        CreateTable(&db, YearFileHeader::Table());
        db.execute("INSERT INTO SYSTAB(NA,PY,MM) VALUES('华远商贸',?,?)", {year, closed});
        CreateTable(&db, CKqParam::Table());
        WriteDefaultCalendar(&db, year);
        CreateLedgerTables(&db);
    }

    void Account(const QString& code, const QString& name) {
        db.execute(
            "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
            "VALUES(?,?,?,'0','0','','0',0,0,'','','')",
            {code, name, CKqData::CodeLevel(code)});
    }
    void Fill() {
        for (auto [code, name] : {std::pair{"1001", "库存现金"},
                                  {"1002", "银行存款"},
                                  {"1002-1", "工行"},
                                  {"1221", "其他应收款"},
                                  {"2241", "其他应付款"},
                                  {"4001", "实收资本"},
                                  {"6602", "管理费用"},
                                  {"6602-1", "办公费"},
                                  {"6602-2", "差旅费"},
                                  {"6602-3", "业务招待费"}})
            Account(QString::fromUtf8(code), QString::fromUtf8(name));
        // The opening rows without a voucher number.
        Entry("20260101", "    ", "期 初 余 额", "1001", "4001", 10000);
        Entry("20260105", "0001", "购办公用品", "6602-1", "1001", 800);
        Entry("20260112", "0002", "报销差旅费", "6602-2", "1001", 1700);
        Entry("20260120", "0003", "收到投资", "1002-1", "4001", 5000);
        Entry("20260210", "0001", "报销差旅费", "6602-2", "1001", 300);
        Entry("20260305", "0001", "招待客户", "6602-3", "1001", 200);
        Entry("20260318", "0002", "收到押金", "1001", "2241", 100);
    }
    // Accounts kept in quantities or a foreign currency besides, after Fill:
    //
    //   1002-2   中行美元户   外币 1 (美元); Jan +6500, 1000 美元
    //   1122     应收账款     外币 2 (港币); Jan +900 without a foreign amount
    //   1403     原材料       数量 千克;     Jan +2000, 500 千克
    //   1405     库存商品     数量 件;       Mar +300, 30 件
    void FillQuantities() {
        db.execute("INSERT INTO WBT(WNO,NA,HO) VALUES('1','美元','')");
        db.execute("INSERT INTO WBT(WNO,NA,HO) VALUES('2','港币','')");
        for (auto [code, name, kind, unit] : {std::tuple{"1002-2", "中行美元户", "2", "1"},
                                              {"1122", "应收账款", "2", "2"},
                                              {"1403", "原材料", "1", "千克"},
                                              {"1405", "库存商品", "1", "件"}}) {
            Account(QString::fromUtf8(code), QString::fromUtf8(name));
            db.execute("UPDATE SUBT SET FZ=?,FZN=? WHERE KNO=?",
                       {QString(kind), QString::fromUtf8(unit), QString(code)});
        }
        Entry("20260115", "0004", "收到美元投资", "1002-2", "4001", 6500, 1000);
        Entry("20260118", "0005", "购入原材料", "1403", "1002-1", 2000, 500);
        Entry("20260125", "0006", "应收货款", "1122", "4001", 900);
        Entry("20260310", "0003", "购入商品", "1405", "1002-1", 300, 30);
    }
    // An entry of a debit line, with the quantity or foreign amount, and a
    // credit line.
    void Entry(const char* date, const char* number, const char* summary, const char* debit,
               const char* credit, double amount, double quantity = 0) {
        int rn = 0;
        for (auto [code, f] : {std::pair{debit, 1}, {credit, -1}})
            db.execute(
                "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                "VALUES(?,?,?,?,?,?,?,?,'4',?,'101','0','0')",
                {QString(date), QString(number), ++rn, QString::fromUtf8(summary), QString(code), f,
                 amount, f > 0 ? quantity : 0.0, QString(date).mid(4, 2)});
    }

    // The trial balance of each closed month, every account of the chart
    // at every level with its debits, credits and closing balance (rows of
    // zeros left out), and for an account with quantities or foreign
    // amounts its kind, unit and those three in the quantity or the
    // currency; then the kept totals of the closed months' lines; codes
    // renamed by the map, sorted.
    QStringList Figures(const CodeMap& map = Same) {
        QStringList rows;
        const int closed = YearFileHeader::ClosedMonths(&db);
        for (int month = 1; month <= closed; ++month) {
            const QString from = FormatDateText(&db, month, 0), to = FormatDateText(&db, month, 1);
            CZwSubt chart(1);
            CKqDataArray accounts;
            chart.ReadList(&db, accounts, 1);
            CLedgerAmounts amounts;
            int kinds = 0;
            CLedgerRow("P0").QueryBalances(1, 1, false, false, QString(), from, to, "P0", &db,
                                           kinds, accounts, amounts);
            for (qsizetype k = 0; k < accounts.size(); ++k) {
                const double debit = amounts.values[0].at(k), credit = amounts.values[2].at(k),
                             balance = amounts.values[4].at(k);
                if (debit == 0 && credit == 0 && balance == 0) continue;
                const CKqStringArray& texts = accounts.at(k).m_strValues;
                QString row = QStringLiteral("试算平衡 %1月 %2 借%3 贷%4 余%5")
                                  .arg(month)
                                  .arg(map(texts.at(CZwSubt::KNO)))
                                  .arg(debit, 0, 'f', 2)
                                  .arg(credit, 0, 'f', 2)
                                  .arg(balance, 0, 'f', 2);
                const double quantities[] = {amounts.values[1].at(k), amounts.values[3].at(k),
                                             amounts.values[5].at(k)};
                if (std::any_of(std::begin(quantities), std::end(quantities),
                                [](double q) { return q != 0; }))
                    row += QStringLiteral(" %1%2 借%3 贷%4 余%5")
                               .arg(texts.at(CZwSubt::FZ).trimmed() == "2" ? "外币" : "数量",
                                    texts.at(CZwSubt::FZN).trimmed())
                               .arg(quantities[0], 0, 'f', 4)
                               .arg(quantities[1], 0, 'f', 4)
                               .arg(quantities[2], 0, 'f', 4);
                rows << row;
            }
        }
        // P0SUM|KNO|TT|… and P0BAL|KNO|YYYYMM|…
        for (const QString& total : CLineTotals::Stored(&db)) {
            QStringList fields = total.split('|');
            const QString month = fields.at(2).right(2);
            if (month.toInt() < 1 || month.toInt() > closed) continue;
            fields[1] = map(fields.at(1));
            rows << fields.join('|');
        }
        rows.sort();
        return rows;
    }
    // The chart and the lines as stored.
    QStringList Stored() {
        return kqtest::QueryRows(db, "SELECT KNO,NA,CLAS,FZ,FZN FROM SUBT ORDER BY KNO") +
               kqtest::QueryRows(db, "SELECT KNO,TT,CER,RN,F,MY,NU FROM P0 ORDER BY TT,CER,RN");
    }
    // An account's kind and unit, "FZ/FZN".
    QString Kind(const QString& code) {
        return QueryScalarString(&db, {"SELECT FZ&'/'&FZN FROM SUBT WHERE KNO=?", {code}});
    }
    QStringList Codes() {
        QStringList codes;
        fw::Recordset rs(db);
        for (rs.open("SELECT KNO FROM SUBT ORDER BY KNO"); !rs.isEOF(); rs.moveNext())
            codes << rs.getText(0).trimmed();
        return codes;
    }

    // An account dialog's save: a new account below the parent, or the
    // account of the code changed.
    QString Save(const QString& parent, const QString& code, bool isNew, const QString& part,
                 const QString& name, int* field = nullptr) {
        CAccountEdit edit(1, &db, parent, code, isNew);
        edit.Load();
        const CAccountEdit::Outcome out = edit.Save(part, name, 1, QString(), QString());
        if (field) *field = out.field;
        return out.saved ? QString() : out.message;
    }

    kqtest::TempDir dir;
    QString path;
    fw::Database db;
    kqtest::CoreScriptedInteraction ui;
};

CAccountDirectory Directory(ClosedBook& book) {
    return CAccountDirectory(1, &book.db, 0, false, false);
}

// Every change that would carry a closed month's lines to another account,
// or bring them into one, is refused with the reason and leaves the chart,
// the lines and the closed months' figures as they were: among them 差旅费
// 6602-2 cut from 管理费用 and pasted under 其他应收款 1221, which would turn
// January's and February's travel costs into a receivable. Each change
// answers what the bookkeeper is told.
TEST(ClosedChart, AChangeThatWouldAlterAClosedMonthIsRefused) {
    const QString reason = "本年度已结账至02月份，“%1”在已结账的月份已有会计记录，%2！";
    // The account dialog shows its refusal itself, with the focus on the code.
    const auto edit = [](ClosedBook& b, const QString& parent, const QString& code, bool isNew,
                         const QString& part) {
        int field = 0;
        const QString refusal = b.Save(parent, code, isNew, part, "备用金", &field);
        EXPECT_EQ(field, 1023);
        return b.ui.messageTexts() << refusal;
    };
    struct Case {
        const char* name;
        std::function<QStringList(ClosedBook&)> change;
        QString refusal;
        std::function<void(ClosedBook&)> before = nullptr;  // what the file holds besides
    };
    const Case cases[] = {
        {"cut and pasted under another parent",
         [](ClosedBook& b) {
             EXPECT_FALSE(Directory(b).PasteAccount(&b.db, "6602-2", "1221-2", true));
             return b.ui.messageTexts();
         },
         reason.arg("6602-2", "不能再移到其他上级账户下")},
        {"copied as the first sub-account of an account with lines",
         [](ClosedBook& b) {
             EXPECT_FALSE(Directory(b).PasteAccount(&b.db, "6602-1", "1001-1", false));
             return b.ui.messageTexts();
         },
         reason.arg("1001", "不能再增加下级账户")},
        {"a new first sub-account of an account with lines",
         [&](ClosedBook& b) { return edit(b, "1001", "1001", true, "1"); },
         reason.arg("1001", "不能再增加下级账户")},
        {"a first-level code of another class",
         [&](ClosedBook& b) { return edit(b, "", "6602", false, "1602"); },
         reason.arg("6602", "不能再改为其他类别的代码")},
        {"an only sub-account deleted",
         [](ClosedBook& b) {
             QString refusal;
             EXPECT_FALSE(Directory(b).CanDeleteAccount("1002-1", refusal));
             // The delete asks again itself, whoever calls it.
             Directory(b).DeleteAccount("1002-1");
             return b.ui.messageTexts() << refusal;
         },
         reason.arg("1002-1", "不能删除")},
        {"the chart's own door, a code below another parent",
         [](ClosedBook& b) {
             CZwSubt old(1), moved(1);
             old.m_strValues[CZwSubt::KNO] = "6602-2";
             EXPECT_EQ(old.ReadByQuery(&b.db, 0), 1);
             moved.Assign(old);
             moved.m_strValues[CZwSubt::KNO] = "2241-2";
             EXPECT_EQ(moved.Modify(&b.db, old, true), 0);
             return b.ui.messageTexts();
         },
         reason.arg("6602-2", "不能再移到其他上级账户下")},
        {"a code whose closed lines lost their account",
         [&](ClosedBook& b) { return edit(b, "6602", "6602-3", false, "1"); },
         reason.arg("6602-1", "不能再用作其他账户的代码"),
         // 办公费 deleted by the administrator's own SQL, January's lines left.
         [](ClosedBook& b) { b.db.execute("DELETE FROM SUBT WHERE KNO='6602-1'"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClosedBook book;
        book.Fill();
        if (c.before) c.before(book);
        const QStringList stored = book.Stored(), figures = book.Figures();
        ASSERT_TRUE(figures.contains("试算平衡 1月 6602 借2500.00 贷0.00 余2500.00"));
        EXPECT_EQ(c.change(book), QStringList{c.refusal});
        EXPECT_EQ(book.Stored(), stored);
        EXPECT_EQ(book.Figures(), figures);
    }
}

// What leaves every closed month's figures as they were stays allowed: a new
// account, a name, a code within the same parent or class, and any change of
// an account without lines in the closed months, the first sub-account of one
// whose lines are all in open months among them.
TEST(ClosedChart, AChangeThatKeepsTheClosedMonthsIsMade) {
    struct Case {
        const char* name;
        std::function<bool(ClosedBook&)> change;
        CodeMap map;
        QStringList codes;  // the chart's codes that change, "-" gone, "+" new
    };
    const Case cases[] = {
        {"a new account",
         [](ClosedBook& b) { return b.Save("6602", "6602-3", true, "4", "培训费").isEmpty(); },
         Same,
         {"+6602-4"}},
        {"a name",
         [](ClosedBook& b) { return b.Save("6602", "6602-2", false, "2", "差旅交通费").isEmpty(); },
         Same,
         {}},
        {"a code within the same parent",
         [](ClosedBook& b) { return b.Save("6602", "6602-2", false, "5", "差旅费").isEmpty(); },
         Renamed("6602-2", "6602-5"),
         {"-6602-2", "+6602-5"}},
        {"a first-level code within its class, with its sub-accounts",
         [](ClosedBook& b) { return b.Save("", "6602", false, "6601", "管理费用").isEmpty(); },
         Renamed("6602", "6601"),
         {"-6602", "-6602-1", "-6602-2", "-6602-3", "+6601", "+6601-1", "+6601-2", "+6601-3"}},
        {"a first sub-account of an account with lines in open months only",
         [](ClosedBook& b) { return b.Save("2241", "2241", true, "1", "押金").isEmpty(); },
         Same,
         {"+2241-1"}},
        {"an account without closed lines moved under another parent",
         [](ClosedBook& b) { return Directory(b).PasteAccount(&b.db, "6602-3", "1221-3", true); },
         Same,
         {"-6602-3", "+1221-3"}},
        {"an account without lines deleted",
         [](ClosedBook& b) {
             QString refusal;
             if (!Directory(b).CanDeleteAccount("1221", refusal)) return false;
             Directory(b).DeleteAccount("1221");
             return true;
         },
         Same,
         {"-1221"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClosedBook book;
        book.Fill();
        const QStringList figures = book.Figures(c.map);
        QStringList codes = book.Codes();
        for (const QString& change : c.codes) {
            if (change.startsWith('-')) codes.removeOne(change.mid(1));
            if (change.startsWith('+')) codes << change.mid(1);
        }
        codes.sort();
        EXPECT_TRUE(c.change(book));
        EXPECT_EQ(book.ui.messageTexts(), QStringList());
        EXPECT_EQ(book.Codes(), codes);
        EXPECT_EQ(book.Figures(), figures);
        EXPECT_EQ(CLineTotals::Stored(&book.db), CLineTotals::Counted(&book.db));
    }
    // The lines of March went with 2241 to its first sub-account.
    ClosedBook book;
    book.Fill();
    ASSERT_EQ(book.Save("2241", "2241", true, "1", "押金"), QString());
    fw::Recordset rs(book.db);
    rs.open("SELECT KNO FROM P0 WHERE CER='0002' AND TT='03' AND F=-1");
    EXPECT_EQ(rs.getText(0).trimmed(), "2241-1");
}

// The carry of last year's chart adds what the year lacks, except a first
// sub-account of an account with lines in the closed months, which it names
// (its own sub-accounts stay out with it).
TEST(ClosedChart, TheYearEndCarryOfTheChartKeepsTheClosedMonths) {
    ClosedBook last(2025, 12);
    for (auto [code, name] : {std::pair{"1001", "库存现金"},
                              {"1001-1", "人民币"},
                              {"1001-1-1", "总部"},
                              {"1122", "应收账款"},
                              {"2241", "其他应付款"},
                              {"2241-1", "押金"}})
        last.Account(QString::fromUtf8(code), QString::fromUtf8(name));
    ClosedBook book;
    book.Fill();
    const QStringList figures = book.Figures();
    const QStringList skipped = CYearCarry::TransferTable(0, 0, &last.db, &book.db);
    EXPECT_EQ(skipped,
              QStringList("1001-1：本年度已结账至02月份，“1001”在已结账的月份已有会计记录，"
                          "不能再增加下级账户！"));
    EXPECT_EQ(book.Figures(), figures);
    const QStringList codes = book.Codes();
    EXPECT_FALSE(codes.contains("1001-1"));
    EXPECT_FALSE(codes.contains("1001-1-1"));
    EXPECT_TRUE(codes.contains("1122"));
    EXPECT_TRUE(codes.contains("2241-1")) << "2241's lines are all in March";
}

// The closed months' quantities and foreign amounts are read under the kind
// and unit of their accounts: an account with such figures in a closed month
// keeps both. The properties dialog refuses before it writes, the chart's
// own door refuses whoever asks, and the figures stay as they were; an
// account whose closed lines carry none, or whose lines are all in open
// months, still changes.
TEST(ClosedChart, AnAccountWithClosedQuantitiesKeepsItsKindAndUnit) {
    using P = CAccountProperties;
    const QString reason =
        "本年度已结账至02月份，“%1”在已结账的月份已有会计记录，"
        "不能再改变数量金额式核算或外币核算！";
    const struct {
        const char* name;
        QString code, kind, unit;  // what the account is to become
        QString refusal;           // empty: the change is made
        int field;                 // where the dialog puts the focus on a refusal
    } cases[] = {
        {"外币核算 unticked", "1002-2", "0", "", reason.arg("1002-2"), 1039},
        {"another currency", "1002-2", "2", "2", reason.arg("1002-2"), 1039},
        {"数量金额 unticked", "1403", "0", "", reason.arg("1403"), 1038},
        {"another unit", "1403", "1", "吨", reason.arg("1403"), 1038},
        {"quantities become a currency", "1403", "2", "1", reason.arg("1403"), 1038},
        {"the same kind and unit", "1403", "1", "千克", "", 0},
        {"a currency account without foreign amounts in the closed months", "1122", "0", "", "", 0},
        {"a quantity account with lines in open months only", "1405", "1", "箱", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClosedBook book;
        book.Fill();
        book.FillQuantities();
        const QString before = book.Kind(c.code);
        const QStringList stored = book.Stored(), figures = book.Figures();
        ASSERT_TRUE(figures.contains(
            "试算平衡 1月 1002-2 借6500.00 贷0.00 余6500.00 外币1 借1000.0000 贷0.0000 "
            "余1000.0000"));
        ASSERT_TRUE(figures.contains(
            "试算平衡 1月 1403 借2000.00 贷0.00 余2000.00 数量千克 借500.0000 贷0.0000 "
            "余500.0000"));

        // The chart's own door.
        CZwSubt old(1);
        old.m_strValues[CZwSubt::KNO] = c.code;
        ASSERT_EQ(old.ReadByQuery(&book.db, 0), 1);
        CZwSubt changed(old);
        changed.m_strValues[CZwSubt::FZ] = c.kind;
        changed.m_strValues[CZwSubt::FZN] = c.unit;
        EXPECT_EQ(changed.Modify(&book.db, old, true), c.refusal.isEmpty() ? 1 : 0);
        EXPECT_EQ(book.ui.messageTexts(),
                  c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
        for (const auto& m : book.ui.messages()) EXPECT_EQ(m.icon, fw::MsgIcon::Warning);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(book.Kind(c.code), c.kind + "/" + c.unit);
            ASSERT_EQ(old.Modify(&book.db, changed, true), 1) << "back as it was";
        }
        EXPECT_EQ(book.Stored(), stored);

        // The properties dialog of the one account, its boxes set as the
        // bookkeeper would.
        P props(1, &book.db, "", {c.code});
        props.Load();
        P::Input in;
        in.quantity = c.kind == "1";
        in.currency = c.kind == "2";
        in.unit = in.quantity ? c.unit : QString();
        for (const P::Currency& currency : std::as_const(props.m_currencies))
            if (in.currency && currency.code == c.unit) in.currencyItem = currency.ItemText();
        in.multi = props.m_multi;
        in.debitColumn = props.m_debitColumn;
        in.width = props.m_nWidth;
        const qsizetype shown = book.ui.messageTexts().size();
        const P::Outcome out = props.Save(in);
        EXPECT_EQ(out.saved, c.refusal.isEmpty());
        EXPECT_EQ(out.message, c.refusal);
        EXPECT_EQ(out.icon, c.refusal.isEmpty() ? fw::MsgIcon::Information : fw::MsgIcon::Warning)
            << "a refusal warns";
        EXPECT_EQ(out.field, c.field);
        EXPECT_EQ(book.ui.messageTexts().size(), shown) << "the dialog shows the outcome's message";
        EXPECT_EQ(book.Kind(c.code), c.refusal.isEmpty() ? c.kind + "/" + c.unit : before);
        EXPECT_EQ(book.Figures(), figures);
    }
}

// Of several accounts the chart writes each it may and names each it refuses;
// the parent of an account with foreign amounts keeps its kind as well; with
// no month closed every account changes.
TEST(ClosedChart, SeveralAccountsAndParentsKeepTheClosedQuantities) {
    using P = CAccountProperties;
    ClosedBook book;
    book.Fill();
    book.FillQuantities();
    const QStringList figures = book.Figures();
    P several(1, &book.db, "", {"1403", "1405"});
    several.Load();
    ASSERT_EQ(several.m_quantity, P::Checked);
    P::Input in;
    in.multi = P::Unchecked;
    EXPECT_TRUE(several.Save(in).saved);
    EXPECT_EQ(book.ui.messageTexts(),
              QStringList("本年度已结账至02月份，“1403”在已结账的月份已有会计记录，"
                          "不能再改变数量金额式核算或外币核算！"));
    ASSERT_EQ(book.ui.messages().size(), 1);
    EXPECT_EQ(book.ui.messages().first().icon, fw::MsgIcon::Warning);
    EXPECT_EQ(book.Kind("1403"), "1/千克");
    EXPECT_EQ(book.Kind("1405"), "0/件") << "an undecided unit stays";
    EXPECT_EQ(book.Figures(), figures);

    // 1002 sums 1002-2's foreign amounts once it is kept in 美元 itself.
    CZwSubt old(1);
    old.m_strValues[CZwSubt::KNO] = "1002";
    ASSERT_EQ(old.ReadByQuery(&book.db, 0), 1);
    CZwSubt changed(old);
    changed.m_strValues[CZwSubt::FZ] = "2";
    changed.m_strValues[CZwSubt::FZN] = "1";
    EXPECT_EQ(changed.Modify(&book.db, old, true), 0);
    EXPECT_EQ(book.ui.messageTexts().last(),
              "本年度已结账至02月份，“1002”在已结账的月份已有会计记录，"
              "不能再改变数量金额式核算或外币核算！");
    EXPECT_EQ(book.Kind("1002"), "0/");
    EXPECT_EQ(book.Figures(), figures);

    ClosedBook open(2026, 0);
    open.Fill();
    open.FillQuantities();
    P one(1, &open.db, "", {"1403"});
    one.Load();
    EXPECT_TRUE(one.Save({}).saved);
    EXPECT_EQ(open.Kind("1403"), "0/");
    EXPECT_EQ(open.ui.messageTexts(), QStringList());
}

}  // namespace
