/*
 * Links a document to its views and carries it from new or open through saving to closing. Frames
 * are not stored but derived from the views, so titles and the question of the last frame follow
 * the view list. CanCloseFrame leads through SaveModified and AskToSave to DoFileSave, whereas
 * OnCloseDocument destroys without asking.
 */
#include "platform/ui/document.h"

#include <QFileInfo>

#include "platform/sys/interaction.h"
#include "platform/ui/childframe.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/view.h"

namespace fw {

Document::Document() = default;

Document::~Document() {
    for (View* view : m_views) view->m_document = nullptr;
    if (m_template) m_template->RemoveDocument(this);
}

void Document::SetTitle(const QString& title) {
    m_title = title;
    for (ChildFrame* frame : frames()) frame->setWindowTitle(title);
}

void Document::SetPathName(const QString& path) {
    m_pathName = path;
    SetTitle(QFileInfo(path).fileName());
}

QList<ChildFrame*> Document::frames() const {
    QList<ChildFrame*> result;
    // A view without a frame is skipped, and two views in one frame yield that frame once.
    for (View* view : m_views)
        if (ChildFrame* frame = view->frame(); frame && !result.contains(frame))
            result.append(frame);
    return result;
}

void Document::AddView(View* view) {
    if (!view || m_views.contains(view)) return;
    if (view->m_document) view->m_document->RemoveView(view);
    m_views.append(view);
    view->m_document = this;
}

void Document::RemoveView(View* view) {
    if (!view || !m_views.removeOne(view)) return;
    view->m_document = nullptr;
}

void Document::UpdateAllViews(View* sender, int hint) {
    // Iterating over a copy keeps the loop valid when OnUpdate adds or removes views. A null
    // sender means that every view is told.
    const QList<View*> views = m_views;
    for (View* view : views)
        if (view != sender) view->OnUpdate(sender, hint);
}

bool Document::OnNewDocument() {
    // With no path, the first save asks for a file name.
    m_pathName.clear();
    m_modified = false;
    return true;
}

bool Document::OnOpenDocument(const QString&) {
    m_modified = false;
    return true;
}

bool Document::OnSaveDocument(const QString&) {
    m_modified = false;
    return true;
}

void Document::OnCloseDocument() {
    // Stops a second call made while the frames are being destroyed, which would delete the
    // document twice.
    if (m_closing) return;
    m_closing = true;
    // Collected before the views are detached, since frames() would find nothing afterwards.
    const QList<ChildFrame*> owned = frames();
    const QList<View*> views = m_views;
    for (View* view : views) RemoveView(view);
    for (ChildFrame* frame : owned) frame->destroyFrame();
    delete this;
}

bool Document::SaveModified() {
    if (!m_modified) return true;
    const QString name = m_title.isEmpty() ? m_pathName : m_title;
    return AskToSave(QStringLiteral("是否保存对“%1”的修改？").arg(name));
}

bool Document::AskToSave(const QString& question) {
    switch (interaction().message(question, QString(), MsgIcon::Question, MsgButtons::YesNoCancel,
                                  MsgAnswer::Yes)) {
        case MsgAnswer::Yes:
            // A failed save or a cancelled file choice answers false, so the document stays open
            // just as on Cancel.
            return DoFileSave();
        case MsgAnswer::No:
            return true;
        default:
            return false;
    }
}

bool Document::CanCloseFrame(ChildFrame* frame) {
    // Another frame still shows the document: only this window closes.
    for (ChildFrame* other : frames())
        if (other != frame) return true;
    return SaveModified();
}

bool Document::DoFileSave() {
    QString path = m_pathName;
    if (path.isEmpty()) {
        FileChoice choice;
        choice.mode = FileChoice::Mode::Save;
        choice.fileName = m_title;
        path = interaction().chooseFile(choice);
        if (path.isEmpty()) return false;
    }
    if (!OnSaveDocument(path)) return false;
    // Path and title change only after the save succeeded; a failure leaves both as they were.
    SetPathName(path);
    return true;
}

}  // namespace fw
