// A generation run with write-back killed at random moments: the year file
// and the related file stay whole, and once the next opening has finished
// what the crash cut short every stored generated voucher is carried by its
// document and no document carries a voucher that is not stored. The
// number of kills comes from KQ_KILLS (3 when it is not set); tools/kill-test
// runs many and prints the states found.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <cstdio>

#include "generator/core/relatedbook.h"
#include "ledger/ledgercoremodule.h"
#include "ledger/pendingsourcemark.h"
#include "platform/db/recordset.h"
#include "support/corescriptedinteraction.h"
#include "support/filepeer.h"
#include "support/filesafe_support.h"

namespace {

using kqtest::FilePeer;

constexpr int kDocuments = 40;

int Kills() {
    const int kills = qEnvironmentVariableIntValue("KQ_KILLS");
    return kills > 0 ? kills : 3;
}

QStringList Rows(fw::Database& db, const QString& sql) {
    QStringList rows;
    fw::Recordset rs(db);
    for (rs.open(sql); !rs.isEOF(); rs.moveNext()) {
        QStringList values;
        for (int i = 0; i < rs.columnCount(); ++i) values << rs.value(i).toString().trimmed();
        rows << values.join(QLatin1Char('_'));
    }
    return rows;
}

class GenerationKillTest : public ::testing::Test {
protected:
    GenerationKillTest() : app(dir.file("korvane")) {
        app.CreateModule<LedgerCoreModule>();
        app.OpenParamDatabase();
        CVoucherGeneratorLink::SetFactory([] { return std::make_unique<CPzMaker>(); });
    }
    ~GenerationKillTest() override { CVoucherGeneratorLink::SetFactory(nullptr); }

    // The year file with the purchase generator in use and, beside it, the
    // related file with the purchase documents, none generated yet.
    void MakeStart() {
        const QString folder = dir.file("start");
        QDir().mkpath(folder);
        fw::Database year;
        year.create(QDir(folder).filePath("2007.zwd"));
        app.CreateDataFileSchema(&year);
        app.InsertDefaults(&year, 2007);
        kqtest::AddAccounts(&year);
        for (CKqDataType* m : app.GetModules()) m->CreateTables(&year);
        CKqParam row;
        row.Set(CPzMaker::kGeneratorParam, 1, QStringLiteral("在使用凭证生成器索引"),
                QStringLiteral("0"));
        CKqParam().Insert(row, &year, fw::dbFailOnError);
        const QString relatedPath = QDir(folder).filePath("2007.CHD");
        kqtest::MakeRelatedFile(relatedPath);
        fw::Database related;
        related.open(relatedPath);
        fw::Transaction transaction(related);
        for (int i = 1; i <= kDocuments; ++i) {
            const QString number = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            related.execute(
                "INSERT INTO GdDir(Yw,GNo,PTT,PT,TT,Cer) VALUES('0',?,'03','20070305','','')",
                {number});
            related.execute(
                "INSERT INTO P3(YW,GNO,PTT,TT,CER,RN,F,MY) VALUES('0',?,'03','','',1,1,?)",
                {number, 100 + i});
        }
        transaction.commit();
    }
    QString RunFolder(const QString& name) {
        const QString folder = dir.file(name);
        QDir().mkpath(folder);
        for (const char* file : {"2007.zwd", "2007.CHD"})
            QFile::copy(QDir(dir.file("start")).filePath(file), QDir(folder).filePath(file));
        return QDir(folder).filePath("2007.zwd");
    }

    // Opens the year file as the next log-in does; the vouchers stored, and
    // what the opening said.
    int NextStart(const QString& path, QStringList& told) {
        CKqEnvironment& env = app.GetEnvironment();
        const int shown = ui.messageTexts().size();
        EXPECT_TRUE(env.Open(path, "101", false, "zwd"));
        fw::Database* year = env.GetDatabase();
        for (CKqDataType* m : app.GetModules()) m->CreateTables(year);
        told = ui.messageTexts().mid(shown);
        EXPECT_TRUE(kqtest::TotalsFollowTheLines(year));
        EXPECT_EQ(QueryScalarLong(year, {"Select Count(*) From SysCsTab Where Cs=?",
                                         {CPendingSourceMark::kGroup}}),
                  0);
        const QStringList vouchers = Rows(*year, "Select TT,CER From CERDIR Order By TT,CER");
        env.CloseDatabase();

        // Each stored voucher is carried by one document, header and line,
        // and no document carries another.
        fw::Database related;
        related.open(QFileInfo(path).absoluteDir().filePath("2007.CHD"));
        QStringList carried =
            Rows(related, "Select TT,CER From GdDir Where TT<>'' Order By TT,CER") +
            Rows(related, "Select TT,CER From P3 Where TT<>'' Order By TT,CER");
        carried.sort();
        QStringList expected = vouchers + vouchers;
        expected.sort();
        EXPECT_EQ(carried, expected);
        return int(vouchers.size());
    }

    kqtest::CoreScriptedInteraction ui;
    kqtest::TempDir dir;
    kqtest::CoreTestApp app;
};

TEST_F(GenerationKillTest, AKilledRunLeavesEveryStoredVoucherInItsDocumentAndIsToldOf) {
    MakeStart();
    QElapsedTimer timer;
    qint64 lasts = 0;
    {
        const QString whole = RunFolder("whole");
        FilePeer peer({"generate", whole, QString::number(kDocuments)});
        ASSERT_EQ(peer.nextLine(), "start");
        timer.start();
        const QStringList lines = peer.rest();
        lasts = timer.elapsed();
        ASSERT_EQ(lines.filter("saved").size(), kDocuments) << lines.join('\n').toStdString();
        QStringList told;
        EXPECT_EQ(NextStart(whole, told), kDocuments);
        EXPECT_TRUE(told.isEmpty());
    }
    int none = 0, all = 0, some = 0, finished = 0;
    for (int run = 0; run < Kills(); ++run) {
        SCOPED_TRACE(run);
        const QString path = RunFolder(QStringLiteral("run%1").arg(run));
        {
            FilePeer peer({"generate", path, QString::number(kDocuments)});
            ASSERT_EQ(peer.nextLine(), "start");
            QThread::msleep(QRandomGenerator::global()->bounded(int(lasts * 5 / 4) + 1));
            peer.kill();
        }
        QStringList told;
        const int stored = NextStart(path, told);
        // Sound once the openings have rolled back what each file's journal
        // kept of a write cut short.
        EXPECT_EQ(kqtest::IntegrityOf(path), "ok");
        EXPECT_EQ(kqtest::IntegrityOf(QFileInfo(path).absoluteDir().filePath("2007.CHD")), "ok");
        (stored == 0 ? none : stored == kDocuments ? all : some) += 1;
        if (!told.isEmpty()) {
            ++finished;
            EXPECT_TRUE(told.join('\n').contains("现已补记")) << told.join('\n').toStdString();
        }
    }
    std::printf(
        "generate: %d kills, %d with no voucher stored, %d with some, %d with all, %d "
        "write-backs finished at the next log-in\n",
        Kills(), none, some, all, finished);
}

// Notes that a crash left: the next opening marks the documents of a
// stored voucher, however long its key, leaves documents that carry another
// voucher as they are, drops the note of a voucher no longer stored or
// already carried, and says what it did.
TEST(PendingSourceMarkTest, TheNextOpeningFinishesTheWriteBackAndOverwritesNoVoucher) {
    kqtest::RelatedBook book;
    kqtest::CoreScriptedInteraction ui;
    CVoucherGeneratorLink::SetFactory([] { return std::make_unique<CPzMaker>(); });
    QString key;
    for (int i = 20; i < 40; ++i) {  // twenty documents: more than one piece of key
        const QString number = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        book.AddDocument("0", number, "01");
        key += number;
    }
    book.AddDocument("0", "000013", "01", "01", "0009");  // generated before
    book.AddDocument("0", "000017", "01", "01", "0003");  // cut short after its write-back
    fw::Database* year = &book.year();
    kqtest::AddAccounts(year);
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(kqtest::SaveVoucher(year, QStringLiteral("000%1").arg(i), i, QString()),
                  CVoucherHead::Saved);
    CPendingSourceMark::Note(year, 0, key, "01", "0001");
    CPendingSourceMark::Note(year, 0, "000013", "01", "0002");
    CPendingSourceMark::Note(year, 0, "000017", "01", "0003");
    CPendingSourceMark::Note(year, 0, "000014", "01", "0008");  // deleted since

    EXPECT_EQ(CPendingSourceMark::Finish(year), 4);
    for (int i = 20; i < 40; ++i)
        EXPECT_EQ(book.DocumentVouchers("0", QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))),
                  QStringList(3, "01_0001"));
    EXPECT_EQ(book.DocumentVouchers("0", "000013"), QStringList(3, "01_0009"));
    const QString told = ui.messageTexts().join('\n');
    EXPECT_TRUE(told.contains("现已补记：\n01-0001")) << told.toStdString();
    EXPECT_TRUE(told.contains("未再补记，请核对：\n01-0002")) << told.toStdString();
    EXPECT_FALSE(told.contains("01-0003"));
    EXPECT_FALSE(told.contains("01-0008"));
    EXPECT_EQ(book.DocumentVouchers("0", "000017"), QStringList(3, "01_0003"));
    EXPECT_EQ(CPendingSourceMark::Finish(year), 0);
    CVoucherGeneratorLink::SetFactory(nullptr);
}

}  // namespace
