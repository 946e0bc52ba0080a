/*
 * Runs the export and import of the interface data through the administrator's commands, from a
 * year file to a folder of GBK text files and back. A successful import rebuilds the year file and
 * keeps a copy of the old one; a refused import must leave it byte for byte as it was. The fixture
 * fills a book, sets passwords and exports it, so its tests start with a good folder, spoil or
 * keep it, and import. Since the import asks first, the answer has to be queued before the command
 * is called.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QDir>
#include <QLineEdit>
#include <QStatusBar>

#include <cstring>
#include <functional>

#include "admin/adminwindowbook.h"
#include "admin/ui/admincommands.h"
#include "platform/sys/files.h"
#include "platform/sys/gbk.h"
#include "report/ui/bbdatatype.h"
#include "shell/operatorinfo.h"
#include "shell/ui/kqmainfrm.h"
#include "support/scriptedinteraction.h"
#include "ui/kqfolderdlg.h"

namespace {

// Export and import through the commands: the folder dialog, the question,
// then the rebuilt file.
TEST(InterfaceCommandTest, AnExportedFolderIsImportedAndTheLogInFollows) {
    kqtest::ScriptedInteraction ui;
    kqtest::AdminWindowBook book;
    const QString folder = book.dir.file("接口");
    QDir().mkpath(folder);
    book.db()->execute("Update SYSTAB Set NA='东方公司',MM=4");
    book.app.GetEnvironment().GetUnitName(true);
    book.app.GetEnvironment().GetMonth(true);
    // The one registration stays in force for the rest of the test and gives this folder to any
    // folder dialog that opens.
    ui.onModal<CKqFolderDlg>([&](CKqFolderDlg& d) {
        d.m_pathEdit->setText(folder);
        d.pressOk();
    });
    // The main frame has to exist before the export, as the closing text is read from its status
    // bar.
    ASSERT_TRUE(book.app.CreateMainFrame());
    CKqAdminCommands::ExportInterfaceData(book.app);
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join("|").toStdString();
    ASSERT_TRUE(QFileInfo::exists(QDir(folder).filePath("Format.int")));
    // No box closes the export; the status bar names the folder and the files.
    EXPECT_EQ(book.app.GetMainFrm()->statusBarWidget()->currentMessage(),
              "标准接口数据已导出到“" + folder +
                  "”：Format.int、会计科目.txt、货币.txt、凭证.txt、余额.txt");

    // The month is moved away from the exported 4. Finding 4 again after the import shows that the
    // value came from the text and not from the old file.
    book.db()->execute("Update SYSTAB Set MM=9");
    ui.answerNext(fw::MsgAnswer::Yes);
    CKqAdminCommands::ImportInterfaceData(book.app);
    // Checked with ASSERT because the next line takes the second message by index.
    ASSERT_GE(ui.messageTexts().size(), 2);
    EXPECT_TRUE(ui.messageTexts()[1].startsWith("导入完毕！"));
    EXPECT_EQ(book.count("Select Max(MM) From SYSTAB"), 4);
    // The rebuilt file carries this program's version marker and label.
    EXPECT_EQ(book.count("Select Count(*) From SYSCSTAB Where CS=9133 And CSN=1"), 1);
    EXPECT_EQ(book.count("Select Count(*) From SYSCSTAB Where CS=9133 And CSN=2 And CSVAL<>''"), 1);
    // The file as it was before the import is kept beside the new one, once, under a name with 导入前
    // in it.
    EXPECT_EQ(QDir(book.dir.path()).entryList({"2007.zwd_导入前*"}, QDir::Files).size(), 1);
}

// A book with data of every kind the text carries: a currency, a chart, an
// opening balance and two vouchers of two lines, the second reviewed by
// 103; the administrator has a password, 103 one of his own and a right.
class InterfaceImportCommandTest : public ::testing::Test {
protected:
    // The order matters: rows first, then the passwords of operators that must already exist, and
    // the export last, so that the folder reflects all of it. A fatal failure here keeps the test
    // body from running.
    void SetUp() override {
        book.app.CreateModule<CBbDataType>()->CreateTables(book.db());
        QDir().mkpath(Folder());
        for (const char* sql : {
                 "INSERT INTO WBT(WNO,NA,HO) VALUES('0001','美元','')",
                 "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL) "
                 "VALUES('1001','现金',1,'0','0','','0')",
                 "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL) VALUES('1002','银行存款',1,'0','0','',"
                 "'0')",
                 "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL) VALUES('2101','应付账款',1,'0','0','',"
                 "'0')",
                 "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                 "VALUES('20070101','',0,'年初余额','1001',1,500,0,'4','01','102','0','0')",
                 "INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','复核员','')",
                 "INSERT INTO PWR(OPNO,PWR) VALUES('103','0117')",
                 "INSERT INTO CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) "
                 "VALUES('20070105','0001','102','',1,'0','0','01','0')",
                 "INSERT INTO CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) "
                 "VALUES('20070210','0001','102','103',2,'0','4','02','0')",
             })
            book.db()->execute(QString::fromUtf8(sql));
        // Each voucher balances: F is 1 on one line and -1 on the other with the same amount, 200
        // in January and 6835 in February. Several tests below name these lines by their place in
        // 凭证.txt.
        const struct {
            const char *t, *tt, *mk, *summary, *account;
            int f;
            double amount;
        } lines[] = {{"20070105", "01", "0", "提现", "1001", 1, 200},
                     {"20070105", "01", "0", "提现", "1002", -1, 200},
                     {"20070210", "02", "4", "付货款", "2101", 1, 6835},
                     {"20070210", "02", "4", "付货款", "1002", -1, 6835}};
        // The number runs on across both vouchers, 1 and 2 for the first, 3 and 4 for the second.
        // Together with the opening balance at RN 0 that makes the five P0 rows the tests count.
        int rn = 0;
        for (const auto& l : lines)
            book.db()->execute(
                "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                "VALUES(?,'0001',?,?,?,?,?,0,?,?,'102','0','0')",
                {QString::fromUtf8(l.t), ++rn, QString::fromUtf8(l.summary),
                 QString::fromUtf8(l.account), l.f, l.amount, QString::fromUtf8(l.mk),
                 QString::fromUtf8(l.tt)});
        ASSERT_TRUE(StoreOperatorPassword("101", "管理员口令", book.db()));
        ASSERT_TRUE(StoreOperatorPassword("103", "复核口令", book.db()));
        // Captures the fixture itself, so it remains valid for imports started later from a test
        // body.
        ui.onModal<CKqFolderDlg>([this](CKqFolderDlg& d) {
            d.m_pathEdit->setText(Folder());
            d.pressOk();
        });
        ASSERT_TRUE(book.app.CreateMainFrame());
        CKqAdminCommands::ExportInterfaceData(book.app);
        ASSERT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join("|").toStdString();
    }

    QString Folder() { return book.dir.file("接口"); }
    QString FilePath(const QString& name) { return QDir(Folder()).filePath(name); }
    // A file that cannot be opened gives a marker text instead of nothing, so a vanished year file
    // cannot pass for an empty one in a comparison.
    QByteArray Bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Replaces the whole content. The bytes go out as given, so callers encode text to GBK
    // themselves, or leave it unencoded on purpose.
    void Write(const QString& name, const QByteArray& bytes) {
        QFile file(FilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // The GBK text of a data file with the field of a line (both from 1) replaced.
    void SetField(const QString& name, int line, int field, const QString& value) {
        QList<QByteArray> lines = Bytes(FilePath(name)).split('\n');
        QList<QByteArray> fields = lines[line - 1].split('\t');
        fields[field - 1] = fw::gbk::encode(value);
        lines[line - 1] = fields.join('\t');
        Write(name, lines.join('\n'));
    }
    // One string per row, the trimmed columns joined with a bar, so that whole tables can be
    // compared with a single EXPECT_EQ.
    QStringList Rows(const QString& sql) {
        QStringList rows;
        fw::Recordset rs(*book.db());
        for (rs.open(sql); !rs.isEOF(); rs.moveNext()) {
            QStringList values;
            for (int i = 0; i < rs.columnCount(); ++i) values << rs.getText(i).trimmed();
            rows << values.join('|');
        }
        return rows;
    }
    QStringList LeftBeside() {
        // The ? asks for at least one more character after the name, which keeps 2007.zwd itself
        // out of the list. Hidden and system files are included so that a leftover working file
        // shows up too.
        return QDir(book.dir.path())
            .entryList({"2007.zwd?*"}, QDir::Files | QDir::Hidden | QDir::System);
    }

    kqtest::ScriptedInteraction ui;
    kqtest::AdminWindowBook book;
};

// An import that a module's data file, or the descriptor, refuses changes
// nothing: the year file keeps every byte, the message says why and that
// nothing was changed, nothing is left beside the file and the operator
// stays logged in to it.
TEST_F(InterfaceImportCommandTest, ARefusedLineLeavesTheYearFileAsItWas) {
    // The tail that most of the expected messages share. The descriptor case at the end expects
    // its text without it.
    const QString unchanged = "\n原数据文件未做任何改动。";
    const struct {
        const char* name;
        // Called only after fresh files are in place; it changes one thing in them, so the message
        // can be traced to a single cause.
        std::function<void()> spoil;
        QString message;
    } cases[] = {
        {"a voucher amount that is no number", [&] { SetField("凭证.txt", 3, 10, "六千八百"); },
         "凭证.txt第3行的第10个字段“六千八百”不是数，未引入任何数据！" + unchanged},
        {"a voucher month out of range", [&] { SetField("凭证.txt", 2, 1, "13"); },
         "凭证.txt第2行的期间“13”不是1到12，未引入任何数据！" + unchanged},
        {"a voucher line that is no GBK text",
         [&] { Write("凭证.txt", Bytes(FilePath("凭证.txt")) + "02\t\xFF\xFF\n"); },
         "凭证.txt第5行含有无法识别的字符，未引入任何数据！" + unchanged},
        {"a voucher line saved as UTF-8 among GBK lines",
         [&] {
             Write("凭证.txt",
                   Bytes(FilePath("凭证.txt")) + QString("02\t20070201\t采购材料\n").toUtf8());
         },
         "凭证.txt第5行含有无法识别的字符，未引入任何数据！" + unchanged},
        {"an account code twice",
         [&] {
             const QByteArray chart = Bytes(FilePath("会计科目.txt"));
             Write("会计科目.txt", chart + chart.left(chart.indexOf('\n') + 1));
         },
         "会计科目.txt第4行的科目代码1001已存在，未引入任何数据！" + unchanged},
        {"a currency code that is no number", [&] { SetField("货币.txt", 1, 1, "美"); },
         "货币.txt第1行的货币代码不是1到9999的数，未引入任何货币！" + unchanged},
        {"an opening balance that is no number", [&] { SetField("余额.txt", 1, 18, "五百"); },
         "余额.txt第1行的第18个字段“五百”不是数，未引入任何数据！" + unchanged},
        {"a descriptor of another year",
         [&] {
             // Both search text and replacement are encoded, since the descriptor holds GBK bytes
             // and the UTF-8 form would not be found in it.
             Write("Format.int", Bytes(FilePath("Format.int"))
                                     .replace(fw::gbk::encode("会计年度=2007"),
                                              fw::gbk::encode("会计年度=2006")));
         },
         "格式文件中的数据年度为：2006,与当前数据文件年度不一致!"},
    };
    // Taken once before the loop: since no case may change the file, the same bytes serve as the
    // measure for all of them.
    const QByteArray before = Bytes(book.path);
    const QStringList operators = Rows("SELECT OPNO,PSD FROM OPR ORDER BY OPNO");
    const QString exported = book.dir.file("导出");
    // The good export is moved aside and serves as the source from which each case gets its own
    // copy.
    ASSERT_TRUE(QDir().rename(Folder(), exported));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the folder first keeps the damage of one case from reaching the next.
        QDir(Folder()).removeRecursively();
        QDir().mkpath(Folder());
        for (const QString& name : QDir(exported).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(exported).filePath(name), FilePath(name)));
        c.spoil();
        // Messages pile up over the cases, so only those after this position belong to the current
        // import.
        const int shown = ui.messageTexts().size();
        ui.answerNext(fw::MsgAnswer::Yes);
        CKqAdminCommands::ImportInterfaceData(book.app);
        const QStringList messages = ui.messageTexts().mid(shown);
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.last(), c.message);
        // The closing text of a successful import must not appear anywhere among them, not merely
        // be absent at the end.
        EXPECT_TRUE(messages.filter("导入完毕").isEmpty());
        EXPECT_EQ(Bytes(book.path), before);
        EXPECT_TRUE(LeftBeside().isEmpty()) << LeftBeside().join(' ').toStdString();
        // Stops the test here if the database is closed, because the queries below go through it.
        ASSERT_TRUE(book.db()->isOpen());
        // One opening balance and four voucher lines.
        EXPECT_EQ(book.count("Select Count(*) From P0"), 5);
        EXPECT_EQ(Rows("SELECT OPNO,PSD FROM OPR ORDER BY OPNO"), operators);
    }
}

// A report file the program cannot read refuses the import in the same way.
TEST_F(InterfaceImportCommandTest, AnUnreadableReportFileLeavesTheYearFileAsItWas) {
    // The descriptor now announces one report and names 报表1.txt as its file, so the import has to
    // look for it. The export had written a count of 0.
    Write("Format.int", Bytes(FilePath("Format.int"))
                            .replace(fw::gbk::encode("报表数=0"),
                                     fw::gbk::encode("报表数=1\r\n报表名=月报,报表1.txt")));
    // A socket where the file should be: no plain file, which is not read,
    // whatever its rights.
    const QByteArray socketPath = QFile::encodeName(FilePath("报表1.txt"));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short array of fixed size. The strict comparison leaves room for the closing
    // zero, which the {} above has already put there.
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding is what creates the entry in the folder; nothing needs to listen on it. Closing the
    // descriptor at the end does not remove the entry.
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const QByteArray before = Bytes(book.path);
    ui.answerNext(fw::MsgAnswer::Yes);
    CKqAdminCommands::ImportInterfaceData(book.app);
    EXPECT_EQ(ui.messageTexts().last(),
              fw::notPlainFileText(FilePath("报表1.txt")) + "\n原数据文件未做任何改动。");
    EXPECT_EQ(Bytes(book.path), before);
    ::close(socket);
}

// The operators of the file imported into stay with their rights and
// passwords; the reviewer the imported vouchers name is made nobody, and
// the closing message says he is not an operator of the file.
TEST_F(InterfaceImportCommandTest, TheFilesOperatorsStayAndNoneIsMade) {
    // The vouchers and their reviewer go; a new operator comes.
    for (const char* sql : {"DELETE FROM P0", "DELETE FROM CERDIR",
                            "DELETE FROM PWR WHERE OPNO='103'", "DELETE FROM OPR WHERE OPNO='103'",
                            "INSERT INTO OPR(OPNO,NA,PSD) VALUES('104','出纳','')",
                            "INSERT INTO PWR(OPNO,PWR) VALUES('104','0114')"})
        book.db()->execute(QString::fromUtf8(sql));
    // The folder was exported with the earlier password of 101. A different one now shows whether
    // the import keeps the file's password or brings in another.
    ASSERT_TRUE(StoreOperatorPassword("101", "新的管理员口令", book.db()));
    ASSERT_TRUE(StoreOperatorPassword("104", "出纳口令", book.db()));
    // Taken after the changes above and before the import, as this is the state that must survive.
    const QStringList operators = Rows("SELECT OPNO,NA,PSD FROM OPR ORDER BY OPNO");
    const QStringList rights = Rows("SELECT OPNO,PWR FROM PWR ORDER BY OPNO,PWR");
    ui.answerNext(fw::MsgAnswer::Yes);
    CKqAdminCommands::ImportInterfaceData(book.app);
    ASSERT_GE(ui.messageTexts().size(), 2);
    EXPECT_TRUE(ui.messageTexts()[1].startsWith("导入完毕！"));
    // Only 103 is named. The vouchers carry 102 as well, but he is an operator of this file.
    EXPECT_TRUE(ui.messageTexts()[1].endsWith(
        "\n\n导入的凭证署名的操作员中，以下操作员不是本数据文件的操作员，未予新建：103\n"
        "需要时请在操作员设置中增加。"));
    // P0 was emptied above, so all five rows came from the text.
    EXPECT_EQ(book.count("Select Count(*) From P0"), 5);
    EXPECT_EQ(Rows("SELECT OPNO,NA,PSD FROM OPR ORDER BY OPNO"), operators);
    EXPECT_EQ(Rows("SELECT OPNO,PWR FROM PWR ORDER BY OPNO,PWR"), rights);
    // Beyond comparing the stored text, the new password is tried as a log-in would try it.
    COperatorInfo admin;
    ASSERT_TRUE(ReadOperator("101", admin, book.db()));
    EXPECT_TRUE(CheckOperatorPassword("新的管理员口令", admin.m_strPassword));
}

}  // namespace
