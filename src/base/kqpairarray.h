#pragma once

#include <QtGlobal>
#include <utility>
#include <vector>

// A growable array of pairs of 32-bit integers, copied by value (the form
// documents keep positions and widths of note fields in it).
class CKqPairArray {
public:
    using Pair = std::pair<qint32, qint32>;

    int GetSize() const { return int(m_pairs.size()); }
    const Pair& GetAt(int i) const { return m_pairs[size_t(i)]; }
    Pair& ElementAt(int i) { return m_pairs[size_t(i)]; }
    // Appends a pair and returns its index.
    int Add(qint32 first, qint32 second) {
        m_pairs.emplace_back(first, second);
        return GetSize() - 1;
    }
    void RemoveAll() { m_pairs.clear(); }

private:
    std::vector<Pair> m_pairs;
};
