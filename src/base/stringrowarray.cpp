/*
 * Grows a vector of rows by a step of its own: the methods that add rows call reserveFor before
 * they touch the vector, so the vector's own growth rule does not come into play.
 */
#include "base/stringrowarray.h"

#include <algorithm>

void CStringRowArray::reserveFor(int needed) {
    const int capacity = GetCapacity();
    if (needed <= capacity) return;
    // A full array of 100 rows has step 12 and asks for room for 112; with 20 rows the lower limit
    // 4 applies.
    const int step = m_growBy > 0 ? m_growBy : std::clamp(GetSize() / 8, 4, 1024);
    m_rows.reserve(size_t(std::max(capacity + step, needed)));
}

int CStringRowArray::Add(const CKqStringArray& row) {
    reserveFor(GetSize() + 1);
    m_rows.push_back(row);
    return GetSize() - 1;
}

void CStringRowArray::SetSize(int n, int growBy) {
    if (growBy != -1) m_growBy = std::max(growBy, 0);
    if (n <= 0) {
        m_rows.clear();
        m_rows.shrink_to_fit();
        return;
    }
    reserveFor(n);
    m_rows.resize(size_t(n));
}

void CStringRowArray::SetAtGrow(int i, const CKqStringArray& row) {
    if (i < 0) return;
    if (i >= GetSize()) SetSize(i + 1);
    m_rows[size_t(i)] = row;
}

void CStringRowArray::InsertAt(int i, const CKqStringArray& row) {
    i = std::clamp(i, 0, GetSize());
    reserveFor(GetSize() + 1);
    m_rows.insert(m_rows.begin() + i, row);
}

void CStringRowArray::RemoveAt(int i, int count) {
    if (i < 0 || count <= 0 || i >= GetSize()) return;
    // A count reaching past the end removes just the rows that are left.
    count = std::min(count, GetSize() - i);
    m_rows.erase(m_rows.begin() + i, m_rows.begin() + i + count);
}
