#pragma once

#include <QRect>
#include <QString>
#include <QVector>

#include "platform/sys/logfont.h"

namespace fw {
class Database;
}
class CKqCardPrintSetup;

// One cell of a card: its text ("\" starts a new line inside the cell), its
// rectangle in the card's own layout units, the frame line of each side (0
// none, 1 single, 2 double), the text alignment (0 left, 2 right, 6 centred),
// whether its text is printed onto a pre-printed form, and six attributes
// that the owning card keeps with the cell and the framework only copies.
class CKqCardCell {
public:
    // Frame lines of each side.
    enum Frame { NoLine = 0, SingleLine = 1, DoubleLine = 2 };

    void Set(const QString& text, int left, int top, int right, int bottom, int leftFrame,
             int topFrame, int rightFrame, int bottomFrame, int formPrint, int extra1, int extra2,
             int align, int extra3, int extra4, int extra5, int extra6);
    // A label without frames that is not printed onto pre-printed forms:
    // the defaults, the text, the height from the top.
    void SetLabel(int height, const QString& text);
    // The text's lines, split at every "\".
    QStringList Lines() const;

    QString text;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int leftFrame = SingleLine;
    int topFrame = SingleLine;
    int rightFrame = NoLine;
    int bottomFrame = NoLine;
    int extra[6] = {1, 1, 0, 2, 2, 1};
    int align = 6;
    int formPrint = 1;
};

using CKqCardCellArray = QVector<CKqCardCell>;

// The geometry and appearance of one card: the cells in drawing order, the
// title row above them (its rectangle gives only its height), the screen
// area and the paper the card is scaled to fill, the fonts and colours of
// the title and the cells, and the scales from layout units to device units
// on the screen and on paper. A card without cells, or without width or
// height, gets zero scales: only its title shows.
//
// Nothing here throws except LoadPrintSetup (fw::DbError of the parameter
// database); nothing shows a message.
class CKqCardLayout {
public:
    virtual ~CKqCardLayout() = default;

    // The smallest left and top and the largest right and bottom of the
    // cells; all 0 without cells.
    void ComputeBounds();
    // Bounds, then the scales that make title and cells fill the screen area
    // inside the screen margins.
    void ComputeScreenScale();
    // The printer's part of print preparation, with the pixels per inch
    // along the sheet's physical width and length and the printer's
    // unprintable offsets (tenths of a millimetre): the paper scales in
    // device units, the print units and the font factor. Answers the words
    // of the sides whose margin is smaller than the offset ("左上右下" order),
    // empty when all fit.
    QString PreparePaper(int dpiWidth, int dpiLength, int offsetX, int offsetY);
    // The paper scales in tenths of a millimetre per layout unit.
    double PaperScaleTenthsX() const;
    double PaperScaleTenthsY() const;

    // Where the title and the cells lie: on the screen in pixels with the
    // screen margins and scales; on paper in device units from the printable
    // corner, with the paper margins less the offsets and the paper scales.
    QRect TitleRect(bool printing, int offsetX = 0, int offsetY = 0) const;
    QRect PlaceCell(const CKqCardCell& cell, const QRect& title, bool printing) const;
    // The screen rectangle of the title (titleOnly) or of the cell.
    QRect GetCellRect(int index, bool titleOnly) const;
    int TitleHeight() const { return title.bottom - title.top; }

    // Loads the print set-up of the key from the parameter database: title
    // (or the caption), screen size when stored, paper, margins, colours,
    // fonts and orientation.
    void LoadPrintSetup(fw::Database* paramDb, int setupKey, int titleHeight,
                        const QString& caption);
    // The record the set-up dialog starts from: the layout's title, screen
    // size and key.
    CKqCardPrintSetup SetupRecord() const;
    // Takes a confirmed set-up: a non-empty title, margins, screen and paper
    // size (the page as it lies), colours, fonts and orientation.
    void ApplyPrintSetup(const CKqCardPrintSetup& setup);

    CKqCardCellArray cells;
    CKqCardCell title;
    int screenMarginLeft = 10;
    int screenMarginTop = 10;
    int screenMarginRight = 10;
    int screenMarginBottom = 10;
    int paperMarginLeft = 200;
    int paperMarginTop = 200;
    int paperMarginRight = 200;
    int paperMarginBottom = 200;
    int screenWidth = 790;
    int screenHeight = 470;
    int paperWidth = 2100;  // the page's horizontal extent as it lies
    int paperHeight = 2970;
    unsigned int titleColour = 0;
    unsigned int bodyColour = 0;
    int minLeft = 0;
    int minTop = 0;
    int maxRight = 0;
    int maxBottom = 0;
    fw::LogFont titleFont;
    fw::LogFont bodyFont;
    int orientation = 0;  // 0 portrait, 1 landscape
    double screenScaleX = 0;
    double screenScaleY = 0;
    double paperScaleX = 0;
    double paperScaleY = 0;
    double printUnitX = 1.0;  // device units per tenth of a millimetre
    double printUnitY = 1.0;
    double printFontFactor = 0;
    int setupKey = 0;
};
