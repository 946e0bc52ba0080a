// The voucher document's checks and its save.
#include <cmath>

#include "base/kqutil.h"
#include "base/smallutil.h"
#include "ledger/chosenvouchers.h"
#include "ledger/entrytype.h"
#include "ledger/ledgersql.h"
#include "ledger/ui/dulkpzdoc.h"
#include "ledger/ui/zwdatatype.h"
#include "ledger/voucherclass.h"
#include "ledger/vouchergeneratorlink.h"
#include "ledger/zwsubt.h"
#include "platform/db/dberror.h"
#include "platform/db/workerrors.h"
#include "platform/db/writerwait.h"
#include "platform/sys/interaction.h"
#include "shell/kqlogtask.h"
#include "shell/kqperiodlist.h"
#include "shell/ui/kqapp.h"

namespace {

const QString kCannotSave = QStringLiteral("\n\n不能存盘！");

}  // namespace

QString CDulkpzDoc::ValidateHeader() {
    FillNoteFields(QVariant(0));
    return CheckVoucherDate();
}

QString CDulkpzDoc::CheckVoucherDate() {
    switch (CheckDateText(m_head.m_strDate)) {
        case -1:
            return QStringLiteral("时间位数不足");
        case -2:
            return QStringLiteral("年份太小");
        case -3:
            return QStringLiteral("月份超界");
        case -4:
            return QStringLiteral("日期超界");
        default:
            break;
    }
    const int month = CountCalendarDates(m_head.m_strDate, m_pDB);
    if (month < 1 || month > 12) return QStringLiteral("时间不在本年度内");
    m_head.m_strMonth = QString::number(month + 100).mid(1);
    // The closed months are read afresh: another window may just have closed one.
    if (ClosedMonth(m_pDB) >= month) return QStringLiteral("本月已作月结，不能再作凭证！");
    return QString();
}

bool CDulkpzDoc::FollowDateWithNumber() {
    if (IsStored() || m_strProposedNumber.isEmpty()) return false;
    if (!ValidateHeader().isEmpty() || m_head.m_strMonth == m_strProposedMonth ||
        m_head.m_strNumber != m_strProposedNumber)
        return false;
    const QString number = FindFreeVoucherNumber(
        FindVoucherClassOfNumber(m_pDB, m_head.m_strNumber), m_head.m_strMonth, m_pDB);
    if (number.isEmpty()) return false;  // the month's numbers are used up, and told
    m_head.m_strNumber = m_strProposedNumber = number;
    m_strProposedMonth = m_head.m_strMonth;
    FillNoteFields(QVariant(1));
    return true;
}

QString CDulkpzDoc::ClosedMonthNotice() {
    UpdateReadOnly();
    if (!m_bReadOnly || !IsStored()) return QString();
    const int month = m_storedHead.m_strMonth.toInt();
    if (month < 1 || ClosedMonth(m_pDB) < month) return QString();
    return QStringLiteral("%1月份已作月结，此凭证只能查看，不能修改！")
        .arg(m_storedHead.m_strMonth);
}

QString CDulkpzDoc::ClosedMonthNoticeOnce() {
    if (m_bClosedMonthTold) return QString();
    const QString notice = ClosedMonthNotice();
    m_bClosedMonthTold = !notice.isEmpty();
    return notice;
}

int CDulkpzDoc::BuildLines(CVoucherLineArray& lines, bool report) {
    const auto tell = [this, report](const QString& line) {
        if (report) AddInfo(line);
    };
    tell(QStringLiteral("文档存盘信息："));
    const int rows = m_rows.GetSize();
    const int summary = FindColumnByField(FieldSummary);
    const int account = FindColumnByField(FieldAccount);
    if (summary < 0) return rows;
    const CZwSubt chart(1);
    int faulty = 0;
    for (int i = 0; i < rows; ++i) {
        const CKqStringArray& row = m_rows.GetAt(i);
        const QString prefix = QStringLiteral("第%1行：").arg(i + 1);
        CVoucherLine line;
        line.m_strSummary = row.value(summary);
        ReadRowAmounts(row, line, false);
        line.m_dQuantity = RoundTo(line.m_dQuantity, 4);
        if (line.m_nDirection == 0) continue;
        if (account < 0) return rows;
        const QString code = row.value(account).trimmed();
        if (code.isEmpty()) {
            // An amount without an account is told but does not count as a fault.
            tell(prefix + QStringLiteral("会计科目不存在"));
            continue;
        }
        // The account itself must exist (a code whose only rows are
        // sub-accounts names no account) and have no sub-accounts.
        const AccountFacts facts = chart.LookUp(m_pDB, code);
        if (!facts.IsLeaf()) {
            tell(prefix + (facts.exists ? QStringLiteral("会计科目非最低级")
                                        : QStringLiteral("会计科目不存在")));
            ++faulty;
            continue;
        }
        const QString& kind = facts.kind;
        if (line.m_dAmount * line.m_dQuantity < 0 && kind != QLatin1String("0")) {
            tell(prefix + (kind == QLatin1String("1")
                               ? QStringLiteral("数量、金额的符号不匹配！")
                               : QStringLiteral("外币与本位币金额的符号不匹配！")));
            ++faulty;
            continue;
        }
        line.m_strAccount = code;
        lines.Add(line);
    }
    return faulty;
}

bool CDulkpzDoc::Refuse(const QString& message) {
    AddInfo(message);
    AddInfo(QStringLiteral("存盘失败！"));
    fw::messageBox(message, QString(), fw::MsgIcon::Error);
    return false;
}

bool CDulkpzDoc::SaveData(bool asNew) {
    try {
        return Save(asNew);
    } catch (const fw::DbError& e) {
        // Told as the write it is, whichever read before the store's write
        // met the error; a wait given up says only that nothing was written.
        const fw::DbError error = fw::writeError(e);
        if (error.code() != fw::kWaitGivenUpError) return Refuse(error.text());
        AddInfo(error.text());
        fw::tellWriteError(error);
        return false;
    }
}

bool CDulkpzDoc::Save(bool asNew) {
    UpdateReadOnly();
    if (m_bReadOnly) {
        const QString notice = ClosedMonthNotice();
        m_bClosedMonthTold = m_bClosedMonthTold || !notice.isEmpty();
        return Refuse(notice.isEmpty() ? QStringLiteral("该文档是只读的，不能存盘！") : notice);
    }
    const QString me = CurrentOperator();
    if (asNew) {
        m_nOpenMode = 0;
        m_head.m_strMaker = me;
        m_strMakerText = OperatorText(me, m_pDB);
        m_head.m_strReviewer.clear();
        m_strReviewerText.clear();
    }
    ClearInfo();
    const QString error = ValidateHeader();
    if (!error.isEmpty()) return Refuse(error + kCannotSave);
    if (m_head.m_strNumber.isEmpty())
        return Refuse(QStringLiteral("未录入有效凭证号") + kCannotSave);

    std::unique_ptr<CVoucherGeneratorLink> link = CVoucherGeneratorLink::Create();
    if (link) link->Init(*m_pDB);
    const bool stored = IsStored();
    const bool sameVoucher = stored && m_storedHead.m_strMonth == m_head.m_strMonth &&
                             m_storedHead.m_strNumber == m_head.m_strNumber;
    CVoucherHead existing;
    if (CVoucherHead::Load(m_head.m_strMonth, m_head.m_strNumber, existing, m_pDB) && !sameVoucher)
        return Refuse(QStringLiteral("该凭证号已存在，不能存盘！"));

    const QString caption = stored ? QStringLiteral("修改凭证：") : QStringLiteral("新增凭证：");
    CVoucherLineArray lines;
    const int faulty = BuildLines(lines);
    AddInfo(faulty ? QStringLiteral("一共有 %1 行记录有问题").arg(faulty)
                   : QStringLiteral("全部记录行正确！"));
    if (lines.isEmpty()) {
        Settings()[SetLastDate] = m_head.m_strDate;
        return Refuse(QStringLiteral("无有效记录！"));
    }

    // The store replaces the stored form and writes the new one in one
    // transaction, so a save that fails on the way leaves the stored
    // voucher as it was.
    m_head.m_strState = QStringLiteral("0");
    VoucherSaveHooks hooks;
    hooks.link = link.get();
    hooks.generatorKind = m_nGeneratorKind;
    hooks.generatorKey = m_strGeneratorKey;
    hooks.headerInserted = [this](const CVoucherHead& head, const CVoucherLineArray& saved,
                                  fw::Database* db) {
        return OnVoucherHeaderInserted(head, saved, db);
    };
    CEntryType violated;
    const CVoucherHead::SaveResult result =
        CVoucherHead::Save(m_head, lines, stored ? m_storedHead.m_strMonth : QString(),
                           stored ? m_storedHead.m_strNumber : QString(), m_pDB, &violated, hooks);
    if (result == CVoucherHead::StoredFormRefused)
        return Refuse(QStringLiteral("原凭证已被复核，不能存盘！"));
    if (result == CVoucherHead::SourceRefused) return false;  // the link has said why
    Settings()[SetLastDate] = m_head.m_strDate;
    if (result == CVoucherHead::NumberRefused)
        return Refuse(QStringLiteral("该凭证号已存在，不能存盘！"));
    if (result != CVoucherHead::Saved) return false;
    AddInfo(QStringLiteral("有效记录：%1行").arg(lines.GetSize()));
    // An unbalanced voucher is saved all the same; review and closing
    // refuse it, and the user learns it now.
    const QString unbalanced = UnbalancedText(lines);
    if (!unbalanced.isEmpty()) AddInfo(unbalanced);
    m_strGeneratorKey.clear();

    QStringList& settings = Settings();
    settings[SetChosen] = ChosenVoucherEntry(m_head.m_strMonth, m_head.m_strNumber);
    settings[SetMonth] = m_head.m_strMonth;
    settings[SetCancellable] = QStringLiteral("0");
    for (int i : {SetClass, SetMaker, SetReviewer}) settings[i].clear();
    m_storedHead = m_head;
    m_nOpenMode = 1;
    AddInfo(QStringLiteral("存盘成功！"));

    if (!violated.m_strCode.isEmpty())
        fw::messageBox(QStringLiteral("该凭证不符合：\n(%1)%2\n对分录的限制！")
                           .arg(violated.m_strCode, violated.m_strName),
                       QString(), fw::MsgIcon::Error);
    try {
        CKqLogTask(CZwDataType::kModuleNo, CZwDataType::OpVouchers,
                   caption + m_head.m_strMonth + QLatin1Char('_') + m_head.m_strNumber);
    } catch (const fw::DbError& e) {
        // The voucher is saved; only its log entry is missing.
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Warning);
    }
    return true;
}

bool CDulkpzDoc::OnVoucherHeaderInserted(const CVoucherHead&, const CVoucherLineArray&,
                                         fw::Database*) {
    return true;
}

bool CDulkpzDoc::HasTypedRows() const {
    for (int i = 0; i < m_rows.GetSize(); ++i) {
        const CKqStringArray& row = m_rows.GetAt(i);
        for (int c = 0; c < m_nColumns; ++c)
            if (!row.value(c).trimmed().isEmpty()) return true;
    }
    return false;
}

bool CDulkpzDoc::GetSavePrompt(QString& question) {
    question.clear();
    UpdateReadOnly();
    if (!CanSave()) return false;
    // Only a save reports to the information list: closing without saving
    // leaves no report of a save that never ran.
    CVoucherLineArray lines;
    if (BuildLines(lines, false) > 0) return true;
    // A new voucher with nothing to save goes unasked; but typed rows that
    // make no line yet (a summary and an account without an amount) are
    // the user's typing all the same, and closing must not drop them.
    if (!IsStored() && lines.isEmpty() && !HasTypedRows()) return false;
    if (!ValidateHeader().isEmpty()) return true;
    if (!IsStored()) return true;
    CVoucherHead found;
    if (CVoucherHead::Load(m_head.m_strMonth, m_head.m_strNumber, found, m_pDB) &&
        !(m_head == m_storedHead))
        return true;
    CVoucherLineArray storedLines;
    ReadVoucherLines(m_head.m_strMonth, m_head.m_strNumber, storedLines, m_pDB);
    if (storedLines.GetSize() != lines.GetSize()) return true;
    for (int i = 0; i < lines.GetSize(); ++i)
        if (storedLines.GetAt(i) != lines.GetAt(i)) return true;
    return false;
}
