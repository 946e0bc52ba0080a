/*
 * Runs the dialog that summarises source reports into the open report. One edit box serves two
 * texts: in mode 0 the program that generates the source list, in mode 1 the list itself. SetMode
 * swaps them and first takes the box's content back into m_strProgram or m_strSources, so these
 * strings are current only after such a call. OnInitDialog loads program and settings from the
 * document and prepares m_summary, OnGenerate fills the list, CheckAndSave runs the summary, and
 * SaveProgram puts a changed program back into the document.
 */
#include "reportview/ui/kqbbsumdlg.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/smallutil.h"
#include "platform/db/database.h"
#include "platform/sys/interaction.h"
#include "report/ui/kqbbdoc.h"
#include "reportview/ui/kqbbspin.h"
#include "shell/kqenvironment.h"
#include "shell/operatorhost.h"
#include "ui/kqbusyindicator.h"

namespace {

const QString kCaption = QStringLiteral("Korvane软件");
const QString kBlanks = QStringLiteral(" \t\r\n");
// The change counter that marks the summarising program changed.
constexpr int kProgramCounter = 9;

// A text with its lines ended by LF alone, as the edit box gives it back.
QString lfLines(QString text) {
    // Pairs go first; replacing single CRs first would turn each CR LF into two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The open year data file, and the extension of year data files.
QString openYearFile() {
    const fw::Database* db = GetCurDatabase();
    return db && db->isOpen() ? db->path() : QString();
}

QString dataFileExtension() {
    QString ext;
    if (OperatorHost* host = RunningOperator())
        ext = host->GetOperatorEnvironment().GetDataFileExt();
    // The operator's environment has precedence; without a host, or when it gives nothing, the
    // suffix of the open year file serves. With no open database either, the result is empty.
    return ext.isEmpty() ? QFileInfo(openYearFile()).suffix() : ext;
}

}  // namespace

CKqbbSumDlg::CKqbbSumDlg(CKqbbDoc& doc, QWidget* parent)
    : CKqDlg(IDD, parent),
      m_doc(doc),
      m_target(new QLabel(this)),
      m_text(new QPlainTextEdit(this)),
      m_reduction(new QLineEdit(this)),
      m_reductionSpin(new CKqbbSpin(this)),
      m_decimals(new QLineEdit(this)),
      m_decimalsSpin(new CKqbbSpin(this)),
      m_clear(new QCheckBox(QStringLiteral("&Q.清空目标表"), this)),
      m_editProgram(new QPushButton(QStringLiteral("&E.编辑“源报表生成程序”"), this)),
      m_editSources(new QPushButton(QStringLiteral("&F.编辑参与汇总的源报表"), this)),
      m_generate(new QPushButton(QStringLiteral("&R.用源报表程序生成源报表"), this)) {
    setWindowTitle(QStringLiteral("报表汇总"));
    m_bEnterToNext = false;
    setControlId(m_target, IDC_TARGET);
    setControlId(m_text, IDC_TEXT);
    setControlId(m_reduction, IDC_REDUCTION);
    setControlId(m_reductionSpin, IDC_REDUCTION_SPIN);
    setControlId(m_decimals, IDC_DECIMALS);
    setControlId(m_decimalsSpin, IDC_DECIMALS_SPIN);
    setControlId(m_clear, IDC_CLEAR);
    setControlId(m_editProgram, IDC_EDIT_PROGRAM);
    setControlId(m_editSources, IDC_EDIT_SOURCES);
    setControlId(m_generate, IDC_GENERATE);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    for (QLineEdit* field : {m_reduction, m_decimals}) {
        // The fields only display; their values change through the spins, which keeps them within
        // range without checking typed text.
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
    }
    m_reductionSpin->SetRule([this](int step) {
        const int next = m_settings.reduction + step;
        // A refused step leaves m_settings as it was: at 0, a step of -1 gives -1 and is turned
        // down, and the spin beeps.
        if (next < 0 || next > CKqbbSumScript::kMaxReduction) return false;
        m_settings.reduction = next;
        ShowSettings();
        return true;
    });
    m_decimalsSpin->SetRule([this](int step) {
        const int next = m_settings.decimals + step;
        if (next < 0 || next > CKqbbSumScript::kMaxDecimals) return false;
        m_settings.decimals = next;
        ShowSettings();
        return true;
    });
    connect(m_clear, &QCheckBox::toggled, this, [this](bool on) { m_settings.clear = on; });

    auto* layout = new QVBoxLayout(this);
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(new QLabel(QStringLiteral("目标报表："), this));
    targetRow->addWidget(m_target, 1);
    layout->addLayout(targetRow);
    auto* modes = new QHBoxLayout;
    for (QPushButton* b : {m_editProgram, m_editSources, m_generate}) {
        // Keeps Enter from pressing one of these buttons just because it has the focus.
        b->setAutoDefault(false);
        modes->addWidget(b);
    }
    layout->addLayout(modes);
    layout->addWidget(m_text, 1);
    auto* settings = new QGridLayout;
    settings->addWidget(new QLabel(QStringLiteral("源报表数值缩小："), this), 0, 0);
    settings->addWidget(m_reduction, 0, 1);
    settings->addWidget(m_reductionSpin, 0, 2);
    settings->addWidget(new QLabel(QStringLiteral("小数位数："), this), 0, 3);
    settings->addWidget(m_decimals, 0, 4);
    settings->addWidget(m_decimalsSpin, 0, 5);
    settings->addWidget(m_clear, 0, 6);
    layout->addLayout(settings);
    AddOkCancelRow(layout, QStringLiteral("汇总(&S)"), QStringLiteral("取消(&X)"));
    resize(620, 420);
}

CKqbbSumDlg::~CKqbbSumDlg() = default;

const fw::CommandTable* CKqbbSumDlg::commandTable() const {
    // Built once for all dialogs of this class, on top of the base class's table so that its
    // commands keep working.
    static const auto table = fw::CommandTableOf<CKqbbSumDlg>(CKqDlg::commandTable())
                                  .on(IDC_EDIT_PROGRAM, &CKqbbSumDlg::OnEditProgram)
                                  .on(IDC_EDIT_SOURCES, &CKqbbSumDlg::OnEditSources)
                                  .on(IDC_GENERATE, &CKqbbSumDlg::OnGenerate);
    return &table;
}

QString CKqbbSumDlg::TargetName() const {
    // A report kept outside the database is named by its path, a database report by its name. A
    // sub-table number follows after a backslash, so name A with number 3 gives A\3; a report
    // number below 1 gives an empty name.
    if (m_doc.m_nStorage != CKqbbDoc::DatabaseStorage)
        return m_doc.m_bSubTable ? m_doc.m_strSubPath : m_doc.m_strMotherPath;
    if (m_doc.m_nReportNo < 1) return QString();
    return m_doc.m_strSubNo.isEmpty() ? m_doc.m_data.sNa
                                      : m_doc.m_data.sNa + QLatin1Char('\\') + m_doc.m_strSubNo;
}

bool CKqbbSumDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    m_strStored = m_doc.m_data.sSumScript;
    CKqbbSumScript::SplitStored(m_strStored, m_settings, m_strProgram);
    if (TrimChars(m_strProgram, kBlanks).isEmpty()) {
        // An untouched default program is not saved.
        m_strProgram = CKqbbSumScript::DefaultProgram(dataFileExtension());
        m_strStored = m_strProgram;
    }
    // A report file's sub-table goes by its file's name.
    if (m_doc.m_nStorage == CKqbbDoc::DatabaseStorage) {
        m_nTargetNo = m_doc.m_nReportNo;
        m_strTargetSubNo = m_doc.m_strSubNo;
    } else {
        // A file has no report number, so 0 stands for it. The base name runs to the last dot:
        // sub.01.dat gives sub.01.
        m_nTargetNo = 0;
        m_strTargetSubNo =
            m_doc.m_bSubTable ? QFileInfo(m_doc.m_strSubPath).completeBaseName() : QString();
    }
    QStringList values;
    m_doc.GetAllText(values,
                     m_doc.m_bSubTable ? CKqbbDocState::SubTableValue : CKqbbDocState::MotherText);
    const CKqbbData& sheet = m_doc.m_data;
    // The summary is given the cell texts read on opening and the target numbers, so both must be
    // set before this point.
    m_summary = std::make_unique<CKqbbSummary>(TargetName(), sheet.nRowNum, sheet.nColNum, values,
                                               sheet.aNumFormat, m_nTargetNo, m_strTargetSubNo);
    m_target->setText(TargetName());
    {
        // The tick comes from m_settings, so the toggled handler has nothing to write back.
        const QSignalBlocker block(m_clear);
        m_clear->setChecked(m_settings.clear);
    }
    ShowSettings();
    // Mode and text must be in place before SetMode, which begins by saving the box into the
    // current mode's string; with the box still empty it would wipe the program.
    m_nMode = 0;
    m_text->setPlainText(lfLines(m_strProgram));
    SetMode(0);
    return true;
}

void CKqbbSumDlg::ShowSettings() {
    m_reduction->setText(CKqbbSumScript::ReductionNames().value(m_settings.reduction));
    m_decimals->setText(QString::number(m_settings.decimals));
}

// Calling this with the current mode is a way to take over what was typed without switching. The
// button of the mode shown is disabled.
void CKqbbSumDlg::SetMode(int mode) {
    (m_nMode == 0 ? m_strProgram : m_strSources) = m_text->toPlainText();
    m_nMode = mode;
    m_editProgram->setEnabled(mode != 0);
    m_editSources->setEnabled(mode != 1);
    m_text->setPlainText(lfLines(mode == 0 ? m_strProgram : m_strSources));
}

void CKqbbSumDlg::OnGenerate() {
    // Takes over the program as typed, so that the run below uses the text on screen.
    SetMode(m_nMode);
    m_strSources.clear();
    CKqbbSumScript script(openYearFile(), dataFileExtension(), m_nTargetNo, m_strTargetSubNo);
    script.m_notice = [](const QString& text) {
        fw::messageBox(text, kCaption, fw::MsgIcon::Information);
    };
    QStringList names;
    {
        // The indicator lives only in this block and is gone before the error message appears.
        CKqBusyIndicator busy;
        script.RunProgram(m_strProgram, names);
    }
    // An error does not discard the result: names collected before it still go into the list.
    if (!script.Error().isEmpty()) fw::messageBox(script.Error(), kCaption, fw::MsgIcon::Error);
    for (const QString& name : names) m_strSources += name + QStringLiteral("\r\n");
    if (names.isEmpty()) return;
    // SetMode(1) reads the box back into m_strSources when mode 1 is already showing, so the new
    // list has to be in the box first or the old one would replace it.
    if (m_nMode == 1) m_text->setPlainText(lfLines(m_strSources));
    SetMode(1);
}

bool CKqbbSumDlg::CheckAndSave() {
    // Saves whichever text is showing and brings up the source list, which is then parsed.
    SetMode(1);
    const QStringList names = CKqbbSumScript::ParseSourceList(m_strSources);
    // When the summary fails, the program is left unsaved and the caller gets false.
    if (!m_summary->Run(names, m_settings)) return false;
    SaveProgram(false);
    return true;
}

void CKqbbSumDlg::OnCancel() {
    SetMode(m_nMode);
    // The answer to the question decides only about saving; the dialog is cancelled either way.
    SaveProgram(true);
    CKqDlg::OnCancel();
}

void CKqbbSumDlg::SaveProgram(bool ask) {
    if (m_nMode == 0) m_strProgram = m_text->toPlainText();
    // Settings are joined in with the program, so changed settings are compared as well as changed
    // text.
    const QString full = CKqbbSumScript::JoinStored(m_settings, m_strProgram);
    // Line ends are no change: the edit box gives back LF alone.
    if (lfLines(full) == lfLines(m_strStored)) return;
    if (ask && !fw::askYesNo(QStringLiteral("汇总程序被改变，认可吗？"), kCaption)) return;
    // Reached only for a real change that was not declined. The document's data and its change
    // counter are updated together; nothing is written to storage here.
    m_doc.m_aChanged[kProgramCounter] = 1;
    m_doc.m_data.sSumScript = TrimChars(full, kBlanks);
}
