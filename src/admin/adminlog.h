#pragma once

#include <QString>

// The shell's log operations of the system administration that have no
// other home.
namespace admin_log {
constexpr int kYearEndTransfer = 6;
constexpr int kBusinessMonth = 7;
constexpr int kBackup = 22;
constexpr int kRestore = 23;
constexpr int kSqlMaintenance = 24;

// Writes one entry of the shell's operation. An entry that cannot be written
// is said through the interaction seam, and the work it records stands.
void Write(int operation, const QString& note);
}  // namespace admin_log
