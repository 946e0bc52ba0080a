#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

#include "report/caculatechild.h"

// The evaluator of a form document's computed columns: the report evaluator
// with one variable per shown column, "#c1", "#c2", ... Column variables are
// values, never formula text: a text column gives its cell text, a numeric
// column the number its cell holds (an empty cell is zero; a cell that is no
// number fails the formula with the number error). Every other name goes to
// the report evaluator.
class CKqFormCaculate : public CCaculateChild {
public:
    CKqFormCaculate();
    ~CKqFormCaculate() override;

    // One variable per column (1-based in the formulas), numeric or text;
    // every value empty.
    void DefineColumns(const QVector<bool>& numeric);
    int ColumnCount() const { return int(m_columns->numeric.size()); }
    bool IsNumericColumn(int index) const { return m_columns->numeric.at(index); }
    // The value of column index (0-based): a number text without grouping
    // commas, or a text as it stands.
    void SetColumnValue(int index, const QString& value) { m_columns->values[index] = value; }
    const QString& ColumnValue(int index) const { return m_columns->values.at(index); }

    // The column index (0-based) a name "#c<n>" stands for; -1 when the name
    // is no column variable of this evaluator.
    int ColumnOfVariable(const QString& name) const;

    bool GetVariable(const QString& name, QString& value, int& type) override;
    void CopyTo(CCaculate& child) const override;

protected:
    CCaculate* CreateObject() const override;

private:
    struct Columns {
        QVector<bool> numeric;
        QStringList values;
    };
    // Shared with the children that evaluate function arguments.
    std::shared_ptr<Columns> m_columns;
};
