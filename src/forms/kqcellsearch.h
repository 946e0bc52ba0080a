#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace fw {
class Database;
}

// A rectangle of body cells: columns left to right and rows top to bottom,
// both ends included.
struct CKqCellRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    bool Contains(int row, int column) const {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    bool IsEmpty() const { return right < left || bottom < top; }
};

// Finding a text in the cells of a grid, apart from the grid. Nothing here
// throws.
namespace kqsearch {

// A cell's text matches: with the whole-cell flag when it equals the text
// exactly, else when it contains it; letter case counts.
bool CellMatches(const QString& cellText, const QString& find, bool wholeCell);

// Steps through the rectangle from the start cell: to the next column, after
// the rectangle's last column to its first one on the next row, after its
// last row back to its first row. Examines every cell of the rectangle at
// most once and stops when it comes back to the start cell, which is not
// examined. The first cell that `matches` accepts is given in row and
// column; false when there is none. The start may lie outside the rectangle.
bool FindCell(const CKqCellRect& rect, int startRow, int startColumn,
              const std::function<bool(int row, int column)>& matches, int& row, int& column);

}  // namespace kqsearch

// The remembered texts of the find and replace dialog, newest first, and its
// whole-cell flag, kept in the year data file's parameter rows. Reads and
// writes throw fw::DbError.
class CKqSearchHistory {
public:
    // The histories: texts found by Find, texts found by Replace and the
    // replacement texts.
    static constexpr int kFindTexts = 1000;
    static constexpr int kReplaceFindTexts = 1001;
    static constexpr int kReplaceTexts = 1002;
    static constexpr int kWholeCell = 1003;
    // The newest text has number 0; a history keeps numbers 0 to kMost.
    static constexpr int kMost = 50;

    explicit CKqSearchHistory(fw::Database* db) : m_pDB(db) {}

    // The texts of a history, newest first.
    QStringList Texts(int history) const;
    // Puts a text in front of a history unless the history already holds it
    // (letter case ignored); the oldest beyond kMost fall out. The text is
    // stored as typed.
    void Add(int history, const QString& text);
    // The stored whole-cell flag: 1, 0, or -1 when none was ever stored.
    int WholeCell() const;
    void SetWholeCell(bool whole);

private:
    fw::Database* m_pDB;
};
