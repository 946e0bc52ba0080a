#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

#include "platform/db/database.h"
#include "platform/sys/logfont.h"
#include "ui/kqlistprintsettings.h"
#include "ui/kqspecialprinter.h"

// What a list offers to its printer: its columns (width, title, alignment
// 0 left, 1 right, 2 centred) and the texts of its items.
class CKqListPrintSource {
public:
    virtual ~CKqListPrintSource() = default;
    // The column at the index; false when the list has no such column.
    virtual bool GetPrintColumn(int index, int& width, QString& title, int& format) const = 0;
    virtual int GetPrintItemCount() const = 0;
    virtual QString GetPrintItemText(int item, int column) const = 0;
};

// Prints a list as a ruled table: a centred title, header lines, the table
// (column titles and rows) with the list's columns stretched over the width
// between the margins, and footer lines where "%0" is the page number and
// "%1" the page count. The look comes from the list's print settings; the
// list sets the print id and the title, the list and the database (its data
// file) before the job.
class CKqListPrinter : public CKqSpecialPrinter {
public:
    bool OnPreparePrinting(fw::PrintInfo* info) override;
    void OnBeginPrinting(fw::PrintDC* dc, fw::PrintInfo* info) override;
    void OnPrint(fw::PrintDC* dc, fw::PrintInfo* info) override;
    // The list's print title, else the main window's caption.
    QString JobName() const override;

    // The line with "%0" as the page number, "%1" as the page count; "%"
    // before any other character is dropped, as is a "%" at the end.
    static QString ExpandPageFields(const QString& line, int page, int count);
    // The lines of a header or footer text: the parts between "\r\n".
    static QStringList SplitLines(const QString& text);

    void SetList(CKqListPrintSource* list) { m_pList = list; }
    // Rows of the table on one page, as the job prints them.
    int RowsPerPage() const { return m_nRowsPerPage; }

    CKqListPrintSettings m_settings;
    QVector<int> m_columnWidths;
    QVector<int> m_columnFormats;
    QStringList m_columnTitles;
    QStringList m_headerLines;
    QStringList m_footerLines;
    CKqListPrintSource* m_pList = nullptr;
    fw::Database m_database;

private:
    // The rows that fit between the margins below title, header, column
    // titles and above the footer, for lengths in one unit.
    int TableSpace(const std::array<int, 4>& rowHeights, int length, int top, int bottom) const;
    int ItemCount() const;

    // The settings in device units, set when the job begins.
    std::array<int, 4> m_devRowHeights{};
    std::array<fw::LogFont, 4> m_devFonts;
    int m_devLeft = 0;
    int m_devTop = 0;
    int m_devRight = 0;
    int m_devBottom = 0;
    int m_devPaperWidth = 0;
    int m_devPaperLength = 0;
    QVector<int> m_devColumnWidths;
    int m_nRowsPerPage = 1;
};
