// The chart of accounts in the standard interface text: 会计科目.txt.

#include <QHash>
#include <QSet>
#include <cmath>

#include "base/kqdbset.h"
#include "ledger/currency.h"
#include "ledger/interfacefile.h"
#include "ledger/zwsubt.h"
#include "platform/db/database.h"
#include "platform/sys/gbk.h"

namespace {

const QString kFileName = QStringLiteral("会计科目.txt");
// The limits count GBK bytes, not characters, so a Chinese character takes two of them: 30 bytes
// hold a name of 15. On import a longer name is cut, while a longer unit or code refuses the file.
constexpr int kNameBytes = 30;
constexpr int kUnitBytes = 10;
constexpr int kCodeBytes = 25;
// Balances are sums of doubles and may keep a tiny remainder, so Direction treats anything within
// this distance of zero as no balance.
constexpr double kZero = 0.00001;

// 借 for a debit balance, 贷 for a credit one; without a balance the side
// where the kind keeps its balance.
QString Direction(const QString& kind, double balance) {
    if (balance > kZero) return QStringLiteral("借");
    if (balance < -kZero) return QStringLiteral("贷");
    return kind == QLatin1String("负债") || kind == QLatin1String("权益") ? QStringLiteral("贷")
                                                                          : QStringLiteral("借");
}

}  // namespace

// A width is a minimum, not a cut: with widths 4,2,3 the code "1001-1-2" becomes "1001" + "01" +
// "002" = "100101002". A level that is no number is read as 0, and levels beyond the widths are
// dropped.
QString ExportAccountCode(const QString& code, const QVector<int>& widths) {
    const QStringList levels = code.split(u'-');
    QString text;
    for (qsizetype i = 0; i < levels.size() && i < widths.size(); ++i)
        text += QStringLiteral("%1").arg(levels.at(i).trimmed().toLongLong(), widths.at(i), 10,
                                         QLatin1Char('0'));
    return text;
}

// The widths come from LoadAccountCodes as in ExportText, so the codes compared here are those
// that would be written. ExportText does not make this check itself. The first clash ends the
// search, and reading in KNO order names the two accounts in that order.
QString ExportCodeClash(fw::Database* db) {
    QVector<int> widths;
    LoadAccountCodes(widths, db);
    QHash<QString, QString> accounts;  // the account of each code in the text
    KQ_Dbset set(0, 0, 1, db);
    set.m_strTextNames = QStringList{QStringLiteral("KNO")};
    for (set.Open(QStringLiteral("Select KNO From Subt Order By KNO")); !set.IsEOF();
         set.MoveNext()) {
        const QString code = set.m_strValues.at(0).trimmed();
        const QString text = ExportAccountCode(code, widths);
        const auto other = accounts.constFind(text);
        if (other != accounts.constEnd())
            return QStringLiteral("科目代码%1与%2在引出文件中同为%3，请先修改其中一个科目代码！")
                .arg(*other, code, text);
        accounts.insert(text, code);
    }
    return QString();
}

// Digit 3 gives 共同 in the six-class layout and 权益 in the older one; digit 5 gives 成本 and 损益. An
// empty code, a first character that is no digit (-1) and a digit outside the layout, such as 6 in
// the older one, fall through to 资产.
QString AccountKind(const QString& code, bool sixClassChart) {
    static const char* const older[] = {"资产", "负债", "权益", "成本", "损益"};
    static const char* const six[] = {"资产", "负债", "共同", "权益", "成本", "损益"};
    const int digit = code.isEmpty() ? 0 : code.at(0).digitValue();
    if (sixClassChart && digit >= 1 && digit <= 6) return QString::fromUtf8(six[digit - 1]);
    if (!sixClassChart && digit >= 1 && digit <= 5) return QString::fromUtf8(older[digit - 1]);
    return QStringLiteral("资产");
}

QString CZwSubt::ExportText(fw::Database* db, const QString& folder) {
    CInterfaceWriter file(folder, kFileName);
    QString failure = file.Open();
    if (!failure.isEmpty()) return failure;
    QVector<int> widths;
    LoadAccountCodes(widths, db);
    CZwSubt record(1);
    CKqDataArray accounts;
    record.ReadList(db, accounts, 1);
    // Balances of every account with its sub-accounts, for its direction.
    QHash<QString, double> balances;
    bool sixClasses = false;
    {
        KQ_Dbset sums(0, 1, 1, db);
        sums.m_strTextNames = QStringList{QStringLiteral("K")};
        sums.m_strDoubleNames = QStringList{QStringLiteral("B")};
        // Grouping by the trimmed code gives one sum for codes that differ only in trailing
        // blanks, and lets the key match the trimmed account codes looked up below.
        for (sums.Open(QStringLiteral("Select RTrim(KNO) As K,Sum(F*MY) As B From P0 Where MK='4' "
                                      "Group By RTrim(KNO)"));
             !sums.IsEOF(); sums.MoveNext()) {
            QString code = sums.m_strValues.at(0);
            const double balance = sums.m_dValues.at(0);
            // Each sum is added to the code and to every level above it: 100 on 1002-1-2 also
            // counts in 1002-1 and 1002. The climb ends when ParentCode returns an empty text.
            while (!code.isEmpty()) {
                balances[code] += balance;
                code = CKqData::ParentCode(code);
            }
        }
    }
    // The layout must be settled over the whole chart before the first line is written, because an
    // account in 3, 4 or 5 gets another kind once a 6 turns up later.
    for (const CKqData& account : std::as_const(accounts))
        if (account.m_strValues.at(KNO).trimmed().startsWith(u'6')) sixClasses = true;
    for (const CKqData& account : std::as_const(accounts)) {
        const QString code = account.m_strValues.at(KNO).trimmed();
        const QString auxiliary = account.m_strValues.at(FZ).trimmed();
        const QString extra = account.m_strValues.at(FZN).trimmed();
        const QString kind = AccountKind(code, sixClasses);
        // FZN goes into the unit column for FZ "1", into the currency column for "2", and
        // otherwise both stay empty. An account without a sum has balance 0, so its kind decides
        // the direction. The name is filled in together with the remaining fields in one call, so
        // a "%5" inside a name is not taken for a placeholder.
        file.Write(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                       .arg(ExportAccountCode(code, widths))
                       .arg(account.m_lValues.at(CLAS))
                       .arg(account.m_strValues.at(NA).trimmed(), kind,
                            Direction(kind, balances.value(code)),
                            auxiliary == QLatin1String("1") ? extra : QString(),
                            auxiliary == QLatin1String("2") ? extra : QString()));
    }
    return file.Commit();
}

// A missing section, code structure or code column means there is nothing to import and returns an
// empty text, just as success does. These are settled before the rows are read.
QString CZwSubt::ImportText(const QString& descriptor, fw::Database* db, const QString& folder) {
    CInterfaceFile file;
    CInterfaceFile::Status status = file.Open(descriptor, QStringLiteral("科目"), folder);
    if (status == CInterfaceFile::Refused) return file.Refusal();
    if (status == CInterfaceFile::Absent) return QString();
    QVector<int> structure;
    if (ReadAccountCodeStructure(descriptor, structure) == 0) return QString();
    const int codeColumn = file.Column(QStringLiteral("科目代码"));
    if (codeColumn < 0) return QString();
    const int nameColumn = file.Column(QStringLiteral("科目名称"));
    const int unitColumn = file.Column(QStringLiteral("科目单位"));
    const int currencyColumn = file.Column(QStringLiteral("币别"));
    if (file.Read() == CInterfaceFile::Refused) return file.Refusal();

    // Starts with the codes of the chart and grows with each inserted row, so one lookup finds
    // duplicates of both the chart and earlier lines.
    QSet<QString> codes;
    {
        KQ_Dbset set(0, 0, 1, db);
        set.m_strTextNames = QStringList{QStringLiteral("KNO")};
        for (set.Open(QStringLiteral("Select KNO From Subt")); !set.IsEOF(); set.MoveNext())
            codes.insert(set.m_strValues.at(0).trimmed());
    }
    // Covers all inserts and the currency update; a refusal returns before the commit, so none of
    // the rows stays.
    fw::Transaction transaction(*db);
    const bool read = file.ForEachRow([&](int line, CInterfaceFields fields) {
        const QString code =
            FormatAccountCodeByStructure(InterfaceField(fields, codeColumn).toString(), structure);
        // A row without a code is passed over and the reading goes on.
        if (code.isEmpty()) return true;
        if (fw::gbk::byteLength(code) > kCodeBytes)
            return file.Reject(line, QStringLiteral("的科目代码%1太长").arg(code));
        if (codes.contains(code))
            return file.Reject(line, QStringLiteral("的科目代码%1已存在").arg(code));
        const QString unit = InterfaceField(fields, unitColumn).toString();
        if (fw::gbk::byteLength(unit) > kUnitBytes)
            return file.Reject(line, QStringLiteral("的科目单位“%1”太长").arg(unit));
        QString currency;
        // The unit takes precedence: a row with both "吨" and a currency becomes FZ "1" with FZN
        // "吨", and its currency is not read. FZ and FZN below rely on at most one of the two being
        // filled.
        if (unit.isEmpty() && currencyColumn >= 0)
            currency = CurrencyCodeText(
                fw::gbk::leftBytes(InterfaceField(fields, currencyColumn).toString(), 4));
        CZwSubt account(1);
        account.m_lValues[CLAS] = CodeLevel(code);
        account.m_strValues[KNO] = code;
        account.m_strValues[NA] =
            nameColumn < 0 ? QString()
                           : fw::gbk::leftBytes(fields[nameColumn].toString(), kNameBytes);
        account.m_strValues[OP] = QStringLiteral("0");
        account.m_strValues[FZ] = !unit.isEmpty()       ? QStringLiteral("1")
                                  : !currency.isEmpty() ? QStringLiteral("2")
                                                        : QStringLiteral("0");
        account.m_strValues[FZN] = !unit.isEmpty() ? unit : currency;
        account.m_strValues[DL] = QStringLiteral("0");
        if (!account.Insert(db, false))
            return file.Reject(
                line, QStringLiteral("的科目%1 %2不合要求").arg(code, account.m_strValues.at(NA)));
        codes.insert(code);
        return true;
    });
    if (!read) return file.Refusal();
    // Runs after the last row and over all of SUBT, so accounts that were there before the import
    // lose an unknown currency too.
    db->execute(
        QStringLiteral("Update SUBT Set FZ='0',FZN='' Where FZ='2' And FZN Not In "
                       "(Select WNO From Wbt)"));
    transaction.commit();
    return QString();
}
