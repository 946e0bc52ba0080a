#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/database.h"
#include "ui/kqspecialprinter.h"

class CKqPrintField;

// The stored settings of special printing: the paper size and the print
// fields of each special-print item, rows of parameter group "item" of the
// year data file (CKqSpecialPrinter and CKqPrintField read and write them).
//
// Errors. The calls that reach the database throw fw::DbError; the checks
// answer their refusal texts, shown by the caller.
class CSpecialPrintSettings {
public:
    // The paper combo box's standard sizes, in order.
    static const QStringList& StandardPapers();
    // The shown paper text of a size: "w x h" and the index of the first
    // standard size that begins with it, else " 自定义" appended (index -1).
    static QString PaperText(int width, int height, int* standard = nullptr);
    // Reads a typed paper text: its first number is the width and must open
    // the text; the height is the number after it. Answers the refusal.
    static QString ParsePaper(const QString& text, int& width, int& height);

    CSpecialPrintSettings(fw::Database* db, int item) : m_db(db), m_item(item) {}

    // The paper size stored for the item (A4 without a row).
    void LoadPaper(int& width, int& height);
    void SavePaper(int width, int height);
    // The number proposed for a new user field: one above the largest of the
    // item, and at least 1000.
    int NextFieldNumber() const;
    // Stores a field: adding, or replacing the field of the old number.
    // Refuses a user field below 1000 when adding and a number in use.
    QString StoreField(const CKqPrintField& field, bool adding, int oldNumber);
    void DeleteField(int number);

    // The texts of a field's list row.
    static QStringList RowTexts(const CKqPrintField& field);

private:
    fw::Database* m_db;
    int m_item;
};

// The coordinate chart: one page of squares of 5 mm with their corners
// every 5 mm, labelled every 20 mm down the left and along the top edge.
class CCoordinateChartPrinter : public CKqSpecialPrinter {
public:
    void OnPrint(fw::PrintDC* dc, fw::PrintInfo* info) override;
};
