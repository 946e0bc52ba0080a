/*
 * Answers the shell for the general ledger from constant tables and thin calls into the ledger's
 * other classes. It keeps no state of its own: most database work uses the connection passed in,
 * while the text export and import take the current one from GetCurDatabase. LedgerModuleOf
 * forwards its overrides to these functions, so both kinds of module give the same answers. Lists
 * are handed back as parallel lists matched by position and appended to what the caller passed in.
 */
#include "ledger/ledgercoremodule.h"

#include <QDir>

#include "base/kqdbset.h"
#include "ledger/ledgerfunctions.h"
#include "ledger/ledgersql.h"
#include "ledger/ledgertables.h"
#include "ledger/ledgertext.h"
#include "ledger/pendingsourcemark.h"
#include "ledger/yearcarry.h"
#include "ledger/zwsubt.h"
#include "platform/db/sqltext.h"
#include "platform/sys/interaction.h"
#include "shell/kqprintformat.h"
#include "shell/kqvar.h"
#include "shell/operatorhost.h"
#include "shell/yeardatafile.h"

namespace {

struct Pair {
    const char* code;
    const char* name;
};

// GetRightsList hands the rows on in this order, not sorted by code: "32" comes between "20" and
// "21".
constexpr Pair kRights[] = {
    {"01", "会计账簿"},
    {"06", "账簿余额及发生额表"},
    {"07", "分类账记录搜索"},
    {"08", "利息表计算"},
    {"09", "会计科目查询、打印"},
    {"11", "会计科目设置"},
    {"12", "年初会计科目余额"},
    {"14", "凭证查询"},
    {"15", "凭证汇总"},
    {"16", "凭证制作"},
    {"17", "凭证复核登账"},
    {"18", "取消凭证复核"},
    {"19", "结账"},
    {"20", "凭证分类设置"},
    {"32", "分录类型"},
    {"21", "凭证分录模板引用"},
    {"22", "凭证分录模板设置"},
    {"23", "分录模板变量表"},
    {"24", "结转汇兑损益"},
    {"25", "用凭证生成器生成凭证"},
    {"26", "设置凭证生成器的数据源文件"},
    {"27", "设置凭证生成器的数据关联"},
    {"28", "选择在使用凭证生成器"},
    {"29", "固定资产卡片查询"},
    {"30", "固定资产卡片编辑"},
    {"31", "计提固定资产折旧"},
};

struct Numbered {
    int number;
    const char* name;
};

// The numbers 8 to 10 come twice; the log names a number by its first entry.
constexpr Numbered kOperations[] = {
    {0, "会计科目设置"},
    {1, "会计科目年初余额"},
    {2, "凭证分类设置"},
    {3, "分录模板"},
    {4, "结账"},
    {5, "记账凭证操作"},
    {6, "结转汇兑损益"},
    {7, "分录模板变量表"},
    {8, "用凭证生成器生成凭证"},
    {9, "设置凭证生成器的数据源文件"},
    {10, "选择在使用凭证生成器"},
    {8, "用凭证生成器生成凭证"},
    {9, "设置凭证生成器的数据源文件"},
    {10, "设置凭证生成器的数据关联"},
    {11, "选择在使用凭证生成器"},
};

// The tables hold narrow literals so that they can be constexpr; their Chinese names decode
// correctly only when the compiler stores such literals as UTF-8.
QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Margins, rows, fonts and column widths keep what the format already holds, so each caller sets
// those it needs.
void Landscape(CKqPrintFormat& format) {
    format.m_nPageWidth = 2970;
    format.m_nPageLength = 2100;
    format.m_nPageCopies = 0;
}

// The books and tables of kinds 102, 105, 106 and 260: eight columns, or
// fourteen with their smaller fonts.
void BookLayout(CKqPrintFormat& format, bool narrow) {
    Landscape(format);
    format.m_nPageBottom = 150;
    format.m_nPageRow = 22;
    if (narrow) {
        format.m_font[2].lfHeight = -14;
        SetPrintWidths(format, {3, 3, 4, 40, 12, 12, 2, 12});
    } else {
        // A negative lfHeight gives the character height, so -10 is smaller than -14. The fourteen
        // widths add up to 156 against 88 for the eight columns, which is why three fonts are set
        // smaller here, while the narrow layout sets only font 2.
        format.m_font[1].lfHeight = -12;
        format.m_font[2].lfHeight = -10;
        format.m_font[3].lfHeight = -12;
        SetPrintWidths(format, {3, 3, 4, 36, 12, 12, 12, 12, 12, 12, 2, 12, 12, 12});
    }
}

}  // namespace

QString LedgerModuleAnswers::TabLabel() {
    return QStringLiteral("复式账");
}

void LedgerModuleAnswers::CreateTables(fw::Database* db) {
    // The tables come first: when creating them throws, Finish is not reached.
    CreateLedgerTables(db);
    // A generated voucher whose documents a crash kept from being marked.
    CPendingSourceMark::Finish(db);
}

void LedgerModuleAnswers::InsertDefaults(fw::Database* db, int /*year*/) {
    CKqVarList variables(LedgerModule::kModuleNo, 0);
    GetDefaultVariables(variables);
    SaveVars(variables, db);
    QVector<int> kinds;
    // Kinds 103, 104 and 108 fall in this range though GetDefaultPageSetup has no case for them;
    // kind 260 has a case there but is not written here.
    for (int kind = 100; kind <= 109; ++kind) kinds << kind;
    WriteDefaultPrintFormats(db, kinds);
}

void LedgerModuleAnswers::GetRightsList(QStringList& codes, QStringList& names) {
    for (const Pair& right : kRights) {
        codes << QString::fromLatin1(right.code);
        names << Text(right.name);
    }
}

void LedgerModuleAnswers::GetSettingsList(QStringList& codes, QStringList& names) {
    codes << QStringLiteral("0002");
    names << QStringLiteral("外币账户设置");
}

void LedgerModuleAnswers::GetReferences(const QString& key, QStringList& tables,
                                        QStringList& columns) {
    if (key != QLatin1String("OPR")) return;
    // Table and column pair up by position, so cerdir is named twice, once for opp and once for
    // opn. A new reference needs an entry in both lists.
    tables << QStringLiteral("cerdir") << QStringLiteral("cerdir") << QStringLiteral("P0");
    columns << QStringLiteral("opp") << QStringLiteral("opn") << QStringLiteral("opno");
}

void LedgerModuleAnswers::GetDefaultPageSetup(int kind, const QString& mode,
                                              CKqPrintFormat& format) {
    // Only the number at the start of the mode text counts, and only kinds 102, 105, 106 and 260
    // use it.
    const int m = static_cast<int>(fw::leadingNumber(mode));
    switch (kind) {
        case 100:
            Landscape(format);
            format.m_nPageLeft = 600;
            format.m_nPageTop = 500;
            format.m_nPageRight = 200;
            format.m_nPageBottom = 450;
            format.m_nPageRow = 22;
            format.m_font[2].lfHeight = -14;
            SetPrintWidths(format, {30, 40, 12, 12});
            break;
        case 101:
            Landscape(format);
            SetPrintWidths(format, {20, 40, 12, 12});
            break;
        case 105:
        case 106:
            // Whole-number division: modes 0 to 3 give 0 and take the eight columns, while mode 4
            // gives 1 and takes the fourteen.
            BookLayout(format, m / 4 == 0);
            break;
        case 102:
        case 260:
            // Modes 0 and 9 to 12 take the eight columns; 1 to 8 and those from 13 up take the
            // fourteen.
            BookLayout(format, m == 0 || (m >= 9 && m <= 12));
            break;
        case 107:
            SetPrintWidths(format, {3, 3, 4, 30, 35, 2, 12});
            break;
        case 109:
            SetPrintWidths(format, {14, 42, 4, 4, 8, 10});
            break;
        default:
            // A kind without a case leaves the format as the caller passed it.
            break;
    }
}

bool LedgerModuleAnswers::CanChangeOpeningPeriodOf(fw::Database* db, int dateNo,
                                                   const QString& newDate, const QString& oldDate) {
    // The dates are compared as text, so they must be written in a form that sorts by time. An
    // unchanged or earlier year end goes on to the count below.
    if (dateNo == 13 && oldDate < newDate) return true;
    if (!db || !db->isOpen()) return true;
    // The range is asked for both ways round because the new date may lie before or after the old
    // one. Moving from 1 January to 1 February, the first pair asks for dates from February up to
    // January and finds none, and the second finds the vouchers between. Both ends count, so a
    // single voucher dated on either day refuses the change.
    const int vouchers = QueryScalarLong(
        db, {QStringLiteral("Select Count(*) From CerDir Where (T>=? And T<=?) Or (T>=? And T<=?)"),
             {newDate, oldDate, oldDate, newDate}});
    if (vouchers > 0) {
        fw::messageBox(QStringLiteral("在修改的范围内已有会计记录，修改失败!"), QString(),
                       fw::MsgIcon::None);
        return false;
    }
    return true;
}

void LedgerModuleAnswers::ChangeOpeningPeriodOf(fw::Database* db, int dateNo,
                                                const QString& newDate) {
    // Other dates of the calendar leave the opening lines as they are.
    if (dateNo != 1) return;
    if (!db || !db->isOpen()) return;
    // One transaction covers both tables, so that P0 and PM do not end up with different opening
    // dates when the second update fails.
    fw::Transaction transaction(*db);
    for (const char* table : {"P0", "PM"})
        db->execute(QStringLiteral("Update %1 Set T=?,CER='' Where ").arg(QLatin1String(table)) +
                        OpeningLineCondition(),
                    {newDate});
    transaction.commit();
}

QString LedgerModuleAnswers::WriteExportDescriptor() {
    fw::Database* db = GetCurDatabase();
    return db && db->isOpen() ? CLedgerText::WriteExportDescriptor(db) : QString();
}

void LedgerModuleAnswers::ExportText() {
    // The export command names every file that was not written; a chart the
    // text cannot carry is said here, as nothing of the ledger is written.
    fw::Database* db = GetCurDatabase();
    if (!db || !db->isOpen()) return;
    // Checked before anything is written, so a clash leaves no partial ledger text behind.
    const QString clash = ExportCodeClash(db);
    if (!clash.isEmpty()) {
        fw::messageBox(clash, QString(), fw::MsgIcon::Error);
        return;
    }
    CLedgerText::ExportText(db, QDir::currentPath());
}

QString LedgerModuleAnswers::ImportText(const QString& descriptor) {
    fw::Database* db = GetCurDatabase();
    // Without an open data file nothing is imported and the answer is an empty text.
    if (!db || !db->isOpen()) return QString();
    return CLedgerText::ImportText(descriptor, db, QDir::currentPath());
}

void LedgerModuleAnswers::GetTransferTables(QVector<int>& numbers, QStringList& captions,
                                            QStringList& tables) {
    CYearCarry::GetTransferTables(numbers, captions, tables);
}

void LedgerModuleAnswers::TransferTable(int hundreds, int rest, fw::Database* source,
                                        fw::Database* target,
                                        const std::function<void(const QString&)>& progress) {
    // The progress function may be empty, as LedgerModuleOf passes it; calling an empty
    // std::function throws, so it has to be tested before use.
    const QStringList skipped = CYearCarry::TransferTable(hundreds, rest, source, target, progress);
    if (skipped.isEmpty()) return;
    // The chart's item names the accounts themselves, the balances' their balances.
    const QString heading = hundreds == 0 && rest == 0 ? QStringLiteral("以下科目未结转：\n")
                                                       : QStringLiteral("以下科目的余额未结转：\n");
    fw::messageBox(heading + skipped.join(u'\n'), QString(), fw::MsgIcon::Warning);
}

int LedgerModuleAnswers::CallFormulaFunction(CCaculate* caller, const QString& name,
                                             const QString& arguments, QString& value, int& type) {
    return CLedgerFunctions::Call(caller, name, arguments, value, type);
}

void LedgerModuleAnswers::GetDefaultVariables(CKqVarList& variables) {
    // InsertDefaults saves this same list, so a variable added here also goes into the defaults it
    // writes.
    variables.Add(CKqVar(QStringLiteral("#z"), QStringLiteral("zw()"), CKqVar::TypeText,
                         QStringLiteral("当前账务数据文件名")));
    variables.Add(CKqVar(QStringLiteral("#n"), QStringLiteral("pzt(0)"), CKqVar::TypeNumber,
                         QStringLiteral("凭证年")));
    variables.Add(CKqVar(QStringLiteral("#y"), QStringLiteral("pzt(1)"), CKqVar::TypeNumber,
                         QStringLiteral("凭证月")));
}

void LedgerModuleAnswers::GetExtraOperationList(QVector<int>& numbers, QStringList& names) {
    // These numbers lie outside the 0 to 11 of kOperations, so the two lists do not collide.
    numbers << 20 << 21;
    names << QStringLiteral("外币账户设置") << QStringLiteral("变量表");
}

void LedgerModuleAnswers::GetOperationList(QVector<int>& numbers, QStringList& names) {
    // Repeated numbers are handed on too, fifteen entries in table order; reordering the rows
    // would change which name comes first for a number.
    for (const Numbered& op : kOperations) {
        numbers << op.number;
        names << Text(op.name);
    }
}

void LedgerCoreModule::Initialize() {
    // Number, menu resource and tab label are set first, so that the module already carries them
    // when it enters the list.
    SetLedgerIdentity();
    AddDocTemplate(nullptr);  // enters the module into the module list
    CKqDataType::Initialize();
}
