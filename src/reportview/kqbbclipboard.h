#pragma once

#include <QString>

#include "report/kqbbdocstate.h"

// Copying, cutting and pasting cell texts of a report sheet as plain text:
// a range becomes rows of tab-separated texts, each row ended by a line
// feed, without the in-text format codes; the copy buffer (shared by every
// open report) keeps the same rectangle with its codes, so that a paste of
// text that is still what a report copied writes the texts with their
// formats. Inside a cell being edited the commands work on the text
// selection. Texts are those of the document's editing mode; every change
// pushes its undo record.
//
// The clipboard itself is the caller's: Copy answers the text to put
// there, Paste takes the text found there. Nothing here throws or shows
// anything.
class CKqbbClipboard {
public:
    enum PasteResult {
        Nothing,        // read-only, no cells, or nothing to paste
        CollapseRange,  // a range selection: the paste only ends it
        PastedInCell,   // one text inserted at the caret of the current cell
        PastedBlock,    // a block written from the current cell on
    };

    CKqbbClipboard(CKqbbDocState& doc, QString& copyBuffer) : m_doc(doc), m_buffer(copyBuffer) {}

    // The plain text of the text selection or of the current range; empty
    // (nothing for the clipboard) without a selection, with extra ranges or
    // for an empty text. A range copy refills the copy buffer.
    QString Copy();
    // Cut after a copy that answered text: deletes the selection unless the
    // report is read-only; true when the sheet changed.
    bool DeleteAfterCopy();
    PasteResult Paste(const QString& clipboardText);

private:
    CKqbbDocState& m_doc;
    QString& m_buffer;
};
