/*
 * Turns the children of an account into the columns of its multi-column book, walking one read of
 * them twice so that debit columns come first.
 */
#include "base/kqdata.h"
#include "books/columnledger.h"
#include "ledger/zwsubt.h"

int ReadColumnAccounts(bool mainBook, const QString& code, QStringList& codes, QStringList& names,
                       QVector<int>& widths, fw::Database* db) {
    CZwSubt account(mainBook ? 1 : 0);
    account.m_strValues[CZwSubt::KNO] = code;
    CKqDataArray children;
    account.ReadList(db, children, 2);
    int debitColumns = 0;
    for (const bool debitPass : {true, false}) {
        for (const CKqData& child : children) {
            const int direction = child.m_lValues.value(CZwSubt::DLF);
            if ((direction >= 0) != debitPass) continue;
            codes << child.m_strValues.value(CZwSubt::KNO);
            names << child.m_strValues.value(CZwSubt::NA);
            // A direction of 0 counts as debit but gets width 10; direction -1 with a stored width
            // of 8 gives 16.
            widths << (direction != 0 ? 2 * child.m_lValues.value(CZwSubt::DLW) : 2 * 5);
            if (debitPass) ++debitColumns;
        }
    }
    return debitColumns;
}
