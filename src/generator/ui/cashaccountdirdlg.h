#pragma once

#include "generator/cashaccount.h"
#include "generator/ui/relatedlistdlg.h"
#include "generator/ui/relatedrecorddlg.h"

class CKqEdit;

// The list of dialog 936: one row per cash account of the related file
// (code, name). New accounts are entered one after another until Cancel;
// delete asks nothing and keeps the accounts a settlement uses. Its popup
// menu has no clipboard commands.
class CCashAccountList : public CRelatedList {
    Q_OBJECT

public:
    static constexpr unsigned kIcon = 644;

    explicit CCashAccountList(fw::Database* db, QWidget* parent = nullptr);

    // Reads the accounts again and shows them; engine errors are shown.
    void FillList();
    const CCashAccountArray& accounts() const { return m_accounts; }
    // Makes the row the only selected one, focused and shown.
    void SelectRow(int row);

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void OnNewItem() override;
    void OnOpenItem() override;
    void OnModifyItem() override;
    void OnDeleteItem() override;

private:
    CCashAccountArray m_accounts;
};

// Dialog 936 "货币资金帐户目录...": the cash accounts of the related file, to
// keep them and to choose one. Enter and double-click choose the selected
// account and close; without a selection Enter does nothing. No operator
// right is tested. The choosing flag is the directory's mode 1. After IDOK
// chosenCode() is the account's code.
class CCashAccountDirDlg : public CRelatedListDlgOf<CCashAccountList> {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 936;

    CCashAccountDirDlg(fw::Database* db, const QString& startCode, bool choosing,
                       QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;
};

// Dialog 937: one cash account added or changed, opened at a given place of
// the screen. OK pads the code to four digits and saves (CCashAccountEdit);
// a refusal keeps the dialog open with the focus on its field.
class CCashAccountDlg : public CRelatedRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 937;
    static constexpr int kCodeId = 1025;
    static constexpr int kNameId = 1026;

    CCashAccountDlg(const QString& code, const QString& name, const QString& extra, int x, int y,
                    fw::Database* db, bool isNew, QWidget* parent = nullptr);

    // A new account again: the code proposed, the name as it stands.
    void Restart(const QString& code);
    QString code() const;
    QString name() const;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    fw::Database* m_pDB;
    QString m_strOldCode;
    QString m_strExtra;
    QPoint m_place;
    bool m_bNew;
};
