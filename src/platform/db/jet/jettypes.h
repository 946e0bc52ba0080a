#pragma once

#include <QString>

namespace fw {

// Field types in the numbering of the original engine's object model.
enum class FieldType {
    Boolean = 1,
    Byte = 2,
    Integer = 3,  // 16 bits
    Long = 4,     // 32 bits
    Currency = 5,
    Single = 6,
    Double = 7,
    Date = 8,
    Binary = 9,
    Text = 10,
    LongBinary = 11,
    Memo = 12,
};

namespace jet {

// The Jet type of a column from the declared type that the translator wrote
// into the SQLite schema. size receives the length of a text column (0 otherwise).
FieldType fieldTypeOfDeclared(const QString& declaredType, int* size = nullptr);

}  // namespace jet
}  // namespace fw
