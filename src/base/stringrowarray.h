#pragma once

#include <vector>

#include "base/kqstringarray.h"

// A growable array of text rows (the rows of a form document, the lines of a
// tab-separated file, the values of a report sheet). Rows are held by value.
// When room runs out it grows by the grow step, or with step 0 by an eighth of
// its size (at least 4, at most 1024 rows); rows move, their texts are not copied.
class CStringRowArray {
public:
    int GetSize() const { return int(m_rows.size()); }
    // Rows there is room for before the array must grow.
    int GetCapacity() const { return int(m_rows.capacity()); }

    // Appends a copy of the row and returns its index.
    int Add(const CKqStringArray& row);

    // Row i; the caller keeps i within the size.
    CKqStringArray& ElementAt(int i) { return m_rows[size_t(i)]; }
    const CKqStringArray& GetAt(int i) const { return m_rows[size_t(i)]; }
    CKqStringArray& operator[](int i) { return m_rows[size_t(i)]; }
    const CKqStringArray& operator[](int i) const { return m_rows[size_t(i)]; }

    // Resizes to n rows (new rows empty); a grow step other than -1 replaces
    // the stored one. Size 0 gives all room back.
    void SetSize(int n, int growBy = -1);

    // Stores a copy of the row at i, growing to i + 1 rows when needed.
    void SetAtGrow(int i, const CKqStringArray& row);

    // Inserts a copy of the row before index i (at the end for i = size).
    void InsertAt(int i, const CKqStringArray& row);
    void RemoveAt(int i, int count = 1);
    void RemoveAll() { SetSize(0); }

private:
    void reserveFor(int needed);

    std::vector<CKqStringArray> m_rows;
    int m_growBy = 0;
};
