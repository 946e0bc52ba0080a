/*
 * Carries the operation log from the query to the cell texts of a read-only grid. OnInitDocument
 * loads the remembered filters and period number from the settings; PromptQuery hands them to the
 * dialog, reads the chosen period from the database and writes the settings back. LoadEntries then
 * fetches that period's entries and installs a row source that makes the cell texts on demand. The
 * view takes its note texts from the same m_task, so head fields and rows speak of one period.
 */
#include "forms/ui/kqlogdoc.h"

#include "forms/kqlogquery.h"
#include "forms/ui/kqlogquerydlg.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/outbox.h"
#include "ui/kqbusyindicator.h"

namespace {

// OnInitDocument accepts a stored list only with exactly this many items, so PromptQuery has to
// store the same number in the same order.
constexpr int kSettingCount = 5;

}  // namespace

// Null without a host, with the switch off or with a closed database, so callers need only one
// test. The database stays the host's; callers fetch it anew for each operation, since the switch
// may change in between.
fw::Database* CKqLogDoc::LogDatabase() {
    CKqLogHost* host = KqLogHost();
    if (!host || !host->IsLogSwitchOn()) return nullptr;
    fw::Database& db = host->GetLogDatabase();
    return db.isOpen() ? &db : nullptr;
}

// Returns a reference, so that assigning to the result changes the template's list itself and not
// a copy.
QStringList& CKqLogDoc::Settings() {
    CKqDocTemplate* t = kqTemplate();
    return t ? t->Settings : m_ownSettings;
}

void CKqLogDoc::OnInitDocument() {
    CKqApp* app = KqApp();
    CKqMainFrm* frame = app ? app->GetMainFrm() : nullptr;
    if (frame && frame->outBox()) frame->outBox()->hide();
    QStringList& settings = Settings();
    if (settings.size() != kSettingCount) {
        // A list of another size is replaced by five empty strings, then given the current month
        // as its date. The empty item 4 reads as period 0 below.
        settings = QStringList(kSettingCount);
        settings[0] = CKqLogQuery::CurrentMonthDate();
    }
    m_strDate = settings.at(0);
    m_strComputer = settings.at(1);
    m_strOperator = settings.at(2);
    m_strCategory = settings.at(3);
    m_task.nTask = settings.at(4).toInt();
}

void CKqLogDoc::InitDefaultFormDef(CKqFormDef& def) {
    def.sFna = QStringLiteral("操作日志");
    def.nOpen = 0;
    def.nTopNum = 1;
}

void CKqLogDoc::InitDefaultColumns(CKqFormDef& def) {
    struct Column {
        const char* formula;
        int type;
        int fact;
    };
    static const Column columns[] = {
        {"年/STRING/MID", 2, 404},
        {"月/STRING/MID", 3, 202},
        {"日/STRING/MID", 4, 202},
        {"年月日/STRING/MID", 5, 1010},
        {"月日/STRING/MID", 6, 505},
        {"时分秒/STRING/MID", 107, 808},
        {"时分/STRING/MID", 8, 505},
        {"时/STRING/MID", 9, 202},
        {"分/STRING/MID", 10, 202},
        {"秒/STRING/MID", 11, 202},
        {"操作员/MDBSTRING/LEFT", 120, 1111},
        {"操作模块号/MDBSTRING/MID", 21, 505},
        {"操作模块/MDBSTRING/LEFT", 122, 1414},
        {"操作内容/MDBSTRING/LEFT", 123, 5050},
    };
    // Emptied first, so that a repeated call does not append the columns twice.
    def.m_formulas.clear();
    for (const Column& c : columns)
        def.m_formulas.append(CKqFormFormula(c.type, c.fact, 0, 0, QString::fromUtf8(c.formula)));
    ApplyColumnVisibility(def);
}

void CKqLogDoc::InitDefaultNotes(CKqFormDef& def) {
    struct Note {
        int tail, row, percent, use, system;
        const char* note;
        const char* words;
    };
    // A label and its value are separate notes on one row: "任务号前导" stands at 0 percent and "任务号"
    // at 8.
    static const Note notes[] = {
        {0, 0, 0, 0, 0, "任务号前导", "任务号："},  {0, 0, 8, 1, 0, "任务号", "系统生成"},
        {0, 1, 0, 0, 0, "线程前导", "线程号："},    {0, 1, 8, 1, 0, "线程号", "系统生成"},
        {0, 0, 70, 0, 0, "机器名前导", "机器名："}, {0, 0, 78, 1, 0, "机器名", "系统生成"},
        {0, 1, 70, 0, 0, "用户名前导", "用户名："}, {0, 1, 78, 1, 0, "用户名", "系统生成"},
        {0, 0, 48, 1, 0, "页码", "第 #pp 页"},      {0, 0, 49, 1, 0, "套打页码", "#pp"},
        {0, 1, 35, 1, 0, "操作时间", "系统生成"},   {1, 0, 0, 0, 0, "主体名", "系统生成"},
        {1, 0, 60, 0, 0, "主管前导", "主管："},     {1, 0, 66, 1, 0, "主管名", "系统生成"},
        {1, 0, 80, 1, 0, "制表员前导", "制表："},   {1, 0, 86, 1, 0, "操作员(制表)", ""},
    };
    def.m_notes.clear();
    for (const Note& n : notes)
        def.m_notes.append(CKqFormNote(n.tail, n.row, n.percent, n.use, n.system,
                                       QString::fromUtf8(n.note), QString::fromUtf8(n.words)));
}

// Needs the members OnInitDocument filled, as the dialog starts from them. Every false return
// leaves the members and the settings as they were.
bool CKqLogDoc::PromptQuery(int) {
    fw::Database* db = LogDatabase();
    if (!db) {
        fw::messageBox(QStringLiteral("日志开关未打开！"), QString(), fw::MsgIcon::Error);
        return false;
    }
    CKqLogQueryDlg dialog(m_task, m_strDate, m_strComputer, m_strOperator, m_strCategory);
    if (dialog.DoModal() != fw::IDOK) return false;
    try {
        // Read into a local first, so that a failed or throwing read does not leave m_task half
        // changed.
        CKqLogTask chosen;
        if (!CKqLogTask::ReadTask(dialog.ChosenTask(), chosen, db)) return false;
        m_task = chosen;
    } catch (const fw::DbError& error) {
        fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
        return false;
    }
    const CKqLogFilter& filter = dialog.Filter();
    m_strDate = filter.date;
    m_strComputer = filter.computer;
    m_strOperator = filter.op;
    m_strCategory = filter.category;
    Settings() = {m_strDate, m_strComputer, m_strOperator, m_strCategory,
                  QString::number(m_task.nTask)};
    return true;
}

void CKqLogDoc::LoadData() {
    LoadEntries();
}

// The old rows go before the database is asked for, so with the log switched off the grid ends up
// empty. Database errors are not caught here.
void CKqLogDoc::LoadEntries() {
    CKqBusyIndicator busy;
    ClearRows();
    fw::Database* db = LogDatabase();
    if (!db) return;
    CKqLogRowArray entries;
    CKqLogTask::ListEntries(m_task.nTask, entries, db);
    // The field of each shown column; the texts are written when asked for.
    QVector<int> fields;
    // Cells count shown columns only: if the first two formulas are hidden, cell 0 takes the field
    // number of the third. The row source keeps its own copy of this list, so a change of the
    // shown columns needs a new load.
    for (const CKqFormFormula& f : m_formDef.m_formulas)
        if (f.IsShown()) fields << f.FieldNo();
    SetRowSource(std::make_unique<CKqRecordRows<CKqLogRowArray>>(
        std::move(entries), [fields](const CKqLogRow& entry, int cell) {
            return CKqLogQuery::EntryText(fields.value(cell), entry);
        }));
}

// With a document of another class the text stays as it came in.
void CKqLogView::FillNoteFieldValues(const QString& name, QString& text) {
    auto* doc = dynamic_cast<CKqLogDoc*>(GetKqDoc());
    if (doc) CKqLogQuery::NoteText(name, doc->m_task, text);
}
