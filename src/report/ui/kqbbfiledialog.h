#pragma once

#include <QString>
#include <QStringList>

#include "platform/sys/interaction.h"

// The file dialog that opens report files: several files at once, with the
// check box "以只读方式打开" (control 1089 of template 846) below the
// standard controls in place of the system's own read-only box.
class CKqbbFileDialog {
public:
    static constexpr unsigned kTemplateId = 846;
    static constexpr int kReadOnlyId = 1089;

    CKqbbFileDialog(const QString& filter, const QString& defaultExt, const QString& title);

    // IDOK when files were chosen; the read-only flag then holds the box.
    int DoModal();
    const QStringList& GetPathNames() const { return m_files; }
    const fw::FileChoice& choice() const { return m_choice; }

    bool m_bReadOnly = false;

private:
    fw::FileChoice m_choice;
    QStringList m_files;
};
