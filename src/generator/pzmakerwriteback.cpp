// The voucher references that the documents of the related data file keep:
// refused twice, written when a generated voucher is stored, moved when it
// is renumbered and cleared when it is deleted.
#include "base/kqdbset.h"
#include "base/kqparam.h"
#include "base/smallutil.h"
#include "generator/costsheet.h"
#include "generator/pzmaker.h"
#include "generator/relatedread.h"
#include "platform/db/sqltext.h"
#include "platform/sys/interaction.h"

namespace {

// The monthly generators, whose source text is the month of a cost sheet.
constexpr int kFirstMonthly = 1;
constexpr int kLastMonthly = 4;

const QString kOpenFailed = QStringLiteral("打开关联数据文件失败！");

bool IsMonthly(int generator) {
    return generator >= kFirstMonthly && generator <= kLastMonthly;
}

void ShowError(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

// The cost sheet of the month the source text names; false when the
// related file has none.
bool ReadCostSheet(const QString& key, CKqParam& sheet, fw::Database& db) {
    // The key's leading number is the row's CsN, so "05" finds the sheet of month 5.
    const int month = static_cast<int>(fw::leadingNumber(key));
    return CKqParam().Read(CPzMaker::kCostSheetParam, month, sheet, &db) > 0;
}

// Writes a cost sheet row again with its new slots, as one step.
void RewriteSheet(CKqParam row, const QString& sheet, fw::Database& db) {
    // Delete and insert replace the row under the same Cs and CsN, and the transaction keeps a
    // failed insert from losing the sheet. The row is a copy, so the caller's sheet keeps its old
    // text.
    fw::Transaction transaction(db);
    row.CsNa = sheet;
    CKqParam().Delete(row.Cs, row.CsN, &db);
    CKqParam().Insert(row, &db, fw::dbFailOnError);
    transaction.commit();
}

// Runs one write-back call on the related database: an engine error is
// shown and undoes the call's writes.
template <typename Step>
bool Guarded(fw::Database& db, Step step) {
    // The transaction lives inside the try block, so a DbError destroys it uncommitted before the
    // message appears. The commit does not depend on the step's answer: false by itself undoes
    // nothing.
    try {
        fw::Transaction transaction(db);
        const bool done = step();
        transaction.commit();
        return done;
    } catch (const fw::DbError& e) {
        ShowError(e.text());
        return false;
    }
}

}  // namespace

bool CPzMaker::CheckNotGenerated(int generator, const QString& key, QString& source) {
    fw::Database related;
    if (!OpenDataFile(DataSourceOf(generator), related)) {
        ShowError(WithOpenFailure(kOpenFailed));
        return false;
    }
    // Set once the file is open and before the verdict, so it is filled in even when the documents
    // turn out to be taken. SourceKindOf finds the kind again by this character.
    source = QString(QChar(m_sourceKinds[m_generators[generator].sourceKind].kindChar));
    try {
        return CheckKindNotGenerated(generator, key, related);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
        return false;
    }
}

bool CPzMaker::CheckKindNotGenerated(int generator, const QString& key, fw::Database& db) {
    if (IsMonthly(generator)) {
        CKqParam sheet;
        if (!ReadCostSheet(key, sheet, db)) {
            ShowError(QStringLiteral("在存货数据文件中找不到%1月份的成本计算表！").arg(key));
            return false;
        }
        if (CostSheetSlot(sheet.CsNa, generator).trimmed().isEmpty()) return true;
        ShowError(QStringLiteral("%1月份的此类凭证已生成！").arg(key));
        return false;
    }
    // A document is free while its voucher columns are empty or Null.
    QString sql;
    QString kind;
    // For 0 and 5 the generator's number is also the document's Yw. Generator 6 works on Yw 1 but
    // has columns of its own, SCER instead of CER, so such a document can carry the voucher of
    // monthly generator 1 and a revenue voucher side by side. The default serves 7 and 8, which
    // become Yw 0 and 1 in MoneySheetDir.
    switch (generator) {
        case 0:
        case 5:
            sql = QStringLiteral(
                "Select Count(*) From GdDir Where Yw=? And GNO=? And (CER='' Or CER Is Null)");
            kind = QString::number(generator);
            break;
        case 6:
            sql = QStringLiteral(
                "Select Count(*) From GdDir Where Yw=? And GNO=? And (SCER='' Or SCER Is Null)");
            kind = QStringLiteral("1");
            break;
        default:
            sql = QStringLiteral(
                "Select Count(*) From MoneySheetDir Where Yw=? And JNO=? And (CER='' Or CER Is "
                "Null)");
            kind = QString::number(generator - 7);
            break;
    }
    // The first number that is not free ends the check. A number that matches no document counts 0
    // and is refused the same way; no numbers at all give true.
    for (const QString& number : ChosenDocumentNumbers(key)) {
        if (QueryScalarLong(&db, {sql, {kind, number}}) < 1) {
            ShowError(QStringLiteral("单据：“%1”已生成凭证！,").arg(number));
            return false;
        }
    }
    return true;
}

bool CPzMaker::CarriesVoucher(int generator, const QString& key, const QString& month,
                              const QString& number) {
    // Shows nothing: a file that does not open and an engine error both give false, so false does
    // not prove that the voucher is absent.
    fw::Database db;
    if (!OpenDataFile(DataSourceOf(generator), db)) return false;
    try {
        if (IsMonthly(generator)) {
            CKqParam sheet;
            return ReadCostSheet(key, sheet, db) &&
                   CostSheetSlot(sheet.CsNa, generator).trimmed() ==
                       CostVoucherSlot(month, number).trimmed();
        }
        QString sql;
        // The generator's number is the right Yw for 0 and 5; the other cases replace it. The
        // queries ask for this very month and number, where CheckKindNotGenerated only asks
        // whether the voucher column is empty.
        QString kind = QString::number(generator);
        switch (generator) {
            case 0:
            case 5:
                sql = QStringLiteral(
                    "Select Count(*) From GdDir Where Yw=? And GNO=? And RTrim(TT)=? And "
                    "RTrim(CER)=?");
                break;
            case 6:
                sql = QStringLiteral(
                    "Select Count(*) From GdDir Where Yw=? And GNO=? And RTrim(STT)=? And "
                    "RTrim(SCER)=?");
                kind = QStringLiteral("1");
                break;
            default:
                sql = QStringLiteral(
                    "Select Count(*) From MoneySheetDir Where Yw=? And JNO=? And RTrim(TT)=? And "
                    "RTrim(CER)=?");
                kind = QString::number(generator - 7);
                break;
        }
        const QStringList documents = ChosenDocumentNumbers(key);
        // One document without the voucher is enough for false, and so is an empty choice, which
        // would otherwise pass as a match.
        for (const QString& document : documents)
            if (QueryScalarLong(&db, {sql, {kind, document, month, number}}) < 1) return false;
        return !documents.isEmpty();
    } catch (const fw::DbError&) {
        return false;
    }
}

bool CPzMaker::MarkGenerated(int generator, const QString& key, const QString& month,
                             const QString& number) {
    fw::Database related;
    if (!OpenDataFile(DataSourceOf(generator), related)) {
        // The text asks the user to delete the voucher and generate it again, because without the
        // file its documents stay unmarked.
        ShowError(WithOpenFailure(QStringLiteral("打开关联数据文件失败,请删除此凭证后重新生成！")));
        return false;
    }
    return Guarded(related,
                   [&] { return MarkKindGenerated(generator, key, month, number, related); });
}

bool CPzMaker::MarkKindGenerated(int generator, const QString& key, const QString& month,
                                 const QString& number, fw::Database& db) {
    // The header table and the line table get the same month and number under one condition, so
    // both must have the columns it names. The new values are bound ahead of the condition's
    // parameters because Set stands before Where.
    const auto markBoth = [&](const QString& head, const QString& lines,
                              const fw::BoundSql& where) {
        for (const QString& table : {head, lines})
            db.execute(QStringLiteral("Update ") + table +
                           QStringLiteral(" Set TT=?,CER=? Where ") + where.sql,
                       fw::SqlParams{month, number} + where.params, fw::dbFailOnError);
    };
    if (IsMonthly(generator)) {
        // All documents of the month are marked, not a chosen few. PTT is compared with the key as
        // text, while ReadCostSheet takes its number: "05" must stand in PTT as 05 but finds sheet
        // 5.
        markBoth(QStringLiteral("GdDir"), QStringLiteral("P3"),
                 {QStringLiteral("Yw=? And PTT=?"), {QString::number(generator), key}});
        CKqParam sheet;
        if (!ReadCostSheet(key, sheet, db)) {
            ShowError(
                QStringLiteral("在存货数据文件中找不到%1月份的成本计算表,请删除此凭证后重新生成！")
                    .arg(key));
            return false;
        }
        // The sheet remembers the voucher as well, in this generator's slot; that slot is what
        // CheckKindNotGenerated and CarriesVoucher test for a month.
        RewriteSheet(sheet,
                     WithCostSheetSlot(sheet.CsNa, generator, CostVoucherSlot(month, number)), db);
        return true;
    }
    for (const QString& document : ChosenDocumentNumbers(key)) {
        switch (generator) {
            case 0:
            case 5:
                markBoth(
                    QStringLiteral("GdDir"), QStringLiteral("P3"),
                    {QStringLiteral("Yw=? And GNO=?"), {QString::number(generator), document}});
                break;
            case 6:
                // The revenue voucher: the header only.
                db.execute(QStringLiteral("Update GdDir Set STT=?,SCER=? Where Yw='1' And GNO=?"),
                           {month, number, document}, fw::dbFailOnError);
                break;
            default:
                // Generator 8 thus marks Yw 1 in both money tables, where documents are found by
                // JNO instead of GNO.
                markBoth(
                    QStringLiteral("MoneySheetDir"), QStringLiteral("MoneySheet"),
                    {QStringLiteral("Yw=? And JNO=?"), {QString::number(generator - 7), document}});
                break;
        }
    }
    return true;
}

bool CPzMaker::WriteVoucherToSource(const QString& source, const QString& oldMonth,
                                    const QString& oldNumber, const QString& newMonth,
                                    const QString& newNumber) {
    return MoveReferences(source, oldMonth, oldNumber, newMonth, newNumber);
}

bool CPzMaker::ClearVoucherInSource(const QString& source, const QString& month,
                                    const QString& number) {
    // Clearing is a move to an empty month and number; MoveReferences turns that pair into an
    // empty cost slot.
    return MoveReferences(source, month, number, QString(), QString());
}

const CPzSourceKind* CPzMaker::SourceKindOf(const QString& source) const {
    // Only the first character is compared, so text after it has no effect, and an empty source
    // has no kind.
    for (const CPzSourceKind& k : m_sourceKinds)
        if (!source.isEmpty() && source.at(0) == QChar(k.kindChar)) return &k;
    return nullptr;
}

int CPzMaker::SourceCarries(const QString& source, const QString& month, const QString& number) {
    // Answers 1 when a reference is found, 0 when there is none or the source has no kind, and -1
    // when the file could not be opened or read. Nothing is shown.
    const CPzSourceKind* kind = SourceKindOf(source);
    if (!kind) return 0;
    fw::Database related;
    if (!OpenDataFile(kind->dataSource, related)) return -1;
    try {
        // The rows that MoveReferences would point elsewhere.
        for (int i = 0; i < kind->tables.size(); ++i)
            if (QueryScalarLong(
                    &related,
                    {QStringLiteral("Select Count(*) From %1 Where %2=? And %3=?")
                         .arg(kind->tables[i], kind->dateColumns[i], kind->numberColumns[i]),
                     {month, number}}) > 0)
                return 1;
        // Kind characters '2' to '5' give generators 1 to 4; for the others the tables above have
        // already decided.
        const int generator = kind->kindChar - '1';
        if (!IsMonthly(generator)) return 0;
        // The source character does not say which month's sheet holds the slot, so the whole group
        // is searched.
        CKqParamArray sheets;
        CKqParam().ReadGroup(kCostSheetParam, sheets, &related);
        const QString wanted = RightTrimmed(CostVoucherSlot(month, number));
        for (const CKqParam& sheet : std::as_const(sheets))
            if (RightTrimmed(CostSheetSlot(sheet.CsNa, generator)) == wanted) return 1;
        return 0;
    } catch (const fw::DbError&) {
        return -1;
    }
}

bool CPzMaker::MoveReferences(const QString& source, const QString& oldMonth,
                              const QString& oldNumber, const QString& newMonth,
                              const QString& newNumber) {
    const CPzSourceKind* kind = SourceKindOf(source);
    // Manual vouchers and vouchers of other origins point at nothing.
    if (!kind) return true;
    fw::Database related;
    if (!OpenDataFile(kind->dataSource, related)) {
        ShowError(WithOpenFailure(kOpenFailed));
        return false;
    }
    return Guarded(related, [&] {
        // Rows are found by the old month and number alone, so all documents and lines that carry
        // the voucher move together. An update that touches no row is no error here.
        for (int i = 0; i < kind->tables.size(); ++i) {
            const QString& date = kind->dateColumns[i];
            const QString& number = kind->numberColumns[i];
            related.execute(QStringLiteral("Update %1 Set %2=?,%3=? Where %2=? And %3=?")
                                .arg(kind->tables[i], date, number),
                            {newMonth, newNumber, oldMonth, oldNumber}, fw::dbFailOnError);
        }
        // The slot is emptied only when month and number are both empty, as ClearVoucherInSource
        // passes them.
        const QString newSlot = newMonth.isEmpty() && newNumber.isEmpty()
                                    ? EmptyCostSlot()
                                    : CostVoucherSlot(newMonth, newNumber);
        // Runs in the same transaction as the table updates and gives the call's answer; for kinds
        // without a cost sheet it is true.
        return MoveCostSheetVoucher(kind->kindChar, CostVoucherSlot(oldMonth, oldNumber), newSlot,
                                    related);
    });
}

bool CPzMaker::MoveCostSheetVoucher(int kindChar, const QString& oldSlot, const QString& newSlot,
                                    fw::Database& db) {
    // The cost vouchers of the monthly generators 1 to 4 ('2' to '5').
    const int generator = kindChar - '1';
    if (!IsMonthly(generator)) return true;
    CKqParamArray sheets;
    CKqParam().ReadGroup(kCostSheetParam, sheets, &db);
    // Blanks at the end of the stored text are trimmed on reading, so slots
    // compare without their trailing blanks.
    const QString wanted = RightTrimmed(oldSlot);
    for (const CKqParam& sheet : sheets) {
        if (RightTrimmed(CostSheetSlot(sheet.CsNa, generator)) != wanted) continue;
        // The sheets were read into memory beforehand, so replacing a row does not disturb the
        // loop. The first sheet with the old slot is changed and the search ends.
        RewriteSheet(sheet, WithCostSheetSlot(sheet.CsNa, generator, newSlot), db);
        return true;
    }
    // No sheet held the old slot, so the user is told and the caller gets false.
    ShowError(QStringLiteral("在存货数据文件中找不到成本凭证记录！"));
    return false;
}
