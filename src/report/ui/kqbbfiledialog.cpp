/*
 * Passes the given filter, suffix and title to the framework's file chooser. Each run starts the
 * check box from m_bReadOnly and copies it back only when files were chosen, so cancelling keeps
 * the flag.
 */
#include "report/ui/kqbbfiledialog.h"

CKqbbFileDialog::CKqbbFileDialog(const QString& filter, const QString& defaultExt,
                                 const QString& title) {
    m_choice.mode = fw::FileChoice::Mode::Open;
    m_choice.caption = title;
    m_choice.filter = filter;
    m_choice.defaultSuffix = defaultExt;
    m_choice.multiple = true;
    m_choice.checkBoxText = QStringLiteral("以只读方式打开");
}

int CKqbbFileDialog::DoModal() {
    m_choice.checkBoxChecked = m_bReadOnly;
    m_files = fw::interaction().chooseFiles(m_choice);
    if (m_files.isEmpty()) return fw::IDCANCEL;
    m_bReadOnly = m_choice.checkBoxChecked;
    return fw::IDOK;
}
