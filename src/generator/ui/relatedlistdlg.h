#pragma once

#include <QSize>
#include <QString>

#include "platform/db/database.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

// The list of a plain directory of the related file (cash accounts,
// warehouses): the file it shows, the one icon of its rows and the file's
// path as its name.
class CRelatedList : public CKqListCtrl {
    Q_OBJECT

public:
    CRelatedList(fw::Database* db, unsigned icon, QWidget* parent);

    void GetIcons(QList<QIcon>& icons) override;
    QString GetListName() override;

protected:
    // Adds the row to the selection, current and shown; a row that is not
    // there is passed over.
    void AddToSelection(int row);

    fw::Database* m_pDB;

private:
    unsigned m_nIcon;
};

// The dialog of such a directory: its list fills the dialog, with grid
// lines and full-row selection, and takes Enter. It is opened on a start
// code, whose row the derived dialog selects, and in a mode (1: to choose a
// code, the one use this system makes of it). After IDOK chosenCode() is the
// code chosen.
class CRelatedListDlg : public CKqDlg {
    Q_OBJECT

public:
    const QString& chosenCode() const { return m_strChosen; }

protected:
    // db: the related file the directory shows.
    CRelatedListDlg(unsigned templateId, fw::Database* db, const QString& startCode, int mode,
                    QWidget* parent);

    // Puts the list (its control id given) into the dialog, with the
    // dialog's caption and size.
    void LayOut(CKqListCtrl* list, int listId, const QString& caption, QSize size);
    // Sets the list up; the derived dialog then gives it columns and rows.
    bool OnInitDialog() override;

    fw::Database* m_pDB;
    QString m_strStart;
    int m_nMode;
    QString m_strChosen;

private:
    CKqListCtrl* m_pList = nullptr;
};

// A directory dialog with its list of the class L, made on the related file.
template <class L>
class CRelatedListDlgOf : public CRelatedListDlg {
public:
    L* list() const { return m_list; }

protected:
    CRelatedListDlgOf(unsigned templateId, fw::Database* db, const QString& startCode, int mode,
                      QWidget* parent)
        : CRelatedListDlg(templateId, db, startCode, mode, parent), m_list(new L(db, this)) {}

    L* m_list;
};
