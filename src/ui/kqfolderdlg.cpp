#include "ui/kqfolderdlg.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/kqfilenamechecker.h"

namespace {
const QString kCaption = QStringLiteral("文件夹浏览");
}

CKqFolderDlg::CKqFolderDlg(const QString& startFolder, QWidget* parent)
    : CKqDlg(kTemplateId, parent, res::IDI_APPLICATION_ICON),
      m_strFolder(startFolder),
      m_pathEdit(new QLineEdit(this)),
      m_browse(new QPushButton(QStringLiteral("浏览..."), this)),
      m_ok(new QPushButton(QStringLiteral("&S.确认"), this)),
      m_cancel(new QPushButton(QStringLiteral("&X.取消"), this)) {
    setWindowTitle(kCaption);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("文件夹:"), this), 0, 0);
    layout->addWidget(m_pathEdit, 0, 1);
    layout->addWidget(m_browse, 0, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons, 1, 0, 1, 3);
    m_pathEdit->setMinimumWidth(280);
    setControlId(m_pathEdit, kPathId);
    setControlId(m_browse, kBrowseId);
    setControlId(m_ok, fw::IDOK);
    setControlId(m_cancel, fw::IDCANCEL);
}

const fw::CommandTable* CKqFolderDlg::commandTable() const {
    static const auto table = fw::CommandTableOf<CKqFolderDlg>(CKqDlg::commandTable())
                                  .on(kBrowseId, &CKqFolderDlg::OnBrowse);
    return &table;
}

void CKqFolderDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    dx.text(m_pathEdit, m_strFolder);
}

void CKqFolderDlg::OnBrowse() {
    const QString chosen = fw::interaction().chooseFolder(kCaption, m_pathEdit->text());
    if (chosen.isEmpty()) return;
    m_strFolder = chosen;
    m_pathEdit->setText(chosen);
}

bool CKqFolderDlg::CheckFolder(const QString& path) {
    if (path.isEmpty()) {
        fw::messageBox(QStringLiteral("没有指定文件夹名！"), QString(), fw::MsgIcon::Error);
        return false;
    }
    CKqFileNameChecker checker(path);
    checker.CheckExisting();
    QString text;
    if (checker.GetStatusText(text) != 1) {
        fw::messageBox(text, QString(), fw::MsgIcon::Error);
        return false;
    }
    if (QFileInfo(checker.GetPath()).isDir()) return true;
    if (fw::askYesNo(QStringLiteral("文件夹“%1”不存在，要创建它吗？").arg(path))) {
        CKqFileNameChecker creator;
        creator.CreateFolder(checker.GetPath());
        // The dialog closes either way; a folder that could not be made is said.
        if (creator.GetStatus() != 1) {
            creator.GetStatusText(text);
            fw::messageBox(text, QString(), fw::MsgIcon::Error);
        }
    }
    return true;
}

bool CKqFolderDlg::CheckAndSave() {
    if (CheckFolder(m_strFolder)) return true;
    m_pathEdit->setFocus();
    return false;
}
