/*
 * Edits the accounting properties of one or several accounts of a chart: kind, unit or currency,
 * multi-column flag, and debit column and width. Load reads the accounts into control states and,
 * for several, finds which fields they share; a field that differs shows as undecided or stays
 * disabled. Save turns the input into a template record of values and a record of marks saying
 * which fields to write, and hands both to the chart for all codes. For several accounts Save
 * depends on the marks and the column flag left by Load, so Load has to come first.
 */
#include "ledger/accountproperties.h"

#include "ledger/currency.h"
#include "platform/db/recordset.h"
#include "platform/sys/gbk.h"
#include "shell/kqlogtask.h"

namespace {

constexpr int kUnitId = 1001;
constexpr int kQuantityId = 1038;
constexpr int kCurrencyId = 1039;
constexpr int kCurrencyListId = 1040;
constexpr int kAccountsCategory = 0;
const QString kYes = QStringLiteral("1");

}  // namespace

QString CAccountProperties::Currency::ItemText() const {
    // The code comes first and a space follows, which lets Save cut it out of the chosen item
    // again.
    return fw::gbk::justifyLeft(code, kCurrencyCodeWidth) + u' ' + name;
}

CAccountProperties::CAccountProperties(int book, fw::Database* db, const QString& parent,
                                       const QStringList& codes)
    : m_nBook(book == 1 ? 1 : 0), m_pDB(db), m_strParent(parent), m_codes(codes), m_marks(book) {}

void CAccountProperties::Load() {
    m_currencies.clear();
    fw::Recordset rs(*m_pDB);
    // Val sorts the codes as numbers, so 10 comes after 9 and not after 1.
    for (rs.open(QStringLiteral("Select RTrim(WNO),RTrim(NA) From WBT Order By Val(WNO)"));
         !rs.isEOF(); rs.moveNext())
        m_currencies.append({rs.getText(0), rs.getText(1)});
    const bool haveCurrencies = !m_currencies.isEmpty();
    m_bCurrencyEnabled = m_bListEnabled = haveCurrencies;

    CZwSubt chart(m_nBook);
    m_bColumns = false;
    if (!m_strParent.isEmpty()) {
        CZwSubt parent(m_nBook);
        parent.m_strValues[CZwSubt::KNO] = m_strParent;
        // Debit column and width belong to the columns of a parent that is itself kept
        // multi-column (DL "1"); otherwise both stay out of use.
        m_bColumns = parent.ReadByQuery(m_pDB, 0) > 0 &&
                     parent.m_strValues.at(CZwSubt::DL) == QLatin1String("1");
    }
    // For no account or a single one the marks stay empty; Save then makes its own.
    m_marks.Clear();
    m_marks.m_strValues.fill(QString());
    m_marks.m_lValues.fill(0);
    if (m_codes.isEmpty()) return;

    if (m_codes.size() == 1) {
        CZwSubt account(m_nBook);
        account.m_strValues[CZwSubt::KNO] = m_codes.first();
        if (account.ReadByQuery(m_pDB, 0) == 0) return;
        const AccountFacts facts = chart.LookUp(m_pDB, m_codes.first());
        const QString kind = account.m_strValues.at(CZwSubt::FZ);
        // A lowest-level account has a kind but no multi-column choice; one with sub-accounts is
        // the reverse, so each branch disables the other's controls.
        if (!facts.hasSubAccounts) {
            m_bMultiEnabled = false;
            if (kind == QLatin1String("1")) {
                m_quantity = Checked;
                m_strUnit = account.m_strValues.at(CZwSubt::FZN);
            } else if (kind == QLatin1String("2") && haveCurrencies) {
                m_currency = Checked;
                m_strCurrency = account.m_strValues.at(CZwSubt::FZN);
            }
            m_bUnitEnabled = m_quantity == Checked;
            m_bListEnabled = m_bListEnabled && m_currency == Checked;
        } else {
            m_bQuantityEnabled = m_bUnitEnabled = m_bCurrencyEnabled = m_bListEnabled = false;
            m_multi = account.m_strValues.at(CZwSubt::DL) == kYes ? Checked : Unchecked;
        }
        if (m_bColumns) {
            // Here -1 alone means unchecked; any other stored value shows as checked.
            m_debitColumn = account.m_lValues.at(CZwSubt::DLF) == -1 ? Unchecked : Checked;
            m_nWidth = account.m_lValues.at(CZwSubt::DLW);
        }
        return;
    }

    CKqDataArray list;
    chart.FillRecordsForCodes(m_codes, list);
    CZwSubt same(m_nBook), common(m_nBook);
    // Afterwards `same` holds "1" or 1 for each field the accounts agree on, and `common` the
    // agreed value, which is therefore looked at only together with its flag.
    chart.FindCommonFields(m_pDB, same, common, list);
    const bool kindShared = same.m_strValues.at(CZwSubt::FZ) == kYes;
    const bool unitShared = same.m_strValues.at(CZwSubt::FZN) == kYes;
    const QString kind = common.m_strValues.at(CZwSubt::FZ);
    m_bQuantityEnabled = kindShared;
    m_bUnitEnabled = kindShared && kind == QLatin1String("1");
    if (kindShared) m_quantity = kind == QLatin1String("1") ? Checked : Unchecked;
    // Accounts may share the kind but not the unit; the unit text is then not filled in, and an
    // empty one makes Save leave each account's own unit alone.
    if (kindShared && unitShared && kind == QLatin1String("1"))
        m_strUnit = common.m_strValues.at(CZwSubt::FZN);
    if (haveCurrencies) {
        m_bCurrencyEnabled = kindShared;
        m_bListEnabled = kindShared && kind == QLatin1String("2");
        if (kindShared) m_currency = kind == QLatin1String("2") ? Checked : Unchecked;
        if (kindShared && unitShared && kind == QLatin1String("2"))
            m_strCurrency = common.m_strValues.at(CZwSubt::FZN);
    }
    // DL has three outcomes: the accounts differ (undecided), all have "1" (checked), or all share
    // something else (unchecked).
    m_multi = same.m_strValues.at(CZwSubt::DL) != kYes     ? Undecided
              : common.m_strValues.at(CZwSubt::DL) == kYes ? Checked
                                                           : Unchecked;
    if (m_bColumns) {
        m_debitColumn = same.m_lValues.at(CZwSubt::DLF) != 1     ? Undecided
                        : common.m_lValues.at(CZwSubt::DLF) == 1 ? Checked
                                                                 : Unchecked;
        if (same.m_lValues.at(CZwSubt::DLW) == 1) m_nWidth = common.m_lValues.at(CZwSubt::DLW);
    }
    // When the accounts share the foreign-currency kind but the currency table is empty, the kind
    // cannot be shown properly, so it is not marked and Save leaves it as stored.
    const bool applyKind = kindShared && !(kind == QLatin1String("2") && !haveCurrencies);
    m_marks.m_strValues[CZwSubt::FZ] = applyKind ? kYes : QString();
    m_marks.m_strValues[CZwSubt::FZN] = applyKind ? kYes : QString();
    m_marks.m_strValues[CZwSubt::DL] = kYes;
    m_marks.m_lValues[CZwSubt::DLF] = m_bColumns ? 1 : 0;
    m_marks.m_lValues[CZwSubt::DLW] = m_bColumns ? 1 : 0;
}

CAccountProperties::Outcome CAccountProperties::Save(const Input& in) {
    Outcome out;
    if (m_codes.isEmpty()) return out;
    CZwSubt first(m_nBook);
    first.m_strValues[CZwSubt::KNO] = m_codes.first();
    // The first account stands for the whole selection: when it is gone, the edit is called off
    // with `cancel` set.
    if (first.ReadByQuery(m_pDB, 0) == 0) {
        out.message = QStringLiteral("被选择对象已被删除，无法更新设置！");
        out.cancel = true;
        return out;
    }
    CZwSubt templ(m_nBook);
    templ.m_lValues[CZwSubt::DLW] = in.width;
    // Quantity wins when both boxes are set.
    const QString kind = in.quantity   ? QStringLiteral("1")
                         : in.currency ? QStringLiteral("2")
                                       : QStringLiteral("0");
    templ.m_strValues[CZwSubt::FZ] = kind;
    // The first account's own unit or currency counts only under the same kind.
    const bool firstHasUnit = first.m_strValues.at(CZwSubt::FZ) == kind &&
                              !first.m_strValues.at(CZwSubt::FZN).trimmed().isEmpty();
    // With several accounts an empty unit or currency is accepted if the first one already has its
    // own under the chosen kind; it is then not marked below and each account keeps what it has. A
    // single account must name one.
    if (m_codes.size() == 1 || !firstHasUnit) {
        if (in.quantity && in.unit.trimmed().isEmpty()) {
            out.message = QStringLiteral("你已设置了数量金额式核算，请确定计量单位。");
            out.field = kUnitId;
            return out;
        }
        if (in.currency && in.currencyItem.isEmpty()) {
            out.message = QStringLiteral("你已设置了外币核算，请选择币种。");
            out.field = kCurrencyListId;
            return out;
        }
    }
    // The item reads as code, padding and name, so the text before the first space is the code.
    templ.m_strValues[CZwSubt::FZN] = in.quantity    ? in.unit
                                      : !in.currency ? QString()
                                                     : in.currencyItem.section(u' ', 0, 0);
    // One account is refused before anything is written; of several, the
    // chart tells each one it refuses as it writes them.
    if (m_codes.size() == 1) {
        const QString refusal = CZwSubt(m_nBook).KindChangeRefusal(
            m_pDB, m_codes.first(), kind, templ.m_strValues.at(CZwSubt::FZN));
        if (!refusal.isEmpty()) {
            const QString was = first.m_strValues.at(CZwSubt::FZ).trimmed();
            out.message = refusal;
            out.icon = fw::MsgIcon::Warning;
            // Focus goes to the box of the kind the account had, since that is what may not
            // change; if it had neither, to the box just chosen.
            out.field = was == QLatin1String("2") || (was != QLatin1String("1") && in.currency)
                            ? kCurrencyId
                            : kQuantityId;
            return out;
        }
    }
    // The undecided value 2 does not reach several accounts, because the field is left unmarked
    // for them.
    templ.m_lValues[CZwSubt::DLF] = in.debitColumn == Checked     ? 1
                                    : in.debitColumn == Unchecked ? -1
                                                                  : 2;
    templ.m_strValues[CZwSubt::DL] = in.multi == Checked     ? kYes
                                     : in.multi == Unchecked ? QStringLiteral("0")
                                                             : QString();
    CZwSubt marks(m_nBook);
    marks.m_strValues.fill(QString());
    marks.m_lValues.fill(0);
    if (m_codes.size() == 1) {
        // A single account has no differing values to protect, so every field is written.
        for (int f : {CZwSubt::FZ, CZwSubt::FZN, CZwSubt::DL}) marks.m_strValues[f] = kYes;
        marks.m_lValues[CZwSubt::DLF] = marks.m_lValues[CZwSubt::DLW] = 1;
    } else {
        const bool kindMarked = m_marks.m_strValues.at(CZwSubt::FZ) == kYes;
        marks.m_strValues[CZwSubt::FZ] = kindMarked ? kYes : QString();
        // The unit is written only with a kind that has one and a text to write; an empty text
        // would otherwise wipe the units of all the accounts.
        marks.m_strValues[CZwSubt::FZN] = kindMarked && kind != QLatin1String("0") &&
                                                  !templ.m_strValues.at(CZwSubt::FZN).isEmpty()
                                              ? kYes
                                              : QString();
        marks.m_strValues[CZwSubt::DL] = in.multi != Undecided ? kYes : QString();
        marks.m_lValues[CZwSubt::DLF] = m_bColumns && in.debitColumn != Undecided ? 1 : 0;
        // Width 0 stands for none given, as when the accounts differ, and leaves the stored widths
        // alone.
        marks.m_lValues[CZwSubt::DLW] = m_bColumns && in.width != 0 ? 1 : 0;
    }
    // The log names at most the first two codes: one account gives just its code, five give the
    // first two and "等".
    QString note = QStringLiteral("修改科目：") + m_codes.first();
    if (m_codes.size() > 1) note += QStringLiteral("、") + m_codes.at(1) + QStringLiteral("等");
    CKqLogTask(m_nBook == 1 ? 1 : 2, kAccountsCategory, note + QStringLiteral("的属性。"));
    CKqDataArray list;
    CZwSubt(m_nBook).FillRecordsForCodes(m_codes, list);
    // Marks choose the fields, the template gives the values, and the list carries the accounts to
    // write.
    CZwSubt(m_nBook).ApplyCommonFields(m_pDB, marks, templ, list);
    out.saved = true;
    return out;
}
