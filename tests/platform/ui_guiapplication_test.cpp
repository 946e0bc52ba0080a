// An engine error that an event handler lets pass reaches the person as a
// message instead of ending the program; a wait given up says nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "platform/db/dberror.h"
#include "platform/db/writerwait.h"
#include "support/scriptedinteraction.h"

namespace {

// A window part whose handler fails as a read of a busy file would.
class FailingHandler : public QObject {
public:
    explicit FailingHandler(int code) : m_code(code) {}
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw fw::DbError(QStringLiteral("现在读不出数据。"), m_code);
        return QObject::event(e);
    }

private:
    int m_code;
};

}  // namespace

TEST(GuiApplicationTest, AnEngineErrorThatAHandlerLetsPassIsToldAndTheProgramGoesOn) {
    const struct {
        int code;
        QStringList told;
    } cases[] = {
        {5, {QStringLiteral("现在读不出数据。")}},
        {fw::kWaitGivenUpError, {}},
    };
    for (const auto& c : cases) {
        kqtest::ScriptedInteraction ui;
        FailingHandler handler(c.code);
        QEvent event(QEvent::User);
        EXPECT_TRUE(QCoreApplication::sendEvent(&handler, &event));
        EXPECT_EQ(ui.messageTexts(), c.told);
        QEvent other(QEvent::None);
        QCoreApplication::sendEvent(&handler, &other);
    }
}
