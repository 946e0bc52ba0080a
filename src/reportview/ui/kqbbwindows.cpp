/*
 * Hands the document template two factories that make a new view or frame on each call.
 */
#include "reportview/ui/kqbbwindows.h"

#include "report/ui/kqbbdoctemplate.h"
#include "reportview/ui/kqbbchildfrm.h"
#include "reportview/ui/kqbbview.h"

void RegisterReportWindows() {
    CKqbbDocTemplate::SetWindowFactories([] { return new CKqbbView; },
                                         [] { return new CKqbbChildFrm; });
}
