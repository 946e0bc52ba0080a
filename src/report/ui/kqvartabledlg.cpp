/*
 * Edits a set of variables in two dialogs, one holding the list and one holding a single variable.
 * The list control keeps a working copy of the set, and its commands change that copy first and
 * then rebuild the rows from it. Because the rows are always filled in the copy's order, row i and
 * variable i are the same thing, and the commands use the row number as the index. Changes of rows
 * or selection are signalled to the list dialog, which enables its buttons from them. The working
 * copy reaches the caller only when the list dialog is confirmed. Typed and pasted variables go
 * through the same name and length checks.
 */
#include "report/ui/kqvartabledlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/kqpathutil.h"
#include "base/kqutil.h"
#include "base/smallutil.h"
#include "base/ui/kqclipboard.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "platform/ui/clipboard.h"
#include "res/commandids.h"
#include "ui/kqedit.h"
#include "ui/kqtreectrl.h"

namespace {

// These texts are both shown in the type column and read back from it by TypeOfText when a new
// variable copies a row, so both directions must use the same constants.
const QString kTextType = QStringLiteral("字符");
const QString kNumberType = QStringLiteral("数值");
const QString kAutoType = QStringLiteral("自动");
// What may follow the "#" of a variable's name.
const QString kNameChars =
    QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
constexpr unsigned kVarIcon = 621;

}  // namespace

// ---------------------------------------------------------------------------
// CKqVarListCtrl

CKqVarListCtrl::CKqVarListCtrl(const CKqVarList& list, QWidget* parent)
    : CKqListCtrl(parent), m_list(list) {}

// A type value other than text or number is shown as automatic.
QString CKqVarListCtrl::TypeText(int type) {
    switch (type) {
        case CKqVar::TypeText:
            return kTextType;
        case CKqVar::TypeNumber:
            return kNumberType;
        default:
            return kAutoType;
    }
}

// The reverse of TypeText. A text that is neither of the two named types gives TypeAuto, so an
// unusual type number does not survive the way through the column.
int CKqVarListCtrl::TypeOfText(const QString& text) {
    if (text == kTextType) return CKqVar::TypeText;
    if (text == kNumberType) return CKqVar::TypeNumber;
    return CKqVar::TypeAuto;
}

// The type travels as its number, not as its shown text: name "#A", expression "1+2", type 4 and
// an empty note give "#A\n1+2\n4\n\n". The closing "\n" after the note lets the next variable
// start cleanly.
QString CKqVarListCtrl::ClipboardText(const QList<CKqVar>& vars) {
    QString text;
    for (const CKqVar& var : vars)
        text += var.m_strName + u'\n' + var.m_strExp + u'\n' + QString::number(var.m_nType) +
                u'\n' + var.m_strNote + u'\n';
    return text;
}

// Reads four fields per variable in the order ClipboardText writes them. Names and lengths are not
// checked here; OnEditPaste does that for each variable.
QList<CKqVar> CKqVarListCtrl::ParseClipboardText(const QString& text) {
    QList<CKqVar> vars;
    qsizetype at = 0;
    // The next field up to its "\n"; the rest of the text for a last field
    // without one.
    const auto field = [&text, &at](bool* ended = nullptr) {
        const qsizetype end = text.indexOf(u'\n', at);
        if (ended) *ended = end >= 0;
        const QString value = text.mid(at, end < 0 ? -1 : end - at);
        // At the end of the text the position stays there, so further calls give empty fields and
        // the loop below ends.
        at = end < 0 ? text.size() : end + 1;
        return value;
    };
    // One left-over character is too little for a variable and is ignored. For "#A\n1\n4\nx\n",
    // nine characters long, the position is 9 after the note, nothing is left and one variable
    // results.
    while (text.size() - at > 1) {
        bool ended = false;
        CKqVar var;
        var.m_strName = field(&ended);
        // A name without its "\n" is a broken tail and is dropped. A text that breaks off after
        // the name still gives a variable, with the absent text fields empty.
        if (!ended) break;
        var.m_strExp = field();
        var.m_nType = StrToInt(field());
        var.m_strNote = field();
        vars.append(var);
    }
    return vars;
}

// Rebuilds the rows in the order of m_aVar, which keeps row numbers usable as indexes. Clearing
// the rows also drops the selection, so callers select a row again afterwards where they want one.
void CKqVarListCtrl::FillList() {
    clear();
    for (const CKqVar& var : std::as_const(m_list.m_aVar))
        AddItem({var.m_strName, var.m_strExp, TypeText(var.m_nType), var.m_strNote}, 0);
    Q_EMIT rowsChanged();
}

void CKqVarListCtrl::SelectRow(int row) {
    clearSelection();
    QTreeWidgetItem* item = topLevelItem(row);
    // A row outside the list, such as -1 for an empty one, leaves nothing selected and sends no
    // signal.
    if (!item) return;
    scrollToItem(item);
    item->setSelected(true);
    // NoUpdate moves the focus without touching the selection that was set just before.
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    Q_EMIT rowsChanged();
}

// Opening and modifying work on one variable, so they need exactly one selected row. Cut is
// refused here, and CopyToClipboard ignores it as well.
bool CKqVarListCtrl::IsCommandAllowed(fw::CommandId id) {
    switch (id) {
        case res::ID_KQ_OPEN:
        case res::ID_KQ_MODIFY:
            return selectedItems().size() == 1;
        case res::ID_EDIT_CUT:
            return false;
        default:
            return true;
    }
}

void CKqVarListCtrl::GetIcons(QList<QIcon>& icons) {
    icons.append(CKqTreeCtrl::ResourceIcon(kVarIcon));
}

// Puts the command for taking the defaults, with a separator after it, in the place of the cut
// entry. A menu without a cut entry stays as it is.
void CKqVarListCtrl::PrepareContextMenu(QMenu* popup) {
    for (QAction* action : popup->actions()) {
        if (fw::commandIdOf(action) != res::ID_EDIT_CUT) continue;
        QAction* defaults = new QAction(QStringLiteral("取默认值"), popup);
        fw::setCommandId(defaults, res::ID_KQ_TAKE_DEFAULTS);
        // The cut action marks the place for both insertions, so it may be removed only after
        // them.
        popup->insertAction(action, defaults);
        popup->insertSeparator(action);
        popup->removeAction(action);
        break;
    }
}

void CKqVarListCtrl::CopyToClipboard(bool cut) {
    if (cut) return;
    QList<int> rows;
    GetSelectedItems(rows);
    if (rows.isEmpty()) return;
    QList<CKqVar> vars;
    // The variables come from the working copy and not from the cells, so the type keeps its exact
    // number.
    for (int row : rows) vars.append(m_list.GetAt(row));
    PutClipboardText(ClipboardText(vars), int(kClipboardFormat), this);
}

// Runs the editor on copies of the fields and writes var only after OK, so a cancelled edit
// changes nothing. An empty oldName makes the dialog treat the variable as new. The dialog gets
// the working copy to look for names already in use.
bool CKqVarListCtrl::EditVar(const QString& caption, const QString& oldName, CKqVar& var) {
    CKqVarEditDlg dlg(caption, oldName, &m_list, this);
    dlg.m_strName = var.m_strName;
    dlg.m_strExpression = var.m_strExp;
    dlg.m_strNote = var.m_strNote;
    dlg.SetType(var.m_nType);
    if (dlg.DoModal() != fw::IDOK) return false;
    var = CKqVar(dlg.m_strName, dlg.m_strExpression, dlg.Type(), dlg.m_strNote);
    return true;
}

// The name starts as a bare "#", which CheckName refuses, so the user has to complete it before OK
// is accepted.
void CKqVarListCtrl::OnNewItem() {
    // A new variable starts as a copy of the selected one under a new name.
    CKqVar var(QStringLiteral("#"), QString(), CKqVar::TypeAuto, QString());
    if (const int row = FirstSelectedRow(); row >= 0) {
        var.m_strExp = CellText(row, 1);
        var.m_nType = TypeOfText(CellText(row, 2));
        var.m_strNote = CellText(row, 3);
    }
    if (!EditVar(QStringLiteral("新增变量"), QString(), var)) return;
    m_list.Add(var);
    FillList();
    SelectRow(topLevelItemCount() - 1);
}

// The variable's present name is passed as the old name; without it, CheckName would find the
// variable itself in the set and refuse an unchanged name.
void CKqVarListCtrl::OnModifyItem() {
    const int row = FirstSelectedRow();
    if (row < 0) return;
    CKqVar var = m_list.GetAt(row);
    if (!EditVar(QStringLiteral("修改变量"), var.m_strName, var)) return;
    // The variable is replaced in place, so the order of the set and the selected row stay the
    // same.
    m_list.m_aVar[row] = var;
    FillList();
    SelectRow(row);
}

void CKqVarListCtrl::OnDeleteItem() {
    QList<int> rows;
    GetSelectedItems(rows);
    if (rows.isEmpty() || !fw::askYesNo(QStringLiteral("真的要删除选定的变量吗？"))) return;
    // Removal runs from the last row to the first so that the indexes still to be used stay valid:
    // with rows 1 and 3 selected, 3 goes first and 1 still names the right variable.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) m_list.m_aVar.removeAt(rows.at(i));
    FillList();
    // Selects the row that moved into the first deleted place, or the last row when the end was
    // deleted. Deleting rows 3 and 4 of five selects min(3, 2) = 2; an emptied list gives -1,
    // which selects nothing.
    SelectRow(std::min(rows.first(), topLevelItemCount() - 1));
}

// Takes the variables one by one: a refused one is reported and passed over, and the rest are
// still pasted. The name check gets no set, because a name already in use leads to a question here
// and not to an error.
void CKqVarListCtrl::OnEditPaste() {
    QString text;
    if (!GetClipboardText(text, int(kClipboardFormat), this)) return;
    for (const CKqVar& var : ParseClipboardText(text)) {
        // A pasted variable passes the rules of a typed one: the name's
        // rule, the characters the name's edit takes, the columns' widths.
        QString error = CKqVarEditDlg::CheckName(var.m_strName, QString(), true, nullptr);
        // CheckName does not test the characters after the "#", so that is done here. The call
        // with an empty name serves only to fetch the text of the name rule.
        if (error.isEmpty() && !AreAllCharsIn(var.m_strName.mid(1), kNameChars))
            error = CKqVarEditDlg::CheckName(QString(), QString(), true, nullptr);
        if (error.isEmpty()) error = CKqVarEditDlg::CheckLengths(var);
        if (!error.isEmpty()) {
            fw::messageBox(QStringLiteral("变量“%1”未粘贴：\n").arg(var.m_strName) + error,
                           QString(), fw::MsgIcon::Error);
            continue;
        }
        // The search runs over the list as it stands now, so a name that occurs twice in the
        // pasted text is found the second time and leads to the question.
        qsizetype at = -1;
        for (qsizetype i = 0; i < m_list.m_aVar.size() && at < 0; ++i)
            if (m_list.m_aVar.at(i).m_strName == var.m_strName) at = i;
        if (at < 0) {
            m_list.Add(var);
            continue;
        }
        if (fw::askYesNo(
                QStringLiteral("变量“") + var.m_strName + QStringLiteral("”已存在，覆盖它吗？"),
                QStringLiteral("黄牌警告："), fw::MsgAnswer::No, fw::MsgIcon::Warning))
            m_list.m_aVar[at] = var;
    }
    // The rows are rebuilt once after the whole paste. The last row is then selected, even when a
    // variable further up was overwritten.
    FillList();
    SelectRow(topLevelItemCount() - 1);
}

void CKqVarListCtrl::OnSelectAll() {
    CKqListCtrl::OnSelectAll();
    Q_EMIT rowsChanged();
}

void CKqVarListCtrl::OnTakeDefaults() {
    // An empty list has nothing to lose, so the question is left out.
    if (m_list.GetSize() > 0 &&
        !fw::askYesNo(QStringLiteral("取默认值时将先清除当前变量表，继续吗？")))
        return;
    // The set stays the set it was; only its variables are replaced.
    m_list.m_aVar.clear();
    FillDefaultVars(m_list);
    // Unlike the other commands this one selects no row afterwards, so modify and delete are
    // disabled until the user picks one.
    FillList();
}

const fw::CommandTable* CKqVarListCtrl::commandTable() const {
    // The table is built at the first call and shared by all lists. It extends the base class's
    // table, so the inherited commands keep working.
    static const auto table = fw::CommandTableOf<CKqVarListCtrl>(CKqListCtrl::commandTable())
                                  .on(res::ID_KQ_TAKE_DEFAULTS, &CKqVarListCtrl::OnTakeDefaults);
    return &table;
}

// The base class handles the key first, so the signal reports the selection as it is after the
// key. It is sent for every key, whether or not the selection changed.
void CKqVarListCtrl::keyPressEvent(QKeyEvent* event) {
    CKqListCtrl::keyPressEvent(event);
    Q_EMIT rowsChanged();
}

void CKqVarListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    CKqListCtrl::mouseReleaseEvent(event);
    Q_EMIT rowsChanged();
}

// ---------------------------------------------------------------------------
// CKqVarTableDlg

CKqVarTableDlg::CKqVarTableDlg(const CKqVarList& list, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_listCtrl(new CKqVarListCtrl(list, this)),
      m_new(new QPushButton(QStringLiteral("&A.新增"), this)),
      m_modify(new QPushButton(QStringLiteral("&M.修改"), this)),
      m_delete(new QPushButton(QStringLiteral("&D.删除"), this)) {
    setWindowTitle(QStringLiteral("变量的增加、修改及删除"));
    auto* ok = new QPushButton(QStringLiteral("&S.确认"), this);
    auto* cancel = new QPushButton(QStringLiteral("&X. 取消"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_listCtrl);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_new, m_modify, m_delete}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The numbers given to the three buttons are the ones commandTable ties to OnNew, OnModify and
    // OnDelete, so both places must agree.
    setControlId(m_listCtrl, kListId);
    setControlId(m_new, kNewId);
    setControlId(m_modify, kModifyId);
    setControlId(m_delete, kDeleteId);
    setControlId(ok, fw::IDOK);
    setControlId(cancel, fw::IDCANCEL);
    m_bEnterToNext = false;
    connect(m_listCtrl, &CKqVarListCtrl::rowsChanged, this, [this] { UpdateButtons(); });
    resize(720, 360);
}

const fw::CommandTable* CKqVarTableDlg::commandTable() const {
    static const auto table = fw::CommandTableOf<CKqVarTableDlg>(CKqDlg::commandTable())
                                  .on(kNewId, &CKqVarTableDlg::OnNew)
                                  .on(kModifyId, &CKqVarTableDlg::OnModify)
                                  .on(kDeleteId, &CKqVarTableDlg::OnDelete);
    return &table;
}

bool CKqVarTableDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    m_listCtrl->Initialize();
    m_listCtrl->AddExtendedStyle(CKqListCtrl::LVS_EX_FULLROWSELECT | CKqListCtrl::LVS_EX_GRIDLINES);
    // The column order is relied on elsewhere: FillList writes the cells in this order, and
    // OnNewItem reads expression, type and note from columns 1, 2 and 3.
    m_listCtrl->InsertColumns({65, 400, 50, 160}, {QStringLiteral("变量名"), QStringLiteral("公式"),
                                                   QStringLiteral("类型"), QStringLiteral("说明")});
    m_listCtrl->FillList();
    UpdateButtons();
    return true;
}

void CKqVarTableDlg::UpdateButtons() {
    const qsizetype selected = m_listCtrl->selectedItems().size();
    m_modify->setEnabled(selected == 1);
    m_delete->setEnabled(selected >= 1);
}

// m_result is filled only here, so it holds nothing of the edit unless the dialog is confirmed.
// There is nothing left to check, as the variables added or changed passed the checks of the
// editor or of the paste.
bool CKqVarTableDlg::CheckAndSave() {
    m_result = m_listCtrl->m_list;
    return true;
}

// ---------------------------------------------------------------------------
// CKqVarEditDlg

CKqVarEditDlg::CKqVarEditDlg(const QString& caption, const QString& oldName, const CKqVarList* set,
                             QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_bNew(oldName.isEmpty()),
      m_strOldName(oldName),
      m_name(new CKqEdit(this)),
      m_expression(new QLineEdit(this)),
      m_note(new QLineEdit(this)),
      m_text(new QCheckBox(QStringLiteral("字符"), this)),
      m_number(new QCheckBox(QStringLiteral("数值"), this)),
      m_auto(new QCheckBox(QStringLiteral("自动"), this)),
      m_pSet(set) {
    setWindowTitle(caption);
    // Limits the characters of the name but not their places; that "#" comes first and only once
    // is left to CheckName.
    m_name->SetInputMode(
        QStringLiteral("STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ#abcdefghijklmnopqrstuvwxyz"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("变量名:"), this), 0, 0);
    layout->addWidget(m_name, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("变量值:"), this), 1, 0);
    layout->addWidget(m_expression, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("类  型:"), this), 2, 0);
    auto* types = new QHBoxLayout;
    // Exactly one of the three is set: clicking a set one leaves it set.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (QCheckBox* box : {m_text, m_number, m_auto}) {
        group->addButton(box);
        types->addWidget(box);
    }
    layout->addLayout(types, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("说  明:"), this), 3, 0);
    layout->addWidget(m_note, 3, 1);
    auto* ok = new QPushButton(QStringLiteral("&S.确认"), this);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 4, 0, 1, 2);
    setControlId(m_name, kNameId);
    setControlId(m_expression, kExpressionId);
    setControlId(m_note, kNoteId);
    setControlId(m_text, kTextTypeId);
    setControlId(m_number, kNumberTypeId);
    setControlId(m_auto, kAutoTypeId);
    // The confirm button has its own number instead of IDOK and reaches OnOK through the command
    // table and OnConfirm.
    setControlId(ok, kOkId);
    setControlId(cancel, fw::IDCANCEL);
    // The three texts follow their edits at each change. The type boxes have no such link; their
    // flags move only in DoDataExchange.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& t) { m_strName = t; });
    connect(m_expression, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_strExpression = t; });
    connect(m_note, &QLineEdit::textChanged, this, [this](const QString& t) { m_strNote = t; });
}

const fw::CommandTable* CKqVarEditDlg::commandTable() const {
    static const auto table = fw::CommandTableOf<CKqVarEditDlg>(CKqRecordDlg::commandTable())
                                  .on(kOkId, &CKqVarEditDlg::OnConfirm);
    return &table;
}

// Tests the form first, also for an unchanged name: "#A1" passes, while "#", "A1" and "#A#" are
// refused. The other characters are not looked at, so callers must limit them. A null set skips
// the search for duplicates.
QString CKqVarEditDlg::CheckName(const QString& name, const QString& oldName, bool isNew,
                                 const CKqVarList* set) {
    if (name.size() <= 1 || !name.startsWith(u'#') || name.indexOf(u'#', 1) >= 0)
        return QStringLiteral(
            "变量名必须是以“#”开始且由“数字、字母”构\r\r成的非空字符串！“#”必须在第一位。");
    if (!isNew && name == oldName) return QString();
    CKqVar found;
    if (set && set->Find(name, found)) return QStringLiteral("变量名“%1”已被使用！").arg(name);
    return QString();
}

int CKqVarEditDlg::Type() const {
    if (m_bText) return CKqVar::TypeText;
    if (m_bNumber) return CKqVar::TypeNumber;
    return CKqVar::TypeAuto;
}

// Exactly one flag is set for any value; a type that is neither text nor number becomes automatic,
// and Type then returns TypeAuto.
void CKqVarEditDlg::SetType(int type) {
    m_bText = type == CKqVar::TypeText;
    m_bNumber = type == CKqVar::TypeNumber;
    m_bAuto = !m_bText && !m_bNumber;
}

void CKqVarEditDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqRecordDlg::DoDataExchange(dx);
    dx.text(m_name, m_strName);
    dx.text(m_expression, m_strExpression);
    dx.text(m_note, m_strNote);
    dx.check(m_text, m_bText);
    dx.check(m_number, m_bNumber);
    dx.check(m_auto, m_bAuto);
}

QString CKqVarEditDlg::CheckLengths(const CKqVar& var, int* field) {
    // The widths of the columns of KQVAR, in GBK bytes.
    const struct {
        const QString& text;
        int bytes;
        const char* what;
        int id;
    } fields[] = {{var.m_strName, 10, "变量名", kNameId},
                  {var.m_strExp, 200, "变量值", kExpressionId},
                  {var.m_strNote, 60, "说明", kNoteId}};
    for (const auto& f : fields) {
        // The limit itself is allowed: "#" with nine letters takes 10 bytes and fits, a tenth
        // letter does not. A note of 30 Chinese characters takes 60 bytes and just fits.
        if (fw::gbk::byteLength(f.text) <= f.bytes) continue;
        // The field is written only on an error, so a value preset by the caller otherwise stays.
        if (field) *field = f.id;
        return QStringLiteral("%1不能超过%2个字节（一个汉字占两个字节）！")
            .arg(QString::fromUtf8(f.what))
            .arg(f.bytes);
    }
    return QString();
}

bool CKqVarEditDlg::CheckAndSave() {
    // CheckName does not tell which control is at fault, so the name is preset; CheckLengths
    // replaces it when another field is too long.
    int field = kNameId;
    QString error = CheckName(m_strName, m_strOldName, m_bNew, m_pSet);
    if (error.isEmpty())
        error = CheckLengths(CKqVar(m_strName, m_strExpression, Type(), m_strNote), &field);
    if (error.isEmpty()) return true;
    fw::messageBox(error, QString(), fw::MsgIcon::Error);
    if (QWidget* edit = control(field)) edit->setFocus();
    return false;
}
