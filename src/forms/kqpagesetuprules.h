#pragma once

#include <QString>
#include <array>
#include <optional>

class CKqPrintFormat;
namespace fw {
class Database;
}

// What the page set-up dialog checks and writes, apart from the dialog: the
// seven lengths it edits in millimetres, the rule for a number typed into a
// field, the limits of the spin buttons, the checks of OK with their
// messages, and the names it shows for colours and font styles.
//
// A print format keeps lengths in tenths of a millimetre and a landscape
// format keeps its width and length exchanged; the dialog always shows the
// paper upright. Nothing here throws or shows a message.
class CKqPageSetupRules {
public:
    // The fields in the order OK checks them.
    enum Field { Width, Length, Spacing, Top, Bottom, Left, Right, FieldCount };
    using Values = std::array<double, FieldCount>;
    using Texts = std::array<QString, FieldCount>;

    struct Failure {
        Field field;  // where the focus goes
        QString message;
    };

    // A field holds a number only when it is not empty and holds nothing but
    // the digits 0 to 9 and "."; its value is then the longest number at its
    // start (0 when there is none).
    static bool ReadNumber(const QString& text, double& value);
    // A value as a field shows it: one decimal.
    static QString FormatValue(double value);

    // The lengths of a format in millimetres, upright, and its orientation.
    static Values FromFormat(const CKqPrintFormat& format, bool& portrait);
    // Writes the lengths into a format in whole tenths of a millimetre and
    // sets the orientation, exchanging width and length for landscape.
    static void ToFormat(const Values& values, bool portrait, CKqPrintFormat& format);

    // The checks of OK over the fields' texts, in the order of the fields;
    // the first failure, or nothing when all pass (values then holds them).
    static std::optional<Failure> Check(const Texts& texts, Values& values);

    // Whether a spin button may step a field up or down by 0.1 mm, judged on
    // the values last read.
    static bool CanSpin(Field field, bool up, const Values& values);

    // The name of a colour (0x00BBGGRR) among the sixteen standard colours,
    // "自定义色" for any other.
    static QString ColourName(int colorRef);
    // "常规", "粗体", "斜体" or "粗斜" for a font's weight and italic flag.
    static QString StyleName(int weight, bool italic);

    // Whether the logged-in operator may change the print formats that every
    // operator of the set of books prints with: the administrator ("101") and
    // whoever holds the special print settings right "0005".
    static bool MayStoreFormats();
    // Stores the format of (form, mode) and, for a document's window, logs
    // "设置了“title”的页面属性" (category 16). Throws fw::DbError.
    static void StoreFormat(const CKqPrintFormat& format, fw::Database* db, int form,
                            const QString& mode, const QString& title);
};
