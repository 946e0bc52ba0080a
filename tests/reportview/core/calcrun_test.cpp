// Calculation and audit runs over small sheets: the region of a selection,
// the passes of labelled formulas, the pause at a failing formula and its
// correction, numbers written with the cell's decimals, and the audit's
// listed lines.

#include <gtest/gtest.h>

#include "reportview/core/sheetdoc.h"
#include "reportview/kqbbcalcrun.h"

namespace {

using CalcRun = CKqbbCalcRun;

// A one-row sub-table whose cells hold the data-fetch (or audit) formulas
// given; "|" separates the cells, "=" starts a sub-table value instead.
class CalcRunTest : public ::testing::Test {
protected:
    void sheet(const QStringList& cells, int part = CKqbbDocState::FetchFormula) {
        doc = CKqbbDocState();
        doc.m_bSubTable = true;
        doc.m_data.Resize(1, int(cells.size()));
        for (int c = 0; c < cells.size(); ++c) {
            QStringList parts{"", "", "", ""};
            if (cells[c].startsWith(u'='))
                parts[3] = cells[c].mid(1);
            else
                parts[part] = cells[c];
            doc.m_data.aText[c] = parts.join(QChar(1));
        }
    }
    // Runs to the end and answers the values and the highest pass walked.
    QStringList calculate(int* highestPass = nullptr) {
        CalcRun run(doc, CalcRun::Calculation, QStringLiteral("测试表"));
        run.Prepare();
        int highest = 0, steps = 0;
        while (!run.Finished() && ++steps < 100000) {
            highest = std::max(highest, run.Pass());
            run.LoadCell();
            run.EvaluateCurrent();
            run.NextCell();
        }
        if (highestPass) *highestPass = highest;
        EXPECT_TRUE(run.Finished());
        return run.Values();
    }

    CKqbbDocState doc;
};

TEST_F(CalcRunTest, PassesOfLabelledFormulas) {
    struct Case {
        QStringList cells;
        QStringList values;
        int passes;
    } const cases[] = {
        // Unlabelled formulas go first, then each label in its own pass.
        {{"1:5", "7", ""}, {"5.00", "7.00", ""}, 2},
        {{"2*3", "=7"}, {"6.00", "7"}, 1},
        // The highest label decides how often the range is walked.
        {{"12:1", "3:2", "1"}, {"1.00", "2.00", "1.00"}, 13},
        // A failing formula keeps the cell's value and the run goes on.
        {{"(1+", "=9", "4"}, {"", "9", "4.00"}, 1},
    };
    for (const Case& c : cases) {
        sheet(c.cells);
        int passes = 0;
        const QStringList values = calculate(&passes);
        EXPECT_EQ(values, c.values) << c.cells.join(u'|').toStdString();
        EXPECT_EQ(passes + 1, c.passes) << c.cells.join(u'|').toStdString();
    }
}

TEST_F(CalcRunTest, NumbersTakeTheCellsDecimalsAndTextCellsKeepTheirs) {
    sheet({"13/5", "13/5", "1234567.891", "\"甲乙\""});
    doc.m_data.aNumFormat[0] = {0, 0};
    doc.m_data.aNumFormat[1] = {-1, 0};  // a text cell
    EXPECT_EQ(calculate(), QStringList({"3", "2.6", "1234567.89", "甲乙"}));
}

TEST_F(CalcRunTest, PauseAtAFailingFormulaAndGoOnWithItsCorrection) {
    sheet({"(1+", "2", "3*10"});
    CalcRun run(doc, CalcRun::Calculation, QStringLiteral("测试表"));
    run.Prepare();
    EXPECT_TRUE(run.AtStart());
    EXPECT_TRUE(run.RunToEnd(true));
    EXPECT_EQ(run.Column(), 0);
    EXPECT_FALSE(run.m_strHint.isEmpty());
    EXPECT_NE(run.m_strHint, "正确!");
    run.SetCurrentFormula(QStringLiteral("1+1"));
    EXPECT_FALSE(run.RunToEnd(true));
    EXPECT_TRUE(run.Finished());
    EXPECT_EQ(run.Values(), QStringList({"2.00", "2.00", "30.00"}));
    EXPECT_EQ(run.Formulas().first(), "1+1");

    // "下一个" before the start skips the first cell; the passes stay bounded
    // even though that cell is never counted.
    sheet({"7", "8"});
    CalcRun skip(doc, CalcRun::Calculation, QStringLiteral("测试表"));
    skip.Prepare();
    skip.LoadCell();
    skip.StepNext();
    EXPECT_EQ(skip.Column(), 1);
    EXPECT_FALSE(skip.RunToEnd(false));
    EXPECT_EQ(skip.Values(), QStringList({"", "8.00"}));
}

TEST_F(CalcRunTest, RegionOfTheSelection) {
    sheet({"", "", ""});
    doc.m_data.Resize(4, 3);
    CKqbbData& s = doc.m_data;
    struct Case {
        int mode;
        QVector<CKqbbRect> extra;
        CKqbbPair from, to;
        const char* text;
        int ranges;
    } const cases[] = {
        {0, {}, {1, 1}, {1, 1}, "全部：A1 至 C4", 1},
        {1, {}, {1, 2}, {1, 2}, "单元格：B3", 1},
        {2, {}, {2, 3}, {0, 1}, "单区域：A2 至 C4", 1},
        {2, {{0, 0, 0, 0}}, {0, 0}, {0, 0}, "多区域：共 2 个区域", 2},
    };
    for (const Case& c : cases) {
        s.nSelMode = c.mode;
        s.aSelRect = c.extra;
        s.ptCur = c.from;
        s.ptSelFrom = c.from;
        s.ptSelTo = c.to;
        CalcRun run(doc, CalcRun::Calculation, QString());
        EXPECT_EQ(run.RegionText(), QString::fromUtf8(c.text));
        EXPECT_EQ(run.Ranges().size(), c.ranges);
    }
}

TEST_F(CalcRunTest, AuditListsEachCellOnce) {
    sheet({"0.5", "\"x\"*2", "1{期末数平衡}", "1:0", ""}, CKqbbDocState::AuditFormula);
    CalcRun run(doc, CalcRun::Audit, QStringLiteral("测试表"));
    run.Prepare();
    QList<CalcRun::AuditLine> lines;
    EXPECT_FALSE(run.RunToEnd(false, &lines));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].cell, "A1");
    EXPECT_EQ(lines[0].result, "错误!");  // 0.5 truncates to 0
    EXPECT_TRUE(lines[1].result.startsWith("公式错误：")) << lines[1].result.toStdString();
    EXPECT_EQ(lines[2].note, "期末数平衡");
    EXPECT_EQ(lines[2].result, "正确!");
    // Audited again, a cell replaces its line.
    CalcRun again(doc, CalcRun::Audit, QStringLiteral("测试表"));
    again.Prepare();
    EXPECT_TRUE(again.RunToEnd(true, &lines));  // stops at B1
    EXPECT_EQ(again.Column(), 1);
    EXPECT_EQ(lines.size(), 3);
}

}  // namespace
