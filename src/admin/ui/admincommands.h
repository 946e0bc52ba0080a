#pragma once

class CKqApp;

// The system administration's commands of the application's 系统 and 文件
// menus: each builds its dialog on the stack with what it needs of the
// running application and runs it modally. The application's handlers call
// them after their rules allowed the command.
class CKqAdminCommands {
public:
    static void OperatorsAndRights(CKqApp& app);
};
