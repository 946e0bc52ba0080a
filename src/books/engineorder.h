#pragma once

#include <QtGlobal>
#include <string_view>

#include "platform/db/sqltext.h"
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

inline int Compare(const SortValue& a, const SortValue& b, bool noCase) {
    if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
    if (a.kind == 0) return 0;
    if (a.kind == 1) return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    if (noCase && a.kind == 2)
        return fw::compareNoCase(QByteArrayView(a.bytes.data(), qsizetype(a.bytes.size())),
                                 QByteArrayView(b.bytes.data(), qsizetype(b.bytes.size())));
    const int c = a.bytes.compare(b.bytes);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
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
