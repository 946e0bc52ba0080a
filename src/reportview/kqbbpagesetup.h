#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "report/kqbbdata.h"

// What the page set-up of a report sheet reads, checks and stores without
// its dialog: the values as the dialog shows them (the paper always in
// portrait order, lengths in tenths of a millimetre), their texts in
// millimetres or centimetres, the two total lines, the zoom list, the
// limits of the spin buttons and the checks of OK in their fixed order.
//
// Nothing here throws or shows anything: a check answers its message and
// the control that takes the focus.
class CKqbbPageSetup {
public:
    // The controls of the dialog the checks name.
    enum Control {
        PaperWidth = 1005,
        PaperLength = 1007,
        TopMargin = 1008,
        BottomMargin = 1009,
        LeftMargin = 1010,
        RightMargin = 1011,
        TopRows = 1017,
        BottomRows = 1018,
        LeftColumns = 1019,
        RightColumns = 1020,
        RowLines = 1032,
        ColumnLines = 1033,
    };
    enum Unit { Millimetres = 0, Centimetres = 1 };
    static constexpr double kMostLength = 9999;

    struct Values {
        int printOrder = 0;   // 0 先行后栏, 1 先栏后行
        int orientation = 0;  // 0 portrait, 1 landscape
        int paperWidth = 2100;
        int paperLength = 2970;
        int left = 0, top = 0, right = 0, bottom = 0;
        int leftColumns = 0, topRows = 0, rightColumns = 0, bottomRows = 0;
        QVector<qint32> rowLines;     // rows (from 0) after which a page ends
        QVector<qint32> columnLines;  // columns (from 0)
        int zoom = 100;
        bool operator==(const Values&) const = default;
    };
    struct Failure {
        QString message;
        int control = 0;
    };

    // The values of a sheet: a landscape page shows its paper in portrait
    // order again; a zoom out of the list's range is held to it.
    static Values FromSheet(const CKqbbData& sheet);
    // Writes the values into the sheet: print mode, margins, fixed counts,
    // page lines, zoom and the page as printed (exchanged in landscape).
    static void ToSheet(const Values& values, CKqbbData& sheet);
    // The first broken rule, or nothing when all hold.
    static std::optional<Failure> Check(const Values& values, int rows, int columns);

    // ---- texts ----
    // Tenths of a millimetre per shown unit.
    static int UnitFactor(Unit unit) { return unit == Millimetres ? 10 : 100; }
    static QString LengthText(int tenths, Unit unit);
    // A shown length in tenths of a millimetre, truncated toward zero; a
    // text that is no number reads as 0.
    static int ReadLength(const QString& text, Unit unit);
    static double ReadShown(const QString& text);
    // A shown length rewritten for another unit.
    static QString ConvertText(const QString& text, Unit from, Unit to);
    static QString WidthLine(int tableWidth, int zoom, int left, int right);
    static QString LengthLine(int tableLength, int zoom, int top, int bottom);
    // "%3d％" from 10 to 400 in steps of 5.
    static QStringList ZoomEntries();
    static int ZoomIndex(int zoom);
    // The zoom of an entry: the text before "％", trimmed.
    static int ZoomOfEntry(const QString& entry);

    // ---- spin buttons: whether a step is allowed ----
    // A margin one step (0.1 of the unit shown) up or down; room: the paper
    // has room beyond both margins of its side.
    static bool CanStepMargin(double shown, bool up, bool room);
    static bool CanStepPaper(double shown, bool up, bool room);
    // A fixed count up or down beside the opposite count.
    static bool CanStepFixed(int count, bool up, int total, int opposite);
};
