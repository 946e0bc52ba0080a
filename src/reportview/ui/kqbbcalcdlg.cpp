/*
 * Walks a CKqbbCalcRun forward and mirrors its state in the widgets; the run holds the progress,
 * the dialog only the audit lines collected so far. One class serves both modes: the mode picks
 * the dialog id, the control ids and the widgets shown. Opening prepares the run and loads a cell,
 * then the run button and the next button move it on, each step ending in ShowCell and
 * UpdateButtons. CheckAndSave succeeds only when the run had already finished before the press, so
 * the results can be read before they are confirmed.
 */
#include "reportview/ui/kqbbcalcdlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/kqbusyindicator.h"

// Audit() is already called in the initialiser list, for the pause box. That works because m_mode
// is declared as the first member and is therefore set before the others; keep that order in the
// header.
CKqbbCalcDlg::CKqbbCalcDlg(const CKqbbDocState& doc, CKqbbCalcRun::Mode mode, const QString& name,
                           QWidget* parent)
    : CKqDlg(mode == CKqbbCalcRun::Audit ? IDD_AUDIT : IDD, parent),
      m_mode(mode),
      m_run(std::make_unique<CKqbbCalcRun>(doc, mode, name)),
      m_cell(new QLabel(this)),
      m_formula(new QLineEdit(this)),
      m_result(new QLabel(this)),
      m_hint(new QLabel(this)),
      m_region(new QLabel(this)),
      m_pause(new QCheckBox(
          Audit() ? QStringLiteral("&E.在公式错误处暂停") : QStringLiteral("在公式错误处暂停"),
          this)),
      m_runButton(new QPushButton(this)),
      m_next(new QPushButton(QStringLiteral("&N.下一个"), this)) {
    setWindowTitle((Audit() ? QStringLiteral("报表审核：") : QStringLiteral("报表计算：")) + name);
    m_bEnterToNext = false;
    setControlId(m_region, Audit() ? IDC_AUDIT_REGION : IDC_REGION);
    setControlId(m_pause, Audit() ? IDC_AUDIT_PAUSE : IDC_PAUSE);
    setControlId(m_next, Audit() ? IDC_AUDIT_NEXT : IDC_NEXT);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_region);
    // m_list is created only for the audit and stays null in a calculation, so code must check the
    // mode before using it.
    if (Audit()) {
        m_list = new QTreeWidget(this);
        setControlId(m_list, IDC_AUDIT_LIST);
        m_list->setRootIsDecorated(false);
        m_list->setHeaderLabels({QStringLiteral("单元格"), QStringLiteral("说明"),
                                 QStringLiteral("结果"), QStringLiteral("审核公式")});
        const int widths[] = {50, 200, 70, 200};
        for (int i = 0; i < 4; ++i) m_list->setColumnWidth(i, widths[i]);
        layout->addWidget(m_list);
        // These four are made in both modes. In the audit no layout holds them, and unless hidden
        // they would show in the dialog's corner.
        m_cell->hide();
        m_formula->hide();
        m_result->hide();
        m_hint->hide();
    } else {
        setControlId(m_cell, IDC_CELL);
        setControlId(m_formula, IDC_FORMULA);
        setControlId(m_result, IDC_RESULT);
        setControlId(m_hint, IDC_HINT);
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("单元格："), this), 0, 0);
        grid->addWidget(m_cell, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("公式："), this), 1, 0);
        grid->addWidget(m_formula, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("结果："), this), 2, 0);
        grid->addWidget(m_result, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("提示："), this), 3, 0);
        grid->addWidget(m_hint, 3, 1);
        layout->addLayout(grid);
    }
    layout->addWidget(m_pause);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    setControlId(cancel, fw::IDCANCEL);
    // The run button is OK for the calculation and a button of its own for
    // the audit; both run, go on and finally confirm.
    setControlId(m_runButton, Audit() ? IDC_AUDIT_RUN : IDC_RUN);
    buttons->addStretch();
    // An auto-default button becomes the default when it gets the focus; with that off, Enter
    // stays with the run button.
    for (QPushButton* b : {m_runButton, m_next, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    m_runButton->setDefault(true);
    layout->addLayout(buttons);
    resize(Audit() ? 560 : 480, Audit() ? 360 : 220);
}

CKqbbCalcDlg::~CKqbbCalcDlg() = default;

const fw::CommandTable* CKqbbCalcDlg::commandTable() const {
    static const auto table = fw::CommandTableOf<CKqbbCalcDlg>(CKqDlg::commandTable())
                                  .on(IDC_RUN, &CKqbbCalcDlg::OnOK)
                                  .on(IDC_AUDIT_RUN, &CKqbbCalcDlg::OnOK)
                                  .on(IDC_NEXT, &CKqbbCalcDlg::OnNext)
                                  .on(IDC_AUDIT_NEXT, &CKqbbCalcDlg::OnNext);
    return &table;
}

bool CKqbbCalcDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    m_pause->setChecked(false);
    m_region->setText(m_run->RegionText());
    m_run->Prepare();
    m_run->LoadCell();
    ShowCell();
    UpdateButtons();
    return true;
}

QString CKqbbCalcDlg::Hint() const {
    return m_hint->text();
}

void CKqbbCalcDlg::ShowCell() {
    if (Audit()) {
        m_list->clear();
        for (const CKqbbCalcRun::AuditLine& line : m_lines)
            m_list->addTopLevelItem(
                new QTreeWidgetItem({line.cell, line.note, line.result, line.formula}));
        // With no lines yet the index is -1, for which topLevelItem gives null, so nothing is
        // selected.
        if (QTreeWidgetItem* last = m_list->topLevelItem(m_list->topLevelItemCount() - 1)) {
            m_list->setCurrentItem(last);
            m_list->scrollToItem(last);
        }
        return;
    }
    m_cell->setText(m_run->m_strCellName);
    m_formula->setText(m_run->m_strFormula);
    m_result->setText(m_run->m_strResult);
    m_hint->setText(m_run->m_strHint);
}

void CKqbbCalcDlg::UpdateButtons() {
    // Finished is tested before AtStart. The formula is locked at the end because CheckAndSave
    // then returns before it would read the field.
    const bool finished = m_run->Finished();
    m_runButton->setText(finished           ? QStringLiteral("&S.确认")
                         : m_run->AtStart() ? QStringLiteral("&B.开始")
                                            : QStringLiteral("&C.继续"));
    m_next->setEnabled(!finished);
    m_formula->setEnabled(!finished);
}

bool CKqbbCalcDlg::CheckAndSave() {
    if (m_run->Finished()) return true;
    // The formula as the user may have corrected it is evaluated first.
    if (!Audit()) m_run->SetCurrentFormula(m_formula->text());
    {
        // The inner block destroys the indicator as soon as the run returns, before the widgets
        // are refilled.
        CKqBusyIndicator busy;
        m_run->RunToEnd(m_pause->isChecked(), &m_lines);
    }
    ShowCell();
    UpdateButtons();
    // False even when this press finished the run: the button now reads "确认" and the next press
    // returns true at the top.
    return false;
}

void CKqbbCalcDlg::OnNext() {
    m_run->StepNext(&m_lines);
    ShowCell();
    UpdateButtons();
}
