#pragma once

#include <QString>

#include "platform/ui/doctemplate.h"

class CKqbbDoc;

// The template of report windows: report documents in report frames with
// the sheet view. Its own open operation stores where the report lives in
// the document before anything is read.
//
// The sheet view and its frame belong to the report window layer above this
// one, which registers them at start-up (SetWindowFactories); until then a
// report opens in a plain frame with an empty view.
class CKqbbDocTemplate : public fw::DocTemplate {
public:
    explicit CKqbbDocTemplate(unsigned resourceId);

    // The makers of the view and the frame of every report window opened
    // from now on; an empty maker brings back the plain one.
    static void SetWindowFactories(ViewFactory makeView, FrameFactory makeFrame);

    // Opens a report (see OpenReportDocument) in a new window; null when the
    // window or the report could not be opened (the reason has been shown).
    CKqbbDoc* OpenReportDocument(const QString& path, bool fromDatabase, int reportNo,
                                 const QString& subNo, bool readOnly, bool makeVisible);
};

// Hides the main frame's template box, information box, status bar and
// tool bar while report windows are open.
void HideMainFrameBars();
