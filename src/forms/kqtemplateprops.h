#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "forms/kqformdef.h"

namespace fw {
class Database;
}

// What the template properties sheet and its three editors check and store,
// apart from their windows. The sheet edits a working copy of a template's
// form definition; its editors change one column, column-header block or
// head or tail note field of that copy after their checks; OK stores the
// copy (renumbered when its form number changed). Each check answers the
// first refusal with its message and the control that takes the focus.
class CKqTemplateProps {
public:
    struct Failure {
        QString message;
        int controlId = 0;
    };

    // --- the sheet
    // The refusal of a column-header block that reaches beyond the template:
    // a row outside 1 to the header rows, or a column outside 1 to the
    // number of columns; empty when every block lies inside.
    static QString CheckBlockBounds(const CKqFormDef& def);
    // The warning of the column-header blocks (corners reversed, a block
    // beyond the template, cells covered twice, cells not all covered or too
    // many); empty when the blocks cover the shown columns of every header
    // row exactly once. Only blocks inside the template are walked.
    static QString CheckHeaderBlocks(const CKqFormDef& def);
    // The lowest number of header rows the blocks allow (at least 1).
    static int LowestHeaderRows(const CKqFormDef& def);
    // The number of shown columns.
    static int ShownColumns(const CKqFormDef& def);
    // Stores the working definition of a template whose stored form number
    // was oldForm: refuses a form number that is taken ("文档模板的序号已被
    // 使用，返回修改！"), moves the template's print format, save-as-text
    // choice and settings to a new number, and rewrites the definition with
    // its print format when it differs from the stored one, in one
    // transaction of the year data file. formTaken tells whether the module
    // has an entry of the new number. Throws fw::DbError.
    static std::optional<Failure> Store(fw::Database* db, fw::Database* paramDb,
                                        const CKqFormDef& original, CKqFormDef& working,
                                        int oldForm, bool formTaken);

    // --- the clipboard texts of the block and note lists
    static QString BlocksText(const QVector<CKqFormTopWord>& blocks);
    // Pairs of lines; nothing for another count of lines.
    static QVector<CKqFormTopWord> BlocksFromText(const QString& text);
    static QString NotesText(const QVector<CKqFormNote>& notes);
    // Groups of seven lines; nothing for another count.
    static QVector<CKqFormNote> NotesFromText(const QString& text);

    // --- the note field editor (858)
    struct NoteInput {
        QString hint;
        QString words;
        int row = 1;  // shown from 1
        bool tail = false;
        int position = 0;
        bool printed = true;
        int length = 0;
        int lengthMin = 0;
        int lengthMax = 10;
    };
    // Checks and writes the field into the definition (index -1: a new one).
    static std::optional<Failure> SaveNote(CKqFormDef& def, int index, NoteInput input);

    // --- the column-header block editor (856)
    struct BlockInput {
        QString words;
        int col1 = 1, row1 = 1, col2 = 1, row2 = 1;
    };
    // The first cell no block covers, row by row; false when all are covered.
    static bool FirstUncoveredCell(const CKqFormDef& def, int& col, int& row);
    static std::optional<Failure> SaveBlock(CKqFormDef& def, int index, BlockInput input);

    // --- the column editor (854)
    struct ColumnInput {
        int position = 1;  // from 1
        int positionMax = 1;
        int kindIndex = 0;  // in the kind combo; -1 none chosen
        QString caption;
        QString formula;
        bool text = false;  // 文字 rather than 数值
        QString align = QStringLiteral("RIGHT");
        int scaleIndex = 6;  // exponent + 6; -1 none chosen
        int total = 0;
        int displayWidth = 10, displayMax = 60;
        int editWidth = 10, editMax = 60;
        int less = 2, more = 2;
    };
    // Checks, writes the column at the index (inserted there when new) and
    // moves it to its position; the final position (from 1) in *placed.
    static std::optional<Failure> SaveColumn(CKqFormDef& def, int index, bool isNew,
                                             ColumnInput input, int* placed);
};
