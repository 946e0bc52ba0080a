#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace fw {
class Database;
}

// A report group (a row of SheetTab): a family of report files opened by
// keyword values. The path format holds placeholders "<k>" for the values
// of keyword k of the group's format.
struct CKqbbGroup {
    int nNo = 0;
    int nFormat = 0;
    QString sNa;
    QString sPath;
    QString sFormatNa;  // the format's name, where a list shows it
};

// One numbered item of a group format: a format (FMT1), a keyword of it
// (FMT2) or a value of a keyword (FMT3).
struct CKqbbFormatItem {
    int nNo = 0;
    QString sNa;
};

// The report groups and group formats of a year data file (tables SheetTab,
// FMT1, FMT2, FMT3): reading them for the dialogs, composing the files of a
// group, and the checked writes with their log entries (module 3, operation
// 1 for groups, 0 for formats).
//
// Errors: Check* answer the message to show (empty when the input is
// acceptable); Save* answer false when the number is taken (nothing
// written); DeleteItem answers the refusal's message. Database failures
// throw fw::DbError, every write and its follow-ups in one transaction.
class CKqbbGroupStore {
public:
    // Levels of a group format's items.
    enum Level { FormatLevel = 0, KeywordLevel = 1, ValueLevel = 2 };

    explicit CKqbbGroupStore(fw::Database* db) : m_db(db) {}

    // The groups in number order, as the open-by-group dialog lists them.
    QVector<CKqbbGroup> ListGroups() const;
    // The groups whose format exists, with its name, as the group list shows them.
    QVector<CKqbbGroup> ListGroupsWithFormats() const;
    // The items of one level: formats, the keywords of a format, the values
    // of a keyword; in number order.
    QVector<CKqbbFormatItem> ListItems(int level, int format = 0, int keyword = 0) const;
    // The characters of the longest value of a keyword (6 when it has none).
    int LongestValue(int format, int keyword) const;

    // The files of a group: the path format with each keyword's placeholder
    // replaced by every selected value of that keyword (one path per value);
    // a keyword whose placeholder does not occur is skipped. Empty when a
    // placeholder that occurs has no value selected.
    static QStringList ComposePaths(const QString& pathFormat,
                                    const QList<QPair<int, QStringList>>& selections);

    // Trims the texts and checks a group; the message, or empty.
    static QString CheckGroup(int no, QString& name, QString& path);
    // Adds a group, or changes the group oldNo; false when the number is taken.
    bool SaveGroup(bool add, int oldNo, const CKqbbGroup& group);
    void DeleteGroup(int no);

    // Trims the name and checks an item; the message, or empty.
    static QString CheckItem(int no, QString& name);
    // Adds an item of a level, or changes item oldNo; a renumbered format or
    // keyword carries its number into its keywords, values and groups. False
    // when the number is taken (nothing written).
    bool SaveItem(int level, bool add, int format, int keyword, int oldNo, int no,
                  const QString& name);
    // Deletes an item with the items below it; the refusal's message when a
    // group still uses a format, else empty.
    QString DeleteItem(int level, int format, int keyword, int no);

private:
    fw::Database* m_db;
};
