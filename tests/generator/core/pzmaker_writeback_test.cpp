// The voucher references in the related file: documents that carry a
// voucher are refused, the new voucher's month and number are written into
// its documents or its month's cost sheet, moved with a renumbered voucher
// and cleared with a deleted one.
#include <gtest/gtest.h>

#include "generator/costsheet.h"
#include "relatedbook.h"
#include "support/corescriptedinteraction.h"

namespace {

using kqtest::RelatedBook;

const QString kSevenBlanks(7, ' ');

TEST(PzMakerWriteBack, PurchaseDocumentsMarkedOnceAndRefusedAfterwards) {
    RelatedBook book;
    book.AddDocument("0", "000012", "03");
    book.AddDocument("0", "000015", "03", QVariant(), QVariant());  // Null: no voucher either
    book.AddDocument("0", "000020", "03");
    book.AddDocument("5", "000012", "03");  // same number, other kind
    kqtest::CoreScriptedInteraction ui;
    CPzMaker maker = book.Maker();

    QString source;
    ASSERT_TRUE(maker.CheckNotGenerated(0, "000012000015", source));
    EXPECT_EQ(source, "1");
    ASSERT_TRUE(maker.MarkGenerated(0, "000012000015", "03", "0005"));
    for (const char* number : {"000012", "000015"})
        EXPECT_EQ(book.DocumentVouchers("0", number), QStringList(3, "03_0005")) << number;
    EXPECT_EQ(book.DocumentVouchers("0", "000020"), QStringList(3, "_"));
    EXPECT_EQ(book.DocumentVouchers("5", "000012"), QStringList(3, "_"));

    // Chosen again: the first document that carries a voucher is named.
    source.clear();
    EXPECT_FALSE(maker.CheckNotGenerated(0, "000020000012000015", source));
    EXPECT_EQ(source, "1");
    EXPECT_EQ(ui.messageTexts(), QStringList{"单据：“000012”已生成凭证！,"});
    EXPECT_EQ(ui.messages().last().icon, fw::MsgIcon::Error);

    // A thirteenth character is no document; a gain-or-loss document of the
    // same number is still free; a text with a quote is only a number.
    EXPECT_TRUE(maker.CheckNotGenerated(5, "0000120", source));
    EXPECT_EQ(source, "1");
    EXPECT_FALSE(maker.CheckNotGenerated(5, "00'012", source));
    EXPECT_EQ(ui.messageTexts().last(), "单据：“00'012”已生成凭证！,");
}

TEST(PzMakerWriteBack, SalesRevenueKeepsTheCostVoucher) {
    RelatedBook book;
    book.AddDocument("1", "000031", "03", "03", "0002");
    CPzMaker maker = book.Maker();
    QString source;
    ASSERT_TRUE(maker.CheckNotGenerated(6, "000031", source));
    EXPECT_EQ(source, "6");
    ASSERT_TRUE(maker.MarkGenerated(6, "000031", "04", "0009"));
    EXPECT_EQ(book.Texts("Select RTrim(TT) & RTrim(Cer) & '/' & RTrim(STT) & RTrim(SCer) From "
                         "GdDir",
                         {}),
              QStringList{"030002/040009"});
    kqtest::CoreScriptedInteraction ui;
    EXPECT_FALSE(maker.CheckNotGenerated(6, "000031", source));
    EXPECT_EQ(ui.messageTexts(), QStringList{"单据：“000031”已生成凭证！,"});
}

TEST(PzMakerWriteBack, SettlementSheetsOfPaymentAndReceipt) {
    RelatedBook book;
    book.AddSheet("0", "000007");
    book.AddSheet("1", "000007");
    CPzMaker maker = book.Maker();
    QString source;
    ASSERT_TRUE(maker.CheckNotGenerated(8, "000007", source));
    EXPECT_EQ(source, "7");
    ASSERT_TRUE(maker.MarkGenerated(8, "000007", "03", "0011"));
    EXPECT_EQ(book.SheetVouchers("1", "000007"), QStringList(3, "03_0011"));
    EXPECT_EQ(book.SheetVouchers("0", "000007"), QStringList(3, "_"));
    EXPECT_TRUE(maker.CheckNotGenerated(7, "000007", source));
}

TEST(PzMakerWriteBack, MonthlyCostVoucherFillsItsSlot) {
    RelatedBook book;
    book.AddDocument("3", "000041", "03");
    book.AddDocument("3", "000042", "04");
    book.AddDocument("2", "000043", "03");
    book.SetCostSheet(3, "");
    kqtest::CoreScriptedInteraction ui;
    CPzMaker maker = book.Maker();

    QString source;
    ASSERT_TRUE(maker.CheckNotGenerated(3, "03", source));
    EXPECT_EQ(source, "4");
    ASSERT_TRUE(maker.MarkGenerated(3, "03", "03", "0008"));
    EXPECT_EQ(book.CostSheet(3), QString(14, ' ') + "03_0008");
    EXPECT_EQ(book.DocumentVouchers("3", "000041"), QStringList(3, "03_0008"));
    EXPECT_EQ(book.DocumentVouchers("3", "000042"), QStringList(3, "_"));
    EXPECT_EQ(book.DocumentVouchers("2", "000043"), QStringList(3, "_"));

    // Another generator of the month has its own slot; the taken one refuses.
    ASSERT_TRUE(maker.CheckNotGenerated(1, "03", source));
    ASSERT_TRUE(maker.MarkGenerated(1, "03", "03", "0009"));
    EXPECT_EQ(book.CostSheet(3), "03_0009" + kSevenBlanks + "03_0008");
    EXPECT_FALSE(maker.CheckNotGenerated(3, "03", source));
    EXPECT_EQ(ui.messageTexts(), QStringList{"03月份的此类凭证已生成！"});
}

// The four monthly generators share a month's sheet, one slot of seven bytes
// each: a voucher number of a Chinese class (记05: four bytes in three
// characters) must keep to its slot through writing, renumbering, deletion
// and the register, as a numeric number does, beside neighbours of any class.
TEST(PzMakerWriteBack, MonthlySlotsOfEveryVoucherClass) {
    const struct {
        const char* name;
        QStringList numbers;     // generators 1 to 4
        QStringList renumbered;  // the same vouchers renumbered
    } classes[] = {
        {"记", {"记05", "记06", "记07", "记08"}, {"记15", "记16", "记17", "记18"}},
        {"收", {"收01", "收02", "收03", "收04"}, {"收11", "收12", "收13", "收14"}},
        {"付", {"付01", "付02", "付03", "付04"}, {"付21", "付22", "付23", "付24"}},
        {"numeric", {"0005", "0006", "0007", "0008"}, {"0015", "0016", "0017", "0018"}},
        {"mixed", {"0005", "记06", "收07", "付08"}, {"付15", "0016", "记17", "收18"}},
    };
    const auto slots = [](const QStringList& numbers, const QString& month = "03") {
        QStringList texts;
        for (const QString& n : numbers) texts << (n.isEmpty() ? QString() : month + "_" + n);
        return texts;
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        RelatedBook book;
        book.SetCostSheet(3, "");
        for (int n = 1; n <= 4; ++n)
            book.AddDocument(QString::number(n), "00004" + QString::number(n), "03");
        kqtest::CoreScriptedInteraction ui;
        CPzMaker maker = book.Maker();
        const auto listed = [&] {
            const QVector<CCostSheetListRow> sheets = ReadCostSheets(book.related);
            return sheets.size() == 1 ? sheets[0].slots : QStringList();
        };

        // Written: each in its own slot; a taken slot refuses a second voucher.
        QStringList sources;
        for (int n = 1; n <= 4; ++n) {
            QString source;
            ASSERT_TRUE(maker.CheckNotGenerated(n, "03", source)) << n;
            ASSERT_TRUE(maker.MarkGenerated(n, "03", "03", c.numbers[n - 1])) << n;
            sources << source;
        }
        EXPECT_EQ(sources, (QStringList{"2", "3", "4", "5"}));
        EXPECT_EQ(listed(), slots(c.numbers));
        EXPECT_EQ(book.CostSheet(3), slots(c.numbers).join(""));
        for (int n = 1; n <= 4; ++n) {
            QString source;
            EXPECT_FALSE(maker.CheckNotGenerated(n, "03", source)) << n;
        }
        EXPECT_EQ(ui.messageTexts(), QStringList(4, "03月份的此类凭证已生成！"));

        // Renumbered, one after the other: each slot follows its voucher and
        // leaves its neighbours as they were.
        for (int n = 1; n <= 4; ++n) {
            ASSERT_TRUE(maker.WriteVoucherToSource(sources[n - 1], "03", c.numbers[n - 1], "03",
                                                   c.renumbered[n - 1]))
                << n;
            EXPECT_EQ(listed(), slots(c.renumbered.mid(0, n) + c.numbers.mid(n))) << n;
            EXPECT_EQ(book.DocumentVouchers(QString::number(n), "00004" + QString::number(n)),
                      QStringList(3, "03_" + c.renumbered[n - 1]));
        }

        // Deleted: the slots of generators 2 and 4 are free again, the
        // others stay; with all four gone the sheet may be deleted.
        ASSERT_TRUE(maker.ClearVoucherInSource(sources[1], "03", c.renumbered[1]));
        ASSERT_TRUE(maker.ClearVoucherInSource(sources[3], "03", c.renumbered[3]));
        EXPECT_EQ(listed(), slots({c.renumbered[0], "", c.renumbered[2], ""}));
        QString source, reason;
        EXPECT_TRUE(maker.CheckNotGenerated(2, "03", source));
        EXPECT_TRUE(maker.CheckNotGenerated(4, "03", source));
        EXPECT_FALSE(CanDeleteCostMonth(3, reason, true, "成本表", book.related));
        ASSERT_TRUE(maker.ClearVoucherInSource(sources[0], "03", c.renumbered[0]));
        ASSERT_TRUE(maker.ClearVoucherInSource(sources[2], "03", c.renumbered[2]));
        EXPECT_EQ(listed(), QStringList(4, ""));
        EXPECT_TRUE(CanDeleteCostMonth(3, reason, true, "成本表", book.related))
            << reason.toStdString();
        EXPECT_EQ(ui.messageTexts().size(), 4);
    }
}

TEST(PzMakerWriteBack, MissingCostSheet) {
    RelatedBook book;
    book.AddDocument("2", "000051", "05");
    kqtest::CoreScriptedInteraction ui;
    CPzMaker maker = book.Maker();
    QString source;
    EXPECT_FALSE(maker.CheckNotGenerated(2, "05", source));
    // Marking after the voucher was stored: the documents are marked, the
    // missing sheet is reported.
    EXPECT_FALSE(maker.MarkGenerated(2, "05", "05", "0001"));
    EXPECT_EQ(book.DocumentVouchers("2", "000051"), QStringList(3, "05_0001"));
    EXPECT_EQ(ui.messageTexts(),
              QStringList({"在存货数据文件中找不到05月份的成本计算表！",
                           "在存货数据文件中找不到05月份的成本计算表,请删除此凭证后重新生成！"}));
}

TEST(PzMakerWriteBack, RenumberedVoucherTakesItsReferencesAlong) {
    RelatedBook book;
    book.AddDocument("0", "000012", "03", "03", "0005");
    book.AddDocument("5", "000013", "03", "03", "0006");
    book.AddDocument("4", "000015", "03", "03", "0004");
    book.SetCostSheet(3, QString(21, ' ') + "03_0005");
    book.SetCostSheet(4, QString(21, ' ') + "03_0004");
    kqtest::CoreScriptedInteraction ui;
    CPzMaker maker = book.Maker();

    ASSERT_TRUE(maker.WriteVoucherToSource("1", "03", "0005", "03", "0007"));
    EXPECT_EQ(book.DocumentVouchers("0", "000012"), QStringList(3, "03_0007"));
    EXPECT_EQ(book.DocumentVouchers("5", "000013"), QStringList(3, "03_0006"));
    // A monthly cost voucher moves its documents and its slot, in whichever
    // month's sheet the slot stands.
    ASSERT_TRUE(maker.WriteVoucherToSource("5", "03", "0004", "04", "0001"));
    EXPECT_EQ(book.DocumentVouchers("4", "000015"), QStringList(3, "04_0001"));
    EXPECT_EQ(book.CostSheet(4), QString(21, ' ') + "04_0001");
    EXPECT_EQ(book.CostSheet(3), QString(21, ' ') + "03_0005");

    // A manual voucher points at nothing; no file is opened.
    ASSERT_TRUE(maker.WriteVoucherToSource("0", "03", "0006", "03", "0001"));
    ASSERT_TRUE(maker.WriteVoucherToSource("", "03", "0006", "03", "0001"));
    EXPECT_EQ(book.DocumentVouchers("5", "000013"), QStringList(3, "03_0006"));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST(PzMakerWriteBack, DeletedVoucherFreesItsDocuments) {
    RelatedBook book;
    book.AddSheet("0", "000007", "03", "0011");
    book.AddSheet("0", "000008", "03", "0012");
    book.AddDocument("1", "000031", "03", "03", "0020");
    book.SetCostSheet(3, "03_0020" + kSevenBlanks + "03_0021");
    kqtest::CoreScriptedInteraction ui;
    CPzMaker maker = book.Maker();

    ASSERT_TRUE(maker.ClearVoucherInSource("7", "03", "0011"));
    EXPECT_EQ(book.SheetVouchers("0", "000007"), QStringList(3, "_"));
    EXPECT_EQ(book.SheetVouchers("0", "000008"), QStringList(3, "03_0012"));

    ASSERT_TRUE(maker.ClearVoucherInSource("2", "03", "0020"));
    EXPECT_EQ(book.DocumentVouchers("1", "000031"), QStringList(3, "_"));
    EXPECT_EQ(book.CostSheet(3), QString(14, ' ') + "03_0021");
    QString source;
    EXPECT_TRUE(maker.CheckNotGenerated(1, "03", source));

    // No sheet holds the slot: the documents are freed all the same.
    book.AddDocument("3", "000041", "03", "03", "0030");
    EXPECT_FALSE(maker.ClearVoucherInSource("4", "03", "0030"));
    EXPECT_EQ(book.DocumentVouchers("3", "000041"), QStringList(3, "_"));
    EXPECT_EQ(ui.messageTexts(), QStringList{"在存货数据文件中找不到成本凭证记录！"});
}

TEST(PzMakerWriteBack, RelatedFileMissing) {
    RelatedBook book(false);
    kqtest::CoreScriptedInteraction ui;
    CPzMaker maker = book.Maker();
    QString source = "x";
    EXPECT_FALSE(maker.CheckNotGenerated(0, "000012", source));
    EXPECT_EQ(source, "x");
    EXPECT_FALSE(maker.MarkGenerated(0, "000012", "03", "0001"));
    EXPECT_FALSE(maker.WriteVoucherToSource("1", "03", "0001", "03", "0002"));
    EXPECT_FALSE(maker.ClearVoucherInSource("7", "03", "0001"));
    // A generator number beyond the list has no related file either.
    EXPECT_FALSE(maker.CheckNotGenerated(9, "000012", source));
    const QString failed = "打开关联数据文件失败！";
    QStringList heads;
    for (const QString& text : ui.messageTexts()) heads << text.section('\n', 0, 0);
    EXPECT_EQ(heads, QStringList({failed, "打开关联数据文件失败,请删除此凭证后重新生成！", failed,
                                  failed, failed}));
    // Each names the file it looked for, but for the number naming no generator.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ui.messageTexts().at(i).contains("没有找到符合“*.CHD”且文件名为2007的文件"))
            << ui.messageTexts().at(i).toStdString();
    EXPECT_EQ(ui.messageTexts().at(4), failed);
    for (const auto& m : ui.messages()) EXPECT_EQ(m.icon, fw::MsgIcon::Error);
}

TEST(PzMakerWriteBack, EngineErrorLeavesTheFileAsItWas) {
    RelatedBook book(false);
    // A related file whose document lines are missing.
    kqtest::MakeRelatedFile(book.dir.file("2007.CHD"), [](const QString& t) { return t != "P3"; });
    book.related.open(book.dir.file("2007.CHD"));
    book.related.execute("INSERT INTO GdDir(Yw,GNo,PTT,TT,Cer) VALUES('0','000012','03','','')");
    kqtest::CoreScriptedInteraction ui;
    CPzMaker maker = book.Maker();
    EXPECT_FALSE(maker.MarkGenerated(0, "000012", "03", "0005"));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].icon, fw::MsgIcon::Error);
    EXPECT_EQ(book.Texts("Select RTrim(TT) & '_' & RTrim(Cer) From GdDir", {}), QStringList{"_"});
}

}  // namespace
