#pragma once

#include <QStringList>

#include "forms/ui/forthview.h"
#include "forms/ui/kqdoc.h"
#include "shell/kqlogtask.h"

// The operation-log document: the entries of one work period of the year's
// log, read-only, one row an entry with the parts of its time, its operator,
// category and note. Its query is the log query dialog (859), which also
// deletes old work periods; the date, the filters and the period chosen are
// remembered in the document's settings (items 0 to 4). It does not open
// while the log switch is off ("日志开关未打开！"), nor when the chosen period
// was deleted meanwhile.
class CKqLogDoc : public CKqDoc {
public:
    void OnInitDocument() override;
    void InitDefaultFormDef(CKqFormDef& def) override;
    void InitDefaultColumns(CKqFormDef& def) override;
    void InitDefaultNotes(CKqFormDef& def) override;
    bool IsReadOnly() override { return true; }
    bool PromptQuery(int openMode) override;
    void LoadData() override;
    // Fills the rows from the shown period's entries.
    void LoadEntries();

    // The log database the viewer reads: the application's while the log
    // switch is on; null otherwise.
    static fw::Database* LogDatabase();

    CKqLogTask m_task;
    QString m_strDate;
    QString m_strComputer;
    QString m_strOperator;
    QString m_strCategory;

private:
    QStringList& Settings();
    QStringList m_ownSettings;  // without a template
};

// The view of the operation-log document: the grid with the period's number,
// thread, computer, user and time span in its head fields.
class CKqLogView : public CForthView {
    Q_OBJECT

public:
    explicit CKqLogView(QWidget* parent = nullptr) : CForthView(parent) {}

protected:
    void FillNoteFieldValues(const QString& name, QString& text) override;
};
