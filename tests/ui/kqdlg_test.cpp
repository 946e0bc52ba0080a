// The base dialog: OK with the check-and-save step, Enter, background
// pictures and their popup menu, help and the calculator key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtEndian>

#include "base/kqdbset.h"
#include "platform/db/database.h"
#include "platform/db/sqltext.h"
#include "platform/sys/application.h"
#include "platform/ui/mainframe.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "ui/kqdibimage.h"
#include "ui/kqdlg.h"

namespace {

// A dialog that saves one row of a small table in its check-and-save step.
class NoteDlg : public CKqDlg {
    Q_OBJECT

public:
    // The button and field members have default initialisers, so they exist before this body runs
    // although they are declared further down. addWidget makes the dialog their parent, and Qt
    // deletes them with it. The 815 is the number that own() repeats in its file name.
    explicit NoteDlg(fw::Database* db) : CKqDlg(815), m_db(db) {
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{code, name, shown, ok, cancel})
            layout->addWidget(w);
        shown->setReadOnly(true);
        setControlId(ok, fw::IDOK);
        setControlId(cancel, fw::IDCANCEL);
        resize(200, 160);
    }

    QLineEdit* code = new QLineEdit;
    QLineEdit* name = new QLineEdit;
    QLineEdit* shown = new QLineEdit;
    QPushButton* ok = new QPushButton(QStringLiteral("确定"));
    QPushButton* cancel = new QPushButton(QStringLiteral("取消"));
    // DoDataExchange fills m_code and m_name from the line edits. CheckAndSave reads these copies
    // and not the widgets, so the exchange has to have run before it.
    QString m_code;
    QString m_name;
    // Counts every call of CheckAndSave, the refused ones included, so one refusal followed by one
    // success gives 2.
    int saves = 0;
    // Ids listed here make IsCommandEnabled answer false. A test fills the list before it opens
    // the dialog.
    QList<fw::CommandId> greyed;

protected:
    void DoDataExchange(fw::DataExchange& dx) override {
        CKqDlg::DoDataExchange(dx);
        dx.text(code, m_code);
        dx.text(name, m_name);
    }
    // Returning false keeps the dialog open and writes no row. Returning true lets OK close it.
    bool CheckAndSave() override {
        ++saves;
        // The trim makes a name of blanks count as empty. The value saved below is the untrimmed
        // one.
        if (m_name.trimmed().isEmpty()) {
            fw::messageBox(QStringLiteral("名称不能为空！"), QString(), fw::MsgIcon::Error);
            name->setFocus();
            return false;
        }
        // Both values go in by one two-argument arg call, so a "%2" typed into the code is not
        // replaced by the name. sqlQuote is needed for names such as 库存'现金, whose apostrophe would
        // otherwise end the SQL string.
        m_db->execute(QStringLiteral("INSERT INTO NOTE (KNO, NA) VALUES (%1, %2)")
                          .arg(fw::sqlQuote(m_code), fw::sqlQuote(m_name)));
        return true;
    }
    bool IsCommandEnabled(fw::CommandId id) override { return !greyed.contains(id); }

private:
    // Borrowed from the caller, which must keep the database alive as long as the dialog.
    fw::Database* m_db;
};

void writeBitmap(const QString& path, const QColor& colour,
                 QImage::Format format = QImage::Format_RGB32) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    // A failed ASSERT in a helper returns from the helper only. The calling test goes on and then
    // fails at its own checks.
    ASSERT_TRUE(image.convertToFormat(format).save(path, "BMP"));
}

// A file that cannot be opened reads as empty, so two missing files compare equal. A test that
// needs the file to exist must also check that the result is not empty.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QFile is closed when the function returns, which flushes the bytes before a dialog opens the
// same path.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// sendEvent delivers before it returns and does not take the event over, so the event can live on
// the stack and the effect can be checked on the next line.
void pressKey(QWidget* target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Members are destroyed in reverse order, so the database and the application go before the
// temporary directory that holds their files.
class KqDlgTest : public ::testing::Test {
protected:
    // The program path is the stem of the picture names: "korvane" gives korvane_Dlg815.bmp and
    // korvane_Dlg.bmp in the same directory. It has to be set before a dialog looks for its
    // picture.
    void SetUp() override {
        app.setProgramPath(dir.file(QStringLiteral("korvane")));
        db.create(dir.file(QStringLiteral("notes.zwd")));
        db.execute(QStringLiteral("CREATE TABLE NOTE (KNO CHAR(10), NA CHAR(20))"));
    }
    QString own() const { return dir.file(QStringLiteral("korvane_Dlg815.bmp")); }
    QString shared() const { return dir.file(QStringLiteral("korvane_Dlg.bmp")); }
    long rows() { return QueryScalarLong(&db, QStringLiteral("SELECT Count(*) FROM NOTE")); }
    // The colour at the middle of the dialog's picture; invalid when none.
    static QColor pictureColour(const NoteDlg& dlg) {
        const QImage& image = dlg.backgroundPicture().image();
        // For the 8 by 6 bitmaps of writeBitmap this is pixel (4, 3). The bitmaps have one colour
        // throughout, so a single pixel identifies the file.
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }

    kqtest::TempDir dir;
    kqtest::ScriptedInteraction ui;
    fw::Application app;
    fw::Database db;
};

TEST_F(KqDlgTest, OkRunsTheCheckAndSaveStepAndClosesOnlyWhenItSucceeds) {
    NoteDlg dlg(&db);
    // The handler is registered first because DoModal returns only after the dialog has ended; the
    // script runs while the dialog is open.
    ui.onModal<NoteDlg>([](NoteDlg& d) {
        d.code->setText(QStringLiteral("1001"));
        EXPECT_EQ(d.pressOk(), 0);  // no name: refused, still open
        // The apostrophe in the name checks the quoting in CheckAndSave as well as the saving.
        d.name->setText(QStringLiteral("库存'现金"));
        EXPECT_EQ(d.pressOk(), fw::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.saves, 2);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("名称不能为空！")});
    EXPECT_EQ(rows(), 1);
    // RTrim keeps the comparison free of blanks that may pad a CHAR(20) column.
    EXPECT_EQ(QueryScalarString(&db, QStringLiteral("SELECT RTrim(NA) FROM NOTE WHERE KNO='1001'")),
              QStringLiteral("库存'现金"));
}

TEST_F(KqDlgTest, EnterMovesToTheNextFieldAndOnOkRunsOk) {
    NoteDlg dlg(&db);
    ui.onModal<NoteDlg>([&](NoteDlg& d) {
        d.code->setFocus();
        // Enter in a field must only move the focus, which is why the save count is still 0 two
        // lines below.
        pressKey(d.code, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), d.name);
        EXPECT_EQ(d.saves, 0);
        d.name->setText(QStringLiteral("银行存款"));
        d.ok->setFocus();
        pressKey(d.ok, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.saves, 1);
    EXPECT_EQ(rows(), 1);

    // With the flag cleared Enter is OK wherever the focus is.
    dlg.m_bEnterToNext = false;
    // The same dialog object runs a second time and the script enters no name. The row is saved
    // only because the name from the first run is still there; a blank one would be refused.
    ui.onModal<NoteDlg>([](NoteDlg& d) {
        d.code->setFocus();
        // Key_Enter is the key of the number pad and Key_Return the main one, so the test covers
        // both.
        pressKey(d.code, Qt::Key_Enter);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(rows(), 2);
}

TEST_F(KqDlgTest, TheDialogsOwnPictureGoesBeforeTheSharedOne) {
    writeBitmap(own(), Qt::red);
    writeBitmap(shared(), Qt::blue);
    NoteDlg dlg(&db);
    // No script is registered for this dialog, and the call still returns. The picture can be read
    // from the dialog object afterwards.
    dlg.DoModal();
    EXPECT_EQ(pictureColour(dlg), QColor(Qt::red));

    // The same object must now show blue, so the file is looked up anew at each DoModal and not
    // just once in the constructor.
    QFile::remove(own());
    dlg.DoModal();
    EXPECT_EQ(pictureColour(dlg), QColor(Qt::blue));
    // No file exists for dialog 999, so the search falls back to the shared one.
    EXPECT_EQ(CKqDlg::FindPicture(999), shared());

    QFile::remove(shared());
    NoteDlg plain(&db);
    plain.DoModal();
    EXPECT_FALSE(plain.backgroundPicture().HasPicture());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(KqDlgTest, DamagedOrForeignBitmapsGiveNoPictureAndNoMessage) {
    writeBitmap(own(), Qt::green);
    const QByteArray good = fileBytes(own());
    // 54 bytes are the 14-byte file header plus the 40-byte information header. The offsets 10,
    // 14, 18 and 22 patched below all lie inside them.
    ASSERT_GT(good.size(), 54);
    QByteArray os2 = good;
    qToLittleEndian<quint32>(12, os2.data() + 14);  // an OS/2 information header
    QByteArray notBm = good;
    notBm[0] = 'X';
    QByteArray huge = good;
    // Width and height are each 134,217,727, so their product of about 1.8e16 does not fit 32
    // bits. A size computed in 32 bits would wrap and could look acceptable.
    qToLittleEndian<qint32>(0x7FFFFFF, huge.data() + 18);  // width
    qToLittleEndian<qint32>(0x7FFFFFF, huge.data() + 22);  // height
    QByteArray badOffset = good;
    // Offset 10 holds where the pixels start. This value points about 2 GB past the end of a very
    // small file.
    qToLittleEndian<quint32>(0x7FFFFFF0, badOffset.data() + 10);

    // The cut at 30 bytes ends inside the information header, the cut at 14 leaves the file header
    // alone, and the third entry is an empty file.
    for (const QByteArray& bytes :
         {good.left(30), good.left(14), QByteArray(), os2, notBm, huge, badOffset}) {
        writeBytes(own(), bytes);
        NoteDlg dlg(&db);
        dlg.DoModal();
        EXPECT_FALSE(dlg.backgroundPicture().HasPicture()) << bytes.size();
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(KqDlgTest, ThePopupMenuChangesTheDialogsOwnPicture) {
    writeBitmap(shared(), Qt::blue);
    const QString chosen = dir.file(QStringLiteral("新图案.bmp"));
    writeBitmap(chosen, Qt::yellow);

    NoteDlg dlg(&db);
    // The menu opens inside DoModal, so the menu choice and the file choice below have to be
    // queued before that call.
    ui.onModal<NoteDlg>([](NoteDlg& d) { EXPECT_TRUE(d.ShowContextMenu(QPoint(5, 5))); });
    ui.chooseMenuNext(res::ID_KQ_CHANGE_BACKGROUND);
    ui.chooseFileNext(chosen);
    dlg.DoModal();

    ASSERT_EQ(ui.menus().size(), 1);
    const auto& items = ui.menus()[0];
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].text, QStringLiteral("帮助(&H)\tF1"));
    EXPECT_EQ(items[1].text, QStringLiteral("计算器\tF12"));
    EXPECT_EQ(items[2].text, QStringLiteral("改变背景图案..."));
    ASSERT_EQ(ui.fileChoices().size(), 1);
    const fw::FileChoice& asked = ui.fileChoices()[0];
    EXPECT_EQ(asked.caption, QStringLiteral("选择对话框背景图案"));
    EXPECT_EQ(asked.acceptText, QStringLiteral("&S.选定"));
    EXPECT_EQ(asked.filter, QStringLiteral("位图文件(*.bmp)|*.bmp||"));
    EXPECT_EQ(asked.defaultSuffix, QStringLiteral("bmp"));
    // The dialog proposes its own file name although only the shared picture exists at this point.
    EXPECT_EQ(asked.fileName, own());

    // The chosen file is copied byte for byte, and the dialog shows it without being opened again.
    EXPECT_EQ(fileBytes(own()), fileBytes(chosen));
    EXPECT_EQ(pictureColour(dlg), QColor(Qt::yellow));
    EXPECT_FALSE(fileBytes(shared()).isEmpty());  // the shared picture is never replaced
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(KqDlgTest, ChangingThePictureRefusesWhatItCannotUse) {
    const QString notBitmap = dir.file(QStringLiteral("说明.txt"));
    // The text starts with "BM", so a test of the first two bytes alone would accept it.
    writeBytes(notBitmap, "BM but no bitmap");
    const QString picture = dir.file(QStringLiteral("a.bmp"));
    writeBitmap(picture, Qt::cyan);
    writeBitmap(own(), Qt::red);

    struct Case {
        QString chosen;
        bool targetIsFolder;
        const char* message;  // nullptr: no message
    };
    // The folder case has to stay last: it deletes the red picture and puts a folder in its place,
    // and no later pass would restore the file.
    const Case cases[] = {
        {QString(), false, nullptr},                 // cancelled
        {own().toUpper(), false, nullptr},           // its own file, in any case: nothing happens
        {notBitmap, false, "不是有效的位图文件！"},  // not copied over the picture
        {picture, true, "拷贝文件失败！"},
    };
    for (const Case& c : cases) {
        // Each case has its own interaction, so the messages compared below come from this case
        // alone.
        kqtest::ScriptedInteraction local;
        if (c.targetIsFolder) {
            QFile::remove(own());
            // Creating the folder "x" below the picture's path turns that path into a folder that
            // is not empty, so no file can be copied onto it.
            ASSERT_TRUE(QDir().mkpath(own() + QStringLiteral("/x")));
        }
        NoteDlg dlg(&db);
        // The command is routed straight to the dialog, without the popup menu.
        local.onModal<NoteDlg>(
            [](NoteDlg& d) { fw::routeCommand(d, res::ID_KQ_CHANGE_BACKGROUND); });
        local.chooseFileNext(c.chosen);
        dlg.DoModal();
        EXPECT_EQ(local.messageTexts(),
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList())
            << c.chosen.toStdString();
        if (c.message) {
            EXPECT_EQ(local.messages().first().icon, fw::MsgIcon::Error);
        }
        // Cancelled, same-file and refused choices must leave the red picture in use. In the
        // folder case that picture is already gone.
        if (!c.targetIsFolder) {
            EXPECT_EQ(pictureColour(dlg), QColor(Qt::red));
        }
    }
}

TEST_F(KqDlgTest, PopupItemsAreGreyedByTheDialogAndOnlyInsideTheDialog) {
    NoteDlg dlg(&db);
    dlg.greyed = {res::ID_KQ_CALCULATOR};
    int calculatorRuns = 0;
    // The handler is set on the class, not on one dialog, and holds a reference to a local
    // counter. It is cleared after DoModal so that no later call reaches a counter that no longer
    // exists.
    CKqDlg::SetCalculatorHandler([&] { ++calculatorRuns; });
    ui.onModal<NoteDlg>([](NoteDlg& d) {
        // A point outside gives false and uses up no queued choice. Three calls therefore record
        // two menus, and the two choices below go to the two inside calls in order.
        EXPECT_FALSE(d.ShowContextMenu(QPoint(-4, 10)));  // outside: no menu
        EXPECT_TRUE(d.ShowContextMenu(QPoint(4, 10)));
        EXPECT_TRUE(d.ShowContextMenu(QPoint(4, 10)));
    });
    ui.chooseMenuNext(res::ID_KQ_CALCULATOR);  // greyed: nothing happens
    ui.chooseMenuNext(res::ID_HELP_FINDER);
    dlg.DoModal();
    CKqDlg::SetCalculatorHandler({});

    ASSERT_EQ(ui.menus().size(), 2);
    // The items are help, calculator and change background, in that order; only the calculator is
    // in the greyed list.
    EXPECT_TRUE(ui.menus()[0][0].enabled);
    EXPECT_FALSE(ui.menus()[0][1].enabled);
    EXPECT_TRUE(ui.menus()[0][2].enabled);
    EXPECT_EQ(calculatorRuns, 0);
    ASSERT_EQ(ui.helpRequests().size(), 1);
    EXPECT_EQ(ui.helpRequests()[0].kind, fw::HelpRequest::Kind::Contents);
}

TEST_F(KqDlgTest, F1ShowsTheFieldsHelpAndF12TheCalculator) {
    NoteDlg dlg(&db);
    int calculatorRuns = 0;
    CKqDlg::SetCalculatorHandler([&] { ++calculatorRuns; });
    ui.onModal<NoteDlg>([](NoteDlg& d) {
        // F1 takes the help number from this property of the focused field. The code field has
        // none, so its F1 opens the help contents instead.
        d.name->setProperty("helpId", 0x30011u);
        d.name->setFocus();
        pressKey(d.name, Qt::Key_F1);
        d.code->setFocus();
        pressKey(d.code, Qt::Key_F1);
        pressKey(d.code, Qt::Key_F12);
    });
    dlg.DoModal();
    CKqDlg::SetCalculatorHandler({});
    ASSERT_EQ(ui.helpRequests().size(), 2);
    EXPECT_EQ(ui.helpRequests()[0].kind, fw::HelpRequest::Kind::ContextPopup);
    EXPECT_EQ(ui.helpRequests()[0].contextId, 0x30011u);
    EXPECT_EQ(ui.helpRequests()[1].kind, fw::HelpRequest::Kind::Contents);
    EXPECT_EQ(calculatorRuns, 1);
}

TEST_F(KqDlgTest, ReadOnlyFieldsTakeThePicturesColourEditableOnesKeepTheirs) {
    writeBitmap(own(), QColor(10, 120, 200));
    NoteDlg dlg(&db);
    QColor shownBase, codeBase;
    // Read before the dialog runs, so it is the colour of an editable field that no picture has
    // touched.
    const QColor systemBase = dlg.code->palette().color(QPalette::Base);
    // The palettes are copied while the dialog is open and compared after it has closed.
    ui.onModal<NoteDlg>([&](NoteDlg& d) {
        shownBase = d.shown->palette().color(QPalette::Base);
        codeBase = d.code->palette().color(QPalette::Base);
    });
    dlg.DoModal();
    EXPECT_EQ(shownBase, QColor(10, 120, 200));
    EXPECT_EQ(codeBase, systemBase);
}

// An application whose command handler runs a dialog modally, as the
// application's menu commands do.
class NoteApp : public fw::Application, public fw::CmdTarget {
public:
    static constexpr fw::CommandId ID_NOTE = 43900;
    // Must be set before ID_NOTE is sent, since OnNote passes it on to the dialog unchecked.
    fw::Database* db = nullptr;
    int lastResult = 0;
    const fw::CommandTable* commandTable() const override {
        // The table is static because its address is returned; it is built at the first call and
        // extends the table of CmdTarget.
        static const auto table = fw::CommandTableOf<NoteApp>(fw::CmdTarget::commandTable())
                                      .on(ID_NOTE, &NoteApp::OnNote);
        return &table;
    }
    void OnNote() {
        NoteDlg dlg(db);
        // A command handler returns nothing, so the result of the dialog is kept here for the
        // test.
        lastResult = dlg.DoModal();
    }
};

// This test does not use the fixture, because it brings its own application object of type
// NoteApp.
TEST(KqDlgCommand, AMenuCommandRunsTheDialogAndTheScriptAnswersIt) {
    kqtest::TempDir dir;
    kqtest::ScriptedInteraction ui;
    fw::Database db;
    db.create(dir.file(QStringLiteral("notes.zwd")));
    db.execute(QStringLiteral("CREATE TABLE NOTE (KNO CHAR(10), NA CHAR(20))"));
    NoteApp app;
    app.db = &db;
    app.setProgramPath(dir.file(QStringLiteral("korvane")));
    fw::MainFrame frame;
    app.setMainWindow(&frame);

    ui.onModal<NoteDlg>([](NoteDlg& d) {
        d.code->setText(QStringLiteral("2001"));
        d.pressOk();  // refused: no name
        d.pressCancel();
    });
    // The return value says that the command was handled, not how the dialog ended: it is true
    // here although the dialog was cancelled.
    EXPECT_TRUE(frame.sendCommand(NoteApp::ID_NOTE));
    EXPECT_EQ(app.lastResult, fw::IDCANCEL);

    ui.onModal<NoteDlg>([](NoteDlg& d) {
        d.code->setText(QStringLiteral("2002"));
        d.name->setText(QStringLiteral("应收账款"));
        d.pressOk();
    });
    EXPECT_TRUE(frame.sendCommand(NoteApp::ID_NOTE));
    EXPECT_EQ(app.lastResult, fw::IDOK);

    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("名称不能为空！")});
    // The code 2001 was refused and then cancelled, so the row read here has to be 2002.
    EXPECT_EQ(QueryScalarString(&db, QStringLiteral("SELECT RTrim(KNO) FROM NOTE")),
              QStringLiteral("2002"));
    EXPECT_EQ(ui.modals().size(), 2);
    // The frame is declared after the application and destroyed before it, so the application must
    // let go of the pointer first.
    app.setMainWindow(nullptr);
}

TEST(KqDibImage, WritesBitmapsWithTheirColourTablesAndReadsThemBack) {
    // Bitmap rows are padded to multiples of 4 bytes. A width of 9 needs padding at each depth
    // tested: 2 bytes become 4, 5 become 8, 9 become 12 and 27 become 28.
    QImage twoColours(9, 5, QImage::Format_RGB32);
    twoColours.fill(Qt::black);
    // The white pixel lies off centre, so a picture read upside down would have it at (2, 3) and
    // fail the check.
    twoColours.setPixelColor(2, 1, Qt::white);
    QImage manyColours(9, 5, QImage::Format_RGB32);
    // The loops give 45 different colours, more than the 16 that a 4-bit colour table can hold.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) manyColours.setPixelColor(x, y, QColor(x * 20, y * 40, 0));
    manyColours.setPixelColor(2, 1, Qt::white);
    const struct {
        QImage source;
        int bits;
    } cases[] = {
        {twoColours.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither), 1},
        {twoColours.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither), 4},
        {manyColours.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither), 8},
        {manyColours, 24},
    };
    for (const auto& c : cases) {
        QBuffer bytes;
        bytes.open(QIODevice::ReadWrite);
        ASSERT_TRUE(c.source.save(&bytes, "BMP"));
        // Saving leaves the position at the end of the buffer, and Read starts from the current
        // position.
        bytes.seek(0);

        CKqDibImage picture;
        ASSERT_TRUE(picture.Read(bytes)) << c.bits;
        EXPECT_EQ(picture.Width(), 9);
        EXPECT_EQ(picture.Height(), 5);
        EXPECT_EQ(picture.image().pixelColor(2, 1), QColor(Qt::white)) << c.bits;

        QBuffer written;
        written.open(QIODevice::ReadWrite);
        ASSERT_TRUE(picture.Write(written));
        const QByteArray data = written.data();
        ASSERT_GT(data.size(), 54);
        EXPECT_EQ(data.left(2), QByteArray("BM"));
        // Offset 2 holds the file size, offset 14 the length of the information header and offset
        // 28 the bits per pixel.
        EXPECT_EQ(qFromLittleEndian<quint32>(data.constData() + 2), quint32(data.size()));
        EXPECT_EQ(qFromLittleEndian<quint32>(data.constData() + 14), 40u);
        EXPECT_EQ(qFromLittleEndian<quint16>(data.constData() + 28), c.bits) << c.bits;
    }
    // A picture that cannot be opened keeps the one held before.
    CKqDibImage picture;
    QBuffer one;
    one.open(QIODevice::ReadWrite);
    QImage(3, 3, QImage::Format_RGB32).save(&one, "BMP");
    one.seek(0);
    ASSERT_TRUE(picture.Read(one));
    EXPECT_FALSE(picture.Load(QStringLiteral("/no/such/file.bmp")));
    EXPECT_TRUE(picture.HasPicture());
}

}  // namespace

#include "kqdlg_test.moc"
