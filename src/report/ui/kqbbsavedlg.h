#pragma once

#include <QString>

#include "report/kqbbcatalogentry.h"
#include "ui/kqdlg.h"

class CKqEdit;
class QGroupBox;

namespace fw {
class Database;
}

// Proposals of the save dialog, read from the report catalogue.
// The next free report number.
int NextReportNumber(fw::Database* db);
// The next free sub-table path directly below parent (empty: the first level).
QString NextSubTablePath(fw::Database* db, int no, const QString& parent);
// The largest name among the sub-tables directly below parent; empty when none.
QString LargestSiblingName(fw::Database* db, int no, const QString& parent);

// Asks for the numbers and names under which a report or a sub-table is
// saved, added or changed: dialog 832 "文件保存". The mode chooses the
// caption and the fields in use; after OK the caller reads the entries. In
// the modes that change a stored report or sub-table (3 and 4) OK renames
// or renumbers it in the catalogue itself.
//
// Errors: each refused field shows its message as an error box and keeps
// the dialog open with the focus on that field.
class CKqbbSaveDlg : public CKqDlg {
    Q_OBJECT

public:
    enum Mode { SaveMother = 0, NewMotherAndSub = 1, NewSub = 2, ModifyMother = 3, ModifySub = 4 };
    static constexpr unsigned kTemplateId = 832;
    static constexpr int kMotherNoId = 1045;
    static constexpr int kMotherNameId = 1046;
    static constexpr int kMotherRptId = 1047;
    static constexpr int kSubNoId = 1048;
    static constexpr int kSubNameId = 1049;
    static constexpr int kSubRptId = 1050;

    // reportNo -1 for none; every "/" of subNo is taken as "\".
    CKqbbSaveDlg(int mode, int reportNo, const QString& subNo, QWidget* parent = nullptr,
                 fw::Database* db = nullptr);

    static QString Caption(int mode);

    int mode() const { return m_nMode; }
    CKqEdit* edit(int id) const;

    CKqbbCatalogEntry m_mother;
    CKqbbCatalogEntry m_sub;
    CKqbbCatalogEntry m_start;  // the stored entry the dialog started from
    QString m_strMotherNo;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    bool CheckAndSave() override;

private:
    bool Refuse(int id, const QString& message);

    int m_nMode;
    int m_nGivenNo;
    QString m_strGivenSubNo;
    fw::Database* m_db;
    CKqEdit* m_edits[6];
    QGroupBox* m_motherGroup;
    QGroupBox* m_subGroup;
};
