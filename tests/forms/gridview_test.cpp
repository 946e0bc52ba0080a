// The grid view: its geometry on the screen and on paper, drawing, the
// current cell as the editor, keys, the clipboard, undo and redo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include "base/ui/kqclipboard.h"
#include "forms/kqgridcliptext.h"
#include "forms/ui/kqformview.h"
#include "forms/ui/kqgridarea.h"
#include "platform/print/printdc.h"
#include "platform/print/printersettings.h"
#include "platform/sys/gbk.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/commands.h"
#include "res/commandids.h"
#include "support/scriptedinteraction.h"
#include "ui/kqcalcdlg.h"

using namespace kqgrid;

namespace {

// Text widths of a fixed-pitch font: 7 pixels a GBK byte, so "T" is 7 wide
// and a Chinese character 14, whatever fonts the machine has.
constexpr int kByteWidth = 7;
int FixedWidth(const QString& text) {
    return kByteWidth * fw::gbk::byteLength(text);
}

// A layout alone, with a character width of the test's choice.
class Geometry : public CKqGridGeometry {
public:
    explicit Geometry(int charWidth) : m_cw(charWidth) {}
    int MeasureText(const fw::LogFont&, const QString& text) const override {
        return m_cw * int(text.size());
    }
    using CKqGridGeometry::m_aColumnWidth;

private:
    int m_cw;
};

// A grid over cells of its own: body rows of texts, note fields by line and
// field, a value type per column and cells that may not be edited. It
// records the cells committed to it.
class Grid : public CKqFormView {
public:
    Grid() {
        OnInitialUpdate();
        SetClientInfo(QSize(600, 530), 16, 16);
        RecalcLayout(false);
    }

    void InitLayout() override {
        CKqFormView::InitLayout();
        if (layout) layout(*this);
        body = QVector<QStringList>(m_nTextRows, QStringList(QVector<QString>(m_nColumns)));
    }
    void AppendRows(int n) override {
        if (n > 0)
            for (int i = 0; i < n; ++i) body.append(QStringList(QVector<QString>(m_nColumns)));
        else
            body.resize(std::max(0, int(body.size()) + n));
    }
    void InsertRows(int row, int lastOldRow, int count) override {
        const QVector<QStringList> fresh = body.mid(lastOldRow + 1, count);
        body.remove(lastOldRow + 1, count);
        for (int i = 0; i < count; ++i) body.insert(row + i, fresh.at(i));
    }
    bool GetCellValue(int row, int column, const QString& region, QString& text, QString& type,
                      int& width, int& decimals) override {
        type = region == kText ? types.value(column, QStringLiteral("STRING NOT"))
                               : QStringLiteral("STRING NOT");
        width = type.startsWith(QStringLiteral("NUMBER")) ? 12 : 20;
        decimals = 2;
        if (region == kText)
            text = row < body.size() && column < body.at(row).size() ? body.at(row).at(column)
                                                                     : QString();
        else
            text = notes.value(CellKey(row, column, region));
        return true;
    }
    void SetCellValue(int row, int column, const QString& region, const QString& text) override {
        if (region == kText)
            body[row][column] = text;
        else
            notes[CellKey(row, column, region)] = text;
    }
    bool IsCellEditable(int row, int column, const QString& region) override {
        return !locked.contains(CellKey(row, column, region));
    }
    void OnCellCommitted(const QString& text, int row, int column, const QString& region) override {
        committed << QStringLiteral("%1=%2").arg(CellKey(row, column, region), text);
    }
    int MeasureText(const fw::LogFont&, const QString& text) const override {
        int digits = 0;
        for (QChar c : text) digits += c.isDigit() ? 1 : 0;
        return FixedWidth(text) + digits * digitExtra;
    }

    static QString CellKey(int row, int column, const QString& region) {
        return QStringLiteral("%1 %2,%3").arg(region).arg(row).arg(column);
    }
    // The view reset with a layout of the test's.
    void Relayout(std::function<void(Grid&)> f) {
        layout = std::move(f);
        ResetView();
        RecalcLayout(false);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = QString()) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(area(), &event);
    }
    void Type(const QString& text) {
        for (QChar c : text) OnChar(QString(c));
    }
    void Go(int row, int column, const QString& region = kText, int caret = 0) {
        SetCurrentCell(row, column, caret, region);
    }
    bool Enabled(fw::CommandId id) { return fw::queryCommand(*this, id).enabled(); }

    using CKqFormView::LayoutEditor;
    using CKqFormView::OnDraw;
    using CKqFormView::OnPaint;

    // Pixels a digit is wider than "T" (as in many fonts), for the grids
    // made while it is set.
    static inline int digitExtra = 0;
    std::function<void(Grid&)> layout;
    QVector<QStringList> body;
    QMap<QString, QString> notes;
    QMap<int, QString> types;
    QSet<QString> locked;
    QStringList committed;
};

QString Clipboard() {
    QString text;
    fw::clipboard::text(fw::CF_TEXT, text);
    return text;
}

}  // namespace

// --- layout and geometry

TEST(GridLayout, SettersKeepTheirRules) {
    Geometry g(7);
    g.SetRegionCounts(0, 0, 0, 0, 0);
    EXPECT_EQ(g.TextRows(), 1);
    g.SetRegionCounts(10, 1, 1, 1, 1);
    CKqPairArray foot;
    foot.Add(200, 4);
    foot.Add(300, 20);
    g.SetNoteFields(kTail, 0, foot);
    EXPECT_EQ(g.NoteFieldCount(kFoot, 0), 2);
    g.SetNoteFields(kHead, 1, foot);  // one head line only
    EXPECT_EQ(g.NoteFieldCount(kHead, 1), 0);
    EXPECT_EQ(g.NoteFieldCount(kHead, 0), 0);

    g.SetColumnWidths({5, 5, 5});
    g.PrintFormat().m_aWidth = {0, 30, -2};
    g.ApplyFieldWidths();
    EXPECT_EQ(g.ColumnWidths(), (QVector<int>{14, 30, 14}));
    g.PrintFormat().m_aWidth = {1, 2, 3, 4};
    g.ApplyFieldWidths();
    EXPECT_EQ(g.PrintFormat().m_aWidth, (QVector<int>{14, 30, 14}));
}

TEST(GridGeometry, ColumnBoundariesOnScreenAndPaper) {
    struct Case {
        const char* what;
        bool printing;
        QVector<int> widths;
        QVector<int> expected;  // x of each column's text and the right end
    };
    const Case cases[] = {
        // 600 wide less a 16-pixel scroll bar: the one column ends at the
        // right margin.
        {"screen, one column", false, {20}, {19, 574}},
        // Natural widths with no room to share: (w + 1) characters each.
        {"screen, no slack", false, {30, 30}, {19, 298, 577}},
        // 1000 pixels of paper, left margin 0: 35 characters, then 36 once
        // the carried remainder passes one character, then the right end.
        {"paper, proportional", true, {10, 10, 10}, {9, 324, 648, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Geometry g(9);
        g.SetRegionCounts(10, 1, 1, 1, 1);
        g.SetColumnWidths(c.widths);
        g.SetClientInfo(QSize(600, 400), 16, 16);
        g.m_dPrintScaleX = g.m_dPrintScaleY = 1;
        CKqPrintFormat& f = g.PrintFormat();
        f.m_nPageWidth = 1000;
        f.m_nPageLeft = f.m_nPageRight = 0;
        QVector<int> xs;
        for (int i = 0; i <= c.widths.size(); ++i)
            xs << g.GetColumnX(i, c.printing, kText, 0, true);
        EXPECT_EQ(xs, c.expected);
    }
}

TEST(GridGeometry, NoteFieldsRowsAndPages) {
    Geometry g(7);
    g.SetRegionCounts(30, 1, 1, 1, 1);
    g.SetColumnWidths({20, 10});
    g.SetClientInfo(QSize(600, 400), 16, 16);
    // A note field at 500 starts at the middle of the usable width, 0 at the
    // left margin: the table reaches 584 less the right margin, 564 wide.
    EXPECT_EQ(g.GetColumnX(500, false, kHead, 0, false), 10 + 564 / 2);
    EXPECT_EQ(g.GetColumnX(0, false, kFoot, 0, false), 10);

    // Screen: S = 25 * 0.2 = 5, a body row 14 + 5; fixed height 10 + 20 +
    // 29 + 14 + 14 + 2 * 14 + 6 * 5 = 145.
    EXPECT_EQ(g.GetScaledHeight(false), 5);
    EXPECT_EQ(g.GetFixedHeight(false), 145);
    EXPECT_EQ(g.GetRowsPerPage(false), (400 - 145) / 19);

    // Paper: the page holding 20 rows shows 30 rows on 2 pages; a page too
    // small for one row gives none.
    g.m_dPrintScaleX = g.m_dPrintScaleY = 1;
    g.m_dFontScale = 1;
    CKqPrintFormat& f = g.PrintFormat();
    f.m_nPageRow = 5;
    f.m_nPageTop = f.m_nPageBottom = 0;
    const int fixed = g.GetFixedHeight(true);
    f.m_nPageLength = fixed + 20 * 19 + 5;
    EXPECT_EQ(g.GetRowsPerPage(true), 20);
    EXPECT_EQ(g.GetPageCount(true), 2);
    f.m_nPageLength = fixed + 18;
    EXPECT_EQ(g.GetRowsPerPage(true), 0);
    EXPECT_EQ(g.GetPageCount(true), 0);
}

TEST(GridGeometry, ScrollingMovesTheBodyOnly) {
    Geometry g(7);
    g.SetRegionCounts(30, 1, 1, 1, 1);
    g.SetColumnWidths({20});
    g.SetClientInfo(QSize(600, 400), 16, 16);
    CKqGridDC top, scrolled;
    scrolled.first = 7;
    for (const QString& region : {kTopic, kHead, kFormHead, kFormFoot, kFoot})
        EXPECT_EQ(g.GetRowY(0, top, region), g.GetRowY(0, scrolled, region))
            << region.toStdString();
    EXPECT_EQ(g.GetRowY(7, scrolled, kText), g.GetRowY(0, top, kText));
    EXPECT_EQ(g.GetRowY(0, top, kText), g.GetRowY(1, top, kFormHead));
}

TEST(GridView, VerticalScrollRangeCountsRows) {
    Grid grid;
    grid.show();
    grid.resize(600, 530);
    QCoreApplication::processEvents();
    const int rpp = grid.GetRowsPerPage(false);
    ASSERT_GT(rpp, 0);
    grid.Relayout([rpp](Grid& g) { g.SetRegionCounts(rpp + 10, 1, 1, 1, 1); });
    struct Step {
        CKqFormView::ScrollCode code;
        int expected;
    };
    const Step steps[] = {{CKqFormView::SB_BOTTOM, 10},   {CKqFormView::SB_LINEDOWN, 10},
                          {CKqFormView::SB_LINEUP, 9},    {CKqFormView::SB_PAGEUP, 0},
                          {CKqFormView::SB_PAGEDOWN, 10}, {CKqFormView::SB_TOP, 0}};
    for (const Step& s : steps) {
        grid.OnVScroll(s.code);
        EXPECT_EQ(grid.ScrollRow(), s.expected) << s.code;
    }
    grid.Relayout([rpp](Grid& g) { g.SetRegionCounts(rpp - 5, 1, 1, 1, 1); });
    grid.OnVScroll(CKqFormView::SB_BOTTOM);
    EXPECT_EQ(grid.ScrollRow(), 0);
}

// --- drawing

// A table of two columns of three characters and two body rows, with
// neither head nor foot, drawn on a 200 x 107 window. With 7-pixel
// characters and a spacing of 5 the text of column 0 starts at 17, column
// 1 at 103, the right end is 190, so the column lines lie 3 pixels left of
// those: 14, 100 and 187. Body rows are 19 high and their lines lie at 46,
// 65 and 84; the frame goes one pixel outside, 3 pixels thick; the current
// cell (0, 0) is framed inside its lines.
TEST(GridView, DrawsTheExpectedLines) {
    Grid grid;
    grid.Relayout([](Grid& g) {
        g.SetRegionCounts(2, 0, 0, 0, 0);
        g.SetColumnWidths({3, 3});
    });
    grid.SetClientInfo(QSize(200, 107), 0, 0);
    ASSERT_EQ(grid.GetRowsPerPage(false), 2);

    QImage drawn(200, 107, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        CKqGridDC dc;
        dc.painter = &painter;
        grid.OnDraw(dc);
    }

    QImage expected(200, 107, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        const CKqPrintFormat& f = grid.PrintFormat();
        QPainter painter(&expected);
        painter.setPen(QPen(fw::colorFromRef(f.m_nFormLine), 1, Qt::SolidLine, Qt::FlatCap));
        for (int y : {46, 65, 84}) painter.drawLine(14, y, 187, y);
        for (int x : {14, 100, 187}) painter.drawLine(x, 46, x, 84);
        painter.setPen(QPen(fw::colorFromRef(f.m_nOutBox), 3, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(13, 45, 13, 85);
        painter.drawLine(188, 45, 188, 85);
        painter.drawLine(13, 45, 188, 45);
        painter.drawLine(13, 85, 188, 85);
        painter.setPen(QPen(fw::colorFromRef(f.m_nOutBox), 1));
        painter.drawRect(QRect(15, 47, 84, 17));
    }
    EXPECT_EQ(drawn, expected);
}

// --- the current cell as the editor

TEST(GridEditor, TypingAndDeletingWholeCharactersAtByteCarets) {
    Grid grid;
    grid.SetEditable(true);
    grid.body[0][0] = QStringLiteral("中a文");
    // A caret inside the first character moves to its end.
    grid.Go(0, 0, kText, 1);
    EXPECT_EQ(grid.CaretIndex(), 2);
    grid.Type(QStringLiteral("b"));
    EXPECT_EQ(grid.body[0][0], QStringLiteral("中ba文"));
    EXPECT_EQ(grid.CaretIndex(), 3);
    grid.Key(Qt::Key_End);
    EXPECT_EQ(grid.CaretIndex(), 6);
    grid.Key(Qt::Key_Left);
    EXPECT_EQ(grid.CaretIndex(), 4);
    grid.Key(Qt::Key_Backspace);
    grid.Key(Qt::Key_Delete);
    EXPECT_EQ(grid.body[0][0], QStringLiteral("中b"));
    EXPECT_EQ(grid.CaretIndex(), 3);
    grid.Key(Qt::Key_Home);
    grid.Key(Qt::Key_Delete);
    EXPECT_EQ(grid.body[0][0], QStringLiteral("b"));
    EXPECT_TRUE(grid.IsChanged());
}

TEST(GridEditor, NumberCellsTakeTheChineseFullStopAndRefuseLetters) {
    Grid grid;
    grid.types[1] = QStringLiteral("NUMBER");
    grid.SetEditable(true);
    grid.Go(0, 1);
    grid.Type(QStringLiteral("12x。5"));
    EXPECT_EQ(grid.body[0][1], QStringLiteral("12.5"));
    // A string cell keeps the full stop; control characters never enter.
    grid.Go(0, 0);
    grid.Type(QStringLiteral("甲。\x01"));
    EXPECT_EQ(grid.body[0][0], QStringLiteral("甲。"));
    // Input-method text arrives as a commit string.
    QInputMethodEvent ime;
    ime.setCommitString(QStringLiteral("乙"));
    QCoreApplication::sendEvent(grid.area(), &ime);
    EXPECT_EQ(grid.body[0][0], QStringLiteral("甲。乙"));
    // A read-only view takes nothing.
    grid.SetEditable(false);
    grid.Type(QStringLiteral("z"));
    EXPECT_EQ(grid.body[0][0], QStringLiteral("甲。乙"));
}

TEST(GridEditor, LeavingAChangedCellCommitsItOnce) {
    Grid grid;
    grid.SetEditable(true);
    grid.body[1][0] = QStringLiteral("旧");
    grid.Go(1, 0);
    grid.Go(1, 1);  // unchanged: no commit
    grid.Go(1, 0, kText, 2);
    grid.Type(QStringLiteral("新"));
    grid.Go(1, 0, kText, 0);  // the same cell: no commit yet
    EXPECT_TRUE(grid.committed.isEmpty());
    grid.Go(2, 0);
    grid.Go(3, 0);
    EXPECT_EQ(grid.committed, QStringList{QStringLiteral("TEXT 1,0=旧新")});
    // Only text, head and foot cells become current.
    grid.Go(0, 0, kFormHead);
    EXPECT_EQ(grid.CurrentCell(), (CKqCellRef{3, 0, kText}));
}

// Digits wider than "T", as many fonts have them: a note field of two
// characters still shows the two digits typed into it (a month), and a
// click on its second digit lands in it.
TEST(GridEditor, ANoteFieldShowsAsManyDigitsAsItHasCharacters) {
    Grid::digitExtra = 3;
    Grid grid;
    Grid::digitExtra = 0;
    grid.show();
    grid.resize(600, 530);
    QCoreApplication::processEvents();
    grid.SetEditable(true);
    grid.area()->setFocus();
    // The default head line: field 1 is two characters wide.
    grid.Go(0, 1, kHead);
    grid.Key(0, {}, "1");
    grid.Key(0, {}, "2");
    EXPECT_EQ(grid.notes.value(Grid::CellKey(0, 1, kHead)), "12");
    EXPECT_EQ(grid.LayoutEditor(0, 1, 2, kHead, 0, 0, true).shown, "12");
    EXPECT_EQ(grid.LayoutEditor(0, 1, 0, kHead, 0, 0, true).shown, "12");

    grid.Go(0, 0, kHead);
    const auto field = grid.LayoutEditor(0, 1, 0, kHead, 0, 0, false);
    const QPoint secondDigit(field.textX + kByteWidth + 3 + kByteWidth / 2 - grid.ScrollX(),
                             grid.GetRowY(0, grid.ScreenDC(), kHead) + 3);
    QTest::mouseClick(grid.area()->viewport(), Qt::LeftButton, {}, secondDigit);
    EXPECT_EQ(grid.CurrentCell(), (CKqCellRef{0, 1, kHead}));
}

// --- keys

TEST(GridKeys, KeysMoveBetweenCellsAndRegions) {
    // The default layout: ten rows of five columns, a head line of five
    // fields and a foot line of two; all rows fit the window.
    struct Case {
        CKqCellRef from;
        int key;
        Qt::KeyboardModifiers modifiers;
        CKqCellRef to;
    };
    const Case cases[] = {
        {{0, 0, kText}, Qt::Key_Right, {}, {0, 1, kText}},
        {{0, 4, kText}, Qt::Key_Right, {}, {0, 4, kText}},
        // Tab in a line's last cell goes on as Enter does, so that the cell
        // is committed and the next typing does not land in it: from the
        // body's last column to the next row, from the head's last field
        // into the body.
        {{0, 4, kText}, Qt::Key_Tab, {}, {1, 0, kText}},
        {{0, 4, kText}, Qt::Key_Return, {}, {1, 0, kText}},
        {{0, 4, kHead}, Qt::Key_Tab, {}, {0, 0, kText}},
        {{0, 4, kHead}, Qt::Key_Return, {}, {0, 0, kText}},
        {{0, 2, kText}, Qt::Key_Tab, Qt::ShiftModifier, {0, 1, kText}},
        {{0, 2, kText}, Qt::Key_Backtab, Qt::ShiftModifier, {0, 1, kText}},
        {{0, 0, kText}, Qt::Key_Left, {}, {0, 0, kText}},
        {{0, 3, kText}, Qt::Key_Up, {}, {0, 3, kHead}},
        {{0, 3, kHead}, Qt::Key_Down, {}, {0, 3, kText}},
        {{0, 4, kHead}, Qt::Key_Up, {}, {0, 4, kHead}},
        {{0, 4, kHead}, Qt::Key_Right, {}, {0, 4, kHead}},
        {{9, 3, kText}, Qt::Key_Down, {}, {0, 1, kFoot}},
        {{0, 1, kFoot}, Qt::Key_Up, {}, {9, 1, kText}},
        {{0, 1, kFoot}, Qt::Key_Down, {}, {0, 1, kFoot}},
        {{0, 1, kHead}, Qt::Key_PageDown, {}, {0, 1, kHead}},
        {{2, 1, kText}, Qt::Key_PageDown, {}, {9, 1, kText}},
        {{9, 1, kText}, Qt::Key_PageUp, {}, {0, 1, kText}},
        {{3, 2, kText}, Qt::Key_Home, {}, {3, 0, kText}},
        {{3, 2, kText}, Qt::Key_End, {}, {3, 4, kText}},
        {{5, 2, kText}, Qt::Key_Home, Qt::ControlModifier, {0, 0, kText}},
        {{0, 0, kText}, Qt::Key_End, Qt::ControlModifier, {9, 4, kText}},
        {{4, 2, kText}, Qt::Key_F5, {}, {4, 2, kText}},
    };
    Grid grid;
    grid.show();
    grid.resize(600, 530);
    QCoreApplication::processEvents();
    ASSERT_GE(grid.GetRowsPerPage(false), 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2,%3 key %4")
                         .arg(c.from.region)
                         .arg(c.from.row)
                         .arg(c.from.column)
                         .arg(c.key, 0, 16)
                         .toStdString());
        grid.Go(c.from.row, c.from.column, c.from.region);
        grid.Key(c.key, c.modifiers);
        EXPECT_EQ(grid.CurrentCell(), c.to);
    }
}

TEST(GridKeys, EditableViewsMoveTheCaretFirstAndAppendFilledRows) {
    Grid grid;
    grid.show();
    grid.resize(600, 530);
    QCoreApplication::processEvents();
    grid.SetEditable(true);
    grid.body[0][0] = QStringLiteral("a中");
    grid.Go(0, 0);
    grid.Key(Qt::Key_Right);
    EXPECT_EQ(grid.CurrentCell(), (CKqCellRef{0, 0, kText}));
    EXPECT_EQ(grid.CaretIndex(), 1);
    grid.Key(Qt::Key_Right);
    EXPECT_EQ(grid.CaretIndex(), 3);
    grid.Key(Qt::Key_Right);
    EXPECT_EQ(grid.CurrentCell(), (CKqCellRef{0, 1, kText}));
    EXPECT_EQ(grid.CaretIndex(), 0);

    // Down from an empty last row moves to the foot; from a filled one it
    // appends a row; Enter in the last cell of the last row does too.
    grid.Go(9, 0);
    grid.Key(Qt::Key_Down);
    EXPECT_EQ(grid.CurrentCell(), (CKqCellRef{0, 0, kFoot}));
    EXPECT_EQ(grid.TextRows(), 10);
    grid.body[9][2] = QStringLiteral("x");
    grid.Go(9, 4);
    grid.Key(Qt::Key_Return);
    EXPECT_EQ(grid.TextRows(), 11);
    EXPECT_EQ(grid.CurrentCell(), (CKqCellRef{10, 0, kText}));
}

// --- the mouse

TEST(GridMouse, DragsBoundariesAndSelectsWholeRows) {
    Grid grid;
    grid.show();
    grid.resize(600, 530);
    QCoreApplication::processEvents();
    QWidget* viewport = grid.area()->viewport();
    auto mouse = [&](QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, modifiers);
        QCoreApplication::sendEvent(viewport, &event);
    };
    const CKqGridDC dc = grid.ScreenDC();
    const int rowMiddle = grid.GetRowY(2, dc, kText) + 5;

    // The line between columns 0 and 1 dragged three characters right.
    const QPoint boundary(grid.GetColumnLineX(1, false, kText, 0), rowMiddle);
    EXPECT_EQ(grid.HitTest(boundary.x(), boundary.y()).zone, QStringLiteral("TEXTH"));
    mouse(QEvent::MouseButtonPress, boundary);
    mouse(QEvent::MouseMove, boundary + QPoint(3 * kByteWidth, 0));
    mouse(QEvent::MouseButtonRelease, boundary + QPoint(3 * kByteWidth, 0));
    EXPECT_EQ(grid.ColumnWidths().at(0), 23);
    // Far left gives width 0.
    const QPoint moved(grid.GetColumnLineX(1, false, kText, 0), rowMiddle);
    mouse(QEvent::MouseButtonPress, moved);
    mouse(QEvent::MouseButtonRelease, QPoint(0, rowMiddle));
    EXPECT_EQ(grid.ColumnWidths().at(0), 0);

    // A row line dragged far up leaves the spacing at 3 pixels.
    const QPoint rowLine(grid.GetColumnX(2, false, kText, 0, true) + 2,
                         grid.GetRowTop(3, dc, kText));
    EXPECT_EQ(grid.HitTest(rowLine.x(), rowLine.y()).zone, QStringLiteral("TEXTV"));
    mouse(QEvent::MouseButtonPress, rowLine);
    mouse(QEvent::MouseButtonRelease, rowLine - QPoint(0, 40));
    EXPECT_EQ(grid.GetScaledHeight(false), 3);

    // A click left of a body row selects the row; Shift and a click on a
    // column header extend the selection from the old anchor.
    const CKqGridDC now = grid.ScreenDC();
    const QPoint rowHeader(grid.GetColumnLineX(0, false, kText, 0) - 2,
                           grid.GetRowY(4, now, kText) + 5);
    EXPECT_EQ(grid.HitTest(rowHeader.x(), rowHeader.y()).zone, QStringLiteral("TEXTL"));
    mouse(QEvent::MouseButtonPress, rowHeader);
    mouse(QEvent::MouseButtonRelease, rowHeader);
    EXPECT_EQ(grid.AnchorCell(), (CKqCellRef{4, 4, kText}));
    EXPECT_EQ(grid.CurrentCell(), (CKqCellRef{4, 0, kText}));
    const QPoint columnHeader(grid.GetColumnX(2, false, kText, 0, true) + 2,
                              grid.GetRowY(0, now, kFormHead) + 5);
    EXPECT_EQ(grid.HitTest(columnHeader.x(), columnHeader.y()).zone, kFormHead);
    mouse(QEvent::MouseButtonPress, columnHeader, Qt::ShiftModifier);
    mouse(QEvent::MouseButtonRelease, columnHeader, Qt::ShiftModifier);
    EXPECT_EQ(grid.AnchorCell(), (CKqCellRef{4, 4, kText}));
    EXPECT_EQ(grid.CurrentCell(), (CKqCellRef{0, 2, kText}));
}

// --- clipboard

TEST(GridClipboard, CopiesBlocksAndRangesByteForByte) {
    Grid grid;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            grid.body[r][c] = QStringLiteral("%1%2").arg(QChar('a' + c)).arg(r);
    grid.body[2][2] = QStringLiteral("中文");
    grid.Go(0, 1);
    grid.Key(Qt::Key_Right, Qt::ShiftModifier);
    grid.Key(Qt::Key_Down, Qt::ShiftModifier);
    grid.Key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(grid.OnEditCopy());
    EXPECT_EQ(Clipboard().toUtf8(), QByteArray("b0\tc0\nb1\tc1\nb2\t\xe4\xb8\xad\xe6\x96\x87\n"));

    // Three bytes inside one cell: a Chinese character and a letter.
    grid.SetEditable(true);
    grid.body[0][0] = QStringLiteral("x中yz");
    grid.Go(0, 0, kText, 1);
    grid.Key(Qt::Key_Right, Qt::ShiftModifier);
    grid.Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid.AnchorIndex(), 1);
    ASSERT_TRUE(grid.OnEditCopy());
    EXPECT_EQ(Clipboard(), QStringLiteral("中y"));

    // Nothing selected: the whole current cell, whatever the caret; a cut
    // takes only a selection and leaves the cell as it is.
    grid.Go(0, 0, kText, 2);
    ASSERT_FALSE(grid.HasSelection());
    ASSERT_TRUE(grid.OnEditCopy());
    EXPECT_EQ(Clipboard(), QStringLiteral("x中yz"));
    fw::clipboard::setText(QStringLiteral("旧"), fw::CF_TEXT);
    grid.OnEditCut();
    EXPECT_EQ(grid.body[0][0], QStringLiteral("x中yz"));
    EXPECT_EQ(Clipboard(), QStringLiteral("旧"));

    // Round trip of the text format.
    const QVector<QStringList> rows{{"a", "b"}, {"c", "d"}, {"e", "f"}};
    EXPECT_EQ(BuildClipboardText(rows), QStringLiteral("a\tb\nc\td\ne\tf\n"));
    const QVector<QStringList> split = SplitClipboardText(QStringLiteral("a\tb\r\nc\n"));
    EXPECT_EQ(split, (QVector<QStringList>{{"a", "b"}, {"c"}, {""}}));
}

TEST(GridClipboard, PastedFieldsAreCheckedLikeTypedText) {
    kqtest::ScriptedInteraction ui;
    Grid grid;
    grid.types[1] = QStringLiteral("NUMBER");
    grid.SetEditable(true);

    // A field the number column refuses: nothing of the paste is written.
    fw::clipboard::setText(QStringLiteral("甲\t1\n乙\tx%1\n"), fw::CF_TEXT);
    grid.Go(0, 0);
    grid.OnEditPaste();
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("粘贴的内容“x%1”不符合第2行第2栏的要求，没有粘贴。")});
    EXPECT_EQ(grid.body[0], QStringList(QVector<QString>(5)));
    EXPECT_TRUE(grid.UndoStack().IsEmpty());

    // Numbers written with thousands separators go into the number column
    // without them, as each would go in alone; a badly grouped one is
    // refused. So they do in whole rows pasted.
    fw::clipboard::setText(QStringLiteral("甲\t1,234\n乙\t2,000.5\n"), fw::CF_TEXT);
    grid.OnEditPaste();
    EXPECT_EQ(grid.body[0][1], QStringLiteral("1234"));
    EXPECT_EQ(grid.body[1][1], QStringLiteral("2000.5"));
    fw::clipboard::setText(QStringLiteral("丙\t12,34\n"), fw::CF_TEXT);
    grid.OnEditPaste();
    EXPECT_EQ(ui.messageTexts().last(),
              QStringLiteral("粘贴的内容“12,34”不符合第1行第2栏的要求，没有粘贴。"));
    EXPECT_EQ(grid.body[0][1], QStringLiteral("1234"));
    fw::clipboard::setText(QStringLiteral("丁\t3,000\t\t\t\n"), fw::CF_TEXT);
    grid.OnEditPaste();
    EXPECT_EQ(grid.body[0].mid(0, 2), (QStringList{"丁", "3000"}));
    EXPECT_EQ(grid.body[1][1], QStringLiteral("1234"));
    grid.body[0] = grid.body[1] = grid.body[2] = QStringList(QVector<QString>(5));

    // A paste that runs past the last column is cut and says so.
    fw::clipboard::setText(QStringLiteral("1\t2\t3\n4\t5\t6\n"), fw::CF_TEXT);
    grid.Go(0, 3);
    grid.OnEditPaste();
    EXPECT_EQ(ui.messageTexts().last(),
              QStringLiteral("粘贴的内容超出了表格，超出的部分没有粘贴。"));
    EXPECT_EQ(grid.body[0].mid(3), (QStringList{"1", "2"}));
    EXPECT_EQ(grid.body[1].mid(3), (QStringList{"4", "5"}));

    // One field at the caret, checked with the cell's text around it.
    fw::clipboard::setText(QStringLiteral("5x"), fw::CF_TEXT);
    grid.body[3][1] = QStringLiteral("12");
    grid.Go(3, 1, kText, 1);
    grid.OnEditPaste();
    EXPECT_EQ(ui.messageTexts().last(),
              QStringLiteral("粘贴的内容“5x”不符合此单元格的要求，没有粘贴。"));
    EXPECT_EQ(grid.body[3][1], QStringLiteral("12"));
    fw::clipboard::setText(QStringLiteral("5"), fw::CF_TEXT);
    grid.OnEditPaste();
    EXPECT_EQ(grid.body[3][1], QStringLiteral("152"));
    EXPECT_EQ(grid.CaretIndex(), 2);
}

// A text of several lines copied from an editor is text for one cell: its
// lines go in joined by blanks and cut at the cell's width (GBK bytes, whole
// characters), which is told. A block copied from a grid or a sheet, whose
// rows end with a line feed, and a text with tabs stay blocks.
TEST(GridClipboard, LinesOfATextForOneCellAreJoinedAndCutToItsWidth) {
    const struct {
        const char* text;
        const char* joined;  // null: not a text for one cell
    } cases[] = {
        {"购入\n材料", "购入 材料"}, {"a\r\nb\rc", "a b c"}, {"  a \n\n b ", "a b"},
        {"a\nb\n", nullptr},         {"a\tb\nc", nullptr},   {"ab", nullptr},
    };
    for (const auto& c : cases) {
        const QString joined = JoinedCellText(QString::fromUtf8(c.text));
        EXPECT_EQ(joined.isNull(), c.joined == nullptr) << c.text;
        if (c.joined) {
            EXPECT_EQ(joined, QString::fromUtf8(c.joined)) << c.text;
        }
    }

    kqtest::ScriptedInteraction ui;
    Grid grid;
    grid.types[1] = QStringLiteral("NUMBER");
    grid.SetEditable(true);
    fw::clipboard::setText(QStringLiteral("购入\n材料"), fw::CF_TEXT);
    grid.Go(0, 0);
    grid.OnEditPaste();
    EXPECT_EQ(grid.body[0][0], QStringLiteral("购入 材料"));
    EXPECT_EQ(grid.body[1][0], QString());
    EXPECT_TRUE(ui.messages().isEmpty());

    // 20 bytes: after 摘要 at the caret there is room for 16.
    fw::clipboard::setText(QStringLiteral("一二三四五\n六七八九十"), fw::CF_TEXT);
    grid.body[2][0] = QStringLiteral("摘要");
    grid.Go(2, 0, kText, 4);
    grid.OnEditPaste();
    EXPECT_EQ(grid.body[2][0], QStringLiteral("摘要一二三四五 六七"));
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("粘贴的内容超出了此单元格的宽度，超出的部分没有粘贴。")});

    // Joined numbers are no number: refused whole.
    fw::clipboard::setText(QStringLiteral("12\n34"), fw::CF_TEXT);
    grid.Go(3, 1);
    grid.OnEditPaste();
    EXPECT_EQ(ui.messageTexts().last(),
              QStringLiteral("粘贴的内容“12 34”不符合此单元格的要求，没有粘贴。"));
    EXPECT_EQ(grid.body[3][1], QString());
}

TEST(GridClipboard, WholeRowsPasteAsNewRowsAndDeleteKeepsOne) {
    kqtest::ScriptedInteraction ui;
    Grid grid;
    grid.Relayout([](Grid& g) { g.SetColumnWidths({5, 5}); });
    grid.SetEditable(true);
    grid.body[0] = QStringList{"a", "b"};
    fw::clipboard::setText(QStringLiteral("1\t2\n3\t4\n"), fw::CF_TEXT);
    grid.Go(0, 0);
    grid.OnEditPaste();
    EXPECT_EQ(grid.TextRows(), 12);
    EXPECT_EQ(grid.body.mid(0, 3), (QVector<QStringList>{{"1", "2"}, {"3", "4"}, {"a", "b"}}));
    EXPECT_EQ(grid.CurrentCell(), (CKqCellRef{2, 0, kText}));

    // The paste undoes as one step and redoes.
    grid.OnEditUndo();
    EXPECT_EQ(grid.TextRows(), 10);
    EXPECT_EQ(grid.body[0], (QStringList{"a", "b"}));
    grid.OnEditRedo();
    EXPECT_EQ(grid.TextRows(), 12);
    EXPECT_EQ(grid.body[1], (QStringList{"3", "4"}));

    // Whole rows selected from their header go; one row always stays.
    grid.SelectWholeRowOrColumn(0, 0, QStringLiteral("FORMHEADL"));
    grid.OnEditClear();
    EXPECT_EQ(grid.TextRows(), 1);
    EXPECT_EQ(grid.body.size(), 1);
}

// --- undo and redo

TEST(GridUndo, TypingUndoesCharacterByCharacterAndPastesAsOneStep) {
    kqtest::ScriptedInteraction ui;
    Grid grid;
    grid.SetEditable(true);
    grid.Go(0, 0);
    grid.Type(QStringLiteral("ab"));
    EXPECT_FALSE(grid.Enabled(res::ID_EDIT_REDO));
    EXPECT_TRUE(grid.Enabled(res::ID_EDIT_UNDO));
    grid.OnEditUndo();
    EXPECT_EQ(grid.body[0][0], QStringLiteral("a"));
    grid.OnEditUndo();
    EXPECT_EQ(grid.body[0][0], QString());
    grid.OnEditRedo();
    grid.OnEditRedo();
    EXPECT_EQ(grid.body[0][0], QStringLiteral("ab"));
    grid.OnEditUndo();
    grid.Type(QStringLiteral("c"));
    EXPECT_TRUE(grid.RedoStack().IsEmpty());
    EXPECT_EQ(grid.body[0][0], QStringLiteral("ac"));

    // Four cells pasted over the block undo together.
    fw::clipboard::setText(QStringLiteral("1\t2\n3\t4\n"), fw::CF_TEXT);
    grid.body[2][2] = QStringLiteral("old");
    grid.Go(1, 1);
    grid.OnEditPaste();
    EXPECT_EQ(grid.body[2].mid(1, 2), (QStringList{"3", "4"}));
    const int steps = grid.UndoStack().GetSize();
    grid.OnEditUndo();
    EXPECT_EQ(grid.UndoStack().GetSize(), steps - 1);
    EXPECT_EQ(grid.body[1].mid(1, 2), (QStringList{"", ""}));
    EXPECT_EQ(grid.body[2].mid(1, 2), (QStringList{"", "old"}));
    grid.OnEditRedo();
    EXPECT_EQ(grid.body[2].mid(1, 2), (QStringList{"3", "4"}));

    // A step whose row went away is dropped.
    grid.Go(9, 0);
    grid.Type(QStringLiteral("z"));
    grid.Relayout([](Grid& g) { g.SetRegionCounts(5, 1, 1, 1, 1); });
    grid.SetEditable(true);
    const int before = grid.UndoStack().GetSize();
    grid.OnEditUndo();
    EXPECT_EQ(grid.UndoStack().GetSize(), before - 1);
    EXPECT_TRUE(grid.RedoStack().IsEmpty());
}

TEST(GridUndo, HistoryForgetsTheOldestStepBeyondItsBound) {
    CKqFormUndoArray stack;
    for (int i = 0; i <= CKqFormUndoArray::kLimit; ++i)
        stack.Push(CKqFormUndoRecord(0, i, 0, kText, QString()));
    EXPECT_EQ(stack.GetSize(), CKqFormUndoArray::kLimit);
    EXPECT_EQ(stack.Top().m_nRow, CKqFormUndoArray::kLimit);
    CKqFormUndoRecord oldest;
    while (!stack.IsEmpty()) oldest = stack.Pop();
    EXPECT_EQ(oldest.m_nRow, 1);
}

// --- the calculator

TEST(GridCalculator, StartsWithTheSumOfTheSelectedNumbers) {
    kqtest::ScriptedInteraction ui;
    QString expression;
    ui.onModal<CKqCalcDlg>([&](CKqCalcDlg& dlg) { expression = dlg.m_strExpression; });
    Grid grid;
    grid.body[0][0] = QStringLiteral("1,000");
    grid.body[1][0] = QString();
    grid.body[2][0] = QStringLiteral("字");
    grid.body[3][0] = QStringLiteral("2.5");
    grid.Go(0, 0);
    for (int i = 0; i < 3; ++i) grid.Key(Qt::Key_Down, Qt::ShiftModifier);
    grid.OnCalculator();
    EXPECT_EQ(expression, QStringLiteral("1000+2.5"));
}
