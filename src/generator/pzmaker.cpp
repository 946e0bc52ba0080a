/*
 * Holds the tables that describe voucher generation and finds the related stock book they work on.
 * Init builds source kinds, data sources and generators, which refer to one another by position.
 * CheckReady then reads the generator in use from the year file and opens its data source, leaving
 * m_nGeneratorInUse for CPzGenerator. The user's choices of data file and generator are stored as
 * parameter rows in the year file, and StoreDataFile also writes the ledger's location into the
 * related book.
 */
#include "generator/pzmaker.h"

#include <QDir>
#include <QFileInfo>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "base/kqparam.h"
#include "generator/filepattern.h"
#include "generator/relatedread.h"
#include "platform/sys/interaction.h"
#include "shell/kqenvironment.h"
#include "shell/operatorhost.h"

namespace {

const QString kStockBookName = QStringLiteral("存货账套");
// A relative pattern; OpenDataFile makes the year file's folder current before searching with it.
const QString kStockBookPattern = QStringLiteral(".\\*.CHD");

CPzSourceKind SourceKind(char kindChar, const QStringList& tables, const QStringList& dates,
                         const QStringList& numbers) {
    return {CPzMaker::kStockBook, kindChar, tables, dates, numbers};
}

// What the user reads after every failure to find the related file.
const QString kNotMadeHere = QStringLiteral(
    "关联数据文件是存货账套的年度数据文件，由存货及往来管理程序建立；本系统不建立此文件。");

// Where a data file text looks (from the current folder) and what it looks
// for there: a file of its name or wildcard pattern whose title is the year.
QString SoughtFile(const QString& pattern, const QString& year) {
    QString folder, name;
    SplitFilePattern(pattern, folder, name);
    return QStringLiteral("在文件夹“%1”中没有找到符合“%2”且文件名为%3的文件。")
        .arg(folder, name, year);
}

}  // namespace

void CPzMaker::Init(fw::Database& yearDb) {
    // The pointer is set first because InitDataSources reads stored entries through it. The
    // database is not owned and must stay alive as long as this object uses it.
    m_pYearDb = &yearDb;
    InitSourceKinds();
    InitDataSources();
    InitGenerators();
}

void CPzMaker::InitSourceKinds() {
    // InitGenerators names these entries by index: kinds '1' to '5' are 0 to 4, '6' is 5 and '7'
    // is 6. Inserting one in the middle would shift the later generators to the wrong kind.
    m_sourceKinds.clear();
    const QStringList stockTables{QStringLiteral("GdDir"), QStringLiteral("P3")};
    const QStringList months{QStringLiteral("TT"), QStringLiteral("TT")};
    const QStringList numbers{QStringLiteral("CER"), QStringLiteral("CER")};
    for (char kind : {'1', '2', '3', '4', '5'})
        m_sourceKinds << SourceKind(kind, stockTables, months, numbers);
    // A sales document keeps its revenue voucher apart from its cost voucher.
    m_sourceKinds << SourceKind('6', {QStringLiteral("GdDir")}, {QStringLiteral("STT")},
                                {QStringLiteral("SCER")});
    m_sourceKinds << SourceKind(
        '7', {QStringLiteral("MoneySheetDir"), QStringLiteral("MoneySheet")}, months, numbers);
}

void CPzMaker::InitDataSources() {
    m_dataSources.clear();
    const auto role = [](const char* name, char mark, QStringList captions) {
        return CPzAccountRole{QString::fromUtf8(name), mark, std::move(captions)};
    };
    const QString warehouse = QStringLiteral("仓    库");
    const QString item = QStringLiteral("存    货");
    const QString unit = QStringLiteral("单    位");
    const QString party = QStringLiteral("客    户");
    const QString outlet = QStringLiteral("零售点");
    CPzDataSource stock{kStockBookName, kStockBookPattern, QStringLiteral("CH"), {}};
    // The position of a role is its number in CPzGenerator and in the stored links, so roles may
    // not be reordered. The captions also set how many items a link has: stock has two, warehouse
    // and goods, and the others one.
    stock.roles = {
        role("存货(资产类)", '1', {warehouse, item}),
        role("存货销售收入(损益类)", '0', {item}),
        role("存货销售成本(损益类)", '0', {item}),
        role("存货领用成本(损益类或成本类)", '0', {unit}),
        role("存货进项税(负债类)", '0', {item}),
        role("存货销项税(负债类)", '0', {item}),
        role("应付账款(负债类)", '0', {party}),
        role("应收账款(资产类)", '0', {party}),
        role("货币资金(资产类)", '0', {QStringLiteral("货币资金")}),
        role("零售库存(资产类)", '0', {outlet}),
        role("进销差价(资产类)", '0', {outlet}),
    };
    m_dataSources << stock;
    // The set of books' own entry replaces the built-in pattern.
    CKqParam param(m_pYearDb);
    // The index of the data source is the CsN of its row, matching what StoreDataFile writes.
    for (int i = 0; i < m_dataSources.size(); ++i) {
        QString stored;
        try {
            stored = param.ReadValue(kDataFileParam, i);
        } catch (const fw::DbError&) {
            // A year file without the row's table keeps the built-in pattern.
        }
        if (!stored.isEmpty()) m_dataSources[i].dataFile = stored;
    }
}

void CPzMaker::InitGenerators() {
    m_generators.clear();
    // The row position is the generator number that CPzGenerator switches on and that the year
    // file stores. The second column is an index into m_sourceKinds; the two settlement generators
    // share entry 6.
    const struct {
        const char* name;
        int sourceKind;
    } rows[] = {
        {"存货购进", 0},     {"存货销售成本", 1}, {"内部调拨成本", 2},
        {"存货领用", 3},     {"存货移库", 4},     {"存货损溢", 0},
        {"存货销售收入", 5}, {"付存货货款", 6},   {"收存货货款", 6},
    };
    for (const auto& row : rows)
        m_generators << CPzGeneratorDef{QString::fromUtf8(row.name), row.sourceKind, kStockBook};
}

int CPzMaker::GetGeneratorInUse() {
    // Without a row the result is -1, which DataSourceOf turns into no data source.
    // SetGeneratorInUse relies on this when it clears the choice by deleting the row.
    return QueryScalarLong(m_pYearDb,
                           {QStringLiteral("Select iif(Count(*)>0,val(max(CsVal)),-1) From "
                                           "SysCsTab Where Cs=? And CsN=1"),
                            {kGeneratorParam}});
}

int CPzMaker::DataSourceOf(int generator) const {
    // An index outside the list gives -1, so callers can pass a stored number unchecked.
    if (generator < 0 || generator >= m_generators.size()) return -1;
    return m_generators[generator].dataSource;
}

// Searches for a file named after the accounting year and accepts it when it opens and holds the
// source's check table. On success the source keeps the found path in place of its pattern; on
// failure its text is emptied and m_strOpenFailure says why.
bool CPzMaker::OpenDataFile(int dataSource, fw::Database& db) {
    if (db.isOpen()) db.close();
    m_strOpenFailure.clear();
    if (dataSource < 0 || dataSource >= m_dataSources.size() || !m_pYearDb) return false;
    CPzDataSource& source = m_dataSources[dataSource];
    const QString year = QString::number(CPzMaker::AccountingYear());
    // Relative patterns mean the year data file's folder, as they did for
    // every earlier open; the current folder stays there.
    QDir::setCurrent(QFileInfo(m_pYearDb->path()).absolutePath());
    // A text emptied by a failed open still names what was looked for.
    if (!source.dataFile.isEmpty()) m_soughtTexts[dataSource] = source.dataFile;
    // The reason is set before each stage and replaced as the search gets further: no matching
    // file, then a file that does not open, then a file without the table. Whichever stage fails
    // leaves its own text behind.
    m_strOpenFailure = SoughtFile(m_soughtTexts.value(dataSource), year);
    for (const QString& path : FindFilesByPattern(source.dataFile)) {
        // For 2024 the file 2024.CHD matches, while 2023.CHD and 2024a.CHD are passed over.
        if (QFileInfo(path).completeBaseName().compare(year, Qt::CaseInsensitive) != 0) continue;
        source.dataFile = path;
        m_strOpenFailure = QStringLiteral("文件“%1”不能作为数据文件打开。").arg(path);
        try {
            db.open(path);
            if (TableExists(&db, source.checkTable)) {
                m_strOpenFailure.clear();
                return true;
            }
            m_strOpenFailure =
                QStringLiteral("文件“%1”中没有表“%2”。").arg(path, source.checkTable);
        } catch (const fw::DbError&) {
            // Not a database this program can read: the open failed.
        }
        // The first file with the year's name settles the search, even when it cannot be used.
        break;
    }
    m_strOpenFailure += QLatin1Char('\n') + kNotMadeHere;
    source.dataFile.clear();
    return false;
}

QString CPzMaker::WithOpenFailure(const QString& message) const {
    // Adds the reason of the last OpenDataFile on a new line; after a successful open the message
    // stays as it was.
    return m_strOpenFailure.isEmpty() ? message : message + QLatin1Char('\n') + m_strOpenFailure;
}

bool CPzMaker::CheckReady(fw::Database& db) {
    // The number is read afresh from the year file each time, as SetGeneratorInUse changes the
    // stored row and not this member.
    m_nGeneratorInUse = GetGeneratorInUse();
    // A stored number beyond the list names no generator either.
    if (DataSourceOf(m_nGeneratorInUse) < 0) {
        fw::messageBox(QStringLiteral("未选择在使用凭证生成器"), QString(), fw::MsgIcon::Error);
        return false;
    }
    if (!OpenDataFile(DataSourceOf(m_nGeneratorInUse), db)) {
        fw::messageBox(WithOpenFailure(QStringLiteral("未选择在使用凭证生成器的相关数据文件路径")),
                       QString(), fw::MsgIcon::Error);
        return false;
    }
    return true;
}

bool CPzMaker::CodeFallsUnder(const QString& code, const QString& item, const QString& separator) {
    // With separator "-", item "12" covers "12" and "12-01" but not "123". CPzGenerator's
    // FallsUnder repeats this rule and must change along with it.
    return item.isEmpty() || code == item || code.startsWith(item + separator);
}

int CPzMaker::AccountingYear() {
    OperatorHost* host = RunningOperator();
    // Without a running operator the year is 0, so OpenDataFile would look for a file named "0".
    return host ? host->GetOperatorEnvironment().GetYear() : 0;
}

QString CPzMaker::LedgerFilePattern(const QString& dataFileExt) const {
    const QString folder = m_pYearDb ? QFileInfo(m_pYearDb->path()).absolutePath() : QString();
    return folder + QStringLiteral("\\*.") + dataFileExt;
}

// The file is opened before anything is stored, so a text that leads to no usable file is not
// written to either database.
bool CPzMaker::StoreDataFile(int dataSource, const QString& text, const QString& dataFileExt) {
    if (dataSource < 0 || dataSource >= m_dataSources.size()) return false;
    m_dataSources[dataSource].dataFile = text;
    fw::Database related;
    if (!OpenDataFile(dataSource, related)) return false;
    {
        fw::Transaction transaction(*m_pYearDb);
        CKqParam row;
        // The row keeps the text as given, possibly a pattern, while the source in memory now
        // holds the path that was found. A stored pattern can therefore match another file in a
        // later year.
        row.Set(kDataFileParam, dataSource, m_dataSources[dataSource].name, text);
        CKqParam().Delete(row.Cs, row.CsN, m_pYearDb);
        CKqParam().Insert(row, m_pYearDb, fw::dbFailOnError);
        transaction.commit();
    }
    OnRelatedTable(QStringLiteral("SysCsTab"), [&] {
        // This is a separate database with its own transaction, begun after the year file's has
        // been committed. The row tells the stock book where the ledger files are.
        fw::Transaction transaction(related);
        CKqParam row;
        row.Set(kLedgerLinkParam, 0, QStringLiteral("会计账套"), LedgerFilePattern(dataFileExt));
        CKqParam().Delete(row.Cs, row.CsN, &related);
        CKqParam().Insert(row, &related, fw::dbFailOnError);
        transaction.commit();
    });
    return true;
}

bool CPzMaker::SetGeneratorInUse(int generator) {
    // False means nothing changed, not that the write failed; a failing write is expected to
    // throw.
    if (generator == GetGeneratorInUse()) return false;
    fw::Transaction transaction(*m_pYearDb);
    CKqParam().Delete(kGeneratorParam, 1, m_pYearDb);
    // A negative number leaves the row deleted, which GetGeneratorInUse reads back as -1.
    if (generator >= 0) {
        CKqParam row;
        row.Set(kGeneratorParam, 1, QStringLiteral("在使用凭证生成器索引"),
                QString::number(generator));
        CKqParam().Insert(row, m_pYearDb, fw::dbFailOnError);
    }
    transaction.commit();
    return true;
}
