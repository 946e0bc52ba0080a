#include "books/ui/kqxmview3.h"

#include <QMenu>

#include "base/smallutil.h"
#include "books/interesttable.h"
#include "books/ui/interestdlg.h"
#include "books/ui/kqxmdoc3.h"
#include "forms/ui/formdatatype.h"
#include "ledger/voucherhead.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/commands.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "shell/operatorhost.h"

using namespace interesttable;

namespace {

using kqgrid::kText;

constexpr int kAccountBookKind = 102;
constexpr int kSecondAccountBookKind = 122;

}  // namespace

CKqxmView3::CKqxmView3(QWidget* parent) : CLedgerBookView(parent) {}

CKqxmDoc3* CKqxmView3::GetDoc() const {
    return dynamic_cast<CKqxmDoc3*>(document());
}

void CKqxmView3::InitLayout() {
    const CKqxmDoc3* doc = GetDoc();
    m_nTotalRows = doc && doc->m_query.allLevels == 0 ? 1 : 0;
    CForthView::InitLayout();
}

void CKqxmView3::FillNoteFieldValues(const QString& name, QString& text) {
    const CKqxmDoc3* doc = GetDoc();
    if (!doc) return;
    const CInterestQuery& q = doc->m_query;
    if (name == QStringLiteral("账户代码"))
        text = q.account;
    else if (name == QStringLiteral("账户名称"))
        text = doc->m_strAccountName;
    else if (name == QStringLiteral("利率名称"))
        text = RateCaption(doc->m_nRateKind);
    else if (name == QStringLiteral("利率"))
        text = RateText(RateInKind(q.dailyRate, doc->m_nRateKind)) + QStringLiteral("‰");
    else if (name == QStringLiteral("计息方法"))
        text = q.equalMonths ? QStringLiteral("等月法") : QStringLiteral("实月法");
    else if (name == QStringLiteral("时间"))
        text = PeriodText(q.startDate, q.endDate);
}

void CKqxmView3::AddContextMenuItems(QMenu* menu) {
    const CKqxmDoc3* doc = GetDoc();
    if (!doc) return;
    const bool main = doc->IsMainBook();
    QList<fw::MenuDef> items{{QStringLiteral("子目"), res::ID_KQ_GO_FORWARD},
                             {QStringLiteral("后退"), res::ID_KQ_GO_BACK},
                             fw::MenuDef::separator(),
                             {QStringLiteral("下级同级账户"), res::ID_ZW_NEXT_LEVEL},
                             {QStringLiteral("所有下级账户"), res::ID_ZW_ALL_LEVELS},
                             fw::MenuDef::separator()};
    if (!main) items << fw::MenuDef{QStringLiteral("含本账户账簿记录"), res::ID_ZW_OWN_RECORDS};
    items << fw::MenuDef{main ? QStringLiteral("包含未核凭证")
                              : QStringLiteral("含对方账户账簿记录"),
                         res::ID_ZW_INCLUDE_RECORDS}
          << fw::MenuDef{QStringLiteral("去掉利息为零的账户"), res::ID_ZW_DROP_LEVEL_BALANCES}
          << fw::MenuDef::separator()
          << fw::MenuDef{QStringLiteral("查账"), res::ID_ZW_OPEN_ACCOUNT_BOOK}
          << fw::MenuDef::separator();
    if (!main)
        items << fw::MenuDef{QStringLiteral("记账"), res::ID_ZW_POST_INTEREST}
              << fw::MenuDef::separator();
    items << fw::MenuDef{QStringLiteral("刷新"), res::ID_KQ_REFRESH};
    CLedgerBookDoc::InsertContextMenuItems(this, menu, items);
}

int CKqxmView3::IsCommandEnabled(unsigned id) {
    CKqxmDoc3* doc = GetDoc();
    if (!doc) return 0;
    const bool codeShown = Column(FieldCode) >= 0;
    switch (id) {
        case res::ID_KQ_GO_FORWARD:
            return InBody() && codeShown && doc->HasSubAccounts(doc->RowCode(m_cur.row));
        case res::ID_KQ_GO_BACK:
            return InBody() && codeShown;
        case res::ID_ZW_OPEN_ACCOUNT_BOOK:
            return InBody() && HasRightCode(doc->IsMainBook() ? QStringLiteral("0101")
                                                              : QStringLiteral("0201"));
        case res::ID_ZW_POST_INTEREST:
            return !doc->IsMainBook() && doc->m_nModuleNo == 2 && m_bMayPost && codeShown &&
                   Column(FieldInterest) >= 0 && HasRightCode(QStringLiteral("0213"));
        default:
            return 1;
    }
}

void CKqxmView3::OnUpdateCheck(fw::CommandState& state) {
    const CKqxmDoc3* doc = GetDoc();
    state.enable(doc != nullptr);
    if (!doc) return;
    const CInterestQuery& q = doc->m_query;
    switch (state.id()) {
        case res::ID_ZW_NEXT_LEVEL:
            state.setCheck(q.allLevels == 0);
            break;
        case res::ID_ZW_ALL_LEVELS:
            state.setCheck(q.allLevels != 0);
            break;
        case res::ID_ZW_INCLUDE_RECORDS:
            state.setCheck(q.include != 0);
            break;
        case res::ID_ZW_OWN_RECORDS:
            state.setCheck(!doc->IsMainBook() && q.own != 0);
            break;
        case res::ID_ZW_DROP_LEVEL_BALANCES:
            state.setCheck(q.dropZero != 0);
            break;
        default:
            break;
    }
}

bool CKqxmView3::DrawSpecialCell(CKqGridDC& dc, int row, int column, const QString& region) {
    return DrawNameInCodeCell(dc, row, column, region, FieldCode, FieldName, NameCell);
}

void CKqxmView3::Reload(int row, const QString& account) {
    CKqxmDoc3* doc = GetDoc();
    if (!doc) return;
    try {
        doc->LoadData();
    } catch (const fw::DbError& error) {
        fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
    }
    if (doc->GetRowCount() == 0) doc->AppendEmptyRow();
    InitLayout();
    TakeRows(row, account, FieldCode, true);
}

void CKqxmView3::OnSubAccounts() {
    CKqxmDoc3* doc = GetDoc();
    if (!doc || !InBody() || Column(FieldCode) < 0) return;
    const QString code = doc->RowCode(m_cur.row);
    try {
        if (!doc->HasSubAccounts(code)) return;
    } catch (const fw::DbError& error) {
        fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
        return;
    }
    doc->m_query.account = code;
    Reload(0);
}

void CKqxmView3::OnGoBack() {
    CKqxmDoc3* doc = GetDoc();
    if (!doc || !InBody() || Column(FieldCode) < 0 || doc->m_query.account.isEmpty()) return;
    // The row of the account left, one level below the new one.
    const QString left = doc->m_query.account;
    doc->m_query.account = StripTail(left, QLatin1Char('-'));
    Reload(0, left);
}

void CKqxmView3::OnLevelMode(fw::CommandId id) {
    if (CKqxmDoc3* doc = GetDoc()) {
        doc->m_query.allLevels = id == res::ID_ZW_ALL_LEVELS ? 1 : 0;
        OnRefresh();
    }
}

void CKqxmView3::OnToggle(fw::CommandId id) {
    CKqxmDoc3* doc = GetDoc();
    if (!doc) return;
    CInterestQuery& q = doc->m_query;
    int& flag = id == res::ID_ZW_INCLUDE_RECORDS ? q.include
                : id == res::ID_ZW_OWN_RECORDS   ? q.own
                                                 : q.dropZero;
    flag = flag ? 0 : 1;
    OnRefresh();
}

void CKqxmView3::OnOpenAccountBook() {
    CKqxmDoc3* doc = GetDoc();
    if (!doc || !IsCommandEnabled(res::ID_ZW_OPEN_ACCOUNT_BOOK)) return;
    const QString code = doc->RowCode(m_cur.row);
    if (code.isEmpty()) return;
    const int module = doc->IsMainBook() ? 1 : 2;
    if (auto* ledger = dynamic_cast<CFormDataType*>(FindModule(module)))
        ledger->OpenDocumentWithArgs(doc->IsMainBook() ? kAccountBookKind : kSecondAccountBookKind,
                                     0, {QStringLiteral("01"), QStringLiteral("12"), code});
}

void CKqxmView3::OnPostInterest() {
    CKqxmDoc3* doc = GetDoc();
    if (!doc || !IsCommandEnabled(res::ID_ZW_POST_INTEREST)) return;
    CInterestPostDlg dialog(doc->m_pDB, doc->m_query.endDate, this);
    if (dialog.DoModal() != fw::IDOK) return;
    QStringList codes, interests;
    for (int r = 0; r < doc->GetRowCount(); ++r) {
        if (doc->RowCode(r).isEmpty()) continue;
        codes << doc->RowCode(r);
        interests << doc->RowInterest(r);
    }
    CInterestPosting posting;
    try {
        posting = PostInterestLines(doc->m_pDB, dialog.date(), dialog.summary(), codes, interests,
                                    doc->LineTable(), doc->m_query.direction, CurrentOperator());
    } catch (const fw::DbError& error) {
        fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
        m_bMayPost = false;
        return;
    }
    if (!posting.refusal.isEmpty()) {
        fw::messageBox(posting.refusal, QStringLiteral("Korvane软件"), fw::MsgIcon::Warning);
        return;
    }
    QString text =
        posting.posted > 0 ? QStringLiteral("记账完毕！") : QStringLiteral("没有可记账的利息。");
    if (!posting.skipped.isEmpty())
        text += QStringLiteral("\n未记账的账户：\n") + posting.skipped.join(QLatin1Char('\n'));
    fw::messageBox(text, QString(), fw::MsgIcon::None);
    if (posting.posted > 0) m_bMayPost = false;
}

void CKqxmView3::OnRefresh() {
    m_cur.column = 0;
    Reload(InBody() ? m_cur.row : 0);
}

const fw::CommandTable* CKqxmView3::commandTable() const {
    using View = CKqxmView3;
    static const auto table = [this] {
        fw::CommandTableOf<View> t(CLedgerBookView::commandTable());
        t.on(res::ID_KQ_GO_FORWARD, &View::OnSubAccounts)
            .on(res::ID_KQ_GO_BACK, &View::OnGoBack)
            .onRange(res::ID_ZW_NEXT_LEVEL, res::ID_ZW_ALL_LEVELS, &View::OnLevelMode)
            .onRange(res::ID_ZW_INCLUDE_RECORDS, res::ID_ZW_OWN_RECORDS, &View::OnToggle)
            .onRange(res::ID_ZW_DROP_LEVEL_BALANCES, res::ID_ZW_DROP_LEVEL_BALANCES,
                     &View::OnToggle)
            .on(res::ID_ZW_OPEN_ACCOUNT_BOOK, &View::OnOpenAccountBook)
            .on(res::ID_ZW_POST_INTEREST, &View::OnPostInterest)
            .on(res::ID_KQ_REFRESH, &View::OnRefresh)
            .update(res::ID_KQ_GO_FORWARD, &View::OnUpdateByRule)
            .update(res::ID_KQ_GO_BACK, &View::OnUpdateByRule)
            .update(res::ID_ZW_OPEN_ACCOUNT_BOOK, &View::OnUpdateByRule)
            .update(res::ID_ZW_POST_INTEREST, &View::OnUpdateByRule)
            .updateRange(res::ID_ZW_NEXT_LEVEL, res::ID_ZW_ALL_LEVELS, &View::OnUpdateCheck)
            .updateRange(res::ID_ZW_INCLUDE_RECORDS, res::ID_ZW_OWN_RECORDS, &View::OnUpdateCheck)
            .update(res::ID_ZW_DROP_LEVEL_BALANCES, &View::OnUpdateCheck);
        return t;
    }();
    return &table;
}
