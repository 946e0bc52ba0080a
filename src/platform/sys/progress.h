#pragma once

#include <QtGlobal>
#include <functional>

namespace fw {

// How far a long piece of work has come: done of total units (rows, bytes).
// The work calls it now and then; a window shows it, a test counts it.
using Progress = std::function<void(qint64 done, qint64 total)>;

}  // namespace fw
