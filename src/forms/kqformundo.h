#pragma once

#include <QString>
#include <QVector>

// One cell's text in a step of many cells.
struct CKqUndoCell {
    int row = 0;
    int column = 0;
    QString text;
    bool operator==(const CKqUndoCell&) const = default;
};

// One step of the grid's undo and redo: the state of a cell before an edit
// (the caret's byte index, the cell and its whole text). A paste of many
// cells is one step too: it holds every cell it changed with its text before
// the paste and, when the paste added rows, their number at the step's row
// (undoing removes them); a step that brings removed rows back holds their
// number negated and the texts of all their cells.
class CKqFormUndoRecord {
public:
    CKqFormUndoRecord() = default;
    CKqFormUndoRecord(int index, int row, int column, const QString& region, const QString& text)
        : m_nIndex(index), m_nRow(row), m_nColumn(column), m_strRegion(region), m_strText(text) {}
    virtual ~CKqFormUndoRecord() = default;
    CKqFormUndoRecord(const CKqFormUndoRecord&) = default;
    CKqFormUndoRecord& operator=(const CKqFormUndoRecord&) = default;

    void Set(int index, int row, int column, const QString& region, const QString& text) {
        *this = CKqFormUndoRecord(index, row, column, region, text);
    }
    // A step of many cells.
    bool IsBlock() const { return !m_aCells.isEmpty() || m_nRows != 0; }

    bool operator==(const CKqFormUndoRecord& other) const {
        return m_nIndex == other.m_nIndex && m_nRow == other.m_nRow &&
               m_nColumn == other.m_nColumn && m_strRegion == other.m_strRegion &&
               m_strText == other.m_strText && m_aCells == other.m_aCells &&
               m_nRows == other.m_nRows;
    }
    bool operator!=(const CKqFormUndoRecord& other) const { return !(*this == other); }

    int m_nIndex = 0;  // caret byte index before the edit
    int m_nRow = 0;
    int m_nColumn = 0;
    QString m_strRegion;
    QString m_strText;
    QVector<CKqUndoCell> m_aCells;  // the cells of a step of many cells
    int m_nRows = 0;                // rows added (> 0) or removed (< 0) at m_nRow
};

// A stack of undo steps, the top at the end, holding at most kLimit steps:
// pushing onto a full stack forgets the oldest step.
class CKqFormUndoArray {
public:
    static constexpr int kLimit = 1000;

    virtual ~CKqFormUndoArray() = default;

    void Push(const CKqFormUndoRecord& step) {
        if (m_steps.size() >= kLimit) m_steps.removeFirst();
        m_steps.append(step);
    }
    CKqFormUndoRecord Pop() { return m_steps.takeLast(); }
    const CKqFormUndoRecord& Top() const { return m_steps.last(); }
    bool IsEmpty() const { return m_steps.isEmpty(); }
    int GetSize() const { return int(m_steps.size()); }
    void RemoveAll() { m_steps.clear(); }

private:
    QVector<CKqFormUndoRecord> m_steps;
};
