/*
 * Converts the stored filter settings of the related book's registers (month, operator, party,
 * state) into what their controls show, and back again. In the month and operator combos entry 0
 * is empty and stands for no filter. Party codes are looked up in the related file, and a code
 * that is not found there is dropped. Nothing is kept between calls.
 */
#include "generator/ui/registerparts.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

#include "base/kqutil.h"
#include "base/smallutil.h"
#include "generator/frd.h"
#include "generator/relatedread.h"
#include "generator/ui/customerdirdlg.h"
#include "platform/sys/gbk.h"
#include "shell/operatorinfo.h"
#include "ui/kqlistctrl.h"

QStringList RegisterMonthEntries() {
    return {QString(),
            QStringLiteral("一  月"),
            QStringLiteral("二  月"),
            QStringLiteral("三  月"),
            QStringLiteral("四  月"),
            QStringLiteral("五  月"),
            QStringLiteral("六  月"),
            QStringLiteral("七  月"),
            QStringLiteral("八  月"),
            QStringLiteral("九  月"),
            QStringLiteral("十  月"),
            QStringLiteral("十一月"),
            QStringLiteral("十二月")};
}

// Text that is no number, and numbers such as -1 or 13, give 0, the empty entry; "07" and " 7 "
// both give 7.
int RegisterMonthIndex(const QString& month) {
    bool ok = false;
    const int n = month.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 12 ? n : 0;
}

QString RegisterMonthText(int index) {
    QString text;
    if (index >= 1 && index <= 12) ZeroPadNumber(index, text, 2, true);
    return text;
}

void FillRegisterOperators(QComboBox* combo, fw::Database& related, const QString& filter) {
    combo->clear();
    combo->addItem(QString());
    COperatorArray operators;
    OnRelatedTable(QStringLiteral("Opr"), [&] { ListOperators(operators, &related, false); });
    for (const COperatorInfo& op : std::as_const(operators))
        combo->addItem(op.m_strNo + u'_' + op.m_strName);
    // An empty filter selects the empty entry 0 at once, since any string starts with an empty
    // one; a filter such as "102" passes over it.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(filter)) {
            combo->setCurrentIndex(i);
            return;
        }
}

QString RegisterOperatorOf(const QComboBox* combo) {
    const int i = combo->currentIndex() < 0 ? 0 : combo->currentIndex();
    // Entries are built as number, "_" and name, so the first three characters of "102_..." are
    // the number, and the empty entry gives an empty one.
    return combo->itemText(i).left(3);
}

QString RegisterPartyText(int partyKind, QString& code, fw::Database& related) {
    if (code.isEmpty()) return QString();
    CFrd party(QString::number(partyKind), code);
    const bool found = OnRelatedTable(QStringLiteral("Frd"),
                                      [&] { return party.ReadByQuery(&related, 0, false); }) > 0;
    if (!found) {
        code.clear();
        return QString();
    }
    return code + u' ' + party.m_strValues.at(CFrd::NA);
}

QString RegisterStateText(bool first, bool second) {
    return first ? QStringLiteral("1") : second ? QStringLiteral("2") : QStringLiteral("0");
}

QString RegisterChosenNumbers(const CKqListCtrl* list, int voucherColumn) {
    QList<int> rows;
    list->GetSelectedItems(rows);
    // The numbers are joined without a separator in row order, so a selection reported as rows 4
    // and 1 has to be sorted for row 1 to come first.
    std::sort(rows.begin(), rows.end());
    QString chosen;
    for (int row : std::as_const(rows))
        if (list->CellText(row, voucherColumn).isEmpty())
            chosen += fw::gbk::leftBytes(list->CellText(row, 0), kDocumentNumberWidth);
    return chosen;
}

bool BrowseRegisterParty(fw::Database& related, int partyKind, QString& party, QLineEdit* text) {
    CCustomerDirDlg directory(&related, 3, partyKind, StripTail(party, u'-'));
    if (directory.DoModal() != fw::IDOK) return false;
    QString code = directory.chosenCode();
    if (code == party) return false;
    // RegisterPartyText may empty code, so party takes it afterwards; if the lookup throws, both
    // the edit and party keep their old values.
    text->setText(RegisterPartyText(partyKind, code, related));
    party = code;
    return true;
}
