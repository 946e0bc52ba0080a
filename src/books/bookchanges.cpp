#include "books/bookchanges.h"

#include <QSet>
#include <cmath>
#include <memory>

#include "ledger/monthmarks.h"
#include "platform/db/sqltext.h"
#include "platform/db/statement.h"

CBookChanges::CBookChanges(fw::Database* db, const QList<fw::BoundSql>& accounts, bool reviewedOnly,
                           int firstMonth, int lastMonth)
    : m_db(db),
      m_accounts(accounts),
      m_reviewedOnly(reviewedOnly),
      m_firstMonth(firstMonth),
      m_lastMonth(lastMonth) {}

void CBookChanges::Take() {
    m_taken = true;
    m_stamp = m_db->changeStamp();
    TakeMarks(SchemaVersion());
}

void CBookChanges::TakeMarks(qint64 schema) {
    m_schema = schema;
    m_marked = CMonthMarks::Present(m_db);
    m_last = m_marked ? CMonthMarks::Last(m_db) : 0;
}

CBookChanges::Changes CBookChanges::Since(const CBookPosition& at) {
    if (!m_taken) return Changes::All();
    const fw::Database::ChangeStamp now = m_db->changeStamp();
    if (now == m_stamp) return {};
    const bool reopened = now.opening != m_stamp.opening;
    m_stamp = now;
    // The file opened again (compacted, restored, imported: another file in
    // its place) or a new schema: lines may have been written past the
    // marks' triggers, and the marks numbered anew.
    if (const qint64 schema = SchemaVersion(); reopened || schema != m_schema) {
        TakeMarks(schema);
        return Changes::All();
    }
    if (!m_marked) return Changes::All();
    const qint64 last = CMonthMarks::Last(m_db);
    // Marks that went back were written otherwise: they tell nothing.
    if (last < m_last) {
        m_last = last;
        return Changes::All();
    }
    Changes changes;
    if (last == m_last) return changes;
    const std::unique_ptr<fw::Statement> marks = m_db->prepareNative(
        QStringLiteral("SELECT KNO,jet_val(TT),K,V,TT,T FROM P0CHANGE WHERE V>?") +
        QLatin1String(m_reviewedOnly ? " AND R=1" : ""));
    marks->bind({m_last});
    m_last = last;
    QSet<QString> keys;
    while (marks->step()) {
        const double month = marks->columnDouble(1);
        const bool opening = marks->columnInt(2) == 0 || month < m_firstMonth;
        // A month the book does not hold.
        if (!opening && (month > m_lastMonth || month != std::floor(month))) continue;
        if (!OfTheBook(marks->columnUtf8(0).toByteArray(), marks->columnInt(3))) continue;
        const int position = opening ? 0 : int(month);
        changes.places |= quint64(1) << qBound(0, position, 63);
        // Each key once, however many lines of it changed.
        if (!opening) {
            const QString account = marks->columnText(0), text = marks->columnText(4);
            const QString key = QString::number(position) + u'\n' + account + u'\n' + text;
            if (!keys.contains(key)) {
                keys.insert(key);
                changes.keys.append({position, account, text});
            }
        }
        // The day of a line read when the month is the one being read.
        Changes::Days day;
        const bool text = marks->columnType(5) == fw::Statement::Type::Text;
        if (!opening) {
            if (text)
                day.first = day.last = marks->columnUtf8(5).toByteArray();
            else
                day.whole = true;
            changes.days[position].Add(day);
        }
        const bool dayRead = position == at.nextMonth && at.cut &&
                             (!text || fw::compareNoCase(day.first, at.cutDate) <= 0);
        if (position < at.nextMonth || dayRead) {
            changes.read = true;
            changes.from = qMin(changes.from, position);
        }
        // The days of the month being read after the cut are still to read.
        if (position >= at.nextMonth && !dayRead) changes.unread = true;
    }
    return changes;
}

void CBookChanges::Changes::Days::Add(const Days& other) {
    if (whole || other.whole) {
        whole = true;
        return;
    }
    if (first.isNull() || fw::compareNoCase(other.first, first) < 0) first = other.first;
    if (last.isNull() || fw::compareNoCase(other.last, last) > 0) last = other.last;
}

bool CBookChanges::OfTheBook(const QByteArray& account, qint64 number) {
    const auto known = m_ofTheBook.constFind(account);
    if (known != m_ofTheBook.constEnd()) return *known;
    // The book's reads over the mark's own code, which the marks keep as the
    // lines do: the reads select it as they select its lines. The mark's
    // row is found by its number.
    fw::BoundSql where{QStringLiteral("V=?"), {number}};
    where.andAlso(fw::inBrackets(fw::joinBound(m_accounts, QStringLiteral(" Or "))));
    const std::unique_ptr<fw::Statement> mark =
        m_db->prepare(QStringLiteral("Select Count(*) From P0CHANGE Where ") + where.sql);
    mark->bind(where.params);
    const bool of = mark->step() && mark->columnInt(0) > 0;
    m_ofTheBook.insert(account, of);
    return of;
}

qint64 CBookChanges::SchemaVersion() const {
    const std::unique_ptr<fw::Statement> version =
        m_db->prepareNative(QStringLiteral("PRAGMA schema_version"));
    return version->step() ? version->columnInt(0) : 0;
}
