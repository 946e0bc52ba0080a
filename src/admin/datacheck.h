#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "platform/db/database.h"

// One check subject of the data relation check: a number, a title and a
// formula whose value is zero while the relation holds.
struct CCheckSubject {
    int number = 0;
    QString title;
    QString formula;
};

// The data relation check of a year data file: its subjects (parameter
// group 9005), their storage, copy and paste, and their evaluation for a
// month with the report evaluator and the shell's own variables.
//
// Errors. Every call that reaches the database throws fw::DbError; none
// shows a message. ParsePaste answers a refusal text instead.
class CDataCheck {
public:
    static constexpr int kGroup = 9005;
    static constexpr int kMaxText = 200;  // GBK bytes
    static constexpr int kMaxNumber = 9999;

    // What a check gives a subject (also the image index of its row).
    enum Result { NotTested = 0, Unevaluable = 1, Holds = 2, Fails = 3 };

    CDataCheck(fw::Database* db, int year) : m_db(db), m_year(year) {}

    // The subjects in number order.
    QList<CCheckSubject> Load() const;
    bool Exists(int number) const;
    // One above the largest number; 1 when there is none.
    int NextNumber() const;
    // Adds a subject, or replaces the subject of the old number (which may
    // differ from its new one), in one transaction.
    void Save(const CCheckSubject& subject, int oldNumber = -1);
    void Delete(int number);
    // The subject dialog's store: a new subject, or one whose number changed,
    // may not take a number in use. Answers the refusal; empty when saved.
    QString Store(const CCheckSubject& subject, int oldNumber = -1);

    // The shell's default variables (module 0, set 0) written when the
    // year data file holds no variable of module 0; true when written.
    bool EnsureDefaultVariables();

    // The clipboard text of subjects: each title and formula on a line.
    static QString CopyText(const QList<CCheckSubject>& subjects);
    // The pairs of a clipboard text; a refusal when the text does not
    // parse or a title or formula would be refused if it were typed (then
    // nothing is taken).
    static QString ParsePaste(const QString& text, QList<CCheckSubject>& subjects);
    // Adds pasted subjects with the next free numbers, in one transaction;
    // answers their numbers. Throws fw::DbError also when the numbers would
    // pass four digits (nothing is added then).
    QList<int> Paste(const QList<CCheckSubject>& subjects);

    // Evaluates the formulas for the month (1 to 12) of the year, each
    // result by the subject's number.
    QMap<int, Result> Run(const QList<CCheckSubject>& subjects, int month) const;
    // The result of one value: below 0.1 in magnitude the relation holds.
    static Result ResultOf(double value) { return qAbs(value) < 0.1 ? Holds : Fails; }

private:
    fw::Database* m_db;
    int m_year;
};
