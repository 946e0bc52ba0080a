#pragma once

#include <QString>
#include <QStringList>

#include "generator/chsubt.h"
#include "generator/relateddirectory.h"

// The stock item directory's code tree (table CH of the related file):
// groups and stock items level by level or found by name, with the log
// entries of operation 701.
class CStockItemCatalog : public CRelatedCatalog {
public:
    static constexpr int kLogOperation = 701;

    explicit CStockItemCatalog(fw::Database* db) : CRelatedCatalog(db, kLogOperation) {}

    std::unique_ptr<CKqData> MakeRecord(const QString& code) const override;
    // Every stock item of any level whose name holds the text as typed (its
    // wildcard characters match only themselves), in code order.
    CKqDataArray ReadByName(const QString& text) const;
    // An existing stock item.
    bool IsLeafCode(const QString& code) const override;
    // An existing group whose code leaves room for a level below it.
    bool IsGroupCode(const QString& code) const override;
    // "code  name" of a group; empty for the top level.
    QString GroupHeader(const QString& group) const;
    // The texts of a row: code, name, 存货 or 类组, reference cost, tax rate
    // and the first `notes` notes.
    static QStringList RowTexts(const CKqData& record, int notes);
    static bool IsGroup(const CKqData& record);
    bool IsMember(const CKqData& record) const override { return !IsGroup(record); }

    QString DeleteNote(const CKqData& record) const override;
    QString MoveNote(const CKqData& from, const CKqData& to) const override;
    QString CopyNote(const QString& sourceFile, const CKqData& from, const QString& file,
                     const CKqData& to) const override;
};

// What the stock item dialog shows and saves, without its window: one group
// or stock item added below the current group (starting as a copy of a
// template record) or changed.
//
// Make it, Load(), show the members, Save() the user's texts. Save inserts or
// modifies through the coded-record base (its refusals are shown), hands a
// changed group tax rate down and writes the log entry, all or nothing.
//
// Errors. Load and Save throw fw::DbError.
class CStockItemEdit {
public:
    static constexpr int kCodePartId = 1001;
    static constexpr int kTaxRateId = 1094;
    static constexpr int kLongestCode = 14;

    // code: the template of a new record (may be empty or missing), else
    // the record to change.
    CStockItemEdit(fw::Database* db, const QString& group, const QString& code, bool isNew,
                   bool isItem);

    // False when the record to change is gone.
    bool Load();
    QString Caption() const;

    QString m_strPrefix;    // the group code and "-", empty at the top level
    QString m_strCodePart;  // the code after the prefix
    int m_nCodeLength = 0;  // the characters the code part may have
    CChSubt m_record;       // as loaded; after Save as saved
    QString m_strCost;      // the reference cost and the tax rate as shown
    QString m_strTaxRate;
    bool m_bItem;
    bool m_bNew;

    CRelatedEditOutcome Save(const QString& codePart, const QString& name, const QString& cost,
                             const QString& taxRate, const QStringList& notes);
    QString FinalCode() const { return m_record.Code(); }

    // A number as the fields show it: two decimals, no separators, empty for 0.
    static QString FieldNumber(double value);
    // The tax rate a stock item may carry, in percent.
    static bool IsTaxRateAllowed(double rate);

private:
    fw::Database* m_pDB;
    QString m_strGroup;
    QString m_strCode;
    CChSubt m_old;
    double m_dOldTaxRate = 0;
};
