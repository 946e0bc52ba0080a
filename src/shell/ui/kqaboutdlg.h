#pragma once

#include "ui/kqdlg.h"

class QLabel;

// Dialog 807, the about box: the product's title and its edition.
class CKqAboutDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 807;

    CKqAboutDlg(const QString& title, const QString& edition, QWidget* parent = nullptr);

    // "(标准版)" for the edition "标准".
    static QString EditionText(const QString& edition);

    QLabel* m_title;
    QLabel* m_edition;
};
