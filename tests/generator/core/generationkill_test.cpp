// A generation run with write-back, and generated vouchers renumbered and
// deleted, killed at random moments: the year file and the related file
// stay whole, and once the next opening has finished what the crash cut
// short every stored generated voucher is carried by its document and no
// document carries a voucher that is not stored or is another's. The number
// of kills comes from KQ_KILLS (3 when it is not set); tools/kill-test runs
// many and prints the states found.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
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

    // How the documents and the stored generated vouchers disagree: each
    // voucher's summary names its document (购入材料<n>), and that document,
    // header and lines, is to carry the voucher and no other.
    struct Faults {
        int dangling = 0;  // a document carries a voucher that is not stored
        int foreign = 0;   // a document carries another document's voucher
        int unnamed = 0;   // a stored voucher that its document does not carry
        int twice = 0;     // a document with two stored vouchers
        int total() const { return dangling + foreign + unnamed + twice; }
        void add(const Faults& f) {
            dangling += f.dangling;
            foreign += f.foreign;
            unnamed += f.unnamed;
            twice += f.twice;
        }
        std::string text() const {
            return QStringLiteral("%1 dangling, %2 foreign, %3 unnamed, %4 booked twice")
                .arg(dangling)
                .arg(foreign)
                .arg(unnamed)
                .arg(twice)
                .toStdString();
        }
    };
    Faults FaultsOf(const QString& path) {
        Faults faults;
        QHash<QString, int> documentOf;  // voucher "TT_CER" -> document
        QHash<int, int> vouchersOf;      // document -> stored vouchers
        {
            fw::Database year;
            year.open(path);
            for (const QString& row :
                 Rows(year,
                      "Select P0.TT,P0.CER,P0.MRY From CERDIR,P0 Where P0.TT=CERDIR.TT And "
                      "P0.CER=CERDIR.CER And P0.RN=1 And CERDIR.LY<>'0'")) {
                const QStringList parts = row.split('_');
                const int document = parts[2].mid(4).toInt();
                documentOf[parts[0] + '_' + parts[1]] = document;
                if (++vouchersOf[document] == 2) ++faults.twice;
            }
        }
        fw::Database related;
        related.open(QFileInfo(path).absoluteDir().filePath("2007.CHD"));
        QHash<int, QString> carriedBy;  // document -> its header's voucher
        for (const char* table : {"GdDir", "P3"}) {
            for (const QString& row : Rows(related, QStringLiteral("Select GNO,TT,CER From %1 "
                                                                   "Where TT<>''")
                                                        .arg(table))) {
                const QStringList parts = row.split('_');
                const QString voucher = parts[1] + '_' + parts[2];
                if (!documentOf.contains(voucher))
                    ++faults.dangling;
                else if (documentOf[voucher] != parts[0].toInt())
                    ++faults.foreign;
                if (QLatin1String(table) == QLatin1String("GdDir"))
                    carriedBy[parts[0].toInt()] = voucher;
            }
        }
        for (auto it = documentOf.cbegin(); it != documentOf.cend(); ++it)
            if (carriedBy.value(it.value()) != it.key()) ++faults.unnamed;
        return faults;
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

// A generated voucher renumbered or deleted by a program killed once the
// year file has it and before the related file does: the next opening points
// the document at the voucher's new number, or clears it, and says so; the
// number set free then goes to the next generated voucher without a
// document pointing at another's.
TEST_F(GenerationKillTest, ARenumberOrDeleteKilledBetweenTheTwoFilesIsFinishedAtTheNextOpening) {
    MakeStart();
    const struct {
        const char* name;
        QStringList rework;
        const char* told;
    } cases[] = {
        {"renumber", {"renumber", "01", "0002", "0007"}, "现已改记：\n01-0002 → 01-0007"},
        {"delete", {"delete", "01", "0003"}, "现已清除：\n01-0003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = RunFolder(c.name);
        ASSERT_EQ(FilePeer({"generate", path, "4"}).rest().filter("saved").size(), 4);
        {
            QStringList arguments = c.rework;
            arguments.insert(1, path);
            FilePeer peer(arguments << "between");
            ASSERT_EQ(peer.nextLine(), "start");
            ASSERT_EQ(peer.nextLine(), "between");
            peer.kill();
        }
        QStringList told;
        NextStart(path, told);
        EXPECT_TRUE(told.join('\n').contains(c.told)) << told.join('\n').toStdString();
        EXPECT_EQ(FaultsOf(path).text(), Faults().text());

        // Documents 1 to 4 are refused as generated; the free number goes on.
        FilePeer({"generate", path, "5"}).rest();
        EXPECT_EQ(NextStart(path, told), 5);
        EXPECT_TRUE(told.isEmpty());
        EXPECT_EQ(FaultsOf(path).text(), Faults().text());
    }
}

// Renumbering, deleting and generating in turn, killed at random moments,
// each kill followed by the next log-in: every document names exactly its
// stored voucher after each opening, and the openings say what they
// finished.
TEST_F(GenerationKillTest, RenumberingAndDeletingKilledAtRandomLeaveEveryDocumentWithItsVoucher) {
    MakeStart();
    constexpr int kSteps = 12;
    for (const char* mode : {"mix", "renumber", "delete"}) {
        SCOPED_TRACE(mode);
        qint64 lasts = 0;
        {
            const QString whole = RunFolder(QStringLiteral("whole-%1").arg(mode));
            FilePeer({"generate", whole, "8"}).rest();
            FilePeer peer({"rework", whole, mode, QString::number(kSteps), "1"});
            ASSERT_EQ(peer.nextLine(), "start");
            QElapsedTimer timer;
            timer.start();
            const QStringList lines = peer.rest();
            lasts = timer.elapsed();
            ASSERT_EQ(lines.filter("step").size(), kSteps) << lines.join('\n').toStdString();
            EXPECT_EQ(FaultsOf(whole).total(), 0) << FaultsOf(whole).text();
        }
        const QString path = RunFolder(mode);
        FilePeer({"generate", path, "8"}).rest();
        Faults found;
        int finished = 0;
        for (int run = 0; run < Kills(); ++run) {
            SCOPED_TRACE(run);
            {
                FilePeer peer(
                    {"rework", path, mode, QString::number(kSteps), QString::number(run + 2)});
                ASSERT_EQ(peer.nextLine(), "start");
                QThread::msleep(QRandomGenerator::global()->bounded(int(lasts) + 1));
                peer.kill();
            }
            QStringList told;
            NextStart(path, told);
            if (!told.isEmpty()) ++finished;
            const Faults faults = FaultsOf(path);
            EXPECT_EQ(faults.total(), 0) << faults.text();
            found.add(faults);
            EXPECT_EQ(kqtest::IntegrityOf(path), "ok");
        }
        std::printf("%s: %d kills, %d openings finished what a kill cut short, faults left: %s\n",
                    mode, Kills(), finished, found.text().c_str());
    }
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

// Notes of renumbered and deleted vouchers: the next opening points the
// documents still carrying the old number at the stored voucher, clears
// them when it is gone, drops notes whose documents followed already, and
// leaves documents alone whose old number another generated voucher holds
// by now; notes that a later renumbering or delete met follow the voucher.
TEST(PendingSourceMarkTest, TheNextOpeningMovesOrClearsTheDocumentsOfARenumberedVoucher) {
    kqtest::RelatedBook book;
    kqtest::CoreScriptedInteraction ui;
    CVoucherGeneratorLink::SetFactory([] { return std::make_unique<CPzMaker>(); });
    fw::Database* year = &book.year();
    kqtest::AddAccounts(year);
    for (const char* number : {"0004", "0005", "0006", "0012", "0015"})
        ASSERT_EQ(kqtest::SaveVoucher(year, number, 1, QString()), CVoucherHead::Saved);
    year->execute("Update CERDIR Set LY='1'");
    const struct {
        const char* document;
        const char* carries;
        const char* from;
        const char* to;  // empty: deleted
        const char* after;
    } cases[] = {
        {"000001", "0001", "0001", "0005", "01_0005"},  // moved
        {"000002", "0006", "0002", "0006", "01_0006"},  // written before the end
        {"000003", "0003", "0003", "", "_"},            // deleted
        {"000004", "0004", "0004", "0007", "01_0004"},  // 0004 generated again since
        {"000008", "0008", "0008", "0009", "_"},        // 0009 deleted since
        {"000010", "0010", "0010", "0011", "01_0012"},  // renumbered again: followed
    };
    for (const auto& c : cases) {
        book.AddDocument("0", c.document, "01", "01", c.carries);
        CPendingSourceMark::NoteMove(year, "1", "01", c.from, *c.to ? "01" : "", c.to);
    }
    CPendingSourceMark::Follow(year, "01", "0011", "01", "0012");
    // A save's note follows its voucher too.
    book.AddDocument("0", "000011", "01");
    CPendingSourceMark::Note(year, 0, "000011", "01", "0014");
    CPendingSourceMark::Follow(year, "01", "0014", "01", "0015");

    EXPECT_EQ(CPendingSourceMark::Finish(year), 7);
    for (const auto& c : cases)
        EXPECT_EQ(book.DocumentVouchers("0", c.document).value(0), QString(c.after)) << c.document;
    EXPECT_EQ(book.DocumentVouchers("0", "000011"), QStringList(3, "01_0015"));
    const QString told = ui.messageTexts().join('\n');
    EXPECT_TRUE(told.contains("现已改记：\n01-0001 → 01-0005\n01-0010 → 01-0012"))
        << told.toStdString();
    EXPECT_TRUE(told.contains("现已清除：\n01-0003\n01-0008")) << told.toStdString();
    EXPECT_TRUE(told.contains("请核对：\n01-0004")) << told.toStdString();
    EXPECT_TRUE(told.contains("现已补记：\n01-0015")) << told.toStdString();
    EXPECT_FALSE(told.contains("01-0002"));
    EXPECT_EQ(CPendingSourceMark::Finish(year), 0);
    CVoucherGeneratorLink::SetFactory(nullptr);
}

}  // namespace
