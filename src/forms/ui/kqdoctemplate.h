#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "platform/ui/doctemplate.h"

class CKqDoc;
namespace fw {
class DbError;
}

// One template a user can open from the template box: a form number of a
// document kind with its name, description, right code and icon.
class CKqFormEntry {
public:
    int nForm = 0;
    int PageTotals = 0;  // the definition's page-total flag, set when its layout is built
    QString Name;        // shown in the template list; the document's title
    QString Title;       // the description in the template list
    int OpenOnly = 0;    // only opened with stored data, never created new
    QString RightCode;   // four characters; the entry is granted to operators holding it
    int IconId = 0;
    int Granted = 0;   // an entry not granted is never opened
    int UserCopy = 0;  // a user's copy of the template, listed from KqFormList
};

// The document template of one document kind: the owning module, whether
// users may keep copies of its templates, the form entries and the settings
// remembered for the kind's open document. It fixes the order in which a
// form document is made: query, layout, window, rows, formula columns.
//
// Failures show a message (61700 "建立空文档失败。" when no document or
// window can be made, the data layer's text when the rows cannot be read,
// nothing for a wait for another program given up with 取消) and answer
// nothing; the half-made document and window are gone.
class CKqDocTemplate : public fw::DocTemplate {
public:
    CKqDocTemplate(unsigned resourceId, DocumentFactory makeDocument, FrameFactory makeFrame,
                   ViewFactory makeView, int kind, bool allowsCopies);

    // A template of document class D, frame class F and view class V.
    template <class D, class F, class V>
    static CKqDocTemplate* create(unsigned resourceId, int kind, bool allowsCopies) {
        return new CKqDocTemplate(
            resourceId, [] { return new D; }, [] { return new F; }, [] { return new V; }, kind,
            allowsCopies);
    }

    // Appends an entry, granted; an empty title becomes the name.
    void AddFormEntry(int form, const QString& name, const QString& title, int openOnly,
                      const QString& rightCode, int iconId, int userCopy = 0);

    // The document's window, rows and formula columns for open mode 1
    // (stored data) or 0 (new); answers the document or nothing. After the
    // document's query dialog (queryAsked), a layout or rows that cannot be
    // read because another program's write kept the file (or the wait for
    // it was given up) give that dialog back with the choice as it was when
    // the document asks again (CKqDoc::AsksQueryAgainWhenInUse): read again
    // once it is answered, nothing opened once it is cancelled.
    CKqDoc* OpenFormDocument(int openMode, CKqDoc* doc, bool makeVisible, bool queryAsked = false);
    // Makes a document of an entry: identity, query, layout, then its window
    // (or, for the properties only, the properties sheet and no window).
    CKqDoc* OpenWithProperties(const CKqFormEntry& entry, int openMode, bool makeVisible,
                               bool propertiesOnly);
    // A drill-down: the arguments replace the query when the document takes them.
    CKqDoc* OpenWithArgs(const CKqFormEntry& entry, const QStringList& args, bool makeVisible);

    int ModuleNo = 0;
    int DocKind = 0;
    int AllowsCopies = 0;
    QVector<CKqFormEntry> m_entries;
    QStringList Settings;  // the remembered settings of the kind's open document

private:
    // A new document of the template's class with its identity; null (after
    // message 61700) when none can be made.
    CKqDoc* MakeDocument(const CKqFormEntry& entry, int openMode);
    // MakeDocument, then `ask` (the query or the drill-down arguments; it
    // sets queryAsked when it asked the query) and the layout; null, the
    // document gone, when one of them refuses or the definition cannot be
    // read or stored (after the data layer's message).
    CKqDoc* MakeLaidOutDocument(const CKqFormEntry& entry, int openMode,
                                const std::function<bool(CKqDoc&)>& ask, const bool& queryAsked);
    void ShowFrame(fw::ChildFrame* frame, CKqDoc* doc, bool makeVisible);
    // After the layout or the rows failed with error: whether the
    // document's query was asked again and answered.
    static bool AskAgain(CKqDoc& doc, int openMode, const fw::DbError& error);
    // The document's layout; after its query dialog (queryAsked) a file in
    // use gives that dialog back as OpenFormDocument says. False (after the
    // data layer's message) when it cannot be built.
    static bool LayOut(CKqDoc& doc, int openMode, bool queryAsked);

    DocumentFactory m_makeKqDocument;
    int m_nUntitled = 0;
};
