#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace fw {
class Database;
}

// What the account directory lists and answers, without its window: the
// columns of its mode, the rows of one level of the chart with their texts
// (and, with opening balances, the level's debit and credit totals), which
// accounts can be walked into, where the list starts, the commands a
// selection and the operator's right allow, and the query mode's months.
//
// Deleting and pasting accounts also live here, each with its log entry.
//
// Errors. ReadLevel, CodeExists, IsLeafCode, CanOpenCode, ResolveStart,
// IsReferenced, CanDeleteAccount, DeleteAccount and PasteAccount throw
// fw::DbError (a delete or a paste that fails part-way leaves the chart as it
// was); the rest touch no database. PasteAccount shows the coded record's
// refusals through the interaction seam; nothing else is shown.
class CAccountDirectory {
public:
    enum class Mode { Maintain, OpeningBalances, Query };
    enum class Align { Left, Right, Centre };
    struct Column {
        QString caption;
        int width;
        Align align;
    };
    struct Row {
        QString code;
        QString name;
        QStringList texts;  // one per column
        double quantity = 0;
        double amount = 0;  // opening balance, debit positive
    };
    struct Level {
        QString parent;  // its code, empty at the top level
        QString header;  // the parent's code, two blanks and its name
        bool multiColumnParent = false;
        QVector<Row> rows;
        double debit = 0, credit = 0;  // opening-balance totals of the rows
    };
    struct Start {
        QString level;   // the parent whose sub-accounts the list shows
        QString select;  // the account to select, empty for the first row
    };

    // book 1 is the main book (SUBT, P0), any other the second (XM, PX).
    // The opening-balance flag gives way to the query flag.
    CAccountDirectory(int book, fw::Database* db, int catalogMode, bool query,
                      bool openingBalances);

    Mode mode() const { return m_mode; }
    int catalogMode() const { return m_nCatalogMode; }
    bool IsMainBook() const { return m_nBook == 1; }
    QString ChartTable() const;

    QString Caption() const;
    QVector<Column> Columns() const;
    // The sub-accounts of a parent (the first level for an empty parent) in
    // code order, with their texts in this mode.
    Level ReadLevel(const QString& parent) const;
    // A number with `most` decimals, trailing zeros dropped down to `least`,
    // without separators.
    static QString DecimalText(double value, int least, int most);
    // A total as the totals row shows it: width 17, two decimals.
    static QString TotalText(double value);

    bool CodeExists(const QString& code) const;
    // Exactly one account is the code or lies below it.
    bool IsLeafCode(const QString& code) const;
    // Whether the account can show sub-accounts: it has some, or it is a
    // plain account that no asset card, auxiliary accounting or voucher
    // generator link ties to the lowest level.
    bool CanOpenCode(const QString& code) const;
    // A start code without its trailing "-": the level the list opens on
    // and the account selected there.
    Start ResolveStart(QString code) const;

    // Whether lines, cards or links still refer to the account or below it.
    bool IsReferenced(const QString& code) const;
    // Whether the account may go; else the refusal to show: the code in
    // quotes and "已被引用，不能删除！" or "已不存在！".
    bool CanDeleteAccount(const QString& code, QString& refusal) const;
    // Deletes the account with its sub-accounts and logs "删除科目：".
    void DeleteAccount(const QString& code) const;
    // Pastes an account of the source data file (this one or another)
    // under a new code: a cut moves it with its sub-accounts, a copy copies
    // them, and a copy in the main book keeps no voucher generator link.
    // A copy comes whole or not at all. Logs "移动：科目：" or "复制：科目："
    // with both codes; false when the chart refused it (said through the
    // interaction seam).
    bool PasteAccount(fw::Database* source, const QString& sourceCode, const QString& newCode,
                      bool cut) const;
    // The module whose rights and log the book's accounts fall under.
    int ModuleNo() const { return IsMainBook() ? 1 : 2; }

    // Right "11" of the book's module: "0111" or "0211".
    QString EditRight() const;
    // Whether a command of the list or its buttons is enabled.
    static bool IsCommandEnabled(unsigned id, bool editRight, int selected, bool acceptOnOpen);
    // Whether 多栏账 shows for the current account text (query mode only):
    // not for an empty text or a lowest-level account.
    bool ShowsMultiColumn(const QString& account) const;

    // The query's months: empty when they are good, both then written with
    // two digits; else the message, and field is 1001 (start) or 1009 (end).
    static QString CheckMonths(QString& start, QString& end, int* field);

private:
    // The accounts that are the code or lie below it, in this data file
    // or another.
    int CountTree(const QString& code, fw::Database* db = nullptr) const;

    int m_nBook;
    fw::Database* m_pDB;
    int m_nCatalogMode;
    Mode m_mode;
};
