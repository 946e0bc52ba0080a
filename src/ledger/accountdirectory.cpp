/*
 * Supplies the account directory with its columns, rows and answers, working on the chart table of
 * one book. The mode fixed in the constructor decides which texts ReadLevel builds, and these must
 * match Columns in number and order. Whether an account is a leaf or can be opened rests on
 * CountTree, which counts an account together with everything below it. Deleting and pasting go
 * through CZwSubt records and are logged only after they succeed.
 */
#include "ledger/accountdirectory.h"

#include <algorithm>
#include <cmath>

#include "base/dbfunctions.h"
#include "base/kqdata.h"
#include "base/kqdbset.h"
#include "ledger/openingbalance.h"
#include "ledger/zwsubt.h"
#include "platform/db/recordset.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/kqlogtask.h"

namespace {

constexpr int kMaxCodeLength = 25;
// The log's category of account changes.
constexpr int kAccountsCategory = 0;

// An empty kind and "0" both mean no auxiliary accounting; ReadLevel and CanOpenCode share this
// test.
bool NoAuxiliary(const QString& kind) {
    return kind.isEmpty() || kind == QLatin1String("0");
}

}  // namespace

// Any book other than 1 is stored as 0. The database pointer is kept but not owned, so the
// database must outlive this object.
CAccountDirectory::CAccountDirectory(int book, fw::Database* db, int catalogMode, bool query,
                                     bool openingBalances)
    : m_nBook(book == 1 ? 1 : 0),
      m_pDB(db),
      m_nCatalogMode(catalogMode),
      m_mode(query             ? Mode::Query
             : openingBalances ? Mode::OpeningBalances
                               : Mode::Maintain) {}

QString CAccountDirectory::ChartTable() const {
    return CZwSubt(m_nBook).ChartTable();
}

QString CAccountDirectory::Caption() const {
    switch (m_mode) {
        case Mode::Query:
            return QStringLiteral("查询选取账户");
        case Mode::OpeningBalances:
            return QStringLiteral("设置修改账户、调整年初账户余额");
        case Mode::Maintain:
            break;
    }
    return QStringLiteral("设置或修改账户");
}

QVector<CAccountDirectory::Column> CAccountDirectory::Columns() const {
    // ReadLevel appends six texts to a row in either layout; a column added or moved here needs
    // the same change there.
    if (m_mode == Mode::OpeningBalances)
        return {{QStringLiteral("代码"), 95, Align::Left},
                {QStringLiteral("名称"), 145, Align::Left},
                {QStringLiteral("数量/外币"), 68, Align::Right},
                {QStringLiteral("单价/汇率"), 68, Align::Right},
                {QStringLiteral("借/贷"), 50, Align::Centre},
                {QStringLiteral("金额余额"), 110, Align::Right}};
    return {
        {QStringLiteral("代码"), 120, Align::Left},    {QStringLiteral("名称"), 170, Align::Left},
        {QStringLiteral("辅助核算"), 68, Align::Left}, {QStringLiteral("多栏账"), 68, Align::Left},
        {QStringLiteral("多栏方向"), 50, Align::Left}, {QStringLiteral("多栏宽"), 70, Align::Left}};
}

// Collects the direct sub-accounts first, then adds opening balances if the mode wants them, and
// builds the texts last, because the price, side and totals are worked out from those balances.
CAccountDirectory::Level CAccountDirectory::ReadLevel(const QString& parent) const {
    Level level;
    level.parent = parent;
    CZwSubt chart(m_nBook);
    if (!parent.isEmpty()) {
        chart.m_strValues[CZwSubt::KNO] = parent;
        QString name;
        // If the parent is not found, the name stays empty and the header is just the code and two
        // blanks; the sub-accounts are still looked for.
        if (chart.ReadByQuery(m_pDB, 0) > 0) {
            name = chart.m_strValues.at(CZwSubt::NA);
            level.multiColumnParent = chart.m_strValues.at(CZwSubt::DL) == QLatin1String("1");
        }
        level.header = parent + QStringLiteral("  ") + name;
    }
    CZwSubt children(m_nBook);
    children.m_strValues[CZwSubt::KNO] = parent;
    CKqDataArray all, records;
    children.ReadList(m_pDB, all, 2);
    const int depth = parent.isEmpty() ? 1 : CKqData::CodeLevel(parent) + 1;
    // A damaged chart may store a level that its code does not have: such
    // sub-accounts are listed by their code too, so that they can be seen,
    // changed or deleted.
    const QString prefix = parent.isEmpty() ? QString() : fw::likeLiteral(parent + u'-');
    CKqDataArray misplaced;
    // The two patterns keep to direct children: for parent 1001, "1001-*" takes 1001-01 and
    // "1001-*-*" shuts out 1001-01-02. With no parent they become "*" and "*-*". The CLAS test
    // limits this to rows whose stored level is missing or differs from the depth.
    children.ReadList(
        m_pDB, misplaced, 0,
        fw::BoundSql(QStringLiteral("Where KNO Like ? And KNO Not Like ? And (CLAS Is Null Or "
                                    "CLAS<>?)"),
                     {prefix + u'*', prefix + QStringLiteral("*-*"), depth}),
        QStringLiteral("Order By KNO"));
    all += misplaced;
    // Only the direct sub-accounts, whatever levels a damaged chart stores.
    for (const CKqData& record : all)
        if (CKqData::CodeLevel(record.m_strValues.at(CZwSubt::KNO)) == depth)
            records.append(record);
    // The misplaced accounts were appended behind the others, so the codes have to be put in order
    // again; without any, the order read is kept.
    if (!misplaced.isEmpty())
        std::sort(records.begin(), records.end(), [](const CKqData& a, const CKqData& b) {
            return a.m_strValues.at(CZwSubt::KNO) < b.m_strValues.at(CZwSubt::KNO);
        });

    level.rows.reserve(records.size());
    // From here on rows and records run in parallel by index, so neither may be sorted or filtered
    // on its own.
    for (const CKqData& record : records) {
        Row row;
        row.code = record.m_strValues.at(CZwSubt::KNO);
        row.name = record.m_strValues.at(CZwSubt::NA);
        level.rows.append(row);
    }
    if (m_mode == Mode::OpeningBalances) {
        QVector<COpeningBalance> balances;
        COpeningBalance::ReadForAccounts(parent, records, balances, m_pDB, m_nBook);
        // Balances are matched by position, so there must be one for each record, in the same
        // order.
        for (int i = 0; i < level.rows.size(); ++i) {
            level.rows[i].amount = balances.at(i).m_dAmount;
            level.rows[i].quantity = balances.at(i).m_dQuantity;
        }
    }
    for (int i = 0; i < level.rows.size(); ++i) {
        Row& row = level.rows[i];
        const CKqData& record = records.at(i);
        const QString kind = record.m_strValues.at(CZwSubt::FZ);
        row.texts << row.code << row.name;
        if (m_mode == Mode::OpeningBalances) {
            const double q = row.quantity, m = row.amount;
            row.texts << DecimalText(q, 0, 4);
            // A price is shown only when quantity and amount have the same sign and neither is
            // practically zero. Quantity 4 and amount 10 give "2.50"; quantity -4 and amount 10
            // give an empty text.
            row.texts << (std::fabs(q) > 0.00001 && q * m > 0.00001 ? DecimalText(m / q, 2, 4)
                                                                    : QString());
            // An amount within rounding distance of zero is balanced and enters neither total.
            // Otherwise the sign picks the side: -30 shows as a credit of "30.00" and raises the
            // credit total by 30.
            if (std::fabs(m) <= 0.000001) {
                row.texts << QStringLiteral("平");
            } else if (m > 0) {
                row.texts << QStringLiteral("借");
                level.debit += m;
            } else {
                row.texts << QStringLiteral("贷");
                level.credit -= m;
            }
            row.texts << DecimalText(std::fabs(m), 2, 2);
            continue;
        }
        const QString unit = record.m_strValues.at(CZwSubt::FZN);
        // Kind "1" is a quantity whose unit stands in FZN. Every other kind that is not empty or
        // "0" is taken as foreign currency, with FZN passed on to find the currency's name.
        if (NoAuxiliary(kind))
            row.texts << QString();
        else if (kind == QLatin1String("1"))
            row.texts << QStringLiteral("数量(") + unit + u')';
        else
            row.texts << QStringLiteral("外币(") + GetCurrencyName(unit, m_pDB) + u')';
        const QString dl = record.m_strValues.at(CZwSubt::DL);
        row.texts << (dl.isEmpty() || dl == QLatin1String("0") ? QString()
                                                               : QStringLiteral("多栏账"));
        // Direction and width are shown only below a parent whose DL is "1". Elsewhere two empty
        // texts keep the row at six columns.
        if (level.multiColumnParent) {
            const int width = record.m_lValues.at(CZwSubt::DLW);
            row.texts << (record.m_lValues.at(CZwSubt::DLF) == -1 ? QStringLiteral("贷方")
                                                                  : QStringLiteral("借方"));
            row.texts << (width == 0 ? QString() : QStringLiteral("%1个汉字").arg(width));
        } else {
            row.texts << QString() << QString();
        }
    }
    return level;
}

// Rounds to the full number of decimals first and then strips zeros from the end. With least 0 and
// most 4, 3.14 becomes "3.1400" and then "3.14".
QString CAccountDirectory::DecimalText(double value, int least, int most) {
    QString text = QString::number(value, 'f', most);
    const qsizetype point = text.indexOf(u'.');
    // With no decimals asked for there is no point, and stripping zeros would turn 100 into 1.
    if (point < 0) return text;
    qsizetype end = text.size();
    while (end > point + 1 + least && text[end - 1] == u'0') --end;
    // When no decimal is left the point goes too, so 5 ends as "5" and not "5.".
    if (end == point + 1) --end;
    text.truncate(end);
    // A tiny negative such as -0.00001 rounds to "-0.0000" and is stripped to "-0"; it is shown
    // without the sign.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString CAccountDirectory::TotalText(double value) {
    // Padding goes on the left: 1234.5 becomes "1234.50" behind ten blanks. A longer text is not
    // cut.
    return DecimalText(value, 2, 2).rightJustified(17);
}

// The account itself is included, so 1 means no sub-accounts and 0 means nothing is stored at or
// below the code. Without a database argument the directory's own is used.
int CAccountDirectory::CountTree(const QString& code, fw::Database* db) const {
    const fw::BoundSql tree = CodeTreeCondition(QStringLiteral("KNO"), code, QStringLiteral("-"));
    return QueryScalarLong(
        db ? db : m_pDB,
        {QStringLiteral("Select Count(*) From %1 Where %2").arg(ChartTable(), tree.sql),
         tree.params});
}

bool CAccountDirectory::CodeExists(const QString& code) const {
    return QueryScalarLong(m_pDB,
                           {QStringLiteral("Select Count(*) From %1 Where KNO=?").arg(ChartTable()),
                            {code}}) > 0;
}

bool CAccountDirectory::IsLeafCode(const QString& code) const {
    return !code.isEmpty() && CountTree(code) == 1;
}

// Existing sub-accounts settle the answer at once. The further tests apply to an account that
// stands alone, where opening it would offer a place for its first sub-account.
bool CAccountDirectory::CanOpenCode(const QString& code) const {
    if (code.isEmpty() || code.size() >= kMaxCodeLength) return false;
    const int count = CountTree(code);
    if (count > 1) return true;
    if (count < 1) return false;
    const AccountFacts facts = CZwSubt(m_nBook).LookUp(m_pDB, code);
    if (!facts.exists) return false;  // the only one below is no account of this code
    if (!NoAuxiliary(facts.kind)) return false;
    if (facts.IsLinked()) return false;
    // The table is looked for first, because counting in a missing AST would throw instead of
    // answering.
    if (IsMainBook() && TableExists(m_pDB, QStringLiteral("AST")) &&
        QueryScalarLong(m_pDB, {QStringLiteral("Select Count(*) From AST Where KNO=?"), {code}}) >
            0)
        return false;
    return true;
}

// "1001-" is treated as "1001". An empty or unknown code opens the first level with nothing
// selected.
CAccountDirectory::Start CAccountDirectory::ResolveStart(QString code) const {
    if (code.endsWith(u'-')) code.chop(1);
    if (code.isEmpty() || !CodeExists(code)) return {};
    // In catalog mode 1 an account with sub-accounts opens on its own level. Otherwise the list
    // opens on the parent's level with the account selected, so 1001-01 is shown among the
    // children of 1001.
    if (m_nCatalogMode == 1 && !IsLeafCode(code)) return {code, QString()};
    return {CKqData::ParentCode(code), code};
}

bool CAccountDirectory::IsReferenced(const QString& code) const {
    CZwSubt account(m_nBook);
    account.m_strValues[CZwSubt::KNO] = code;
    return account.IsReferenced(m_pDB);
}

bool CAccountDirectory::CanDeleteAccount(const QString& code, QString& refusal) const {
    CZwSubt account(m_nBook);
    account.m_strValues[CZwSubt::KNO] = code;
    account.ParseFields();
    return account.CanDelete(m_pDB, refusal) != 0;
}

void CAccountDirectory::DeleteAccount(const QString& code) const {
    CZwSubt account(m_nBook);
    account.m_strValues[CZwSubt::KNO] = code;
    // The caller gets no answer from this method; a deletion that was not carried out shows only
    // in the missing log entry.
    if (account.DeleteIfAllowed(m_pDB, false))
        CKqLogTask(ModuleNo(), kAccountsCategory, QStringLiteral("删除科目：") + code);
}

// A cut within the same database renames the account through Modify. Everything else is a copy
// inside a transaction, including a cut from another database, which leaves its source in place
// and is logged as a copy.
bool CAccountDirectory::PasteAccount(fw::Database* source, const QString& sourceCode,
                                     const QString& newCode, bool cut) const {
    CZwSubt from(m_nBook);
    from.m_strValues[CZwSubt::KNO] = sourceCode;
    CZwSubt account(m_nBook);
    QString finalCode = newCode;
    if (cut && source == m_pDB) {
        if (from.ReadByQuery(m_pDB, 0) == 0) return false;
        account.Assign(from);
        // The new code and its level replace the ones brought by Assign, so they must be set after
        // it. The untouched source record goes to Modify as the state before the change.
        account.m_strValues[CZwSubt::KNO] = newCode;
        account.m_lValues[CZwSubt::CLAS] = CKqData::CodeLevel(newCode);
        if (!account.Modify(m_pDB, from, true)) return false;
    } else {
        cut = false;
        // Counted before copying: if the new code lies below the source in the same chart, a later
        // count would include the copies.
        const int sourceAccounts = CountTree(sourceCode, source);
        fw::Transaction transaction(*m_pDB);
        account.m_strValues[CZwSubt::KNO] = newCode;
        if (!account.CopyRecord(m_pDB, source, from, true)) return false;
        // The code is read back from the record after the copy, and the check, the link clearing
        // and the log all use it rather than the one requested.
        finalCode = account.m_strValues.at(CZwSubt::KNO);
        // An account comes with all its sub-accounts or not at all.
        if (CountTree(finalCode) != sourceAccounts) {
            // Rolled back before the message appears, so the transaction is not held open while
            // the operator reads it.
            transaction.rollback();
            fw::messageBox(
                QStringLiteral("“%1”的下级账户未能全部粘贴，未做任何改动！").arg(sourceCode));
            return false;
        }
        if (IsMainBook()) {
            // A copy carries no link of the voucher generator.
            const fw::BoundSql tree = CodeTreeCondition(QStringLiteral("KNO"), finalCode);
            // Null needs its own test, since in SQL a comparison of Null with '0' is not true and
            // such rows would be passed over.
            m_pDB->execute(QStringLiteral("Update %1 Set OP='0',K0='',K1='',DW='' Where %2 And "
                                          "(OP Is Null Or OP<>'0')")
                               .arg(ChartTable(), tree.sql),
                           tree.params);
        }
        transaction.commit();
    }
    CKqLogTask(ModuleNo(), kAccountsCategory,
               (cut ? QStringLiteral("移动：") : QStringLiteral("复制：")) +
                   QStringLiteral("科目：") + sourceCode + QStringLiteral("->") + finalCode);
    return true;
}

QString CAccountDirectory::EditRight() const {
    return IsMainBook() ? QStringLiteral("0111") : QStringLiteral("0211");
}

// An unlisted command is enabled, so a new one that needs the right or a selection must get its
// own case.
bool CAccountDirectory::IsCommandEnabled(unsigned id, bool editRight, int selected,
                                         bool acceptOnOpen) {
    switch (id) {
        case res::ID_KQ_NEW:
        case res::ID_KQ_DELETE:
        case res::ID_EDIT_CUT:
        case res::ID_EDIT_PASTE:
            return editRight;
        case res::ID_KQ_MODIFY:
            return editRight && selected == 1;
        case res::ID_KQ_PROPERTIES:
            return editRight && selected >= 1;
        case res::ID_KQ_OPEN:
            return selected == 1;
        case res::ID_KQ_OPEN_CHOOSE:
            return acceptOnOpen && selected >= 1;
        default:
            return true;
    }
}

bool CAccountDirectory::ShowsMultiColumn(const QString& account) const {
    // The leaf test comes last because it queries the database; the other two spare that query. A
    // text that matches no account is not a leaf either, so it answers true.
    return m_mode == Mode::Query && !account.isEmpty() && !IsLeafCode(account);
}

QString CAccountDirectory::CheckMonths(QString& start, QString& end, int* field) {
    // 0 stands for every bad entry: empty text, letters, or a number outside 1 to 12. Surrounding
    // blanks are accepted.
    const auto month = [](const QString& text) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        return ok && n >= 1 && n <= 12 ? n : 0;
    };
    const int first = month(start), last = month(end);
    const auto refuse = [field](int id, const char* text) {
        if (field) *field = id;
        return QString::fromUtf8(text);
    };
    // The start is judged before the end, so with both wrong the start field is reported. A
    // refusal leaves both texts as typed, and field may be null.
    if (first == 0) return refuse(1001, "起始月份必须在1～12之内，请重输！");
    if (last == 0) return refuse(1009, "终止月份必须在1～12之内，请重输！");
    // Equal months pass, giving a range of one month; a range cannot run over the year's end, so
    // 11 to 2 is refused.
    if (last < first) return refuse(1009, "终止月份不得小于起始月份，请重输！");
    // Written back only after all checks have passed: " 3 " becomes "03", and 12 stays "12".
    start = QStringLiteral("%1").arg(first, 2, 10, QLatin1Char('0'));
    end = QStringLiteral("%1").arg(last, 2, 10, QLatin1Char('0'));
    return {};
}
