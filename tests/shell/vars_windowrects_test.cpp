/*
 * Checks how window places are kept in a parameter table and how dialogs are placed from them. The
 * fixture gives each test a fresh database with that table. The first test goes the whole round
 * from Remember and Save to Load and Apply in a new object; the second inserts rows by hand and
 * reads them through Load and Find. The third loads nothing, so Place has to go by its arguments,
 * the parent and the main window until a place is remembered.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "base/kqparam.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqwindowrects.h"
#include "support/tempdir.h"

namespace {

class WindowRectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file("korvane.PST"));
        CreateTable(&db, CKqParam::Table());
    }
    QString stored(int id) { return CKqParam(&db).ReadValue(CKqWindowRects::kGroup, id); }
    // Declared before db, so the database is destroyed first, while its folder object still
    // stands.
    kqtest::TempDir dir;
    fw::Database db;
};

TEST_F(WindowRectsTest, MovedDialogComesBackAfterARestart) {
    {
        CKqWindowRects rects;
        rects.Load(&db);
        QWidget dialog;
        dialog.setGeometry(10, 10, 300, 200);
        dialog.move(100, 120);
        rects.Remember(150, &dialog);
        rects.Save(&db);
    }
    // Left, top, right, bottom: 300 by 200 at (100, 120) gives 100 + 300 = 400 and 120 + 200 =
    // 320.
    EXPECT_EQ(stored(150), "100 120 400 320");

    // A restart: resized without moving, nothing is written.
    {
        CKqWindowRects rects;
        ASSERT_EQ(rects.Load(&db), 1);
        QWidget dialog;
        dialog.resize(50, 40);
        ASSERT_TRUE(rects.Apply(150, &dialog));
        EXPECT_EQ(dialog.pos(), QPoint(100, 120));
        EXPECT_EQ(dialog.size(), QSize(50, 40)) << "the dialog keeps its own size";
        // The corner is the loaded one but the size is not. Writing here would give "100 120 150
        // 160", so the old text found below shows that a new size alone is not saved.
        rects.Remember(150, &dialog);
        rects.Save(&db);
    }
    EXPECT_EQ(stored(150), "100 120 400 320");

    // Moved again: the row is replaced, not duplicated.
    CKqWindowRects rects;
    rects.Load(&db);
    QWidget dialog;
    dialog.setGeometry(5, 6, 50, 40);
    rects.Remember(150, &dialog);
    rects.Save(&db);
    EXPECT_EQ(stored(150), "5 6 55 46");
    CKqParamArray rows;
    EXPECT_EQ(CKqParam(&db).ReadGroup(CKqWindowRects::kGroup, rows), 1);
}

TEST_F(WindowRectsTest, ShortOrBrokenValuesReadPartly) {
    CKqParam param(&db);
    // A missing number reads as 0, and an unreadable one ends the reading: "7 x 9 9" gives 7, 0,
    // 0, 0. An empty text still counts as a row.
    const QString values[] = {"1 2 3", "7 x 9 9", "", "-4 -5 6 7"};
    for (int i = 0; i < 4; ++i) {
        CKqParam row;
        row.Set(CKqWindowRects::kGroup, 10 + i, QString(), values[i]);
        param.Insert(row);
    }
    CKqWindowRects rects;
    ASSERT_EQ(rects.Load(&db), 4);
    const QPoint corners[][2] = {
        {{1, 2}, {3, 0}}, {{7, 0}, {0, 0}}, {{0, 0}, {0, 0}}, {{-4, -5}, {6, 7}}};
    for (int i = 0; i < 4; ++i) {
        QRect r;
        ASSERT_EQ(rects.Find(10 + i, &r), i);
        EXPECT_EQ(r.topLeft(), corners[i][0]) << i;
        // QRect::bottomRight() is one less than left plus width and top plus height, hence the
        // added point.
        EXPECT_EQ(r.bottomRight() + QPoint(1, 1), corners[i][1]) << i;
    }
    EXPECT_EQ(rects.Find(99), -1);
}

TEST_F(WindowRectsTest, PlacementWithoutMemory) {
    CKqWindowRects rects;
    QWidget frame;
    frame.setGeometry(0, 0, 800, 300);
    const CKqWindowRects::Metrics m = CKqWindowRects::SystemMetrics(&frame);
    const int below = 300 + 2 * m.dialogFrameHeight + m.captionHeight;

    QWidget dialog(&frame, Qt::Dialog);
    dialog.setGeometry(33, 44, 201, 100);
    EXPECT_TRUE(rects.Place(1, &dialog, 0));
    EXPECT_EQ(dialog.pos(), QPoint(33, 44)) << "kind 0 leaves the window";
    EXPECT_FALSE(rects.Place(1, nullptr, 11));

    // No application: the parent is the reference.
    ASSERT_TRUE(rects.Place(1, &dialog, 11));
    // Kind 11 centres the dialog below the parent; the odd width makes the division round down,
    // 599 / 2 = 299.
    EXPECT_EQ(dialog.pos(), QPoint((800 - 201) / 2, below));
    ASSERT_TRUE(rects.Place(1, &dialog, 10));
    EXPECT_EQ(dialog.pos(),
              QPoint(800 - m.dialogFrameWidth - 201, 300 - m.dialogFrameHeight - 100));

    // Pulled up so that its bottom edge touches the screen's bottom.
    QWidget tall(&frame, Qt::Dialog);
    // Placed below the frame, this height would pass the screen's bottom by below - 50 pixels.
    tall.resize(100, m.screenBottom - 50);
    ASSERT_TRUE(rects.Place(2, &tall, 11));
    EXPECT_EQ(tall.frameGeometry().bottom() + 1, m.screenBottom);

    QWidget orphan;
    orphan.setGeometry(1, 2, 30, 30);
    EXPECT_FALSE(rects.Place(3, &orphan, 11));
    EXPECT_EQ(orphan.pos(), QPoint(1, 2));

    // The main window is the reference unless the caller says there is none.
    CKqApp app;
    QWidget main;
    main.setGeometry(1000, 0, 400, 100);
    app.setMainWindow(&main);
    ASSERT_TRUE(rects.Place(3, &orphan, 11));
    EXPECT_EQ(orphan.x(), 1000 + (400 - 30) / 2);
    EXPECT_TRUE(rects.Place(1, &dialog, 11));
    EXPECT_EQ(dialog.x(), 1000 + (400 - 201) / 2);
    EXPECT_TRUE(rects.Place(1, &dialog, 11, true));
    EXPECT_EQ(dialog.x(), (800 - 201) / 2);
    EXPECT_FALSE(rects.Place(3, &orphan, 11, true));
    // main is declared after app and so destroyed before it; the application must not keep its
    // address.
    app.setMainWindow(nullptr);

    // A remembered place wins over every kind.
    QWidget moved;
    moved.move(70, 80);
    rects.Remember(4, &moved);
    EXPECT_TRUE(rects.Place(4, &dialog, 11));
    EXPECT_EQ(dialog.pos(), QPoint(70, 80));
}

}  // namespace
