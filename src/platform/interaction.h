#pragma once

#include <QString>

namespace fw {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// Every message box and question of the program goes through the installed
// interaction: the desktop one shows Qt windows, tests install a scripted one.
class Interaction {
public:
    virtual ~Interaction() = default;
    virtual MsgAnswer message(const QString& text, const QString& caption, MsgIcon icon,
                              MsgButtons buttons, MsgAnswer defaultAnswer) = 0;
};

// The installed interaction (the desktop one unless another was installed).
Interaction& interaction();
// Installs an interaction (not owned); nullptr restores the desktop one.
void setInteraction(Interaction* ui);

// A message box with an OK button.
void messageBox(const QString& text, const QString& caption = QString(),
                MsgIcon icon = MsgIcon::Information);

}  // namespace fw
