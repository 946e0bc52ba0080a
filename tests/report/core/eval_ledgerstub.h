#pragma once

// A stand-in for the ledger module: it answers a few data-fetch functions the
// way the ledger does, through the evaluator's data-file choice and condition
// builders, on a small entry table TESTPZ(KNO, TT, CER, MK, JE) of the year
// data file. Tests and the benchmark register it in the application's module
// list.

#include "base/kqdatatype.h"
#include "base/kqdbset.h"
#include "platform/db/dberror.h"
#include "report/caculatechild.h"
#include "shell/kqvar.h"

namespace kqtest {

class LedgerStub : public CKqDataType {
public:
    LedgerStub() {
        m_nModuleNo = 1;
        m_strTabLabel = QStringLiteral("复式账");
    }

    int CallFormulaFunction(CCaculate* caller, const QString& name, const QString& arguments,
                            QString& value, int& type) override {
        auto* eval = dynamic_cast<CCaculateChild*>(caller);
        if (!eval) return 0;
        if (name == QLatin1String("pzt")) return Period(*eval, arguments, value, type);
        if (name == QLatin1String("k")) return Amount(*eval, arguments, value, type);
        if (name == QLatin1String("t")) return Before(*eval, arguments, value, type);
        return 0;
    }

    void GetDefaultVariables(CKqVarList& list) override {
        list.Add(CKqVar(QStringLiteral("#z"), QStringLiteral("zw()"), 5,
                        QStringLiteral("当前账务数据文件名")));
        list.Add(
            CKqVar(QStringLiteral("#n"), QStringLiteral("pzt(0)"), 4, QStringLiteral("凭证年")));
        list.Add(
            CKqVar(QStringLiteral("#y"), QStringLiteral("pzt(1)"), 4, QStringLiteral("凭证月")));
    }

    // Creates the entry table the functions read.
    static void CreateEntryTable(fw::Database& db) {
        db.execute(QStringLiteral(
            "CREATE TABLE TESTPZ (KNO CHAR(20), TT CHAR(2), CER CHAR(10), MK CHAR(1), JE DOUBLE)"));
    }

private:
    static QString Argument(const QString& arguments, int index) {
        int start = 0, end = 0;
        return CCaculate::GetArgument(arguments, index, start, end);
    }

    static bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

    // pzt(k): year (0), month (1) or day of the evaluation's period.
    int Period(CCaculateChild& eval, const QString& arguments, QString& value, int& type) {
        if (!eval.CheckArgCount(arguments, 1)) return -1;
        std::unique_ptr<CCaculate> child = eval.CreateChild();
        double k = 0;
        if (!child->EvaluateNumber(Argument(arguments, 0), k)) {
            eval.CopyError(*child);
            return -1;
        }
        const CKqbbRef& period = eval.m_defaultRef;
        value = QString::number(k == 0 ? period.m_nYear : k == 1 ? period.m_nMonth : period.m_nDay);
        type = CCaculate::TypeNumber;
        return 1;
    }

    // The data file of a file argument, "#z" when there is none.
    static bool OpenFile(CCaculateChild& eval, const QString& argument) {
        std::unique_ptr<CCaculate> child = eval.CreateChild();
        QString name;
        int type = 0;
        if (!eval.EvaluateWithChild(*child, Blank(argument) ? QStringLiteral("#z") : argument, name,
                                    type))
            return false;
        return eval.OpenDataFile(name);
    }

    static int Sum(CCaculateChild& eval, const QString& where, QString& value, int& type) {
        try {
            value = CCaculate::NumberText(QueryScalarDouble(
                eval.GetCurDataFile(),
                QStringLiteral("SELECT Sum(JE) FROM TESTPZ WHERE MK='4' AND ") + where));
        } catch (const fw::DbError&) {
            eval.SetError(CCaculateChild::ErrOpenDatabase);
            return -1;
        }
        type = CCaculate::TypeNumber;
        return 1;
    }

    // k(code [, months [, file]]): the amounts of the codes in the months.
    int Amount(CCaculateChild& eval, const QString& arguments, QString& value, int& type) {
        if (!eval.CheckArgCountRange(arguments, 1, 3)) return -1;
        if (!OpenFile(eval, Argument(arguments, 2))) return -1;
        QString code = Argument(arguments, 0).trimmed();
        if (!eval.BuildCodeCondition(code, QStringLiteral("KNO"), QStringLiteral("-"))) return -1;
        QString where = code;
        QString months = Argument(arguments, 1).trimmed();
        if (!months.isEmpty()) {
            if (!eval.BuildMonthCondition(months, CCaculateChild::MonthsThemselves,
                                          QStringLiteral("TT"), QStringLiteral("CER")))
                return -1;
            where += QStringLiteral(" AND ") + months;
        }
        return Sum(eval, where, value, type);
    }

    // t(code, month): the amounts of the code before the month.
    int Before(CCaculateChild& eval, const QString& arguments, QString& value, int& type) {
        if (!eval.CheckArgCount(arguments, 2)) return -1;
        if (!OpenFile(eval, QString())) return -1;
        QString code = Argument(arguments, 0).trimmed();
        QString month = Argument(arguments, 1).trimmed();
        if (!eval.BuildCodeCondition(code, QStringLiteral("KNO"), QStringLiteral("-")) ||
            !eval.BuildMonthCondition(month, CCaculateChild::BeforeMonth, QStringLiteral("TT"),
                                      QStringLiteral("CER")))
            return -1;
        return Sum(eval, code + QStringLiteral(" AND ") + month, value, type);
    }
};

}  // namespace kqtest
