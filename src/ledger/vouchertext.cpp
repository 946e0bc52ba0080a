/*
 * Writes the year's vouchers and its account balances as tab-separated text. Both exports open a
 * writer, return at once if that fails, load the widths ExportAccountCode needs, write their rows
 * and answer what Commit answers. Vouchers are read a month at a time, their headers matched to
 * lines by number key. Balances come from one grouped query, are added up into the parent accounts
 * and are then carried from month to month.
 */
#include <QHash>
#include <array>
#include <cmath>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "ledger/interfacefile.h"
#include "ledger/voucherhead.h"
#include "ledger/vouchertext.h"
#include "ledger/vouchertextparts.h"
#include "ledger/zwsubt.h"
#include "platform/db/database.h"
#include "shell/yearfileheader.h"

using namespace vouchertext;

namespace {

const QString kBalanceFile = QStringLiteral("余额.txt");

// Gives plain decimals without an exponent and with a point in any locale: 1234.5 becomes
// 1234.500000.
QString Fixed(double value, int decimals = 6) {
    return QString::number(value, 'f', decimals);
}

// What the chart says of an account for its lines: auxiliary kind and its
// unit or currency.
struct Auxiliary {
    // The exports treat "1" as an account kept in quantity and "2" as one kept in foreign
    // currency; with another kind, NU is not written.
    QString kind;
    QString extra;
};

QHash<QString, Auxiliary> ReadAuxiliaries(fw::Database* db) {
    QHash<QString, Auxiliary> accounts;
    KQ_Dbset set(0, 0, 3, db);
    set.m_strTextNames =
        QStringList{QStringLiteral("KNO"), QStringLiteral("FZ"), QStringLiteral("FZN")};
    for (set.Open(QStringLiteral("Select KNO,FZ,FZN From Subt")); !set.IsEOF(); set.MoveNext())
        accounts.insert(set.m_strValues.at(0).trimmed(),
                        {set.m_strValues.at(1).trimmed(), set.m_strValues.at(2).trimmed()});
    return accounts;
}

}  // namespace

QString CVoucherText::ExportVouchersText(fw::Database* db, const QString& folder) {
    CInterfaceWriter file(folder, kVoucherFile);
    QString failure = file.Open();
    if (!failure.isEmpty()) return failure;
    QVector<int> widths;
    LoadAccountCodes(widths, db);
    const QHash<QString, Auxiliary> accounts = ReadAuxiliaries(db);
    QHash<QString, QString> codes;  // export code of each account named
    for (int month = 1; month <= 12; ++month) {
        const QString tt = Month(month);
        CVoucherHeadArray heads;
        LoadVoucherHeads({QStringLiteral("TT=?"), {tt}}, heads, db);
        QHash<QString, CVoucherLineArray> lines;
        ReadMonthVoucherLines(tt, lines, db);
        for (const CVoucherHead& head : heads) {
            // State "4" is also what the balance export selects by (MK='4').
            const QString posted =
                head.m_strState == QLatin1String("4") ? QStringLiteral("1") : QStringLiteral("0");
            // A header without lines gets an empty array here and so writes no row.
            for (const CVoucherLine& line : lines.value(VoucherNumberKey(head.m_strNumber))) {
                auto code = codes.constFind(line.m_strAccount);
                if (code == codes.constEnd())
                    code = codes.insert(line.m_strAccount,
                                        ExportAccountCode(line.m_strAccount, widths));
                QString currency, rate = Fixed(0), foreign = Fixed(0), quantity = Fixed(0),
                                  price = Fixed(0);
                // Keeps the divisions below from a quantity of zero; such a line keeps the zero
                // texts set above.
                if (std::fabs(line.m_dQuantity) > kQuantityZero) {
                    // An account missing from the chart gives an empty kind, so neither branch
                    // applies.
                    const Auxiliary account = accounts.value(line.m_strAccount);
                    if (account.kind == QLatin1String("1")) {
                        quantity = Fixed(line.m_dQuantity);
                        price = Fixed(line.m_dAmount / line.m_dQuantity);
                    } else if (account.kind == QLatin1String("2")) {
                        currency = account.extra;
                        // The rate is home currency per foreign unit: an amount of 720 for a
                        // quantity of 100 gives 7.200000.
                        rate = Fixed(line.m_dAmount / line.m_dQuantity);
                        foreign = Fixed(line.m_dQuantity);
                    }
                }
                const bool debit = line.m_nDirection > 0;
                // A row has 18 fields in fixed places, so an empty one, such as the third, must
                // still be written.
                file.Write(QStringList{tt, head.m_strDate, QString(), head.m_strNumber,
                                       line.m_strSummary, *code, currency, rate, foreign,
                                       Fixed(debit ? line.m_dAmount : 0, 2),
                                       Fixed(debit ? 0 : line.m_dAmount, 2), quantity, price,
                                       head.m_strMaker, head.m_strReviewer, head.m_strReviewer,
                                       QString::number(head.m_nAttachments), posted}
                               .join(u'\t') +
                           u'\n');
            }
        }
    }
    return file.Commit();
}

QString CVoucherText::ExportBalancesText(fw::Database* db, const QString& folder) {
    CInterfaceWriter file(folder, kBalanceFile);
    QString failure = file.Open();
    if (!failure.isEmpty()) return failure;
    QVector<int> widths;
    LoadAccountCodes(widths, db);
    CKqDataArray accounts;
    CZwSubt(1).ReadList(db, accounts, 1);
    const QString year = QString::number(YearFileHeader::Year(db));

    // Per account (its own lines and its sub-accounts'), month, side and
    // part: the amounts and NU of the reviewed lines. Index: month 0-11,
    // then [opening?][credit?][amount, NU].
    using Sums = std::array<double, 12 * 8>;
    QHash<QString, Sums> sums;
    {
        KQ_Dbset set(1, 2, 3, db);
        set.m_strLongNames = QStringList{QStringLiteral("D")};
        set.m_strDoubleNames = QStringList{QStringLiteral("A"), QStringLiteral("Q")};
        set.m_strTextNames =
            QStringList{QStringLiteral("K"), QStringLiteral("M"), QStringLiteral("O")};
        // Lines with a blank CER are the opening ones (O = '1'). The grouping leaves one row per
        // stored account code, month text, opening mark and side; a direction other than 1 counts
        // as credit.
        set.Open(QStringLiteral("Select KNO As K,TT As M,iif(") +
                 BlankTextCondition(QStringLiteral("CER")) +
                 QStringLiteral(",'1','0') As O,iif(F=1,1,0) As D,Sum(MY) As A,Sum(NU) As Q "
                                "From P0 Where MK='4' Group By KNO,TT,") +
                 BlankTextCondition(QStringLiteral("CER")) + QStringLiteral(",iif(F=1,1,0)"));
        for (; !set.IsEOF(); set.MoveNext()) {
            const int month = set.m_strValues.at(1).trimmed().toInt();
            // A month text that is no number reads as 0 and is skipped too, which keeps the index
            // below within the array.
            if (month < 1 || month > 12) continue;
            // An opening credit of March goes to 2 * 8 + 4 + 2 = 22, and its NU to 23.
            const int at = (month - 1) * 8 + (set.m_strValues.at(2) == QLatin1String("1") ? 4 : 0) +
                           (set.m_lValues.at(0) == 1 ? 0 : 2);
            QString code = set.m_strValues.at(0).trimmed();
            // Adds the row to the account and then to each account above it, until ParentCode
            // answers an empty code. A code met for the first time starts with zeros.
            while (!code.isEmpty()) {
                Sums& s = sums[code];
                s[at] += set.m_dValues.at(0);
                s[at + 1] += set.m_dValues.at(1);
                code = CKqData::ParentCode(code);
            }
        }
    }
    for (const CKqData& account : std::as_const(accounts)) {
        const QString code = account.m_strValues.at(CZwSubt::KNO).trimmed();
        const QString kind = account.m_strValues.at(CZwSubt::FZ).trimmed();
        const QString currency =
            kind == QLatin1String("2") ? account.m_strValues.at(CZwSubt::FZN).trimmed() : QString();
        // The %1 stays in the prefix until the month is filled in below, so the rest is built once
        // per account.
        const QString prefix = year + u'\t' + QStringLiteral("%1") + u'\t' +
                               ExportAccountCode(code, widths) + u'\t' + currency;
        // An account without sums still gets its twelve rows, all zeros.
        const auto found = sums.constFind(code);
        // Per month: period 0-5, closing 6-11, opening 12-17, each debit
        // foreign, home, quantity, then credit foreign, home, quantity.
        std::array<double, 18> block{};
        // Declared outside the month loop because it carries each month's closing into the next
        // one's opening.
        std::array<double, 6> closing{};
        for (int month = 1; month <= 12; ++month) {
            block.fill(0);
            if (found != sums.constEnd()) {
                for (int opening = 0; opening < 2; ++opening)
                    for (int credit = 0; credit < 2; ++credit) {
                        const int at = (month - 1) * 8 + opening * 4 + credit * 2;
                        // The opening credit part starts at 12 + 3 = 15, so its home amount lands
                        // in 16. NU goes before or after the home amount, depending on the kind.
                        const int base = (opening ? 12 : 0) + credit * 3;
                        block[base + 1] = (*found)[at];
                        if (kind == QLatin1String("2")) block[base] = (*found)[at + 1];
                        if (kind == QLatin1String("1")) block[base + 2] = (*found)[at + 1];
                    }
            }
            // From February on the opening is the closing of the month before, so the sums of
            // opening lines count in January only.
            if (month > 1)
                for (int i = 0; i < 6; ++i) block[12 + i] = closing[i];
            for (int i = 0; i < 3; ++i) {
                // The net debit: an opening debit of 100, a period debit of 50 and a period credit
                // of 30 close at 120.
                closing[i] = block[12 + i] - block[15 + i] + block[i] - block[3 + i];
                closing[3 + i] = 0;
            }
            // The home amount alone decides the side, and the foreign amount and quantity move
            // with it. A home amount of -40 becomes debit 0 and credit 40; the margin keeps
            // rounding noise on the debit side.
            if (closing[1] < -0.0001)
                for (int i = 0; i < 3; ++i) {
                    closing[3 + i] = -closing[i];
                    closing[i] = 0;
                }
            for (int i = 0; i < 6; ++i) block[6 + i] = closing[i];
            QString text = prefix.arg(month);
            // Four leading fields and these 18 amounts make 22 fields to a row.
            for (double value : block) text += u'\t' + Fixed(value);
            file.Write(text + u'\n');
        }
    }
    return file.Commit();
}
