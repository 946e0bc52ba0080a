#include <QByteArrayView>
#include <algorithm>

#include "ledger/linetotals.h"
#include "ledger/linetotalsparts.h"
#include "platform/db/recordset.h"

// The totals read back: as the tables hold them and as the lines give them,
// for a check to compare, and the waiting lines as balance totals.

using namespace linetotals;

namespace {

// Rows of a native query, each as the table's name and its fields' texts
// joined by "|"; doubles are written with four decimals.
void AddRows(fw::Database* db, const Totals& t, const QString& sql, QStringList& rows) {
    fw::Recordset rs(*db);
    for (rs.openNative(sql); !rs.isEOF(); rs.moveNext()) {
        QStringList fields{QLatin1String(t.table)};
        for (int i = 0; i < rs.columnCount(); ++i) {
            if (rs.isNull(i))
                fields << QStringLiteral("NULL");
            else if (qstrcmp(t.columns.at(i).type, "DOUBLE") == 0)
                fields << QString::number(rs.getDouble(i), 'f', 4);
            else
                fields << rs.getText(i);
        }
        rows << fields.join(u'|');
    }
}

QString OrderByKey(const Totals& t) {
    return QStringLiteral(" ORDER BY ") + Names(t, true).join(u',');
}

}  // namespace

QStringList CLineTotals::Stored(fw::Database* db) {
    // What the tables hold once the waiting lines are added: added here and
    // taken back after the reading.
    fw::Transaction fold(*db);
    Fold(db);
    QStringList rows;
    for (const Totals* t : kTables)
        AddRows(db, *t,
                QStringLiteral("SELECT ") + Names(*t, false).join(u',') + QStringLiteral(" FROM ") +
                    QLatin1String(t->table) + OrderByKey(*t),
                rows);
    fold.rollback();
    return rows;
}

QStringList CLineTotals::Counted(fw::Database* db) {
    QStringList rows;
    for (const Totals* t : kTables) AddRows(db, *t, CountLines(*t) + OrderByKey(*t), rows);
    return rows;
}

namespace {

// The parts of a waiting line that P0BALPEND's values are made of, each
// read once: whether it is dated from the first date on, its review state,
// whether it is a debit or a credit, its voucher number, its sign, its
// amount and quantity and their balances (a NULL read as 0).
enum WaitingPart { Late, State, Debit, Credit, Voucher, Sign, MY, FMY, NU, FNU };

// A voucher number with more than blanks, as trim(CER)<>'' tests it.
bool NotBlank(QByteArrayView text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c != ' '; });
}

}  // namespace

CLineTotals::WaitingBalances::WaitingBalances(fw::Database* db, const QString& fromDate,
                                              const QString& toDate, const fw::BoundSql& accounts) {
    // The accounts' condition selects the waiting lines as the lines' own
    // query selects the lines.
    QString sql = QStringLiteral(
        "Select KNO,iif(T>=?,1,0),MK,iif(F>0,1,0),iif(F<0,1,0),CER,S,MY,F*MY,NU,F*NU From P0PEND "
        "Where KNO Is Not Null And T Is Not Null And T<=?");
    fw::SqlParams params{fromDate, toDate};
    if (!accounts.isEmpty()) {
        sql += QStringLiteral(" And ") + accounts.sql;
        params += accounts.params;
    }
    m_statement = db->prepare(sql);
    m_statement->bind(params);
}

CLineTotals::WaitingBalances::~WaitingBalances() = default;

bool CLineTotals::WaitingBalances::Next() {
    if (!m_statement->step()) return false;
    const fw::Statement& row = *m_statement;
    m_fromDate = row.columnInt(1 + Late) != 0;
    // A line is reviewed (MK='4') or not: its values go to one half, 0
    // times its sign to the other, as the view's columns give them. A NULL
    // voucher number or state is blank.
    const double sign = row.columnDouble(1 + Sign);
    const bool movement = row.columnType(1 + Voucher) != fw::Statement::Type::Null &&
                          NotBlank(row.columnUtf8(1 + Voucher));
    const bool debit = movement && row.columnInt(1 + Debit) != 0;
    const bool credit = movement && row.columnInt(1 + Credit) != 0;
    const bool reviewed = row.columnType(1 + State) != fw::Statement::Type::Null &&
                          row.columnUtf8(1 + State) == QByteArrayView("4");
    const double my = row.columnDouble(1 + MY), nu = row.columnDouble(1 + NU);
    const Values::iterator own = m_values.begin() + (reviewed ? 0 : 6);
    const Values::iterator other = m_values.begin() + (reviewed ? 6 : 0);
    own[0] = sign * (debit ? my : 0);
    own[1] = sign * (credit ? my : 0);
    own[2] = sign * row.columnDouble(1 + FMY);
    own[3] = sign * (debit ? nu : 0);
    own[4] = sign * (credit ? nu : 0);
    own[5] = sign * row.columnDouble(1 + FNU);
    std::fill(other, other + 6, sign * 0);
    return true;
}

QByteArrayView CLineTotals::WaitingBalances::Account() const {
    return m_statement->columnUtf8(0);
}

CLineTotals::KeptBalances::KeptBalances(fw::Database* db, const QString& fromDate,
                                        const QString& toDate, const fw::BoundSql& accounts,
                                        bool reviewedOnly, bool quantities)
    : m_fromDate(fromDate.toUtf8()), m_toDate(toDate.toUtf8()) {
    // The reviewed lines' sums, or all lines' with the others' added.
    const auto column = [&](const char* side) {
        const QString name = QLatin1String(side) + QLatin1String(quantities ? "NU" : "MY");
        return reviewedOnly ? name : name + QStringLiteral("+U") + name;
    };
    QString sql = QStringLiteral("Select KNO,T0,T1,") + column("D") + u',' + column("C") + u',' +
                  column("B") + QStringLiteral(" From P0BAL Where T0<=?");
    fw::SqlParams params{toDate};
    if (!accounts.isEmpty()) {
        sql += QStringLiteral(" And ") + accounts.sql;
        params += accounts.params;
    }
    m_statement = db->prepare(sql);
    m_statement->bind(params);
}

CLineTotals::KeptBalances::~KeptBalances() = default;

bool CLineTotals::KeptBalances::Next() {
    if (!m_statement->step()) return false;
    const fw::Statement& row = *m_statement;
    // The dates compared as the query of the lines compares them (the
    // columns' NOCASE order). A first date up to toDate is a text; a last
    // date may be NULL, which lies on no side of a bound, or a blob, which
    // lies after every text.
    // A total from fromDate on reaches across a bound only past toDate; one
    // that starts before it, also when its last date reaches fromDate.
    const bool fromFirst = fw::compareNoCase(row.columnUtf8(1), m_fromDate) >= 0;
    bool across = false;
    switch (row.columnType(2)) {
        case fw::Statement::Type::Null:
            break;
        case fw::Statement::Type::Blob:
            across = true;
            break;
        default: {
            const QByteArrayView last = row.columnUtf8(2);
            across = (!fromFirst && fw::compareNoCase(last, m_fromDate) >= 0) ||
                     fw::compareNoCase(last, m_toDate) > 0;
        }
    }
    m_inPeriod = fromFirst;
    m_across = across;
    for (int k = 0; k < 3; ++k) m_values[size_t(k)] = row.columnDouble(3 + k);
    return true;
}

QByteArrayView CLineTotals::KeptBalances::Account() const {
    return m_statement->columnUtf8(0);
}
