// 会计账簿与相关账簿余额对照表 from the template box: dialog 946 asks the data
// source, role and month, the rows set each link's ledger balance beside
// the related book's, and the next opening proposes the last choice.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "generator/core/relatedbook.h"
#include "generator/ui/pzcomparedlg.h"
#include "generator/ui/pzmakermydoc.h"
#include "generator/ui/pzregisterchooser.h"
#include "ledger/voucherdocfixture.h"

namespace {

// Sets up a ledger with accounts 1001 and 1403 beside a related file with three warehouses. All
// links have role 0: 1403 is linked to each warehouse by itself, 1001 to the whole related book.
class BalanceCompareDocTest : public VoucherDocTest {
protected:
    void SetUp() override {
        RegisterGeneratorWindows();
        VoucherDocTest::SetUp();
        // The right is inserted after the base SetUp, so the rights are loaded again to take it
        // in.
        db->execute("INSERT INTO PWR(OPNO,PWR) VALUES('102','0106')");
        app.GetEnvironment().LoadRights();
        // Reviewed lines count up to the month, the unreviewed one not.
        const struct {
            const char* account;
            const char* month;
            const char* mark;
            int f;
            double my;
        } lines[] = {{"1001", "01", "4", 1, 500},
                     {"1001", "01", "4", -1, 50},
                     {"1001", "03", "0", 1, 80},
                     {"1403", "03", "4", 1, 300},
                     {"1403", "04", "4", 1, 9}};
        // Mark 4 is a reviewed line, 0 an unreviewed one, and f carries the sign. Up to March,
        // 1001 comes to 500 - 50 = 450 without the 80, and 1403 to 300 without April's 9.
        for (const auto& l : lines)
            db->execute(
                "INSERT INTO P0(T,CER,TT,RN,MRY,KNO,F,MY,MK) VALUES(?,'0001',?,1,'摘要',?,?,?,?)",
                {"2026" + QString::fromLatin1(l.month) + "10", QString::fromLatin1(l.month),
                 QString::fromLatin1(l.account), l.f, l.my, QString::fromLatin1(l.mark)});
        // Named after the ledger's year; the refusal checked below names 2026 as the file it
        // looked for.
        relatedPath = dir.file("2026.CHD");
        kqtest::MakeRelatedFile(relatedPath);
        fw::Database related;
        related.open(relatedPath);
        // The amounts are booked in month 02, so a comparison up to March counts 100 + 1200.5 + 70
        // = 1370.5 and one up to January counts nothing.
        for (const auto& [warehouse, amount] :
             {std::pair{"01", 100.0}, std::pair{"02", 1200.5}, std::pair{"03", 70.0}}) {
            related.execute(
                "INSERT INTO P3(YW,GNO,TT,CNO,KNO,F,MY) VALUES('0','000001','02',?,'1',1,?)",
                {QString::fromLatin1(warehouse), amount});
            db->execute(
                "INSERT INTO PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) "
                "VALUES(0,0,'1403',?,'','','','')",
                {QString::fromLatin1(warehouse)});
        }
        // A link with no items restricts nothing: its row reads 全部_全部 and takes the whole 1370.5.
        db->execute(
            "INSERT INTO PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) "
            "VALUES(0,0,'1001','','','','','')");
    }
    // Opens the comparison with the dialog answered: the role's row and the month.
    CPzMakerMyDoc* Open(int role, int month, QStringList* proposed = nullptr) {
        // The answer has to be in place before the document is opened, because the modal dialog
        // runs inside that call. What the dialog proposes is recorded before the handler changes
        // it.
        ui.onModal<CPzCompareDlg>([=](CPzCompareDlg& d) {
            if (proposed)
                *proposed << d.monthBox()->currentText()
                          << QString::number(d.roleList()->FirstSelectedRow())
                          << QString::number(d.roleList()->topLevelItemCount());
            d.roleList()->clearSelection();
            d.roleList()->topLevelItem(role)->setSelected(true);
            // The box counts from 0, so month 3 is index 2.
            d.monthBox()->setCurrentIndex(month - 1);
            d.pressOk();
        });
        CKqFormEntry entry;
        CKqDocTemplate* t = module->FindFormEntry(entry, CPzMakerMyDoc::kKind, 0);
        // Null when the kind has no form entry or the opening is refused; the cast passes a null
        // document on as null.
        return t ? dynamic_cast<CPzMakerMyDoc*>(t->OpenWithProperties(entry, 1, true, false))
                 : nullptr;
    }
    // Walks the documents of every template, so a comparison that was refused but left open behind
    // the null result would be counted.
    int OpenComparisons() {
        int n = 0;
        for (fw::DocTemplate* t : app.GetDocTemplates())
            for (fw::Document* d : t->documents()) n += dynamic_cast<CPzMakerMyDoc*>(d) ? 1 : 0;
        return n;
    }
    static QStringList Rows(CPzMakerMyDoc* doc) {
        QStringList rows;
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            QStringList cells;
            for (int field : {1, 2, 3, 30, 31, 32}) {
                const int column = doc->FindColumnByField(field);
                cells << (column >= 0 ? doc->m_rows[r].value(column) : QStringLiteral("<none>"));
            }
            rows << cells.join('|');
        }
        return rows;
    }

    QString relatedPath;
};

TEST_F(BalanceCompareDocTest, ComparesLinkByLinkAndProposesTheLastChoice) {
    QStringList proposed;
    CPzMakerMyDoc* doc = Open(0, 3, &proposed);
    ASSERT_NE(doc, nullptr);
    // 1001: the opening 500, +80 unreviewed and -50; 1403: 300 against the
    // three warehouses' 1370.5 (amounts beyond 1000 without separators).
    EXPECT_EQ(Rows(doc), (QStringList{"1001|现金|全部_全部|450|1370.5|-920.5",
                                      "1403|原材料|01_全部|300|100|-1070.5", "||02_全部||1200.5|",
                                      "||03_全部||70|"}));
    QString note;
    auto* view = dynamic_cast<CPzMakerMyView*>(doc->views().first());
    ASSERT_NE(view, nullptr);
    view->FillNoteFieldValues("时间", note);
    EXPECT_EQ(note, "2026年 3月末");
    doc->OnCloseDocument();
    flush();

    proposed.clear();
    doc = Open(0, 1, &proposed);
    ASSERT_NE(doc, nullptr);
    // Month 3 and role row 0 come from the first opening; 11 is the number of roles listed.
    EXPECT_EQ(proposed, (QStringList{"3", "0", "11"}));
    // In January the related book has nothing booked yet. Its zero shows as an empty cell and the
    // difference equals the ledger's 450.
    EXPECT_EQ(Rows(doc).first(), "1001|现金|全部_全部|450||450");
}

TEST_F(BalanceCompareDocTest, DoesNotOpenWithoutItsRelatedFile) {
    ASSERT_TRUE(QFile::rename(relatedPath, relatedPath + ".gone"));
    EXPECT_EQ(Open(0, 3), nullptr);
    // The refusal says which file was looked for, and where.
    ASSERT_EQ(ui.messageTexts().size(), 1);
    const QStringList lines = ui.messageTexts().first().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "打开关联数据文件失败！");
    // The message gives the folder with symbolic links resolved. The path is resolved from the
    // folder, which still exists, and not from the file, which has been renamed.
    EXPECT_EQ(lines[1], "在文件夹“" + QDir(QFileInfo(relatedPath).absolutePath()).canonicalPath() +
                            "”中没有找到符合“*.CHD”且文件名为2026的文件。");
    EXPECT_TRUE(lines[2].contains("本系统不建立此文件")) << lines[2].toStdString();
    EXPECT_EQ(OpenComparisons(), 0);
}

}  // namespace
