/*
 * Builds the about box from a title and an edition text, with one OK button at the lower right.
 */
#include "shell/ui/kqaboutdlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CKqAboutDlg::CKqAboutDlg(const QString& title, const QString& edition, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_title(new QLabel(title)),
      m_edition(new QLabel(EditionText(edition))) {
    setWindowTitle(QStringLiteral("关于") + title);
    auto* layout = new QVBoxLayout(this);
    // The labels were made without a parent; adding them to the dialog's layout makes them its
    // children, so they are deleted with it.
    layout->addWidget(m_title);
    layout->addWidget(m_edition);
    auto* ok = new QPushButton(QStringLiteral("确定"));
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    setControlId(ok, fw::IDOK);
    m_bEnterToNext = false;
}

QString CKqAboutDlg::EditionText(const QString& edition) {
    return QStringLiteral("(%1版)").arg(edition);
}
