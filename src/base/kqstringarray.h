#pragma once

#include <QString>
#include <QStringList>

// An ordered, growable array of texts with value semantics: copies and
// assignments copy the texts. It is a QStringList (so it streams through
// QDataStream as one) with the array operations the program uses.
class CKqStringArray : public QStringList {
public:
    CKqStringArray() = default;
    CKqStringArray(const QStringList& other) : QStringList(other) {}
    CKqStringArray& operator=(const QStringList& other) {
        QStringList::operator=(other);
        return *this;
    }

    void Copy(const QStringList& other) { *this = other; }

    // Same count and the same texts at every index (exact comparison).
    bool IsEqual(const QStringList& other) const {
        return static_cast<const QStringList&>(*this) == other;
    }

    // Every element becomes the empty text; the count stays.
    void ClearTexts();

    int GetSize() const { return int(size()); }
    const QString& GetAt(int i) const { return at(i); }
    QString& ElementAt(int i) { return (*this)[i]; }
    void SetAt(int i, const QString& text) { (*this)[i] = text; }
    // Appends a text and returns its index.
    int Add(const QString& text) {
        append(text);
        return int(size()) - 1;
    }
    // New elements are empty texts.
    void SetSize(int n) { resize(n < 0 ? 0 : n); }
    // Stores the text at i, growing the array to i + 1 elements when needed.
    void SetAtGrow(int i, const QString& text);
    void InsertAt(int i, const QString& text) { insert(i, text); }
    void RemoveAt(int i, int count = 1) { remove(i, count); }
    void RemoveAll() { clear(); }
};
