#pragma once

#include <QString>

#include "generator/relatedcodes.h"

// A party of the related data file (table Frd): a supplier, customer, retail
// point or unit that draws stock, or a group of them, on the coded-record
// base. A party is keyed by its kind and its code together; each kind is a
// code tree of its own. The base reads, inserts, changes, deletes and copies
// parties on the related database its caller passes; this class names the
// table, describes the fields, counts the documents that name a party and
// carries a changed code into them.
//
// Party kinds (YW): "0" 购货客户, "1" 销货客户, "2" 零售点, "3" 存货领用单位;
// a document or settlement sheet of kind k names parties of kind k mod 6.
// FNO is "1" for a party, "0" for a group.
//
// Errors are the base's: the delete check and the carrying into the
// documents throw fw::DbError, the carrying naming the table it failed on;
// a code change and its carrying commit together or not at all.
class CFrd : public CRelatedCodedRecord {
public:
    enum LongField { CLAS = 0 };
    enum TextField { YW = 0, KNO = 1, NA = 2, FNO = 3, ISGOODS = 4, NT0 = 5 };
    static constexpr int kAttributes = 10;

    CFrd() { DefineFields(); }
    CFrd(const QString& kind, const QString& code);

    std::unique_ptr<CKqData> CreateRecord() const override { return std::make_unique<CFrd>(); }
    void GetTableSpec(QString& table, QStringList& definitions) override;
    void DefineFields() override;
    // The stock document lines and heads and the settlement heads and lines
    // of the party's kind that name the code or a code below it.
    void CheckDelete(QList<fw::BoundSql>& references) override;
    // Carries the old record's code, under its kind, into P3, GdDir,
    // MoneySheetDir and MoneySheet.
    void RenameCode(fw::Database* db, const CKqData& old) override;
    void DescribeFields(CKqFieldDescArray& descriptions) override;

    QString Kind() const { return m_strValues.at(YW); }
};
