/*
 * Gives the modules of the running application shared lookup, formula dispatch, saved tab labels
 * and upkeep of references between tables. The application object, when it is also a module host,
 * supplies the module list; the functions ending in In take a list from the caller instead. Each
 * module names the tables and columns that hold a key, and both the reference check and the
 * reference update walk those pairs through one helper. Several CKqDataType methods are neutral
 * defaults, such as true, 0 or an empty string.
 */
#include "base/kqdatatype.h"

#include <QVariant>

#include "base/kqdbset.h"
#include "platform/db/database.h"
#include "platform/db/sqltext.h"
#include "platform/sys/application.h"
#include "platform/sys/registry.h"

namespace {

// A reference value as it is bound to a statement: the number, or the text.
QVariant ReferenceValue(const QString& text, const int* number) {
    // A number, when given, wins and the text is ignored; a null pointer selects the text.
    return number ? QVariant(*number) : QVariant(text);
}

// Every (table, column) pair the modules name for the key, quoted as names.
template <typename Visit>
void ForEachReference(const QList<CKqDataType*>& modules, const QString& key, Visit visit) {
    for (CKqDataType* module : modules) {
        // The two lists are paired by index, so entries beyond the shorter one are skipped. A
        // visit that returns false ends the walk over the remaining modules too.
        QStringList tables, columns;
        module->GetReferences(key, tables, columns);
        for (qsizetype i = 0; i < tables.size() && i < columns.size(); ++i)
            if (!visit(fw::sqlName(tables.at(i)), fw::sqlName(columns.at(i)))) return;
    }
}

}  // namespace

CKqModuleHost* KqModuleHost() {
    // Null when there is no application object or it does not implement the host interface, so
    // callers test the result.
    return dynamic_cast<CKqModuleHost*>(fw::Application::instance());
}

QList<CKqDataType*> RunningModules() {
    CKqModuleHost* host = KqModuleHost();
    return host ? host->GetModules() : QList<CKqDataType*>();
}

CKqDataType* FindModule(int moduleNo) {
    return FindModuleIn(RunningModules(), moduleNo);
}

CKqDataType* FindModuleIn(const QList<CKqDataType*>& modules, int moduleNo) {
    for (CKqDataType* module : modules)
        if (module->m_nModuleNo == moduleNo) return module;
    return nullptr;
}

int CallFormulaFunctionIn(const QList<CKqDataType*>& modules, CCaculate* caller,
                          const QString& name, const QString& arguments, QString& value,
                          int& type) {
    // List order matters: the first module to return a nonzero status ends the search, and 0 means
    // that none took the call.
    for (CKqDataType* module : modules)
        if (const int status = module->CallFormulaFunction(caller, name, arguments, value, type))
            return status;
    return 0;
}

void CKqDataType::Create() {
    Initialize();
}

QString CKqDataType::TabLabelValueName() const {
    // Loading and saving share this name, for example "tablabel_3" for module number 3; changing
    // the format would orphan labels already stored.
    return QStringLiteral("tablabel_%1").arg(m_nModuleNo);
}

void CKqDataType::Initialize() {
    CKqModuleHost* host = KqModuleHost();
    if (!host) return;
    fw::RegKey key;
    if (fw::reg::openKey(fw::HKEY_CURRENT_USER, host->GetAppRegistryKey(), key) != fw::RegOk)
        return;
    QString label;
    // Without a host, key or stored value, m_strTabLabel keeps what it held before.
    if (fw::reg::queryString(key, TabLabelValueName(), label) == fw::RegOk) m_strTabLabel = label;
}

void CKqDataType::SaveTabLabel() {
    CKqModuleHost* host = KqModuleHost();
    if (!host) return;
    fw::RegKey key;
    if (fw::reg::createKey(fw::HKEY_CURRENT_USER, host->GetAppRegistryKey(), key) != fw::RegOk)
        return;
    fw::reg::setString(key, TabLabelValueName(), m_strTabLabel);
}

void CKqDataType::AddDocTemplate(fw::DocTemplate* docTemplate) {
    if (CKqModuleHost* host = KqModuleHost()) host->AddModule(this, docTemplate);
}

bool CKqDataType::CreateTreePage(QWidget* /*parent*/) {
    return true;
}

bool CKqDataType::CanChangeOpeningPeriod(int /*dateNo*/, const QString& /*newDate*/,
                                         const QString& /*oldDate*/) {
    return true;
}

int CKqDataType::CallFormulaFunction(CCaculate* /*caller*/, const QString& /*name*/,
                                     const QString& /*arguments*/, QString& /*value*/,
                                     int& /*type*/) {
    return 0;
}

QString CKqDataType::WriteExportDescriptor() {
    return QString();
}

QMenu* CKqDataType::GetSettingsMenu() {
    return nullptr;
}

bool CKqDataType::OpenLogDocument() {
    return false;
}

bool IsUnreferencedIn(const QList<CKqDataType*>& modules, fw::Database* db, const QString& key,
                      const QString& value, const int* number) {
    const QVariant v = ReferenceValue(value, number);
    bool unreferenced = true;
    ForEachReference(modules, key, [&](const QString& table, const QString& column) {
        // The two-argument arg() fills both places in one pass, so a percent sign in a table name
        // is not taken for a place marker. The first nonzero count stops the walk; with no pairs
        // at all the value counts as unreferenced.
        unreferenced =
            QueryScalarLong(
                db, {QStringLiteral("SELECT COUNT(*) from %1 where %2=?").arg(table, column),
                     {v}}) == 0;
        return unreferenced;
    });
    return unreferenced;
}

void UpdateReferencesIn(const QList<CKqDataType*>& modules, fw::Database* db, const QString& key,
                        const QString& oldValue, const QString& newValue, const int* oldNumber,
                        const int* newNumber) {
    const QVariant from = ReferenceValue(oldValue, oldNumber);
    // The new number is bound only when both numbers are given; otherwise the new text is.
    const QVariant to = oldNumber && newNumber ? QVariant(*newNumber) : QVariant(newValue);
    // A value half carried over would leave rows pointing at nothing.
    fw::Transaction transaction(*db);
    ForEachReference(modules, key, [&](const QString& table, const QString& column) {
        // Values bind in placeholder order, new before old: changing 7 to 9 sets the column to 9
        // where it equals 7.
        db->execute(QStringLiteral("update %1 set %2=? where %2=?").arg(table, column), {to, from},
                    fw::dbFailOnError);
        return true;
    });
    transaction.commit();
}
