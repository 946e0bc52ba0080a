/*
 * Prints a page of fields on paper whose size is kept as text in the parameter table.
 * LoadPaperSize and SavePaperSize move the size between a row and two members. OnFilePrint picks
 * the route for a command. Preparation then passes the members to the printer settings, so a size
 * has to be loaded before the job starts.
 */
#include "ui/kqspecialprinter.h"

#include <QPrinter>
#include <QWidget>

#include "base/kqparam.h"
#include "base/smallutil.h"
#include "platform/print/pagepreview.h"
#include "platform/print/printdc.h"
#include "platform/print/printers.h"
#include "platform/print/printersettings.h"
#include "platform/sys/application.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"

namespace {

const int kPaperSizeRow = 0;

// Reads an integer from the start of the text as "%d" does (blanks first,
// a sign, digits) and moves the text past it; false when there is none.
bool ScanInt(QStringView& text, int& value) {
    // With "2100 2970" the first call yields 2100 and leaves " 2970"; the next call skips the
    // blank and yields 2970.
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    qsizetype digits = i;
    if (digits < text.size() && (text[digits] == u'-' || text[digits] == u'+')) ++digits;
    qsizetype end = digits;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
    // A lone sign is no number; text and value stay as they were.
    if (end == digits) return false;
    value = ScanDecimalInt(text.mid(i, end - i));
    text = text.mid(end);
    return true;
}

}  // namespace

void CKqSpecialPrinter::LoadPaperSize(int group, fw::Database* db) {
    CKqParam row;
    if (CKqParam().Read(group, kPaperSizeRow, row, db) <= 0) return;
    QStringView value(row.CsVal);
    // A missing part keeps its former value: "2100" changes the width and leaves the length alone.
    if (ScanInt(value, m_nPaperWidth)) ScanInt(value, m_nPaperLength);
}

void CKqSpecialPrinter::SavePaperSize(int group, fw::Database* db) {
    CKqParam param;
    // Deleting first makes a second save replace the row instead of adding another.
    param.Delete(group, kPaperSizeRow, db);
    CKqParam row;
    row.Set(group, kPaperSizeRow, QStringLiteral("纸张尺寸"),
            QStringLiteral("%1 %2").arg(m_nPaperWidth).arg(m_nPaperLength));
    param.Insert(row, db);
}

bool CKqSpecialPrinter::OnPreparePrinting(fw::PrintInfo* info) {
    // Copies keep the stored paper size out of the call's reach.
    int width = m_nPaperWidth;
    int length = m_nPaperLength;
    int resolution[2];
    if (!AppPrinterSettings().GetPrinterDevMode(width, length, resolution)) {
        fw::messageBox(QStringLiteral("未安装打印机！"), QString(), fw::MsgIcon::Error);
        return false;
    }
    info->minPage = 1;
    info->maxPage = 1;
    return DoPreparePrinting(info);
}

void CKqSpecialPrinter::OnPrint(fw::PrintDC* dc, fw::PrintInfo* info) {
    for (const CKqPrintField& field : m_fields) field.Print(dc);
}

void CKqSpecialPrinter::OnFilePrint(unsigned int command) {
    if (command == res::ID_FILE_PRINT_DIRECT)
        PrintDirect();
    else if (command == res::ID_FILE_PRINT_PREVIEW)
        Preview();
    else
        Print();
}
