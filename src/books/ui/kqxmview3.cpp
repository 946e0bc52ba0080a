/*
 * Shows the interest table and adds two commands to those of its base: 查账 opens the account book
 * of the current row, 记账 posts the interest of the listed rows. The base reads and changes the
 * document's query through ListsOneLevel, SetListsOneLevel and TableQuery, so the view keeps no
 * copy of it. Both commands ask IsCommandEnabled again when they run, and m_bMayPost keeps 记账 from
 * running again after a posting.
 */
#include "books/ui/kqxmview3.h"

#include "base/smallutil.h"
#include "books/interesttable.h"
#include "books/ui/interestdlg.h"
#include "books/ui/kqxmdoc3.h"
#include "forms/ui/formdatatype.h"
#include "ledger/voucherhead.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/commands.h"
#include "res/commandids.h"
#include "shell/operatorhost.h"

using namespace interesttable;

namespace {

// The kinds under which OnOpenAccountBook opens the account book: 102 in module 1 for the main
// book, 122 in module 2 for the second.
constexpr int kAccountBookKind = 102;
constexpr int kSecondAccountBookKind = 122;

}  // namespace

// The menu's only drop option uses the command for dropping level balances; it works on interest
// because TableQuery puts dropZero in that option's place.
CKqxmView3::CKqxmView3(QWidget* parent)
    : CAccountTableView({FieldCode,
                         FieldName,
                         NameCell,
                         true,
                         QStringLiteral("子目"),
                         {{QStringLiteral("去掉利息为零的账户"), res::ID_ZW_DROP_LEVEL_BALANCES}}},
                        parent) {}

// Null without a document or with one of another class, so each caller checks before use.
CKqxmDoc3* CKqxmView3::GetDoc() const {
    return dynamic_cast<CKqxmDoc3*>(document());
}

// A name not listed here leaves `text` as it came. The rate is converted from the stored daily
// rate to the kind last chosen, so it agrees with its caption.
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

bool CKqxmView3::ListsOneLevel() const {
    const CKqxmDoc3* doc = GetDoc();
    return doc && doc->m_query.allLevels == 0;
}

// The query stores the opposite flag: one level is allLevels 0, every level is 1.
void CKqxmView3::SetListsOneLevel(bool one) {
    if (CKqxmDoc3* doc = GetDoc()) doc->m_query.allLevels = one ? 0 : 1;
}

CAccountTableView::Query CKqxmView3::TableQuery() {
    CKqxmDoc3* doc = GetDoc();
    if (!doc) return {};
    auto& q = doc->m_query;
    // The order follows the members of Query. The pointers lead into the document's own query, so
    // a write through them changes it at once. The last is null because this table has no option
    // for accounts without movement.
    return {&q.account, &q.include, &q.own, &q.dropZero, nullptr};
}

QList<fw::MenuDef> CKqxmView3::CommandItems() const {
    QList<fw::MenuDef> items{{QStringLiteral("查账"), res::ID_ZW_OPEN_ACCOUNT_BOOK},
                             fw::MenuDef::separator()};
    const CKqxmDoc3* doc = GetDoc();
    // The main book gets no 记账 item, in line with IsCommandEnabled, which refuses it there.
    if (doc && !doc->IsMainBook())
        items << fw::MenuDef{QStringLiteral("记账"), res::ID_ZW_POST_INTEREST}
              << fw::MenuDef::separator();
    return items;
}

int CKqxmView3::IsCommandEnabled(unsigned id) {
    CKqxmDoc3* doc = GetDoc();
    if (!doc) return 0;
    switch (id) {
        case res::ID_ZW_OPEN_ACCOUNT_BOOK:
            return InBody() && HasRightCode(doc->IsMainBook() ? QStringLiteral("0101")
                                                              : QStringLiteral("0201"));
        case res::ID_ZW_POST_INTEREST:
            // The code and interest columns must both be shown, besides the second book, module 2
            // and the operator's right.
            return !doc->IsMainBook() && doc->m_nModuleNo == 2 && m_bMayPost &&
                   Column(FieldCode) >= 0 && Column(FieldInterest) >= 0 &&
                   HasRightCode(QStringLiteral("0213"));
        default:
            return CAccountTableView::IsCommandEnabled(id);
    }
}

void CKqxmView3::OnOpenAccountBook() {
    CKqxmDoc3* doc = GetDoc();
    if (!doc || !IsCommandEnabled(res::ID_ZW_OPEN_ACCOUNT_BOOK)) return;
    const QString code = doc->RowCode(m_cur.row);
    // A row without a code names no account, so nothing is opened.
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
    // The two lists run side by side: entry i of both belongs to one account. A row without a code
    // is left out of both, so if only rows 0 and 2 have codes, each list gets two entries.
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
        // An engine error withdraws the command as a completed posting does.
        m_bMayPost = false;
        return;
    }
    // A refusal leaves m_bMayPost set, so the user can run 记账 again with other entries.
    if (!posting.refusal.isEmpty()) {
        fw::messageBox(posting.refusal, QStringLiteral("Korvane软件"), fw::MsgIcon::Warning);
        return;
    }
    QString text =
        posting.posted > 0 ? QStringLiteral("记账完毕！") : QStringLiteral("没有可记账的利息。");
    if (!posting.skipped.isEmpty())
        text += QStringLiteral("\n未记账的账户：\n") + posting.skipped.join(QLatin1Char('\n'));
    fw::messageBox(text, QString(), fw::MsgIcon::None);
    // With nothing posted the command stays available; after even one posted account it is turned
    // off, so that account is not posted twice.
    if (posting.posted > 0) m_bMayPost = false;
}

const fw::CommandTable* CKqxmView3::commandTable() const {
    using View = CKqxmView3;
    // Built once, on the first call, and shared by all views of this class. `this` serves only to
    // fetch the base's table during that call, so nothing specific to one view may go in.
    static const auto table = [this] {
        fw::CommandTableOf<View> t(CAccountTableView::commandTable());
        t.on(res::ID_ZW_OPEN_ACCOUNT_BOOK, &View::OnOpenAccountBook)
            .on(res::ID_ZW_POST_INTEREST, &View::OnPostInterest)
            .update(res::ID_ZW_OPEN_ACCOUNT_BOOK, &View::OnUpdateByRule)
            .update(res::ID_ZW_POST_INTEREST, &View::OnUpdateByRule);
        return t;
    }();
    return &table;
}
