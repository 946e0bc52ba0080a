#pragma once

#include <QChar>
#include <QString>

namespace fw {
class TextFile;
}

// Checks a path that a user typed (a data folder, an export folder, a file
// name) before it is used, and creates a missing folder chain. The path may
// be written with "/" or "\"; it is kept with "/". Its root is "/" for an
// absolute path, "./", "../", ".." or "." for the forms that begin so,
// "//server/share/" for a network path, and the current folder (an empty
// root) for any other path. This platform has no drive letters, so a path
// with a drive ("D:...") names a drive that does not exist.
//
// Status codes, with GetStatusText's texts:
//   1 the path passed every check          0 the path is empty
//   2 it names an existing file            4 its root does not exist
//   5 a network path without a share     -1 forbidden characters or a bad root
// -21 a folder could not be created
class CKqFileNameChecker {
public:
    CKqFileNameChecker();
    explicit CKqFileNameChecker(const QString& path);
    virtual ~CKqFileNameChecker() = default;

    // When the status is 1 and the path names an existing entry that is not a
    // folder, the status becomes 2.
    void CheckExisting();
    // Creates the missing folders of the path, which becomes the checker's
    // path; status 1 on success.
    void CreateFolder(const QString& path);
    // Fills the status's text (empty for a code not listed above) and answers the status.
    int GetStatusText(QString& text) const;

    const QString& GetPath() const { return m_path; }
    const QString& GetExt() const { return m_ext; }
    const QString& GetTitle() const { return m_title; }
    // The drive of the path, or the share of a network path.
    const QString& GetDrive() const { return m_drive; }
    const QString& GetServer() const { return m_server; }
    int GetStatus() const { return m_status; }

private:
    // Splits m_path into root and rest, setting the status on failure.
    void Split(QString& root, QString& rest);
    static bool HasForbiddenChar(const QString& text);

    QString m_path;
    QString m_ext;
    QString m_title;
    QString m_drive;
    QString m_server;
    int m_status = 0;
};

// The letter of the fixed drive for the default data folder, or 0 when there
// is none; this platform has no drive letters, so it is always 0.
char GetFixedDrive();

// Reads one field of a text file: characters up to one of the delimiters; a
// delimiter met before any other character is skipped, so no field is empty.
// True when the end of the file was reached (the field holds what was read).
bool ReadFileField(fw::TextFile& file, QString& field, const QString& delimiters);
// Writes the field followed by the delimiter; false when the write fails.
bool WriteFileField(fw::TextFile& file, const QString& field, const QString& delimiter);

// Field n (from 0) of a text split at the delimiter; delimiters between two
// quote characters do not count (a null quote: no quoting) and the quotes
// stay in the field. Empty when there is no such field.
QString GetField(const QString& text, int n, QChar delimiter, QChar quote = QChar());

// True when every character is a decimal digit 0 to 9 (also for an empty text).
bool IsAllDigits(const QString& text);

// The computer's name, at most 15 characters; empty when unavailable.
QString GetLocalComputerName();
// The name of the user running the program; empty when unavailable.
QString GetLogonUserName();
