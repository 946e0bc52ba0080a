#pragma once

#include <QtGlobal>

namespace fw {

// A pass of reads that belong together, such as one recalculation of a
// sheet. While a pass is under way on a thread, each connection asks the file
// for the commits of other connections once, at the first change stamp it
// gives in the pass, and its later stamps of the pass keep that part; its
// own writes, rollbacks and schema changes move every stamp as always. Caches
// that compare stamps thus answer a whole pass from what other connections
// had committed when it first looked, without asking the file at every read,
// as one transaction of reads would, yet without keeping other writers out.
// Passes nest; the outermost one counts. Nothing throws.
class ReadPass {
public:
    ReadPass();
    ~ReadPass();
    ReadPass(const ReadPass&) = delete;
    ReadPass& operator=(const ReadPass&) = delete;

    // The number of the outermost pass under way on this thread; 0 when none.
    static qint64 Current();
};

}  // namespace fw
