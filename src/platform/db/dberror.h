#pragma once

#include <QString>
#include <stdexcept>

namespace fw {

// The one exception type of the data layer: an engine error, a statement the
// Jet dialect translator cannot take, or a file that cannot be opened or created.
// text() is the engine's own message (or ours where the engine has none).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text, int code = 0)
        : std::runtime_error(text.toStdString()), m_text(text), m_code(code) {}
    const QString& text() const { return m_text; }
    int code() const { return m_code; }

private:
    QString m_text;
    int m_code;
};

}  // namespace fw
