/*
 * Makes form documents from template entries and takes each one through query, layout, window,
 * rows and log. OpenWithProperties and OpenWithArgs differ only in how the query is settled; both
 * get a laid-out document from MakeLaidOutDocument and pass it to OpenFormDocument. The queryAsked
 * flag travels with the document, because LayOut and the row loading may put the query dialog up
 * again only if the user has already answered it once. A step that fails deletes the document and
 * yields null, so a pointer handed to OpenFormDocument must not be used after a null result.
 */
#include "forms/ui/kqdoctemplate.h"

#include <QCoreApplication>
#include <QStatusBar>
#include <QToolBar>

#include "forms/ui/formchildfrm.h"
#include "forms/ui/kqdoc.h"
#include "platform/db/dberror.h"
#include "platform/db/workerrors.h"
#include "platform/db/writerwait.h"
#include "platform/sys/interaction.h"
#include "platform/ui/childframe.h"
#include "platform/ui/mainframe.h"
#include "platform/ui/view.h"
#include "res/strings.h"
#include "shell/kqlogtask.h"
#include "shell/operatorhost.h"
#include "shell/ui/kqmainfrm.h"

namespace {

constexpr int kLogNewDocument = 12;
constexpr int kLogOpenDocument = 13;

// The opening is logged; a log that cannot be written is told, the window stays.
void LogOpening(int code, const QString& note) {
    try {
        CKqLogTask(code, note);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Warning);
    }
}

void CreationFailed() {
    fw::messageBox(res::loadString(res::IDS_CREATE_DOCUMENT_FAILED), QString(), fw::MsgIcon::Error);
}

}  // namespace

// The base class is built before m_makeKqDocument, so it is given a copy of makeDocument; moving
// it there would leave a moved-from factory for the member.
CKqDocTemplate::CKqDocTemplate(unsigned resourceId, DocumentFactory makeDocument,
                               FrameFactory makeFrame, ViewFactory makeView, int kind,
                               bool allowsCopies)
    : fw::DocTemplate(resourceId, makeDocument, std::move(makeView), std::move(makeFrame)),
      DocKind(kind),
      AllowsCopies(allowsCopies ? 1 : 0),
      m_makeKqDocument(std::move(makeDocument)) {}

void CKqDocTemplate::AddFormEntry(int form, const QString& name, const QString& title, int openOnly,
                                  const QString& rightCode, int iconId, int userCopy) {
    CKqFormEntry entry;
    entry.nForm = form;
    entry.Name = name;
    entry.Title = title.isEmpty() ? name : title;
    entry.OpenOnly = openOnly;
    entry.RightCode = rightCode;
    entry.IconId = iconId;
    entry.Granted = 1;
    entry.UserCopy = userCopy;
    m_entries.append(entry);
}

CKqDoc* CKqDocTemplate::MakeDocument(const CKqFormEntry& entry, int openMode) {
    fw::Document* made = m_makeKqDocument ? m_makeKqDocument() : nullptr;
    // A missing factory, a null product and a document of another class all end in the same
    // branch, since the cast of null is null and deleting null does nothing.
    auto* doc = dynamic_cast<CKqDoc*>(made);
    if (!doc) {
        delete made;
        CreationFailed();
        return nullptr;
    }
    AddDocument(doc);
    // The identity is filled in before InitDocument, so the document's own set-up can already rely
    // on its database, form entry and open mode.
    doc->m_pDB = GetCurDatabase();
    doc->m_nModuleNo = ModuleNo;
    doc->m_entry = entry;
    doc->m_nFlag = DocKind;
    doc->m_nOpenMode = openMode;
    doc->InitDocument();
    return doc;
}

// queryAsked is a reference on purpose: OpenWithArgs changes its flag inside ask, and LayOut must
// see the value after that. The && keeps this order, so ask has finished before the flag is read.
CKqDoc* CKqDocTemplate::MakeLaidOutDocument(const CKqFormEntry& entry, int openMode,
                                            const std::function<bool(CKqDoc&)>& ask,
                                            const bool& queryAsked) {
    CKqDoc* doc = nullptr;
    try {
        doc = MakeDocument(entry, openMode);
        if (doc && ask(*doc) && LayOut(*doc, openMode, queryAsked)) return doc;
    } catch (const fw::DbError& e) {
        fw::tellReadError(e);
    }
    // Reached when ask or the layout refuses, and after a database error. doc is declared outside
    // the try so that a document whose query threw is still deleted here.
    delete doc;
    return nullptr;
}

CKqDoc* CKqDocTemplate::OpenWithProperties(const CKqFormEntry& entry, int openMode,
                                           bool makeVisible, bool propertiesOnly) {
    // For the properties alone no query is put, so the flag is false and a busy file cannot bring
    // up a dialog the user did not ask for.
    const bool asked = !propertiesOnly;
    CKqDoc* doc = MakeLaidOutDocument(
        entry, openMode, [&](CKqDoc& d) { return propertiesOnly || d.PromptQuery(openMode); },
        asked);
    if (!doc) return nullptr;
    if (!propertiesOnly) return OpenFormDocument(openMode, doc, makeVisible, true);
    // The document exists only to feed the sheet and is deleted once ShowProperties returns. Null
    // is therefore also the normal result of a properties-only call, not just a sign of failure.
    if (doc->HasProperties()) doc->ShowProperties();
    delete doc;
    return nullptr;
}

CKqDoc* CKqDocTemplate::OpenWithArgs(const CKqFormEntry& entry, const QStringList& args,
                                     bool makeVisible) {
    bool asked = false;
    CKqDoc* doc = MakeLaidOutDocument(
        entry, 1,
        [&](CKqDoc& d) {
            if (d.ApplyOpenArgs(args)) return true;
            // Set only when the arguments were not taken. If they were, the user saw no query, and
            // a file in use later ends the opening instead of asking.
            asked = true;
            return d.PromptQuery(1);
        },
        asked);
    return doc ? OpenFormDocument(1, doc, makeVisible, asked) : nullptr;
}

bool CKqDocTemplate::AskAgain(CKqDoc& doc, int openMode, const fw::DbError& error) {
    // Only a file in use or a wait given up is worth another try; for other errors a new answer is
    // not asked for.
    if (!doc.AsksQueryAgainWhenInUse() ||
        !(fw::isBusy(error) || error.code() == fw::kWaitGivenUpError))
        return false;
    try {
        return doc.PromptQuery(openMode);
    } catch (const fw::DbError& e) {
        fw::tellReadError(e);
    }
    return false;
}

bool CKqDocTemplate::LayOut(CKqDoc& doc, int openMode, bool queryAsked) {
    // The loop ends when RebuildLayout returns, even with false, or when the query is not answered
    // again. Only a thrown error leads to another round.
    for (;;) {
        try {
            return doc.RebuildLayout();
        } catch (const fw::DbError& e) {
            fw::tellReadError(e);
            if (!queryAsked || !AskAgain(doc, openMode, e)) return false;
        }
    }
}

CKqDoc* CKqDocTemplate::OpenFormDocument(int openMode, CKqDoc* doc, bool makeVisible,
                                         bool queryAsked) {
    if (!doc) return nullptr;
    AddDocument(doc);
    fw::MainFrame* mainFrame = fw::MainFrame::current();
    // Whether a document window was open before this one.
    const bool firstWindow = !mainFrame || mainFrame->childFrames().isEmpty();
    fw::ChildFrame* frame = CreateNewFrame(doc, mainFrame);
    if (!frame) {
        CreationFailed();
        delete doc;
        return nullptr;
    }
    doc->SetTitle(QString());
    if (!doc->OnNewDocument()) {
        frame->destroyFrame();
        delete doc;
        return nullptr;
    }
    ++m_nUntitled;
    // One pass reads or creates the rows. The loop runs again only after a busy file, a newly
    // answered query and a rebuilt layout.
    for (;;) {
        try {
            if (openMode == 1)
                doc->LoadData();
            else
                doc->NewData();
            // A query that finds nothing still gives the grid one row, and the formula and scale
            // steps below then run over that row too.
            if (doc->GetRowCount() == 0) doc->AppendEmptyRow();
            if (openMode == 1) {
                doc->ComputeFormulaColumns();
                doc->ApplyScaleFactors();
            }
            break;
        } catch (const fw::DbError& e) {
            fw::tellReadError(e);
            // The new answer may change the layout, so it is rebuilt before the rows are read
            // again. The flag is true here because the query has just been asked.
            if (queryAsked && AskAgain(*doc, openMode, e) && LayOut(*doc, openMode, true)) continue;
            frame->destroyFrame();
            delete doc;
            return nullptr;
        }
    }
    if (firstWindow) {
        // The document window brings bars of its own.
        if (auto* kqFrame = qobject_cast<CKqMainFrm*>(mainFrame)) {
            if (kqFrame->toolBar()) kqFrame->toolBar()->hide();
            if (kqFrame->statusBarWidget()) kqFrame->statusBarWidget()->hide();
        }
    }
    ShowFrame(frame, doc, makeVisible);
    if (auto* formFrame = qobject_cast<CFormChildFrm*>(frame)) formFrame->MergeMenus();
    // Logged last, so an opening that failed on the way leaves no entry.
    if (openMode == 1)
        LogOpening(kLogOpenDocument, QStringLiteral("打开文档：") + doc->m_entry.Name);
    else
        LogOpening(kLogNewDocument, QStringLiteral("新建文档：") + doc->m_entry.Name);
    return doc;
}

void CKqDocTemplate::ShowFrame(fw::ChildFrame* frame, CKqDoc* doc, bool makeVisible) {
    if (makeVisible) {
        InitialUpdateFrame(frame, doc);
        return;
    }
    // A window opened hidden skips InitialUpdateFrame, so its views get their first update and the
    // frame its title by hand. Views of the document in other frames are left alone.
    for (fw::View* view : doc->views())
        if (view->frame() == frame) view->OnInitialUpdate();
    frame->setWindowTitle(doc->title());
}
