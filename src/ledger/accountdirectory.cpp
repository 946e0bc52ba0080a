#include "ledger/accountdirectory.h"

#include <cmath>

#include "base/dbfunctions.h"
#include "base/kqdata.h"
#include "base/kqdbset.h"
#include "ledger/zwsubt.h"
#include "platform/db/recordset.h"
#include "res/commandids.h"

namespace {

constexpr int kMaxCodeLength = 25;

// Fixed decimals, trailing zeros dropped down to `least`, no separators.
QString Decimals(double value, int least, int most) {
    QString text = QString::number(value, 'f', most);
    const qsizetype point = text.indexOf(u'.');
    if (point < 0) return text;
    qsizetype end = text.size();
    while (end > point + 1 + least && text[end - 1] == u'0') --end;
    if (end == point + 1) --end;
    text.truncate(end);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

bool NoAuxiliary(const QString& kind) {
    return kind.isEmpty() || kind == QLatin1String("0");
}

// Whether a line's account is the code or lies below it.
bool InTree(const QString& line, const QString& code) {
    return line == code ||
           (line.size() > code.size() && line.startsWith(code) && line.at(code.size()) == u'-');
}

}  // namespace

CAccountDirectory::CAccountDirectory(int book, fw::Database* db, int catalogMode, bool query,
                                     bool openingBalances)
    : m_nBook(book == 1 ? 1 : 0),
      m_pDB(db),
      m_nCatalogMode(catalogMode),
      m_mode(query             ? Mode::Query
             : openingBalances ? Mode::OpeningBalances
                               : Mode::Maintain) {}

QString CAccountDirectory::ChartTable() const {
    return CZwSubt(m_nBook).ChartTable();
}

QString CAccountDirectory::Caption() const {
    switch (m_mode) {
        case Mode::Query:
            return QStringLiteral("查询选取账户");
        case Mode::OpeningBalances:
            return QStringLiteral("设置修改账户、调整年初账户余额");
        case Mode::Maintain:
            break;
    }
    return QStringLiteral("设置或修改账户");
}

QVector<CAccountDirectory::Column> CAccountDirectory::Columns() const {
    if (m_mode == Mode::OpeningBalances)
        return {{QStringLiteral("代码"), 95, Align::Left},
                {QStringLiteral("名称"), 145, Align::Left},
                {QStringLiteral("数量/外币"), 68, Align::Right},
                {QStringLiteral("单价/汇率"), 68, Align::Right},
                {QStringLiteral("借/贷"), 50, Align::Centre},
                {QStringLiteral("金额余额"), 110, Align::Right}};
    return {
        {QStringLiteral("代码"), 120, Align::Left},    {QStringLiteral("名称"), 170, Align::Left},
        {QStringLiteral("辅助核算"), 68, Align::Left}, {QStringLiteral("多栏账"), 68, Align::Left},
        {QStringLiteral("多栏方向"), 50, Align::Left}, {QStringLiteral("多栏宽"), 70, Align::Left}};
}

CAccountDirectory::Level CAccountDirectory::ReadLevel(const QString& parent) const {
    Level level;
    level.parent = parent;
    CZwSubt chart(m_nBook);
    if (!parent.isEmpty()) {
        chart.m_strValues[CZwSubt::KNO] = parent;
        QString name;
        if (chart.ReadByQuery(m_pDB, 0) > 0) {
            name = chart.m_strValues.at(CZwSubt::NA);
            level.multiColumnParent = chart.m_strValues.at(CZwSubt::DL) == QLatin1String("1");
        }
        level.header = parent + QStringLiteral("  ") + name;
    }
    CZwSubt children(m_nBook);
    children.m_strValues[CZwSubt::KNO] = parent;
    CKqDataArray all, records;
    children.ReadList(m_pDB, all, 2);
    // Only the direct sub-accounts, whatever levels a damaged chart stores.
    const int depth = parent.isEmpty() ? 1 : CKqData::CodeLevel(parent) + 1;
    for (const CKqData& record : all)
        if (CKqData::CodeLevel(record.m_strValues.at(CZwSubt::KNO)) == depth)
            records.append(record);

    level.rows.reserve(records.size());
    for (const CKqData& record : records) {
        Row row;
        row.code = record.m_strValues.at(CZwSubt::KNO);
        row.name = record.m_strValues.at(CZwSubt::NA);
        level.rows.append(row);
    }
    if (m_mode == Mode::OpeningBalances) {
        // The signed sums of the opening lines of the level's tree, each
        // added into the listed account that holds its code.
        const QString lines = CZwSubt(m_nBook).LineTable();
        fw::BoundSql sql(QStringLiteral("Select KNO,Sum(F*MY) As Amount,Sum(F*NU) As Quantity "
                                        "From %1 Where (CER Is Null Or Trim(CER)='')")
                             .arg(lines));
        if (!parent.isEmpty()) {
            sql += QStringLiteral(" And (");
            sql += CodeTreeCondition(QStringLiteral("KNO"), parent, QStringLiteral("-"));
            sql += QStringLiteral(")");
        }
        sql += QStringLiteral(" Group By KNO Order By KNO");
        fw::Recordset rs(*m_pDB);
        rs.open(sql.sql, sql.params);
        for (; !rs.isEOF(); rs.moveNext()) {
            const QString code = rs.getText(0).trimmed();
            for (Row& row : level.rows) {
                if (!InTree(code, row.code)) continue;
                row.amount += rs.getDouble(1);
                row.quantity += rs.getDouble(2);
                break;
            }
        }
    }
    for (int i = 0; i < level.rows.size(); ++i) {
        Row& row = level.rows[i];
        const CKqData& record = records.at(i);
        const QString kind = record.m_strValues.at(CZwSubt::FZ);
        row.texts << row.code << row.name;
        if (m_mode == Mode::OpeningBalances) {
            if (NoAuxiliary(kind)) row.quantity = 0;
            const double q = row.quantity, m = row.amount;
            row.texts << Decimals(q, 0, 4);
            row.texts << (std::fabs(q) > 0.00001 && q * m > 0.00001 ? Decimals(m / q, 2, 4)
                                                                    : QString());
            if (std::fabs(m) <= 0.000001) {
                row.texts << QStringLiteral("平");
            } else if (m > 0) {
                row.texts << QStringLiteral("借");
                level.debit += m;
            } else {
                row.texts << QStringLiteral("贷");
                level.credit -= m;
            }
            row.texts << Decimals(std::fabs(m), 2, 2);
            continue;
        }
        const QString unit = record.m_strValues.at(CZwSubt::FZN);
        if (NoAuxiliary(kind))
            row.texts << QString();
        else if (kind == QLatin1String("1"))
            row.texts << QStringLiteral("数量(") + unit + u')';
        else
            row.texts << QStringLiteral("外币(") + GetCurrencyName(unit, m_pDB) + u')';
        const QString dl = record.m_strValues.at(CZwSubt::DL);
        row.texts << (dl.isEmpty() || dl == QLatin1String("0") ? QString()
                                                               : QStringLiteral("多栏账"));
        if (level.multiColumnParent) {
            const int width = record.m_lValues.at(CZwSubt::DLW);
            row.texts << (record.m_lValues.at(CZwSubt::DLF) == -1 ? QStringLiteral("贷方")
                                                                  : QStringLiteral("借方"));
            row.texts << (width == 0 ? QString() : QStringLiteral("%1个汉字").arg(width));
        } else {
            row.texts << QString() << QString();
        }
    }
    return level;
}

QString CAccountDirectory::TotalText(double value) {
    return Decimals(value, 2, 2).rightJustified(17);
}

int CAccountDirectory::CountTree(const QString& code) const {
    const fw::BoundSql tree = CodeTreeCondition(QStringLiteral("KNO"), code, QStringLiteral("-"));
    return QueryScalarLong(
        m_pDB, QStringLiteral("Select Count(*) From %1 Where %2").arg(ChartTable(), tree.sql),
        tree.params);
}

bool CAccountDirectory::CodeExists(const QString& code) const {
    return QueryScalarLong(m_pDB,
                           QStringLiteral("Select Count(*) From %1 Where KNO=?").arg(ChartTable()),
                           {code}) > 0;
}

bool CAccountDirectory::IsLeafCode(const QString& code) const {
    return !code.isEmpty() && CountTree(code) == 1;
}

bool CAccountDirectory::CanOpenCode(const QString& code) const {
    if (code.isEmpty() || code.size() >= kMaxCodeLength) return false;
    const int count = CountTree(code);
    if (count > 1) return true;
    if (count < 1) return false;
    const AccountFacts facts = CZwSubt(m_nBook).LookUp(m_pDB, code);
    if (!facts.exists) return false;  // the only one below is no account of this code
    if (!NoAuxiliary(facts.kind)) return false;
    if (facts.IsLinked()) return false;
    if (IsMainBook() && TableExists(m_pDB, QStringLiteral("AST")) &&
        QueryScalarLong(m_pDB, QStringLiteral("Select Count(*) From AST Where KNO=?"), {code}) > 0)
        return false;
    return true;
}

CAccountDirectory::Start CAccountDirectory::ResolveStart(QString code) const {
    if (code.endsWith(u'-')) code.chop(1);
    if (code.isEmpty() || !CodeExists(code)) return {};
    if (m_nCatalogMode == 1 && !IsLeafCode(code)) return {code, QString()};
    return {CKqData::ParentCode(code), code};
}

QString CAccountDirectory::EditRight() const {
    return IsMainBook() ? QStringLiteral("0111") : QStringLiteral("0211");
}

bool CAccountDirectory::IsCommandEnabled(unsigned id, bool editRight, int selected,
                                         bool acceptOnOpen) {
    switch (id) {
        case res::ID_KQ_NEW:
        case res::ID_KQ_DELETE:
        case res::ID_EDIT_CUT:
        case res::ID_EDIT_PASTE:
            return editRight;
        case res::ID_KQ_MODIFY:
            return editRight && selected == 1;
        case res::ID_KQ_PROPERTIES:
            return editRight && selected >= 1;
        case res::ID_KQ_OPEN:
            return selected == 1;
        case res::ID_KQ_OPEN_CHOOSE:
            return acceptOnOpen && selected >= 1;
        default:
            return true;
    }
}

bool CAccountDirectory::ShowsMultiColumn(const QString& account) const {
    return m_mode == Mode::Query && !account.isEmpty() && !IsLeafCode(account);
}

QString CAccountDirectory::CheckMonths(QString& start, QString& end, int* field) {
    const auto month = [](const QString& text) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        return ok && n >= 1 && n <= 12 ? n : 0;
    };
    const int first = month(start), last = month(end);
    const auto refuse = [field](int id, const char* text) {
        if (field) *field = id;
        return QString::fromUtf8(text);
    };
    if (first == 0) return refuse(1001, "起始月份必须在1～12之内，请重输！");
    if (last == 0) return refuse(1009, "终止月份必须在1～12之内，请重输！");
    if (last < first) return refuse(1009, "终止月份不得小于起始月份，请重输！");
    start = QStringLiteral("%1").arg(first, 2, 10, QLatin1Char('0'));
    end = QStringLiteral("%1").arg(last, 2, 10, QLatin1Char('0'));
    return {};
}
