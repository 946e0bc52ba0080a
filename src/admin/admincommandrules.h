#pragma once

#include "shell/kqcommandrule.h"

// The system administration's commands of the main menu's 文件 and 系统
// (operators, passwords, the year file, backup and restore, compacting, the
// SQL tool, the interface text, data checks and special print forms), with
// who may run them. CKqAdminCommands runs them.
const CKqCommandRules& AdminCommandRules();
