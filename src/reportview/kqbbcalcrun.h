#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "report/caculatechild.h"
#include "report/kqbbdocstate.h"

// One run of calculation (the data-fetch formulas) or audit (the audit
// formulas) over the region of a report, cell by cell, apart from the
// dialog that shows it. The run writes only into its own arrays; the caller
// stores them into the sheet when the user confirms.
//
// Calculation walks each range in passes: pass 0 evaluates the formulas
// without a label, pass n those labelled "n:", and a range is walked again
// until every cell was counted in its own pass. Labels have at most two
// digits, so a range is walked at most kMaxPasses times, also when a
// corrected formula names a pass already done.
//
// Nothing here throws or shows anything; formula errors become the hint
// (calculation) or the listed result (audit).
//
// A cell whose data file could not be read (another program's write
// outlasted the read's patience, the person gave the wait up, or the engine
// failed to read it) stops the run there, whether it pauses at failing
// formulas or not: the hint says the read's words, or that the calculation
// was given up, and the run is not finished, so that nothing it has not
// calculated is confirmed; going on reads the file again. The cell's value
// is emptied, so a cell stepped past keeps no figure of an earlier
// calculation as if this run had made it.
class CKqbbCalcRun {
public:
    enum Mode { Calculation = 0, Audit = 1 };
    static constexpr int kMaxPasses = 100;

    // One listed line of the audit.
    struct AuditLine {
        QString cell;
        QString note;
        QString result;
        QString formula;
    };

    // The region comes from the document's selection; name is the report's
    // name as formulas and the caption see it.
    CKqbbCalcRun(const CKqbbDocState& doc, Mode mode, const QString& name);

    // The ranges of a selection: the whole sheet for a current cell alone,
    // that cell while its text is edited, else the extra ranges and then
    // the current range (normalised).
    static QVector<CKqbbRect> RegionOf(const CKqbbData& sheet);
    QString RegionText() const;

    // Sets up the evaluator: the formulas, the current report's values and
    // variables, labels and (calculation) passes; the run starts at the
    // top-left cell of the first range.
    void Prepare();
    // Takes the current cell's formula into the run.
    void LoadCell();
    // Calculation: evaluates the current cell's formula into the values;
    // false for a formula that cannot be evaluated.
    bool EvaluateCell();
    // Audit: evaluates the audit formula; the line is filled when the cell
    // is listed (listed true). False for a formula that cannot be evaluated.
    bool AuditCell(AuditLine& line, bool& listed);
    // Moves to the next cell (counting passes in calculation); false after
    // the last one.
    bool NextCell();
    // Runs from the current cell to the end, or (pause) to the first cell
    // whose formula fails, reading each data file in one read for all its
    // cells (CFormulaRead); audit lines go to `listed`. It stops at a cell
    // whose data file could not be read, paused or not. True when it
    // stopped at a failing cell.
    bool RunToEnd(bool pause, QList<AuditLine>* listed = nullptr);
    // Evaluates (or audits) the current cell and counts it in its pass;
    // audit lines go to `listed`, a cell listed again replacing its line.
    // False for a formula that cannot be evaluated.
    bool EvaluateCurrent(QList<AuditLine>* listed = nullptr);
    // One step of "下一个": on to the next cell and evaluate it.
    void StepNext(QList<AuditLine>* listed = nullptr);
    // The formula of the current cell as the user corrected it.
    void SetCurrentFormula(const QString& formula);

    bool Finished() const { return m_nRange >= m_ranges.size(); }
    // The current cell failed because its data file could not be read.
    bool ReadFailed() const { return m_bReadFailed; }
    bool AtStart() const;

    const QVector<CKqbbRect>& Ranges() const { return m_ranges; }
    const QStringList& Formulas() const { return m_formulas; }
    // The values as the run left them (the evaluator's current report).
    const QStringList& Values() const { return m_eval.m_defaultRef.m_aValues; }
    int Column() const { return m_nColumn; }
    int Row() const { return m_nRow; }
    int Pass() const { return m_eval.m_nWantedLabel; }

    QString m_strFormula;
    QString m_strCellName;
    QString m_strResult;
    QString m_strHint;

private:
    int Index() const { return m_nColumn + m_nRow * m_doc.m_data.nColNum; }
    void StartRange();
    // Notes whether a failure's code is that of a data file that could not
    // be read; true when it is.
    bool NoteReadFailure(int code);
    // Counts the current cell once in the pass it belongs to.
    void Count(bool inPass);

    const CKqbbDocState& m_doc;
    Mode m_mode;
    QString m_strName;
    QVector<CKqbbRect> m_ranges;
    int m_nColumn = 0;
    int m_nRow = 0;
    int m_nRange = 0;
    int m_nPassCounter = 0;
    bool m_bCounted = false;
    bool m_bReadFailed = false;
    QStringList m_formulas;
    CCaculateChild m_eval;
};
