/*
 * Three dialogs that edit one entry each of a form definition held by reference: a head or foot
 * note, a block of the column header, and a column. OnInitDialog loads the entry at the given
 * index, or presets for a new one, and works out the limits that depend on it. CheckAndSave
 * collects the controls into an input structure and passes it to the matching CKqTemplateProps
 * function, which returns nothing on success or a failure with a message and a control id. The
 * control ids set in the constructors must therefore agree with those the failures carry.
 */
#include "forms/ui/kqpropeditors.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/kqcolumntexts.h"
#include "forms/ui/kqdoc.h"
#include "platform/sys/interaction.h"
#include "ui/kqedit.h"

namespace {

// Input mode for the note's hint and words and the column's caption and formula; the block name
// has its own mode, which lists the double quote too.
const QString kNoQuotes = QStringLiteral("STRING NOT |[]'");

// Empty or non-numeric text yields 0, so the save functions see 0 rather than an error; blanks
// around a number are ignored, and " 12 " gives 12.
int Number(const QLineEdit* edit) {
    return edit->text().trimmed().toInt();
}

// Shows a refusal (no icon) and puts the focus on the field.
bool Refuse(fw::Dialog& dialog, const CKqTemplateProps::Failure& failure) {
    // The result is false in every case, so a CheckAndSave can return it directly and the dialog
    // stays open. If no control has the id, the message still appears and the focus does not move.
    fw::messageBox(failure.message, QString(), fw::MsgIcon::None);
    if (QWidget* field = dialog.control(failure.controlId)) field->setFocus();
    return false;
}

// A plain edit without a validator: any text can be typed, and it is judged only when Number reads
// it for saving.
QLineEdit* NumberEdit(fw::Dialog* dialog, int id) {
    auto* edit = new QLineEdit(dialog);
    dialog->setControlId(edit, id);
    return edit;
}

CKqEdit* TextEdit(fw::Dialog* dialog, int id, const QString& mode, int length) {
    auto* edit = new CKqEdit(dialog);
    dialog->setControlId(edit, id);
    edit->SetInputMode(mode, length);
    return edit;
}

// The parent is the group box, which sets who excludes whom, while the id is registered with the
// dialog so that control() can find the button.
QRadioButton* Radio(fw::Dialog* dialog, const QString& text, int id, QWidget* parent) {
    auto* button = new QRadioButton(text, parent);
    dialog->setControlId(button, id);
    return button;
}

}  // namespace

// --- note fields --------------------------------------------------------------------

CHeadFootNoteDlg::CHeadFootNoteDlg(CKqDoc* doc, CKqFormDef& def, int index, QWidget* parent)
    : CKqRecordDlg(IDD, parent), m_pDoc(doc), m_def(def), m_nIndex(index) {
    setWindowTitle(QStringLiteral("表头表尾属性修改"));
    auto* form = new QFormLayout;
    m_hint = TextEdit(this, 1047, kNoQuotes, 50);
    m_words = TextEdit(this, 1048, kNoQuotes, 50);
    m_row = NumberEdit(this, 1039);
    m_position = NumberEdit(this, 1041);
    m_length = NumberEdit(this, 1045);
    form->addRow(QStringLiteral("字域提示："), m_hint);
    form->addRow(QStringLiteral("显示内容："), m_words);
    form->addRow(QStringLiteral("显  示  行  次"), m_row);
    // Head or foot and printed or not are separate choices, so each pair gets its own group box;
    // under one parent all four buttons would exclude each other.
    auto* side = new QGroupBox(this);
    m_head = Radio(this, QStringLiteral("表头"), 1037, side);
    m_tail = Radio(this, QStringLiteral("表尾"), 1038, side);
    auto* sideRow = new QHBoxLayout(side);
    sideRow->addWidget(m_head);
    sideRow->addWidget(m_tail);
    form->addRow(side);
    form->addRow(QStringLiteral("栏位置在表宽的"), m_position);
    auto* print = new QGroupBox(this);
    m_printed = Radio(this, QStringLiteral("套打"), 1043, print);
    m_notPrinted = Radio(this, QStringLiteral("不套打"), 1044, print);
    auto* printRow = new QHBoxLayout(print);
    printRow->addWidget(m_printed);
    printRow->addWidget(m_notPrinted);
    form->addRow(print);
    form->addRow(QStringLiteral("编辑框的长度为"), m_length);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddOkCancelRow(layout);
}

bool CHeadFootNoteDlg::OnInitDialog() {
    // An index outside the list, such as -1, stands for a new note.
    const bool isNew = m_nIndex < 0 || m_nIndex >= m_def.m_notes.size();
    // The length stays locked except for a system note, which unlocks it below.
    m_length->setEnabled(false);
    if (isNew) {
        m_row->setText(QStringLiteral("1"));
        m_position->setText(QStringLiteral("0"));
        m_length->setText(QStringLiteral("0"));
        m_head->setChecked(true);
        m_printed->setChecked(true);
        m_nLengthMin = 0;
        m_nLengthMax = 10;
    } else {
        const CKqFormNote& note = m_def.m_notes.at(m_nIndex);
        m_hint->setText(note.sNote);
        m_words->setText(note.sWords);
        (note.bIsTail ? m_tail : m_head)->setChecked(true);
        // Rows are stored from 0 and shown from 1, so a stored row 0 appears as 1.
        m_row->setText(QString::number(note.nRow + 1));
        m_position->setText(QString::number(note.Position()));
        m_length->setText(QString::number(note.EditLength()));
        (note.bIsUse ? m_printed : m_notPrinted)->setChecked(true);
        m_nLengthMin = 0;
        m_nLengthMax = 50;
        // A system note keeps its hint and words; in exchange its length may be changed, from 1 up
        // to the length of its default.
        if (note.bIsSystem) {
            m_hint->setEnabled(false);
            m_words->setEnabled(false);
            m_length->setEnabled(true);
            // The defaults are generated into a copy with its notes cleared, so the definition
            // being edited is not touched.
            CKqFormDef defaults = m_def;
            defaults.m_notes.clear();
            if (m_pDoc) m_pDoc->InitDefaultNotes(defaults);
            // The default with the same hint sets the maximum; the first default stands in when
            // none matches, and 1 when there are no defaults. With defaults of 8 and 20
            // characters, a note matching the second may be 1 to 20 long, an unmatched one 1 to 8.
            int longest = defaults.m_notes.isEmpty() ? 1 : defaults.m_notes.first().EditLength();
            for (const CKqFormNote& d : defaults.m_notes)
                if (d.sNote == note.sNote) longest = d.EditLength();
            m_nLengthMin = 1;
            // Keeps the maximum from falling below the minimum when the default length is 0.
            m_nLengthMax = std::max(1, longest);
        }
    }
    return CKqRecordDlg::OnInitDialog();
}

bool CHeadFootNoteDlg::CheckAndSave() {
    CKqTemplateProps::NoteInput input;
    input.hint = m_hint->text();
    input.words = m_words->text();
    // The row goes over as typed, counted from 1, unlike the stored nRow.
    input.row = Number(m_row);
    input.tail = m_tail->isChecked();
    input.position = Number(m_position);
    input.printed = m_printed->isChecked();
    // Read even when the edit is locked; a new note thus passes the preset 0, which lies within
    // its limits of 0 to 10.
    input.length = Number(m_length);
    input.lengthMin = m_nLengthMin;
    input.lengthMax = m_nLengthMax;
    if (const auto failure = CKqTemplateProps::SaveNote(m_def, m_nIndex, input))
        return Refuse(*this, *failure);
    return true;
}

// --- column-header blocks -----------------------------------------------------------

CColumnBlockDlg::CColumnBlockDlg(CKqFormDef& def, int index, QWidget* parent)
    : CKqRecordDlg(IDD, parent), m_def(def), m_nIndex(index) {
    setWindowTitle(QStringLiteral("修改栏名、栏头单元块坐标"));
    m_words = TextEdit(this, 1028, QStringLiteral("STRING NOT |[]'\""), 50);
    m_col1 = NumberEdit(this, 1029);
    m_row1 = NumberEdit(this, 1031);
    m_col2 = NumberEdit(this, 1033);
    m_row2 = NumberEdit(this, 1035);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("栏名称："), m_words);
    // Lays out one corner as column first, then row, in the same order as BlockInput takes them.
    auto corner = [this](QLineEdit* col, QLineEdit* row) {
        auto* line = new QHBoxLayout;
        line->addWidget(col);
        line->addWidget(new QLabel(QStringLiteral("栏"), this));
        line->addWidget(row);
        line->addWidget(new QLabel(QStringLiteral("行"), this));
        return line;
    };
    form->addRow(QStringLiteral("左上角："), corner(m_col1, m_row1));
    form->addRow(QStringLiteral("右下角："), corner(m_col2, m_row2));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddOkCancelRow(layout);
}

bool CColumnBlockDlg::OnInitDialog() {
    const bool isNew = m_nIndex < 0 || m_nIndex >= m_def.m_topWords.size();
    if (isNew) {
        int col = 1, row = 1;
        // A new block starts as the first cell no block covers, with both corners on it: a free
        // cell at column 3, row 2 gives 3,2 to 3,2.
        if (!CKqTemplateProps::FirstUncoveredCell(m_def, col, row)) {
            fw::messageBox(QStringLiteral("栏头单元块已被定义完毕！"), QString(),
                           fw::MsgIcon::None);
            // With every cell covered there is nothing to add, so the dialog ends as cancelled and
            // returns before the base class initialises.
            EndDialog(fw::IDCANCEL);
            return false;
        }
        for (QLineEdit* e : {m_col1, m_col2}) e->setText(QString::number(col));
        for (QLineEdit* e : {m_row1, m_row2}) e->setText(QString::number(row));
    } else {
        const CKqFormTopWord& block = m_def.m_topWords.at(m_nIndex);
        m_words->setText(block.sWords);
        // Block coordinates are shown just as stored, without the shift by one that note rows
        // need.
        m_col1->setText(QString::number(block.nCol1));
        m_row1->setText(QString::number(block.nRow1));
        m_col2->setText(QString::number(block.nCol2));
        m_row2->setText(QString::number(block.nRow2));
    }
    // With a single header row there is no choice of row, so both row edits are locked and keep
    // the values loaded above.
    const bool oneRow = m_def.nTopNum <= 1;
    m_row1->setEnabled(!oneRow);
    m_row2->setEnabled(!oneRow);
    return CKqRecordDlg::OnInitDialog();
}

bool CColumnBlockDlg::CheckAndSave() {
    // Filled by position: words, then column and row of the upper left corner, then of the lower
    // right. All four numbers are ints, so a swapped pair would still compile.
    CKqTemplateProps::BlockInput input{m_words->text(), Number(m_col1), Number(m_row1),
                                       Number(m_col2), Number(m_row2)};
    if (const auto failure = CKqTemplateProps::SaveBlock(m_def, m_nIndex, input))
        return Refuse(*this, *failure);
    return true;
}

// --- columns ------------------------------------------------------------------------

CColumnPropDlg::CColumnPropDlg(CKqDoc* doc, CKqFormDef& def, int index, bool isNew, QWidget* parent)
    : CKqRecordDlg(IDD, parent), m_pDoc(doc), m_def(def), m_nIndex(index), m_bNew(isNew) {
    setWindowTitle(QStringLiteral("栏属性修改"));
    m_nPlacement = 10;  // the main window's lower right corner
    m_position = NumberEdit(this, 1010);
    // Left empty here, because its entries depend on the kind of column that OnInitDialog finds.
    m_kind = new QComboBox(this);
    setControlId(m_kind, 1019);
    m_caption = TextEdit(this, 1014, kNoQuotes, 50);
    m_formula = TextEdit(this, 1018, kNoQuotes, 180);
    auto* type = new QGroupBox(QStringLiteral("栏值类型"), this);
    m_number = Radio(this, QStringLiteral("数值"), 1012, type);
    m_text = Radio(this, QStringLiteral("文字"), 1013, type);
    auto* typeRow = new QHBoxLayout(type);
    typeRow->addWidget(m_number);
    typeRow->addWidget(m_text);
    auto* align = new QGroupBox(QStringLiteral("对齐方式"), this);
    m_left = Radio(this, QStringLiteral("居左"), 1015, align);
    m_mid = Radio(this, QStringLiteral("居中"), 1016, align);
    m_right = Radio(this, QStringLiteral("居右"), 1017, align);
    auto* alignRow = new QHBoxLayout(align);
    for (QRadioButton* b : {m_left, m_mid, m_right}) alignRow->addWidget(b);
    m_scale = new QComboBox(this);
    setControlId(m_scale, 1028);
    m_total = new QComboBox(this);
    setControlId(m_total, 1030);
    m_display = NumberEdit(this, 1020);
    m_edit = NumberEdit(this, 1022);
    m_less = NumberEdit(this, 1024);
    m_more = NumberEdit(this, 1026);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("栏  序："), m_position);
    form->addRow(QString(), m_kind);
    form->addRow(QStringLiteral("栏名称："), m_caption);
    form->addRow(QStringLiteral("栏公式："), m_formula);
    form->addRow(type);
    form->addRow(align);
    form->addRow(QStringLiteral("数值放缩因子："), m_scale);
    form->addRow(QStringLiteral("栏合计:"), m_total);
    form->addRow(QStringLiteral("显示宽度（个字符）"), m_display);
    form->addRow(QStringLiteral("编辑框宽度（个字符）"), m_edit);
    form->addRow(QStringLiteral("至少保留（位小数）"), m_less);
    form->addRow(QStringLiteral("最多保留（位小数）"), m_more);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddOkCancelRow(layout);
    // The clicked signal comes from the user only, not from setChecked, so loading a column does
    // not reset its total. A click on the number button does, even if it was already checked.
    connect(m_number, &QRadioButton::clicked, this, [this] {
        m_total->setCurrentIndex(0);
        OnValueType(false);
    });
    connect(m_text, &QRadioButton::clicked, this, [this] { OnValueType(true); });
    // The most decimals are never fewer than the fewest.
    connect(m_less, &QLineEdit::editingFinished, this, [this] {
        // Entering 3 as the fewest while the most is 2 raises the most to 3. A value outside 0 to
        // 4 is not carried over.
        const int less = Number(m_less);
        if (less >= 0 && less <= 4 && Number(m_more) < less) m_more->setText(QString::number(less));
    });
}

void CColumnPropDlg::OnValueType(bool text) {
    // Decimals, scale and total apply to numbers only. Locked controls keep their contents, and
    // CheckAndSave still reads them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_less, m_more, m_scale, m_total})
        w->setEnabled(!text);
}

bool CColumnPropDlg::OnInitDialog() {
    const int count = int(m_def.m_formulas.size());
    // A new column may stand one place behind the last, an existing one may not. With 5 columns an
    // index of 9 becomes 4 for an existing column and 5 for a new one, shown as 5 and 6. An empty
    // list gives 0.
    m_nIndex = std::clamp(m_nIndex, 0, std::max(0, count - (m_bNew ? 0 : 1)));
    m_position->setText(QString::number(m_nIndex + 1));
    // The kind's own columns limit the widths of a column with a field.
    const bool existing = !m_bNew && m_nIndex < count;
    const CKqFormFormula column = existing ? m_def.m_formulas.at(m_nIndex) : CKqFormFormula();
    // The limit of 60 stays for new columns, for columns without a field number, without a
    // document, and when the defaults have no column at this index.
    m_nDisplayMax = m_nEditMax = 60;
    if (existing && column.FieldNo() != 0 && m_pDoc) {
        // As with the notes, the defaults are built in a copy, so that the columns being edited
        // survive.
        CKqFormDef defaults = m_def;
        defaults.m_formulas.clear();
        m_pDoc->InitDefaultColumns(defaults);
        if (m_nIndex < defaults.m_formulas.size()) {
            m_nDisplayMax = defaults.m_formulas.at(m_nIndex).DisplayWidth();
            m_nEditMax = defaults.m_formulas.at(m_nIndex).EditWidth();
        }
    }
    CKqColumnFormat format;
    if (existing) {
        ParseColumnFormat(column.sFormula, format);
    } else {
        format.type = QStringLiteral("NUMBER");
        format.align = QStringLiteral("RIGHT");
        format.kind = CKqColumnFormat::Formula;
    }
    m_kind->clear();
    // A fixed column gets a list with one entry and its formula, kind and value type locked;
    // caption, alignment and widths stay open. Other columns choose between two kinds, kind 1
    // being the first entry and kind 2 the second.
    if (!existing || format.kind != CKqColumnFormat::Fixed) {
        m_kind->addItems({QStringLiteral("公式栏"), QStringLiteral("运算栏")});
        m_kind->setCurrentIndex(existing ? format.kind - 1 : 0);
    } else {
        m_kind->addItem(QStringLiteral("固定栏"));
        m_kind->setCurrentIndex(0);
        for (QWidget* w : std::initializer_list<QWidget*>{m_formula, m_kind, m_number, m_text})
            w->setEnabled(false);
    }
    m_scale->clear();
    m_scale->addItems(kqcolumn::ScaleNames());
    // Scales from -6 to 6 become list positions 0 to 12: 0 is entry 6, -3 is entry 3, and a stored
    // 9 is held at 12.
    m_scale->setCurrentIndex(std::clamp(format.scale + 6, 0, 12));
    m_total->clear();
    m_total->addItems(
        {QStringLiteral("不需要"), QStringLiteral("垂直求和产生"), QStringLiteral("水平运算产生")});
    m_total->setCurrentIndex(std::clamp(format.totalKind, 0, 2));
    m_caption->setText(format.caption);
    m_formula->setText(format.formula);
    (format.IsNumber() ? m_number : m_text)->setChecked(true);
    (format.align == QLatin1String("RIGHT") ? m_right
     : format.align == QLatin1String("MID") ? m_mid
                                            : m_left)
        ->setChecked(true);
    m_display->setText(QString::number(existing ? column.DisplayWidth() : 10));
    m_edit->setText(QString::number(existing ? column.EditWidth() : 10));
    m_less->setText(QString::number(existing ? column.nLess : 2));
    m_more->setText(QString::number(existing ? column.nMore : 2));
    // Needed because setChecked above does not raise the clicked signal that would otherwise lock
    // or unlock the number settings.
    OnValueType(!format.IsNumber());
    return CKqRecordDlg::OnInitDialog();
}

bool CColumnPropDlg::CheckAndSave() {
    CKqTemplateProps::ColumnInput input;
    input.position = Number(m_position);
    // With 5 columns an existing one may move to at most place 5, while a new one may also take
    // place 6.
    input.positionMax = int(m_def.m_formulas.size()) + (m_bNew ? 1 : 0);
    // Both a fixed column and the first entry of the two-kind list arrive as 0, so this index
    // alone does not tell them apart.
    input.kindIndex = m_kind->count() == 1 ? 0 : m_kind->currentIndex();
    input.caption = m_caption->text();
    input.formula = m_formula->text();
    input.text = m_text->isChecked();
    input.align = m_right->isChecked() ? QStringLiteral("RIGHT")
                  : m_mid->isChecked() ? QStringLiteral("MID")
                                       : QStringLiteral("LEFT");
    // Passes the list position from 0 to 12, not the scale itself; position 6 stands for scale 0.
    input.scaleIndex = m_scale->currentIndex();
    input.total = m_total->currentIndex();
    input.displayWidth = Number(m_display);
    input.displayMax = m_nDisplayMax;
    input.editWidth = Number(m_edit);
    input.editMax = m_nEditMax;
    input.less = Number(m_less);
    input.more = Number(m_more);
    if (const auto failure =
            CKqTemplateProps::SaveColumn(m_def, m_nIndex, m_bNew, input, &m_nPlaced))
        return Refuse(*this, *failure);
    return true;
}
