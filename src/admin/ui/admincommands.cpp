#include "admin/ui/admincommands.h"

#include "admin/ui/operatorrightsdlg.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"

void CKqAdminCommands::OperatorsAndRights(CKqApp& app) {
    QStringList codes, names;
    app.GetRightList(codes, names);
    COperatorRightsDlg dlg(app.GetEnvironment().GetDatabase(), codes, names, app.GetModules(),
                           app.GetMainFrm());
    dlg.operatorList()->onAdministratorRenamed = [&app](const QString& name) {
        app.GetEnvironment().SetOperatorName(name);
        if (CKqMainFrm* frame = app.GetMainFrm()) frame->OnUpdateFrameTitle();
    };
    dlg.DoModal();
}
