#pragma once

#include <QVector>

// A growable array of records held by value, with the array operations the
// program's record lists use. Copies and assignments copy the records; new
// elements are default-constructed (empty) records.
template <typename T>
class CKqArray : public QVector<T> {
public:
    using QVector<T>::QVector;

    int GetSize() const { return int(this->size()); }
    const T& GetAt(int i) const { return this->at(i); }
    T& ElementAt(int i) { return (*this)[i]; }
    void SetAt(int i, const T& record) { (*this)[i] = record; }
    // Appends a copy of the record and returns its index.
    int Add(const T& record) {
        this->append(record);
        return GetSize() - 1;
    }
    // Stores the record at i, growing the array with empty records to i + 1
    // elements when needed.
    void SetAtGrow(int i, const T& record) {
        if (i >= GetSize()) this->resize(i + 1);
        (*this)[i] = record;
    }
    void SetSize(int n) { this->resize(n < 0 ? 0 : n); }
    // Inserts count copies of the record before index i.
    void InsertAt(int i, const T& record, int count = 1) { this->insert(i, count, record); }
    void RemoveAt(int i, int count = 1) { this->remove(i, count); }
    void RemoveAll() { this->clear(); }
};
