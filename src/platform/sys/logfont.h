#pragma once

#include <QString>

namespace fw {

// A font description as the system's print settings, print fields and
// in-text format codes keep it. Heights are in the unit of their owner
// (a negative height is a character height, a positive one a cell height);
// the weight is 400 for normal and 700 for bold; the character set 134 is
// simplified Chinese. The face name holds at most 31 GBK bytes.
struct LogFont {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 0;
    unsigned char lfItalic = 0;
    unsigned char lfUnderline = 0;
    unsigned char lfStrikeOut = 0;
    unsigned char lfCharSet = 0;
    unsigned char lfOutPrecision = 0;
    unsigned char lfClipPrecision = 0;
    unsigned char lfQuality = 0;
    unsigned char lfPitchAndFamily = 0;
    QString lfFaceName;
    // The most GBK bytes of the face name.
    static constexpr int kFaceNameBytes = 31;

    bool operator==(const LogFont&) const = default;
};

}  // namespace fw
