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
//   kq_filepeer note <file>        notes a restore of the file as a running restore holds its
//                                  note; "noted", then waits; the note goes when it ends
//   kq_filepeer save <year file> <count> <pause ms> [hold <n> <ms>]
//                                  logs in as 101 and saves vouchers one by one: "saved
//                                  <month> <number>" once each is committed, "failed <text>"
//                                  for one that is not; "done" at the end. With hold, the
//                                  n-th save keeps the file for its commit (no other program
//                                  reads it meanwhile): "writing <month> <number>" once it
//                                  does, until <ms> have passed or a line comes on its input
//   kq_filepeer fold <year file> <count>
//                                  logs in as 101 and, until it has done so <count> times or its
//                                  input ends, saves a voucher of January made by 102 and reviews
//                                  it, each in a commit of its own, then adds the waiting lines
//                                  to the kept totals in a third: "saved 01 <number>" once the
//                                  voucher is reviewed, "folded" once its lines are added; "done"
//                                  at the end
//   kq_filepeer close <year file> <months> <patience ms>
//                                  logs in as 101 and, from the first month not closed on, for
//                                  <months> months or until its input speaks: saves a voucher of
//                                  the month made by 102, reviews it and closes the month, each
//                                  in a commit of its own that waits <patience ms> for other
//                                  programs' reads: "saved <month> <number>", "reviewed <month>
//                                  <number>", "closed <month>" once each is done, "failed <step>
//                                  <month> <text> after <ms>" for one that is not; "done" at the
//                                  end
//   kq_filepeer edit <year file> <pause ms>
//                                  edits the voucher lines of 1001 in place as a database tool
//                                  or the SQL maintenance would, a commit at a time with a
//                                  pause after each, until its input speaks: each commit gives
//                                  all of them the summary "第<n>次", moves one to another day
//                                  of its month, trades the amounts of two debits of months
//                                  apart, turns the review of one and, every fourth time,
//                                  deletes a line and writes it again; every third commit is
//                                  followed by a fold of the waiting lines. "edited <n>" after
//                                  each commit, "failed <text>" for one that is not
//   kq_filepeer colleague <year file> <pause ms> <account>... [months <mm,mm,...>]
//                                  opens the file as a colleague's program that saves vouchers
//                                  by hand: until its input speaks, saves a voucher of a debit
//                                  on each account and their sum credited to the first (the
//                                  summary "同事录入<n>", n from 0) into the next month, month
//                                  after month (or of the months listed, by turns), with a
//                                  pause after each, each save waiting as long as a save waits
//                                  for other programs: "saved <month> <ms>" with the time the
//                                  save took, "failed <ms> <text>" for one that was refused;
//                                  "done" at the end
//   kq_filepeer write <year file> <ms>
//                                  writes the file's header in one transaction whose commit
//                                  keeps the file as with hold above: "writing", then
//                                  "written" once committed, then waits
//   kq_filepeer generate <year file> <count>
//                                  logs in as 101 and saves a generated voucher of January for
//                                  each of the purchase documents 000001 to <count> of the
//                                  related file beside it, each writing its number back into
//                                  its document: "start", "saved <month> <number>" per
//                                  voucher, "done"
//   kq_filepeer renumber <year file> <month> <number> <new number> [between]
//   kq_filepeer delete <year file> <month> <number> [between]
//                                  logs in as 101 as the log-in does (the modules prepare the
//                                  file) and saves the generated voucher under the new number,
//                                  or deletes it, its documents following in the related file:
//                                  "start", "done <result>"; with "between" it says "between"
//                                  once the year file is written and waits before the related
//                                  file is, to be killed there
//   kq_filepeer rework <year file> <mix|renumber|delete> <steps> <seed>
//                                  logs in as the log-in does and, step by step, generates a
//                                  voucher of January for a purchase document that carries
//                                  none, renumbers a generated voucher to the first free number
//                                  or deletes one, chosen at random from the seed (renumber
//                                  and delete generate while there is nothing to rework):
//                                  "start", "step <what> <month> <number>" per step, "done"
//   kq_filepeer start <program> <year file>
//                                  starts as the program at that path would, on a machine
//                                  where its files may not be made yet: says "ready", waits
//                                  for a line, then opens or makes the parameter database
//                                  beside the program and logs in to the year file as 101,
//                                  which opens or makes the year's log: "started", or
//                                  "refused <messages shown>"; then waits
//   kq_filepeer plain <file> <statements>
//                                  opens the file through the engine alone, as a database tool
//                                  or a script does (no mark, nothing of the suite, no busy
//                                  timeout), and runs the statements: "ran", or "failed <the
//                                  engine's words>"; then each line that comes on its input
//                                  the same way, until its input ends
//   kq_filepeer <operation> <year file> [<archive or folder>]
//                                  logs in as 101 and runs the operation (restore, import,
//                                  compact, compactlog, transfer), answering every question
//                                  Yes: "start", then "message <text>" per message shown
//                                  and "done <outcome>"; with "hold <beginning>" it says
//                                  "box <text>" when it shows a message that begins so, and
//                                  keeps it open until a line comes on its input
#include <poll.h>
#include <sqlite3.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <QThread>

#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "admin/backuprestore.h"
#include "admin/compactor.h"
#include "admin/interfacetext.h"
#include "admin/yearendtransfer.h"
#include "base/kqfilework.h"
#include "generator/pzmaker.h"
#include "ledger/closemonth.h"
#include "ledger/ledgercoremodule.h"
#include "ledger/linetotals.h"
#include "ledger/voucherhead.h"
#include "platform/db/database.h"
#include "platform/db/fileuse.h"
#include "platform/db/recordset.h"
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

int Note(const QString& path) {
    CKqFileWork work(path, QStringLiteral("数据恢复"));
    Say(QStringLiteral("noted"));
    WaitForEnd();
    return 0;
}

int Open(const QString& path) {
    fw::Database db;
    // A file another program holds is refused after a short wait.
    db.setBusyTimeout(2000);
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
        : Book(QFileInfo(path).absoluteDir().filePath(QStringLiteral("peer")), path) {}
    Book(const QString& program, const QString& path)
        : app(program), module(app.CreateModule<LedgerCoreModule>()) {
        settings = app.OpenParamDatabase();
        opened =
            app.GetEnvironment().Open(path, QStringLiteral("101"), false, QStringLiteral("zwd"));
        if (opened) {
            app.GetEnvironment().LoadRights();
            logging = CKqLogTask::StartWork(QString());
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
    bool settings = false;  // the parameter database is open
    bool opened = false;
    bool logging = false;  // the operation log runs
};

int Start(const QString& program, const QString& path) {
    kqtest::CoreScriptedInteraction ui;
    Say(QStringLiteral("ready"));
    std::string line;
    std::getline(std::cin, line);
    Book book(program, path);
    Say(book.settings && book.opened && book.logging
            ? QStringLiteral("started")
            : QStringLiteral("refused ") + ui.messageTexts().join(QStringLiteral(" / ")));
    WaitForEnd();
    return 0;
}

int Plain(const QString& path, const QString& statements) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        Say(QStringLiteral("failed ") + QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return 1;
    }
    const auto run = [db](const QByteArray& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK)
            Say(QStringLiteral("ran"));
        else
            Say(QStringLiteral("failed ") + QString::fromUtf8(error));
        sqlite3_free(error);
    };
    run(statements.toUtf8());
    std::string line;
    while (std::getline(std::cin, line)) run(QByteArray::fromStdString(line));
    sqlite3_close(db);
    return 0;
}

// Until the time is over or a line (or the end) comes on the input, which
// this reads past.
void WaitForLine(int ms) {
    QElapsedTimer waited;
    waited.start();
    pollfd input{STDIN_FILENO, POLLIN, 0};
    char c = 0;
    for (int left = ms; left > 0; left = ms - int(waited.elapsed())) {
        if (poll(&input, 1, left) <= 0) continue;
        while (read(STDIN_FILENO, &c, 1) == 1)
            if (c == '\n') return;
        return;
    }
}

// Keeps the year file for one commit: the engine holds the file for itself from
// the moment it writes the pages of a commit until it has deleted the
// rollback journal, so a hold in that deletion keeps every other program
// from reading the file.
class CommitHold {
public:
    CommitHold(const QString& file, int ms) {
        s_journal = QFile::encodeName(QLatin1Char('/') + QFileInfo(file).fileName()) + "-journal";
        s_ms = ms;
        s_base = sqlite3_vfs_find(nullptr);
        s_vfs = *s_base;
        s_vfs.zName = "kq_filepeer_hold";
        s_vfs.xDelete = &Delete;
        sqlite3_vfs_register(&s_vfs, 1);
    }
    // The next commit of the file is held, told as the line.
    void arm(const QString& line) { s_line = line; }

private:
    static int Delete(sqlite3_vfs*, const char* name, int syncDir) {
        if (!s_line.isEmpty() && QByteArray(name).endsWith(s_journal)) {
            Say(s_line);
            s_line.clear();
            WaitForLine(s_ms);
        }
        return s_base->xDelete(s_base, name, syncDir);
    }

    static inline sqlite3_vfs s_vfs{};
    static inline sqlite3_vfs* s_base = nullptr;
    static inline QByteArray s_journal;
    static inline int s_ms = 0;
    static inline QString s_line;
};

// One write of the year file's header, which it leaves as it was, whose
// commit keeps the file.
int Write(const QString& path, int holdMs) {
    CommitHold hold(path, holdMs);
    fw::Database db;
    try {
        db.open(path);
        fw::Transaction write(db);
        // A row written as it stands changes no page: it changes and comes back.
        db.executeNative(QStringLiteral("UPDATE SYSTAB SET NA = NA || '~'"));
        db.executeNative(QStringLiteral("UPDATE SYSTAB SET NA = substr(NA, 1, length(NA) - 1)"));
        hold.arm(QStringLiteral("writing"));
        write.commit();
    } catch (const fw::DbError& e) {
        Say(QStringLiteral("failed ") + e.text());
        return 1;
    }
    Say(QStringLiteral("written"));
    WaitForEnd();
    return 0;
}

int Save(const QString& path, int count, int pauseMs, int holdAt, int holdMs) {
    kqtest::CoreScriptedInteraction ui;
    std::optional<CommitHold> hold;
    if (holdAt > 0) hold.emplace(path, holdMs);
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
            if (hold && i + 1 == holdAt) hold->arm(QStringLiteral("writing 01 ") + number);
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

// Whether the test has closed the input or written to it: the peer's loop
// then stops.
bool InputSpoke() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) > 0;
}

int Colleague(const QString& path, int pauseMs, const QStringList& accounts,
              const QStringList& months) {
    kqtest::CoreScriptedInteraction ui;
    fw::Database db;
    try {
        db.open(path);
    } catch (const fw::DbError& e) {
        Say(QStringLiteral("failed to open ") + e.text());
        return 1;
    }
    Say(QStringLiteral("start"));
    for (int i = 0; !InputSpoke(); ++i) {
        const QString month = months.isEmpty()
                                  ? QStringLiteral("%1").arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                  : months.at(i % months.size());
        QElapsedTimer took;
        took.start();
        try {
            CVoucherHead head;
            head.m_strMonth = month;
            head.m_strDate = QStringLiteral("2007") + month + QStringLiteral("15");
            head.m_strMaker = QStringLiteral("101");
            head.m_strNumber = FindFreeVoucherNumber(QString(), month, &db);
            CVoucherLineArray lines;
            double sum = 0;
            for (int k = 0; k <= accounts.size(); ++k) {
                CVoucherLine line;
                line.m_strSummary = QStringLiteral("同事录入%1").arg(i);
                line.m_strAccount = accounts.value(k, accounts.value(0));
                line.m_nDirection = k < accounts.size() ? 1 : -1;
                line.m_dAmount = k < accounts.size() ? 10 + k : sum;
                sum += line.m_dAmount;
                lines.Add(line);
            }
            const CVoucherHead::SaveResult result =
                CVoucherHead::Save(head, lines, QString(), QString(), &db);
            if (result == CVoucherHead::Saved)
                Say(QStringLiteral("saved %1 %2").arg(month).arg(took.elapsed()));
            else
                Say(QStringLiteral("failed %1 result %2").arg(took.elapsed()).arg(int(result)));
        } catch (const fw::DbError& e) {
            Say(QStringLiteral("failed %1 ").arg(took.elapsed()) + e.text());
        }
        QThread::msleep(pauseMs);
    }
    Say(QStringLiteral("done"));
    return 0;
}

int FoldAfterEach(const QString& path, int count) {
    kqtest::CoreScriptedInteraction ui;
    Book book(path);
    if (!book.opened) {
        Say(QStringLiteral("failed to open"));
        return 1;
    }
    Say(QStringLiteral("start"));
    for (int i = 0; i < count && !InputSpoke(); ++i) {
        try {
            const QString month = QStringLiteral("01");
            const QString number = FindFreeVoucherNumber(QString(), month, book.db());
            QString refusal;
            if (kqtest::SaveVoucher(book.db(), number, i, QStringLiteral("102")) !=
                    CVoucherHead::Saved ||
                !CVoucherHead::Review(refusal, month, number, book.db())) {
                Say(QStringLiteral("failed ") + refusal);
                continue;
            }
            Say(QStringLiteral("saved 01 ") + number);
            CLineTotals::Fold(book.db());
            Say(QStringLiteral("folded"));
        } catch (const fw::DbError& e) {
            Say(QStringLiteral("failed ") + e.text());
        }
    }
    Say(QStringLiteral("done"));
    WaitForEnd();
    return 0;
}

int EditInPlace(const QString& path, int pauseMs) {
    fw::Database db;
    db.open(path);
    Say(QStringLiteral("start"));
    for (int n = 1; !InputSpoke(); ++n) {
        try {
            fw::Transaction write(db);
            db.executeNative("UPDATE P0 SET MRY=? WHERE KNO='1001' AND trim(CER)<>''",
                             {QStringLiteral("第%1次").arg(n)});
            struct Line {
                qint64 rowid;
                QString date;
                int month;
                int direction;
                double amount;
            };
            QList<Line> lines;
            fw::Recordset rs(db);
            for (rs.openNative("SELECT rowid,T,CAST(TT AS INTEGER),F,MY FROM P0 WHERE KNO='1001' "
                               "AND trim(CER)<>'' ORDER BY rowid");
                 !rs.isEOF(); rs.moveNext())
                lines.append({rs.value(0).toLongLong(), rs.getText(1), rs.getLong(2), rs.getLong(3),
                              rs.value(4).toDouble()});
            rs.close();
            const Line& moved = lines.at(n * 7 % lines.size());
            db.executeNative(
                "UPDATE P0 SET T=? WHERE rowid=?",
                {moved.date.left(6) + QStringLiteral("%1").arg(n % 28 + 1, 2, 10, QLatin1Char('0')),
                 moved.rowid});
            QList<Line> debits;
            for (const Line& line : lines)
                if (line.direction > 0) debits.append(line);
            const Line& a = debits.at(n * 5 % debits.size());
            for (int k = 1; k < debits.size(); ++k) {
                const Line& b = debits.at((n * 5 + k * 13) % debits.size());
                if (qAbs(b.month - a.month) < 4) continue;
                db.executeNative("UPDATE P0 SET MY=? WHERE rowid=?", {b.amount, a.rowid});
                db.executeNative("UPDATE P0 SET MY=? WHERE rowid=?", {a.amount, b.rowid});
                break;
            }
            db.executeNative("UPDATE P0 SET MK=iif(MK='4','0','4') WHERE rowid=?",
                             {lines.at(n * 11 % lines.size()).rowid});
            if (n % 4 == 0) {
                const qint64 again = lines.at(n * 3 % lines.size()).rowid;
                db.executeNative("INSERT INTO P0 SELECT * FROM P0 WHERE rowid=?", {again});
                db.executeNative("DELETE FROM P0 WHERE rowid=?", {again});
            }
            write.commit();
            if (n % 3 == 0) CLineTotals::Fold(&db);
            Say(QStringLiteral("edited %1").arg(n));
        } catch (const fw::DbError& e) {
            Say(QStringLiteral("failed ") + e.text());
        }
        QThread::msleep(pauseMs);
    }
    Say(QStringLiteral("done"));
    return 0;
}

// One step of a peer's work, which says what it did and gives a refusal's
// text, or empty: false, once said with the time it took, when it failed or
// threw.
bool Step(const QString& step, const QString& month, const std::function<QString()>& work) {
    QElapsedTimer took;
    took.start();
    QString refusal;
    try {
        refusal = work();
    } catch (const fw::DbError& e) {
        refusal = e.text();
    }
    if (refusal.isEmpty()) return true;
    Say(QStringLiteral("failed %1 %2 %3 after %4")
            .arg(step, month, refusal, QString::number(took.elapsed())));
    return false;
}

int SaveReviewClose(const QString& path, int months, int patienceMs) {
    kqtest::CoreScriptedInteraction ui;
    Book book(path);
    if (!book.opened) {
        Say(QStringLiteral("failed to open"));
        return 1;
    }
    fw::Database* db = book.db();
    db->setBusyTimeout(patienceMs);
    db->setReadPatience(patienceMs);
    Say(QStringLiteral("start"));
    for (int i = 0; i < months && !InputSpoke(); ++i) {
        CMonthClosing closing(db);
        QString month, number;
        const auto save = [&] {
            month = closing.NextMonth();
            number = FindFreeVoucherNumber(QString(), month, db);
            const CVoucherHead::SaveResult result =
                kqtest::SaveVoucher(db, number, i, QStringLiteral("102"), {}, month);
            if (result != CVoucherHead::Saved) return QStringLiteral("result %1").arg(int(result));
            Say(QStringLiteral("saved %1 %2").arg(month, number));
            return QString();
        };
        const auto review = [&] {
            QString refusal;
            if (!CVoucherHead::Review(refusal, month, number, db)) return refusal;
            Say(QStringLiteral("reviewed %1 %2").arg(month, number));
            return QString();
        };
        const auto close = [&] {
            const QString refusal = closing.Close(month);
            if (refusal.isEmpty()) Say(QStringLiteral("closed ") + month);
            return refusal;
        };
        if (Step(QStringLiteral("save"), month, save) &&
            Step(QStringLiteral("review"), month, review))
            Step(QStringLiteral("close"), month, close);
    }
    Say(QStringLiteral("done"));
    WaitForEnd();
    return 0;
}

// The generator's link of a peer. With pause it stops where the year file
// is written and the related file is not yet, says "between" and waits to be
// killed there.
class PeerLink final : public CPzMaker {
public:
    explicit PeerLink(bool pause) : m_pause(pause) {}
    bool WriteVoucherToSource(const QString& source, const QString& oldMonth,
                              const QString& oldNumber, const QString& newMonth,
                              const QString& newNumber) override {
        Between();
        return CPzMaker::WriteVoucherToSource(source, oldMonth, oldNumber, newMonth, newNumber);
    }
    bool ClearVoucherInSource(const QString& source, const QString& month,
                              const QString& number) override {
        Between();
        return CPzMaker::ClearVoucherInSource(source, month, number);
    }

private:
    void Between() {
        if (!m_pause) return;
        Say(QStringLiteral("between"));
        WaitForEnd();
    }
    bool m_pause;
};

void UseLink(bool pause) {
    CVoucherGeneratorLink::SetFactory([pause] { return std::make_unique<PeerLink>(pause); });
}

// Opens the book as the log-in does: the modules prepare the file, which
// finishes what a program cut short left noted.
void PrepareAsLogIn(Book& book) {
    for (CKqDataType* module : book.app.GetModules()) module->CreateTables(book.db());
}

// Generates the voucher of January of purchase document i under the first
// free number; its number, or empty when it was not saved.
QString GenerateFor(fw::Database* db, int i) {
    std::unique_ptr<CVoucherGeneratorLink> link = CVoucherGeneratorLink::Create();
    link->Init(*db);
    const QString number = FindFreeVoucherNumber(QString(), QStringLiteral("01"), db);
    VoucherSaveHooks hooks;
    hooks.link = link.get();
    hooks.generatorKind = 0;
    hooks.generatorKey = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
    return kqtest::SaveVoucher(db, number, i, QStringLiteral("101"), hooks) == CVoucherHead::Saved
               ? number
               : QString();
}

// Saves a stored voucher under another number as the voucher document does.
CVoucherHead::SaveResult Renumber(fw::Database* db, const QString& month, const QString& number,
                                  const QString& newNumber) {
    std::unique_ptr<CVoucherGeneratorLink> link = CVoucherGeneratorLink::Create();
    link->Init(*db);
    CVoucherHead head;
    CVoucherHead::Load(month, number, head, db);
    CVoucherLineArray lines;
    ReadVoucherLines(month, number, lines, db);
    head.m_strNumber = newNumber;
    VoucherSaveHooks hooks;
    hooks.link = link.get();
    return CVoucherHead::Save(head, lines, month, number, db, nullptr, hooks);
}

// Deletes a voucher as the voucher list does.
int DeleteVoucher(fw::Database* db, const QString& month, const QString& number) {
    std::unique_ptr<CVoucherGeneratorLink> link = CVoucherGeneratorLink::Create();
    link->Init(*db);
    return CVoucherHead::DeleteWhole(month, number, db, link.get());
}

QStringList Column(fw::Database& db, const QString& sql) {
    QStringList values;
    fw::Recordset rs(db);
    for (rs.open(sql); !rs.isEOF(); rs.moveNext()) values << rs.value(0).toString().trimmed();
    return values;
}

int Generate(const QString& path, int count) {
    kqtest::CoreScriptedInteraction ui;
    UseLink(false);
    Book book(path);
    if (!book.opened) {
        Say(QStringLiteral("failed to open"));
        return 1;
    }
    Say(QStringLiteral("start"));
    for (int i = 1; i <= count; ++i) {
        try {
            const QString number = GenerateFor(book.db(), i);
            if (!number.isEmpty()) Say(QStringLiteral("saved 01 ") + number);
        } catch (const fw::DbError& e) {
            Say(QStringLiteral("failed ") + e.text());
        }
    }
    for (const QString& text : ui.messageTexts()) Say(QStringLiteral("message ") + text);
    Say(QStringLiteral("done"));
    return 0;
}

int Rework(const QStringList& args) {
    kqtest::CoreScriptedInteraction ui;
    const QString& command = args[1];
    const bool pause = args.contains(QStringLiteral("between"));
    UseLink(pause);
    Book book(args[2]);
    if (!book.opened) {
        Say(QStringLiteral("failed to open"));
        return 1;
    }
    fw::Database* db = book.db();
    PrepareAsLogIn(book);
    Say(QStringLiteral("start"));
    try {
        if (command == QLatin1String("renumber")) {
            Say(QStringLiteral("done %1").arg(int(Renumber(db, args[3], args[4], args[5]))));
            return 0;
        }
        if (command == QLatin1String("delete")) {
            Say(QStringLiteral("done %1").arg(DeleteVoucher(db, args[3], args[4])));
            return 0;
        }
        const QString mode = args[3];
        const int steps = args.value(4).toInt();
        QRandomGenerator random(args.value(5).toUInt());
        CPzMaker maker;
        maker.Init(*db);
        fw::Database related;
        if (!maker.OpenDataFile(CPzMaker::kStockBook, related)) {
            Say(QStringLiteral("failed to open the related file"));
            return 1;
        }
        for (int step = 0; step < steps; ++step) {
            const QStringList generated =
                Column(*db, QStringLiteral("Select CER From CERDIR Where TT='01' And LY<>'0'"));
            const QStringList free = Column(
                related,
                QStringLiteral("Select GNO From GdDir Where Yw='0' And (CER='' Or CER Is Null)"));
            QString what = QStringLiteral("generate");
            if (!generated.isEmpty()) {
                if (mode == QLatin1String("mix")) {
                    const int roll = int(random.bounded(4));
                    if (roll == 2 || free.isEmpty()) what = QStringLiteral("renumber");
                    if (roll == 3) what = QStringLiteral("delete");
                } else {
                    what = mode;
                }
            }
            const QString number = generated.value(int(random.bounded(qMax(1, generated.size()))));
            QString done;
            if (what == QLatin1String("generate")) {
                if (free.isEmpty()) break;
                done = GenerateFor(db, free.at(int(random.bounded(free.size()))).toInt());
            } else if (what == QLatin1String("renumber")) {
                const QString to = FindFreeVoucherNumber(QString(), QStringLiteral("01"), db);
                if (Renumber(db, QStringLiteral("01"), number, to) == CVoucherHead::Saved)
                    done = number + QStringLiteral(" ") + to;
            } else if (DeleteVoucher(db, QStringLiteral("01"), number)) {
                done = number;
            }
            Say(QStringLiteral("step %1 01 %2").arg(what, done));
        }
    } catch (const fw::DbError& e) {
        Say(QStringLiteral("failed ") + e.text());
    }
    for (const QString& text : ui.messageTexts()) Say(QStringLiteral("message ") + text);
    Say(QStringLiteral("done"));
    return 0;
}

// The interaction of a user who reads the boxes that begin with the held
// text until the test lets them go.
class HeldBoxes final : public kqtest::CoreScriptedInteraction {
public:
    explicit HeldBoxes(const QString& held) : m_held(held) {}
    fw::MsgAnswer message(const QString& text, const QString& caption, fw::MsgIcon icon,
                          fw::MsgButtons buttons, fw::MsgAnswer defaultAnswer) override {
        if (!m_held.isEmpty() && text.startsWith(m_held)) {
            Say(QStringLiteral("box ") + text);
            std::string line;
            std::getline(std::cin, line);
        }
        return CoreScriptedInteraction::message(text, caption, icon, buttons, defaultAnswer);
    }

private:
    QString m_held;
};

int Operation(const QString& operation, const QString& path, const QString& argument,
              const QString& held) {
    HeldBoxes ui(held);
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
    if (command == QLatin1String("note")) return Note(path);
    if (command == QLatin1String("write")) return Write(path, args.value(3).toInt());
    if (command == QLatin1String("edit")) return EditInPlace(path, args.value(3).toInt());
    if (command == QLatin1String("colleague")) {
        const qsizetype months = args.indexOf(QStringLiteral("months"));
        return Colleague(path, args.value(3).toInt(), args.mid(4, months < 0 ? -1 : months - 4),
                         months < 0 ? QStringList() : args.value(months + 1).split(u','));
    }
    if (command == QLatin1String("plain")) return Plain(path, args.value(3));
    if (command == QLatin1String("save")) {
        const bool hold = args.value(5) == QLatin1String("hold");
        return Save(path, args.value(3).toInt(), args.value(4).toInt(),
                    hold ? args.value(6).toInt() : 0, hold ? args.value(7).toInt() : 0);
    }
    if (command == QLatin1String("generate")) return Generate(path, args.value(3).toInt());
    if (command == QLatin1String("fold")) return FoldAfterEach(path, args.value(3).toInt());
    if (command == QLatin1String("close"))
        return SaveReviewClose(path, args.value(3).toInt(), args.value(4).toInt());
    if (command == QLatin1String("start")) return Start(path, args.value(3));
    if (command == QLatin1String("renumber") || command == QLatin1String("delete") ||
        command == QLatin1String("rework"))
        return Rework(args);
    return Operation(command, path, args.value(3),
                     args.value(4) == QLatin1String("hold") ? args.value(5) : QString());
}
