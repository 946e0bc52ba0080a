#pragma once

// A report document without a window whose sheet has rows x columns of
// cells 10 mm square, for tests of editing it.

#include <gtest/gtest.h>

#include "report/kqbbdocstate.h"

namespace kqtest {

class SheetDocTest : public ::testing::Test {
protected:
    explicit SheetDocTest(int rows, int columns) {
        doc.m_data.Resize(rows, columns);
        doc.m_data.aColWidth.fill(100);
        doc.m_data.aRowHeight.fill(100);
    }
    QString& text(int column, int row) {
        return doc.m_data.aText[doc.m_data.CellIndex(row, column)];
    }

    CKqbbDocState doc;
};

}  // namespace kqtest
