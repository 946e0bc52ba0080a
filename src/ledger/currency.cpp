/*
 * Keeps the currencies of a year file and their dated rates, and carries out the currency dialog's
 * list commands. The single-record functions do the guarded writes; the commands for deleting and
 * pasting call them per code and write one log entry for the whole command, after the changes.
 * Accounts refer to a currency by its code, so changing a code must also update the charts, and
 * deleting looks there first. Text import checks the whole file before it stores a row.
 */
#include "ledger/currency.h"

#include <cmath>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "base/kqutil.h"
#include "ledger/interfacefile.h"
#include "platform/db/database.h"
#include "platform/db/sqltext.h"
#include "platform/sys/gbk.h"
#include "shell/kqlogtask.h"
#include "shell/operatorhost.h"

namespace {

// The shell's operation number of the currency settings (外币账户设置).
constexpr int kCurrencyOperation = 20;
const QString kFileName = QStringLiteral("货币.txt");

// The charts that can name a currency: the main book's and the second book's.
QStringList Charts(fw::Database* db) {
    // A chart table may be absent from a file, and a statement naming it would then fail. The
    // order matters too: FindCurrencyAccount reports an account of SUBT before one of XM.
    QStringList charts;
    for (const QString& table : {QStringLiteral("SUBT"), QStringLiteral("XM")})
        if (TableExists(db, table)) charts << table;
    return charts;
}

void Log(const QString& note) {
    CKqLogTask(kCurrencyOperation, note);
}

}  // namespace

bool CExchangeRate::operator==(const CExchangeRate& other) const {
    return date == other.date && std::fabs(foreign - other.foreign) < 0.00001 &&
           std::fabs(home - other.home) < 0.00001;
}

int LoadCurrencyList(CCodeNameExtraArray& currencies, fw::Database* db) {
    KQ_Dbset set(0, 0, 3, db);
    set.m_strTextNames = QStringList{QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("H")};
    int count = 0;
    for (set.Open(QStringLiteral(
             "Select Trim(WNO) As C,Trim(NA) As N,Trim(HO) As H From Wbt Order By WNO"));
         !set.IsEOF(); set.MoveNext()) {
        // The values follow the order of m_strTextNames, so code, name and account land in the
        // record's code, name and extra. The array is not cleared first; the count covers only the
        // rows added here.
        currencies.append({set.m_strValues.at(0), set.m_strValues.at(1), set.m_strValues.at(2)});
        ++count;
    }
    return count;
}

bool ReadCurrency(const QString& code, QString& name, QString& account, fw::Database* db) {
    name.clear();
    account.clear();
    KQ_Dbset set(0, 0, 2, db);
    set.m_strTextNames = QStringList{QStringLiteral("N"), QStringLiteral("H")};
    set.Open({QStringLiteral("Select Trim(NA) As N,Trim(HO) As H From Wbt Where WNO=?"), {code}});
    if (set.IsEOF()) return false;
    name = set.m_strValues.at(0);
    account = set.m_strValues.at(1);
    return true;
}

int NextCurrencyCode(fw::Database* db) {
    // Max over an empty table gives Null, so that case is answered before the query. Otherwise
    // "0001" and "0007" give 8: gaps are not filled. After "9999" the result is 10000, which
    // CurrencyCodeText turns into an empty text.
    if (QueryScalarLong(db, QStringLiteral("Select Count(*) From Wbt")) == 0) return 1;
    return int(QueryScalarDouble(db, QStringLiteral("Select Max(Val(WNO)) From Wbt"))) + 1;
}

// Codes are compared and sorted as text, so the zeros are needed: unpadded, "10" would sort before
// "9". " 12 " gives "0012", while "0", "12a" and "10000" give an empty text.
QString CurrencyCodeText(const QString& code) {
    const QString digits = code.trimmed();
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok || number < 1 || number > 9999) return QString();
    return QStringLiteral("%1").arg(number, kCurrencyCodeWidth, 10, QLatin1Char('0'));
}

bool InsertCurrency(const CCodeNameExtra& currency, fw::Database* db) {
    return GuardedWrite(
               db,
               {QStringLiteral("Insert Into Wbt(WNO,NA,HO) Values(?,?,?)"),
                {currency.code, currency.name, currency.extra}},
               {QStringLiteral("Select Count(*) From Wbt Where WNO=?"), {currency.code}}) == 1;
}

bool UpdateCurrency(const QString& oldCode, const CCodeNameExtra& currency, fw::Database* db) {
    const fw::BoundSql write(QStringLiteral("Update Wbt Set WNO=?,NA=?,HO=? Where WNO=?"),
                             {currency.code, currency.name, currency.extra, oldCode});
    const fw::BoundSql count(QStringLiteral("Select Count(*) From Wbt Where WNO=?"),
                             {currency.code});
    // The write changes the currency's own row, and the function passed last carries a new code to
    // the rows that refer to it. Without that, a change from "0003" to "0005" would leave the
    // rates and accounts pointing at a code that no longer exists.
    return GuardedWriteWith(db, write, count, [&] {
        // With the code unchanged, the rates and accounts already hold the right value.
        if (currency.code == oldCode) return;
        db->execute(QStringLiteral("Update Wbr Set WNO=? Where WNO=?"), {currency.code, oldCode});
        // A table name cannot be a bound parameter, so it is put into the text; Charts yields only
        // its two fixed names.
        for (const QString& chart : Charts(db))
            db->execute(QStringLiteral("Update %1 Set FZN=? Where FZN=?").arg(chart),
                        {currency.code, oldCode});
    });
}

// Only rows whose FZ is '2' count as keeping the currency, whereas UpdateCurrency recodes a
// matching FZN whatever FZ holds. Of several accounts in one chart, Min picks the smallest by text
// order.
QString FindCurrencyAccount(const QString& code, fw::Database* db) {
    for (const QString& chart : Charts(db)) {
        const QString account = QueryScalarString(
            db, {QStringLiteral("Select Min(Trim(KNO)) From %1 Where Trim(FZ)='2' And FZN=?")
                     .arg(chart),
                 {code}});
        if (!account.isEmpty()) return account;
    }
    return QString();
}

// A code that does not exist also gives true, because deleting no rows is not an error.
bool DeleteCurrency(const QString& code, fw::Database* db) {
    if (!FindCurrencyAccount(code, db).isEmpty()) return false;
    // Both deletions share one commit, so no rates are left behind without their currency.
    fw::Transaction transaction(*db);
    db->execute(QStringLiteral("Delete From Wbr Where WNO=?"), {code});
    db->execute(QStringLiteral("Delete From Wbt Where WNO=?"), {code});
    transaction.commit();
    return true;
}

bool CopyCurrency(const QString& code, fw::Database* db, fw::Database* source) {
    CCodeNameExtra currency{code, QString(), QString()};
    if (!ReadCurrency(code, currency.name, currency.extra, source)) return false;
    return InsertCurrency(currency, db);
}

int LoadExchangeRates(const QString& code, CExchangeRateArray& rates, fw::Database* db) {
    if (code.isEmpty()) return 0;
    KQ_Dbset set(0, 2, 1, db);
    set.m_strTextNames = QStringList{QStringLiteral("T")};
    set.m_strDoubleNames = QStringList{QStringLiteral("MY1"), QStringLiteral("MY2")};
    int count = 0;
    // Sorting T as text gives date order because the dates are written year first, in fixed width.
    for (set.Open({QStringLiteral("Select Trim(T) As T,MY1,MY2 From Wbr Where WNO=? Order By T"),
                   {code}});
         !set.IsEOF(); set.MoveNext()) {
        rates.append({set.m_strValues.at(0), set.m_dValues.at(0), set.m_dValues.at(1)});
        ++count;
    }
    return count;
}

// The unique key is code and date together, so two currencies may each have a rate of the same
// date.
bool InsertExchangeRate(const QString& code, const CExchangeRate& rate, fw::Database* db) {
    return GuardedWrite(db,
                        {QStringLiteral("Insert Into Wbr(WNO,T,MY1,MY2) Values(?,?,?,?)"),
                         {code, rate.date, rate.foreign, rate.home}},
                        {QStringLiteral("Select Count(*) From Wbr Where WNO=? And T=?"),
                         {code, rate.date}}) == 1;
}

bool ReplaceExchangeRate(const QString& code, const QString& oldDate, const CExchangeRate& rate,
                         fw::Database* db) {
    fw::Transaction transaction(*db);
    // The old rate must go first: when only the amounts change, the new rate has the same date and
    // the guarded insert would refuse it. If the insert is refused because of another rate, the
    // rollback brings the old one back.
    DeleteExchangeRate(code, oldDate, db);
    if (!InsertExchangeRate(code, rate, db)) {
        transaction.rollback();
        return false;
    }
    transaction.commit();
    return true;
}

void DeleteExchangeRate(const QString& code, const QString& date, fw::Database* db) {
    db->execute(QStringLiteral("Delete From Wbr Where WNO=? And T=?"), {code, date});
}

CurrencyDeletion DeleteCurrencies(const QStringList& codes, fw::Database* db) {
    CurrencyDeletion result;
    for (const QString& code : codes) {
        // DeleteCurrency makes this test too, but returns only false; the account is looked up
        // here so that the message can name it. Each currency is deleted in its own transaction,
        // so a refused one does not hold back the others.
        const QString account = FindCurrencyAccount(code, db);
        if (!account.isEmpty()) {
            result.refusals
                << QStringLiteral("外币%1已被会计科目%2使用，不能删除！").arg(code, account);
            continue;
        }
        if (DeleteCurrency(code, db)) result.deleted << code;
    }
    if (!result.deleted.isEmpty())
        Log(QStringLiteral("删除外币科目：") + result.deleted.join(QLatin1Char(' ')) +
            QLatin1Char(' '));
    return result;
}

void DeleteExchangeRates(const QString& code, const QStringList& dates, fw::Database* db) {
    if (dates.isEmpty()) return;
    {
        // The dates are deleted together or not at all, and the log entry follows the commit, so
        // it does not report a deletion that was rolled back.
        fw::Transaction transaction(*db);
        for (const QString& date : dates) DeleteExchangeRate(code, date, db);
        transaction.commit();
    }
    Log(QStringLiteral("删除科目“") + code + QStringLiteral("”下列时间的汇率：") +
        dates.join(QLatin1Char(' ')) + QLatin1Char(' '));
}

QStringList PasteCurrencies(const QStringList& codes, const QString& sourceFile, fw::Database* db,
                            QString& refusal) {
    QStringList pasted;
    refusal.clear();
    if (codes.isEmpty()) return pasted;
    if (IsSameFile(sourceFile, db->path())) {
        refusal = QStringLiteral("不能就地粘贴！");
        return pasted;
    }
    fw::Database source;
    if (!OpenYearFileForReading(sourceFile, source)) {
        refusal = QStringLiteral("打开源数据库：") + sourceFile + QStringLiteral(" 失败！");
        return pasted;
    }
    // Codes unknown to the source or already present here are passed over without a message. The
    // result can therefore be empty while the refusal is empty too.
    for (const QString& code : codes)
        if (CopyCurrency(code.trimmed(), db, &source)) pasted << code.trimmed();
    source.close();
    if (!pasted.isEmpty())
        Log(QStringLiteral("复制外币科目：") + pasted.join(QLatin1Char(' ')) + QLatin1Char(' '));
    return pasted;
}

QString ExportCurrencyText(fw::Database* db, const QString& folder) {
    // The gain/loss account is not exported, and ImportCurrencyText stores an empty one.
    CCodeNameExtraArray currencies;
    LoadCurrencyList(currencies, db);
    CInterfaceWriter file(folder, kFileName);
    const QString failure = file.Open();
    if (!failure.isEmpty()) return failure;
    for (const CCodeNameExtra& c : std::as_const(currencies))
        file.Write(c.code + QLatin1Char('\t') + c.name + QStringLiteral("\t0\r\n"));
    return file.Commit();
}

QString ImportCurrencyText(const QString& descriptor, fw::Database* db, const QString& folder) {
    CInterfaceFile file;
    const CInterfaceFile::Status status = file.Open(descriptor, QStringLiteral("货币"), folder);
    if (status != CInterfaceFile::Ready) return file.Refusal();
    const int codeColumn = file.Column(QStringLiteral("货币代码"));
    const int nameColumn = file.Column(QStringLiteral("货币名称"));
    const int homeColumn = file.Column(QStringLiteral("是否本位币"));
    // The code column is required; the name and home currency columns may be missing, and their
    // index is then negative and tested before use.
    if (codeColumn < 0) return QString();
    if (file.Read() == CInterfaceFile::Refused) return file.Refusal();
    // Every line is checked before anything is stored.
    CCodeNameExtraArray currencies;
    QString refusal;
    file.ForEachRow(
        [&](int line, CInterfaceFields values) {
            const QString where = file.Where(line);
            // The field count is tested before a column is read, since a short line would be
            // indexed past its end. Returning false ends the reading, and the refusal set before
            // it tells this from a normal end.
            if (values.size() != size_t(file.FieldCount())) {
                refusal =
                    where + QStringLiteral("应有%1个字段，未引入任何货币！").arg(file.FieldCount());
                return false;
            }
            // A nonzero number marks a home currency; returning true goes on with the next line.
            if (homeColumn >= 0 && fw::leadingNumber(values[homeColumn].trimmed().toString()) != 0)
                return true;
            const QString code = CurrencyCodeText(
                fw::gbk::leftBytes(values[codeColumn].trimmed().toString(), kCurrencyCodeWidth));
            if (code.isEmpty()) {
                refusal = where + QStringLiteral("的货币代码不是1到9999的数，未引入任何货币！");
                return false;
            }
            currencies.append({code,
                               nameColumn >= 0 ? fw::gbk::leftBytes(values[nameColumn].toString(),
                                                                    kCurrencyNameBytes)
                                               : QString(),
                               QString()});
            return true;
        },
        true);
    if (!refusal.isEmpty()) return refusal;
    fw::Transaction transaction(*db);
    // The result is ignored on purpose: false only means that the code exists. Of two lines with
    // the same code, the first is therefore kept.
    for (const CCodeNameExtra& currency : std::as_const(currencies)) InsertCurrency(currency, db);
    transaction.commit();
    return QString();
}
