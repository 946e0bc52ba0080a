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

// The error of an engine result code. The failures that a bookkeeper can
// meet in daily work (a full disk, a failing disk, another program writing
// to the file, a read-only or damaged file, no memory) are told in Chinese,
// saying what happened and that the failed work left the file as it was;
// any other code keeps the engine's own text. Work that only read
// (`reading`) and met another program's write is told that the data could
// not be read now, not that a change was lost.
DbError engineError(int code, const QString& engineText, bool reading = false);
// True for the errors that engineError tells in Chinese: the disk, the file,
// another writer or the memory failed rather than the statement, so further
// statements on the file would fail alike.
bool isEngineFailure(const DbError& error);
// True when the disk had no room for the work (the file or its journal
// could not grow).
bool isDiskFull(const DbError& error);

}  // namespace fw
