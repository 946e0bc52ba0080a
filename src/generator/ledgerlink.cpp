#include "generator/ledgerlink.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>

#include "base/dbfunctions.h"
#include "base/kqparam.h"
#include "generator/filepattern.h"
#include "generator/pzmaker.h"
#include "generator/relatedread.h"

namespace {

constexpr int kPatternParam = 0;
constexpr int kOptionParam = 1;
// The counts of the related file's lists; list 12 bounds option 10.
constexpr int kListCounts = 5;
constexpr int kOptionList = 12;
constexpr int kListOption = 10;

const QString kParamTable = QStringLiteral("SysCsTab");

// A parameter row's value read as a number and cut to an integer; -1 for
// a missing or empty row, 0 for a text that is no number.
int ReadInteger(CKqParam& param, int cs, int csn) {
    const double value = param.ReadDouble(cs, csn);
    constexpr double most = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, -most, most));
}

// A ledger year file: it opens and holds the two tables the ledger always has.
bool IsLedgerFile(const QString& path) {
    try {
        fw::Database db;
        db.open(path, true);
        return TableExists(&db, QStringLiteral("Subt")) &&
               TableExists(&db, QStringLiteral("CerDir"));
    } catch (const fw::DbError&) {
        return false;
    }
}

}  // namespace

const int CLedgerLink::kDefaults[kOptions] = {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, -1};
const QString CLedgerLink::kDefaultPattern = QStringLiteral(".\\*.CWD");

CLedgerLink::CLedgerLink() : CLedgerLink(CPzMaker::AccountingYear()) {}

CLedgerLink::CLedgerLink(int year) : m_nYear(year) {
    std::copy(std::begin(kDefaults), std::end(kDefaults), m_nOptions);
}

void CLedgerLink::Load(fw::Database& related) {
    OnRelatedTable(kParamTable, [&] {
        // Another program's file without parameters has none of the rows.
        if (!TableExists(&related, kParamTable)) {
            m_strLedgerFile.clear();
            std::fill(std::begin(m_nOptions), std::end(m_nOptions), -1);
            return;
        }
        CKqParam param(&related);
        m_strLedgerFile = param.ReadValue(kPatternParam, 0);
        for (int i = 0; i < kOptions; ++i) m_nOptions[i] = ReadInteger(param, kOptionParam, i);
    });
    Complete(related);
}

void CLedgerLink::Complete(fw::Database& related) {
    for (int i = 0; i < kListOption; ++i)
        if (m_nOptions[i] < 0) m_nOptions[i] = kDefaults[i];
    if (m_nOptions[kListOption] >= 0) {
        const int bound = OnRelatedTable(kParamTable, [&] {
            if (!TableExists(&related, kParamTable)) return -1;
            CKqParam param(&related);
            return ReadInteger(param, kListCounts, kOptionList);
        });
        if (m_nOptions[kListOption] >= bound) m_nOptions[kListOption] = kDefaults[kListOption];
    }
    if (m_strLedgerFile.isEmpty()) m_strLedgerFile = kDefaultPattern;
    FindFile(related);
}

bool CLedgerLink::FindFile(fw::Database& related) {
    const QString year = QString::number(m_nYear);
    // Relative patterns mean the related file's folder; the current folder
    // stays there.
    QDir::setCurrent(QFileInfo(related.path()).absolutePath());
    for (const QString& path : FindFilesByPattern(m_strLedgerFile)) {
        if (QFileInfo(path).completeBaseName().compare(year, Qt::CaseInsensitive) != 0) continue;
        if (!IsLedgerFile(path)) break;
        m_strLedgerFile = path;
        return true;
    }
    m_strLedgerFile.clear();
    return false;
}

bool CLedgerLink::Refresh(fw::Database& related) {
    Load(related);
    Complete(related);
    return !m_strLedgerFile.isEmpty();
}
