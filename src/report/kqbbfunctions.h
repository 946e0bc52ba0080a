#pragma once

#include <QString>

class CCaculateChild;

// The report module's formula functions: the report-path functions dir,
// dirt, dirn and bbna, the cell positions col, row, horz and vert, the
// column letters char, the group functions sum and count, the cell reader
// get, and the print placeholders page and totalpage.
//
// Answers 0 when the name is none of them, 1 when the function was
// evaluated, -1 when it failed (with the evaluator's error code set, or
// left as it was where a function fails without a code: bbna of a report
// outside the year database, get outside the report).
int CallReportFunction(CCaculateChild& eval, const QString& name, const QString& arguments,
                       QString& value, int& type);

// A cell's number: a plain decimal number (IsNumber), or one whose integer
// digits are grouped by "," in threes ("1,234.50"); the empty text is 0.
// False for any other text.
bool ReadCellNumber(const QString& text, double& value);
