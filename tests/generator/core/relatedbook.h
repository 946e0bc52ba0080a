#pragma once

// A year data file 2007 open in a test application and, beside it, the
// related inventory and receivable file 2007.CHD with the tables the
// voucher generator reads and writes: stock documents, settlement sheets,
// stock items and the parameter rows of the monthly cost sheets.

#include <QFile>
#include <QString>
#include <stdexcept>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "base/kqparam.h"
#include "generator/pzmaker.h"
#include "generator/relatedtables.h"
#include "ledger/ledgertables.h"
#include "platform/db/database.h"
#include "shell/yeardatafile.h"
#include "support/coretestapp.h"
#include "support/tempdir.h"

namespace kqtest {

// Makes a related file at path with every declared table, or only those
// the filter keeps.
inline void MakeRelatedFile(const QString& path,
                            const std::function<bool(const QString&)>& keep = {}) {
    fw::Database db;
    db.create(path);
    fw::Transaction transaction(db);
    CreateTable(&db, CKqParam::Table());
    for (const CKqTableDef& table : RelatedTables())
        if (!keep || keep(table.name)) CreateTable(&db, table);
    transaction.commit();
}

// The related file alone, 2007.CHD in a temporary folder, with helpers that
// write and read its rows.
class RelatedFile {
public:
    explicit RelatedFile(bool make = true) {
        if (!make) return;
        relatedPath = dir.file(QStringLiteral("2007.CHD"));
        MakeRelatedFile(relatedPath);
        related.open(relatedPath);
    }

    // A stock document with two lines; its voucher columns as given (a null
    // text stores Null).
    void AddDocument(const QString& kind, const QString& number, const QString& month,
                     const QVariant& tt = QString(), const QVariant& cer = QString(),
                     const QVariant& stt = QString(), const QVariant& scer = QString()) {
        related.execute("INSERT INTO GdDir(Yw,GNo,PTT,PT,TT,Cer,STT,SCer) VALUES(?,?,?,?,?,?,?,?)",
                        {kind, number, month, QStringLiteral("2007") + month + QStringLiteral("05"),
                         tt, cer, stt, scer});
        for (int rn = 1; rn <= 2; ++rn)
            related.execute("INSERT INTO P3(YW,GNO,PTT,TT,CER,RN,F,MY) VALUES(?,?,?,?,?,?,1,10)",
                            {kind, number, month, tt, cer, rn});
    }
    // A settlement sheet with two lines.
    void AddSheet(const QString& kind, const QString& number, const QString& tt = QString(),
                  const QString& cer = QString()) {
        related.execute("INSERT INTO MoneySheetDir(Yw,JTT,JNo,TT,Cer) VALUES(?,'03',?,?,?)",
                        {kind, number, tt, cer});
        for (int i = 0; i < 2; ++i)
            related.execute(
                "INSERT INTO MoneySheet(Yw,JTT,JNo,TT,Cer,F,My) VALUES(?,'03',?,?,?,1,5)",
                {kind, number, tt, cer});
    }
    // A parameter row of the related file, replacing the one stored.
    void SetRelatedParam(int cs, int csn, const QString& value, const QString& name = QString()) {
        CKqParam row;
        row.Set(cs, csn, name, value);
        CKqParam().Delete(cs, csn, &related);
        CKqParam().Insert(row, &related, fw::dbFailOnError);
    }
    // Rows of the directories of the related file.
    void AddParty(const QString& kind, const QString& code, const QString& name = QString()) {
        related.execute("INSERT INTO Frd(YW,KNO,NA,FNO,CLAS) VALUES(?,?,?,'1',?)",
                        {kind, code, name.isEmpty() ? QStringLiteral("客户") + code : name,
                         int(code.count(QLatin1Char('-'))) + 1});
    }
    void AddStockItem(const QString& code, const QString& isGoods = QStringLiteral("1"),
                      double taxRate = 17) {
        related.execute("INSERT INTO CH(KNO,NA,CLAS,ISGOODS,BEN,TAXRATE) VALUES(?,?,?,?,0,?)",
                        {code, QStringLiteral("存货") + code, int(code.count(QLatin1Char('-'))) + 1,
                         isGoods, taxRate});
    }
    void AddWarehouse(const QString& code) {
        related.execute("INSERT INTO GdLib(KNo,Na) VALUES(?,?)",
                        {code, QStringLiteral("仓库") + code});
    }
    void AddCashAccount(const QString& code, const QString& extra = QString()) {
        related.execute("INSERT INTO MoneyDir(KNO,NA,MNO) VALUES(?,?,?)",
                        {code, QStringLiteral("账户") + code, extra});
    }
    // A table's rows as texts: the columns, trailing blanks cut, joined by
    // "|"; rows in the order of the columns.
    QStringList Rows(const QString& table, const QStringList& columns) {
        QStringList parts;
        for (const QString& c : columns) parts << QStringLiteral("RTrim(%1)").arg(c);
        const QString sql = QStringLiteral("Select %1 From %2 Order By %3")
                                .arg(parts.join(QStringLiteral(" & '|' & ")), table,
                                     columns.join(QLatin1Char(',')));
        return Texts(sql, {});
    }

    void SetCostSheet(int month, const QString& slots) {
        CKqParam row;
        row.Set(CPzMaker::kCostSheetParam, month, slots, QStringLiteral("成本表"));
        CKqParam().Delete(row.Cs, row.CsN, &related);
        CKqParam().Insert(row, &related, fw::dbFailOnError);
    }
    // CsNa of the month's cost sheet, trailing blanks aside.
    QString CostSheet(int month) {
        return QueryScalarString(
            &related, {"Select RTrim(CsNa) From SysCsTab Where Cs=6 And CsN=?", {month}});
    }
    // "TT_CER" of every header and line of a document, header first.
    QStringList DocumentVouchers(const QString& kind, const QString& number) {
        return Vouchers("GdDir", "Yw=? And GNo=?", kind, number) +
               Vouchers("P3", "YW=? And GNO=?", kind, number);
    }
    QStringList SheetVouchers(const QString& kind, const QString& number) {
        return Vouchers("MoneySheetDir", "Yw=? And JNo=?", kind, number) +
               Vouchers("MoneySheet", "Yw=? And JNo=?", kind, number);
    }
    QStringList Vouchers(const QString& table, const QString& where, const QString& kind,
                         const QString& number) {
        return Texts("Select RTrim(TT) & '_' & RTrim(Cer) From " + table + " Where " + where,
                     {kind, number});
    }
    QStringList Texts(const QString& sql, const fw::SqlParams& params) {
        KQ_Dbset rs(0, 0, 1, &related);
        rs.m_strTextNames[0] = QStringLiteral("Expr1000");
        rs.Open({sql, params});
        QStringList texts;
        for (; !rs.IsEOF(); rs.MoveNext()) texts << rs.m_strValues[0];
        return texts;
    }

    TempDir dir;
    QString relatedPath;
    fw::Database related;
};

class RelatedBook : public RelatedFile {
public:
    explicit RelatedBook(bool withRelatedFile = true) : RelatedFile(withRelatedFile) {
        yearPath = dir.file(QStringLiteral("2007.zwd"));
        {
            fw::Database db;
            db.create(yearPath);
            fw::Transaction transaction(db);
            CreateShellTables(&db);
            InsertShellDefaults(&db, 2007, {QStringLiteral("0001")});
            CreateLedgerTables(&db);
            transaction.commit();
        }
        if (!app.GetEnvironment().Open(yearPath, QString(), false, QStringLiteral("zwd")))
            throw std::runtime_error("the year data file does not open");
    }

    fw::Database& year() { return *app.GetEnvironment().GetDatabase(); }

    // A descriptor on the year file.
    CPzMaker Maker() {
        CPzMaker maker;
        maker.Init(year());
        return maker;
    }

    void SetGeneratorInUse(int n) {
        CKqParam row;
        row.Set(CPzMaker::kGeneratorParam, 1, QStringLiteral("在使用凭证生成器索引"),
                QString::number(n));
        CKqParam().Insert(row, &year(), fw::dbFailOnError);
    }
    void SetDataFile(const QString& text) {
        CKqParam row;
        row.Set(CPzMaker::kDataFileParam, 0, QStringLiteral("存货账套"), text);
        CKqParam().Insert(row, &year(), fw::dbFailOnError);
    }

    CoreTestApp app;
    QString yearPath;
};

}  // namespace kqtest
