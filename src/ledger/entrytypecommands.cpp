/*
 * Carries out the operations on entry types: list texts, copy and paste, checking dialog fields,
 * storing, deleting, and testing vouchers or the types themselves. CheckEntryTypeFields builds a
 * type from dialog texts, and StoreEntryType writes one without checking its fields again; pasted
 * types go to Insert with only the code examined. Changes to the table are logged after they
 * succeed. The two checks at the end leave the matching to CEntryType and report by message box.
 */
#include "ledger/entrytypecommands.h"

#include "base/kqutil.h"
#include "base/smallutil.h"
#include "ledger/ledgermodule.h"
#include "ledger/voucherhead.h"
#include "platform/sys/interaction.h"
#include "shell/kqlogtask.h"

namespace {

// One row of EntryTypeListTexts; both rules share a single text of up to two symbols.
constexpr int kFieldsPerType = 5;
const QChar kForbidden(0x00D7);  // ×
const QChar kTakes(0x221A);      // √

// Entry types have no operation category of their own; their changes are
// logged with the entry templates', the ledger's category of entries.
void Log(const QString& note) {
    CKqLogTask(LedgerModule::kModuleNo, LedgerModule::OpEntryTemplates, note);
}

// NotTested has no symbol, so "√" alone stands for an entry that takes amounts and a reverse that
// is not tested.
QString RuleSymbol(int rule) {
    if (rule == CEntryType::Forbidden) return QString(kForbidden);
    if (rule == CEntryType::TakesAmount) return QString(kTakes);
    return QString();
}

int RuleOfSymbol(const QString& symbols, int at) {
    // A missing or unknown symbol reads as NotTested, which is what RuleSymbol leaves out in the
    // second place.
    if (at >= symbols.size()) return CEntryType::NotTested;
    if (symbols.at(at) == kForbidden) return CEntryType::Forbidden;
    if (symbols.at(at) == kTakes) return CEntryType::TakesAmount;
    return CEntryType::NotTested;
}

// The code typed or pasted, read as a number and written with four digits;
// empty for no number, 0 or more than four digits.
QString PaddedCode(const QString& text) {
    QString code = text.trimmed();
    if (!RepadNumber(code, 4)) return QString();
    return code;
}

// The name loses blanks, tabs and line breaks at both ends.
QString TrimmedName(const QString& name) {
    return TrimChars(name, QStringLiteral(" \t\r\n"));
}

QString TrimmedPatterns(const QString& patterns) {
    return TrimChars(patterns, QStringLiteral(" "));
}

QString Named(const CEntryType& type) {
    // One arg call with both texts keeps a %1 or %2 inside a code or name from being replaced in
    // turn.
    return QStringLiteral("(%1)%2").arg(type.m_strCode, type.m_strName);
}

// A use rule of the entry counts as broken when the entry occurs more often
// than the rule allows; a rule above 1 is broken by every voucher.
bool EntryBroken(int rule, int count) {
    return (rule == CEntryType::Forbidden && count > 0) ||
           (rule == CEntryType::TakesAmount && count > 1) || rule > CEntryType::TakesAmount;
}

bool ReverseBroken(int rule, int count) {
    return (rule == CEntryType::Forbidden && count > 0) ||
           (rule == CEntryType::TakesAmount && count > 1);
}

}  // namespace

QStringList EntryTypeListTexts(const CEntryType& type) {
    return {type.m_strCode, RuleSymbol(type.m_nUse) + RuleSymbol(type.m_nReverseUse),
            type.m_strName, type.m_strDebit, type.m_strCredit};
}

CEntryType EntryTypeOfListTexts(const QStringList& texts) {
    CEntryType type;
    // value() gives an empty text for a missing field, so a short list leaves empty members rather
    // than failing.
    type.m_strCode = texts.value(0);
    const QString symbols = texts.value(1);
    type.m_nUse = RuleOfSymbol(symbols, 0);
    type.m_nReverseUse = RuleOfSymbol(symbols, 1);
    type.m_strName = texts.value(2);
    type.m_strDebit = texts.value(3);
    type.m_strCredit = texts.value(4);
    return type;
}

QString EntryTypesClipboardText(const QList<QStringList>& rows) {
    QString text;
    // Each field, the last included, ends with a line break; the parser depends on this, and on
    // fields holding no line break of their own.
    for (const QStringList& row : rows)
        for (const QString& field : row) text += field + QLatin1Char('\n');
    return text;
}

QList<CEntryType> ParseEntryTypesClipboardText(const QString& text) {
    QList<CEntryType> types;
    const int n = CountFields(text, QLatin1Char('\n'));
    // Five line breaks per type are required, or nothing is pasted. Two types have 10 breaks,
    // hence 11 pieces with an empty last one.
    if (n - 1 <= 0 || (n - 1) % kFieldsPerType != 0) return types;
    const QStringList fields = text.split(QLatin1Char('\n'));
    // The strict comparison leaves the empty last piece out: with 11 pieces, at takes 0 and 5, and
    // 10 + 5 < 11 fails.
    for (int at = 0; at + kFieldsPerType < int(fields.size()); at += kFieldsPerType)
        types.append(EntryTypeOfListTexts(fields.mid(at, kFieldsPerType)));
    return types;
}

QStringList PasteEntryTypes(const QList<CEntryType>& types, fw::Database* db) {
    QStringList inserted;
    for (CEntryType type : types) {
        type.m_strCode = PaddedCode(type.m_strCode);
        // A code that is unusable or already stored is replaced by a fresh one. GetNextCode reads
        // the table each time round, so two such types get, say, 0008 and 0009 once the first is
        // inserted.
        if (type.m_strCode.isEmpty() || CEntryType().Load(type.m_strCode, db))
            type.m_strCode = CEntryType::GetNextCode(db);
        if (type.Insert(db)) inserted << type.m_strCode;
    }
    if (!inserted.isEmpty())
        Log(QStringLiteral("粘贴分录类型：") + inserted.join(QLatin1Char(' ')));
    return inserted;
}

void DeleteEntryType(const QString& code, fw::Database* db) {
    // An engine error throws out of Delete, so no deletion is logged for it.
    CEntryType::Delete(code, db);
    Log(QStringLiteral("删除分录类型：") + code);
}

QString CheckEntryTypePatterns(const QString& patterns, bool debit) {
    const QString side = debit ? QStringLiteral("借") : QStringLiteral("贷");
    bool bad = patterns.isEmpty() || patterns.startsWith(QLatin1Char(';')) ||
               patterns.startsWith(QLatin1Char('-')) || patterns.endsWith(QLatin1Char(';')) ||
               patterns.endsWith(QLatin1Char('-'));
    // Besides the ends tested above, these pairs rule out an empty alternative or an empty part
    // between dashes. "101;;102" fails on ";;", and "101-01" is refused too, because of "-0".
    for (const char* pair : {";;", ";-", "-;", "--", "-0"})
        bad = bad || patterns.contains(QLatin1String(pair));
    return bad ? QStringLiteral("%1方科目不合适！").arg(side) : QString();
}

// Checks run in the order code, name, debit patterns, use, credit patterns, reverse use, and stop
// at the first refusal, whose field is returned. The type is written only after the last check, so
// a refusal leaves it unchanged.
EntryTypeField CheckEntryTypeFields(const CEntryTypeFields& fields, CEntryType& type) {
    const QString code = PaddedCode(fields.code);
    if (code.isEmpty()) {
        fw::messageBox(QStringLiteral("代码为空或代码不合适！"), QString(), fw::MsgIcon::Error);
        return EntryTypeField::Code;
    }
    const QString name = TrimmedName(fields.name);
    if (name.isEmpty()) {
        fw::messageBox(QStringLiteral("名称不能为空！"), QString(), fw::MsgIcon::Warning);
        return EntryTypeField::Name;
    }
    struct Side {
        QString patterns;
        int rule;
        // Number of choices: 2 lets the entry be Forbidden or TakesAmount, 3 also lets the reverse
        // be NotTested.
        int rules;
        bool debit;
        EntryTypeField patternField;
        EntryTypeField ruleField;
    };
    const Side sides[] = {
        {TrimmedPatterns(fields.debit), fields.use, 2, true, EntryTypeField::Debit,
         EntryTypeField::Use},
        {TrimmedPatterns(fields.credit), fields.reverseUse, 3, false, EntryTypeField::Credit,
         EntryTypeField::ReverseUse},
    };
    for (const Side& side : sides) {
        const QString refusal = CheckEntryTypePatterns(side.patterns, side.debit);
        if (!refusal.isEmpty()) {
            fw::messageBox(refusal, QString(), fw::MsgIcon::Error);
            return side.patternField;
        }
        if (side.rule < 0 || side.rule >= side.rules) {
            fw::messageBox(QStringLiteral("分录使用情况不正确！"), QString(), fw::MsgIcon::Warning);
            return side.ruleField;
        }
    }
    type.m_strCode = code;
    type.m_strName = name;
    type.m_strDebit = sides[0].patterns;
    type.m_strCredit = sides[1].patterns;
    type.m_nUse = fields.use;
    type.m_nReverseUse = fields.reverseUse;
    return EntryTypeField::None;
}

int StoreEntryType(const CEntryType& type, int mode, const QString& oldCode, fw::Database* db) {
    // Insert and Update are not const, so a copy is needed. Mode 1 inserts; any other mode updates
    // the row of oldCode.
    CEntryType stored = type;
    if (mode == 1) {
        if (!stored.Insert(db)) return 0;
        Log(QStringLiteral("新增分录类型：") + Named(type));
        return 1;
    }
    if (!stored.Update(oldCode, db)) return 0;
    QString note = QStringLiteral("修改分录类型：");
    if (oldCode != type.m_strCode) note += QStringLiteral("(%1)改为").arg(oldCode);
    Log(note + Named(type));
    return 1;
}

int CheckVouchersAgainstEntryTypes(const CEntryTypeArray& types, fw::Database* db) {
    bool correct = true;
    for (int m = 1; m <= 12; ++m) {
        const QString month = QString::number(m).rightJustified(2, QLatin1Char('0'));
        CVoucherHeadArray heads;
        LoadVoucherHeads({QStringLiteral("TT=?"), {month}}, heads, db);
        // The month's lines in one read: a voucher at a time would ask the
        // file once per voucher.
        QHash<QString, CVoucherLineArray> monthLines;
        if (heads.GetSize() > 0) ReadMonthVoucherLines(month, monthLines, db);
        for (const CVoucherHead& head : heads) {
            const CVoucherLineArray lines = monthLines.value(VoucherNumberKey(head.m_strNumber));
            for (const CEntryType& type : types) {
                bool broken = EntryBroken(
                    type.m_nUse,
                    CEntryType::CountMatchingLines(type.m_strDebit, type.m_strCredit, lines));
                // The reverse is tested only if the entry passed, so a type is reported at most
                // once per voucher.
                if (!broken && type.m_nReverseUse <= CEntryType::TakesAmount)
                    broken = ReverseBroken(
                        type.m_nReverseUse,
                        CEntryType::CountMatchingLines(type.m_strCredit, type.m_strDebit, lines));
                if (!broken) continue;
                correct = false;
                // Stopping returns -1 at once, without the closing message; going on keeps correct
                // at false, and the run ends in 0.
                if (!fw::askYesNo(QStringLiteral("凭证%1_%2不符合：\n(%3)%4\n对分录的限制！\n\t"
                                                 "继续检测吗？")
                                      .arg(head.m_strMonth, head.m_strNumber, type.m_strCode,
                                           type.m_strName)))
                    return -1;
            }
        }
    }
    fw::messageBox(correct ? QStringLiteral("检测完毕，结果正确！")
                           : QStringLiteral("检测完毕，结果不正确！"));
    return correct ? 1 : 0;
}

bool CheckEntryTypesOverlap(const CEntryTypeArray& types) {
    int first = 0;
    int second = 0;
    // FindOverlap returns 1 when nothing overlaps and sets the indexes only with 0, so they are
    // read after this test.
    if (CEntryType::FindOverlap(types, first, second)) {
        fw::messageBox(QStringLiteral("检测完毕，符合唯一性！"));
        return true;
    }
    const CEntryType& a = types.GetAt(first);
    const CEntryType& b = types.GetAt(second);
    fw::messageBox(QStringLiteral("(%1)%2\n  和\n(%3)%4\n存在交叉部份！")
                       .arg(a.m_strCode, a.m_strName, b.m_strCode, b.m_strName),
                   QString(), fw::MsgIcon::Error);
    return false;
}
