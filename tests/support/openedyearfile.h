#pragma once

// A year data file made by the application's own schema and default rows,
// opened for operator 101 with the operation log running; the log's work
// period ends with the object.

#include <QString>
#include <QStringList>
#include <stdexcept>

#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "shell/applicationcore.h"
#include "shell/kqlogtask.h"

namespace kqtest {

class OpenedYearFile {
public:
    OpenedYearFile(ApplicationCore& app, const QString& path, int year) : m_app(app) {
        {
            fw::Database file;
            file.create(path);
            app.CreateDataFileSchema(&file);
            app.InsertDefaults(&file, year);
        }
        if (!app.GetEnvironment().Open(path, QStringLiteral("101"), false, QStringLiteral("zwd")))
            throw std::runtime_error("the year data file does not open");
        app.GetEnvironment().LoadRights();
        if (!CKqLogTask::StartWork(QString())) throw std::runtime_error("no operation log");
    }
    ~OpenedYearFile() {
        try {
            CKqLogTask::EndWork(QString());
        } catch (const fw::DbError&) {
        }
    }
    OpenedYearFile(const OpenedYearFile&) = delete;
    OpenedYearFile& operator=(const OpenedYearFile&) = delete;

    // The notes of the log entries that meet the condition over the KqLog
    // columns (all when empty), oldest first.
    QStringList logNotes(const QString& condition = QString()) {
        QStringList notes;
        fw::Recordset rs(m_app.GetLogDatabase());
        rs.open(QStringLiteral("Select sNote From KqLog") +
                (condition.isEmpty() ? QString() : QStringLiteral(" Where ") + condition));
        for (; !rs.isEOF(); rs.moveNext()) notes << rs.getText(0).trimmed();
        return notes;
    }

private:
    ApplicationCore& m_app;
};

}  // namespace kqtest
