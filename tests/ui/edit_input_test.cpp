// The validating edit: what it lets through of typed, pasted and program
// text under its input modes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "ui/kqedit.h"

namespace {

// Feeds a validating edit by each route that text can take: key events, pastes, input method
// commits, and setText or insert from code. The mode string says which characters or numbers are
// allowed, and two numbers set further limits such as length in GBK bytes or decimals. Refused
// typing or pasting leaves the text as it was, while refused program text brings back the last
// valid one. Events are delivered at once, so each result can be compared right after sending.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// Types a text one character at a time, as the keyboard sends it.
void Type(QWidget* w, const QString& text) {
    // The key code is 0, so the edit has only the event's text to go by. A refused character does
    // not stop the ones after it.
    for (QChar c : text) Key(w, 0, Qt::NoModifier, QString(c));
}

TEST(EditInputMode, TypedCharactersAreCheckedOnTheTextTheyWouldGive) {
    struct Case {
        const char* mode;
        int first, second;
        const char* start;
        int selStart, selLength;  // selLength 0: the caret at selStart
        const char* typed;
        const char* expected;
    };
    // Typing 3a4 after 12 with limit 3: 3 gives 123, a is no digit, and 4 would be a fourth
    // character. Over a selection the replaced part is not counted, so 9 in place of 2 gives 193,
    // while the same key without a selection is refused. 会 takes two bytes: after ab it fills the
    // limit of 4, after abc it would make 5. In 12.345 the 5 would be a third decimal.
    const Case cases[] = {
        {"MDBSTRING", 200, -1, "ab", 2, 0, "'[c]|", "abc"},
        {"STRING NOT |[]'\"", 40, -1, "", 0, 0, "a\"b'", "ab"},
        {"STRING DIGIT", 3, -1, "12", 2, 0, "3a4", "123"},
        {"STRING DIGIT", 3, -1, "123", 1, 1, "9", "193"},  // over a selection
        {"STRING DIGIT", 3, -1, "123", 1, 0, "9", "123"},
        {"STRING NOT", 4, -1, "ab", 2, 0, "会c", "ab会"},  // GBK bytes
        {"STRING NOT", 4, -1, "abc", 3, 0, "会", "abc"},
        {"STRING DIGIT", 0, -1, "", 0, 0, "12345678", "12345678"},  // no limit
        {"STRING 0123456789abcdefghijklmnopqrstuvwxyz", 10, -1, "", 0, 0, "Ab1-c", "b1c"},
        {"NUMBER 1 9", 2, 0, "", 0, 0, "-10", "1"},
        {"NUMBER", 5, 2, "", 0, 0, "12.345", "12.34"},
        {"CLASSNOSTRING", 1, 0, "", 0, 0, "1-2-3", "1-23"},
        {"", -1, -1, "", 0, 0, "a'|会", "a'|会"},  // no mode: no checking
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " typing " + c.typed);
        CKqEdit edit;
        edit.setText(QString::fromUtf8(c.start));
        // Set after the start text, so that text goes in unchecked and only the typing is tested.
        edit.SetInputMode(QString::fromUtf8(c.mode), c.first, c.second);
        if (c.selLength)
            edit.setSelection(c.selStart, c.selLength);
        else
            edit.setCursorPosition(c.selStart);
        Type(&edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.expected));
    }
}

TEST(EditInputMode, MdbStringIsKeptAsItsStringMode) {
    CKqEdit edit;
    edit.SetInputMode("MDBSTRING", 200, -1);
    // The mode is stored in its expanded form, so comparing inputMode() with the name that was
    // passed in would fail.
    EXPECT_EQ(edit.inputMode(), "STRING NOT |[]'");
    EXPECT_EQ(edit.firstNumber(), 200);
    EXPECT_EQ(edit.secondNumber(), -1);
}

TEST(EditInputMode, ControlKeysReachTheBoxAndPastesAreChecked) {
    CKqEdit edit;
    edit.SetInputMode("MDBSTRING", 10, -1);
    edit.setText("abcd");
    edit.setCursorPosition(2);

    QApplication::clipboard()->setText("x'y");
    // The event carries the control character as its text; the edit must take it as a command and
    // not check it as typed input.
    Key(&edit, Qt::Key_V, Qt::ControlModifier, "\x16");
    // A paste is taken whole or not at all: the quote also keeps out x and y, and the caret stays.
    EXPECT_EQ(edit.text(), "abcd");
    EXPECT_EQ(edit.cursorPosition(), 2);

    QApplication::clipboard()->setText("xy");
    Key(&edit, Qt::Key_V, Qt::ControlModifier, "\x16");
    EXPECT_EQ(edit.text(), "abxycd");

    QApplication::clipboard()->setText("会计科目");  // 8 more bytes: over the limit
    // The box holds 6 bytes and the limit is 10, so 6 + 8 is too much. The first two characters
    // would just fit but are not pasted either.
    edit.paste();
    EXPECT_EQ(edit.text(), "abxycd");

    edit.setSelection(0, 2);
    Key(&edit, Qt::Key_C, Qt::ControlModifier, "\x03");
    EXPECT_EQ(QApplication::clipboard()->text(), "ab");
    // Copying left the selection in place, so the cut removes the same two characters.
    Key(&edit, Qt::Key_X, Qt::ControlModifier, "\x18");
    EXPECT_EQ(edit.text(), "xycd");
    edit.setCursorPosition(4);
    Key(&edit, Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(edit.text(), "xyc");

    // Text committed by an input method is checked like typed text.
    QInputMethodEvent quote;
    quote.setCommitString("'");
    QApplication::sendEvent(&edit, &quote);
    QInputMethodEvent word;
    word.setCommitString("会");
    QApplication::sendEvent(&edit, &word);
    EXPECT_EQ(edit.text(), "xyc会");
}

TEST(EditInputMode, RefusedProgramTextFallsBackToTheLastValidText) {
    CKqEdit edit;
    edit.SetInputMode("STRING DIGIT", 3, -1);
    edit.setText("abc");  // nothing accepted yet
    EXPECT_EQ(edit.text(), "");
    edit.setText("12");
    edit.setText("1234");
    EXPECT_EQ(edit.text(), "12");
    // Inserting from code passes the same check as setText.
    edit.insert("x");
    EXPECT_EQ(edit.text(), "12");
    edit.setText("");  // the empty text is always accepted
    EXPECT_EQ(edit.text(), "");
    // The empty text also replaces 12 as the text to fall back to.
    EXPECT_EQ(edit.lastValidText(), "");

    // A mode set over an older text leaves it; only changes are checked.
    CKqEdit older;
    older.setText("abc");
    older.SetInputMode("STRING DIGIT", 3, -1);
    EXPECT_EQ(older.text(), "abc");
    // Backspace would leave ab, which is still not all digits, so even shortening is refused. Such
    // a text goes away only when a valid one replaces it.
    Key(&older, Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(older.text(), "abc");
    older.setText("7");
    EXPECT_EQ(older.text(), "7");
}

}  // namespace
