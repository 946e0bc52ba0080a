/*
 * Reads, checks and stores the unit's header texts and the log switch. Current gathers the state,
 * CanConfirm compares it with the edited texts, and Save writes the open file first, then the
 * environment's copies and the log entry, and last the switch, which is left alone when unchanged.
 */
#include "admin/yearfileinfo.h"

#include "base/kqparam.h"
#include "shell/kqenvironment.h"
#include "shell/kqlogtask.h"
#include "shell/yearfileheader.h"

namespace {

// The shell's log operation of the year-file information.
constexpr int kYearFileOperation = 2;

}  // namespace

CYearFileTexts CYearFileInfo::Current() {
    return {m_env.GetUnitName(), m_env.GetSupervisor(), m_env.GetIdentCode(), m_env.GetLegalRep(),
            m_log.IsLogSwitchOn()};
}

bool CYearFileInfo::CanConfirm(const CYearFileTexts& shown, const CYearFileTexts& current) {
    return shown != current && !shown.unitName.isEmpty() && !shown.supervisor.isEmpty();
}

void CYearFileInfo::Save(const CYearFileTexts& texts) {
    YearFileHeader header;
    header.unitName = texts.unitName;
    header.supervisor = texts.supervisor;
    header.identCode = texts.identCode;
    header.legalRep = texts.legalRep;
    YearFileHeader::UpdateTexts(m_env.GetDatabase(), header);
    // T13 is passed back as it stands, since the dialog does not edit it.
    m_env.SetHeaderTexts(texts.unitName, texts.supervisor, texts.legalRep, m_env.GetT13());
    m_env.SetIdentCode(texts.identCode);
    CKqLogTask(kYearFileOperation, QStringLiteral("修改主体及主管名为：") + texts.unitName +
                                       QStringLiteral(" 和 ") + texts.supervisor);
    if (texts.logOn == m_log.IsLogSwitchOn()) return;
    CKqParam param(m_paramDb);
    {
        // Delete and insert commit together, so an error between them cannot lose the stored
        // setting.
        fw::Transaction transaction(*m_paramDb);
        param.Delete(0, 0);
        if (!texts.logOn) {
            CKqParam off;
            off.Set(0, 0, QStringLiteral("日志开关"), QStringLiteral("0"));
            param.Insert(off, nullptr, fw::dbFailOnError);
        }
        transaction.commit();
    }
    // The work period ends while the log still takes its last entry, and
    // a new one starts once it takes entries again.
    if (!texts.logOn) {
        try {
            CKqLogTask::EndWork(QString());
        } catch (...) {
            // The row already says off by now, so the running switch must follow even when ending
            // the work period fails.
            m_log.SetLogSwitch(false);
            throw;
        }
        m_log.SetLogSwitch(false);
    } else {
        m_log.SetLogSwitch(true);
        CKqLogTask::StartWork(QString());
    }
}
