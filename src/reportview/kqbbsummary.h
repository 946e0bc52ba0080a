#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "report/kqbbref.h"
#include "reportview/kqbbsumscript.h"

// One summary into the open sub-table (the target): the sources of a source
// list are opened and their number cells added into the target's, each
// divided by 10^reduction and written with at most the chosen decimals.
//
// Each run starts from the target's values as they were read, so a run that
// stops half-way and is started again adds no source twice.
//
// Run shows its refusals ("无可汇总的报表！", "目标表号有误！") as error boxes
// and asks, through the interaction, whether to go on past a source that
// cannot be opened or whose size differs; it answers false when it stops.
// Nothing here throws.
class CKqbbSummary {
public:
    // The target: its name, its rows and columns, its values (the
    // sub-table's texts), the sheet's number formats (per cell; x < 0 a text
    // cell) and its report and sub-table numbers.
    CKqbbSummary(const QString& name, int rows, int columns, const QStringList& values,
                 const QVector<CKqbbPair>& formats, int reportNo, const QString& subNo);

    // Sums the named sources into the target with the settings; true when
    // every source was added or skipped, the result then in Values().
    bool Run(const QStringList& names, const CKqbbSumScript::Settings& settings);

    // The target's values after the last complete run (as read before one).
    const QStringList& Values() const { return m_target.m_aValues; }
    const CKqbbRef& Target() const { return m_target; }

    // Empties every cell of the values that has a number format and holds a
    // number.
    void ClearNumbers(CKqbbRef& values) const;
    // Opens and adds one source into `sum`; false when the user chose to stop.
    bool AddSource(const QString& name, const CKqbbSumScript::Settings& settings,
                   CKqbbRef& sum) const;

private:
    bool HasNumberFormat(qsizetype cell) const {
        return cell < m_formats.size() && m_formats.at(cell).x >= 0;
    }

    CKqbbRef m_target{CKqbbRef::NoPeriod{}};
    QVector<CKqbbPair> m_formats;
    int m_reportNo;
    QString m_subNo;
};
