/*
 * Settles by error code what a failed piece of work says and with which icon; work that writes
 * passes its error through writeError before tellWriteError shows the text.
 */
#include "platform/db/workerrors.h"

#include "platform/db/database.h"
#include "platform/db/writerwait.h"
#include "platform/sys/interaction.h"

namespace fw {

DbError writeError(const DbError& error) {
    // The new error keeps the code, by which tellWriteError picks the information icon.
    if (error.code() == kWaitGivenUpError)
        return DbError(QStringLiteral("这次的修改没有写入，数据文件保持原样。"), kWaitGivenUpError);
    if (isBusy(error)) return engineError(error.code(), error.text());
    return error;
}

void tellWriteError(const DbError& error) {
    messageBox(error.text(), QString(),
               error.code() == kWaitGivenUpError ? MsgIcon::Information : MsgIcon::Error);
}

bool tellsNothing(const DbError& error) {
    return error.code() == kWaitGivenUpError || error.code() == kAtWorkBelowError;
}

void tellReadError(const DbError& error) {
    if (tellsNothing(error)) return;
    messageBox(error.text(), QString(), MsgIcon::Error);
}

}  // namespace fw
