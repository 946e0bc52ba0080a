/*
 * Works out and saves one account of the chart, new below a parent or existing, together with its
 * opening balance. Load turns the stored record into field texts, a code length limit and a
 * layout; Save takes the typed texts back and relies on what Load left behind: the prefix, the old
 * code part and name, the layout and the balance as read. Save runs its own checks on code, closed
 * months and balance before the first write, then writes the chart record, the log entry and last
 * the opening balance. The static helpers do number formatting and the code suggestion without
 * touching the database.
 */
#include "ledger/accountedit.h"

#include <algorithm>
#include <cmath>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "base/kqfilenamechecker.h"
#include "ledger/accountdirectory.h"
#include "ledger/exchangerate.h"
#include "ledger/openingbalance.h"
#include "ledger/zwsubt.h"
#include "platform/db/recordset.h"
#include "shell/kqlogtask.h"

namespace {

constexpr int kMaxCodeLength = 25;
constexpr int kCodePartId = 1023;
constexpr int kAccountsCategory = 0;
constexpr int kBalancesCategory = 1;
// The largest code part "%d" can write back.
constexpr qint64 kLargestCodePart = 2147483647;
constexpr int kAmountId = 1029;
constexpr int kQuantityId = 1027;

// Why an opening balance was not written: no first day of month 1, or a
// month closed meanwhile (by another program).
QString UnwrittenBalanceNotice(int written, fw::Database* db) {
    if (written == COpeningBalance::Closed) return COpeningBalance::ClosedRefusal(db);
    return QStringLiteral("请先设置业务月，否则不能保存期初余额。");
}

// A code part of digits only; an empty part is none.
bool AllDigits(const QString& text) {
    return !text.isEmpty() && IsAllDigits(text);
}

// Digits without leading zeros ("0" stays).
QString WithoutLeadingZeros(const QString& digits) {
    // The loop stops before the last digit, so "007" gives "7" and "000" gives "0", not an empty
    // text.
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits.at(i) == u'0') ++i;
    return digits.mid(i);
}

// Compares two digit strings without leading zeros as numbers.
bool NumberLess(const QString& a, const QString& b) {
    // Without leading zeros the longer text is the larger number: "9" is below "10" by size, where
    // comparing the characters alone would put it above.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Adds one on the text itself, so the length of a code part is not bound by an integer type. A 9
// turns to 0 and carries to the left: "129" becomes "130", and "99" runs out of digits and becomes
// "100". Needs digits only.
QString PlusOne(QString digits) {
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits.at(i) != u'9') {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

}  // namespace

// Any book number other than 1 counts as book 0, and the log's module number follows from the same
// test. The database pointer is kept, not owned, so it must outlive this object.
CAccountEdit::CAccountEdit(int book, fw::Database* db, const QString& parent, const QString& code,
                           bool isNew)
    : m_nBook(book == 1 ? 1 : 0),
      m_pDB(db),
      m_strParent(parent),
      m_strCode(code),
      m_bNew(isNew),
      m_nModule(book == 1 ? 1 : 2) {}

QString CAccountEdit::NumberText(double value, int least, int most) {
    // A value below half of the last decimal shown would round to zero, so it gives an empty
    // field: with `most` 2, 0.004 is empty while 0.006 is shown.
    if (std::fabs(value) < 0.5 * std::pow(10.0, -most)) return {};
    return CAccountDirectory::DecimalText(value, least, most);
}

QString CAccountEdit::PriceText(double quantity, double amount, int least) {
    // The product is positive only when both have the same sign, so a price is never negative; the
    // first test keeps the division away from a quantity of about zero. Quantity 4 and amount 10
    // give 2.5.
    if (std::fabs(quantity) > 0.000001 && quantity * amount > 0.000001)
        return NumberText(amount / quantity, least, 4);
    return {};
}

QString CAccountEdit::AmountText(double price, double quantity) {
    return NumberText(price * quantity, 2, 2);
}

QString CAccountEdit::NextCodePart(const QStringList& parts, int length) {
    QString largest;
    for (const QString& part : parts) {
        // Parts with letters or signs take no part in the search, so they can neither raise nor
        // block the suggestion.
        if (!AllDigits(part)) continue;
        const QString number = WithoutLeadingZeros(part);
        if (largest.isEmpty() || NumberLess(largest, number)) largest = number;
    }
    // "01", "09" and "2" give "10": the comparison is by number, and the leading zeros of the
    // stored parts are not carried over.
    const QString next = largest.isEmpty() ? QStringLiteral("1") : PlusOne(largest);
    // With length 2 and a largest part of "99" the next would be "100", so "99" is returned. The
    // lower bound of 0 turns a negative length into an empty text.
    return next.size() > length ? QString(std::max(length, 0), u'9') : next;
}

void CAccountEdit::Load() {
    m_strPrefix = m_strParent.isEmpty() ? QString() : m_strParent + u'-';
    CZwSubt chart(m_nBook);
    const QString table = chart.ChartTable();
    const AccountFacts facts = chart.LookUp(m_pDB, m_strCode);
    bool hasSubAccounts = false;
    bool balanceAllowed = true;
    QString linkMark;
    if (m_bNew) {
        // Prefix and part share the 25 characters: below "1001" the prefix "1001-" takes 5 and
        // leaves 20.
        m_nCodeLength = kMaxCodeLength - int(m_strPrefix.size());
        const int level = CKqData::CodeLevel(m_strParent) + 1;
        // The level alone picks the first-level codes; below a parent the Like pattern also keeps
        // out accounts of the same level under other parents. Each code is then cut after the
        // prefix, leaving the bare parts for NextCodePart.
        fw::BoundSql sql(QStringLiteral("Select KNO From %1 Where CLAS=?").arg(table), {level});
        if (!m_strParent.isEmpty())
            sql += fw::BoundSql(QStringLiteral(" And KNO Like ?"),
                                {fw::likeLiteral(m_strPrefix) + u'*'});
        QStringList parts;
        fw::Recordset rs(*m_pDB);
        for (rs.open(sql.sql, sql.params); !rs.isEOF(); rs.moveNext())
            parts << rs.getText(0).trimmed().mid(m_strPrefix.size());
        m_strCodePart = NextCodePart(parts, m_nCodeLength);
        if (facts.exists) m_strName = facts.name;
        // The parent's opening line passes to its first sub-account.
        if (!m_strParent.isEmpty()) {
            const AccountFacts parent = chart.LookUp(m_pDB, m_strParent);
            COpeningBalance balance(m_nBook);
            if (parent.exists && !parent.hasSubAccounts && balance.Read(m_strParent, m_pDB) != 0)
                balanceAllowed = false;
        }
    } else {
        m_strCodePart = m_strCode.mid(m_strPrefix.size());
        m_strOldPart = m_strCodePart;
        CZwSubt account(m_nBook);
        account.m_strValues[CZwSubt::KNO] = m_strCode;
        const int longest = account.GetMaxCodeLength(m_pDB);
        // Renaming an account must leave room for the longest code found for it. With a prefix of
        // 5, an own code of 8 and a longest of 12 characters, 4 are set aside and 25 - 5 - 4 = 16
        // remain for the part.
        m_nCodeLength =
            kMaxCodeLength - int(m_strPrefix.size()) - std::max(0, longest - int(m_strCode.size()));
        m_strName = facts.name;
        m_strKind = facts.kind;
        hasSubAccounts = facts.hasSubAccounts;
        linkMark = facts.linkMark;
    }
    m_strOldName = m_strName;

    // This flag and the layout are separate: a link mark of "a" in either case clears the flag,
    // yet the rows are still laid out and filled below.
    m_bBalanceEnabled = m_bOpeningMode && !hasSubAccounts &&
                        linkMark.compare(QLatin1String("a"), Qt::CaseInsensitive) != 0;
    m_nLayout = NoBalance;
    if (!m_bOpeningMode || hasSubAccounts || !balanceAllowed) return;
    if (!m_bNew) {
        COpeningBalance balance(m_nBook);
        const int direction = balance.Read(m_strCode, m_pDB);
        // The texts are rounded for display, while the unrounded figures go to the read members,
        // which Save compares with the typed ones once a month is closed.
        m_strQuantity = NumberText(balance.m_dQuantity, 2, 4);
        m_strAmount = NumberText(balance.m_dAmount, 2, 2);
        m_strPrice = PriceText(balance.m_dQuantity, balance.m_dAmount, 2);
        // Direction 0 means there is no opening line; the direction set before Load then stays as
        // the one to start with.
        if (direction != 0) m_nDirection = direction;
        m_nReadDirection = direction;
        m_dReadQuantity = balance.m_dQuantity;
        m_dReadAmount = balance.m_dAmount;
    }
    // An empty kind, as a new account has, counts as "0" and gets the amount row alone. A kind
    // other than "0", "1" or "2" keeps NoBalance.
    const QString kind = m_strKind.isEmpty() ? QStringLiteral("0") : m_strKind;
    if (kind == QLatin1String("0")) {
        m_nLayout = AmountOnly;
    } else if (kind == QLatin1String("1")) {
        m_nLayout = QuantityPriceAmount;
    } else if (kind == QLatin1String("2")) {
        m_nLayout = QuantityPriceAmount;
    }
    if (m_nLayout == QuantityPriceAmount) {
        CZwSubt account(m_nBook);
        account.m_strValues[CZwSubt::KNO] = m_strCode;
        if (account.ReadByQuery(m_pDB, 0) > 0) {
            const QString unit = account.m_strValues.at(CZwSubt::FZN).trimmed();
            // FZN holds the unit's own text for kind "1", but for kind "2" a currency code that
            // has to be looked up for its name.
            m_strUnit = kind == QLatin1String("1") ? unit : GetCurrencyName(unit, m_pDB);
        }
    }
    // A foreign-currency balance not yet given starts at the rate that holds
    // on the opening date, as a voucher line of that day would.
    if (kind == QLatin1String("2") && m_strPrice.isEmpty()) {
        const QString date = OpeningLineDate(m_pDB);
        if (!date.isEmpty())
            m_strPrice = NumberText(GetExchangeRate(date, m_strCode, m_pDB, m_nBook), 2, 4);
    }
}

int CAccountEdit::FirstLevelWidth() const {
    CZwSubt chart(m_nBook);
    fw::BoundSql sql(
        QStringLiteral("Select Max(Len(RTrim(KNO))) From %1 Where CLAS=1").arg(chart.ChartTable()));
    // An account being changed does not set the width it is checked against.
    if (!m_bNew) sql += fw::BoundSql(QStringLiteral(" And KNO<>?"), {m_strCode});
    return int(QueryScalarLong(m_pDB, sql));
}

QString CAccountEdit::Caption() const {
    if (m_bNew) return QStringLiteral("增加新账户...");
    if (m_nLayout != NoBalance) return QStringLiteral("修改账户代码、名称和期初数...");
    return QStringLiteral("修改账户代码和名称...");
}

QString CAccountEdit::Label(int row) const {
    if (m_nLayout == AmountOnly) return QStringLiteral("金    额：");
    static const char* const quantity[] = {"数    量：", "单    价：", "金    额："};
    static const char* const currency[] = {"外 币 数：", "汇    率：", "本 位 币："};
    // Rows outside 0 to 2 take the nearest label. With AmountOnly the row number plays no part, as
    // there is just one row.
    const int i = std::clamp(row, 0, 2);
    return QString::fromUtf8(m_strKind == QLatin1String("2") ? currency[i] : quantity[i]);
}

// An outcome with neither `saved` nor a message means the chart refused the write and has already
// told the user. Load must have run before.
CAccountEdit::Outcome CAccountEdit::Save(const QString& codePart, const QString& name,
                                         int direction, const QString& quantity,
                                         const QString& amount) {
    Outcome out;
    const QString digits = codePart.trimmed();
    const bool numeric = AllDigits(digits);
    const QString significant = numeric ? WithoutLeadingZeros(digits) : QString();
    // Beyond ten digits no part can be written back as a number.
    bool ok = numeric && significant.size() <= 10;
    const qint64 number = ok ? significant.toLongLong(&ok) : 0;
    // Tested before the general refusal below, so that a number too long to convert is called too
    // large rather than empty or below 1.
    if (numeric && (!ok || number > kLargestCodePart)) {
        out.message = QStringLiteral("账户代码“%1”太大，请重输！").arg(digits);
        out.field = kCodePartId;
        return out;
    }
    // What is left here is an empty part, one with other characters than digits, or zero such as
    // "000".
    if (!ok || number < 1) {
        out.message = QStringLiteral("账户代码不能为空值或小于1！");
        out.field = kCodePartId;
        return out;
    }
    // A typed part loses its leading zeros; the part of an existing account
    // left as it was keeps its code, zeros and all.
    const bool unchanged = !m_bNew && digits == m_strOldPart;
    const QString code = unchanged ? m_strCode : m_strPrefix + QString::number(number);
    // The first level keeps one width across the chart: 10011 beside 1001
    // is a sub-account's code typed without its "-".
    if (m_strPrefix.isEmpty() && !unchanged) {
        const int width = FirstLevelWidth();
        // The significant digits are counted because the code is built from the number: beside
        // "1001" a typed "0101" would become "101" and is refused. Width 0 means there is no other
        // first-level account to match.
        if (width > 0 && significant.size() != width) {
            out.message = QStringLiteral("一级账户代码应为%1位数字，请重输！").arg(width);
            out.field = kCodePartId;
            return out;
        }
    }
    // Once a month is closed, a new first sub-account would take over its
    // parent's lines, a changed code carry the account's elsewhere (the chart
    // asks again as it writes).
    const CZwSubt chart(m_nBook);
    const QString moved = m_bNew ? chart.NewAccountRefusal(m_pDB, code)
                                 : chart.ClosedMonthsRefusal(m_pDB, m_strCode, code);
    if (!moved.isEmpty()) {
        out.message = moved;
        out.field = kCodePartId;
        return out;
    }
    m_nDirection = direction >= 0 ? 1 : -1;
    const double amountValue = amount.trimmed().toDouble();
    double quantityValue = quantity.trimmed().toDouble();

    // Once a month is closed the opening balance stays as stored: typed as
    // it is, it is left alone; typed otherwise, nothing is saved.
    bool keepBalance = false;
    if (m_nLayout != NoBalance) {
        const QString closed = COpeningBalance::ClosedRefusal(m_pDB);
        if (!closed.isEmpty()) {
            // The amount-only layout has no quantity row, so a quantity passed in by the caller is
            // not counted as typed.
            const double typedQuantity = m_nLayout == QuantityPriceAmount ? quantityValue : 0;
            const bool zero = std::fabs(amountValue) + std::fabs(typedQuantity) <= 0.0001;
            // The tolerances are half of the last decimal shown, so a stored 12.34568 displayed as
            // 12.3457 still counts as unchanged. For a zero balance the direction is left out:
            // without a stored line the direction read is 0, which the chosen 1 or -1 could never
            // equal.
            const bool same = std::fabs(amountValue - m_dReadAmount) < 0.005 &&
                              std::fabs(typedQuantity - m_dReadQuantity) < 0.00005 &&
                              (zero || m_nDirection == m_nReadDirection);
            if (!same) {
                out.message = closed;
                out.field = m_nLayout == AmountOnly ? kAmountId : kQuantityId;
                return out;
            }
            keepBalance = true;
        }
    }

    CZwSubt record(m_nBook);
    if (m_bNew) {
        record.m_strValues[CZwSubt::KNO] = code;
        record.m_strValues[CZwSubt::NA] = name;
        record.m_lValues[CZwSubt::CLAS] = CKqData::CodeLevel(code);
        // A new account starts with kind "0", which matches the amount-only layout Load chose for
        // it.
        record.m_strValues[CZwSubt::OP] = QStringLiteral("0");
        record.m_strValues[CZwSubt::FZ] = QStringLiteral("0");
        record.m_strValues[CZwSubt::DL] = QStringLiteral("0");
        if (!record.Insert(m_pDB, true)) return out;
        CKqLogTask(m_nModule, kAccountsCategory,
                   QStringLiteral("增加科目：%1(%2)").arg(name, code));
        // A new account has no line to replace, so a zero amount is simply not written. The
        // quantity goes in as 0 because of its kind.
        if (m_nLayout != NoBalance && !keepBalance && std::fabs(amountValue) > 0.0001) {
            COpeningBalance balance(m_nBook);
            const int written = balance.Write(code, m_nDirection, 0, amountValue, m_pDB);
            if (written > 0) {
                CKqLogTask(m_nModule, kBalancesCategory,
                           QStringLiteral("录入科目%1(%2)的期初余额：%3").arg(name, code, amount));
            } else {
                // The account itself is already stored at this point, so this is a notice beside a
                // successful save, not a refusal.
                out.notice = UnwrittenBalanceNotice(written, m_pDB);
            }
        }
    } else {
        record.m_strValues[CZwSubt::KNO] = m_strCode;
        // Read again, because the account may have been deleted since Load; the record also
        // supplies the fields this dialog does not edit.
        if (record.ReadByQuery(m_pDB, 0) == 0) {
            out.message = QStringLiteral("“%1”已不存在！").arg(m_strCode);
            return out;
        }
        CZwSubt changed(m_nBook);
        // Starting from a full copy keeps kind, unit and the other fields as stored; only code,
        // name and level are replaced.
        changed.Assign(record);
        changed.m_strValues[CZwSubt::KNO] = code;
        changed.m_strValues[CZwSubt::NA] = name;
        changed.m_lValues[CZwSubt::CLAS] = CKqData::CodeLevel(code);
        // With code and name unchanged the chart is not written, but the balance below still is,
        // so an edit of the amount alone gets through.
        if (code != m_strCode || name != m_strOldName) {
            if (!changed.Modify(m_pDB, record, true)) return out;
        }
        CKqLogTask(
            m_nModule, kAccountsCategory,
            QStringLiteral("修改科目：%1(%2)成%3(%4)").arg(m_strOldName, m_strCode, name, code));
        // Unlike for a new account, a zero amount is passed on too, so that clearing the fields
        // reaches the stored balance.
        if (m_bOpeningMode && m_nLayout != NoBalance && !keepBalance) {
            // Taken from the record just read, not from Load, as the kind may have changed in
            // between; an amount-only account gets no quantity.
            const QString kind = record.m_strValues.at(CZwSubt::FZ);
            if (kind.isEmpty() || kind == QLatin1String("0")) quantityValue = 0;
            COpeningBalance balance(m_nBook);
            // Uses the new code, so it has to come after Modify has renamed the account.
            const int written =
                balance.Write(code, m_nDirection, quantityValue, amountValue, m_pDB);
            if (written > 0) {
                CKqLogTask(m_nModule, kBalancesCategory,
                           QStringLiteral("将(%1)的期初余额修改成：%2").arg(code, amount));
            } else {
                out.notice = UnwrittenBalanceNotice(written, m_pDB);
            }
        }
    }
    // From here the prefix is the whole code, no longer the parent's part, so another Save on this
    // object would build a wrong code from it.
    m_strPrefix = code;
    out.saved = true;
    return out;
}
