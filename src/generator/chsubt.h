#pragma once

#include <QString>
#include <QStringList>

#include "generator/relatedcodes.h"

// A stock item or a group of stock items of the related data file (table CH)
// on the coded-record base. Groups ("0" in ISGOODS) hold items ("1") and
// further groups; codes join their levels with "-". The base reads, inserts,
// changes and deletes on the related database its caller passes; this class
// names the table, describes the fields, counts the rows of P3, GdPrice and
// GdNum that hold a code or one below it, carries a changed code into those
// tables and hands a group's tax rate down to everything below it.
//
// Errors are the base's: the delete check, the carrying and CascadeTaxRate
// throw fw::DbError, the carrying naming the table it failed on; a code
// change and its carrying commit together or not at all.
class CChSubt : public CRelatedCodedRecord {
public:
    enum LongField { CLAS = 0 };
    enum DoubleField { BEN = 0, TAXRATE = 1 };
    enum TextField { KNO = 0, NA = 1, ISGOODS = 2, NT0 = 3 };
    static constexpr int kNotes = 10;

    CChSubt() { DefineFields(); }
    explicit CChSubt(const QString& code);

    std::unique_ptr<CKqData> CreateRecord() const override { return std::make_unique<CChSubt>(); }
    void GetTableSpec(QString& table, QStringList& definitions) override;
    void DefineFields() override;
    void CheckDelete(QList<fw::BoundSql>& references) override;
    // Carries the old record's code into P3, GdPrice and GdNum.
    void RenameCode(fw::Database* db, const CKqData& old) override;
    void DescribeFields(CKqFieldDescArray& descriptions) override;

    // Every code below this record's, group or item, takes its tax rate.
    void CascadeTaxRate(fw::Database* db);

    // The number of notes the related file uses for stock items (0 to 10)
    // and their captions. Throw fw::DbError.
    static int NoteCount(fw::Database& db);
    static int NoteCaptions(QStringList& captions, fw::Database& db);
};
