#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "platform/sys/interaction.h"
#include "platform/ui/commands.h"
#include "platform/ui/uitimer.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

namespace fw {

class Dialog;

// Keeps an edit box's text within maxBytes GBK bytes as it is typed, pasted
// or dropped: a change that would pass the limit is refused. A box that has
// a validator of its own (a CKqEdit, whose input mode holds its limit) keeps
// it and gets only the limit in characters.
void limitBytes(QLineEdit* edit, int maxBytes);

// One exchange of data between a dialog's members and its controls: to the
// controls when the dialog opens (UpdateData(false)), back into the members
// on OK (UpdateData(true)). Reading back stops at the first control whose
// text is refused: its message is shown, the control gets the focus and
// the members after it keep their values.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool save) : m_dialog(dialog), m_save(save) {}

    bool saving() const { return m_save; }
    bool failed() const { return m_failed; }

    void text(QLineEdit* edit, QString& value);
    void text(QPlainTextEdit* edit, QString& value);
    void text(QTextEdit* edit, QString& value);
    // The edit text of an editable combo box, the selected entry's text of
    // another (an entry equal to the value is selected when the text goes
    // to the control).
    void text(QComboBox* combo, QString& value);
    // Numbers typed in an edit box; an empty box reads as 0 for an integer
    // and refuses for a number with decimals only when it holds text that
    // is not a number.
    void number(QLineEdit* edit, int& value);
    void number(QLineEdit* edit, qint64& value);
    void number(QLineEdit* edit, double& value);
    void check(QAbstractButton* box, bool& value);
    // A group of radio buttons: the index of the checked one, -1 for none.
    void radio(const QList<QAbstractButton*>& group, int& index);
    // The selected entry of a combo box, -1 for none.
    void index(QComboBox* combo, int& index);

    // Checks after reading a control back; when writing to the controls,
    // maxChars limits the box (limitBytes). The length counts GBK bytes, as
    // the system does.
    void maxChars(QLineEdit* edit, const QString& value, int maxBytes);
    void range(QLineEdit* edit, qint64 value, qint64 min, qint64 max);
    void range(QLineEdit* edit, int value, int min, int max) {
        range(edit, qint64(value), qint64(min), qint64(max));
    }
    void range(QLineEdit* edit, double value, double min, double max);

    // Refuses the exchange: shows the message, gives the control the focus.
    void fail(QWidget* control, const QString& message);

private:
    Dialog& m_dialog;
    bool m_save;
    bool m_failed = false;
};

// The base of every dialog: numbered like the system's dialog resources,
// run modally through the interaction seam, with data exchange, command
// handling (buttons with a control id send that id as a command; 1 is OK
// and 2 Cancel) and numbered timers.
class Dialog : public QDialog, public CmdTarget {
    Q_OBJECT

public:
    explicit Dialog(unsigned templateId = 0, QWidget* parent = nullptr);
    ~Dialog() override;

    unsigned templateId() const { return m_templateId; }

    // Runs the dialog modally through the installed interaction; answers
    // IDOK, IDCANCEL or the code the dialog ended with.
    int DoModal();
    // The start of a modal run (called by the interaction before the user
    // works with the dialog): OnInitDialog, once per run, then the focus on the
    // first control when OnInitDialog left it to the dialog.
    void beginModal();
    // Whether the current run has ended.
    bool hasEnded() const { return m_ended; }
    // Ends the run with a result.
    void EndDialog(int result);

    // Exchanges data between members and controls (save: controls to
    // members); false when a control's text was refused.
    bool UpdateData(bool save = true);

    // Control ids. A button with an id sends it as a command when clicked.
    void setControlId(QWidget* control, int id);
    QWidget* control(int id) const;
    // The id of a control; -1 when it has none.
    static int controlId(const QWidget* control);

    // What a user does, for scripts: each answers the dialog's result when
    // the dialog ended, 0 while it stays open.
    int pressOk() { return press(IDOK); }
    int pressCancel() { return press(IDCANCEL); }
    int press(int controlIdOrCommand);

    // Numbered timers: OnTimer runs with the number at every interval.
    void SetTimer(unsigned id, int intervalMs) { m_timers.start(id, intervalMs); }
    void KillTimer(unsigned id) { m_timers.stop(id); }
    TimerSet& timers() { return m_timers; }

    const CommandTable* commandTable() const override;

protected:
    // Steps a dialog overrides. OnInitDialog's default writes the members
    // to the controls (its answer is false when the dialog set the focus
    // itself; a dialog that ends itself there with EndDialog is never
    // shown); OnOK's reads them back and ends with IDOK when that succeeds;
    // OnCancel ends with IDCANCEL.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnTimer(unsigned id);

    // The toolkit's own ways to end (Enter on a default button, Escape,
    // the close button) go through OnOK and OnCancel.
    void accept() override;
    void reject() override;
    void done(int result) override;

private:
    // When OnInitDialog leaves the focus to the dialog: the first control
    // that takes the focus gets it, and an edit box's text is selected, so
    // that typing replaces a proposed value instead of adding to it.
    void focusFirstControl();

    unsigned m_templateId;
    bool m_ended = true;
    TimerSet m_timers;
};

// The label of a control from the system's caption ("&L.类别:", "密码(&P):"):
// "&" marks the key that, with Alt, moves to the buddy control, as it does
// on a button. Without a buddy the marks are dropped ("&&" stays one "&"),
// so that a caption never shows them.
QLabel* mnemonicLabel(const QString& caption, QWidget* buddy, QWidget* parent);

}  // namespace fw
