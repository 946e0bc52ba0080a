/*
 * Serves the stock item code tree in two parts. CStockItemCatalog looks records up, tells groups
 * (ISGOODS "0") from stock items ("1") and words the rows and log notes. CStockItemEdit carries
 * one record through a dialog: Load fills the prefix, the working record and, for a change, the
 * old record and old tax rate; Save depends on these, so Load has to run first. Save builds the
 * new state in a separate record, writes it in one transaction and takes it over into m_record
 * after the commit.
 */
#include "generator/stockitemedit.h"

#include <QRegularExpression>
#include <cmath>

#include "base/kqutil.h"
#include "platform/db/sqltext.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "shell/kqlogtask.h"

namespace {

// A group's tax rate handed down only when it moved by more than this.
constexpr double kTaxRateMoved = 0.0001;
// A code of 13 bytes or more leaves no room for a level below it.
constexpr int kGroupCodeBytes = 13;

// An index beyond the record's values gives an empty text instead of failing.
QString Text(const CKqData& record, int field) {
    return record.m_strValues.value(field);
}

}  // namespace

// --- the catalogue

std::unique_ptr<CKqData> CStockItemCatalog::MakeRecord(const QString& code) const {
    auto record = std::make_unique<CChSubt>(code);
    record->ParseFields();
    record->SetCode(code);
    return record;
}

CKqDataArray CStockItemCatalog::ReadByName(const QString& text) const {
    CChSubt record;
    record.ParseFields();
    CKqDataArray rows;
    // The text "bolt" becomes the pattern *bolt*, which finds the word anywhere in the name. The
    // ISGOODS condition keeps groups out of the result.
    record.ReadList(m_pDB, rows, 0,
                    {QStringLiteral("Where ISGOODS='1' And NA Like ?"),
                     {QStringLiteral("*") + fw::likeLiteral(text) + QStringLiteral("*")}},
                    QStringLiteral("Order By KNO"));
    return rows;
}

bool CStockItemCatalog::IsGroup(const CKqData& record) {
    return Text(record, CChSubt::ISGOODS) == QLatin1String("0");
}

bool CStockItemCatalog::IsLeafCode(const QString& code) const {
    CChSubt record;
    return Read(code, record) && Text(record, CChSubt::ISGOODS) == QLatin1String("1");
}

bool CStockItemCatalog::IsGroupCode(const QString& code) const {
    CChSubt record;
    // Length is counted in GBK bytes, where a Chinese character takes two. At 12 bytes a "-" and
    // one more character still fit into the 14 of kLongestCode; at 13 they do not. The length test
    // comes first, so a code that is too long costs no read.
    return fw::gbk::byteLength(code) < kGroupCodeBytes && Read(code, record) && IsGroup(record);
}

QString CStockItemCatalog::GroupHeader(const QString& group) const {
    CChSubt record;
    // A group that cannot be read is shown by its bare code.
    if (group.isEmpty() || !Read(group, record)) return group;
    return group + QStringLiteral("  ") + Text(record, CChSubt::NA);
}

QStringList CStockItemCatalog::RowTexts(const CKqData& record, int notes) {
    QStringList texts{Text(record, CChSubt::KNO), Text(record, CChSubt::NA),
                      IsGroup(record) ? QStringLiteral("类组") : QStringLiteral("存货"),
                      FormatNumber(record.m_dValues.value(CChSubt::BEN), 0, 2, 2),
                      FormatNumber(record.m_dValues.value(CChSubt::TAXRATE), 0, 0, 4)};
    // Relies on the note fields following NT0 without a gap; a count beyond the record's fields
    // yields empty texts.
    for (int i = 0; i < notes; ++i) texts << Text(record, CChSubt::NT0 + i);
    return texts;
}

QString CStockItemCatalog::DeleteNote(const CKqData& record) const {
    return QStringLiteral("删除：") + record.Code();
}

QString CStockItemCatalog::MoveNote(const CKqData& from, const CKqData& to) const {
    return QStringLiteral("移动：%1->%2").arg(from.Code(), to.Code());
}

QString CStockItemCatalog::CopyNote(const QString& sourceFile, const CKqData& from,
                                    const QString& file, const CKqData& to) const {
    return QStringLiteral("复制：%1 %2->%3 %4").arg(sourceFile, from.Code(), file, to.Code());
}

// --- the edit

CStockItemEdit::CStockItemEdit(fw::Database* db, const QString& group, const QString& code,
                               bool isNew, bool isItem)
    : m_bItem(isItem), m_bNew(isNew), m_pDB(db), m_strGroup(group), m_strCode(code) {
    m_record.ParseFields();
    m_old.ParseFields();
}

bool CStockItemEdit::Load() {
    CStockItemCatalog catalog(m_pDB);
    m_strPrefix = m_strGroup.isEmpty() ? QString() : m_strGroup + QStringLiteral("-");
    if (m_bNew) {
        // A new record starts as a copy of the template, when there is one.
        CChSubt templ;
        templ.ParseFields();
        // When the template is missing, the record simply stays blank.
        if (catalog.Read(m_strCode, templ)) m_record.Assign(templ);
        CChSubt group(m_strGroup);
        group.ParseFields();
        // For the group "01-02" the prefix is "01-02-", six characters, which leaves 14 - 6 = 8
        // for the code part.
        m_nCodeLength = kLongestCode - int(m_strPrefix.size());
        m_strCodePart = group.GetNextCode(m_pDB).mid(m_strPrefix.size());
        // A proposal that is too long keeps its last characters, the ones that differ between
        // neighbouring codes.
        if (m_strCodePart.size() > m_nCodeLength)
            m_strCodePart = m_strCodePart.right(m_nCodeLength);
        // Set after the template was copied, because the template may be a group while a stock
        // item is being added, or the reverse.
        m_record.m_strValues[CChSubt::ISGOODS] =
            m_bItem ? QStringLiteral("1") : QStringLiteral("0");
    } else {
        if (!catalog.Read(m_strCode, m_record)) return false;
        // Modify needs the record as it was before the change, since the code itself may be
        // edited.
        m_old.Assign(m_record);
        m_bItem = Text(m_record, CChSubt::ISGOODS) == QLatin1String("1");
        m_strCodePart = m_strCode.mid(m_strPrefix.size());
        // With the part "02" and an answer of 8 from GetMaxCodeLength, the part may have 2 - 8 +
        // 14 = 8 characters: it can grow by the 6 still free up to kLongestCode.
        m_nCodeLength = int(m_strCodePart.size()) - m_record.GetMaxCodeLength(m_pDB) + kLongestCode;
        m_dOldTaxRate = m_record.m_dValues.value(CChSubt::TAXRATE);
    }
    m_strCost = FieldNumber(m_record.m_dValues.value(CChSubt::BEN));
    m_strTaxRate = FieldNumber(m_record.m_dValues.value(CChSubt::TAXRATE));
    return true;
}

QString CStockItemEdit::Caption() const {
    if (m_bNew) return m_bItem ? QStringLiteral("新增存货...") : QStringLiteral("新增类组...");
    return m_bItem ? QStringLiteral("修改存货...") : QStringLiteral("修改类组...");
}

QString CStockItemEdit::FieldNumber(double value) {
    // Up to four decimals, so that a stored rate comes back unchanged.
    return FormatNumber(value, 0, 2, 4).remove(QLatin1Char(','));
}

bool CStockItemEdit::IsTaxRateAllowed(double rate) {
    // The small margins at both ends absorb rounding: 100.0005 passes, 100.01 is refused.
    return rate >= -0.000001 && rate <= 100.001;
}

CRelatedEditOutcome CStockItemEdit::Save(const QString& codePart, const QString& name,
                                         const QString& cost, const QString& taxRate,
                                         const QStringList& notes) {
    // The code part's leading whole number, without leading zeros.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+)"));
    // " 007a" gives 7 and "abc" gives 0. A number too large for 64 bits also ends as 0, which is
    // what toLongLong returns on failure.
    const QRegularExpressionMatch match = leading.match(codePart);
    m_strCodePart = QString::number(match.hasMatch() ? match.captured(1).toLongLong() : 0);

    // Works on a copy, so a refused save leaves m_record as it was loaded.
    CChSubt record;
    record.ParseFields();
    record.Assign(m_record);
    record.SetCode(m_strPrefix + m_strCodePart);
    record.m_strValues[CChSubt::NA] = name;
    // A group carries no reference cost, so whatever was passed for it is replaced by 0.
    record.m_dValues[CChSubt::BEN] = m_bItem ? StrToDouble(cost) : 0;
    record.m_dValues[CChSubt::TAXRATE] = StrToDouble(taxRate);
    // Surplus notes are ignored; fields for which no note was passed keep their loaded text.
    for (int i = 0; i < notes.size() && i < CChSubt::kNotes; ++i)
        record.m_strValues[CChSubt::NT0 + i] = notes.at(i);
    if (!IsTaxRateAllowed(record.m_dValues.at(CChSubt::TAXRATE)))
        return {false, QStringLiteral("税率不合理！"), kTaxRateId};

    // The returns before commit() leave the transaction uncommitted. The tax rate cascade runs
    // inside it too, so a group and the records below it change together.
    fw::Transaction transaction(*m_pDB);
    if (m_bNew) {
        if (!record.Insert(m_pDB, true)) return {false, QString(), kCodePartId};
    } else {
        if (!record.Modify(m_pDB, m_old, true)) return {false, QString(), kCodePartId};
        // A group going from 13 to 9 hands its rate down; a difference of 0.00005 does not count
        // as a change.
        if (!m_bItem &&
            std::fabs(record.m_dValues.at(CChSubt::TAXRATE) - m_dOldTaxRate) > kTaxRateMoved)
            record.CascadeTaxRate(m_pDB);
    }
    transaction.commit();
    m_record.Assign(record);
    // Logged after the commit, so a refused save leaves no entry. m_old still holds the code from
    // before the change.
    CKqLogTask(CStockItemCatalog::kLogOperation,
               m_bNew ? QStringLiteral("增加：") + record.Code()
                      : QStringLiteral("修改：%1->%2").arg(m_old.Code(), record.Code()));
    return {true, QString(), 0};
}
