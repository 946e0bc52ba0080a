#pragma once

#include <QString>
#include <functional>
#include <utility>

#include "base/kqstringarray.h"

// The rows of a form document or a list that it keeps as the records its
// query gave (the lines a search found, an account book's lines, the
// operation log's entries, a month's vouchers) instead of a text per cell:
// the text of a cell is written from its record when a window paints,
// prints, copies or saves that cell, so a year's worth of rows costs its
// records and nothing more.
//
// A form document's row has a cell per shown column in their order, then
// the hidden cells the document keeps after them; a list's row a cell per
// column. Nothing here throws.
class CKqRowSource {
public:
    virtual ~CKqRowSource() = default;
    virtual int RowCount() const = 0;
    // The text of a cell; empty beyond the rows or the row's cells.
    virtual QString Cell(int row, int cell) const = 0;
    // True for a cell left empty because no figure belongs there (a total
    // row that shows no balance), where an empty cell of a numeric column
    // stands for zero otherwise.
    virtual bool ShowsNoFigure(int /*row*/, int /*cell*/) const { return false; }
    // The first `count` cells of a row.
    CKqStringArray Cells(int row, int count) const {
        CKqStringArray cells;
        cells.reserve(count);
        for (int c = 0; c < count; ++c) cells.append(Cell(row, c));
        return cells;
    }
};

// A row put in between the rows of a source for a printout (a book's carry
// lines), at the position it takes once all such rows are in.
struct CKqInsertedRow {
    int position = 0;
    CKqStringArray cells;
};

// A source over an array of records (a QVector or CKqArray) and the
// function that writes the text of one cell of a record; with `noFigure`,
// the function that tells the cells of a record that show no figure.
template <class Records>
class CKqRecordRows : public CKqRowSource {
public:
    using Record = typename Records::value_type;
    using CellText = std::function<QString(const Record& record, int cell)>;
    using CellTest = std::function<bool(const Record& record, int cell)>;

    CKqRecordRows(Records records, CellText text, CellTest noFigure = {})
        : m_records(std::move(records)), m_text(std::move(text)), m_noFigure(std::move(noFigure)) {
        // The room the reading left over goes, unless the records are shared
        // still (squeezing would copy them all).
        if (m_records.isDetached()) m_records.squeeze();
    }

    int RowCount() const override { return int(m_records.size()); }
    QString Cell(int row, int cell) const override {
        if (row < 0 || row >= RowCount() || cell < 0) return QString();
        return m_text(m_records.at(row), cell);
    }
    bool ShowsNoFigure(int row, int cell) const override {
        if (!m_noFigure || row < 0 || row >= RowCount() || cell < 0) return false;
        return m_noFigure(m_records.at(row), cell);
    }

    const Records& records() const { return m_records; }
    // The records to change in place (a book that a reader brings up to
    // date as it goes on).
    Records& records() { return m_records; }
    // More records after the ones there (a book read a few months at a time).
    void Append(const Records& more) { m_records.append(more); }
    void Append(Records&& more) {
        if (m_records.isEmpty()) {
            m_records = std::move(more);
            return;
        }
        m_records.reserve(m_records.size() + more.size());
        for (auto& record : more) m_records.append(std::move(record));
    }

private:
    Records m_records;
    CellText m_text;
    CellTest m_noFigure;
};
