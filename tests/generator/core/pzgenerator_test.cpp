// A generation run without windows: the nine generators' role steps over a
// small related book, the tidying of the lines, the gathering of the chosen
// documents, the related book's calendar and the registers' remembered
// settings, and the monthly cost sheets.
#include <gtest/gtest.h>

#include "generator/costsheet.h"
#include "generator/pzgenerator.h"
#include "platform/sys/clock.h"
#include "relatedbook.h"
#include "support/corescriptedinteraction.h"

namespace {

using kqtest::RelatedBook;

// Answers the registers from a script and records what they were asked.
class ScriptedChooser : public CPzSourceChooser {
public:
    // Hands over the scripted text even when the answer is Cancel, so a generator that ignored the
    // return value would be caught. The settings are recorded as they came in and left unchanged.
    bool ChooseSlips(int kind, QStringList& settings, const QString& caption, int icon,
                     fw::Database&, QString& chosen) override {
        asked << QStringLiteral("%1 %2 %3").arg(kind).arg(caption).arg(icon);
        seen = settings;
        chosen = text;
        return confirm;
    }
    // Shares the record of the slips, so a test reads both kinds of register from the same two
    // lists.
    bool ChooseSettlements(int kind, QStringList& settings, const QString& caption, int icon,
                           fw::Database& db, QString& chosen) override {
        return ChooseSlips(kind, settings, caption, icon, db, chosen);
    }
    // Records the proposed start month but answers with the scripted month, whatever was proposed.
    bool ChooseCostMonth(int kind, int start, const QString& caption, int icon, fw::Database&,
                         int& chosen) override {
        asked << QStringLiteral("%1 %2 %3 %4").arg(kind).arg(start).arg(caption).arg(icon);
        chosen = month;
        return confirm;
    }

    QString text;
    // Month 3 is the month of the book's documents, so cost generators find rows without further
    // setup.
    int month = 3;
    bool confirm = true;
    QStringList asked;
    // Holds the settings of the last call only, whereas asked grows with each call.
    QStringList seen;
};

// A line of the related book: kind, document, month, warehouse, stock item,
// party, direction and the amounts at cost and sales price and the tax.
struct P3Line {
    const char* kind;
    const char* number;
    const char* warehouse;
    const char* item;
    const char* party;
    // 1 for goods coming in, -1 for goods going out; document 000003 has one line of each.
    int f;
    double my, mys, tax;
};

class GeneratorBook : public RelatedBook {
public:
    GeneratorBook() {
        // The rows go into two databases: documents and settlements into the related book, account
        // links into the year file. Each needs its own transaction, and both are committed at the
        // end.
        fw::Transaction relatedRows(related);
        fw::Transaction yearRows(year());
        // The amounts are chosen so that sums tell the lines apart: purchase 000001 costs 600 +
        // 400 = 1000 with tax 102 + 68 = 170, and sale 000002 has cost 300, price 500 and tax 85.
        const P3Line lines[] = {
            {"0", "000001", "01", "1", "1-1", 1, 600, 0, 102},
            {"0", "000001", "01", "2", "1-1", 1, 400, 0, 68},
            {"1", "000002", "01", "1", "3-1", -1, 300, 500, 85},
            {"5", "000003", "01", "1", "", 1, 50, 0, 0},
            {"5", "000003", "01", "2", "", -1, 20, 0, 0},
            {"2", "000004", "01", "1", "9", -1, 100, 130, 0},
            {"3", "000005", "01", "1", "5", -1, 40, 0, 0},
            {"4", "000006", "02", "1", "", 1, 70, 0, 0},
            {"4", "000006", "01", "1", "", -1, 70, 0, 0},
        };
        // Runs on through all documents, so the line number is unique in the whole table and rises
        // within each document.
        int rn = 0;
        for (const P3Line& l : lines)
            AddLine(l.kind, l.number, "03", l.warehouse, l.item, l.party, l.f, l.my, l.mys, l.tax,
                    ++rn);
        AddSettlement("0", "000007", "1-1", "01", 800);
        AddSettlement("1", "000008", "3-1", "01", 500);
        const struct {
            int role;
            const char* account;
            const char* item1;
            const char* item2;
        } links[] = {{0, "1211-01", "01", ""}, {0, "1211-02", "02", ""}, {1, "5101", "", ""},
                     {2, "5401", "", ""},      {3, "5501", "", ""},      {4, "2171", "", ""},
                     {5, "2171-02", "", ""},   {6, "2121", "1", ""},     {7, "1131", "", ""},
                     {8, "1002", "01", ""},    {9, "1133", "", ""},      {10, "1134", "", ""}};
        // A role may have several links, told apart by their first item: role 0 has one account
        // for warehouse 01 and another for 02. An empty item sets no condition.
        for (const auto& l : links) AddLink(l.role, l.account, l.item1, l.item2);
        relatedRows.commit();
        yearRows.commit();
    }

    void AddLine(const QString& kind, const QString& number, const QString& month,
                 const QString& warehouse, const QString& item, const QString& party, int f,
                 double my, double mys, double tax, int rn, const QString& tt = QString()) {
        related.execute(
            "INSERT INTO P3(YW,GNO,PTT,TT,CNO,KNO,FNO,F,MY,MYS,TAX,RN) "
            "VALUES(?,?,?,?,?,?,?,?,?,?,?,?)",
            {kind, number, month, tt, warehouse, item, party, f, my, mys, tax, rn});
    }
    // Month 03 and direction 1 are fixed here; whether money is paid or received is told by kind
    // alone.
    void AddSettlement(const QString& kind, const QString& number, const QString& party,
                       const QString& cash, double my) {
        related.execute("INSERT INTO MoneySheet(Yw,JTT,JNo,FNo,KNo,F,My) VALUES(?,'03',?,?,?,1,?)",
                        {kind, number, party, cash, my});
    }
    void AddLink(int role, const QString& account, const QString& item1, const QString& item2) {
        year().execute(
            "INSERT INTO PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) "
            "VALUES(0,?,?,?,?,'','','')",
            {role, account, item1, item2});
    }
};

// Writes each line as summary|account|direction|amount. The amount has the default format of six
// significant digits, so 0.00002 reads 2e-05 and a larger sum would lose its last digits.
QStringList Texts(const CVoucherLineArray& lines) {
    QStringList texts;
    for (const CVoucherLine& l : lines)
        texts << QStringLiteral("%1|%2|%3|%4")
                     .arg(l.m_strSummary, l.m_strAccount)
                     .arg(l.m_nDirection)
                     .arg(l.m_dAmount);
    return texts;
}

// Runs generator n on the source text (or cost month 03) with the options.
QStringList Generate(GeneratorBook& book, int n, const QString& text,
                     const QList<QPair<int, int>>& options = {}) {
    // The options are stored before the maker and the generator are built, so the run finds them
    // whenever it reads them.
    for (const auto& [option, value] : options)
        book.SetRelatedParam(1, option, QString::number(value));
    CPzMaker maker = book.Maker();
    maker.m_nGeneratorInUse = n;
    ScriptedChooser chooser;
    chooser.text = text;
    // The generator gets the chooser by pointer, so the chooser is declared first and outlives it.
    CPzGenerator run(maker, book.related, &chooser);
    EXPECT_EQ(run.Run(), 1) << n;
    return Texts(run.Lines());
}

TEST(PzGenerator, TheNineGeneratorsBookTheirRoles) {
    // Direction 1 is debit and -1 credit. With options 2 at 0 and 7 at 1, the purchase books 1000
    // + 170 = 1170 as payable. The transfer books 130 in, 100 out and the difference of 30 on its
    // own account. The third row leaves debit 1170 against credit 1000, and Run still returns 1.
    const struct {
        int generator;
        const char* text;
        QList<QPair<int, int>> options;
        QStringList lines;
    } cases[] = {
        {0, "000001", {}, {"购进|1211-01|1|1000", "应付购货款|2121|-1|1000"}},
        {0,
         "000001",
         {{2, 0}, {7, 1}},
         {"购进|1211-01|1|1000", "进项税|2171|1|170", "应付购货款|2121|-1|1170"}},
        // Option 2 alone gives the tax its line but leaves the payable without it.
        {0,
         "000001",
         {{2, 0}, {7, 0}},
         {"购进|1211-01|1|1000", "进项税|2171|1|170", "应付购货款|2121|-1|1000"}},
        {1, "", {}, {"销售成本|5401|1|300", "销售成本|1211-01|-1|300"}},
        {2,
         "",
         {},
         {"内部调拨转入|1133|1|130", "内部调拨转出|1211-01|-1|100", "进销差价|1134|-1|30"}},
        {3, "", {}, {"领用存货成本|5501|1|40", "领用存货成本|1211-01|-1|40"}},
        {4, "", {}, {"移库存货成本|1211-02|1|70", "移库存货成本|1211-01|-1|70"}},
        {5, "000003", {}, {"处理存货损溢|1211-01|1|50", "处理存货损溢|1211-01|-1|20"}},
        {6, "000002", {}, {"应收销货款|1131|1|500", "销售收入|5101|-1|500"}},
        {6,
         "000002",
         {{3, 0}, {6, 1}},
         {"应收销货款|1131|1|585", "销售收入|5101|-1|500", "销项税|2171-02|-1|85"}},
        {7, "000007", {}, {"付货款|2121|1|800", "付货款|1002|-1|800"}},
        {8, "000008", {}, {"收货款|1002|1|500", "收货款|1131|-1|500"}},
    };
    for (const auto& c : cases) {
        // A new book for each case keeps the options set for one generator from reaching the next.
        GeneratorBook book;
        kqtest::CoreScriptedInteraction ui;
        EXPECT_EQ(Generate(book, c.generator, QString::fromUtf8(c.text), c.options), c.lines)
            << "generator " << c.generator;
    }
}

TEST(PzGenerator, LinksTakeTheirLinesInAccountOrder) {
    GeneratorBook book;
    // A payable link on party 1-1 sorts before the one of party 1, so it
    // takes the lines; a link on item 1 takes 1 and 1-3, not 11. Option 7
    // keeps its default: the payable takes the tax.
    book.AddLink(6, "2120", "1-1", "");
    // Narrower than the book's own link 2171, which has no item and so takes what this one leaves.
    book.AddLink(4, "2170", "1", "");
    book.AddLine("0", "000009", "03", "01", "1-3", "1-1", 1, 0, 0, 10, 1);
    book.AddLine("0", "000009", "03", "01", "11", "1-1", 1, 0, 0, 1, 2);
    // The text is two document numbers of six characters each. Tax 2170 gets 10 from item 1-3 and
    // 102 from item 1, together 112; 2171 gets 1 from item 11 and 68 from item 2, together 69. The
    // payable is 1000 + 112 + 69 = 1181, all on 2120. The added lines have no cost, so stock stays
    // at 1000.
    EXPECT_EQ(Generate(book, 0, "000009000001", {{2, 0}}),
              (QStringList{"购进|1211-01|1|1000", "进项税|2170|1|112", "进项税|2171|1|69",
                           "应付购货款|2120|-1|1181"}));
}

TEST(PzGenerator, TidyLinesRemovesZeroLinesBeforeMerging) {
    auto line = [](const char* account, int direction, double amount, const char* summary = "a") {
        CVoucherLine l;
        l.m_strSummary = QString::fromUtf8(summary);
        l.m_strAccount = QString::fromUtf8(account);
        l.m_nDirection = direction;
        l.m_dAmount = amount;
        return l;
    };
    // An amount of 0.000005 counts as zero and 0.00002 does not. The pair 5 and -5 merges into a
    // line of 0 that stays, since zeros are removed before the merge. Lines merge by account and
    // direction even when others lie between them, and the merged line keeps the place and summary
    // of the first.
    const struct {
        QList<CVoucherLine> in;
        QStringList out;
    } cases[] = {
        {{line("1001", 1, 0.000005), line("1002", 1, 0.00002)}, {"a|1002|1|2e-05"}},
        {{line("1001", 1, 5, "first"), line("1001", 1, -5, "second")}, {"first|1001|1|0"}},
        {{line("1001", 1, 5), line("1001", -1, 5)}, {"a|1001|1|5", "a|1001|-1|5"}},
        {{line("1001", 1, 1, "x"), line("1002", -1, 3), line("1001", 1, 2, "y")},
         {"x|1001|1|3", "a|1002|-1|3"}},
    };
    for (const auto& c : cases) {
        CVoucherLineArray lines;
        for (const CVoucherLine& l : c.in) lines.Add(l);
        CPzGenerator::TidyLines(lines);
        EXPECT_EQ(Texts(lines), c.out);
    }
    CVoucherLineArray lines;
    lines.Add(line("1001", 1, 1200.5));
    // Debit 1200.50 against credit 1000 leaves the 200.50 named in the message.
    lines.Add(line("1002", -1, 1000));
    EXPECT_EQ(CPzGenerator::ImbalanceMessage(lines),
              "生成的分录借贷不平衡：借方比贷方多 200.50，请检查数据关联！");
    // Credit now exceeds debit by 0.0005, which is too little to be reported.
    lines.Add(line("1003", -1, 200.5005));
    EXPECT_EQ(CPzGenerator::ImbalanceMessage(lines), "");
}

TEST(PzGenerator, GathersTheLastChosenDocumentFirst) {
    GeneratorBook book;
    CPzMaker maker = book.Maker();
    maker.m_nGeneratorInUse = 0;
    // No chooser is passed: the test sets the source text itself and calls the gathering step
    // without Run.
    CPzGenerator run(maker, book.related);
    for (const char* number : {"000011", "000012", "000013"})
        for (int rn = 1; rn <= 2; ++rn)
            book.AddLine("0", number, "03", "01", QString::fromLatin1(number) + QString::number(rn),
                         "", 1, 1, 0, 0, rn);
    CStockDocLineArray lines;
    // Six characters make one document number. The documents come out from the end of the text,
    // but the lines inside each one keep their RN order.
    run.m_strSource = QStringLiteral("000011000012000013");
    run.GatherSlipLines(lines);
    QStringList items;
    for (const CStockDocLine& l : lines) items << l.KNo;
    EXPECT_EQ(items,
              (QStringList{"0000131", "0000132", "0000121", "0000122", "0000111", "0000112"}));
    // A thirteenth character is no document.
    run.m_strSource = QStringLiteral("0000110000120");
    // The same array is filled again. Two documents of two lines give 4, not 6 + 4 = 10, so the
    // call must drop what the array held before.
    run.GatherSlipLines(lines);
    EXPECT_EQ(lines.size(), 4);
}

TEST(PzGenerator, MonthOfDateFollowsTheRelatedCalendar) {
    GeneratorBook book;
    // Rows 1 to 12 of Cs 4 hold the first day of each month, for example 20070701 for month 7; row
    // 13 holds the last day of the year.
    for (int m = 1; m <= 12; ++m)
        book.SetRelatedParam(4, m, QStringLiteral("2007%1").arg(m, 2, 10, QLatin1Char('0')) + "01");
    book.SetRelatedParam(4, 13, QStringLiteral("20071231"));
    CPzMaker maker = book.Maker();
    CPzGenerator run(maker, book.related);
    // A day before the first month gives 0 and a day after the last gives 13. The closing day
    // 20071231 still belongs to month 12.
    const struct {
        const char* date;
        int month;
    } cases[] = {{"20061231", 0}, {"20070101", 1},  {"20070115", 1},
                 {"20070715", 7}, {"20071231", 12}, {"20080101", 13}};
    for (const auto& c : cases)
        EXPECT_EQ(run.MonthOfDate(QString::fromLatin1(c.date)), c.month) << c.date;

    const struct {
        int month;
        const char* text;
    } today[] = {{1, "01"}, {7, "07"}, {12, "12"}};
    for (const auto& t : today) {
        // The clock is held only for one pass of the loop. The text is the clock's calendar month
        // in two digits, whatever year the book covers.
        fw::clock::FixedTime fixed(QDateTime(QDate(2026, t.month, 15), QTime(9, 0)));
        EXPECT_EQ(run.CurrentMonthText(), QString::fromLatin1(t.text));
    }
}

TEST(PzGenerator, RegisterSettingsOfAnotherCountTakeTheDefaults) {
    GeneratorBook book;
    // July is fixed because the default month setting is taken from the clock; the "07" expected
    // below depends on it.
    fw::clock::FixedTime fixed(QDateTime(QDate(2026, 7, 15), QTime(9, 0)));
    for (int m = 1; m <= 12; ++m)
        book.SetRelatedParam(4, m, QStringLiteral("2007%1").arg(m, 2, 10, QLatin1Char('0')) + "01");
    // Stores three values where this register expects seven. The first, 000007, still reaches the
    // register, while the month "13" gives way to the default "07".
    CKqParam().InsertNumbered(9000, 150, 0, {"000007", "13", "1'0"}, &book.related);
    CPzMaker maker = book.Maker();
    maker.m_nGeneratorInUse = 0;
    ScriptedChooser chooser;
    chooser.text = QStringLiteral("000001");
    CPzGenerator run(maker, book.related, &chooser);
    // The checks below read what this run recorded and stored, so the test stops here if it fails.
    ASSERT_EQ(run.Run(), 1);
    EXPECT_EQ(chooser.seen, (QStringList{"000007", "07", "", "", "", "0", "0"}));
    EXPECT_EQ(chooser.asked, QStringList{"0 购货单 653"});
    EXPECT_EQ(run.SourceText(), "000001");
    // The settings as the register left them are remembered; Cancel stores nothing.
    QStringList stored;
    // The key 9000, 150, 0 is the one filled above, so the seven settings must have replaced the
    // three old values.
    CKqParam().ReadNumbered(9000, 150, 0, stored, &book.related);
    EXPECT_EQ(stored, chooser.seen);
    EXPECT_EQ(run.ReadRegisterSettings(160, 5), (QStringList{"", "07", "", "", "0"}));

    CPzGenerator cancelled(maker, book.related, &chooser);
    // The chooser still hands over 000001, so an empty source text afterwards shows that the
    // generator dropped it on Cancel.
    chooser.confirm = false;
    EXPECT_EQ(cancelled.Run(), 0);
    EXPECT_TRUE(cancelled.Lines().isEmpty());
    EXPECT_TRUE(cancelled.SourceText().isEmpty());
}

TEST(PzGenerator, CostMonthWithoutRowsIsRefused) {
    GeneratorBook book;
    kqtest::CoreScriptedInteraction ui;
    book.SetCostSheet(3, QString());
    // Month 4 is the last cost sheet, and the book's documents are all in month 03, so choosing 4
    // finds nothing to book.
    book.SetCostSheet(4, QString());
    CPzMaker maker = book.Maker();
    maker.m_nGeneratorInUse = 3;
    ScriptedChooser chooser;
    chooser.month = 4;
    CPzGenerator run(maker, book.related, &chooser);
    EXPECT_EQ(run.Run(), 0);
    // The second number is the proposed month, 4, taken from the last cost sheet.
    EXPECT_EQ(chooser.asked, QStringList{"3 4 出库成本计算表 659"});
    EXPECT_EQ(ui.messageTexts(), QStringList{"本月无此类存货单据!"});
    // Unlike a cancelled run, a refused one keeps the chosen month as its source text.
    EXPECT_EQ(run.SourceText(), "04");

    // A last month beyond the year opens no register.
    book.SetCostSheet(13, QString());
    CPzGenerator beyond(maker, book.related, &chooser);
    EXPECT_EQ(beyond.Run(), 0);
    // Still the one question of the first run: the second returned 0 before asking.
    EXPECT_EQ(chooser.asked.size(), 1);
}

TEST(CostSheets, ListsSlotsAndDeletesOnlyTheLastFreeMonthOfItsOperator) {
    RelatedBook book;
    kqtest::CoreScriptedInteraction ui;
    // A book without cost sheets gives 0 as its last month.
    EXPECT_EQ(LastCostMonth(book.related), 0);
    // A slot is seven characters wide, so 14 blanks skip two slots and put 03_0005 into the third.
    const QString blanks(14, ' ');
    book.SetCostSheet(1, QString());
    book.SetCostSheet(2, blanks + QStringLiteral("03_0005"));
    // A text of this form is not cut into sevens: it shows up whole in all four slots.
    book.SetCostSheet(3, QStringLiteral("0123456789"));
    book.SetCostSheet(4, QString());
    // Sets the operator of every sheet to 102; the next statement then changes month 1 to 103. In
    // the other order month 1 would be 102 as well.
    book.related.execute("Update SysCsTab Set CsVal='102' Where Cs=6", {});
    book.related.execute("Update SysCsTab Set CsVal='103' Where Cs=6 And CsN=1", {});
    EXPECT_EQ(LastCostMonth(book.related), 4);

    const QVector<CCostSheetListRow> sheets = ReadCostSheets(book.related);
    // The checks below index up to sheets[3], so a shorter list has to stop the test here.
    ASSERT_EQ(sheets.size(), 4);
    EXPECT_EQ(sheets[0].MonthText(), "1  月");
    EXPECT_EQ(sheets[1].slots, (QStringList{"", "", "03_0005", ""}));
    EXPECT_EQ(sheets[2].slots, QStringList(4, "0123456789"));
    EXPECT_EQ(sheets[3].operatorNo, "102");

    // Months 2 and 3 have filled slots and are not the last month either; the reason given is the
    // filled slots, so that check comes before the one on the month's place. Month 1 is free and
    // is refused only while lastOnly is set.
    const struct {
        int month;
        const char* operatorNo;
        bool lastOnly;
        const char* reason;
    } cases[] = {
        {4, "102", true, ""},
        {4, "101", true, "操作员不一致！"},
        {2, "102", true, "本月成本单已作会计处理！"},
        {3, "102", true, "本月成本单已作会计处理！"},
        {1, "103", true, "不能删除中间月份的成本单！"},
        {1, "103", false, ""},
        {9, "101", true, ""},  // no sheet: nothing to refuse
    };
    for (const auto& c : cases) {
        // Starts with a leftover text, so a permitted deletion must also clear the reason.
        QString reason = QStringLiteral("old");
        EXPECT_EQ(CanDeleteCostMonth(c.month, reason, c.lastOnly, QString::fromLatin1(c.operatorNo),
                                     book.related),
                  QByteArray(c.reason).isEmpty())
            << c.month;
        EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.month;
    }
}

}  // namespace
