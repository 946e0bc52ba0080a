#pragma once

#include <QtGlobal>
#include <algorithm>
#include <string_view>

#include "platform/db/statement.h"

// Values compared as the engine orders them in an Order By: for lines read
// apart and put in one order here, in the order a statement would give.
namespace engineorder {

// One key: the storage class first (null, number, text, blob), then the
// value; texts compared by the key column's collation, NOCASE folding the
// ASCII letters, BINARY not.
struct SortValue {
    quint8 kind = 0;
    double number = 0;
    std::string_view bytes;  // a text or blob, kept by its reader
};

inline quint8 Kind(fw::Statement::Type type) {
    switch (type) {
        case fw::Statement::Type::Null:
            return 0;
        case fw::Statement::Type::Integer:
        case fw::Statement::Type::Float:
            return 1;
        case fw::Statement::Type::Text:
            return 2;
        default:
            return 3;
    }
}

inline unsigned char Folded(char c, bool noCase) {
    const auto u = static_cast<unsigned char>(c);
    return noCase && u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
}

inline int Compare(const SortValue& a, const SortValue& b, bool noCase) {
    if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
    if (a.kind == 0) return 0;
    if (a.kind == 1) return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    const bool fold = noCase && a.kind == 2;
    const size_t n = std::min(a.bytes.size(), b.bytes.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = Folded(a.bytes[i], fold), y = Folded(b.bytes[i], fold);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.bytes.size() < b.bytes.size() ? -1 : a.bytes.size() > b.bytes.size() ? 1 : 0;
}

// The column of the statement's current row as a key; its bytes valid until
// the statement moves.
inline SortValue ColumnValue(const fw::Statement& row, int column) {
    SortValue v;
    v.kind = Kind(row.columnType(column));
    if (v.kind == 1) {
        v.number = row.columnDouble(column);
    } else if (v.kind > 1) {
        const QByteArrayView bytes = row.columnUtf8(column);
        v.bytes = std::string_view(bytes.data() ? bytes.data() : "", size_t(bytes.size()));
    }
    return v;
}

}  // namespace engineorder
