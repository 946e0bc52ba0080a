#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/database.h"

class CKqParam;
namespace fw {
class PrintDC;
}

// One value printed at a fixed spot of a pre-printed form: a text whose left
// end and vertical middle are at (x, y) in tenths of a millimetre from the
// printable corner, with its own font (height in hundredths of an inch) and
// an optional line length in bytes at which it wraps. A layout keeps its
// fields as rows of SysCsTab under one group: CsN the number, CsNa the name,
// CsVal "x y height weight italic underline+10*width face".
class CKqPrintField {
public:
    CKqPrintField();

    // Reads the row (group, number); answers 1 found, 0 none, -1 no database.
    int Load(int group, int number, fw::Database* db);
    // Appends a field for every row of the group numbered above 0, in number
    // order; answers the array's count.
    static int LoadAll(int group, QVector<CKqPrintField>& fields, fw::Database* db);
    // Inserts the field's row (an existing row of the number stays; callers
    // delete first).
    void Save(int group, fw::Database* db) const;
    // The field of a stored row; what the value text lacks keeps its default.
    void Parse(const CKqParam& row);
    // The stored value text of the field.
    QString ValueText() const;

    // The printed text cut into lines of the width in GBK bytes (never inside
    // a double-byte character); answers the number of lines.
    int SplitLines(QStringList& lines) const;
    // Prints the field on the device context.
    void Print(fw::PrintDC* dc) const;

    // Numbers from this one up are fields the user added: they print their name.
    static constexpr int kFirstUserField = 1000;

    QString m_strName;
    QString m_strText;
    int m_nNumber = 0;
    int m_nX = 0;
    int m_nY = 0;
    int m_nHeight = 0;
    int m_nWeight = 0;
    int m_nItalic = 0;
    int m_nUnderline = 0;
    int m_nWidth = 0;
    QString m_strFace;
};
