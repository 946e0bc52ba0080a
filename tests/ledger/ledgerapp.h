#pragma once

// The ledger's dialogs at work: an application whose module list holds the
// ledger, a year data file made by the shell and the modules, opened for
// operator 101 with the operation log running.

#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include "base/kqdbset.h"
#include "ledger/ui/zwdatatype.h"
#include "platform/db/database.h"
#include "support/openedyearfile.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace kqtest {

// The first-column texts of a list's rows, and of its selected rows.
inline QStringList ListCodes(const QTreeWidget* list) {
    QStringList codes;
    for (int i = 0; i < list->topLevelItemCount(); ++i) codes << list->topLevelItem(i)->text(0);
    return codes;
}
inline QStringList SelectedCodes(const QTreeWidget* list) {
    QStringList codes;
    for (const QTreeWidgetItem* item : list->selectedItems()) codes << item->text(0);
    return codes;
}

class LedgerApp {
public:
    explicit LedgerApp(int year = 2008)
        : app(dir.file(QStringLiteral("korvane"))),
          module(app.CreateModule<CZwDataType>()),
          path(dir.file(QStringLiteral("%1.zwd").arg(year))),
          opened(app, path, year) {}

    fw::Database* db() { return app.GetEnvironment().GetDatabase(); }
    qint32 count(const QString& sql, const fw::SqlParams& params = {}) {
        return QueryScalarLong(db(), {sql, params});
    }

    // Gives operator 101 a right and reads the rights again.
    void grant(const QString& code) {
        db()->execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('101',?)"), {code});
        app.GetEnvironment().LoadRights();
    }

    // A voucher header of the year, dated the first of its month, and its
    // lines: (account, direction, amount).
    struct Line {
        const char* account;
        int direction;
        double amount;
    };
    void voucher(const QString& month, const QString& number, const QList<Line>& lines,
                 const QString& mark = QStringLiteral("4")) {
        const QString date = QStringLiteral("2008") + month + QStringLiteral("01");
        db()->execute(QStringLiteral("Insert Into CerDir(T,CER,TT,MK,OPP) Values(?,?,?,?,'101')"),
                      {date, number, month, mark});
        int rn = 0;
        for (const Line& l : lines)
            db()->execute(
                QStringLiteral("Insert Into P0(T,CER,TT,RN,KNO,F,MY,MK) Values(?,?,?,?,?,?,?,?)"),
                {date, number, month, ++rn, QString::fromUtf8(l.account), l.direction, l.amount,
                 mark});
    }

    // The notes of the modules' log entries written so far (not the shell's
    // start of work), oldest first.
    QStringList logNotes() { return opened.logNotes(QStringLiteral("nTaskID>=100")); }
    // The operation codes of the log entries with a note that begins with the text.
    QList<int> logCodes(const QString& notePrefix) {
        QList<int> codes;
        fw::Recordset rs(app.GetLogDatabase());
        rs.open(QStringLiteral("Select nTaskID, sNote From KqLog"));
        for (; !rs.isEOF(); rs.moveNext())
            if (rs.getText(1).trimmed().startsWith(notePrefix)) codes << rs.getLong(0);
        return codes;
    }

    TempDir dir;
    TestApp app;
    CZwDataType* module;  // owned by the application
    QString path;
    OpenedYearFile opened;
};

}  // namespace kqtest
