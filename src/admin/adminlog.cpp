/*
 * Hands entries to the shell's log task and stops its database errors from reaching the caller.
 */
#include "admin/adminlog.h"

#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "shell/kqlogtask.h"

void admin_log::Write(int operation, const QString& note) {
    try {
        CKqLogTask(operation, note);
    } catch (const fw::DbError& e) {
        // Only DbError ends here; other exception types still pass to the caller.
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
}
