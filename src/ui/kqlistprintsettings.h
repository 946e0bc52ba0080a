#pragma once

#include <QString>
#include <array>

#include "platform/db/database.h"
#include "platform/sys/logfont.h"

// The look of a printed list, kept per list in SysCsTab of the list's data
// file: group 9002, CsN the print id, CsNa a code, CsVal the value. Lengths
// are tenths of a millimetre, font heights hundredths of an inch. The four
// parts of the printout are the title, the header, the footer and the body.
class CKqListPrintSettings {
public:
    enum Part { Title = 0, Header = 1, Footer = 2, Body = 3 };
    enum Margin { Left = 0, Top = 1, Right = 2, Bottom = 3 };
    static constexpr int kGroup = 9002;

    CKqListPrintSettings();

    // Reads the rows of the print id over the defaults; a landscape page
    // then has width and length swapped (the page as printed).
    void Load(fw::Database* db);
    // Replaces the rows of the print id: the three texts and every other
    // value that differs from its default. The paper is written as held.
    // Throws fw::DbError; a failed save leaves the stored rows as they were.
    void Save(fw::Database* db) const;

    QString m_strTitle;
    QString m_strHeader;  // lines separated by "\r\n"
    QString m_strFooter;
    std::array<fw::LogFont, 4> m_fonts;
    std::array<unsigned int, 4> m_colors{};
    std::array<int, 4> m_rowHeights{};
    std::array<int, 4> m_margins{};
    int m_nPaperWidth = 2100;
    int m_nPaperLength = 2970;
    int m_nOrientation = 0;  // 0 portrait, 1 landscape
    int m_nPrintId = 0;

private:
    void Apply(int code, const QString& value);
};
