#include <gtest/gtest.h>

#include <QFile>

#include "admin/core/adminbook.h"
#include "admin/sqlmaintenance.h"
#include "ledger/linetotals.h"
#include "platform/sys/gbk.h"
#include "support/corescriptedinteraction.h"
#include "support/gbktexts.h"

namespace {

using Outcome = CSqlMaintenance::Outcome;

class SqlMaintenanceTest : public ::testing::Test {
protected:
    QString Name() {
        return QueryScalarString(book.db(), "Select RTrim(NA) From OPR Where OPNO='101'");
    }

    kqtest::CoreScriptedInteraction ui;
    kqtest::AdminBook book;
};

// Each text with the answer to the commit question (when one is asked),
// what the run gives, whether it asked, what is stored afterwards and the
// log entry's note.
TEST_F(SqlMaintenanceTest, EachTextRunsOnceInsideItsTransactionAndIsLogged) {
    const QString before = Name();
    const QString notAllowed = "此SQL语句不允许在这里执行：";
    const struct {
        QString text;
        fw::MsgAnswer answer;
        Outcome outcome;
        QString name;     // OPR 101's name afterwards; empty: unchanged
        QString message;  // the start of the message shown; empty: none
        QString note;
    } cases[] = {
        {"Update OPR Set NA='张三' Where OPNO='101'", fw::MsgAnswer::No, Outcome::RolledBack, "",
         "SQL语句处理完毕！提交吗？", "已撤消：Update OPR Set NA='张三' Where OPNO='101'"},
        {"Select * From SUBT", fw::MsgAnswer::Yes, Outcome::Selected, "",
         "这是一条查询语句，不改动任何数据：它找到 ", "查询：Select * From SUBT"},
        {"", fw::MsgAnswer::Yes, Outcome::Failed, "", "", "执行失败：(空语句)"},
        {"Update OPR Set NA='甲';\nUpdate OPR Set NA='乙'", fw::MsgAnswer::Yes, Outcome::Refused,
         "", "一次只能执行一条SQL语句！",
         "不允许执行：Update OPR Set NA='甲'; Update OPR Set NA='乙'"},
        {"ATTACH 'x.zwd' AS x", fw::MsgAnswer::Yes, Outcome::Refused, "", notAllowed + "ATTACH",
         "不允许执行：ATTACH 'x.zwd' AS x"},
        {"VACUUM INTO '/tmp/x.zwd'", fw::MsgAnswer::Yes, Outcome::Refused, "",
         notAllowed + "VACUUM", "不允许执行：VACUUM INTO '/tmp/x.zwd'"},
        {"pragma journal_mode=OFF", fw::MsgAnswer::Yes, Outcome::Refused, "", notAllowed + "PRAGMA",
         "不允许执行：pragma journal_mode=OFF"},
        {"PRAGMA synchronous=0", fw::MsgAnswer::Yes, Outcome::Refused, "", notAllowed + "PRAGMA",
         "不允许执行：PRAGMA synchronous=0"},
        {"PRAGMA writable_schema=1", fw::MsgAnswer::Yes, Outcome::Refused, "",
         notAllowed + "PRAGMA", "不允许执行：PRAGMA writable_schema=1"},
        {"Update OPR Set NA=load_extension('x')", fw::MsgAnswer::Yes, Outcome::Failed, "", "",
         "执行失败：Update OPR Set NA=load_extension('x')"},
        {"BEGIN", fw::MsgAnswer::Yes, Outcome::Refused, "", notAllowed + "BEGIN",
         "不允许执行：BEGIN"},
        {"Commit", fw::MsgAnswer::Yes, Outcome::Refused, "", notAllowed + "COMMIT",
         "不允许执行：Commit"},
        {"Update OPR Set NA=PSD Where OPNO='101'", fw::MsgAnswer::Yes, Outcome::Refused, "",
         notAllowed + "OPR.PSD", "不允许执行：Update OPR Set NA=PSD Where OPNO='101'"},
        {"Update Opr Set Psd='' Where OPNO='101'", fw::MsgAnswer::Yes, Outcome::Refused, "",
         notAllowed + "OPR.PSD", "不允许执行：Update Opr Set Psd='' Where OPNO='101'"},
        {"Insert Into OPR(OPNO,NA) Values('109','新人')", fw::MsgAnswer::Yes, Outcome::Refused, "",
         notAllowed + "OPR", "不允许执行：Insert Into OPR(OPNO,NA) Values('109','新人')"},
        {"Update OPR Set NA=(Select Max(PSD) From OPR)", fw::MsgAnswer::Yes, Outcome::Refused, "",
         notAllowed + "OPR.PSD", "不允许执行：Update OPR Set NA=(Select Max(PSD) From OPR)"},
        {"Update NoSuchTable Set A=1", fw::MsgAnswer::Yes, Outcome::Failed, "", "",
         "执行失败：Update NoSuchTable Set A=1"},
        {"Update OPR Set NA='张三' Where OPNO='101'", fw::MsgAnswer::Yes, Outcome::Committed,
         "张三", "SQL语句处理完毕！提交吗？", "已提交：Update OPR Set NA='张三' Where OPNO='101'"},
    };
    QStringList notes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const int shown = ui.messageTexts().size();
        if (c.message.startsWith("SQL语句")) ui.answerNext(c.answer);
        EXPECT_EQ(CSqlMaintenance(book.db()).Run(c.text), c.outcome);
        const QStringList messages = ui.messageTexts().mid(shown);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        } else {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.first().startsWith(c.message)) << messages.first().toStdString();
        }
        EXPECT_EQ(Name(), c.name.isEmpty() ? before : c.name);
        EXPECT_EQ(book.db()->transactionDepth(), 0);
        notes << c.note;
    }
    EXPECT_EQ(book.logNotes(24), notes);
    EXPECT_EQ(book.count("Select Count(*) From OPR Where OPNO='109'"), 0);
}

// What the dialect does not have is rolled back without a message, as a
// statement the engine fails: the reason the translator finds is not shown.
// A declaration of PARAMETERS or PROCEDURE ends in ";" before its statement,
// which makes two statements.
TEST_F(SqlMaintenanceTest, WhatTheDialectLacksIsRolledBackWithoutAMessage) {
    for (const QString& sql : {
             QString("Update SUBT Set NA='甲' Where KNO In "
                     "(Select S.KNO From SUBT S Inner Join P0 P On S.KNO=P.KNO)"),
             QString("Select KNO From SUBT Union Select KNO From P0"),
             QString("Select * Into 科目副本 From SUBT"),
             QString("Select Top 10 Percent * From SUBT"),
             QString("Update SUBT Set NA='甲' Where Exists (Select * From P0)"),
             QString("Update SUBT Set NA='甲' Where KNO = Any (Select KNO From P0)"),
             QString("Update SUBT Set NA='甲' Where KNO = Some (Select KNO From P0)"),
             QString("Update SUBT Set NA='甲' Where KNO = All (Select KNO From P0)"),
             QString("Update SUBT Set CLAS = CLAS Mod 2"),
             QString("Update SUBT Set CLAS = CLAS Xor 1"),
             QString("Update SUBT Set CLAS = CLAS Eqv 1"),
             QString("Update SUBT Set CLAS = CLAS Imp 1"),
             QString("Update SUBT Set CLAS = CLAS \\ 2"),
             QString("Update SUBT Set CLAS = CLAS ^ 2"),
             QString("Transform Sum(MY) Select KNO From P0 Group By KNO Pivot TT"),
             QString("Parameters 代码 Text"),
             QString("Procedure 改名"),
             QString("Execute 改名"),
             QString("Create View 科目表 As Select * From SUBT"),
             QString("Create Procedure 改名 As Update SUBT Set NA='甲'"),
             QString("Create Table 备查 (A Text(10), Constraint PK Primary Key (A))"),
             QString("Create Table 备查 (A Text(10) Primary Key)"),
             QString("Create Table 备查 (A Text(10) Unique)"),
             QString("Create Table 备查 (A Text(10) Default '甲')"),
             QString("Create Table 备查 (A Text(10) References SUBT (KNO))"),
             QString("Create Index 名称 On SUBT (NA) With Ignore Null"),
             QString("Alter Table SUBT Add Constraint 名称 Unique (NA)"),
             QString("Alter Table SUBT Drop Constraint 名称"),
             QString("Alter Table SUBT Alter Column NA Text(40)"),
             QString("Select * From SUBT With OwnerAccess Option"),
             QString("Select * From SUBT In 'other.mdb'"),
             QString("Update SUBT Set NA = Forms!凭证!摘要"),
             QString("Update SUBT Set NA = Nz(NA, '')"),
         }) {
        SCOPED_TRACE(sql.toStdString());
        const int shown = ui.messageTexts().size();
        EXPECT_EQ(CSqlMaintenance(book.db()).Run(sql), Outcome::Failed);
        EXPECT_EQ(ui.messageTexts().mid(shown), QStringList());
        EXPECT_EQ(book.db()->transactionDepth(), 0);
    }
    for (const QString& sql : {QString("Parameters 代码 Text; Update SUBT Set NA=代码"),
                               QString("Procedure 改名; Update SUBT Set NA='甲'")}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(CSqlMaintenance(book.db()).Run(sql), Outcome::Refused);
        EXPECT_EQ(ui.messageTexts().last(), "一次只能执行一条SQL语句！\n数据未做任何改动。");
    }
    EXPECT_EQ(book.count("Select Count(*) From SUBT Where NA='甲'"), 0);
}

// The data layer's own rules, met by a text that the first look lets pass.
TEST_F(SqlMaintenanceTest, TheDataLayerRefusesWritesToThePasswordsTableAndOtherDatabases) {
    for (const QString& sql :
         {QString("Delete From OPR Where OPNO='109'"), QString("Drop Table OPR"),
          QString("Alter Table OPR Add Column X CHAR(2)")}) {
        SCOPED_TRACE(sql.toStdString());
        const int shown = ui.messageTexts().size();
        EXPECT_EQ(CSqlMaintenance(book.db()).Run(sql), Outcome::Refused);
        ASSERT_EQ(ui.messageTexts().size(), shown + 1);
    }
    EXPECT_EQ(book.count("Select Count(*) From OPR"), 2);
    // The same statements outside the tool are the program's own.
    book.db()->execute("Update OPR Set PSD='' Where OPNO='109'");
}

// The tables the program derives from the lines are read but never written
// by the tool; a write of the lines themselves, which their triggers carry
// into those tables, runs.
TEST_F(SqlMaintenanceTest, TheDerivedTablesAreReadButNeverWritten) {
    book.voucherOf102();
    CLineTotals::Fold(book.db());
    const QStringList totals = CLineTotals::Stored(book.db());
    const QString derived = "由程序根据凭证分录等数据算出并维护，只能查询，不能用SQL语句修改。";
    for (const QString& sql :
         {QString("Update P0SUM Set MY=MY+1"), QString("Delete From P0PEND"),
          QString("Insert Into P0BAL(KNO,M,N) Values('1001','200701',1)"),
          QString("Drop Table P0SUM"), QString("Delete From P0MARK"),
          QString("Update P0CHANGE Set V=0"), QString("Create Index X On P0SUM(MY)")}) {
        SCOPED_TRACE(sql.toStdString());
        const int shown = ui.messageTexts().size();
        EXPECT_EQ(CSqlMaintenance(book.db()).Run(sql), Outcome::Refused);
        ASSERT_EQ(ui.messageTexts().size(), shown + 1);
        EXPECT_TRUE(ui.messageTexts().last().contains(derived))
            << ui.messageTexts().last().toStdString();
    }
    EXPECT_EQ(CLineTotals::Stored(book.db()), totals);
    EXPECT_TRUE(CLineTotals::Present(book.db()));
    for (const QString& sql : {QString("Update SUBT Set NA=(Select Max(KNO) From P0SUM)"),
                               QString("Update P0 Set MY=MY*2")}) {
        SCOPED_TRACE(sql.toStdString());
        ui.answerNext(fw::MsgAnswer::Yes);
        EXPECT_EQ(CSqlMaintenance(book.db()).Run(sql), Outcome::Committed);
    }
    EXPECT_TRUE(CLineTotals::Present(book.db()));
    EXPECT_EQ(CLineTotals::Stored(book.db()), CLineTotals::Counted(book.db()));
    EXPECT_NE(CLineTotals::Stored(book.db()), totals);
}

// A unique index on the voucher lines would let a REPLACE conflict on it
// remove a line past the triggers that keep its totals and marks: it is
// refused, saying why, and the file keeps none. An index that is not unique,
// and a unique one on a table of the person's own, are made.
TEST_F(SqlMaintenanceTest, AUniqueIndexOnTheVoucherLinesIsRefused) {
    book.voucherOf102();
    const QString schema = book.engineSchema().join(u'\n');
    for (const QString& sql : {QString("Create Unique Index ux On P0(TT,CER,RN)"),
                               QString("CREATE UNIQUE INDEX [凭证键] ON [p0] (CER Desc)")}) {
        SCOPED_TRACE(sql.toStdString());
        const int shown = ui.messageTexts().size();
        EXPECT_EQ(CSqlMaintenance(book.db()).Run(sql), Outcome::Refused);
        ASSERT_EQ(ui.messageTexts().size(), shown + 1);
        const QString shownText = ui.messageTexts().last();
        EXPECT_TRUE(shownText.startsWith("此SQL语句不允许在这里执行：在 ") &&
                    shownText.contains(" 上创建唯一索引\n程序通过 ") &&
                    shownText.contains("REPLACE"))
            << shownText.toStdString();
        EXPECT_EQ(book.engineSchema().join(u'\n'), schema);
    }
    for (const QString& sql :
         {QString("Create Index ix On P0(TT,CER,RN)"), QString("Create Table 对照(A CHAR(4))"),
          QString("Create Unique Index ua On 对照(A)")}) {
        SCOPED_TRACE(sql.toStdString());
        ui.answerNext(fw::MsgAnswer::Yes);
        EXPECT_EQ(CSqlMaintenance(book.db()).Run(sql), Outcome::Committed);
    }
}

// A selection changes nothing; the person is told so, with the number of
// rows it found, instead of seeing nothing happen.
TEST_F(SqlMaintenanceTest, ASelectionSaysItChangedNothingAndHowManyRowsItFound) {
    book.voucherOf102();
    const struct {
        QString sql;
        int rows;
    } cases[] = {
        {"Select OPNO, NA From OPR Order By OPNO", 3},
        {"Select * From P0 Where KNO Like '10*'", 1},
        {"Select * From P0 Where KNO='none'", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const int shown = ui.messageTexts().size();
        EXPECT_EQ(CSqlMaintenance(book.db()).Run(c.sql), Outcome::Selected);
        EXPECT_EQ(ui.messageTexts().mid(shown),
                  QStringList{QString("这是一条查询语句，不改动任何数据：它找到 %1 行记录。\n"
                                      "这里只执行修改数据的语句，不显示查到的记录。")
                                  .arg(c.rows)});
        EXPECT_EQ(book.db()->transactionDepth(), 0);
    }
    // What the rules refuse in a selection is refused as in any statement.
    EXPECT_EQ(CSqlMaintenance(book.db()).Run("Select PSD From OPR"), Outcome::Refused);
    EXPECT_TRUE(ui.messageTexts().last().startsWith("此SQL语句不允许在这里执行：OPR.PSD"));
}

TEST_F(SqlMaintenanceTest, ASqlFileIsWrittenInGbkAndReadBackAsTheSameText) {
    const QString text = "Update SUBT Set NA='现金'\nWhere KNO='1001'\n-- 说明";
    const QString path = book.dir.file("东方公司.sql");
    ASSERT_TRUE(CSqlMaintenance::WriteFile(path, text));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), fw::gbk::encode(text));
    QString read;
    ASSERT_TRUE(CSqlMaintenance::ReadFile(path, read));
    EXPECT_EQ(read, text);

    // A file of another editor: UTF-8 with a byte-order mark and CR LF.
    QFile other(book.dir.file("other.sql"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("\xEF\xBB\xBF" + QString("Select 现金\r\nFrom SUBT").toUtf8());
    other.close();
    ASSERT_TRUE(CSqlMaintenance::ReadFile(other.fileName(), read));
    EXPECT_EQ(read, "Select 现金\nFrom SUBT");
    // Its own file comes back also when its GBK bytes would be UTF-8.
    for (const QString& name : kqtest::Utf8LookingGbkTexts()) {
        const QString statement = "Select KNO From SUBT Where NA='" + name + "'";
        ASSERT_TRUE(CSqlMaintenance::WriteFile(path, statement));
        ASSERT_TRUE(CSqlMaintenance::ReadFile(path, read));
        EXPECT_EQ(read, statement);
    }

    // A file saved as UTF-8 without a mark reads as it was; a file that
    // neither GBK nor UTF-8 reads whole is refused, naming its line.
    for (const QString& name : kqtest::UserTexts()) {
        const QString statement = "Select KNO From SUBT\nWhere NA='" + name + "'";
        other.setFileName(book.dir.file("linux.sql"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
        other.write(statement.toUtf8());
        other.close();
        ASSERT_TRUE(CSqlMaintenance::ReadFile(other.fileName(), read));
        EXPECT_EQ(read, statement);
    }
    ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
    other.write(fw::gbk::encode("Select 1\r\n-- 记账\r\n") + QString("-- 采购材料\r\n").toUtf8());
    other.close();
    read = "kept";
    const int shown = ui.messageTexts().size();
    EXPECT_FALSE(CSqlMaintenance::ReadFile(other.fileName(), read));
    EXPECT_EQ(ui.messageTexts().mid(shown),
              QStringList("“" + other.fileName() + "”第3行含有无法识别的字符，不能读取！"));
    EXPECT_EQ(read, "kept");
    EXPECT_FALSE(CSqlMaintenance::ReadFile(book.dir.file("none.sql"), read));
    EXPECT_EQ(read, "kept");
    EXPECT_FALSE(CSqlMaintenance::WriteFile(book.dir.file("no/such/folder.sql"), text));
}

}  // namespace
