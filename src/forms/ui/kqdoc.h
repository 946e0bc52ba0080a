#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

#include "base/kqrowsource.h"
#include "base/kqstringarray.h"
#include "base/stringrowarray.h"
#include "forms/kqformdef.h"
#include "forms/ui/kqdoctemplate.h"
#include "platform/ui/document.h"

namespace fw {
class Database;
}
class CKqFormCaculate;

// The document under every list-like window: vouchers, books, tables, cards
// and the operation log. It holds the form definition of its kind and
// template, the columns built from it, the rows of cell texts with one state
// string per row (a character per shown column) and the texts of the head
// and tail note fields placed on their lines. Derived documents supply the
// default definition, the query, their rows and the note texts through the
// virtual operations; the document template drives the order (query,
// layout, window, rows, formula columns).
//
// Cells are addressed by row, shown column and region: "TEXT" the rows,
// "HEAD" the head's note lines, anything else the tail's. Out-of-range cells
// read as empty and are not written.
//
// The rows are texts of the document's own (m_rows with m_rowStates), which
// documents that edit their rows write, or the records of a row source
// (SetRowSource), which documents that read many rows keep: a cell's text is
// then written only when a view paints, prints, copies or saves it, and
// the computed columns keep their texts beside the records. A change to the
// rows of a source (a typed cell, a row appended) first makes them texts of
// the document's own. Views and derived documents read every row through
// GetRowCount, CellText and RowCells, whatever holds it.
//
// Numeric columns with a scale exponent show their cells multiplied by 10 to
// that power once the scale factors apply; the rows keep the values as they
// were read or typed, and those are what the document saves.
//
// Errors: the definition's load and store throw fw::DbError (the template
// reports it). A definition that is malformed (a column colFormat, a formula that
// does not parse, a column range beyond the columns) is shown in a message
// naming the template and the column; the document then lays itself out
// with its default definition, leaving the stored one as it is. A formula
// that fails on one row leaves that cell empty.
class CKqDoc : public fw::Document {
public:
    // What the layout keeps of one formula (one column of the definition).
    struct Column {
        CKqColumnFormat colFormat;  // the formula text after "@" references are resolved
        int editWidth = 0;
        int moreDecimals = 0;
        int lessDecimals = 0;
    };
    // The placed note fields of one head or tail line.
    struct NoteLine {
        QVector<int> fields;  // indexes into the definition's note fields
        CKqStringArray texts;
        QString state;
    };

    CKqDoc();
    ~CKqDoc() override;

    // --- virtual operations, with the base behaviour ---

    // Binds the definition, empties the extra cells, takes the stored
    // settings of (kind, form number) into the template, then OnInitDocument.
    virtual void InitDocument();
    virtual void OnInitDocument() {}
    // Loads the definition (or builds and stores the default one) and builds
    // the columns and note lines; false when no usable definition results
    // (the document does not open).
    virtual bool RebuildLayout();
    virtual void InitDefaultFormDef(CKqFormDef& def) {}
    virtual void InitDefaultColumns(CKqFormDef& def) { ApplyColumnVisibility(def); }
    virtual void OnFormDefLoaded(CKqFormDef& def) {}
    virtual void ApplyColumnVisibility(CKqFormDef& def);
    // 0 hide, 1 show, 2 keep the formula's stored state.
    virtual int GetColumnVisibility(const CKqFormDef& def, int formula) { return 2; }
    virtual void InitDefaultNotes(CKqFormDef& def) {}
    virtual bool IsReadOnly() { return true; }
    // Drill-down arguments; true when they replace the query.
    virtual bool ApplyOpenArgs(const QStringList& args) { return false; }
    // The query before loading; false cancels the opening.
    virtual bool PromptQuery(int openMode) { return true; }
    // Whether the query's dialog comes back, with the choice as the document
    // keeps it, when the opening read finds the data file in use by another
    // program (CKqDocTemplate::OpenFormDocument); else the opening ends.
    virtual bool AsksQueryAgainWhenInUse() const { return false; }
    virtual void NewData() { AppendEmptyRow(); }
    virtual void LoadData() {}
    // The shown computed columns (positions) and their prepared formulas in
    // evaluation order, with the evaluator's column variables defined; false
    // (after the message) when a formula cannot be prepared.
    virtual bool PrepareColumnFormulas(CKqFormCaculate& eval, QVector<int>& positions,
                                       QStringList& formulas);
    virtual void EvaluateRowFormulas(CKqFormCaculate& eval, const QVector<int>& positions,
                                     const QStringList& formulas, int row);
    // The same over cells that are no row of the document (a totals row).
    void EvaluateCellFormulas(CKqFormCaculate& eval, const QVector<int>& positions,
                              const QStringList& formulas, CKqStringArray& cells);
    virtual void ComputeFormulaColumns();
    // From now on numeric cells are shown scaled and rounded to their decimals.
    virtual void ApplyScaleFactors();
    virtual void MakeEmptyRow(CKqStringArray& row, QString& state);
    virtual void AppendEmptyRow();
    virtual void GetNoteFieldValue(int field, QString& text, const QVariant& argument) {}
    virtual void InitDefaultHeaderBlocks(CKqFormDef& def);
    virtual void OnColumnsBuilt(CKqFormDef& def) {}
    // A block per given field whose column is shown, rows 1 to nTopNum.
    virtual void AddFieldHeaderBlocks(CKqFormDef& def, const QVector<int>& fields);
    virtual bool SaveData(bool saveAs) { return true; }
    // True when there are unsaved changes, with the question to ask (empty:
    // the default question).
    virtual bool GetSavePrompt(QString& question) { return false; }
    virtual bool HasProperties() { return true; }
    virtual bool GetCellValue(int row, int column, const QString& region, QString& text,
                              QString& type, int& width, int& decimals);
    virtual void SetCellValue(int row, int column, const QString& region, const QString& text);
    // n > 0 appends n empty rows; otherwise removes up to -n rows from the
    // end, leaving at least one (empty) row.
    virtual void AppendRows(int n);
    // Keeps the row count: n > 0 removes the n rows after row `from` and
    // inserts n empty rows at `at`; n < 0 inserts -n empty rows after `from`
    // and removes as many rows just before `at`.
    virtual void InsertRows(int at, int from, int n);
    // The file name save-as-text offers: the title and ".TXT".
    virtual QString GetTextFileName();
    // The template properties sheet of the document's template, only for an
    // operator who may change templates (a message tells the others); the
    // first view then takes its current cell again.
    virtual void ShowProperties();
    // The save-as-text wizard over the document's rows.
    virtual void SaveAsText();

    // --- framework steps ---

    // Shows the entry's name (cut to 28 bytes and "..." beyond 30 bytes).
    void SetTitle(const QString& ignored) override;
    // Documents are never opened from a file path.
    bool OnOpenDocument(const QString& path) override;
    // Stores the settings, refreshes the module's template list, closes, and
    // gives the main frame its bars and template box back after the last window.
    void OnCloseDocument() override;
    // Read-only documents close without a question; otherwise the save
    // question: Yes saves (and stays open when that fails), Cancel keeps it.
    bool SaveModified() override;
    // Takes the cell being typed in (as leaving it would), then SaveData.
    bool DoFileSave() override;

    const fw::CommandTable* commandTable() const override;

    // --- operations for views and derived documents ---

    void UpdateReadOnly() { m_bReadOnly = IsReadOnly(); }
    // True when a grid view of the document holds edits and the document is
    // not read-only.
    bool CanSave() const;
    // Clears the edit mark of every grid view of the document.
    void ClearViewChanges();
    // Every grid view of the document commits the cell being typed in.
    void CommitEditedCells();
    int FindColumnByField(int field, const CKqFormDef* def = nullptr) const;
    int FindFormulaIndexByField(int field, const CKqFormDef* def = nullptr) const;
    // Marks the shown columns whose field is one of `fields`: their field
    // numbers in column order into `found`, the first such column into
    // `first` (-1 when none); true when the marked columns are one unbroken run.
    static bool FindColumnsOfFields(const CKqFormDef& def, int& first, QVector<int>& found,
                                    const QVector<int>& fields);
    bool FindNoteFieldByText(const QString& name, int& line, int& position, bool& tail) const;
    // Replaces name by the current text of the placed field of that name.
    bool GetNoteFieldText(QString& name) const;
    void FillNoteFields(const QVariant& argument = QVariant());
    // Expands "#cN:M" into the bracketed sum of columns N to M; false when a
    // range reaches beyond the shown columns.
    bool ExpandColumnRanges(QString& formula) const;
    // The text a view shows for a cell of the rows (scaled once the scale
    // factors apply).
    QString GetShownText(int row, int column) const;

    // Appends a row with its state; the rows grow by doubling, so loading
    // many rows moves them a few times only.
    int AddRow(const CKqStringArray& row, const QString& state);
    // Appends rows that share the empty row's state.
    void AddRows(const QVector<CKqStringArray>& rows);
    int GetRowCount() const;
    // The text of a cell as the rows hold it (unscaled): a shown column, or
    // a hidden cell after them; empty beyond the rows.
    QString CellText(int row, int cell) const;
    // An empty cell of the source's rows that shows no figure at all, not
    // a zero (CKqRowSource::ShowsNoFigure).
    bool CellShowsNoFigure(int row, int cell) const;
    // The cells of a row: the shown columns, then the hidden cells.
    CKqStringArray RowCells(int row) const;
    QString RowState(int row) const;
    // Every row, whatever holds it, as a source (save as text, a book's
    // page lines).
    const CKqRowSource& Rows() const { return m_rowsView; }
    // The rows become the records of the source; the computed columns are
    // computed again by ComputeFormulaColumns.
    void SetRowSource(std::unique_ptr<CKqRowSource> source);
    CKqRowSource* RowSource() const { return m_source.get(); }
    // Moves on whenever the rows of a source change through the document
    // (a new source, computed columns, print rows, their texts held): what
    // a view keeps of them is current while it stays.
    quint64 RowsStamp() const { return m_nRowsStamp; }
    // No rows at all.
    void ClearRows();
    // The rows of a source become texts of the document's own.
    void HoldRowTexts();
    // Rows put in between the rows for a printout (a book's carry lines),
    // each at the position it takes once all are in, in increasing order;
    // they are read as any row until they are taken out again.
    using PrintRow = CKqInsertedRow;
    void SetPrintRows(QVector<PrintRow> rows);
    QVector<PrintRow> TakePrintRows();
    bool HasPrintRows() const { return !m_printRows.isEmpty(); }
    const QVector<PrintRow>& PrintRows() const { return m_printRows; }
    // The computed columns of the rows from `first` on (rows appended to a
    // book read a few months at a time).
    void ComputeFormulaColumnsFrom(int first);
    // The source's rows from `first` on changed in place or were appended:
    // their computed columns follow, and what views keep of the rows.
    void SourceRowsChanged(int first);
    int GetColumnCount() const { return m_nColumns; }
    const Column& ColumnOf(int shownColumn) const {
        return m_columns.at(m_colFormula.at(shownColumn));
    }
    CKqDocTemplate* kqTemplate() const;

    // --- identity, set by the template before InitDocument ---
    fw::Database* m_pDB = nullptr;
    int m_nModuleNo = 0;
    int m_nFlag = 0;
    CKqFormEntry m_entry;
    int m_nOpenMode = 1;
    bool m_bReadOnly = true;

    CKqFormDef m_formDef;
    int m_nExtraCells = 0;

    // Shown columns: display width and formula index of each.
    int m_nColumns = 0;
    QVector<int> m_colWidths;
    QVector<int> m_colFormula;
    // Every formula of the definition.
    QVector<Column> m_columns;

    CStringRowArray m_rows;
    CKqStringArray m_rowStates;
    QVector<NoteLine> m_headLines;
    QVector<NoteLine> m_tailLines;
    bool m_bScaled = false;

protected:
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();
    void OnUpdateNotReadOnly(fw::CommandState& state);
    void OnUpdateProperties(fw::CommandState& state);

private:
    void ClearLayout();
    // The document's default definition in place of m_formDef.
    void MakeDefaultDefinition();
    // Builds the columns and note lines from m_formDef; the first malformed
    // column as a message (empty when all are sound).
    QString BuildColumns();
    QString CheckColumn(int formula);
    void PlaceNotes(int side, QVector<NoteLine>& lines);

    // The row of the document's rows under a row that counts the print
    // rows; -1 for a print row, whose cells are then in `print`.
    int BaseRow(int row, const PrintRow** print = nullptr) const;
    int BaseRowCount() const;
    QString BaseCell(int row, int cell) const;
    // The cells a row has.
    int CellCount(int row) const;

    // Every row as a source, for the readers that take one.
    class DocRows : public CKqRowSource {
    public:
        explicit DocRows(const CKqDoc* doc) : m_doc(doc) {}
        int RowCount() const override { return m_doc->GetRowCount(); }
        QString Cell(int row, int cell) const override { return m_doc->CellText(row, cell); }
        bool ShowsNoFigure(int row, int cell) const override {
            return m_doc->CellShowsNoFigure(row, cell);
        }

    private:
        const CKqDoc* m_doc;
    };

    mutable QString m_emptyState;
    std::unique_ptr<CKqRowSource> m_source;
    // The computed columns of a source's rows: the shown columns and, for
    // each, a text per row.
    QVector<int> m_computedColumns;
    QVector<QVector<QString>> m_computedTexts;
    QVector<PrintRow> m_printRows;
    DocRows m_rowsView{this};
    quint64 m_nRowsStamp = 0;
};
