/*
 * Blanks texts in place and stores by index; a negative index is ignored.
 */
#include "base/kqstringarray.h"

void CKqStringArray::ClearTexts() {
    for (QString& text : *this) text.clear();
}

void CKqStringArray::SetAtGrow(int i, const QString& text) {
    if (i < 0) return;
    if (i >= size()) resize(i + 1);
    (*this)[i] = text;
}
