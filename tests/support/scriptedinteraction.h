#pragma once

#include <QList>
#include <QString>

#include "platform/interaction.h"

namespace kqtest {

// Records every message and answers from a queue (OK / the default answer
// when the queue is empty). Installed for its lifetime.
class ScriptedInteraction : public fw::Interaction {
public:
    struct Message {
        QString text;
        QString caption;
        fw::MsgIcon icon;
    };

    ScriptedInteraction() { fw::setInteraction(this); }
    ~ScriptedInteraction() override { fw::setInteraction(nullptr); }

    void answerNext(fw::MsgAnswer answer) { m_answers.append(answer); }
    const QList<Message>& messages() const { return m_messages; }

    fw::MsgAnswer message(const QString& text, const QString& caption, fw::MsgIcon icon,
                          fw::MsgButtons, fw::MsgAnswer defaultAnswer) override {
        m_messages.append({text, caption, icon});
        return m_answers.isEmpty() ? defaultAnswer : m_answers.takeFirst();
    }

private:
    QList<fw::MsgAnswer> m_answers;
    QList<Message> m_messages;
};

}  // namespace kqtest
