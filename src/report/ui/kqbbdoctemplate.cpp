/*
 * Builds a report window from a document, a frame and a view, and either loads a stored report
 * into it or starts a new one. The view and frame makers live in two process-wide slots that each
 * template reads when it creates a window. Opening runs in a fixed order: document, frame, storage
 * fields, content, and last the visible update.
 */
#include "report/ui/kqbbdoctemplate.h"

#include <QStatusBar>
#include <QToolBar>

#include "platform/sys/interaction.h"
#include "platform/ui/childframe.h"
#include "platform/ui/mainframe.h"
#include "platform/ui/view.h"
#include "report/ui/kqbbdoc.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqtemplatebox.h"
#include "shell/ui/outbox.h"
#include "ui/kqchildfrm.h"
#include "ui/kqwaitcursor.h"

namespace {

fw::DocTemplate::ViewFactory& viewFactory() {
    static fw::DocTemplate::ViewFactory factory;
    return factory;
}

fw::DocTemplate::FrameFactory& frameFactory() {
    static fw::DocTemplate::FrameFactory factory;
    return factory;
}

}  // namespace

// The lambdas look the makers up at each window creation, so makers registered after this
// constructor still take effect.
CKqbbDocTemplate::CKqbbDocTemplate(unsigned resourceId)
    : fw::DocTemplate(
          resourceId, [] { return new CKqbbDoc; },
          [] { return viewFactory() ? viewFactory()() : new fw::View; },
          []() -> fw::ChildFrame* { return frameFactory() ? frameFactory()() : new CKqChildFrm; }) {
}

void CKqbbDocTemplate::SetWindowFactories(ViewFactory makeView, FrameFactory makeFrame) {
    viewFactory() = std::move(makeView);
    frameFactory() = std::move(makeFrame);
}

void HideMainFrameBars() {
    auto* frame = qobject_cast<CKqMainFrm*>(fw::MainFrame::current());
    if (!frame) return;
    if (frame->templateBox()) frame->templateBox()->hide();
    if (frame->outBox()) frame->outBox()->hide();
    if (frame->statusBarWidget()) frame->statusBarWidget()->hide();
    if (frame->toolBar()) frame->toolBar()->hide();
}

CKqbbDoc* CKqbbDocTemplate::OpenReportDocument(const QString& path, bool fromDatabase, int reportNo,
                                               const QString& subNo, bool readOnly,
                                               bool makeVisible) {
    auto* doc = new CKqbbDoc;
    AddDocument(doc);
    fw::ChildFrame* frame = CreateNewFrame(doc, fw::MainFrame::current());
    if (!frame) {
        fw::messageBox(QStringLiteral("建立空文档失败。"), QString(), fw::MsgIcon::Error);
        delete doc;
        return nullptr;
    }
    // The report number and sub-number are not arguments of the calls below, so the document must
    // hold them before its content is opened or created.
    doc->m_nStorage = fromDatabase ? CKqbbDoc::DatabaseStorage : CKqbbDoc::FileStorage;
    doc->m_nReportNo = reportNo;
    doc->m_strSubNo = subNo;
    doc->m_bReadOnly = readOnly;
    // Report number 0 counts as stored in the database; -1, like an empty file path, leads to a
    // new report.
    const bool fromStorage = fromDatabase ? reportNo >= 0 : !path.isEmpty();
    bool opened;
    if (fromStorage) {
        {
            CKqWaitCursor wait;
            opened = doc->OnOpenDocument(path);
        }
        if (opened) doc->SetPathName(path);
    } else {
        doc->SetPathName(path);
        opened = doc->OnNewDocument();
    }
    if (!opened) {
        // The frame goes before the document it was created on.
        frame->destroyFrame();
        delete doc;
        return nullptr;
    }
    HideMainFrameBars();
    if (makeVisible) InitialUpdateFrame(frame, doc);
    return doc;
}
