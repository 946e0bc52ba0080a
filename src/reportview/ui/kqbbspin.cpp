/*
 * Turns clicks on two stacked arrow buttons into +1 and -1 steps that a rule set from outside
 * accepts or refuses.
 */
#include "reportview/ui/kqbbspin.h"

#include <QApplication>
#include <QToolButton>
#include <QVBoxLayout>

CKqbbSpin::CKqbbSpin(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {m_up, m_down}) {
        button->setArrowType(button == m_up ? Qt::UpArrow : Qt::DownArrow);
        // Holding an arrow repeats its click, so the rule is asked again for each repeat.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(16, 11);
        layout->addWidget(button);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

bool CKqbbSpin::Step(int step) {
    if (!isEnabled()) return false;
    // Without a rule the step counts as refused and beeps.
    if (m_rule && m_rule(step)) return true;
    QApplication::beep();
    return false;
}
