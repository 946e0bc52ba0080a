#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include "base/stringrowarray.h"
#include "generator/linkcoverage.h"
#include "generator/pzmakerdefs.h"
#include "ledger/vouchergeneratorlink.h"
#include "platform/db/database.h"
#include "platform/sys/interaction.h"

// The voucher generator's descriptor: the source document kinds, the nine
// generators, the data sources with their account roles, the generator in
// use, the finding of the related data file and the write-back of voucher
// references into that file. Each user builds one, calls Init with the open
// year database, uses it and lets it go; what lasts is in SysCsTab of the
// year database and in the related file.
//
// Errors. Init, OpenDataFile and CodeFallsUnder show nothing and do not
// throw (OpenDataFile turns an engine error into false). GetGeneratorInUse,
// CheckReady, the settings and the link operations throw fw::DbError when
// the year database fails (a write is then rolled back whole; an error of
// the related file names its table); CheckReady, InsertLink, ModifyLink and
// CheckLinksComplete show their refusals and verdicts, with the error icon
// for a refusal. The write-back calls (the
// ledger's link) show every refusal and every engine error with the error
// icon and answer false; they never throw. Each opens the related file in a
// database of its own, closed when the call ends, and writes there in one
// transaction, so an engine error leaves the related file as it was.
class CPzMaker : public CVoucherGeneratorLink {
public:
    // The data source of the related inventory and receivable book.
    static constexpr int kStockBook = 0;
    // SysCsTab rows of the year database: the data file of each data source
    // (CsN = data source) and the generator in use (CsN 1).
    static constexpr int kDataFileParam = 9130;
    static constexpr int kGeneratorParam = 9131;
    // SysCsTab rows of the related file: Cs 6, CsN = month, the monthly
    // cost calculation sheet with one voucher slot per monthly generator in
    // CsNa (generator/costsheet.h).
    static constexpr int kCostSheetParam = 6;
    // SysCsTab row of the related file, CsN 0: the pattern of the ledger's
    // year files, which the related program books into.
    static constexpr int kLedgerLinkParam = 0;

    CPzMaker() = default;
    ~CPzMaker() override = default;

    // Keeps the year database and builds the tables: source kinds, data
    // sources (with the set of books' data file entries), generators.
    void Init(fw::Database& yearDb) override;

    // The number stored under Cs 9131, CsN 1; -1 when none is stored.
    int GetGeneratorInUse();
    // Finds the related data file of data source i (the first file matching
    // its data file text whose title is the accounting year) and opens it in
    // db. True when it is open and holds the check table; on false the data
    // file text is empty. Changes the process's current folder to the year
    // data file's folder and leaves it there: relative patterns mean that
    // folder.
    bool OpenDataFile(int dataSource, fw::Database& db);
    // Why the last OpenDataFile failed, for the user: the file looked for
    // and the folder, or the file that would not open or lacks the check
    // table, and that this program never makes that file. Empty after a
    // success.
    const QString& OpenFailure() const { return m_strOpenFailure; }
    // A refusal's text followed, on a line of its own, by OpenFailure.
    QString WithOpenFailure(const QString& message) const;
    // Reads the generator in use and opens its related data file in db;
    // refuses with a message when there is none or the file does not open.
    bool CheckReady(fw::Database& db);
    // True when the item is empty, equals the code or is the code's prefix
    // followed by the separator: 01 covers 01 and 01-003, not 011.
    static bool CodeFallsUnder(const QString& code, const QString& item, const QString& separator);

    // The write-back (the ledger's link). The source text names the chosen
    // documents (six characters each) or, for the monthly generators 1 to
    // 4, the month of the cost sheet.
    bool CheckNotGenerated(int generator, const QString& key, QString& source) override;
    bool CarriesVoucher(int generator, const QString& key, const QString& month,
                        const QString& number) override;
    int SourceCarries(const QString& source, const QString& month, const QString& number) override;
    bool MarkGenerated(int generator, const QString& key, const QString& month,
                       const QString& number) override;
    bool WriteVoucherToSource(const QString& source, const QString& oldMonth,
                              const QString& oldNumber, const QString& newMonth,
                              const QString& newNumber) override;
    bool ClearVoucherInSource(const QString& source, const QString& month,
                              const QString& number) override;

    // The data source of generator n; -1 for a number that names none.
    int DataSourceOf(int generator) const;
    // The accounting year of the running application's year file; 0 without one.
    static int AccountingYear();

    // --- the settings dialogs
    // Stores the text typed for data source i when it finds the related
    // file of the year: the set of books' entry (Cs 9130, the text as
    // typed) and, in the related file, the back-link to the ledger's year
    // files (Cs 0, CsN 0, "会计账套", LedgerFilePattern). False, with nothing
    // stored, when the text finds no such file.
    bool StoreDataFile(int dataSource, const QString& text, const QString& dataFileExt);
    // The year file's folder, "\*." and the data-file extension.
    QString LedgerFilePattern(const QString& dataFileExt) const;
    // Makes generator n the one in use (-1: none); false, writing nothing,
    // when it already is.
    bool SetGeneratorInUse(int generator);

    // --- the account links (PzMakerKno)
    // Appends the links of data source f and role r, ordered by account:
    // rows of the account and five items. Answers how many.
    int LoadLinks(int f, int r, CStringRowArray& rows);
    // Adds a link (account, then five items); refused with
    // "对应关联项重复！" when the role has a link of the same items.
    bool InsertLink(int f, int r, const CKqStringArray& row);
    // Gives the link of the old row's account and items the new row's;
    // refused with "对应关联项重复！" when the new items are another link's
    // or the old link is gone.
    bool ModifyLink(int f, int r, const CKqStringArray& oldRow, const CKqStringArray& newRow);
    // Deletes the link of the row's items.
    void DeleteLink(int f, int r, const CKqStringArray& row);
    // The related file's query of every source item of role r (its columns
    // the role's items in order); empty beyond role 10.
    static QString GetSourceItemQuery(int r);
    // Whether the code is an item of role r at position p in the related file.
    bool CheckSourceItem(int f, int r, int p, const QString& code, fw::Database& related);
    // The completeness check of role r: shows its verdict and answers
    // whether the role's links are complete.
    bool CheckLinksComplete(int f, int r, fw::Database& related);
    struct LinkCheck {
        QString message;
        fw::MsgIcon icon = fw::MsgIcon::Information;
        bool complete = false;
    };
    // The check's verdict without showing it.
    LinkCheck TestLinksComplete(int f, int r, fw::Database& related);
    // The items of the role's links, as many as the role has, in link order.
    CItemRows LoadLinkItems(int f, int r);
    // Every source item row of role r in the related file; for the stock
    // role every pair of a warehouse and a stock item, warehouse by warehouse.
    static CItemRows ReadSourceItems(int r, fw::Database& related);
    // The number of items a link of role r holds (its item captions).
    int ItemCount(int f, int r) const;

    // --- the related balance
    // The statement whose single value is the related book's balance of the
    // link (account, then its items) up to the month ("01" to "12"): booked
    // lines only. Empty for a data source other than 0 or a role beyond 10.
    // Values stand quoted in it, a code's wildcard characters escaped.
    static QString BuildBalanceQuery(int f, int r, const QString& month,
                                     const CKqStringArray& link);

    int m_nGeneratorInUse = -1;
    fw::Database* m_pYearDb = nullptr;
    QVector<CPzSourceKind> m_sourceKinds;
    QVector<CPzGeneratorDef> m_generators;
    QVector<CPzDataSource> m_dataSources;

private:
    // SUBT.OP of the account from every link it still has: the mark of the
    // first of its roles whose mark is not '0', else '0'.
    void MarkLinkedAccount(const QString& account);
    void InitSourceKinds();
    void InitDataSources();
    void InitGenerators();

    // Inner steps on the open related database. They show their refusals and
    // throw fw::DbError.
    bool CheckKindNotGenerated(int generator, const QString& key, fw::Database& db);
    bool MarkKindGenerated(int generator, const QString& key, const QString& month,
                           const QString& number, fw::Database& db);
    bool MoveCostSheetVoucher(int kindChar, const QString& oldSlot, const QString& newSlot,
                              fw::Database& db);
    // The source kind whose kind character begins the text; null for none.
    const CPzSourceKind* SourceKindOf(const QString& source) const;
    // Points the references of the source kind named by the source character
    // from the old month and number to the new ones (empty: cleared).
    bool MoveReferences(const QString& source, const QString& oldMonth, const QString& oldNumber,
                        const QString& newMonth, const QString& newNumber);

    QString m_strOpenFailure;
    QHash<int, QString> m_soughtTexts;  // per data source, the text last looked for
};
