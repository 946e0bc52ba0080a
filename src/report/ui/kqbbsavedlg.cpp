/*
 * Collects the numbers and names of a report and of one of its sub-tables, and proposes free ones
 * from the catalogue table bbInfo7. OnInitDialog fills m_mother, m_sub and m_strMotherNo according
 * to the mode, DoDataExchange links them to the six edits, and CheckAndSave tests them on OK.
 * Sub-tables form a tree through their paths: 3\1\2 lies below 3\1. Only the two modify modes
 * write to the catalogue here, through Renumber; in the others the entries are left for the
 * caller.
 */
#include "report/ui/kqbbsavedlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "base/kqdbset.h"
#include "base/smallutil.h"
#include "platform/db/sqltext.h"
#include "shell/ui/kqapp.h"
#include "ui/kqedit.h"

namespace {

// The conditions on the sub-tables directly below a parent path, and their values.
QString childrenOf(const QString& parent) {
    // Rows with an empty sSubNo are the reports themselves, so the first level leaves them out
    // along with the paths that hold a backslash.
    if (parent.isEmpty())
        return QStringLiteral("From bbInfo7 Where nNo=? And sSubNo<>'' And sSubNo not Like '*\\*'");
    // The first pattern takes all paths below the parent, the second removes the deeper ones: for
    // parent 3, 3\1 stays and 3\1\2 drops out.
    return QStringLiteral(
        "From bbInfo7 Where nNo=? And sSubNo Like ? \t\t\t\tAnd sSubNo not Like ?");
}

// The values follow the order of the question marks in childrenOf, so the two must change
// together.
fw::SqlParams childrenParams(int no, const QString& parent) {
    if (parent.isEmpty()) return {no};
    const QString literal = fw::likeLiteral(parent);
    return {no, literal + QStringLiteral("\\*"), literal + QStringLiteral("\\*\\*")};
}

struct Field {
    int id;
    const char* label;
    const char* mode;
    int length;
};

// The order counts: the constructor puts the first three into the parent group and the rest into
// the sub-table group, and DoDataExchange pairs rows and values by index.
const Field kFields[6] = {
    {CKqbbSaveDlg::kMotherNoId, "&1.表    号：", "STRING DIGIT", 4},
    {CKqbbSaveDlg::kMotherNameId, "&2.表    名：", "MDBSTRING", 60},
    {CKqbbSaveDlg::kMotherRptId, "&3.上报表号：", "MDBSTRING", 20},
    {CKqbbSaveDlg::kSubNoId, "&A.表    号：", "STRING 0123456789\\", 15},
    {CKqbbSaveDlg::kSubNameId, "&B.表    名：", "MDBSTRING", 60},
    {CKqbbSaveDlg::kSubRptId, "&C.上报表号：", "STRING 0123456789\\", 15},
};

}  // namespace

// One above the highest number, so gaps stay unused: 1, 2 and 7 give 8. For an empty table iif
// makes the result 1.
int NextReportNumber(fw::Database* db) {
    return QueryScalarLong(db, QStringLiteral("Select 1+iif(Count(*)>0,max(nNo),0) From bbInfo7"));
}

QString NextSubTablePath(fw::Database* db, int no, const QString& parent) {
    // val makes max compare numbers; as text, 9 would rank above 10 and the proposal would already
    // be taken.
    if (parent.isEmpty())
        return QString::number(QueryScalarLong(
            db, {QStringLiteral("Select 1+iif(Count(*)>0,max(val(sSubNo)),0) \t\t\t\t") +
                     childrenOf(parent),
                 childrenParams(no, parent)}));
    // Mid counts from 1, so size + 2 is the first character after the parent and its backslash:
    // for parent 3\1 it starts at 5, reads 12 from 3\1\12, and the result is 3\1\13. This value
    // goes first because its question mark stands in the Select part.
    fw::SqlParams params{int(parent.size()) + 2};
    params += childrenParams(no, parent);
    const int next = QueryScalarLong(
        db, {QStringLiteral("Select 1+iif(Count(*)>0,max(val(Mid(sSubNo,?,15))),0) \t\t\t\t") +
                 childrenOf(parent),
             params});
    return parent + u'\\' + QString::number(next);
}

QString LargestSiblingName(fw::Database* db, int no, const QString& parent) {
    return QueryScalarString(
        db, {QStringLiteral("Select iif(Count(*)>0,max(sNa),'') ") + childrenOf(parent),
             childrenParams(no, parent)});
}

CKqbbSaveDlg::CKqbbSaveDlg(int mode, int reportNo, const QString& subNo, QWidget* parent,
                           fw::Database* db)
    : CKqDlg(kTemplateId, parent),
      m_nMode(mode),
      m_nGivenNo(reportNo),
      m_strGivenSubNo(QString(subNo).replace(u'/', u'\\')),
      m_db(db ? db : GetCurDatabase()),
      m_motherGroup(new QGroupBox(QStringLiteral("母表"), this)),
      m_subGroup(new QGroupBox(QStringLiteral("子表"), this)) {
    auto* motherLayout = new QGridLayout(m_motherGroup);
    auto* subLayout = new QGridLayout(m_subGroup);
    for (int i = 0; i < 6; ++i) {
        QGroupBox* group = i < 3 ? m_motherGroup : m_subGroup;
        QGridLayout* layout = i < 3 ? motherLayout : subLayout;
        m_edits[i] = new CKqEdit(group);
        QLabel* label = fw::mnemonicLabel(QString::fromUtf8(kFields[i].label), m_edits[i], group);
        layout->addWidget(label, i % 3, 0);
        layout->addWidget(m_edits[i], i % 3, 1);
        setControlId(m_edits[i], kFields[i].id);
    }
    auto* ok = new QPushButton(QStringLiteral("&S.确认"), this);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_motherGroup, 0, 0);
    layout->addWidget(m_subGroup, 1, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 2, 0);
    setControlId(ok, fw::IDOK);
    setControlId(cancel, fw::IDCANCEL);
}

QString CKqbbSaveDlg::Caption(int mode) {
    switch (mode) {
        case SaveMother:
            return QStringLiteral("保存母表");
        case NewMotherAndSub:
            return QStringLiteral("新增母、子表");
        case NewSub:
            return QStringLiteral("新增子表");
        case ModifyMother:
            return QStringLiteral("修改母表");
        default:
            return QStringLiteral("修改子表");
    }
}

CKqEdit* CKqbbSaveDlg::edit(int id) const {
    for (int i = 0; i < 6; ++i)
        if (kFields[i].id == id) return m_edits[i];
    return nullptr;
}

bool CKqbbSaveDlg::OnInitDialog() {
    for (int i = 0; i < 6; ++i)
        m_edits[i]->SetInputMode(QString::fromLatin1(kFields[i].mode), kFields[i].length);
    setWindowTitle(Caption(m_nMode));

    const bool newMother = m_nMode == SaveMother || m_nMode == NewMotherAndSub;
    const int motherNo = newMother ? NextReportNumber(m_db) : m_nGivenNo;
    m_strMotherNo = QString::number(motherNo);
    // The path is looked up under motherNo, which for a new report is the number just proposed,
    // not the given one.
    if (m_nMode == NewMotherAndSub || m_nMode == NewSub) {
        m_sub.sNa = QStringLiteral("月");
        m_sub.sSubNo = NextSubTablePath(m_db, motherNo, m_strGivenSubNo);
    }
    // A further sub-table takes over the largest name among its siblings; the preset stays when
    // there is none.
    if (m_nMode == NewSub) {
        const QString largest = LargestSiblingName(m_db, motherNo, m_strGivenSubNo);
        if (!largest.isEmpty()) m_sub.sNa = largest;
    }
    // Load stands first so that it runs in every mode and the parent fields show the stored report
    // even when a sub-table is edited. The next line tests the mode first, which keeps the
    // proposals above from being loaded over.
    if (m_mother.Load(m_nGivenNo, QString(), m_db) && m_nMode == ModifyMother) m_start = m_mother;
    if (m_nMode == ModifySub && m_sub.Load(m_nGivenNo, m_strGivenSubNo, m_db)) m_start = m_sub;

    // These modes match the tests in CheckAndSave, so a disabled group is not checked there
    // either.
    m_motherGroup->setEnabled(m_nMode != NewSub && m_nMode != ModifySub);
    m_subGroup->setEnabled(m_nMode != SaveMother && m_nMode != ModifyMother);
    return CKqDlg::OnInitDialog();
}

void CKqbbSaveDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    // Same order as kFields. The first value is the text m_strMotherNo; CheckAndSave derives nNo
    // from it.
    QString* values[6] = {&m_strMotherNo, &m_mother.sNa, &m_mother.srptNo,
                          &m_sub.sSubNo,  &m_sub.sNa,    &m_sub.srptNo};
    for (int i = 0; i < 6; ++i) {
        dx.text(m_edits[i], *values[i]);
        dx.maxChars(m_edits[i], *values[i], kFields[i].length);
    }
}

// The constant false lets CheckAndSave return the refusal directly.
bool CKqbbSaveDlg::Refuse(int id, const QString& message) {
    fw::messageBox(message, windowTitle(), fw::MsgIcon::Error);
    if (QWidget* field = control(id)) field->setFocus();
    return false;
}

bool CKqbbSaveDlg::CheckAndSave() {
    const int no = ScanDecimalInt(m_strMotherNo);
    m_mother.nNo = no;
    m_sub.nNo = no;
    if (m_nMode == SaveMother || m_nMode == NewMotherAndSub || m_nMode == ModifyMother) {
        if (m_strMotherNo.trimmed().isEmpty())
            return Refuse(kMotherNoId, QStringLiteral("母表号不能为空！"));
        if (no <= 0) return Refuse(kMotherNoId, QStringLiteral("母表号应为大于 0 的数！"));
        if (m_mother.sNa.isEmpty())
            return Refuse(kMotherNameId, QStringLiteral("母表名不能为空！"));
    }
    if (m_nMode == NewMotherAndSub || m_nMode == NewSub || m_nMode == ModifySub) {
        const QString& path = m_sub.sSubNo;
        if (path.isEmpty()) return Refuse(kSubNoId, QStringLiteral("子表号不能为空！"));
        if (!CheckCodeChar(path, -1, u'\\'))
            return Refuse(kSubNoId, QStringLiteral("子表号不正确！"));
        // A nested path needs its parent stored under the same report number: 1\2 is refused while
        // there is no row 1.
        if (path.contains(u'\\')) {
            const QString parent = StripTail(path, u'\\');
            if (QueryScalarLong(
                    m_db, {QStringLiteral("Select Count(*) From bbInfo7 Where nNo=? And sSubNo=?"),
                           {no, parent}}) == 0)
                return Refuse(kSubNoId, QStringLiteral("该子表无父级！"));
        }
    }
    if (m_nMode == SaveMother || m_nMode == NewMotherAndSub) {
        // A new report saved under the number of a stored one would replace it.
        CKqbbCatalogEntry stored;
        if (stored.Load(no, QString(), m_db) &&
            !fw::askYesNo(
                QStringLiteral("已有表号为 %1 的报表“%2”，要覆盖它吗？").arg(no).arg(stored.sNa),
                windowTitle(), fw::MsgAnswer::No)) {
            if (QWidget* field = control(kMotherNoId)) field->setFocus();
            return false;
        }
    }
    // m_start holds the entry as loaded, so Renumber gets both old and new values. An engine error
    // is shown and counts as a refusal.
    try {
        if (m_nMode == ModifyMother) return m_mother.Renumber(m_start, m_db);
        if (m_nMode == ModifySub) return m_sub.Renumber(m_start, m_db);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), windowTitle(), fw::MsgIcon::Error);
        return false;
    }
    return true;
}
