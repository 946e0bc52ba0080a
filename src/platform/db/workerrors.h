#pragma once

#include <utility>

#include "platform/db/dberror.h"

namespace fw {

// The errors of a piece of work, a read or a write, in the words a person
// is told.
//
// The door of a write (a save, a review) tells its errors as a write,
// whichever of its statements met them (writeError, asWrite): a read of the
// work that another program's write kept out says that the file is in use
// and nothing was written, as the work's own write would have, not that
// data could not be read; a wait for another program that the person gave
// up with 取消 says only that nothing was written. A read keeps its own
// words, and a read whose wait was given up says nothing: the window stays
// as it was, which is all there is to say.

// The error of work that writes in the words of a write (the code of a wait
// given up stays kWaitGivenUpError); any other error as it is.
DbError writeError(const DbError& error);

// Runs work, a piece of work that writes, and throws its DbError as
// writeError tells it.
template <typename Work>
decltype(auto) asWrite(Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (const DbError& e) {
        throw writeError(e);
    }
}

// Shows the error of work that writes, as the door of the work told it
// (writeError): a wait given up as information, which the person chose, any
// other as an error.
void tellWriteError(const DbError& error);
// True for the errors of a read that tell the person nothing: a wait given
// up, and a read that waits for the work below the events that asked it
// (kAtWorkBelowError), which is asked again.
bool tellsNothing(const DbError& error);
// Shows the error of a read as an error, unless it tells nothing.
void tellReadError(const DbError& error);

}  // namespace fw
