#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace fw {

class ChildFrame;
class Document;
class MainFrame;
class View;

// Makes the documents of one kind with their frames and views, and keeps
// the open ones.
class DocTemplate {
public:
    using DocumentFactory = std::function<Document*()>;
    using ViewFactory = std::function<View*()>;
    using FrameFactory = std::function<ChildFrame*()>;

    // The resource id names the template's menu, keys and tool bar; a frame
    // factory left empty makes plain child frames.
    DocTemplate(unsigned resourceId, DocumentFactory makeDocument, ViewFactory makeView,
                FrameFactory makeFrame = {});
    virtual ~DocTemplate();
    DocTemplate(const DocTemplate&) = delete;
    DocTemplate& operator=(const DocTemplate&) = delete;

    // A template of the classes D, V and F.
    template <class D, class V, class F = ChildFrame>
    static DocTemplate* create(unsigned resourceId) {
        return new DocTemplate(
            resourceId, [] { return new D; }, [] { return new V; }, [] { return new F; });
    }

    unsigned resourceId() const { return m_resourceId; }
    const QList<Document*>& documents() const { return m_documents; }

    // The name of new documents before they have one ("无标题" followed by
    // a number).
    void setUntitledName(const QString& name) { m_untitledName = name; }

    // Opens the document at path, or a new document when path is empty, in
    // a new child frame of the main frame (the application's main window
    // when none is given). Answers the document, or nullptr when it could
    // not be made or opened (the frame is then destroyed).
    virtual Document* OpenDocumentFile(const QString& path, MainFrame* mainFrame = nullptr);
    // A new frame with its view for the document, not yet shown.
    virtual ChildFrame* CreateNewFrame(Document* document, MainFrame* mainFrame);
    // Runs the views' initial update and shows and activates the frame.
    virtual void InitialUpdateFrame(ChildFrame* frame, Document* document);

    void AddDocument(Document* document);
    void RemoveDocument(Document* document);
    // Closes every open document without asking (when the program ends).
    void CloseAllDocuments();

private:
    unsigned m_resourceId;
    DocumentFactory m_makeDocument;
    ViewFactory m_makeView;
    FrameFactory m_makeFrame;
    QList<Document*> m_documents;
    QString m_untitledName;
    int m_untitledCount = 0;
};

}  // namespace fw
