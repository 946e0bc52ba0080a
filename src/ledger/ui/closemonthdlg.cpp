/*
 * Asks for confirmation before the next month is closed. OnInitDialog gets that month from
 * m_closing, checks it and shows it read-only; CheckAndSave confirms the very same month.
 * m_strMonth carries it from one step to the other, so the month on screen is the one that gets
 * closed.
 */
#include "ledger/ui/closemonthdlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/programicon.h"
#include "shell/ui/kqapp.h"

CCloseMonthDlg::CCloseMonthDlg(fw::Database* db, QWidget* parent)
    : CKqDlg(kTemplateId, parent), m_closing(db), m_field(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Korvane软件"));
    auto* layout = new QVBoxLayout(this);
    auto* warning = new QHBoxLayout;
    warning->addWidget(Picture(kWarningIcon), 0, Qt::AlignTop);
    warning->addWidget(new QLabel(QStringLiteral("警告：\n    结账后，将永远不能操纵本月的\n"
                                                 "    数据，请慎重地作出你的选择。"),
                                  this));
    layout->addLayout(warning);
    auto* month = new QHBoxLayout;
    month->addWidget(Picture(kMonthIcon));
    auto* monthColumn = new QVBoxLayout;
    monthColumn->addWidget(new QLabel(QStringLiteral("当前可以结账的月份是："), this));
    m_field->setReadOnly(true);
    setControlId(m_field, kMonthId);
    monthColumn->addWidget(m_field);
    month->addLayout(monthColumn);
    layout->addLayout(month);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&S.确认"), this);
    ok->setDefault(true);
    setControlId(ok, fw::IDOK);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    setControlId(cancel, fw::IDCANCEL);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    m_bEnterToNext = false;
}

QLabel* CCloseMonthDlg::Picture(unsigned icon) {
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture%1").arg(icon));
    // The icon number serves as the name for the program icon lookup, and the result is drawn at
    // 32 by 32.
    picture->setPixmap(fw::programIcon(QString::number(icon)).pixmap(32, 32));
    return picture;
}

bool CCloseMonthDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    try {
        m_strMonth = m_closing.NextMonth();
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        EndDialog(fw::IDCANCEL);
        return true;
    }
    // An empty string means the month may be closed. Any other text is the reason against it,
    // shown before the dialog ends with Cancel.
    const QString refusal = m_closing.CheckOpen(m_strMonth);
    if (!refusal.isEmpty()) {
        fw::messageBox(refusal, QStringLiteral("Korvane软件"), fw::MsgIcon::Error);
        EndDialog(fw::IDCANCEL);
        return true;
    }
    // Without an application object the year falls back to 0.
    const int year = KqApp() ? KqApp()->GetEnvironment().GetYear() : 0;
    // The year is padded to four places: 2024 and month "03" give "2024 年 03 月".
    m_field->setText(QStringLiteral("%1 年 %2 月").arg(year, 4).arg(m_strMonth));
    return true;
}

bool CCloseMonthDlg::CheckAndSave() {
    // Stays false when Confirm throws, so an error takes the same way out as a refusal.
    bool closed = false;
    try {
        closed = m_closing.Confirm(m_strMonth);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
    // A failed attempt ends the dialog instead of leaving it open for another try.
    if (!closed) EndDialog(fw::IDCANCEL);
    return closed;
}
