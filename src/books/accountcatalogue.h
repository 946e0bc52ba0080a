#pragma once

#include <QString>
#include <QVector>

#include "base/kqdata.h"
#include "base/kqstringarray.h"
#include "books/booklayout.h"
#include "forms/kqformdef.h"

// The account catalogue listing (账户表, document kind 109) apart from its
// window: its default form, which columns show, the header blocks and the
// rows of the chart below a root account, indented by level, with the
// multi-column marks and the kind of auxiliary accounting.
namespace accountcatalogue {

constexpr int kKind = 109;
// Levels a code can have; the multi-column marks are kept per level.
constexpr int kLevels = 14;

enum Field {
    FieldCode = 2,
    FieldName = 3,
    FieldLevel = 4,
    FieldMultiColumn = 5,
    FieldMultiDirection = 6,
    FieldKind = 7,
};

void InitFormDef(CKqFormDef& def);
void InitColumns(CKqFormDef& def);
// Code, name and level are shown; every other keeps its stored state.
inline int ColumnVisibility(int field) {
    return field == FieldCode || field == FieldName || field == FieldLevel ? 1 : 2;
}
void InitNotes(CKqFormDef& def);
void InitHeaderBlocks(CKqFormDef& def);
// The default definition of the kind, for its document.
const CBookLayout& Layout();

// One row per account of the chart records (CZwSubt, depth first, names
// indented), below a root that is multi-column or not; fields are the
// shown columns. An account whose level (CLAS) lies outside 0..13 makes no
// row and its code is named in fault.
QVector<CKqStringArray> CatalogueRows(const CKqDataArray& accounts, const QString& root,
                                      bool rootMultiColumn, const QVector<int>& fields,
                                      QString& fault);

// The parent of a root: the code without its last part, "" for a first
// level; false without a root.
bool ParentOfRoot(const QString& root, QString& parent);

}  // namespace accountcatalogue
