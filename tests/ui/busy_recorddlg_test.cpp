// Record dialogs: where they open and what place they remember on OK and Cancel.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/sys/application.h"
#include "support/scriptedinteraction.h"
#include "ui/kqrecorddlg.h"

namespace {

// A rectangle memory with the calls record dialogs make of the application's.
struct Rects {
    // Remembered top-left corners by dialog id; an id without an entry has no place yet.
    QMap<int, QPoint> places;
    QList<int> placeKinds;
    bool Apply(int id, QWidget* window) {
        if (!places.contains(id)) return false;
        window->move(places.value(id));
        return true;
    }
    // Logs the kind before placing, so a test can tell a call of Place from a plain Apply, which
    // leaves no trace in the list.
    bool Place(int id, QWidget* window, int kind) {
        placeKinds.append(kind);
        return Apply(id, window);
    }
    void Remember(int id, const QWidget* window) {
        // The frame's corner is stored because move() on a top-level window also positions the
        // frame. Storing the client area's corner would shift the dialog at each reopening.
        places.insert(id, window->frameGeometry().topLeft());
    }
};

// A small record dialog with one field and an OK button. It declares Q_OBJECT inside a .cpp file,
// so the .moc include at the end of the file has to stay.
class RateDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    RateDlg() : CKqRecordDlg(512, nullptr, 128) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(rate);
        layout->addWidget(ok);
        setControlId(ok, fw::IDOK);
        resize(160, 80);
    }
    // The widgets are created by member initialisers, which run before the constructor's body, so
    // the layout there can already use them. Adding them to the layout gives them the dialog as
    // parent, which then deletes them.
    QLineEdit* rate = new QLineEdit;
    QPushButton* ok = new QPushButton(QStringLiteral("确定"));
    QString m_rate;

protected:
    void DoDataExchange(fw::DataExchange& dx) override { dx.text(rate, m_rate); }
    // Looks at m_rate and not at the edit, so it depends on the data exchange having copied the
    // typed text first. Returning false keeps the dialog open.
    bool CheckAndSave() override {
        if (m_rate.isEmpty()) {
            fw::messageBox(QStringLiteral("汇率不能为空！"), QString(), fw::MsgIcon::Error);
            return false;
        }
        return true;
    }
};

class RecordDlgTest : public ::testing::Test {
protected:
    RecordDlgTest() : places(rects) {
        CKqRecordDlg::SetWindowPlaces(&places);
        mainWindow.setGeometry(100, 100, 800, 600);
        app.setMainWindow(&mainWindow);
    }
    // The pointer is shared by all record dialogs, while the object it points to dies with this
    // fixture, so it must be cleared here.
    ~RecordDlgTest() override { CKqRecordDlg::SetWindowPlaces(nullptr); }

    // Runs a dialog that is moved to a point and closed by the action; answers
    // where it opened.
    QPoint run(RateDlg& dlg, const QPoint& moveTo, const std::function<void(RateDlg&)>& close) {
        QPoint openedAt;
        ui.onModal<RateDlg>([&](RateDlg& d) {
            // The position is read before the move; afterwards it would only repeat moveTo.
            openedAt = d.pos();
            d.move(moveTo);
            close(d);
        });
        dlg.DoModal();
        return openedAt;
    }

    kqtest::ScriptedInteraction ui;
    fw::Application app;
    QWidget mainWindow;
    // Must stay declared before places, which is built over it: members are constructed in this
    // order and destroyed in reverse.
    Rects rects;
    CKqWindowPlacesOf<Rects> places;
};

TEST_F(RecordDlgTest, OkAndCancelRememberThePlaceAndTheNextDialogOpensThere) {
    RateDlg first;
    run(first, {300, 250}, [](RateDlg& d) {
        d.rate->setText(QStringLiteral("6.5"));
        EXPECT_EQ(d.pressOk(), fw::IDOK);
    });
    EXPECT_EQ(rects.places.value(512), QPoint(300, 250));

    RateDlg second;
    EXPECT_EQ(run(second, {320, 260}, [](RateDlg& d) { d.pressCancel(); }), QPoint(300, 250));
    EXPECT_EQ(rects.places.value(512), QPoint(320, 260));

    RateDlg third;
    // With remembering on Cancel turned off, the move to (400, 400) is lost and the place left by
    // the second dialog stays.
    third.m_bRememberOnCancel = false;
    EXPECT_EQ(run(third, {400, 400}, [](RateDlg& d) { d.pressCancel(); }), QPoint(320, 260));
    EXPECT_EQ(rects.places.value(512), QPoint(320, 260));
}

TEST_F(RecordDlgTest, AFailedCheckKeepsTheDialogOpenAndRemembersNothing) {
    RateDlg dlg;
    // The refused OK leaves the dialog to be closed as cancelled. Without this switch that cancel
    // could store a place and hide whether the failed check had stored one.
    dlg.m_bRememberOnCancel = false;
    run(dlg, {300, 250}, [](RateDlg& d) {
        EXPECT_EQ(d.pressOk(), 0);
        EXPECT_FALSE(d.hasEnded());
    });
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("汇率不能为空！")});
    EXPECT_FALSE(rects.places.contains(512));
}

TEST_F(RecordDlgTest, APlaceOutsideTheMainWindowGivesWayToHalfItsSize) {
    rects.places.insert(512, QPoint(20, 30));
    RateDlg dlg;
    // The main window starts at (100, 100), so (20, 30) lies outside it. The replacement is half
    // of its size, 800 / 2 and 600 / 2, without adding the window's own position.
    EXPECT_EQ(run(dlg, {20, 30}, [](RateDlg& d) { d.pressCancel(); }), QPoint(400, 300));

    rects.places.insert(512, QPoint(150, 120));  // inside: kept
    RateDlg inside;
    EXPECT_EQ(run(inside, {150, 120}, [](RateDlg& d) { d.pressCancel(); }), QPoint(150, 120));
}

TEST_F(RecordDlgTest, APlacementKindGoesToTheRectangleMemory) {
    RateDlg dlg;
    // A kind other than 0 sends the dialog through Place, which logs it; the second dialog keeps
    // the default and adds nothing to the log.
    dlg.m_nPlacement = 10;
    run(dlg, {300, 250}, [](RateDlg& d) { d.pressCancel(); });
    EXPECT_EQ(rects.placeKinds, QList<int>{10});

    RateDlg plain;
    run(plain, {300, 250}, [](RateDlg& d) { d.pressCancel(); });
    EXPECT_EQ(rects.placeKinds, QList<int>{10});  // kind 0 only applies the remembered place
}

}  // namespace

#include "busy_recorddlg_test.moc"
