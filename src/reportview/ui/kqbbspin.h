#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

// The up and down arrows beside a field of the report dialogs. Each step
// asks the dialog's rule; a step the rule refuses beeps and changes nothing.
class CKqbbSpin : public QWidget {
    Q_OBJECT

public:
    // step: +1 up, -1 down; answers false to refuse.
    using Rule = std::function<bool(int step)>;

    explicit CKqbbSpin(QWidget* parent = nullptr);

    void SetRule(Rule rule) { m_rule = std::move(rule); }
    // Runs one step as a click on an arrow does; false when it was refused.
    bool Step(int step);

    QToolButton* up() const { return m_up; }
    QToolButton* down() const { return m_down; }

private:
    Rule m_rule;
    QToolButton* m_up;
    QToolButton* m_down;
};
