#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace kqtest {

// The labels under a widget that would show a mnemonic mark as a literal
// "&": a label shows its marks as a shortcut only when it has a buddy.
inline QStringList LiteralAmpersands(const QWidget& root) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (!label->buddy() && label->textFormat() != Qt::RichText &&
            label->text().contains(QLatin1Char('&')))
            texts << label->text();
    return texts;
}

}  // namespace kqtest
