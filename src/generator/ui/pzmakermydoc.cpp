/*
 * Lets the user choose a data source, role and month, then fills the document with one row per
 * result of CPzBalanceCompare. OnInitDocument must come first, since it loads m_maker and makes
 * the settings valid; PromptQuery then stores the choice in the document and gets m_related
 * opened, and LoadData works from both. The last choice is kept as three texts behind Settings().
 * The view takes the month of its note from the document.
 */
#include "generator/ui/pzmakermydoc.h"

#include <algorithm>
#include "generator/balancecompare.h"
#include "generator/ui/pzcomparedlg.h"

#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "ui/kqbusyindicator.h"

namespace {

constexpr int kSettingCount = 3;

// A missing, empty or non-numeric entry gives 0.
int SettingNumber(const QStringList& settings, int i) {
    return settings.value(i).trimmed().toInt();
}

}  // namespace

QStringList& CPzMakerMyDoc::Settings() {
    // Returned by reference, so what PromptQuery assigns lands in the template and outlives this
    // document; without a template it lasts only as long as the document.
    CKqDocTemplate* t = kqTemplate();
    return t ? t->Settings : m_ownSettings;
}

void CPzMakerMyDoc::OnInitDocument() {
    m_maker.Init(*m_pDB);
    QStringList& settings = Settings();
    // Anything but exactly three entries is replaced as a whole by source 0, role 0 and the
    // current month.
    if (settings.size() != kSettingCount)
        settings = {QStringLiteral("0"), QStringLiteral("0"),
                    QString::number(fw::clock::today().month())};
}

void CPzMakerMyDoc::InitDefaultFormDef(CKqFormDef& def) {
    def.sFna = QStringLiteral("会计账簿与相关账簿余额对照表");
    def.nOpen = 0;
    def.nTopNum = 3;
}

void CPzMakerMyDoc::InitDefaultColumns(CKqFormDef& def) {
    def.m_formulas = {
        CKqFormFormula(1, 1012, 0, 0, QStringLiteral("会计科\\目代码/STRING DIGIT/LEFT")),
        CKqFormFormula(2, 2630, 0, 0, QStringLiteral("会计科\\目名称/STRING DIGIT/LEFT")),
        CKqFormFormula(3, 1212, 0, 0, QStringLiteral("会计科目\\的关联项/STRING DIGIT/LEFT")),
        CKqFormFormula(30, 1414, 2, 2, QStringLiteral("会计账\\簿余额/NUMBER/RIGHT")),
        CKqFormFormula(31, 1414, 2, 2, QStringLiteral("关联账\\簿余额/NUMBER/RIGHT")),
        CKqFormFormula(132, 1414, 2, 2, QStringLiteral("差  额/NUMBER/RIGHT")),
    };
    // Has to follow the assignment above, as GetColumnVisibility looks columns up by their index
    // in m_formulas.
    ApplyColumnVisibility(def);
}

int CPzMakerMyDoc::GetColumnVisibility(const CKqFormDef& def, int formula) {
    // Compared through FieldNo(), not the entry's first number: the difference column is entered
    // as 132, while FieldDifference is 32.
    return def.m_formulas.at(formula).FieldNo() == FieldDifference ? 2 : 1;
}

void CPzMakerMyDoc::InitDefaultNotes(CKqFormDef& def) {
    const QString system = QStringLiteral("系统生成");
    def.m_notes = {
        CKqFormNote(0, 0, 40, 1, 0, QStringLiteral("时间"), system),
        CKqFormNote(1, 0, 0, 1, 0, QStringLiteral("主体名"), system),
        CKqFormNote(1, 0, 50, 1, 0, QStringLiteral("主管前导"), QStringLiteral("主管：")),
        CKqFormNote(1, 0, 57, 1, 0, QStringLiteral("主管名"), system),
        CKqFormNote(1, 0, 80, 1, 0, QStringLiteral("操作前导"), QStringLiteral("操作：")),
        CKqFormNote(1, 0, 87, 1, 0, QStringLiteral("操作员"), system),
    };
}

bool CPzMakerMyDoc::PromptQuery(int) {
    QStringList& settings = Settings();
    // The clamp keeps a stored month usable: an unreadable one (0) becomes 1, and 15 becomes 12.
    CPzCompareDlg dialog(m_maker, std::clamp(SettingNumber(settings, 2), 1, 12));
    dialog.m_nDataSource = SettingNumber(settings, 0);
    dialog.m_nRole = SettingNumber(settings, 1);
    // The dialog works on the document's own database object, so the file is still open for
    // LoadData once the dialog is gone.
    dialog.m_pRelated = &m_related;
    if (dialog.DoModal() != fw::IDOK) return false;
    m_nDataSource = dialog.m_nDataSource;
    m_nRole = dialog.m_nRole;
    m_nMonth = dialog.m_nMonth;
    // Remembered before the check on the related file, so the next prompt proposes this choice
    // even if opening failed.
    settings = {QString::number(m_nDataSource), QString::number(m_nRole),
                QString::number(m_nMonth)};
    // The related balances are read from the related file: without it the
    // comparison has nothing to set beside the ledger.
    if (!dialog.m_bRelatedOpen || !m_related.isOpen()) {
        fw::messageBox(m_maker.WithOpenFailure(QStringLiteral("打开关联数据文件失败！")), QString(),
                       fw::MsgIcon::Error);
        return false;
    }
    return true;
}

void CPzMakerMyDoc::LoadData() {
    CKqBusyIndicator busy;
    const int account = FindColumnByField(FieldAccount);
    // The account column is indispensable; any other may be absent, and its index is then
    // negative.
    if (account < 0) return;
    const int name = FindColumnByField(FieldName);
    const int items = FindColumnByField(FieldItems);
    const int ledger = FindColumnByField(FieldLedger);
    const int related = FindColumnByField(FieldRelated);
    const int difference = FindColumnByField(FieldDifference);
    CPzBalanceCompare compare(m_maker, m_related);
    // The first flag needs both balance columns present, the second only the difference column.
    const QVector<CPzBalanceCompare::Row> rows = compare.Rows(
        m_nDataSource, m_nRole, m_nMonth, ledger >= 0 && related >= 0, difference >= 0);
    for (const CPzBalanceCompare::Row& r : rows) {
        CKqStringArray row;
        QString state;
        MakeEmptyRow(row, state);
        // Skips columns that are absent from the layout, so each value can be put without a test
        // of its own.
        const auto put = [&row](int column, const QString& text) {
            if (column >= 0 && column < row.size()) row[column] = text;
        };
        put(account, r.account);
        put(name, r.name);
        put(items, r.items);
        put(ledger, r.ledger);
        put(related, r.related);
        put(difference, r.difference);
        AddRow(row, state);
    }
}

void CPzMakerMyView::InitLayout() {
    // Set before the base call so that the base layout already sees the totals row.
    m_nTotalRows = 1;
    CForthView::InitLayout();
}

void CPzMakerMyView::FillNoteFieldValues(const QString& name, QString& text) {
    // Other notes keep the text they came with, as does this one when the document is of another
    // class.
    if (name != QStringLiteral("时间")) return;
    const auto* doc = dynamic_cast<const CPzMakerMyDoc*>(GetKqDoc());
    if (!doc) return;
    text = QStringLiteral("%1年 %2月末").arg(CPzMaker::AccountingYear()).arg(doc->m_nMonth);
}
