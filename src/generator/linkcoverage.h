#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The completeness check of an account role's links, on rows of one or two
// items (a link's items, or a source item row of the related file). An item
// covers itself and every code below it ("01" covers "01" and "01-003", not
// "011"); an empty item covers every code; a row covers another when each of
// its items covers the other's item at the same place.
using CItemRows = QVector<QStringList>;

// The first two links, earlier before later, of which one covers the other;
// false when there are none. Pairs are taken with the earlier link first.
bool FindLinkInclusion(const CItemRows& links, int& earlier, int& later);

// The source item rows that the check lists as not linked, in their order:
// of the rows only the most detailed stay (a row that covers a different row
// goes; of equal rows the first stays), and of those the rows no link covers.
// Answers how many there are and gives at most `most` of them. Takes time
// in proportion to the rows and the depth of their codes, not to the
// square of the rows.
int FindUncoveredItems(const CItemRows& links, const CItemRows& items, int most,
                       CItemRows& uncovered);

// The check's messages.
QString LinkInclusionMessage(const QStringList& later, const QStringList& earlier);
// The first rows of what is not linked, "…………" when there are more than
// shown.
QString UncoveredItemsMessage(const QString& file, const CItemRows& shown, int total);
