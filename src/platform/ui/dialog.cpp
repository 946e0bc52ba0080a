/*
 * Runs dialogs whose controls are known by number and whose fields are copied to and from
 * variables. DoModal hands the dialog to the installed interaction, which calls beginModal and
 * then Qt's event loop. UpdateData sends a DataExchange through DoDataExchange, loading the
 * controls at the start and reading them on OK. Button clicks become commands looked up in the
 * dialog's table, and every way of closing ends in done, which stops the timers and marks the
 * dialog as ended.
 */
#include "platform/ui/dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QValidator>
#include <charconv>
#include <climits>
#include <cmath>

#include "platform/db/sqltext.h"
#include "platform/sys/gbk.h"
#include "platform/ui/fonts.h"

namespace fw {

namespace {

const char* const kControlIdProperty = "fwControlId";

// A whole-text decimal number in the C locale, blanks around it allowed.
template <class T>
bool parseNumber(const QString& text, T& value) {
    // Characters outside Latin-1 turn into '?', so full-width digits, for example, are rejected.
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty()) return false;
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (*first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // The number must use up the whole text: "12a" stops at the 'a' and fails. A value too large
    // for T fails through the error code.
    return error == std::errc() && end == last;
}

}  // namespace

// ---------------------------------------------------------------------------
// DataExchange

void DataExchange::text(QLineEdit* edit, QString& value) {
    if (m_failed || !edit) return;
    if (m_save)
        value = edit->text();
    else
        edit->setText(value);
}

void DataExchange::text(QPlainTextEdit* edit, QString& value) {
    if (m_failed || !edit) return;
    if (m_save)
        value = edit->toPlainText();
    else
        edit->setPlainText(value);
}

void DataExchange::text(QTextEdit* edit, QString& value) {
    if (m_failed || !edit) return;
    if (m_save)
        value = edit->toPlainText();
    else
        edit->setPlainText(value);
}

void DataExchange::text(QComboBox* combo, QString& value) {
    if (m_failed || !combo) return;
    if (m_save) {
        value = combo->currentText();
    } else if (combo->isEditable()) {
        combo->setEditText(value);
    } else {
        // A text that is not in the list gives -1, which clears the selection.
        combo->setCurrentIndex(combo->findText(value));
    }
}

void DataExchange::number(QLineEdit* edit, int& value) {
    // Read through the 64-bit overload and narrowed afterwards. 3000000000 is a valid qint64 but
    // is above INT_MAX, 2147483647, so it is refused and value stays as it was. A null edit leaves
    // value unchanged too.
    qint64 wide = value;
    number(edit, wide);
    if (!m_failed && m_save) {
        if (wide < INT_MIN || wide > INT_MAX)
            fail(edit, QStringLiteral("请输入一个整数。"));
        else
            value = int(wide);
    }
}

void DataExchange::number(QLineEdit* edit, qint64& value) {
    if (m_failed || !edit) return;
    if (!m_save) {
        edit->setText(QString::number(value));
        return;
    }
    qint64 read = 0;
    if (!parseNumber(edit->text(), read)) {
        fail(edit, QStringLiteral("请输入一个整数。"));
        return;
    }
    value = read;
}

void DataExchange::number(QLineEdit* edit, double& value) {
    if (m_failed || !edit) return;
    if (!m_save) {
        edit->setText(numberText(value));
        return;
    }
    double read = 0;
    // std::from_chars accepts "inf" and "nan" for a double, so those are refused separately.
    if (!parseNumber(edit->text(), read) || !std::isfinite(read)) {
        fail(edit, QStringLiteral("请输入一个数字。"));
        return;
    }
    value = read;
}

void DataExchange::check(QAbstractButton* box, bool& value) {
    if (m_failed || !box) return;
    if (m_save)
        value = box->isChecked();
    else
        box->setChecked(value);
}

void DataExchange::radio(const QList<QAbstractButton*>& group, int& index) {
    if (m_failed) return;
    if (m_save) {
        // Stays -1 when no button is checked. Null entries are skipped but keep their place, so
        // the index is always the position in the group.
        index = -1;
        for (int i = 0; i < group.size(); ++i)
            if (group[i] && group[i]->isChecked()) {
                index = i;
                break;
            }
        return;
    }
    for (int i = 0; i < group.size(); ++i) {
        if (!group[i]) continue;
        // Exclusive groups keep one button checked: unchecking needs the
        // exclusivity off for a moment.
        const bool exclusive = group[i]->autoExclusive();
        group[i]->setAutoExclusive(false);
        group[i]->setChecked(i == index);
        group[i]->setAutoExclusive(exclusive);
    }
}

void DataExchange::index(QComboBox* combo, int& index) {
    // An index past the end selects nothing, as -1 does.
    if (m_failed || !combo) return;
    if (m_save)
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index < combo->count() ? index : -1);
}

// On reading back this checks value and not the control, so the text must have been read by an
// earlier call in the same DoDataExchange.
void DataExchange::maxChars(QLineEdit* edit, const QString& value, int maxBytes) {
    if (m_failed) return;
    if (!m_save) {
        // The box refuses longer texts by itself; a text set by the program
        // is checked on reading back.
        if (edit && maxBytes > 0) limitBytes(edit, maxBytes);
        return;
    }
    if (gbk::byteLength(value) > maxBytes)
        fail(edit, QStringLiteral("请输入不超过 %1 个字符。").arg(maxBytes));
}

void DataExchange::range(QLineEdit* edit, qint64 value, qint64 min, qint64 max) {
    // Both limits are allowed values. The check works on a value already read, so it belongs after
    // the matching number call.
    if (m_failed || !m_save) return;
    if (value < min || value > max)
        fail(edit, QStringLiteral("请输入一个在 %1 和 %2 之间的整数。").arg(min).arg(max));
}

void DataExchange::range(QLineEdit* edit, double value, double min, double max) {
    if (m_failed || !m_save) return;
    if (value < min || value > max)
        fail(edit, QStringLiteral("请输入一个在 %1 和 %2 之间的数字。")
                       .arg(numberText(min), numberText(max)));
}

void DataExchange::fail(QWidget* control, const QString& message) {
    if (m_failed) return;
    // Set before the message is shown. All later steps of the pass then return at once, so the
    // user sees one message and the focus stays on the first wrong control. Variables read before
    // the failure keep their new values.
    m_failed = true;
    messageBox(message, m_dialog.windowTitle(), MsgIcon::Warning);
    if (control) {
        control->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
    }
}

namespace {

class ByteLimit : public QValidator {
public:
    // The edit is the validator's parent: it deletes the validator, and limitBytes can find it
    // among the edit's children.
    ByteLimit(QLineEdit* edit, int maxBytes) : QValidator(edit), m_nMaxBytes(maxBytes) {}
    State validate(QString& input, int&) const override {
        // Invalid makes the line edit refuse the change, so a text over the limit cannot be typed.
        return gbk::byteLength(input) <= m_nMaxBytes ? Acceptable : Invalid;
    }
    int m_nMaxBytes;
};

}  // namespace

void limitBytes(QLineEdit* edit, int maxBytes) {
    if (!edit || maxBytes <= 0) return;
    // The maximum length counts characters, not bytes. Ten Chinese characters pass a limit of 10
    // here but take 20 bytes in GBK, which is why the validator is needed as well.
    edit->setMaxLength(maxBytes);
    // Loading the controls again calls this again, so an existing limit is updated instead of
    // adding another validator.
    for (QValidator* validator : edit->findChildren<QValidator*>(Qt::FindDirectChildrenOnly))
        if (auto* limit = dynamic_cast<ByteLimit*>(validator);
            limit && validator == edit->validator()) {
            limit->m_nMaxBytes = maxBytes;
            return;
        }
    // A validator of another kind is left in place; then only the maximum length applies.
    if (!edit->validator()) edit->setValidator(new ByteLimit(edit, maxBytes));
}

// ---------------------------------------------------------------------------
// Dialog

Dialog::Dialog(unsigned templateId, QWidget* parent)
    : QDialog(parent), m_templateId(templateId), m_timers([this](unsigned id) { OnTimer(id); }) {
    ensureFontSubstitutions();
}

Dialog::~Dialog() = default;

const CommandTable* Dialog::commandTable() const {
    // Built on the first call and shared by all dialogs. A derived table with its own IDOK entry
    // is searched before this one.
    static const auto table = CommandTableOf<Dialog>(CmdTarget::commandTable())
                                  .on(IDOK, &Dialog::OnOK)
                                  .on(IDCANCEL, &Dialog::OnCancel);
    return &table;
}

int Dialog::DoModal() {
    return interaction().runModal(*this);
}

void Dialog::beginModal() {
    // Reset first, so that the same dialog can be run again and an EndDialog call inside
    // OnInitDialog is not overwritten.
    m_ended = false;
    setResult(0);
    // An OnInitDialog that answers false keeps the focus as it left it.
    if (OnInitDialog()) focusFirstControl();
}

void Dialog::focusFirstControl() {
    if (focusWidget()) return;
    // The focus chain is a ring, so coming back to the dialog ends the search.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        // The dialog is not shown yet, so isVisible would be false for every control; isVisibleTo
        // tells whether the control will appear with the dialog.
        if (w->window() != this || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() ||
            !w->isVisibleTo(this))
            continue;
        w->setFocus(Qt::TabFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
        return;
    }
}

void Dialog::EndDialog(int result) {
    done(result);
}

void Dialog::done(int result) {
    m_ended = true;
    m_timers.stopAll();
    QDialog::done(result);
}

void Dialog::accept() {
    // Qt's accept goes through OnOK, so the fields are checked before the dialog closes.
    OnOK();
}

void Dialog::reject() {
    // Escape and the window's close button arrive here and so run the same OnCancel as the button.
    OnCancel();
}

bool Dialog::UpdateData(bool save) {
    DataExchange dx(*this, save);
    DoDataExchange(dx);
    return !dx.failed();
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::DoDataExchange(DataExchange&) {}

void Dialog::OnOK() {
    // A failed check leaves the dialog open, with the focus on the wrong control.
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void Dialog::OnTimer(unsigned) {}

void Dialog::setControlId(QWidget* control, int id) {
    if (!control) return;
    // Only the first id connects the click. A second connection after a change of id would run the
    // command twice per click.
    const bool hadId = control->property(kControlIdProperty).isValid();
    control->setProperty(kControlIdProperty, id);
    if (auto* button = qobject_cast<QAbstractButton*>(control); button && !hadId) {
        // A click sends the button's id as it stands at the time.
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            const int current = controlId(button);
            if (current > 0) runCommand(*this, CommandId(current));
        });
    }
}

QWidget* Dialog::control(int id) const {
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children)
        if (controlId(child) == id) return child;
    return nullptr;
}

// -1 stands for a null control or one that never got an id.
int Dialog::controlId(const QWidget* control) {
    if (!control) return -1;
    const QVariant id = control->property(kControlIdProperty);
    return id.isValid() ? id.toInt() : -1;
}

int Dialog::press(int controlIdOrCommand) {
    // An ended dialog runs nothing more and repeats its result.
    if (m_ended) return result();
    if (auto* button = qobject_cast<QAbstractButton*>(control(controlIdOrCommand))) {
        // A button is really clicked, so its other click handlers run too; a disabled one does
        // nothing. Ids without a button go straight to the command table.
        if (button->isEnabled()) button->click();
    } else {
        runCommand(*this, CommandId(controlIdOrCommand));
    }
    // 0 means that the dialog is still open.
    return m_ended ? result() : 0;
}

QLabel* mnemonicLabel(const QString& caption, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(parent);
    // QLabel treats '&' as a mnemonic mark only when it has a buddy; otherwise the marks would
    // show and are taken out below.
    if (buddy) {
        label->setText(caption);
        label->setBuddy(buddy);
        return label;
    }
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            // A single '&' is dropped and a double one becomes one: "&Name" gives "Name", and "A
            // && B" gives "A & B".
            if (i + 1 >= caption.size() || caption.at(i + 1) != QLatin1Char('&')) continue;
            ++i;
        }
        plain += caption.at(i);
    }
    label->setText(plain);
    return label;
}

}  // namespace fw
