/*
 * Supplies the lines of a depreciation run to the voucher dialog it builds on, and warns in the
 * note when the chosen month already has depreciation vouchers. If that search fails, the note is
 * left empty and the dialog goes on.
 */
#include "assets/ui/depreciationdlg.h"

#include "assets/depreciation.h"
#include "platform/db/dberror.h"
#include "shell/yearfileheader.h"
#include "ui/kqbusyindicator.h"

CDepreciationDlg::CDepreciationDlg(fw::Database* db, const QString& month)
    : CMakeVoucherDlg(db, month, QString()) {
    m_strExplanation = QStringLiteral(
        "\u3000\u3000此处提供生成固定资产折旧凭证，折旧的计提根据固定资产"
        "卡片，影响折旧数额的因素有固定资产的折旧方法、原值、残值、"
        "使用年限(或总工作量)、折旧计提期(或当期折旧计提的工作量)等。"
        "因此，在生成固定资产折旧凭证前应当确保固定资产卡片内容准确无误。");
}

bool CDepreciationDlg::BuildLines() {
    CKqBusyIndicator busy(this);
    CDepreciationRun run(m_db, YearFileHeader::Year(m_db), m_made.m_head.m_strMonth);
    run.BuildLines(m_lines);
    return true;
}

void CDepreciationDlg::OnMonthChosen(const QString& month) {
    QStringList made;
    try {
        made = CDepreciationRun::VouchersOfMonth(m_db, month);
    } catch (const fw::DbError&) {
        // Without the ledger's lines there is nothing to warn of.
    }
    // Both values are filled in by one arg call, so a percent sign in a voucher's name is not
    // taken for a place marker.
    SetNote(made.isEmpty() ? QString()
                           : QStringLiteral("%1月已有折旧凭证：%2。再次生成将重复计提折旧。")
                                 .arg(month, made.join(QStringLiteral("、"))));
}
