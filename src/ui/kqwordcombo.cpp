/*
 * Offers stored phrases in an editable combo box and lets its context menu save or delete the
 * typed one. LoadWords sets the keys and the database that both operations use later, so it comes
 * first, and the database has to outlive that use.
 */
#include "ui/kqwordcombo.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

#include "base/kqparam.h"
#include "platform/db/database.h"
#include "platform/sys/interaction.h"
#include "platform/ui/menus.h"

CKqWordCombo::CKqWordCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Enter adds nothing to the list; a typed phrase enters it through OnSaveWord.
    setInsertPolicy(QComboBox::NoInsert);
}

void CKqWordCombo::LoadWords(int csn, int csna, fw::Database* db) {
    m_nCsN = csn;
    m_nCsNa = csna;
    m_pDB = db;
    clear();
    setEditable(true);
    // Without a database the list starts empty, and saving and deleting change the list alone.
    if (!db) return;
    QStringList words;
    CKqParam().ReadValuesByName(kGroup, csn, QString::number(csna), words, db);
    addItems(words);
}

void CKqWordCombo::OnSaveWord() {
    const QString text = currentText();
    // The match ignores case: with "Office rent" listed, typing "office" saves nothing.
    if (findText(text, Qt::MatchStartsWith) >= 0) return;
    addItem(text);
    setCurrentIndex(count() - 1);
    if (!m_pDB) return;
    CKqParam row;
    row.Set(kGroup, m_nCsN, QString::number(m_nCsNa), text);
    CKqParam(m_pDB).Insert(row, m_pDB, fw::dbFailOnError);
}

void CKqWordCombo::OnDeleteWord() {
    const QString text = currentText();
    const int index = findText(text, Qt::MatchFixedString);
    if (index < 0) return;
    // The stored phrase is the listed one: the comparison ignores case.
    const QString stored = itemText(index);
    removeItem(index);
    if (!m_pDB) return;
    CKqParam().DeleteValue(kGroup, m_nCsN, QString::number(m_nCsNa), stored, m_pDB);
}

void CKqWordCombo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* save = menu.addAction(QStringLiteral("保存词语"));
    fw::setCommandId(save, kSaveWord);
    connect(save, &QAction::triggered, this, &CKqWordCombo::OnSaveWord);
    QAction* remove = menu.addAction(QStringLiteral("删除词条"));
    fw::setCommandId(remove, kDeleteWord);
    connect(remove, &QAction::triggered, this, &CKqWordCombo::OnDeleteWord);
    // The connections above do the work, so the returned action is not needed.
    fw::interaction().popupMenu(menu, event->globalPos());
    event->accept();
}
