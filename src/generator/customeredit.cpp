/*
 * Supplies the names, row texts and log notes of the party tree, and carries one party or group
 * through editing. Load fills the prefix, segment and record; Save joins the prefix to the entered
 * segment, writes the row through the record base and logs it. Load must run before Save, which
 * builds on the record, the prefix and, for a change, the old row.
 */
#include "generator/customeredit.h"

#include <QRegularExpression>

#include "shell/kqlogtask.h"

namespace {

QString Text(const CKqData& record, int field) {
    return record.m_strValues.value(field);
}

}  // namespace

// --- the catalogue

QStringList CCustomerCatalog::KindNames() {
    // The position is the kind number that YW stores, so the order is fixed and the count has to
    // match kKinds.
    return {QStringLiteral("购货客户"), QStringLiteral("销货客户"), QStringLiteral("零售点"),
            QStringLiteral("存货领用单位")};
}

std::unique_ptr<CFrd> CCustomerCatalog::MakeRecordOfKind(int kind, const QString& code) {
    auto record = std::make_unique<CFrd>(QString::number(kind), code);
    record->ParseFields();
    return record;
}

std::unique_ptr<CKqData> CCustomerCatalog::MakeRecord(const QString& code) const {
    return MakeRecordOfKind(m_nKind, code);
}

bool CCustomerCatalog::IsParty(const CKqData& record) {
    return Text(record, CFrd::FNO) == QLatin1String("1");
}

// A code without a row is no group, whatever FNO the unread record holds, so the result of Read is
// tested first.
bool CCustomerCatalog::IsGroupCode(const QString& code) const {
    CFrd record;
    record.ParseFields();
    return Read(code, record) && !IsParty(record);
}

QString CCustomerCatalog::GroupHeader(const QString& group) const {
    CFrd record;
    record.ParseFields();
    if (group.isEmpty()) return QString();
    Read(group, record);
    return group + QStringLiteral("：") + Text(record, CFrd::NA);
}

QStringList CCustomerCatalog::RowTexts(const CKqData& record, int attributes) {
    const bool party = IsParty(record);
    QStringList texts{Text(record, CFrd::KNO), Text(record, CFrd::NA),
                      party ? QStringLiteral("客户") : QStringLiteral("类组")};
    // Attribute i is field NT0 + i. A group gets empty texts instead, so both sorts of row have
    // equally many columns: attributes = 2 gives five texts either way.
    for (int i = 0; i < attributes; ++i) texts << (party ? Text(record, CFrd::NT0 + i) : QString());
    return texts;
}

QString CCustomerCatalog::DeleteNote(const CKqData& record) const {
    return QStringLiteral("删除：%1_%2").arg(Text(record, CFrd::YW), record.Code());
}

QString CCustomerCatalog::MoveNote(const CKqData& from, const CKqData& to) const {
    return QStringLiteral("移动：%1_%2->%3_%4")
        .arg(Text(from, CFrd::YW), from.Code(), Text(to, CFrd::YW), to.Code());
}

// One arg call fills all places in a single pass, so a "%1" inside a file name or code is not
// replaced in turn.
QString CCustomerCatalog::CopyNote(const QString& sourceFile, const CKqData& from,
                                   const QString& file, const CKqData& to) const {
    return QStringLiteral("复制：%1 %2_%3->%4 %5_%6")
        .arg(sourceFile, Text(from, CFrd::YW), from.Code(), file, Text(to, CFrd::YW), to.Code());
}

// --- the edit

CCustomerEdit::CCustomerEdit(fw::Database* db, int kind, const QString& code, const QString& group,
                             bool isNew, bool isParty)
    : m_bParty(isParty),
      m_bNew(isNew),
      m_pDB(db),
      m_nKind(kind),
      m_strCode(code),
      m_strGroup(group) {
    m_record.ParseFields();
    m_old.ParseFields();
}

bool CCustomerEdit::Load() {
    CCustomerCatalog catalog(m_pDB, m_nKind);
    m_strPrefix = m_strGroup.isEmpty() ? QString() : m_strGroup + QStringLiteral("-");
    // A new item starts as a copy of the row the directory passed.
    const bool found = catalog.Read(m_strCode, m_record);
    // Set after Read, so that a new record has its kind even when no row was there to copy.
    m_record.m_strValues[CFrd::YW] = catalog.KindText();
    if (m_bNew) {
        // The prefix uses up part of the 14 characters: group "01" gives "01-" and leaves 11.
        m_nSegmentLength = kLongestCode - int(m_strPrefix.size());
        CFrd group(catalog.KindText(), m_strGroup);
        group.ParseFields();
        m_strSegment = group.GetNextCode(m_pDB).mid(m_strPrefix.size());
        // When the proposed segment is too long, its last characters are kept, as the counting end
        // of the code.
        if (m_strSegment.size() > m_nSegmentLength)
            m_strSegment = m_strSegment.right(m_nSegmentLength);
        m_record.m_strValues[CFrd::FNO] = m_bParty ? QStringLiteral("1") : QStringLiteral("0");
        // Groups hold no attributes.
        if (!m_bParty)
            for (int i = 0; i < CFrd::kAttributes; ++i) m_record.m_strValues[CFrd::NT0 + i].clear();
        return true;
    }
    if (!found) return false;
    // The row as read, kept apart from m_record: Modify takes it as the old state, and the log
    // names its code.
    m_old.Assign(m_record);
    // For an existing row the stored FNO decides, not the flag given to the constructor.
    m_bParty = CCustomerCatalog::IsParty(m_record);
    m_strSegment = m_strCode.mid(m_strPrefix.size());
    // The segment may grow by what GetMaxCodeLength leaves free of the 14 characters: a segment of
    // 3 with a length of 10 gives 3 + 14 - 10 = 7.
    m_nSegmentLength = int(m_strSegment.size()) + kLongestCode - m_record.GetMaxCodeLength(m_pDB);
    return true;
}

QString CCustomerEdit::Caption() const {
    if (m_bNew) return m_bParty ? QStringLiteral("新增客户...") : QStringLiteral("新增类组...");
    return m_bParty ? QStringLiteral("修改客户...") : QStringLiteral("修改类组...");
}

CRelatedEditOutcome CCustomerEdit::Save(const QString& segment, const QString& name,
                                        const QStringList& attributes) {
    // The segment's leading whole number; "0" when it does not start with one.
    static const QRegularExpression leading(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch match = leading.match(segment);
    // Leading zeros and trailing text drop out, so "007x" gives "7". Digits beyond the 64-bit
    // range also give "0", because toLongLong answers 0 on overflow.
    m_strSegment = QString::number(match.hasMatch() ? match.captured(1).toLongLong() : 0);

    // The changes go into a copy, so m_record stays as loaded when the base refuses the row.
    CFrd record;
    record.ParseFields();
    record.Assign(m_record);
    record.SetCode(m_strPrefix + m_strSegment);
    record.m_strValues[CFrd::NA] = name;
    // Texts past the tenth are ignored, and attributes without a text keep the value copied from
    // m_record.
    if (m_bParty)
        for (int i = 0; i < attributes.size() && i < CFrd::kAttributes; ++i)
            record.m_strValues[CFrd::NT0 + i] = attributes.at(i);
    const bool saved = m_bNew ? record.Insert(m_pDB, true) : record.Modify(m_pDB, m_old, true);
    // The base has already shown its reason, so the outcome carries no text, only the segment's
    // id.
    if (!saved) return {false, QString(), kSegmentId};
    m_record.Assign(record);
    const QString kind = Text(record, CFrd::YW);
    CKqLogTask(CCustomerCatalog::kLogOperation,
               m_bNew ? QStringLiteral("增加：%1_%2").arg(kind, record.Code())
                      : QStringLiteral("修改：%1_%2->%3_%4")
                            .arg(Text(m_old, CFrd::YW), m_old.Code(), kind, record.Code()));
    return {true, QString(), 0};
}
