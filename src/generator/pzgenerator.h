#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "base/stringrowarray.h"
#include "generator/ledgerlink.h"
#include "generator/settlesheet.h"
#include "generator/stockdoc.h"
#include "ledger/voucherline.h"
#include "platform/db/database.h"

class CPzMaker;

// What a generation run asks the user: the documents, sheets or month to make
// the voucher from, in the related book's registers. The windows implement
// it; tests answer it from a script.
class CPzSourceChooser {
public:
    virtual ~CPzSourceChooser() = default;
    // The stock document register in choosing mode for the kind: seven
    // settings in, the register's field values out; false on Cancel.
    virtual bool ChooseSlips(int kind, QStringList& settings, const QString& caption, int icon,
                             fw::Database& related, QString& chosen) = 0;
    // The settlement register: five settings.
    virtual bool ChooseSettlements(int kind, QStringList& settings, const QString& caption,
                                   int icon, fw::Database& related, QString& chosen) = 0;
    // The cost sheet register opened on the start month; the chosen month
    // (1 to 12) out.
    virtual bool ChooseCostMonth(int kind, int startMonth, const QString& caption, int icon,
                                 fw::Database& related, int& month) = 0;
    // The busy indication while the chosen lines are read and booked.
    virtual void SetBusy(bool busy) {}
};

// One row of a month's cost sheet: a P3 line of the month and register kind.
struct CCostSheetRow {
    QString KNO, CNO, FNO;
    qint32 F = 0;
    double MY = 0, MYS = 0;
};
using CCostSheetRows = QVector<CCostSheetRow>;

// One generation run: the user chooses the documents (or the month) in the
// related book's register, their lines pass through the role steps of the
// generator in use (each step books one account role in one direction
// through the role's links), and the lines are tidied. After a nonzero Run
// the lines and the source text (the chosen six-character document numbers,
// or the month as two digits) are the caller's.
//
// Errors. Run shows "本月无此类存货单据!" when the chosen month has no cost
// rows; engine errors of the related or the year file throw fw::DbError and
// leave the lines as they were built so far. Nothing here writes into the
// related file but the registers' remembered settings.
class CPzGenerator {
public:
    // The registers' remembered settings in the related file (Cs 9000,
    // CsN 150 for stock documents and 160 for settlement sheets).
    static constexpr int kRegisterParam = 9000;
    static constexpr int kSlipSettings = 150;
    static constexpr int kSettlementSettings = 160;
    static constexpr int kSlipSettingCount = 7;
    static constexpr int kSettlementSettingCount = 5;

    // One role step: the direction (1 debit, -1 credit), the role and the
    // summary of its lines.
    struct RoleStep {
        int direction;
        int role;
        const char* summary;
    };

    CPzGenerator(CPzMaker& maker, fw::Database& related, CPzSourceChooser* chooser = nullptr);

    // Reads the ledger-link options and runs the generator in use: nonzero
    // when a source was chosen and the lines built.
    int Run();

    // The role steps of generator n with the options; empty beyond 8.
    static QVector<RoleStep> RoleSteps(int generator, const CLedgerLink& options);
    // The register kind generator n reads; -1 beyond 8.
    static int RegisterKind(int generator);

    // --- choosing
    bool ChooseSlips();
    bool ChooseSettlements();
    bool ChooseCostMonth();
    // Reads the remembered settings of a register; a list of another count
    // takes the defaults (element 0 keeps a stored value).
    QStringList ReadRegisterSettings(int csn, int count);
    void StoreRegisterSettings(int csn, const QStringList& settings);
    // The accounting month of an eight-digit date in the related book's
    // calendar: 0 before the year, 13 after it.
    int MonthOfDate(const QString& date);
    // Today's month in that calendar as two digits; "01" outside months 2 to 12.
    QString CurrentMonthText();

    // --- gathering
    void GatherSlipLines(CStockDocLineArray& lines);
    void GatherSettlementLines(CSettleSheetLineArray& lines);
    // The P3 lines of the month and kind; false (after the message) when
    // there is none.
    bool ReadCostRows(const QString& month, int kind, CCostSheetRows& rows);

    // --- role steps
    void AddSlipRoleLines(const CStockDocLineArray& lines, int direction, int role,
                          const QString& summary);
    void AddCostRoleLines(const CCostSheetRows& rows, int direction, int role,
                          const QString& summary);
    void AddSettlementRoleLines(const CSettleSheetLineArray& lines, int direction, int role,
                                const QString& summary);

    // Removes the lines of at most 0.00001, then merges every later line of
    // the same account and direction into the first.
    static void TidyLines(CVoucherLineArray& lines);
    // Debit less credit of the lines.
    static double Imbalance(const CVoucherLineArray& lines);
    // What the voucher is told when its lines do not balance (beyond
    // 0.001): by how much debit and credit differ; empty when they balance.
    static QString ImbalanceMessage(const CVoucherLineArray& lines);

    const QString& SourceText() const { return m_strSource; }
    const CVoucherLineArray& Lines() const { return m_lines; }

    CPzMaker& m_maker;
    fw::Database& m_related;
    CPzSourceChooser* m_pChooser;
    QString m_strSource;
    CVoucherLineArray m_lines;
    int m_nRegisterKind = 0;
    CLedgerLink m_options;

private:
    // Opens the document or settlement register on the remembered
    // settings and remembers them again after OK.
    bool ChooseDocuments(int csn, int count, bool sheets);
    int GenerateFromSlips();
    int GenerateFromCostSheet();
    int GenerateFromSettlements();
    // The links of the role with one zero line per link, in link order.
    CStringRowArray RoleLinks(int role, int direction, const QString& summary,
                              CVoucherLineArray& lines);
    bool OptionIsZero(int n) const { return m_options.m_nOptions[n] == 0; }
    int Generator() const;
};
