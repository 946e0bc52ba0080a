#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "report/kqbbdata.h"

// What a formula needs of one report: its name, its size and its cell texts,
// loaded once and then read from memory. The record also carries the period
// and context values of an evaluation, which belong to the caller and to the
// modules' formula functions: filling the record with another report never
// changes them.
class CKqbbRef {
public:
    // Empty, with today's date as the period.
    CKqbbRef();
    // Empty, with no period: for a record that is overwritten at once.
    struct NoPeriod {};
    explicit CKqbbRef(NoPeriod) {}
    virtual ~CKqbbRef();
    CKqbbRef(const CKqbbRef& other) = default;
    CKqbbRef& operator=(const CKqbbRef& other) = default;

    // Not valid, no name, no cells; the period and context stay.
    void Clear();
    // Copies every field.
    void Copy(const CKqbbRef& other) { *this = other; }
    // Holds the given report; the period and context stay.
    void Set(const QString& name, int rows, int columns, const QStringList& values);
    // Fills the record from another one's report (name, counts and values only).
    void SetFrom(const CKqbbRef& other);

    // Loads a report: a ".ZRQ" or ".YMV" file, or (no extension) a report of
    // the report tables, possibly in another year data file. False, the record
    // unchanged, when it cannot be loaded; nothing is shown (a formula asks,
    // and its error says so).
    bool Open(const QString& name);

    // Adds the numbers of another report into this one, cell by cell over the
    // rows and columns both have: where this report's number format (formats,
    // per cell of this record) marks a number and both texts are numbers
    // (empty counts as 0), the other's number times 10^-power is added; the
    // sum is written with at most `decimals` decimals.
    void AddValues(const CKqbbRef& other, const QVector<CKqbbPair>& formats, int power,
                   int decimals);

    // Reduces a cell text of a ".ZRQ" report to its displayed characters: the
    // text before the first part separator without format codes. Texts of
    // other reports stay as they are.
    void CleanCellText(QString& text) const;

    // The cell text at (column, row); empty outside the report.
    QString CellText(int column, int row) const;
    bool IsValid() const { return m_bValid; }

    bool m_bValid = false;
    // The period of an evaluation.
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
    // Context texts and numbers of an evaluation.
    QString m_strText;
    QString m_strText1;
    QString m_strText2;
    QString m_strText3;
    QString m_strText4;
    double m_dNumber1 = 0;
    double m_dNumber2 = 0;
    // The report.
    QString m_strName;  // the report name or path as resolved
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    QStringList m_aValues;  // cell texts, index column + column count * row
    int m_nRowNum = 0;
    int m_nColNum = 0;
};
