#pragma once

#include <QString>
#include <QStringList>

#include "generator/frd.h"
#include "generator/relateddirectory.h"

// The customer directory's code tree: the parties and groups of one party
// kind of the related file (table Frd), with the log entries of operation
// 800.
class CCustomerCatalog : public CRelatedCatalog {
public:
    static constexpr int kLogOperation = 800;
    static constexpr int kKinds = 4;

    CCustomerCatalog(fw::Database* db, int kind)
        : CRelatedCatalog(db, kLogOperation), m_nKind(kind) {}

    int kind() const { return m_nKind; }
    QString KindText() const { return QString::number(m_nKind); }
    // The names of the party kinds, in kind order.
    static QStringList KindNames();

    std::unique_ptr<CKqData> MakeRecord(const QString& code) const override;
    // A record of another kind, as clipboard rows of that kind name it.
    static std::unique_ptr<CFrd> MakeRecordOfKind(int kind, const QString& code);
    // A code that nothing lies below.
    bool IsLeafCode(const QString& code) const override { return CountTree(code) == 1; }
    // An existing group.
    bool IsGroupCode(const QString& code) const override;
    // "code：name" of a group; empty for the top level.
    QString GroupHeader(const QString& group) const;
    // The texts of a row: code, name, 客户 or 类组 and, for a party, the
    // first `attributes` attributes.
    static QStringList RowTexts(const CKqData& record, int attributes);
    static bool IsParty(const CKqData& record);
    bool IsMember(const CKqData& record) const override { return IsParty(record); }

    QString DeleteNote(const CKqData& record) const override;
    QString MoveNote(const CKqData& from, const CKqData& to) const override;
    QString CopyNote(const QString& sourceFile, const CKqData& from, const QString& file,
                     const CKqData& to) const override;

private:
    int m_nKind;
};

// What the party and group dialog shows and saves, without its window: one
// party or group of a kind added below the current group (starting as a copy
// of the selected row) or changed.
//
// Errors. Load and Save throw fw::DbError; the coded-record base shows its
// refusals.
class CCustomerEdit {
public:
    static constexpr int kSegmentId = 1001;
    static constexpr int kLongestCode = 14;

    CCustomerEdit(fw::Database* db, int kind, const QString& code, const QString& group, bool isNew,
                  bool isParty);

    // False when the record to change is gone.
    bool Load();
    QString Caption() const;

    QString m_strPrefix;   // the group code and "-", empty at the top level
    QString m_strSegment;  // the code after the prefix
    int m_nSegmentLength = 0;
    CFrd m_record;
    bool m_bParty;
    bool m_bNew;

    CRelatedEditOutcome Save(const QString& segment, const QString& name,
                             const QStringList& attributes);
    QString FinalCode() const { return m_record.Code(); }

private:
    fw::Database* m_pDB;
    int m_nKind;
    QString m_strCode;
    QString m_strGroup;
    CFrd m_old;
};
