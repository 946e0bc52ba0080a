#pragma once

#include <QByteArrayView>
#include <QString>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/db/statement.h"

// A hash of texts kept as bytes that also takes a view of bytes, so that a
// map keyed by std::string is looked up without making one.
struct TextBytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The texts of one result column, each distinct value made once: rows that
// repeat a date, a voucher number, a summary or an account then share one
// text instead of a copy each. A value repeated by the next row is found
// without a look-up.
template <typename Value>
class ColumnTexts {
public:
    using Entry = std::pair<const std::string, Value>;

    // The column's bytes in the current row with the value made for them,
    // made by make from the bytes when they are new.
    template <typename Make>
    const Entry& Get(const fw::Statement& row, int column, Make make) {
        const QByteArrayView bytes = row.columnUtf8(column);
        const std::string_view key(bytes.data() ? bytes.data() : "", size_t(bytes.size()));
        if (m_last && m_last->first == key) return *m_last;
        auto found = m_values.find(key);
        if (found == m_values.end())
            found = m_values
                        .emplace(std::string(key),
                                 make(QString::fromUtf8(key.data(), qsizetype(key.size()))))
                        .first;
        m_last = &*found;
        return *found;
    }

    // Calls visit with every entry made so far.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (const Entry& entry : m_values) visit(entry);
    }

private:
    std::unordered_map<std::string, Value, TextBytesHash, std::equal_to<>> m_values;
    const Entry* m_last = nullptr;
};
