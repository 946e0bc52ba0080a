#pragma once

#include <QString>

// The system's string table: texts by number.
namespace res {

enum StringIds : unsigned {
    IDS_INDICATOR_CAPS = 59137,  // the caps-lock pane of status bars
    IDS_INDICATOR_NUM = 59138,   // the num-lock pane
    IDS_CREATE_DOCUMENT_FAILED = 61700,
};

// The text of a string resource; empty when there is none.
inline QString loadString(unsigned id) {
    switch (id) {
        case IDS_INDICATOR_CAPS:
            return QStringLiteral("大写");
        case IDS_INDICATOR_NUM:
            return QStringLiteral("数字");
        case IDS_CREATE_DOCUMENT_FAILED:
            return QStringLiteral("建立空文档失败。");
        default:
            return QString();
    }
}

}  // namespace res
