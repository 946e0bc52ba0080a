/*
 * Exports the ticked columns of a row source as GBK text and keeps the choice of columns in
 * SysCsTab. BuildFile runs BuildText with CR LF and encodes the result, whose bytes WriteFile puts
 * on disk. StoreChoice saves what ChoiceText makes, and IsTicked reads that same form, in which
 * every position stands between blanks.
 */
#include "forms/kqsaveastext.h"

#include <QSaveFile>

#include "base/kqparam.h"
#include "platform/db/database.h"
#include "platform/sys/gbk.h"

QString CKqSaveAsText::ReadChoice(fw::Database* db, int kind, int form) {
    return CKqParam(db).ReadValueByName(kParamGroup, kind, QString::number(form), db);
}

void CKqSaveAsText::StoreChoice(fw::Database* db, int kind, int form, const QVector<bool>& ticked) {
    fw::Transaction transaction(*db);
    db->execute(QStringLiteral("Delete From SysCsTab Where Cs=? And CsN=? And CsNa=?"),
                {kParamGroup, kind, QString::number(form)});
    CKqParam row;
    row.Set(kParamGroup, kind, QString::number(form), ChoiceText(ticked));
    CKqParam(db).Insert(row, db, fw::dbFailOnError);
    transaction.commit();
}

bool CKqSaveAsText::IsTicked(const QString& choice, int position) {
    // The blanks around the number keep position 1 from matching inside 12; padding the choice
    // lets a text without outer blanks match as well.
    return (u' ' + choice + u' ').contains(QStringLiteral(" %1 ").arg(position));
}

QString CKqSaveAsText::ChoiceText(const QVector<bool>& ticked) {
    QString text = QStringLiteral(" ");
    for (int i = 0; i < ticked.size(); ++i)
        if (ticked.at(i)) text += QStringLiteral("%1 ").arg(i);
    return text;
}

QString CKqSaveAsText::BuildText(const CKqRowSource& rows, const QVector<bool>& ticked,
                                 const QVector<bool>& numeric, const QString& lineEnd) {
    QString text;
    for (int r = 0; r < rows.RowCount(); ++r) {
        bool first = true;
        for (int c = 0; c < ticked.size(); ++c) {
            if (!ticked.at(c)) continue;
            if (!first) text += u'\t';
            first = false;
            QString cell = rows.Cell(r, c);
            // A column beyond the end of numeric counts as not numeric, so its empty cells stay
            // empty.
            if (cell.isEmpty() && c < numeric.size() && numeric.at(c) && !rows.ShowsNoFigure(r, c))
                cell = QStringLiteral("0");
            text += cell;
        }
        text += lineEnd;
    }
    return text;
}

QByteArray CKqSaveAsText::BuildFile(const CKqRowSource& rows, const QVector<bool>& ticked,
                                    const QVector<bool>& numeric) {
    return fw::gbk::encode(BuildText(rows, ticked, numeric, QStringLiteral("\r\n")));
}

bool CKqSaveAsText::WriteFile(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that commit puts in place of the target, so a failed
    // open, a short write or a failed commit leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
