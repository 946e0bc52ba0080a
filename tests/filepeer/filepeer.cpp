// A second program on a data file, for the tests that need one: it marks,
// takes or opens a file as another program of the suite would, saves
// vouchers into a year file, or runs a whole-file operation on it, and says
// what happened on its standard output, one line per step. The test that
// starts it reads those lines and ends it by closing its input, or kills it
// at any moment.
//
//   kq_filepeer hold <file>        opens the file; "held", then waits
//   kq_filepeer take <file>        takes the file for itself; "taken" or "refused", then waits
//   kq_filepeer open <file>        "opened", or "refused <error code>"
//   kq_filepeer save <year file> <count> <pause ms>
//                                  logs in as 101 and saves vouchers one by one: "saved
//                                  <month> <number>" once each is committed, "failed <text>"
//                                  for one that is not; "done" at the end
//   kq_filepeer generate <year file> <count>
//                                  logs in as 101 and saves a generated voucher of January for
//                                  each of the purchase documents 000001 to <count> of the
//                                  related file beside it, each writing its number back into
//                                  its document: "start", "saved <month> <number>" per
//                                  voucher, "done"
//   kq_filepeer <operation> <year file> [<archive or folder>]
//                                  logs in as 101 and runs the operation (restore, import,
//                                  compact, compactlog, transfer), answering every question
//                                  Yes: "start", then "message <text>" per message shown
//                                  and "done <outcome>"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

#include "admin/backuprestore.h"
#include "admin/compactor.h"
#include "admin/interfacetext.h"
#include "admin/yearendtransfer.h"
#include "generator/pzmaker.h"
#include "ledger/ledgercoremodule.h"
#include "ledger/voucherhead.h"
#include "platform/db/database.h"
#include "platform/db/fileuse.h"
#include "shell/kqlogtask.h"
#include "support/corescriptedinteraction.h"
#include "support/coretestapp.h"
#include "support/filesafe_support.h"

namespace {

void Say(const QString& line) {
    QString text = line;
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Until the test closes the input or writes "quit".
void WaitForEnd() {
    std::string line;
    while (std::getline(std::cin, line))
        if (line == "quit") break;
}

int Hold(const QString& path) {
    fw::Database db;
    try {
        db.open(path);
    } catch (const fw::DbError& e) {
        Say(QStringLiteral("refused %1").arg(e.code()));
        return 1;
    }
    Say(QStringLiteral("held"));
    WaitForEnd();
    return 0;
}

int Take(const QString& path) {
    fw::ExclusiveUse use(path);
    Say(use.taken() ? QStringLiteral("taken") : QStringLiteral("refused"));
    WaitForEnd();
    return 0;
}

int Open(const QString& path) {
    fw::Database db;
    try {
        db.open(path);
    } catch (const fw::DbError& e) {
        Say(QStringLiteral("refused %1").arg(e.code()));
        return 0;
    }
    Say(QStringLiteral("opened"));
    return 0;
}

// The program of one year file: the application with the ledger, logged in
// as the administrator with the operation log running.
class Book {
public:
    explicit Book(const QString& path)
        : app(QFileInfo(path).absoluteDir().filePath(QStringLiteral("peer"))),
          module(app.CreateModule<LedgerCoreModule>()) {
        app.OpenParamDatabase();
        opened =
            app.GetEnvironment().Open(path, QStringLiteral("101"), false, QStringLiteral("zwd"));
        if (opened) {
            app.GetEnvironment().LoadRights();
            CKqLogTask::StartWork(QString());
        }
    }
    ~Book() {
        try {
            if (opened) CKqLogTask::EndWork(QString());
        } catch (const fw::DbError&) {
        }
    }
    fw::Database* db() { return app.GetEnvironment().GetDatabase(); }

    kqtest::CoreTestApp app;
    LedgerCoreModule* module;
    bool opened = false;
};

int Save(const QString& path, int count, int pauseMs) {
    kqtest::CoreScriptedInteraction ui;
    Book book(path);
    if (!book.opened) {
        Say(QStringLiteral("failed to open"));
        return 1;
    }
    Say(QStringLiteral("start"));
    for (int i = 0; i < count; ++i) {
        try {
            const QString number =
                FindFreeVoucherNumber(QString(), QStringLiteral("01"), book.db());
            const CVoucherHead::SaveResult result =
                kqtest::SaveVoucher(book.db(), number, i, QStringLiteral("101"));
            if (result == CVoucherHead::Saved)
                Say(QStringLiteral("saved 01 %1").arg(number));
            else
                Say(QStringLiteral("failed result %1").arg(int(result)));
        } catch (const fw::DbError& e) {
            Say(QStringLiteral("failed ") + e.text());
        }
        if (pauseMs > 0) QThread::msleep(pauseMs);
    }
    Say(QStringLiteral("done"));
    WaitForEnd();
    return 0;
}

int Generate(const QString& path, int count) {
    kqtest::CoreScriptedInteraction ui;
    CVoucherGeneratorLink::SetFactory([] { return std::make_unique<CPzMaker>(); });
    Book book(path);
    if (!book.opened) {
        Say(QStringLiteral("failed to open"));
        return 1;
    }
    Say(QStringLiteral("start"));
    for (int i = 1; i <= count; ++i) {
        std::unique_ptr<CVoucherGeneratorLink> link = CVoucherGeneratorLink::Create();
        link->Init(*book.db());
        const QString number = FindFreeVoucherNumber(QString(), QStringLiteral("01"), book.db());
        VoucherSaveHooks hooks;
        hooks.link = link.get();
        hooks.generatorKind = 0;
        hooks.generatorKey = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        try {
            if (kqtest::SaveVoucher(book.db(), number, i, QStringLiteral("101"), hooks) ==
                CVoucherHead::Saved)
                Say(QStringLiteral("saved 01 ") + number);
        } catch (const fw::DbError& e) {
            Say(QStringLiteral("failed ") + e.text());
        }
    }
    for (const QString& text : ui.messageTexts()) Say(QStringLiteral("message ") + text);
    Say(QStringLiteral("done"));
    return 0;
}

int Operation(const QString& operation, const QString& path, const QString& argument) {
    kqtest::CoreScriptedInteraction ui;
    for (int i = 0; i < 20; ++i) ui.answerNext(fw::MsgAnswer::Yes);
    Book book(path);
    if (!book.opened) {
        Say(QStringLiteral("failed to open"));
        return 1;
    }
    kqtest::CoreTestApp& app = book.app;
    CKqEnvironment& env = app.GetEnvironment();
    const auto schema = [&app](fw::Database* db) { app.CreateDataFileSchema(db); };
    Say(QStringLiteral("start"));
    QString outcome;
    if (operation == QLatin1String("restore")) {
        outcome = QString::number(int(CYearFileRestore(env, &app).Restore(argument)));
    } else if (operation == QLatin1String("import")) {
        CInterfaceImport import(
            env, schema, [&app](fw::Database* db, int year) { app.InsertDefaults(db, year); },
            app.GetModules());
        outcome = QString::number(int(import.Run(argument, QStringLiteral("Format.int"))));
    } else if (operation == QLatin1String("compact")) {
        const CDatabaseCompactor::Result result =
            CDatabaseCompactor(*env.GetDatabase(), schema).Run();
        outcome = result.ok() ? QStringLiteral("ok") : result.failure;
    } else if (operation == QLatin1String("compactlog")) {
        const CDatabaseCompactor::Result result =
            CDatabaseCompactor(app.GetLogDatabase(), &CKqLogTask::CreateLogTables,
                               QStringLiteral("整理日志文件"))
                .Run();
        outcome = result.ok() ? QStringLiteral("ok") : result.failure;
    } else if (operation == QLatin1String("transfer")) {
        CYearEndTransfer transfer(env, app.GetModules());
        transfer.OpenSource(CYearEndTransfer::FindSourceFile(env));
        const auto failures = transfer.Transfer(transfer.Items(), nullptr);
        outcome = transfer.Refusal().isEmpty() ? QStringLiteral("failures %1").arg(failures.size())
                                               : transfer.Refusal();
    } else {
        return 2;
    }
    for (const QString& text : ui.messageTexts()) Say(QStringLiteral("message ") + text);
    Say(QStringLiteral("done ") + outcome);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    const QString& command = args[1];
    const QString& path = args[2];
    if (command == QLatin1String("hold")) return Hold(path);
    if (command == QLatin1String("take")) return Take(path);
    if (command == QLatin1String("open")) return Open(path);
    if (command == QLatin1String("save"))
        return Save(path, args.value(3).toInt(), args.value(4).toInt());
    if (command == QLatin1String("generate")) return Generate(path, args.value(3).toInt());
    return Operation(command, path, args.value(3));
}
