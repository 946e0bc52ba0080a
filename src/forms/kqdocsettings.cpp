/*
 * Stores a list of texts as parameter rows and reads it back in the same order. SaveDocSettings
 * puts the position in front of each text and cuts long texts into numbered parts; LoadDocSettings
 * sorts by position and part and joins the parts again. Both rely on the same row names and
 * position width, so a change to either must suit both.
 */
#include "forms/kqdocsettings.h"

#include <algorithm>

#include "base/kqparam.h"
#include "platform/db/database.h"
#include "platform/sys/gbk.h"

namespace {

constexpr int kSettingsGroup = 9000;
constexpr int kPositionWidth = 3;

// GBK bytes a row's value holds.
int ValueWidth() {
    return CKqParam::Table().Column(QStringLiteral("CsVal"))->size;
}

QString PositionText(int position) {
    // Position 7 becomes two blanks and "7", so the text starts at byte 3 for positions 0 to 999.
    return QStringLiteral("%1").arg(position, kPositionWidth, 10, QLatin1Char(' '));
}

QString ContinuedName(int form) {
    // The plus sign ends the number, so the prefix "1+" does not match rows of form 12, such as
    // "12+1".
    return QString::number(form) + QLatin1Char('+');
}

// The rows of the kind: values are read right-trimmed.
CKqParamArray KindRows(fw::Database* db, int kind) {
    CKqParamArray rows;
    CKqParam(db).ReadItem(kSettingsGroup, kind, rows);
    return rows;
}

struct Part {
    int position;
    int part;
    QString text;
};

}  // namespace

QStringList LoadDocSettings(fw::Database* db, int kind, int form) {
    const QString formText = QString::number(form);
    const QString continued = ContinuedName(form);
    QVector<Part> parts;
    for (const CKqParam& row : KindRows(db, kind)) {
        int part = 0;
        if (row.CsNa.startsWith(continued)) {
            bool ok = false;
            part = row.CsNa.mid(continued.size()).toInt(&ok);
            if (!ok || part < 1) continue;
        } else if (row.CsNa != formText) {
            continue;
        }
        parts.append({fw::gbk::leftBytes(row.CsVal, kPositionWidth).trimmed().toInt(), part,
                      fw::gbk::midBytes(row.CsVal, kPositionWidth)});
    }
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) {
        return a.position != b.position ? a.position < b.position : a.part < b.part;
    });
    QStringList settings;
    int current = -1;
    for (const Part& p : parts) {
        // Part 0 opens a new element even at a repeated position. A further part whose first part
        // is absent opens one too, instead of being joined to the element of another position.
        if (p.part == 0 || settings.isEmpty() || p.position != current) {
            settings.append(p.text);
            current = p.position;
        } else {
            settings.last() += p.text;
        }
    }
    return settings;
}

void SaveDocSettings(fw::Database* db, int kind, int form, const QStringList& settings) {
    const QString continued = ContinuedName(form);
    CKqParam param(db);
    fw::Transaction trans(*db);
    for (const CKqParam& row : KindRows(db, kind))
        if (row.CsNa.startsWith(continued))
            param.DeleteValue(kSettingsGroup, kind, row.CsNa, row.CsVal);
    param.DeleteNumbered(kSettingsGroup, kind, form);
    const int room = ValueWidth() - kPositionWidth;
    for (int i = 0; i < settings.size(); ++i) {
        QString rest = settings.at(i);
        int part = 0;
        // The body runs at least once, so an empty text still gets a row and keeps its place in
        // the list.
        do {
            QString head = fw::gbk::leftBytes(rest, room);
            // Values are read right-trimmed: blanks at a cut go with the next part.
            if (head.size() < rest.size()) {
                // At least one character stays in the part, so that the rest gets shorter. With
                // room for 5 bytes, "abcd  ef" is stored as "abcd" and "  ef".
                qsizetype end = head.size();
                while (end > 1 && head.at(end - 1) == QLatin1Char(' ')) --end;
                head.truncate(end);
            }
            rest = rest.mid(head.size());
            CKqParam row;
            row.Set(kSettingsGroup, kind,
                    part == 0 ? QString::number(form) : continued + QString::number(part),
                    PositionText(i) + head);
            param.Insert(row, db, fw::dbFailOnError);
            ++part;
        } while (!rest.isEmpty());
    }
    trans.commit();
}
