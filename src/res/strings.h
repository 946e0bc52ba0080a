#pragma once

#include <QString>

// The system's string table: texts by number.
namespace res {

enum StringIds : unsigned {
    IDS_CREATE_DOCUMENT_FAILED = 61700,
};

// The text of a string resource; empty when there is none.
inline QString loadString(unsigned id) {
    switch (id) {
        case IDS_CREATE_DOCUMENT_FAILED:
            return QStringLiteral("建立空文档失败。");
        default:
            return QString();
    }
}

}  // namespace res
