#include "reportview/ui/kqbbchildfrm.h"

#include <QStatusBar>

#include "reportview/ui/kqbbview.h"
#include "res/menus.h"

bool CKqbbChildFrm::OnCreate(fw::Document* document, fw::View* view, fw::DocTemplate* docTemplate) {
    if (!CKqChildFrm::OnCreate(document, view, docTemplate)) return false;
    addToolBar({{res::ID_FILE_SAVE, QStringLiteral("保存"), QStringLiteral("document-save")},
                {0, QString(), QString()},
                {CKqbbView::kEditMother, QStringLiteral("母表正文编辑状态"), QString()},
                {CKqbbView::kEditSubTable, QStringLiteral("子表正文编辑状态"), QString()},
                {CKqbbView::kEditFetch, QStringLiteral("取数公式编辑状态"), QString()},
                {CKqbbView::kEditAudit, QStringLiteral("审核公式编辑状态"), QString()}});
    setMenu(res::menu(res::IDR_REPORT));
    setAccelerators(res::accelerators(res::IDR_REPORT));
    statusBar();
    return true;
}
