#include "books/summaryindex.h"

#include <QSet>

#include "books/booktables.h"
#include "platform/db/recordset.h"

namespace {

// Beyond this many trigrams a short word narrows too little to pay.
constexpr int kMostTerms = 2000;
// From this many lines waiting to be indexed the search indexes them first.
constexpr int kMostWaiting = 2000;

// What the connection has made of its temporary objects.
struct SummaryIndexState {
    bool temporaries = false;
    bool checked = false;  // the file's index was found or built
};

// A term quoted as an FTS5 string.
QString Quoted(const QString& term) {
    return QLatin1Char('"') + QString(term).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// The query of the candidates: every trigram of a long word, any trigram
// that begins with a short one; empty when none or too many.
QString MatchText(fw::Database* db, const QString& word, bool& none) {
    none = false;
    const QList<uint> chars = word.toUcs4();
    QStringList terms;
    if (chars.size() >= 3) {
        QSet<QString> seen;
        for (qsizetype i = 0; i + 3 <= chars.size(); ++i) {
            const QString trigram =
                QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData() + i), 3);
            if (!seen.contains(trigram)) {
                seen.insert(trigram);
                terms << Quoted(trigram);
            }
        }
        return terms.join(QStringLiteral(" AND "));
    }
    fw::Recordset set(*db);
    set.openNative(QStringLiteral("SELECT term FROM temp.kq_summary_terms "
                                  "WHERE term >= ? AND term < ?"),
                   {word, word + QString::fromUcs4(U"\U0010FFFF", 1)});
    for (; !set.isEOF(); set.moveNext()) {
        if (terms.size() >= kMostTerms) return QString();
        terms << Quoted(set.getText(0));
    }
    none = terms.isEmpty();
    return terms.join(QStringLiteral(" OR "));
}

}  // namespace

fw::BoundSql SummaryCandidates(fw::Database* db, const QString& word, int* candidates) {
    if (candidates) *candidates = 0;
    if (word.isEmpty()) return {};
    SummaryIndexState& state = db->cacheData<SummaryIndexState>();
    if (!state.checked) {
        EnsureBookTables(db);
        if (!HasSummaryIndex(db)) return {};
        state.checked = true;
    }
    if (!state.temporaries) {
        db->executeNative(QStringLiteral(
            "CREATE TEMP TABLE IF NOT EXISTS kq_summary_lines(id INTEGER PRIMARY KEY)"));
        db->executeNative(
            QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS temp.kq_summary_terms "
                           "USING fts5vocab(main, P0_MRY, 'row')"));
        state.temporaries = true;
    }
    if (WaitingSummaryLines(db) >= kMostWaiting) {
        try {
            IndexWaitingSummaryLines(db);
        } catch (const fw::DbError&) {
            // A file that cannot be written now: its waiting lines stay
            // candidates, and the search is as right, only slower.
        }
    }
    bool none = false;
    const QString match = MatchText(db, word, none);
    if (match.isEmpty() && !none) return {};
    db->executeNative(QStringLiteral("DELETE FROM temp.kq_summary_lines"));
    int found = 0;
    if (!none)
        found = db->executeNative(QStringLiteral("INSERT INTO temp.kq_summary_lines "
                                                 "SELECT rowid FROM P0_MRY WHERE P0_MRY MATCH ?"),
                                  {match});
    found +=
        db->executeNative(QStringLiteral("INSERT OR IGNORE INTO temp.kq_summary_lines "
                                         "SELECT id FROM P0_MRY_new"));
    if (candidates) *candidates = found;
    return {QStringLiteral("rowid In (Select id From kq_summary_lines)")};
}
