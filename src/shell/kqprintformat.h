#pragma once

#include <QString>
#include <QVector>
#include <array>

#include "base/kqtabledef.h"
#include "platform/db/database.h"
#include "platform/sys/logfont.h"

// The print format of one printable form in one of its templates: page
// set-up, four fonts with their colours, two line colours and the widths of
// the printed columns. Stored in the year data file's tables KQPAGESET,
// KQFONT and FIELDWIDTH under (form number, key text). Lengths are in tenths
// of a millimetre, colours 0x00BBGGRR.
class CKqPrintFormat {
public:
    static constexpr int kNumberCount = 19;
    static constexpr int kFontCount = 4;

    CKqPrintFormat();
    virtual ~CKqPrintFormat() = default;
    CKqPrintFormat(const CKqPrintFormat&) = default;
    CKqPrintFormat& operator=(const CKqPrintFormat&) = default;

    // Equal when the nineteen numbers, the column widths and the four fonts
    // are equal; the key text is not compared.
    bool operator==(const CKqPrintFormat& other) const;
    bool operator!=(const CKqPrintFormat& other) const { return !(*this == other); }

    // The default numbers and fonts; key text and widths stay.
    void SetDefaults();
    // The defaults, then what the modules supply for the form.
    void LoadForForm(int form, const QString& key);
    // The stored format of the form; the defaults and the modules' values
    // where no page set-up row is stored. Throws fw::DbError.
    void ReadFromDatabase(fw::Database* db, int form, const QString& key);
    // Replaces the stored format in one transaction: when a row is refused,
    // fw::DbError is thrown and the old rows stay.
    void SaveToDatabase(fw::Database* db, int form, const QString& key) const;
    // Sets the key text and makes the widths exactly the stored ones.
    void LoadFieldWidths(fw::Database* db, int form, const QString& key);

    // The three tables of the stored formats, declared once: KQPAGESET
    // (form number, key text, the nineteen numbers), KQFONT (form number, key
    // text, font number, thirteen numbers, face name) and FIELDWIDTH.
    static const CKqTableDef& PageSetTable();
    static const CKqTableDef& FontTable();
    static const CKqTableDef& WidthTable();
    // KQFONT; KQPAGESET and FIELDWIDTH. Throw fw::DbError.
    static void CreateFontTable(fw::Database* db);
    static void CreatePageSetTables(fw::Database* db);

    int m_nAllPage;
    int m_nSelectPage;
    int m_nMaxPage;
    int m_nFromPage;
    int m_nToPage;
    int m_nPageRow;     // line spacing
    int m_nPageWidth;   // paper width
    int m_nPageLength;  // paper length
    int m_nPageLeft;
    int m_nPageTop;
    int m_nPageRight;
    int m_nPageBottom;
    int m_nPageCopies;  // 1 portrait, 0 landscape (the column's name is historical)
    int m_nTopicColor;
    int m_nHeadColor;
    int m_nTextColor;
    int m_nTailColor;
    int m_nOutBox;    // outer frame colour
    int m_nFormLine;  // form line colour
    // Title, head, text and tail fonts, going with the four colours above.
    fw::LogFont m_font[kFontCount];
    QString m_strFieldMode;  // key text
    QVector<int> m_aWidth;   // printed column widths

private:
    // The nineteen numbers in column order.
    std::array<int*, kNumberCount> Numbers();
    std::array<const int*, kNumberCount> Numbers() const;
};

// Makes the format's column widths exactly the given ones and returns their
// count; an empty list changes nothing and returns 0.
int SetPrintWidths(CKqPrintFormat& format, const QVector<int>& widths);
