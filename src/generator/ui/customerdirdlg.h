#pragma once

#include <QList>

#include "generator/customeredit.h"
#include "generator/ui/relatedcatalogdlg.h"
#include "generator/ui/relatedrecorddlg.h"

class CKqEdit;
class QComboBox;
class QPushButton;

// Dialog 941 "往来客户目录...": the parties of one party kind of the related
// file one group at a time, to choose a party or group (modes 2 and 3; 打开全部
// chooses the empty code, meaning every party of the kind) and, with right
// "0801", to keep them: parties and groups are added (one after another
// until Cancel), changed, deleted and cut, copied and pasted, also between
// kinds and from another related file (rows of another kind or file are
// copied, never moved). The kind never changes while the dialog is open.
// After IDOK chosenCode() is the code chosen.
class CCustomerDirDlg : public CRelatedCatalogDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 941;
    static constexpr int kKindId = 1047;
    static constexpr int kOpenAllId = 1055;
    // &O.打开, &I.进子目 and &X.关闭.
    static constexpr ButtonIds kButtons{1053, 1054, 1066};
    static constexpr unsigned kClipboardFormat = 517;
    static constexpr int kMaxAttributes = 10;

    CCustomerDirDlg(fw::Database* db, int mode, int kind, const QString& startCode,
                    QWidget* parent = nullptr);

    // --- the catalogue's questions
    bool OnListCommand(fw::CommandId id) override;
    void InitColumns() override;
    void FillList() override;
    void PrepareListMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    bool IsListCommandAllowed(fw::CommandId id) override;
    bool PasteItem(fw::Database* source, const QString& sourceCode, const QString& newCode,
                   bool cut) override;
    bool IsSameCodeTree() override;
    void CopyRowsToClipboard(bool cut) override;
    int ReadClipboardRows(QStringList& rows, bool* cut) override;
    void OnInitCatalog() override;

    // 打开全部: every party of the kind.
    void OnOpenAll();

    const fw::CommandTable* commandTable() const override;

protected:
    bool EditRecord(QString& code, bool isNew) override;

private:
    CCustomerCatalog m_parties;
    int m_nClipboardKind = -1;
    QStringList m_captions;
    QComboBox* m_kind;
    QPushButton* m_openAll;
};

// Dialog 920: one party or group of a kind added or changed (CCustomerEdit).
// After IDOK finalCode() is its whole code.
class CCustomerDlg : public CRelatedRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 920;
    static constexpr int kSegmentId = kCodeId;
    static constexpr int kPrefixId = 1052;

    CCustomerDlg(fw::Database* db, int kind, const QString& code, const QString& group, bool isNew,
                 bool isParty, const QStringList& captions, QWidget* parent = nullptr);

    // False when the record to change is gone.
    bool Load() { return m_edit.Load(); }
    QString finalCode() const { return m_edit.FinalCode(); }
    const CCustomerEdit& edit() const { return m_edit; }
    CKqEdit* segmentEdit() const { return codeEdit(); }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    CCustomerEdit m_edit;
    QStringList m_captions;
};
