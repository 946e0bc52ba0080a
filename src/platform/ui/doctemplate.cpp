/*
 * Builds a document with its frame and view from the stored factories and keeps the list of open
 * documents. OpenDocumentFile registers the document, builds the frame, then loads or initialises
 * the data, and shows the window only once all of that has succeeded. The list and each document's
 * back pointer change together, so either side may be destroyed first.
 */
#include "platform/ui/doctemplate.h"

#include <QMdiArea>

#include "platform/sys/interaction.h"
#include "platform/ui/childframe.h"
#include "platform/ui/document.h"
#include "platform/ui/mainframe.h"
#include "platform/ui/view.h"

namespace fw {

DocTemplate::DocTemplate(unsigned resourceId, DocumentFactory makeDocument, ViewFactory makeView,
                         FrameFactory makeFrame)
    : m_resourceId(resourceId),
      m_makeDocument(std::move(makeDocument)),
      m_makeView(std::move(makeView)),
      m_makeFrame(std::move(makeFrame)),
      m_untitledName(QStringLiteral("无标题")) {}

DocTemplate::~DocTemplate() {
    // A document that outlives the template would otherwise call RemoveDocument on a destroyed
    // object from its destructor.
    for (Document* document : m_documents) document->m_template = nullptr;
}

void DocTemplate::AddDocument(Document* document) {
    if (!document || m_documents.contains(document)) return;
    // Leaving the old template comes first because RemoveDocument clears m_template, which is set
    // again below.
    if (document->m_template) document->m_template->RemoveDocument(document);
    m_documents.append(document);
    document->m_template = this;
}

void DocTemplate::RemoveDocument(Document* document) {
    if (!document || !m_documents.removeOne(document)) return;
    document->m_template = nullptr;
}

// The loop ends because OnCloseDocument deletes the document, whose destructor takes it off the
// list; an override must keep to that.
void DocTemplate::CloseAllDocuments() {
    while (!m_documents.isEmpty()) m_documents.last()->OnCloseDocument();
}

ChildFrame* DocTemplate::CreateNewFrame(Document* document, MainFrame* mainFrame) {
    ChildFrame* frame = m_makeFrame ? m_makeFrame() : new ChildFrame;
    View* view = m_makeView ? m_makeView() : nullptr;
    if (!frame || !view) {
        // Deleting a null pointer does nothing, so this covers either factory's failure.
        delete frame;
        delete view;
        return nullptr;
    }
    document->AddView(view);
    if (!frame->OnCreate(document, view, this)) {
        delete frame;  // and the view it holds
        return nullptr;
    }
    if (mainFrame) mainFrame->addChildFrame(frame);
    return frame;
}

void DocTemplate::InitialUpdateFrame(ChildFrame* frame, Document* document) {
    // Only this frame's views are initialised; those in other frames on the same document keep
    // their state.
    for (View* view : document->views())
        if (view->frame() == frame) view->OnInitialUpdate();
    frame->setWindowTitle(document->title());
    frame->show();
    if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
    if (View* view = frame->activeView()) view->setFocus();
}

Document* DocTemplate::OpenDocumentFile(const QString& path, MainFrame* mainFrame) {
    if (!mainFrame) mainFrame = MainFrame::current();
    Document* document = m_makeDocument ? m_makeDocument() : nullptr;
    if (!document) return nullptr;
    AddDocument(document);
    ChildFrame* frame = CreateNewFrame(document, mainFrame);
    if (!frame) {
        messageBox(QStringLiteral("建立空文档失败。"), QString(), MsgIcon::Error);
        delete document;
        return nullptr;
    }
    bool ok;
    if (path.isEmpty()) {
        // The count rises only on success: at 2 the title ends in 3, and a failed attempt leaves 3
        // for the next one.
        document->SetTitle(m_untitledName + QString::number(m_untitledCount + 1));
        ok = document->OnNewDocument();
        if (ok) ++m_untitledCount;
    } else {
        ok = document->OnOpenDocument(path);
        if (ok) document->SetPathName(path);
    }
    if (!ok) {
        frame->destroyFrame();
        delete document;
        return nullptr;
    }
    InitialUpdateFrame(frame, document);
    return document;
}

}  // namespace fw
