/*
 * Adds the column variables "#c1", "#c2" and so on to the base evaluator. DefineColumns must set
 * up the columns before values are given or read, since both lists are accessed by index. Columns
 * is shared by pointer, so a child filled by CopyTo sees later changes as well.
 */
#include "forms/kqformcaculate.h"

#include "base/smallutil.h"

CKqFormCaculate::CKqFormCaculate() : m_columns(std::make_shared<Columns>()) {}

CKqFormCaculate::~CKqFormCaculate() = default;

CCaculate* CKqFormCaculate::CreateObject() const {
    return new CKqFormCaculate;
}

void CKqFormCaculate::CopyTo(CCaculate& child) const {
    CCaculateChild::CopyTo(child);
    if (auto* target = dynamic_cast<CKqFormCaculate*>(&child)) target->m_columns = m_columns;
}

void CKqFormCaculate::DefineColumns(const QVector<bool>& numeric) {
    m_columns->numeric = numeric;
    m_columns->values = QStringList();
    m_columns->values.resize(numeric.size());
}

int CKqFormCaculate::ColumnOfVariable(const QString& name) const {
    if (name.size() < 3 || !name.startsWith(QLatin1String("#c"))) return -1;
    int n = 0;
    for (qsizetype i = 2; i < name.size(); ++i) {
        const QChar c = name[i];
        // The limit of 1000 stops long digit strings before n can overflow; the largest n reached
        // is 10009.
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || n > 1000) return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    // "#c0" is refused here, and "#c1" is index 0.
    return n >= 1 && n <= ColumnCount() ? n - 1 : -1;
}

bool CKqFormCaculate::GetVariable(const QString& name, QString& value, int& type) {
    const int column = ColumnOfVariable(name);
    if (column < 0) return CCaculateChild::GetVariable(name, value, type);
    const QString& cell = m_columns->values.at(column);
    if (!m_columns->numeric.at(column)) {
        value = cell;
        type = TypeText;
        return true;
    }
    value = cell.trimmed();
    type = TypeNumber;
    if (!IsNumber(value)) {
        SetError(ErrNumber);
        return false;
    }
    return true;
}
