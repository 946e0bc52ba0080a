#pragma once

#include <QComboBox>

#include "platform/ui/commands.h"

namespace fw {
class Database;
}

// A drop-down combo box that remembers the phrases typed into one field of
// its owner, so that they can be picked again later. The phrases are rows
// (9007, owner's number, field number, phrase) of the table SYSCSTAB in the
// database the owner gives. Its context menu saves or deletes the typed
// phrase.
class CKqWordCombo : public QComboBox {
    Q_OBJECT

public:
    static constexpr int kGroup = 9007;
    static constexpr fw::CommandId kSaveWord = 43023;
    static constexpr fw::CommandId kDeleteWord = 43024;

    explicit CKqWordCombo(QWidget* parent = nullptr);

    // Keeps the keys and the database and fills the list with the stored
    // phrases of the field. A database error is thrown as fw::DbError.
    void LoadWords(int csn, int csna, fw::Database* db);

    // Saves the typed phrase unless a listed phrase begins with it.
    void OnSaveWord();
    // Deletes the listed phrase equal to the typed one (case aside).
    void OnDeleteWord();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int m_nCsN = 0;
    int m_nCsNa = 0;
    fw::Database* m_pDB = nullptr;
};
