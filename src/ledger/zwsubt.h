#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "base/kqdata.h"

// What a chart of accounts says of one account code.
struct AccountFacts {
    bool exists = false;          // the code itself is an account
    bool hasSubAccounts = false;  // accounts lie below the code
    QString name;                 // NA of the account
    QString kind;                 // FZ: "0" none, "1" quantities, "2" foreign currency
    QString unit;                 // FZN: the quantity unit or the currency code
    QString linkMark;             // OP: above "0" while the voucher generator links it
    QString fullName;             // the names of the levels joined by "/"
    QStringList levelNames;       // the name of each level, empty where none is found

    // An account that lines are posted to: it exists and has no sub-accounts.
    bool IsLeaf() const { return exists && !hasSubAccounts; }
    bool IsLinked() const { return linkMark.compare(QLatin1String("0")) > 0; }
};

// One account of a chart of accounts on the coded-record base: SUBT with
// its lines in P0 (the main book, selector 1), or XM with its lines in PX
// (the second book, any other selector). The base reads, inserts, modifies
// and deletes; this class names the table and its fields, the references
// that keep an account from being deleted and the tables a changed code is
// carried into.
//
// Errors. RenameCode and the reference counts behind a delete throw
// fw::DbError (the rename runs in one transaction and leaves nothing half
// renamed); LookUp, ClosedMonthsRefusal, KindChangeRefusal, NewAccountRefusal,
// GetCurrencyName and LoadAccountCodes throw it too. The code structure helpers touch no database.
class CZwSubt : public CKqData {
public:
    // Positions of the fields among the integers and among the texts.
    enum LongField { CLAS = 0, DLF = 1, DLW = 2 };
    enum TextField { KNO = 0, NA = 1, OP = 2, FZ = 3, FZN = 4, DL = 5, K0 = 6, K1 = 7, DW = 8 };

    CZwSubt() : CZwSubt(0) {}
    explicit CZwSubt(int book) : m_nBook(book) { DefineFields(); }

    std::unique_ptr<CKqData> CreateRecord() const override;
    void GetTableSpec(QString& table, QStringList& definitions) override;
    void DefineFields() override;
    void CheckDelete(QList<fw::BoundSql>& references) override;
    void RenameCode(fw::Database* db, const CKqData& other) override;
    // The lines follow a code only while no closed month's figure changes
    // (ClosedMonthsRefusal from other's code to this one).
    QString RenameRefusal(fw::Database* db, const CKqData& other) override;
    // An account keeps its kind and unit while a closed month's quantities
    // or foreign amounts are read under them (KindChangeRefusal of other's
    // code for this record's kind and unit).
    QString ChangeRefusal(fw::Database* db, const CKqData& other) override;
    void DescribeFields(CKqFieldDescArray& descriptions) override;

    // A link mark "1" stays only on an account without sub-accounts: when
    // the target's OP is "1" and the source's is not "0" and the target's
    // code has sub-accounts in the file, the target's OP becomes "0".
    void ReconcileOpMark(fw::Database* db, CZwSubt& target, const CZwSubt& source);

    // What the book's chart says of a code, in one read: whether it is an
    // account, whether it has sub-accounts, its name, kind, link mark and
    // full name (only the levels' names for a code that is no account) and
    // unit. An
    // empty code is no account. The one question the voucher's windows and
    // the voucher store ask of the chart.
    AccountFacts LookUp(fw::Database* db, const QString& code) const;

    // Once a month of the year is closed, the closed months' figures stay
    // as they are, at every level. Why the lines of the code `from` and its
    // sub-accounts may not pass to the code `to`, as RenameCode moves them:
    // empty when no figure of a closed month changes by it. They may when
    // none of them lies in a closed month, or when the code changes within
    // its parent (a first-level code within its class, its first digit),
    // where every account still sums what it summed, unless lines of a
    // closed month lie under the new code already. The refusal names the
    // code and what may no longer be done to it: add its first sub-account,
    // which takes over its lines; delete an only sub-account, whose lines
    // its parent takes over; give it another class or parent.
    QString ClosedMonthsRefusal(fw::Database* db, const QString& from, const QString& to) const;
    // The closed months' quantities and foreign amounts are read under the
    // kind and unit of the accounts above their lines. Why the account
    // `code` may not take the kind (FZ) and the unit or currency (FZN):
    // empty when the books would read no closed month's figure otherwise,
    // that is when neither changes (trimmed; the unit counts only with a
    // kind other than none), when no month is closed, or when no line of the
    // account or its sub-accounts in a closed month has a quantity or
    // foreign amount. Empty also for a code that is no account.
    QString KindChangeRefusal(fw::Database* db, const QString& code, const QString& kind,
                              const QString& unit) const;
    // Why a new account with the code may not be added: as the first
    // sub-account of an account without sub-accounts it would take over that
    // account's lines (ClosedMonthsRefusal from the parent to it). Empty
    // when it may.
    QString NewAccountRefusal(fw::Database* db, const QString& code) const;

    // Element i of the array becomes a copy of this record with code i.
    void FillRecordsForCodes(const QStringList& codes, CKqDataArray& records) const;

    // The chart as the standard interface text's 会计科目.txt in the folder:
    // per account its code without separators (each level zero-padded to
    // the widest code of its level), level, name, kind, direction, unit and
    // currency. An empty text, or why the file could not be written.
    static QString ExportText(fw::Database* db, const QString& folder);
    // Adds the accounts of the descriptor's section "科目" from its file in
    // the folder. A code the chart (or an earlier line) already holds, a
    // code or unit that does not fit or an account the chart refuses
    // refuses the whole file with a message naming the line; nothing is
    // added then. A line with another number of fields than 字段数 is
    // skipped. Currency marks that name no currency of WBT are removed
    // afterwards. An empty text, or the refusal. Throws fw::DbError.
    static QString ImportText(const QString& descriptor, fw::Database* db, const QString& folder);

    bool IsMainBook() const { return m_nBook == 1; }
    QString LineTable() const;
    QString ChartTable() const;

    int m_nBook = 0;
};

// The greatest length of each level's segment over every code of SUBT;
// returns the number of levels (0 without accounts).
int LoadAccountCodes(QVector<int>& widths, fw::Database* db);
// The digit counts of the key "科目结构" in section "科目" of a descriptor
// text ("4,2,2"); 0 when the key is missing or a count lies outside 1 to 10.
int ReadAccountCodeStructure(const QString& descriptor, QVector<int>& digits);
// "10010102" with counts 4,2,2 becomes "1001-1-2": each level's digits read
// as a number without leading zeros; text beyond the last level is dropped.
QString FormatAccountCodeByStructure(const QString& code, const QVector<int>& digits);
// The code of an account in the standard interface text: each level read
// as a number and written with leading zeros to its level's width, the
// levels joined without separators.
QString ExportAccountCode(const QString& code, const QVector<int>& widths);
// Why the chart cannot go into the standard interface text: two accounts
// whose codes are one code there (1002-01 and 1002-1 both become 100201),
// so that a reader would take them, their balances and lines for one
// account. Empty when every account keeps a code of its own.
QString ExportCodeClash(fw::Database* db);
// The kind (资产, 负债, 共同, 权益, 成本 or 损益) that the first digit of a
// code gives in the chart's layout: a chart with top-level accounts of 6
// keeps 共同 in 3 and 损益 in 6, an older chart 权益 in 3 and 损益 in 5.
QString AccountKind(const QString& code, bool sixClassChart);
// The name of a currency of WBT; empty when there is none of that code.
QString GetCurrencyName(const QString& currency, fw::Database* db);
