#pragma once

#include <QString>

#include "platform/db/database.h"

// The lines of P0 whose summary may hold a word, found through the summary
// index (booktables.h) instead of reading every line: the candidates are
// put into the connection's temporary table kq_summary_lines and the answer
// is the condition "rowid In (Select id From kq_summary_lines)" for a query
// on P0. A candidate may still lack the word (the index knows which
// trigrams a summary holds, not where), so the query keeps its exact test
// beside it. The lines written since the index was last brought up to date
// are candidates too, and from some thousands of them they are indexed
// first. A file without the index gets it built first.
//
// A word of three characters or more asks for every trigram of it; a
// shorter one for the trigrams that begin with it, read from the index's
// terms. An empty condition means the index cannot narrow the search (no
// P0, an empty word, a short word that begins too many trigrams): the query
// then reads every line. candidates, when given, gets the number of
// candidate lines (0 with an empty condition). Throws fw::DbError.
fw::BoundSql SummaryCandidates(fw::Database* db, const QString& word, int* candidates = nullptr);
