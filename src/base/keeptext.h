#pragma once

#include <QString>
#include <QStringView>

// A text becomes `text` unless it holds that text already. Records read one
// after the other into one record that is copied into a list keep a text
// that repeats from one to the next (a date, an operator, a month) as one
// shared copy instead of a copy each.
inline void KeepText(QString& to, QStringView text) {
    if (to != text) to = text.toString();
}
inline void KeepText(QString& to, const QString& text) {
    if (to != text) to = text;
}
