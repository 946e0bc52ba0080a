#include "books/bookchanges.h"

#include <QHash>
#include <cmath>
#include <memory>

#include "books/booktotals.h"
#include "books/engineorder.h"
#include "books/ledgerlines.h"
#include "ledger/accountmarks.h"
#include "ledger/linetotals.h"
#include "platform/db/statement.h"

namespace {

qint64 Cents(double value) {
    return std::isfinite(value) ? std::llround(value * 100) : 0;
}

quint64 Mixed(quint64 x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

void CBookChanges::Digest::Add(qint64 n, double debit, double credit, QByteArrayView month) {
    lines += n;
    balance += Cents(debit - credit);
    amount += Cents(debit + credit);
    months += quint64(n) * Mixed(qHash(month));
}

CBookChanges::Digest CBookChanges::Digest::operator-(const Digest& other) const {
    return {lines - other.lines, balance - other.balance, amount - other.amount,
            months - other.months};
}

CBookChanges::CBookChanges(fw::Database* db, const QList<fw::BoundSql>& accounts,
                           const QString& stateFilter, bool reviewedOnly, int firstMonth,
                           int lastMonth)
    : m_db(db),
      m_accounts(accounts),
      m_state(stateFilter),
      m_reviewedOnly(reviewedOnly),
      m_firstMonth(firstMonth),
      m_lastMonth(lastMonth) {}

void CBookChanges::Take(const CBookPosition& at) {
    m_taken = true;
    m_stamp = m_db->changeStamp();
    m_schema = SchemaVersion();
    m_log = ReadLogEnd();
    TakeTotals(at);
}

void CBookChanges::TakeTotals(const CBookPosition& at) {
    m_marksKept = m_reviewedOnly && CAccountMarks::Present(m_db);
    m_marks = m_marksKept ? ReadMarks() : 0;
    m_digests = ReadDigests();
    m_partMonth = at.nextMonth;
    m_part = at.cut ? ReadPart(at) : Digest();
}

CBookChanges::Changes CBookChanges::Since(const CBookPosition& at) {
    constexpr Changes kAll{true, true};
    if (!m_taken) return kAll;
    const fw::Database::ChangeStamp now = m_db->changeStamp();
    if (now == m_stamp) return {};
    m_stamp = now;
    // A new schema: lines may have been written past the waiting lines.
    const qint64 schema = SchemaVersion();
    const bool reshaped = schema != m_schema;
    m_schema = schema;
    if (reshaped ? !CLineTotals::Present(m_db) : CLineTotals::Stale(m_db)) return kAll;
    const LogEnd end = ReadLogEnd();
    // The last waiting line seen is still there: no one took them in since,
    // and the lines after it are those written since.
    const bool logged = !reshaped && m_log.last > 0 && end.last >= m_log.last &&
                        (end.last == m_log.last ? end.line : ReadLogLine(m_log.last)) == m_log.line;
    const qint64 from = m_log.last;
    m_log = end;
    if (logged && end.last == from) return {};
    if (logged) {
        const Changes changes = FromLog(at, from);
        if (changes.Any()) TakeTotals(at);
        return changes;
    }
    if (reshaped) m_marksKept = m_reviewedOnly && CAccountMarks::Present(m_db);
    if (m_marksKept) {
        const quint64 marks = ReadMarks();
        const bool same = !reshaped && marks == m_marks;
        m_marks = marks;
        if (same) return {};
    }
    const QVector<Digest> digests = ReadDigests();
    const Digest part = at.cut ? ReadPart(at) : Digest();
    const Digest before = at.cut && m_partMonth == at.nextMonth ? m_part : Digest();
    Changes changes;
    changes.read = digests.value(0) != m_digests.value(0);
    for (int month = m_firstMonth; month <= m_lastMonth; ++month) {
        const int i = month - m_firstMonth + 1;
        const bool differs = digests.value(i) != m_digests.value(i);
        if (month < at.nextMonth) {
            changes.read = changes.read || differs;
        } else if (month == at.nextMonth && at.cut) {
            // Of the month being read: the lines up to the cut as read then
            // and now, and the rest of the month by what is left.
            const Digest read = part - before;
            if (read != Digest()) changes.read = true;
            if (digests.value(i) - m_digests.value(i) != read) changes.unread = true;
        } else {
            changes.unread = changes.unread || differs;
        }
    }
    m_digests = digests;
    m_partMonth = at.nextMonth;
    m_part = part;
    return changes;
}

void CBookChanges::Read(int month, double debit, double credit, QByteArrayView monthText) {
    if (month != m_partMonth) {
        m_partMonth = month;
        m_part = Digest();
    }
    m_part.Add(1, debit, credit, monthText);
}

QByteArray CBookChanges::ReadLogLine(qint64 rowid) const {
    const std::unique_ptr<fw::Statement> line = m_db->prepareNative(
        QStringLiteral("SELECT KNO,TT,CER,bz,T,F,MK,MY,NU,S FROM P0PEND WHERE rowid=?"));
    line->bind({rowid});
    QByteArray values;
    if (!line->step()) return values;
    for (int c = 0; c < line->columnCount(); ++c) {
        values += char('0' + int(line->columnType(c)));
        values += line->columnUtf8(c).toByteArray();
        values += '\x1f';
    }
    return values;
}

CBookChanges::LogEnd CBookChanges::ReadLogEnd() const {
    LogEnd end;
    end.last = CLineTotals::Pending(m_db);
    if (end.last > 0) end.line = ReadLogLine(end.last);
    return end;
}

CBookChanges::Changes CBookChanges::FromLog(const CBookPosition& at, qint64 from) const {
    Changes changes;
    const QByteArray cut = at.cutDate.toByteArray();
    const engineorder::SortValue cutDay{2, 0,
                                        std::string_view(cut.constData(), size_t(cut.size()))};
    for (const fw::BoundSql& account : m_accounts) {
        fw::BoundSql where{QStringLiteral("rowid>?"), {from}};
        where.andAlso(KeptTotalsWhere(account, m_state));
        const std::unique_ptr<fw::Statement> lines = m_db->prepare(
            QStringLiteral("Select Val(TT),T,iif(") + OpeningLineText() +
            QStringLiteral(",1,0),iif(TT Is Null,1,0) From P0PEND Where ") + where.sql);
        lines->bind(where.params);
        while (lines->step()) {
            // A line of the opening row, or one that no month of the book holds.
            if (lines->columnInt(2) != 0) {
                changes.read = true;
                continue;
            }
            if (lines->columnInt(3) != 0) continue;
            const double month = lines->columnDouble(0);
            if (month < m_firstMonth) {
                changes.read = true;
            } else if (month > m_lastMonth || month != std::floor(month)) {
                continue;
            } else if (month < at.nextMonth) {
                changes.read = true;
            } else if (month == at.nextMonth && at.cut) {
                // Lines without a date come first; a date up to the cut is read.
                const bool read =
                    engineorder::Compare(engineorder::ColumnValue(*lines, 1), cutDay, true) <= 0;
                (read ? changes.read : changes.unread) = true;
            } else {
                changes.unread = true;
            }
        }
    }
    return changes;
}

QVector<CBookChanges::Digest> CBookChanges::ReadDigests() const {
    QVector<Digest> digests(m_lastMonth - m_firstMonth + 2);
    for (const fw::BoundSql& account : m_accounts) {
        fw::BoundSql where = KeptTotalsWhere(account, m_state);
        where.andAlso({QStringLiteral("(K=0 Or Val(TT)<=?)"), {m_lastMonth}});
        for (const char* table : kKeptTotals) {
            const std::unique_ptr<fw::Statement> totals =
                m_db->prepare(QStringLiteral("Select Val(TT),TT,F,N,MY,K From ") +
                              QLatin1String(table) + QStringLiteral(" Where ") + where.sql);
            totals->bind(where.params);
            while (totals->step()) {
                const double month = totals->columnDouble(0);
                qsizetype i = -1;
                if (totals->columnInt(5) == 0 || month < m_firstMonth)
                    i = 0;
                else if (month == std::floor(month) && month <= m_lastMonth)
                    i = qsizetype(month) - m_firstMonth + 1;
                if (i < 0) continue;
                const double f = totals->columnDouble(2), amount = totals->columnDouble(4);
                digests[i].Add(totals->columnInt(3), 0.5 * (1 + f) * amount, 0.5 * (1 - f) * amount,
                               totals->columnUtf8(1));
            }
        }
        // Opening lines without a month have no total.
        const fw::BoundSql lines = KeptTotalsWhere(account, m_state);
        const std::unique_ptr<fw::Statement> opening = m_db->prepare(
            QStringLiteral("Select 0.5*(1+F)*MY,0.5*(1-F)*MY From P0 Where TT Is Null And ") +
            OpeningLineText() + QStringLiteral(" And ") + lines.sql);
        opening->bind(lines.params);
        while (opening->step())
            digests[0].Add(1, opening->columnDouble(0), opening->columnDouble(1), {});
    }
    return digests;
}

CBookChanges::Digest CBookChanges::ReadPart(const CBookPosition& at) const {
    Digest part;
    const CMonthTotals keys = ReadKeptMonth(m_db, m_accounts, m_state, at.nextMonth);
    if (keys.lines == 0) return part;
    QList<fw::BoundSql> reads = m_accounts;
    if (const fw::BoundSql read = KeptMonthRead(keys); !read.isEmpty()) reads = {read};
    for (const fw::BoundSql& account : reads)
        for (const fw::BoundSql& day :
             {fw::BoundSql(QStringLiteral("T Is Null")),
              fw::BoundSql(QStringLiteral("T<=?"), {QString::fromUtf8(at.cutDate)})}) {
            fw::BoundSql where = KeptTotalsWhere(account, m_state);
            where.andAlso({MovementLineText() + QStringLiteral(" And Val(TT)=?"), {at.nextMonth}});
            where.andAlso(day);
            const std::unique_ptr<fw::Statement> lines = m_db->prepare(
                QStringLiteral("Select 0.5*(1+F)*MY,0.5*(1-F)*MY,TT From P0 Where ") + where.sql);
            lines->bind(where.params);
            while (lines->step())
                part.Add(1, lines->columnDouble(0), lines->columnDouble(1), lines->columnUtf8(2));
        }
    return part;
}

quint64 CBookChanges::ReadMarks() const {
    quint64 marks = 0;
    for (const fw::BoundSql& account : m_accounts) {
        const fw::BoundSql where = fw::inBrackets(account);
        const std::unique_ptr<fw::Statement> rows =
            m_db->prepare(QStringLiteral("Select KNO,V From P0MARK Where ") + where.sql);
        rows->bind(where.params);
        while (rows->step())
            marks += Mixed(qHash(rows->columnUtf8(0)) ^ quint64(rows->columnInt(1)));
    }
    return marks;
}

qint64 CBookChanges::SchemaVersion() const {
    const std::unique_ptr<fw::Statement> version =
        m_db->prepareNative(QStringLiteral("PRAGMA schema_version"));
    return version->step() ? version->columnInt(0) : 0;
}
