/*
 * Holds the fields that record dialogs share and handles the result of saving them. A derived
 * dialog places the code and name edits, creates the note fields with AddNoteFields, then fills
 * them through ShowNoteFields and reads them through NoteTexts, with the same index throughout.
 * Attempt runs the save, and Settle decides from its outcome whether the dialog may close.
 */
#include "generator/ui/relatedrecorddlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "ui/kqedit.h"

CRelatedRecordDlg::CRelatedRecordDlg(unsigned templateId, QWidget* parent, int codeId, int nameId)
    : CKqRecordDlg(templateId, parent), m_code(new CKqEdit(this)), m_name(new CKqEdit(this)) {
    setControlId(m_code, codeId);
    setControlId(m_name, nameId);
}

QLayout* CRelatedRecordDlg::PrefixedCodeRow(int prefixId) {
    m_prefix = new QLabel(this);
    setControlId(m_prefix, prefixId);
    auto* row = new QHBoxLayout;
    row->addWidget(m_prefix);
    row->addWidget(m_code, 1);
    return row;
}

void CRelatedRecordDlg::AddNoteFields(QGridLayout* grid, int firstRow, int count, int labelId,
                                      int editId, int step) {
    for (int i = 0; i < count; ++i) {
        auto* label = new QLabel(this);
        auto* edit = new CKqEdit(this);
        setControlId(label, labelId + i * step);
        setControlId(edit, editId + i * step);
        // Two pairs of caption and edit share a grid row: i = 3 gives row firstRow + 1, with the
        // caption in column 2 and the edit in column 3.
        grid->addWidget(label, firstRow + i / 2, 2 * (i % 2));
        grid->addWidget(edit, firstRow + i / 2, 2 * (i % 2) + 1);
        m_noteLabels << label;
        m_notes << edit;
    }
}

void CRelatedRecordDlg::ShowNoteFields(const QStringList& captions, int shown,
                                       const QStringList& texts, bool disableHidden) {
    for (int i = 0; i < m_notes.size(); ++i) {
        // value() gives an empty string past the end, so captions and texts may be shorter than
        // the number of fields. Hidden fields are filled too, and NoteTexts returns them with the
        // rest.
        m_noteLabels[i]->setText(captions.value(i));
        m_noteLabels[i]->setVisible(i < shown);
        m_notes[i]->setVisible(i < shown);
        if (disableHidden) m_notes[i]->setEnabled(i < shown);
        m_notes[i]->SetInputMode(QStringLiteral("STRING NOT |[]'"), 50);
        m_notes[i]->setText(texts.value(i));
    }
}

QStringList CRelatedRecordDlg::NoteTexts() const {
    QStringList texts;
    for (const CKqEdit* edit : m_notes) texts << edit->text();
    return texts;
}

CRelatedEditOutcome CRelatedRecordDlg::Attempt(const std::function<CRelatedEditOutcome()>& save) {
    try {
        return save();
    } catch (const fw::DbError& e) {
        CRelatedEditOutcome outcome;
        outcome.message = e.text();
        return outcome;
    }
}

bool CRelatedRecordDlg::Settle(const CRelatedEditOutcome& outcome) {
    if (outcome.saved) return true;
    if (!outcome.message.isEmpty()) fw::messageBox(outcome.message, QString(), fw::MsgIcon::Error);
    // The focus stays where it is when no control has the id in outcome.field.
    if (QWidget* field = control(outcome.field)) field->setFocus();
    return false;
}
