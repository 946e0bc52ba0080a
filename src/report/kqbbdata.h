#pragma once

#include <QString>
#include <QVector>
#include <functional>

#include "base/kqpathutil.h"
#include "platform/db/database.h"
#include "shell/kqvar.h"

namespace fw {
class ArchiveStream;
}

// Two 32-bit integers: a point (column, row), a size (width, height) or a
// pair of codes (first, second) as the member using it says.
struct CKqbbPair {
    qint32 x = 0;
    qint32 y = 0;
    bool operator==(const CKqbbPair&) const = default;
};

// A rectangle of four 32-bit integers; for cell ranges left column, top row,
// right column, bottom row, all inclusive.
struct CKqbbRect {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
    bool operator==(const CKqbbRect&) const = default;
};

// One report sheet, mother table or sub-table: cells with their texts,
// formulas and values, cell formats, border lines, sizes, page set-up,
// passwords, formula variables, summary script and the editing state of the
// view that last showed it. Copies are deep.
//
// Grid indexing: cell (r, c) has index r * nColNum + c; grid point (r, c),
// the top-left corner of cell (r, c), has index r * (nColNum + 1) + c. Sizes
// are in tenths of a millimetre, colours 0x00BBGGRR.
//
// Cell texts join up to four parts with the character 1: fixed text, data
// fetch formula, audit formula and the value of the current sub-table.
//
// Storage errors. Files: SaveFile and LoadFile show every failure through the
// interaction seam (a file that cannot be opened or written, a damaged or
// foreign file, the marker of another format, an empty sheet) and return false;
// a file of length 0, and for LoadFile a name without the extension of either
// format, give false without a message. The archive pieces Load, LoadHeader and
// LoadCells show a refused marker or an empty sheet and return false, and throw
// fw::ArchiveError for a short or damaged stream. Report tables: every
// ...FromDb and ...ToDb call throws fw::DbError and shows nothing; SaveToDb and
// SaveDataToDb then leave the tables unchanged (one transaction). LoadFromDb
// and the Load...FromDb calls that return a value report a missing row by false
// or a count of 0. LoadValuesByRef catches the engine's errors and returns
// false.
class CKqbbData {
public:
    // Which password SetPassword and TestPassword mean.
    enum Password { ReadPassword = 0, WritePassword = 1 };

    static constexpr char kCellSeparator = '\x01';  // joins the parts of a cell text
    static constexpr char kUnchanged = '\x03';      // a range-text cell left as it is
    static constexpr char kFormatCode = '\x1b';     // begins an in-text format code
    static inline const QString kCopyRight = QStringLiteral("Kqbb-> 1.0");

    CKqbbData();
    // Copies every member but the variable list.
    CKqbbData(const CKqbbData& other);
    // Takes every member, the variable list too, so that a sheet returned by
    // value or moved inside a container keeps its variables.
    CKqbbData(CKqbbData&& other) noexcept = default;
    // Assignment copies every member but the variable list (from a temporary too).
    CKqbbData& operator=(const CKqbbData& other) { return Assign(other); }
    virtual ~CKqbbData();

    void SetDefaults();
    CKqbbData& Assign(const CKqbbData& other);
    void CopyFrom(const CKqbbData& other);

    // Part comparisons: true when both sheets agree on that part.
    bool SameHeader(const CKqbbData& other) const;
    bool SameLayout(const CKqbbData& other) const;
    bool SameBreaks(const CKqbbData& other) const;
    bool SameSizes(const CKqbbData& other) const;
    bool SameFormats(const CKqbbData& other) const;
    bool SameTexts(const CKqbbData& other) const;
    bool SameVars(const CKqbbData& other) const;

    // Blocks of cell texts, the records of undo: the cells of a row separated
    // by tabs, each row ended by a line feed. A tab, a line feed or the
    // character 2 inside a cell's text travels as the character 2 followed by
    // "t", "n" or 2, and a text that is the character 3 alone as 2 and 3, so
    // that every cell comes back whole.
    //
    // Writes a block into the cells from (row0, column0) and returns the
    // replaced texts in the same shape; the character 3 alone leaves a cell
    // unchanged (and stands for an unchanged cell in the answer). Applying
    // the answer at the same origin undoes it.
    QString PutRangeText(const QString& text, int column0, int row0);
    // The block of the texts of the cells of a rectangle.
    QString GetRangeText(const CKqbbRect& rect) const;
    // The block of the texts of `other` over the range of cells whose texts
    // differ from this sheet's (3 for a cell that does not differ); rect
    // receives the range. Empty when nothing differs.
    QString GetChangedRange(const CKqbbData& other, CKqbbRect& rect) const;

    // Stores a password typed by the user (digits and letters) in its stored
    // form; an empty text removes the password.
    void SetPassword(Password which, const QString& plain);
    // True when the entry opens the stored password: a digest form by the
    // digest of the entry, a plain form kept by earlier data by exact comparison.
    // An empty stored password accepts anything.
    bool TestPassword(Password which, const QString& entry) const;
    // The same test against a stored form given apart from a sheet; the
    // comparison takes the same time wherever the entry differs.
    static bool TestStoredPassword(const QString& stored, const QString& entry);

    // ---- files (".ZRQ" whole sheet, ".YMV" cell texts of a sub-table) ----
    // Writes by the extension (case ignored); another extension leaves the
    // file empty. False after a shown failure.
    bool SaveFile(const QString& path);
    // Reads by the extension; with headerOnly the marker and the passwords of
    // either kind. A file of length 0 gives false without a message; other
    // failures show their message and give false.
    bool LoadFile(const QString& path, bool headerOnly = false);
    // While one stands on the thread, LoadFile and the archive pieces give
    // false without showing their message: a formula's reference to a report
    // file is read with the year file's read held, where no box may wait for
    // the person; the formula's error says that the report could not be read.
    class QuietLoad {
    public:
        QuietLoad();
        ~QuietLoad();
        QuietLoad(const QuietLoad&) = delete;
        QuietLoad& operator=(const QuietLoad&) = delete;
    };
    // The archive-level pieces; writers act only on a storing stream, readers
    // only on a loading one. Readers return false after showing the message of
    // a refused marker or an empty sheet; stream failures throw fw::ArchiveError.
    void Store(fw::ArchiveStream& ar) const;
    bool Load(fw::ArchiveStream& ar);
    void StoreHeader(fw::ArchiveStream& ar) const;
    bool LoadHeader(fw::ArchiveStream& ar);
    void StoreCells(fw::ArchiveStream& ar) const;
    bool LoadCells(fw::ArchiveStream& ar);

    // ---- report tables of the year data file ----
    // Loads report nNo (and the sub-table sSubNo when not empty). With
    // valuesOnly only the header and the sub-table's values. False when the
    // report has no header row. Throws fw::DbError.
    bool LoadFromDb(int nNo, const QString& sSubNo, bool valuesOnly, fw::Database* db);
    // Writes the parts that differ from `earlier` (every part unless compare is
    // set), the sub-table values and entry when sSubNo is not empty, and the
    // variables; all in one transaction. Throws fw::DbError, the tables then
    // unchanged.
    void SaveToDb(const CKqbbData* earlier, bool compare, int nNo, const QString& sSubNo,
                  fw::Database* db);
    // Writes every part unconditionally, in one transaction; wholeText stores
    // the whole cell texts as the sub-table's values.
    void SaveDataToDb(int nNo, const QString& sSubNo, bool wholeText, fw::Database* db);

    // Opens another year data file for reading; false when it may not be used.
    using YearFileOpener = std::function<bool(const QString& path, fw::Database& db)>;
    // The values of the report that a report-number reference names, possibly
    // in another year data file (opened read-only through `open`, by default
    // OpenYearFileForReading). False when the reference is of another kind,
    // the file cannot be used or the report does not exist.
    bool LoadValuesByRef(const QString& ref, fw::Database* db, const YearFileOpener& open = {});

    // Per table (nNo the report, sSubNo the sub-table path). Throw fw::DbError.
    bool LoadHeaderFromDb(int nNo, fw::Database* db);
    void SaveHeaderToDb(int nNo, fw::Database* db);
    bool LoadLayoutFromDb(int nNo, fw::Database* db);
    void SaveLayoutToDb(int nNo, fw::Database* db);
    int LoadBreaksFromDb(int nNo, fw::Database* db);
    void SaveBreaksToDb(int nNo, fw::Database* db);
    int LoadSizesFromDb(int nNo, fw::Database* db);
    void SaveSizesToDb(int nNo, fw::Database* db);
    void LoadFormatsFromDb(int nNo, fw::Database* db);
    void SaveFormatsToDb(int nNo, fw::Database* db);
    void LoadFormulasFromDb(int nNo, fw::Database* db);
    void SaveFormulasToDb(int nNo, fw::Database* db);
    void LoadValuesFromDb(int nNo, const QString& sSubNo, bool valuesOnly, fw::Database* db);
    void SaveValuesToDb(int nNo, const QString& sSubNo, bool wholeText, fw::Database* db);
    void LoadEntryFromDb(int nNo, const QString& sSubNo, fw::Database* db);
    void SaveEntryToDb(int nNo, const QString& sSubNo, fw::Database* db);

    // Part `part` (0 fixed text, 1 data-fetch formula, 2 audit formula, 3 the
    // sub-table value: everything after the third separator) of a cell text;
    // empty when the text has fewer parts.
    static QString GetCellPart(const QString& text, int part);

    // Cell access by row and column (no bounds check beyond the counts).
    int CellIndex(int row, int column) const { return row * nColNum + column; }
    int PointIndex(int row, int column) const { return row * (nColNum + 1) + column; }
    // A fresh grid of rows x columns: empty texts, sizes 0 and the defaults of
    // the report tables (background 0xFFFFFF, alignment and spans (0, 0),
    // number format (2, 2), line style (1, 1), line colour (0, 0)).
    void Resize(int rows, int columns);
    // The line and cell format arrays sized to the counts with the defaults
    // of the report tables.
    void ResetFormats();

    // ---- members ----
    QString sEntryNa;    // name of the loaded catalogue entry
    QString srptNo;      // submission number of the entry
    QString sSumScript;  // summary script, optionally three option digits and ESC first
    QString sNa;         // report name
    QString sCopyRight;  // format marker, always kCopyRight
    QString sWritePsd;   // modify password, stored form
    QString sReadPsd;    // read password, stored form
    qint32 nRowNum = 0;
    qint32 nColNum = 0;
    QVector<qint32> aRowHeight;
    QVector<qint32> aColWidth;
    QVector<CKqbbPair>
        aLineStyle;  // per point (vertical, horizontal): 0 none, 1 thin, 2 thick, 3 dotted
    QVector<CKqbbPair> aLineColor;  // per point (vertical, horizontal)
    QVector<qint32> aBackColor;     // per cell
    QVector<CKqbbPair> aAlign;      // per cell (horizontal 0-7, vertical 0, 1, 2, 4)
    QVector<CKqbbPair> aSpanFrom;   // per cell (first column, first row) of the spanned range
    QVector<CKqbbPair> aSpanTo;     // per cell (last column, last row)
    QVector<CKqbbPair> aNumFormat;  // per cell (least, most decimals); x < 0 a text cell
    QVector<QString> aText;         // per cell
    CKqbbRect rectBound;            // margins
    CKqbbRect rectStatic;           // fixed columns left, rows top, columns right, rows bottom
    CKqbbPair sizePaper;  // (width, height) of the page as printed: exchanged in landscape
    QVector<qint32> aRowBreak;
    QVector<qint32> aColBreak;
    qint32 bIsRowFirst = 0;  // print order + 2 * orientation (1 landscape)
    qint32 nScrFact = 100;
    qint32 nLpFact = 100;
    // Editing state of the view.
    CKqbbPair ptCur;  // current cell (column, row)
    qint32 nTextFirst = 0;
    qint32 nCaret = 0;
    qint32 nSelMode = 0;  // 0 none, 1 text inside the current cell, 2 cell range
    QVector<CKqbbRect> aSelRect;
    CKqbbPair ptSelFrom;  // (column, row)
    CKqbbPair ptSelTo;    // (column, row)
    qint32 nTextSelFrom = 0;
    qint32 nTextSelTo = 0;
    CKqVarList aVar;  // module 3, set number = report number

    CKqPathUtil m_pathUtil;

    bool IsLandscape() const { return bIsRowFirst / 2 != 0; }
};
