#pragma once

#include <QString>
#include <QVector>
#include <initializer_list>

#include "platform/db/database.h"

// The stored form definition of a document kind and template (form number):
// the column formulas with their column formats, the column-header blocks and
// the head and tail note fields. A definition lives in four tables of the
// year data file, KqFormList (one row), KqFormFormula, KqFormTopWord and
// KqFormHeadNote (rows of (nFlag, nForm)).
//
// Errors: every statement runs with the fail-on-error option and a database
// failure throws fw::DbError to the caller. The store operations first test
// every text against its column and throw fw::DbError with a message naming
// the text before anything is deleted; a whole definition is rewritten in
// one transaction, so a failure leaves the stored definition as it was.

// The parts of a column colFormat text: caption / value type / alignment /
// total kind and column kind / scale exponent / formula.
struct CKqColumnFormat {
    // Column kinds.
    enum Kind { Fixed = 0, Formula = 1, Computed = 2 };
    // Total kinds: none, summed down, computed across by the formula.
    enum TotalKind { NoTotal = 0, SumDown = 1, ComputeAcross = 2 };

    QString caption;
    QString type = QStringLiteral("MDBSTRING");
    QString align = QStringLiteral("LEFT");
    int totalKind = SumDown;
    int kind = Fixed;
    int scale = 0;  // cells are shown multiplied by 10 to this power
    QString formula;

    bool IsNumber() const { return type.startsWith(QLatin1String("NUMBER")); }
    bool operator==(const CKqColumnFormat& other) const = default;
};

// Reads a column colFormat text. Defaults first; the text is cut at each "/"
// into at most six parts (the sixth is the whole remainder, "/" included);
// an empty part keeps its default. The fourth part gives total kind and kind
// when it has two characters, only the kind (its last character) otherwise.
// Non-numbers read as 0; the total kind is 0 unless the type is numeric.
// The colFormat is filled whatever the text holds; the answer is false, with the
// reason in *problem, when the text is malformed: an unknown value type or
// alignment, kind digits that are not digits or outside 0..2, or a scale
// exponent that is not a whole number from -6 to 6.
bool ParseColumnFormat(const QString& text, CKqColumnFormat& colFormat, QString* problem = nullptr);

// The colFormat text of the column editor: an empty type becomes "STRING", an
// empty alignment "LEFT", a kind outside 0..2 becomes 0, the total kind is
// written as 0 unless the type is numeric.
QString BuildColumnFormat(const CKqColumnFormat& colFormat);

// One column formula (a KqFormFormula row).
class CKqFormFormula {
public:
    CKqFormFormula() = default;
    CKqFormFormula(int type, int fact, int less, int more, const QString& formula)
        : nType(type), nFact(fact), nLess(less), nMore(more), sFormula(formula) {}
    virtual ~CKqFormFormula() = default;
    CKqFormFormula(const CKqFormFormula&) = default;
    CKqFormFormula& operator=(const CKqFormFormula&) = default;

    void Set(int type, int fact, int less, int more, const QString& formula);
    // Writes the colFormat text; a column of another kind than fixed carries no
    // field, so its field number is dropped.
    void SetColumnFormat(const CKqColumnFormat& colFormat);
    bool operator==(const CKqFormFormula& other) const;

    // The field number (0 for none) and whether the column is shown.
    int FieldNo() const { return nType % 100; }
    bool IsShown() const { return nType >= 100; }
    int DisplayWidth() const { return nFact / 100; }
    // The column's caption: the format text up to its first "/".
    QString Caption() const { return sFormula.section(QLatin1Char('/'), 0, 0); }
    int EditWidth() const { return nFact % 100; }

    int nType = 0;  // 100 shown + field number 1..99
    int nFact = 0;  // display width * 100 + edit-box width, in characters
    int nLess = 0;  // least decimals shown
    int nMore = 0;  // greatest decimals shown
    QString sFormula;
};

// A column-header block (a KqFormTopWord row): columns counted from 1 among
// the shown columns, rows from 1 to nTopNum.
class CKqFormTopWord {
public:
    CKqFormTopWord() = default;
    CKqFormTopWord(int col1, int row1, int col2, int row2, const QString& words)
        : nCol1(col1), nRow1(row1), nCol2(col2), nRow2(row2), sWords(words) {}
    virtual ~CKqFormTopWord() = default;
    CKqFormTopWord(const CKqFormTopWord&) = default;
    CKqFormTopWord& operator=(const CKqFormTopWord&) = default;

    void Set(int col1, int row1, int col2, int row2, const QString& words);
    bool operator==(const CKqFormTopWord& other) const;

    int nCol1 = 0;
    int nRow1 = 0;
    int nCol2 = 0;
    int nRow2 = 0;
    QString sWords;
};

// A head or tail note field (a KqFormHeadNote row).
class CKqFormNote {
public:
    CKqFormNote() = default;
    CKqFormNote(int tail, int row, int colPercent, int use, int system, const QString& note,
                const QString& words)
        : bIsTail(tail),
          nRow(row),
          nColPecent(colPercent),
          bIsUse(use),
          bIsSystem(system),
          sNote(note),
          sWords(words) {}
    virtual ~CKqFormNote() = default;
    CKqFormNote(const CKqFormNote&) = default;
    CKqFormNote& operator=(const CKqFormNote&) = default;

    void Set(int tail, int row, int colPercent, int use, int system, const QString& note,
             const QString& words);
    bool operator==(const CKqFormNote& other) const;

    // Position in percent of the table width and length of the edit box.
    int Position() const { return nColPecent % 100; }
    int EditLength() const { return nColPecent / 100; }

    int bIsTail = 0;     // 0 head, 1 tail
    int nRow = 0;        // line within the head or tail, from 0
    int nColPecent = 0;  // position 0..99 + 100 * edit-box length
    int bIsUse = 0;      // printed onto pre-printed forms
    int bIsSystem = 0;   // provided and filled by the document itself
    QString sNote;       // the field's name
    QString sWords;      // the text shown
};

// The form definition of one document kind (nFlag) and template (nForm).
class CKqFormDef {
public:
    CKqFormDef() = default;
    CKqFormDef(const CKqFormDef&) = default;
    CKqFormDef& operator=(const CKqFormDef&) = default;

    // Compares kind, form number, title, nOpen, nTopNum, the page-total flag
    // and every record.
    bool operator==(const CKqFormDef& other) const;

    void SetKey(fw::Database* db, int flag, int form);

    // The template a stand-alone grid view uses: stores the definition in
    // memory as form 0 when the kind has no row, else takes the one marked
    // open (form 0 when none is) and leaves exactly one marked.
    void SelectOpenForm();
    // Title, nOpen and nTopNum of the KqFormList row; 1 when it exists, 0
    // (with empty title and zero numbers) when not.
    int LoadListRow();
    int LoadOpenForm();
    // Each empties its array and reads the rows of (nFlag, nForm); the count.
    int LoadFormulas();
    int LoadHeaderBlocks();
    int LoadNotes();

    // Inserts the KqFormList row without deleting an existing one.
    void InsertListRow();
    // Each rewrites the rows of its table for (nFlag, nForm) in one
    // transaction, in array order.
    void StoreFormulas();
    void StoreHeaderBlocks();
    void StoreNotes();
    // Rewrites the whole definition (list row and the three arrays) in one
    // transaction.
    void StoreDefinition();
    // The first text that does not fit its column, as a message; empty when
    // every text fits.
    QString CheckTexts() const;

    // The largest nRow + 1 of the note fields of a side (0 head, 1 tail),
    // counting only those printed on pre-printed forms unless all is set.
    int CountNoteLines(int side, bool all) const;

    // The title as stored: a TAB before it marks page totals.
    QString GetStoredTitle() const;
    void SetStoredTitle(const QString& stored);

    fw::Database* m_pDB = nullptr;
    int nFlag = 0;
    int nForm = 0;
    QString sFna;
    bool m_bPageTotals = false;
    int nOpen = 0;
    int nTopNum = 0;
    QVector<CKqFormFormula> m_formulas;
    QVector<CKqFormTopWord> m_topWords;
    QVector<CKqFormNote> m_notes;

private:
    // The rows of one of the four tables (0 list, 1 formulas, 2 blocks,
    // 3 notes) as values in the declared column order.
    QVector<fw::SqlParams> Rows(int table) const;
    void InsertRows(int table);
    // Deletes and inserts the rows of the tables in one transaction.
    void Rewrite(std::initializer_list<int> tables);
    void RequireTextsFit() const;
};

// Deletes a template's definition and its print format rows.
void RemoveFormTemplate(int flag, int form, fw::Database* db);
