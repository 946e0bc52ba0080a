#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/sys/logfont.h"

namespace fw {
class Database;
}

// The print set-up of a card window: the card's title, the fonts and colours
// of the title and the cell texts, the paper with its orientation and
// margins, and the screen size the card is laid out on. It is kept in the
// parameter database, group 9003, one row per item under the set-up key;
// items that hold their default are not written, except the title and the
// screen size. The paper is stored upright; in memory after Load it is the
// page as it lies (width and height exchanged for landscape).
//
// Errors: Load and Save throw fw::DbError for an engine error and show
// nothing. Check returns the first refusal of the set-up dialog.
class CKqCardPrintSetup {
public:
    static constexpr int kParamGroup = 9003;

    CKqCardPrintSetup();

    // Reads the stored items of the key over the current values; items this
    // program never writes are ignored.
    void Load(fw::Database* db);
    // Replaces the stored items of the key by the record's values; the paper
    // is written as the record holds it (upright, as the dialog edits it).
    void Save(fw::Database* db) const;

    // Exchanges paper width and height (landscape pages against upright sheets).
    void SwapPaper();

    // The paper sizes the dialog offers, "width x height name".
    static const QStringList& PaperList();
    // The text the dialog shows for a size: the list entry that starts with
    // "width x height", else that text and " 自定义".
    static QString PaperText(int width, int height);

    // One refusal of the dialog's OK: the message and the control that takes
    // the focus.
    struct Failure {
        QString message;
        int controlId;
    };
    // Control ids of the fields the checks name.
    enum { IDC_PAPER = 1019, IDC_LEFT = 1023, IDC_TOP = 1024, IDC_SCREEN_WIDTH = 1029 };
    // Reads the paper text into paper width and height and checks the
    // values; the first failure, or nothing when the record may be saved.
    std::optional<Failure> Check(const QString& paperText);

    QString title;
    fw::LogFont titleFont;
    fw::LogFont bodyFont;
    unsigned int titleColour = 0;
    unsigned int bodyColour = 0;
    int marginLeft = 200;
    int marginTop = 200;
    int marginRight = 200;
    int marginBottom = 200;
    int paperWidth = 2100;
    int paperHeight = 2970;
    int screenWidth = 0;  // 0: the card keeps its own screen size
    int screenHeight = 0;
    int orientation = 0;  // 0 portrait, 1 landscape
    int key = 0;
};
