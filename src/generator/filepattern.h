#pragma once

#include <QString>
#include <QStringList>

// The files a data file text of the voucher generator names: a path or a
// pattern such as ".\*.CHD" or "/data/stock/*.chd", with either slash as
// the folder separator and the wildcards * and ? in its last part. A relative
// text is taken from the current folder. Names match without regard to case;
// folders are skipped. The full paths come in the order of their names; the
// text only names files, nothing in it is run.
QStringList FindFilesByPattern(const QString& pattern);
// The absolute folder a data file text looks in (from the current folder)
// and the name or wildcard pattern it looks for there.
void SplitFilePattern(const QString& pattern, QString& folder, QString& name);
