// The ledger's standard interface text (chart, currencies, vouchers and
// balances) written from one year file and read into an empty one, the
// refusals of bad files, and the carry of the ledger's tables into the next
// year's file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "base/kqparam.h"
#include "ledger/currency.h"
#include "ledger/ledgertext.h"
#include "ledger/openingbalance.h"
#include "ledger/yearcarry.h"
#include "platform/db/dberror.h"
#include "platform/sys/gbk.h"
#include "shell/kqperiodlist.h"
#include "shell/operatorinfo.h"
#include "support/gbktexts.h"
#include "voucherbook.h"

namespace {

using kqtest::VoucherBook;

QStringList Rows(fw::Database& db, const char* sql) {
    QStringList rows;
    fw::Recordset rs(db);
    for (rs.open(QString::fromUtf8(sql)); !rs.isEOF(); rs.moveNext()) {
        QStringList values;
        for (int i = 0; i < rs.columnCount(); ++i) values << rs.value(i).toString().trimmed();
        rows << values.join('|');
    }
    return rows;
}

// An empty year file of the year, as the administration's import leaves it.
void MakeYearFile(fw::Database& db, const QString& path, int year) {
    QDir().mkpath(QFileInfo(path).path());
    db.create(path);
    CreateShellTables(&db);
    InsertShellDefaults(&db, year, {QStringLiteral("0001")});
    CreateLedgerTables(&db);
}

class LedgerTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 1001 keeps tons, 1002-2 US dollars; class 记 numbers the vouchers.
        book.AddClass(QStringLiteral("记"));
        SetChart(QStringLiteral("吨"));
        book.db.execute("UPDATE SUBT SET NA='现金' WHERE KNO='1001'");
        ASSERT_TRUE(InsertCurrency({"0001", "美元", ""}, &book.db));
        COpeningBalance opening;
        ASSERT_EQ(opening.Write("1001", 1, 10, 1000, &book.db), 1);
        ASSERT_EQ(opening.Write("2101", -1, 0, 500.5, &book.db), 1);

        CVoucherLineArray first;
        first.Add(VoucherBook::Line("1001", 1, 200, QStringLiteral("买入'材料\"")));
        first.back().m_dQuantity = 2;
        first.Add(VoucherBook::Line("1002-2", -1, 160, QStringLiteral("付美元")));
        first.back().m_dQuantity = 20;
        first.Add(VoucherBook::Line("2101", -1, 40, QStringLiteral("欠款")));
        ASSERT_TRUE(book.Make("01", QStringLiteral("记01"), first));
        CVoucherLineArray cash;
        cash.Add(VoucherBook::Line("1001", 1, 100));
        cash.Add(VoucherBook::Line("1002-1", -1, 100));
        ASSERT_TRUE(book.Make("01", QStringLiteral("记02"), cash));
        ASSERT_TRUE(book.Make("03", QStringLiteral("记01"), cash));
        book.LogIn("103");
        QString message;
        ASSERT_EQ(CVoucherHead::Review(message, "01", QStringLiteral("记01"), &book.db), 1);
        ASSERT_EQ(CVoucherHead::Review(message, "03", QStringLiteral("记01"), &book.db), 1);
        book.LogIn("102");
        QDir().mkpath(Folder());
    }
    // The chart as the text carries it: a level's code as a number (1002-1,
    // not 1002-01); 1001 keeps quantities in the unit, 1002-2 currency 0001.
    void SetChart(const QString& unit) {
        book.db.execute("UPDATE SUBT SET KNO='1002-1' WHERE KNO='1002-01'");
        book.db.execute("UPDATE SUBT SET KNO='1002-2' WHERE KNO='1002-02'");
        book.db.execute("UPDATE SUBT SET FZ='0',FZN='' WHERE FZ IS NULL");
        book.db.execute("UPDATE SUBT SET FZ='1',FZN=? WHERE KNO='1001'", {unit});
        book.db.execute("UPDATE SUBT SET FZ='2',FZN='0001' WHERE KNO='1002-2'");
    }
    QString Folder() { return book.dir.file("exchange"); }
    void WriteFile(const QString& name, const QByteArray& bytes) {
        QFile file(QDir(Folder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray ReadBytes(const QString& name) {
        QFile file(QDir(Folder()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString ReadFile(const QString& name) { return fw::gbk::decode(ReadBytes(name)); }
    // What the round trip must keep, table by table.
    static QStringList Tables(fw::Database& db) {
        QStringList rows;
        for (const char* sql :
             {"SELECT KNO,NA,CLAS,FZ,FZN FROM SUBT ORDER BY KNO", "SELECT WNO,NA FROM WBT",
              "SELECT KNO,F*MY,F*NU,T,TT,MK FROM P0 WHERE TRIM(CER)='' OR CER IS NULL ORDER BY KNO",
              "SELECT T,TT,CER,OPP,OPN,PN,MK FROM CERDIR ORDER BY TT,CER",
              "SELECT T,TT,CER,RN,MRY,KNO,F,MY,NU,MK,OPNO FROM P0 WHERE TRIM(CER)<>'' "
              "ORDER BY TT,CER,RN"})
            rows << Rows(db, sql) << "--";
        return rows;
    }

    VoucherBook book;
};

TEST_F(LedgerTextTest, ExportedYearImportsIntoAnEmptyYearFileTableByTable) {
    const QString descriptor = CLedgerText::WriteExportDescriptor(&book.db);
    EXPECT_TRUE(descriptor.startsWith(
        "[科目]\n文件名=会计科目.txt\n科目级数=2\n科目结构=4,1\n字段数=7\n字段=科目代码,0,2\n"));
    ASSERT_EQ(CLedgerText::ExportText(&book.db, Folder()), "");
    // Codes without separators, each level to its width; the kind and
    // direction of each account; unit or currency in their columns.
    EXPECT_EQ(ReadFile("会计科目.txt").split('\n').mid(0, 4),
              QStringList({"1001\t1\t现金\t资产\t借\t吨\t", "1002\t1\t科目1002\t资产\t贷\t\t",
                           "10021\t2\t科目1002-01\t资产\t贷\t\t",
                           "10022\t2\t科目1002-02\t资产\t贷\t\t0001"}));
    EXPECT_TRUE(
        ReadFile("凭证.txt")
            .startsWith(
                "01\t20260110\t\t记01\t买入'材料\"\t1001\t\t0.000000\t0.000000\t200.00\t0.00\t"
                "2.000000\t100.000000\t102\t103\t103\t0\t1\n"));
    // 2101: opening credit 500.50, January credit 40: closing credit 540.50.
    const QStringList balances = ReadFile("余额.txt").split('\n').filter("\t2101\t");
    ASSERT_EQ(balances.size(), 12);
    EXPECT_EQ(balances.at(0).split('\t').mid(0, 4), QStringList({"2026", "1", "2101", ""}));
    EXPECT_EQ(balances.at(0).split('\t').at(14), "540.500000");
    EXPECT_EQ(balances.at(11).split('\t').at(20), "540.500000");  // December's opening credit

    fw::Database target;
    MakeYearFile(target, book.dir.file("other/2026.zwd"), 2026);
    target.execute("INSERT INTO CERCLS(CNO,NA) VALUES('记','记账')");
    ASSERT_EQ(CLedgerText::ImportText(descriptor, &target, Folder()), "");
    EXPECT_EQ(Tables(target).join('\n').toStdString(), Tables(book.db).join('\n').toStdString());
    // The reviewer the vouchers name is not made an operator: who that is
    // stays the administrator's choice.
    COperatorInfo reviewer;
    EXPECT_FALSE(ReadOperator("103", reviewer, &target));
}

// A book whose every text is made of characters whose GBK bytes are also
// well-formed UTF-8 (摘 D5AA, 税 CBB0, 支 D6A7): class 支, the chart's
// names, a unit, a currency and the summaries. Its vouchers' file is UTF-8
// byte for byte and must still come back as the GBK it is.
class Utf8LookingTextTest : public LedgerTextTest {
protected:
    void SetUp() override {
        book.AddClass(QStringLiteral("支"));
        SetChart(QStringLiteral("台"));
        const QStringList texts = kqtest::Utf8LookingGbkTexts();
        const char* codes[] = {"1001", "1002", "1002-1", "1002-2", "2101", "5101"};
        for (int i = 0; i < 6; ++i)
            book.db.execute("UPDATE SUBT SET NA=? WHERE KNO=?",
                            {texts.at(i), QString::fromUtf8(codes[i])});
        ASSERT_TRUE(InsertCurrency({"0001", QStringLiteral("欧元"), ""}, &book.db));
        COpeningBalance opening;
        ASSERT_EQ(opening.Write("1001", 1, 10, 1000, &book.db), 1);
        for (int v = 0; v < texts.size(); ++v) {
            CVoucherLineArray lines;
            lines.Add(VoucherBook::Line("1001", 1, 100 + v, texts.at(v)));
            lines.back().m_dQuantity = 1 + v;
            lines.Add(VoucherBook::Line("1002-2", -1, 100 + v, texts.at((v + 1) % texts.size())));
            ASSERT_TRUE(
                book.Make("01", QStringLiteral("支%1").arg(v + 1, 2, 10, QChar(u'0')), lines));
        }
        QDir().mkpath(Folder());
    }
};

TEST_F(Utf8LookingTextTest, ExportedTextsComeBackAsTheyWere) {
    const QString descriptor = CLedgerText::WriteExportDescriptor(&book.db);
    ASSERT_EQ(CLedgerText::ExportText(&book.db, Folder()), "");
    QFile vouchers(QDir(Folder()).filePath("凭证.txt"));
    ASSERT_TRUE(vouchers.open(QIODevice::ReadOnly));
    QStringDecoder utf8(QStringDecoder::Utf8);
    utf8.decode(vouchers.readAll());
    ASSERT_FALSE(utf8.hasError());  // well-formed UTF-8 byte for byte

    fw::Database target;
    MakeYearFile(target, book.dir.file("other/2026.zwd"), 2026);
    target.execute("INSERT INTO CERCLS(CNO,NA) VALUES('支','支出')");
    ASSERT_EQ(CLedgerText::ImportText(descriptor, &target, Folder()), "");
    const QStringList after = Tables(target);
    EXPECT_EQ(after.join('\n').toStdString(), Tables(book.db).join('\n').toStdString());
    EXPECT_EQ(after.filter(QStringLiteral("摘要9999")).size(), 3);  // an account, two lines
}

// The characters users give their own names and places in GBK's
// user-defined areas, a pair of each area in a summary and in an account's
// name, come back byte for byte from an import through an export.
TEST_F(LedgerTextTest, UserDefinedCharactersComeBackByteForByte) {
    const QString descriptor = CLedgerText::WriteExportDescriptor(&book.db);
    ASSERT_EQ(CLedgerText::ExportText(&book.db, Folder()), "");
    const QByteArray own = "\xAA\xA1\xF8\xFE\xA1\x40\xA7\xA0";
    QByteArray files[2] = {ReadBytes("凭证.txt"), ReadBytes("会计科目.txt")};
    files[0].replace(fw::gbk::encode(QStringLiteral("付美元")), "\xB8\xB6" + own);
    files[1].replace(fw::gbk::encode(QStringLiteral("现金")), "\xCF\xD6" + own);
    WriteFile("凭证.txt", files[0]);
    WriteFile("会计科目.txt", files[1]);

    fw::Database target;
    MakeYearFile(target, book.dir.file("own/2026.zwd"), 2026);
    target.execute("INSERT INTO CERCLS(CNO,NA) VALUES('记','记账')");
    ASSERT_EQ(CLedgerText::ImportText(descriptor, &target, Folder()), "");
    EXPECT_EQ(Rows(target, "SELECT NA FROM SUBT WHERE KNO='1001'"),
              QStringList(QStringLiteral("现\uE000\uE291\uE4C6\uE765")));
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder());
    ASSERT_EQ(CLedgerText::ExportText(&target, Folder()), "");
    EXPECT_EQ(ReadBytes("凭证.txt"), files[0]);
    EXPECT_EQ(ReadBytes("会计科目.txt"), files[1]);
}

// A level's code is a number in the text: a code written with a leading
// zero comes back in the chart's own form, its balance and lines with it;
// beside the account of that form it would become one with it, so the
// export refuses the chart.
TEST_F(LedgerTextTest, ALeadingZeroComesBackAsTheLevelsNumberAndAClashIsRefused) {
    const auto spell = [this](const char* from, const char* to) {
        for (const char* table : {"SUBT", "P0"})
            book.db.execute(QStringLiteral("UPDATE %1 SET KNO=? WHERE KNO=?").arg(table),
                            {QString::fromLatin1(to), QString::fromLatin1(from)});
    };
    spell("1002-1", "1002-01");
    const QString descriptor = CLedgerText::WriteExportDescriptor(&book.db);
    ASSERT_EQ(CLedgerText::ExportText(&book.db, Folder()), "");
    EXPECT_TRUE(ReadFile("会计科目.txt").contains("100201\t2\t科目1002-01\t"));
    fw::Database target;
    MakeYearFile(target, book.dir.file("zero/2026.zwd"), 2026);
    target.execute("INSERT INTO CERCLS(CNO,NA) VALUES('记','记账')");
    ASSERT_EQ(CLedgerText::ImportText(descriptor, &target, Folder()), "");
    spell("1002-01", "1002-1");
    EXPECT_EQ(Tables(target).join('\n').toStdString(), Tables(book.db).join('\n').toStdString());

    book.db.execute(
        "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL) VALUES('1002-01','零一',2,'0','0','','0')");
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder());
    EXPECT_EQ(CLedgerText::ExportText(&book.db, Folder()),
              "科目代码1002-01与1002-1在引出文件中同为100201，请先修改其中一个科目代码！");
    EXPECT_TRUE(QDir(Folder()).isEmpty());
}

TEST_F(LedgerTextTest, BadFilesAreRefusedByLineAndNothingIsImported) {
    const QString descriptor = CLedgerText::WriteExportDescriptor(&book.db);
    ASSERT_EQ(CLedgerText::ExportText(&book.db, Folder()), "");
    const QString chart = ReadFile("会计科目.txt");
    const QString vouchers = ReadFile("凭证.txt");
    QString badVouchers[3] = {vouchers, vouchers, vouchers};
    badVouchers[0].replace("200.00", "2O0.00");
    badVouchers[1].replace("01\t2026", "13\t2026");
    // Six characters, twelve GBK bytes.
    badVouchers[2].replace("记01", "记账凭证一二");
    // The home currency's opening debit of the first row (month 1) no number.
    QStringList balanceRows = ReadFile("余额.txt").split('\n');
    QStringList firstRow = balanceRows.at(0).split('\t');
    ASSERT_EQ(firstRow.at(1), "1");
    firstRow[17] = "1O00";
    balanceRows[0] = firstRow.join('\t');
    const QString badBalances = balanceRows.join('\n');
    const struct {
        const char* file;
        QByteArray bytes;
        const char* descriptorFrom;
        const char* descriptorTo;
        const char* refusal;
    } cases[] = {
        {"会计科目.txt", fw::gbk::encode(chart + "1001\t1\t又一个\t资产\t借\t\t\n"), "", "",
         "会计科目.txt第7行的科目代码1001已存在，未引入任何数据！"},
        {"会计科目.txt", fw::gbk::encode(chart + "1003\t1\t长\t\t\t一二三四五六\t\n"), "", "",
         "会计科目.txt第7行的科目单位“一二三四五六”太长，未引入任何数据！"},
        {"凭证.txt", fw::gbk::encode(badVouchers[0]), "", "",
         "凭证.txt第1行的第10个字段“2O0.00”不是数，未引入任何数据！"},
        {"凭证.txt", fw::gbk::encode(badVouchers[1]), "", "",
         "凭证.txt第1行的期间“13”不是1到12，未引入任何数据！"},
        {"凭证.txt", fw::gbk::encode(badVouchers[2]), "", "",
         "凭证.txt第1行的凭证字或凭证号超过10个字符（一个汉字算两个），未引入任何数据！"},
        {"凭证.txt", fw::gbk::encode(vouchers).replace(fw::gbk::encode("付美元"), "\xff\xfe"), "",
         "", "凭证.txt第2行含有无法识别的字符，未引入任何数据！"},
        {"凭证.txt", fw::gbk::encode(vouchers), "文件名=凭证.txt", "文件名=../凭证.txt",
         "凭证文件名不能带路径：../凭证.txt"},
        {"余额.txt", fw::gbk::encode(badBalances), "", "",
         "余额.txt第1行的第18个字段“1O00”不是数，未引入任何数据！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        ASSERT_EQ(CLedgerText::ExportText(&book.db, Folder()), "");
        WriteFile(QString::fromUtf8(c.file), c.bytes);
        QString text = descriptor;
        text.replace(QString::fromUtf8(c.descriptorFrom), QString::fromUtf8(c.descriptorTo));
        fw::Database target;
        MakeYearFile(target, book.dir.file(QStringLiteral("t%1/2026.zwd").arg(&c - cases)), 2026);
        EXPECT_EQ(CLedgerText::ImportText(text, &target, Folder()), QString::fromUtf8(c.refusal));
        EXPECT_EQ(Rows(target, "SELECT COUNT(*) FROM SUBT"), QStringList("0"));
        EXPECT_EQ(Rows(target, "SELECT COUNT(*) FROM WBT"), QStringList("0"));
    }
    // Of several bad files, the one read first is named: the chart before
    // the balances and the vouchers, however their reading goes.
    ASSERT_EQ(CLedgerText::ExportText(&book.db, Folder()), "");
    WriteFile("会计科目.txt", fw::gbk::encode(chart + "1001\t1\t又一个\t资产\t借\t\t\n"));
    WriteFile("余额.txt", fw::gbk::encode(badBalances));
    WriteFile("凭证.txt", fw::gbk::encode(badVouchers[0]));
    {
        fw::Database target;
        MakeYearFile(target, book.dir.file(QStringLiteral("several/2026.zwd")), 2026);
        EXPECT_EQ(CLedgerText::ImportText(descriptor, &target, Folder()),
                  "会计科目.txt第7行的科目代码1001已存在，未引入任何数据！");
        WriteFile("会计科目.txt", fw::gbk::encode(chart));
        EXPECT_EQ(CLedgerText::ImportText(descriptor, &target, Folder()),
                  "余额.txt第1行的第18个字段“1O00”不是数，未引入任何数据！");
        EXPECT_EQ(Rows(target, "SELECT COUNT(*) FROM P0"), QStringList("0"));
    }
    // Opening balances go only into a year file without vouchers.
    ASSERT_EQ(CLedgerText::ExportText(&book.db, Folder()), "");
    const QStringList before = Tables(book.db);
    EXPECT_EQ(CLedgerText::ImportText(
                  "[科目]\n科目结构=4,2\n" + descriptor.mid(descriptor.indexOf("[余额]")), &book.db,
                  Folder()),
              "当前年度数据文件中已有凭证，不能引入年初余额！");
    EXPECT_EQ(Tables(book.db), before);
}

// The opening balances replace an account's opening line where it holds
// one, add one where it holds none, and leave none on an account outside the
// chart.
TEST_F(LedgerTextTest, OpeningBalancesReplaceTheLinesAnAccountHolds) {
    const QString descriptor = CLedgerText::WriteExportDescriptor(&book.db);
    ASSERT_EQ(CLedgerText::ExportText(&book.db, Folder()), "");
    fw::Database target;
    MakeYearFile(target, book.dir.file("opening/2026.zwd"), 2026);
    for (const char* code : {"1001", "2101"})
        target.execute("INSERT INTO SUBT(KNO,NA,CLAS) VALUES(?,'科目',1)",
                       {QString::fromLatin1(code)});
    for (const char* code : {"1001", "9999"})
        target.execute(
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
            "VALUES('20260101','',0,'年初余额',?,1,77,0,'4','01','102','0','0')",
            {QString::fromLatin1(code)});
    ASSERT_EQ(CLedgerText::ImportText(
                  "[科目]\n科目结构=4,1\n" + descriptor.mid(descriptor.indexOf("[余额]")), &target,
                  Folder()),
              "");
    EXPECT_EQ(Rows(target, "SELECT KNO,F,MY,NU FROM P0 ORDER BY KNO"),
              QStringList({"1001|1|1000|10", "2101|-1|500.5|0"}));
}

// A voucher file of its own: the [凭证] section of 7 columns.
class VoucherFileTest : public LedgerTextTest {
protected:
    QString Descriptor(bool posted) {
        return QStringLiteral(
                   "[科目]\n科目结构=4,1\n[凭证]\n文件名=凭证.txt\n字段数=%1\n"
                   "字段=期间,0,2\n字段=凭证日期,1,2\n字段=凭证字,2,2\n字段=凭证号,3,2\n"
                   "字段=摘要,4,2\n字段=科目代码,5,2\n字段=借方金额,6,2\n"
                   "字段=贷方金额,7,2\n%2")
            .arg(posted ? 9 : 8)
            .arg(posted ? QStringLiteral("字段=是否已过账,8,2\n") : QString());
    }
    void SetUp() override {
        LedgerTextTest::SetUp();
        MakeYearFile(target, book.dir.file("vouchers/2026.zwd"), 2026);
        for (const char* code : {"1001", "2101"})
            target.execute("INSERT INTO SUBT(KNO,NA,CLAS) VALUES(?,'科目',1)",
                           {QString::fromLatin1(code)});
    }
    fw::Database target;
};

TEST_F(VoucherFileTest, NumbersFollowTheFileNumbersAsNumbersAndLinesKeepTheirOrder) {
    QString text;
    text += "03\t20260310\t记\t12\t十二\t1001\t5\t0\n03\t20260310\t记\t12\t十二\t2101\t0\t5\n";
    text += "03\t20260305\t记\t7\t七\t1001\t3\t0\n";
    // A voucher of more lines than the old numbering of lines held.
    for (int i = 1; i <= 5003; ++i)
        text += QStringLiteral("03\t20260305\t记\t7\t行%1\t2101\t0\t%2\n")
                    .arg(i)
                    .arg(i == 1 ? 3 : 0.01);
    WriteFile("凭证.txt", fw::gbk::encode(text));
    ASSERT_EQ(CLedgerText::ImportText(Descriptor(false), &target, Folder()), "");
    EXPECT_EQ(Rows(target, "SELECT TT,CER,T,OPP,OPN,MK FROM CERDIR ORDER BY CER"),
              QStringList({"03|0001|20260305|102||0", "03|0002|20260310|102||0"}));
    const QStringList summaries = Rows(target, "SELECT MRY FROM P0 WHERE CER='0001' ORDER BY RN");
    ASSERT_EQ(summaries.size(), 5004);
    EXPECT_EQ(summaries.at(0), "七");
    EXPECT_EQ(summaries.at(5001), "行5001");
    EXPECT_EQ(summaries.at(5003), "行5003");
    // Nobody was named reviewer, so nobody was made one.
    COperatorInfo reviewer;
    EXPECT_FALSE(ReadOperator("103", reviewer, &target));
}

TEST_F(VoucherFileTest, PostedVouchersAreReviewedAndAFullMonthIsRefused) {
    WriteFile("凭证.txt", fw::gbk::encode("01\t20260105\t\t1\t收\t1001\t5\t0\t1\n"
                                          "01\t20260105\t\t1\t收\t2101\t0\t5\t1\n"
                                          "01\t20260106\t\t2\t付\t1001\t5\t0\t0\n"));
    ASSERT_EQ(CLedgerText::ImportText(Descriptor(true), &target, Folder()), "");
    EXPECT_EQ(Rows(target, "SELECT CER,OPN,MK FROM CERDIR ORDER BY CER"),
              QStringList({"0001|103|4", "0002||0"}));
    EXPECT_EQ(Rows(target, "SELECT DISTINCT MK FROM P0 WHERE CER='0001'"), QStringList("4"));

    QString full;
    for (int i = 1; i <= 10000; ++i)
        full += QStringLiteral("02\t20260205\t\t%1\t多\t1001\t1\t0\n").arg(i);
    WriteFile("凭证.txt", fw::gbk::encode(full));
    EXPECT_EQ(CLedgerText::ImportText(Descriptor(false), &target, Folder()),
              "凭证.txt第2期的凭证超过9999张，未引入任何数据！");
    EXPECT_EQ(Rows(target, "SELECT COUNT(*) FROM CERDIR WHERE TT='02'"), QStringList("0"));
}

// A voucher's lines are stored together in the file's order wherever they
// lie in the file, each summary cut to 40 GBK bytes, in either encoding
// (UTF-8 with its byte-order mark).
TEST_F(VoucherFileTest, LinesAreStoredByVoucherWithTheirSummariesCut) {
    const QString longSummary = QString(25, u'长');
    QString emoji;
    for (int i = 0; i < 21; ++i) emoji += QStringLiteral("😀");
    struct Case {
        const char* name;
        bool utf8;
        QString odd;  // a summary only one encoding holds
    };
    for (const Case& c : {Case{"GBK", false, QStringLiteral("账")}, Case{"UTF-8", true, emoji}}) {
        QString text;
        text += "01\t20260105\t记\t12\t收款\t1001\t5\t0\n";
        text += "01\t20260105\t记\t12\t收款\t2101\t0\t2\n";
        text += "01\t20260105\t记\t7\t\t1001\t1\t0\n";
        text += "01\t20260105\t记\t7\t" + longSummary + "\t2101\t0\t1\n";
        text += "01\t20260105\t记\t12\t收款\t2101\t0\t3\n";
        text += "01\t20260105\t记\t12\t" + c.odd + "\t1001\t0\t0\n";  // nothing to store
        text += "01\t20260105\t记\t7\t" + c.odd + "\t1001\t0\t0.004\n";
        WriteFile("凭证.txt", c.utf8 ? "\xEF\xBB\xBF" + text.toUtf8() : fw::gbk::encode(text));
        ASSERT_EQ(CLedgerText::ImportText(Descriptor(false), &target, Folder()), "") << c.name;
        EXPECT_EQ(
            Rows(target, "SELECT CER,RN,KNO,F,MY,MRY FROM P0 ORDER BY CER,RN"),
            QStringList({"0001|1|1001|1|1|", "0001|2|2101|-1|1|" + longSummary.left(20),
                         "0001|3|1001|-1|0|" + fw::gbk::leftBytes(c.odd, 40),
                         "0002|1|1001|1|5|收款", "0002|2|2101|-1|2|收款", "0002|3|2101|-1|3|收款"}))
            << c.name;
        target.execute("DELETE FROM P0");
        target.execute("DELETE FROM CERDIR");
    }
}

// A file that gives its vouchers in their order is stored as it is read,
// another is read whole and ordered: the same lines store the same rows
// either way, and a line refused after vouchers were stored leaves none.
TEST_F(VoucherFileTest, AnOrderedFileAndItsLinesShuffledStoreTheSameRows) {
    const QStringList ordered = {
        "01\t20260105\t记\t1\t收\t1001\t5\t0\t1", "01\t20260105\t记\t1\t收\t2101\t0\t5\t1",
        "01\t20260107\t记\t2\t付\t2101\t3\t0\t0", "01\t20260107\t记\t2\t付\t1001\t0\t3\t0",
        "02\t\t\t9\t转\t1001\t4\t0\t1",           "02\t\t\t9\t转\t2101\t0\t4\t1",
        "02\t20260210\t\t10\t转\t1001\t1\t0\t0"};
    const QStringList shuffled = {ordered[4], ordered[5], ordered[0], ordered[2],
                                  ordered[1], ordered[3], ordered[6]};
    QStringList stored[2];
    for (int i = 0; i < 2; ++i) {
        WriteFile("凭证.txt", fw::gbk::encode((i == 0 ? ordered : shuffled).join('\n') + '\n'));
        ASSERT_EQ(CLedgerText::ImportText(Descriptor(true), &target, Folder()), "");
        stored[i] = Rows(target, "SELECT TT,CER,T,OPP,OPN,MK FROM CERDIR ORDER BY TT,CER") +
                    Rows(target, "SELECT TT,CER,RN,T,KNO,F,MY,MRY,MK FROM P0 ORDER BY TT,CER,RN");
        target.execute("DELETE FROM P0");
        target.execute("DELETE FROM CERDIR");
    }
    EXPECT_EQ(stored[0].mid(0, 4),
              QStringList({"01|0001|20260105|102|103|4", "01|0002|20260107|102||0",
                           "02|0001|20260201|102|103|4", "02|0002|20260210|102||0"}));
    EXPECT_EQ(stored[0].mid(4, 2), QStringList({"01|0001|1|20260105|1001|1|5|收|4",
                                                "01|0001|2|20260105|2101|-1|5|收|4"}));
    EXPECT_EQ(stored[1], stored[0]);

    WriteFile("凭证.txt",
              fw::gbk::encode(ordered.join('\n') + "\n02\t20260211\t\t11\t坏\t1001\t一\t0\t0\n"));
    EXPECT_EQ(CLedgerText::ImportText(Descriptor(true), &target, Folder()),
              "凭证.txt第8行的第7个字段“一”不是数，未引入任何数据！");
    EXPECT_EQ(Rows(target, "SELECT COUNT(*) FROM P0"), QStringList("0"));
    EXPECT_EQ(Rows(target, "SELECT COUNT(*) FROM CERDIR"), QStringList("0"));
}

// A file of many thousand lines is read ahead of the store, piece by piece:
// a code first named late, a line refused late and a voucher out of order
// late are met where they lie, as in a short file.
TEST_F(VoucherFileTest, ALongFileIsReadAheadAndMetWhereItsLinesLie) {
    constexpr int kVouchers = 10000;  // two lines each
    const auto voucher = [](int month, int number, const char* debitCode, const char* amount) {
        return QStringLiteral(
                   "%1\t202601%2\t\t%3\t第%3张\t%4\t%5\t0\n"
                   "%1\t202601%2\t\t%3\t第%3张\t1001\t0\t%5\n")
            .arg(month, 2, 10, QLatin1Char('0'))
            .arg(10 + month)
            .arg(number)
            .arg(QLatin1String(debitCode), QString::fromUtf8(amount));
    };
    struct Case {
        const char* name;
        int at;               // the voucher that differs
        const char* month;    // its month, "" for its own
        const char* amount;   // its amount
        const char* refusal;  // "" when stored
    };
    const Case cases[] = {
        {"stored", -1, "", "1", ""},
        {"refused late", 9000, "", "一",
         "凭证.txt第18001行的第7个字段“一”不是数，未引入任何数据！"},
        {"out of order late", 7500, "01", "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        for (int i = 0; i < kVouchers; ++i) {
            // 2101 is named first by the last vouchers.
            const char* code = i >= kVouchers - 100 ? "2101" : "1001";
            const int month = i == c.at && *c.month ? 1 : (i < kVouchers / 2 ? 1 : 2);
            text += voucher(month, i + 1, code, i == c.at ? c.amount : "1");
        }
        WriteFile("凭证.txt", fw::gbk::encode(text));
        EXPECT_EQ(CLedgerText::ImportText(Descriptor(false), &target, Folder()),
                  QString::fromUtf8(c.refusal));
        if (*c.refusal) {
            EXPECT_EQ(Rows(target, "SELECT COUNT(*) FROM P0"), QStringList("0"));
            EXPECT_EQ(Rows(target, "SELECT COUNT(*) FROM CERDIR"), QStringList("0"));
            continue;
        }
        EXPECT_EQ(Rows(target, "SELECT TT,COUNT(*) FROM CERDIR GROUP BY TT"),
                  QStringList({QStringLiteral("01|%1").arg(kVouchers / 2 + (c.at >= 0)),
                               QStringLiteral("02|%1").arg(kVouchers / 2 - (c.at >= 0))}));
        EXPECT_EQ(Rows(target, "SELECT COUNT(*),SUM(F*MY) FROM P0"),
                  QStringList(QStringLiteral("%1|0").arg(2 * kVouchers)));
        EXPECT_EQ(Rows(target, "SELECT COUNT(*) FROM P0 WHERE KNO='2101' AND F=1"),
                  QStringList("100"));
        // The voucher out of order takes its place in its month.
        if (c.at >= 0) {
            EXPECT_EQ(Rows(target, "SELECT MRY FROM P0 WHERE TT='01' AND CER='5001' AND RN=1"),
                      QStringList(QStringLiteral("第%1张").arg(c.at + 1)));
        }
        target.execute("DELETE FROM P0");
        target.execute("DELETE FROM CERDIR");
    }
}

// A voucher the store refuses (its number is taken in the year file) refuses
// the whole file, named as the file names it, and stores nothing.
TEST_F(VoucherFileTest, AVoucherTheStoreRefusesRefusesTheFile) {
    target.execute(
        "INSERT INTO CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) "
        "VALUES('20260102','0002','102','',0,'0','0','01','0')");
    WriteFile("凭证.txt", fw::gbk::encode("01\t20260105\t记\t3\t收\t1001\t5\t0\n"
                                          "01\t20260105\t记\t3\t收\t2101\t0\t5\n"
                                          "01\t20260106\t记\t8\t付\t1001\t5\t0\n"));
    EXPECT_EQ(CLedgerText::ImportText(Descriptor(false), &target, Folder()),
              "凭证.txt的凭证记 8（第1期）不能存入，未引入任何数据！");
    EXPECT_EQ(Rows(target, "SELECT COUNT(*) FROM P0"), QStringList("0"));
    EXPECT_EQ(Rows(target, "SELECT TT,CER FROM CERDIR"), QStringList("01|0002"));
}

// The carry into the next year's file, whose calendar starts on 5 January.
TEST_F(LedgerTextTest, CarryIntoTheNextYearNamesWhatItSkips) {
    fw::Database next;
    MakeYearFile(next, book.dir.file("2027/2027.zwd"), 2027);
    next.execute("UPDATE SYSCSTAB SET CSVAL='20270105' WHERE CS=4 AND CSN=1");
    ASSERT_TRUE(InsertExchangeRate("0001", {"20261201", 100, 700}, &book.db));
    ASSERT_TRUE(InsertCurrency({"0001", "美元", ""}, &next));
    ASSERT_TRUE(InsertExchangeRate("0001", {"20261201", 100, 650}, &next));

    for (int twice = 0; twice < 2; ++twice) {
        CYearCarry::TransferTable(0, 0, &book.db, &next);
        CYearCarry::TransferTable(1, 0, &book.db, &next);
        CYearCarry::TransferTable(1, 1, &book.db, &next);
        CYearCarry::TransferTable(0, 1, &book.db, &next);
    }
    EXPECT_EQ(Rows(next, "SELECT KNO FROM SUBT ORDER BY KNO"),
              Rows(book.db, "SELECT KNO FROM SUBT ORDER BY KNO"));
    EXPECT_EQ(Rows(next, "SELECT CNO FROM CERCLS"), QStringList("记"));
    EXPECT_EQ(Rows(next, "SELECT T,MY2 FROM WBR"), QStringList("20261201|700"));

    // 2101 has a sub-account in the new year; 1002-1 is not in its chart.
    next.execute("INSERT INTO SUBT(KNO,NA,CLAS) VALUES('2101-01','新',2)");
    next.execute("DELETE FROM SUBT WHERE KNO='1002-1'");
    QStringList skipped;
    for (int twice = 0; twice < 2; ++twice)
        skipped = CYearCarry::TransferTable(0, 4, &book.db, &next);
    EXPECT_EQ(skipped, QStringList({"1002-1：本年度没有此科目", "2101：本年度此科目有下级科目"}));
    EXPECT_EQ(Rows(next, "SELECT KNO,T,TT,CER,MRY,F,MY,NU,MK FROM P0 ORDER BY KNO"),
              QStringList({"1001|20270105|01||上年结转|1|1300|12|4",
                           "1002-2|20270105|01||上年结转|1|-160|-20|4"}));

    // Once the new year has closed a month its opening stays: the carry is
    // refused with the reason, and nothing of it is written.
    const QStringList opening = Rows(next, "SELECT KNO,MY,NU FROM P0 ORDER BY KNO");
    book.db.execute("UPDATE P0 SET MY=MY+1 WHERE KNO='1001'");
    next.execute("UPDATE SYSTAB SET MM=1");
    try {
        CYearCarry::TransferTable(0, 4, &book.db, &next);
        ADD_FAILURE() << "carried into a closed month";
    } catch (const fw::DbError& e) {
        EXPECT_EQ(e.text(), "本年度已结账至01月份，不能再修改期初余额！");
    }
    EXPECT_EQ(Rows(next, "SELECT KNO,MY,NU FROM P0 ORDER BY KNO"), opening);
}

}  // namespace
