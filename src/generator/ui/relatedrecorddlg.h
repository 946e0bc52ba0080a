#pragma once

#include <QList>
#include <QStringList>
#include <functional>

#include "generator/relateddirectory.h"
#include "ui/kqrecorddlg.h"

class CKqEdit;
class QGridLayout;
class QLabel;
class QLayout;

// The base of the dialogs that add or change one record of the related
// book's directories (parties, stock items, cash accounts, warehouses): the
// record's code and name edits, its note fields with their captions, two to
// a row, and the outcome of OK, whose refusal keeps the dialog open with its
// message shown and the focus on the field it names.
class CRelatedRecordDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    // The ids of the code and name edits in most of these dialogs.
    static constexpr int kCodeId = 1001;
    static constexpr int kNameId = 1003;

    CKqEdit* codeEdit() const { return m_code; }
    CKqEdit* nameEdit() const { return m_name; }
    CKqEdit* noteEdit(int i) const { return m_notes.value(i); }

protected:
    // The code and name edits with their control ids; the derived dialog
    // lays them out.
    CRelatedRecordDlg(unsigned templateId, QWidget* parent, int codeId = kCodeId,
                      int nameId = kNameId);

    // The code edit behind the label of its group's prefix (m_prefix, its
    // control id given), as one row.
    QLayout* PrefixedCodeRow(int prefixId);
    // The note fields: count captions and edits, two to a row of the grid
    // from its row firstRow on; the i-th caption has control id labelId +
    // i * step, its edit editId + i * step.
    void AddNoteFields(QGridLayout* grid, int firstRow, int count, int labelId, int editId,
                       int step);
    // Shows the first shown note fields with the captions and texts (up to
    // 50 characters of text without |, [, ] or ') and hides the others;
    // hidden ones are disabled too when disableHidden.
    void ShowNoteFields(const QStringList& captions, int shown, const QStringList& texts,
                        bool disableHidden = false);
    // The texts of every note field.
    QStringList NoteTexts() const;
    // Runs the save; an engine error becomes the outcome's message.
    static CRelatedEditOutcome Attempt(const std::function<CRelatedEditOutcome()>& save);
    // True when the outcome is saved; otherwise shows its message, focuses
    // its field and answers false.
    bool Settle(const CRelatedEditOutcome& outcome);

    CKqEdit* m_code;
    CKqEdit* m_name;
    QLabel* m_prefix = nullptr;

private:
    QList<QLabel*> m_noteLabels;
    QList<CKqEdit*> m_notes;
};
