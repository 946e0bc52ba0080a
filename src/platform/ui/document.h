#pragma once

#include <QList>
#include <QString>

#include "platform/ui/commands.h"

namespace fw {

class ChildFrame;
class DocTemplate;
class View;

// The data behind one or more views. A document belongs to its template
// while it is open; closing its last frame closes it (OnCloseDocument),
// which destroys its frames and deletes it.
class Document : public CmdTarget {
public:
    Document();
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const QString& title() const { return m_title; }
    virtual void SetTitle(const QString& title);
    const QString& pathName() const { return m_pathName; }
    // Sets the path and the title (the path's file name).
    virtual void SetPathName(const QString& path);

    bool isModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    DocTemplate* docTemplate() const { return m_template; }
    const QList<View*>& views() const { return m_views; }
    // The frames that show the document's views, each once.
    QList<ChildFrame*> frames() const;

    void AddView(View* view);
    void RemoveView(View* view);
    // Tells every view but the sender that the document changed.
    void UpdateAllViews(View* sender, int hint = 0);

    // Steps of a document's life that a document class overrides.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);
    // Destroys the document's frames (with their views) and deletes the
    // document; nothing may use it afterwards.
    virtual void OnCloseDocument();
    // Asked before the document closes: a modified document asks whether
    // to save it (Yes saves, No discards, Cancel keeps it open); true when
    // it may close.
    virtual bool SaveModified();
    // Asked before a frame of the document closes: the last frame asks
    // SaveModified.
    virtual bool CanCloseFrame(ChildFrame* frame);
    // Saves under the path name; false when saving failed.
    virtual bool DoFileSave();

protected:
    // Puts the save question (Yes saves, No discards, Cancel keeps the
    // document open); true when the document may close.
    bool AskToSave(const QString& question);

private:
    friend class DocTemplate;
    QString m_title;
    QString m_pathName;
    bool m_modified = false;
    bool m_closing = false;
    DocTemplate* m_template = nullptr;
    QList<View*> m_views;
};

}  // namespace fw
