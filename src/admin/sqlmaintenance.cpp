/*
 * Runs one SQL statement typed by the administrator as a trial inside a transaction, and keeps the
 * result only after a yes to the question. Refusal first rejects by tokens what must not start at
 * all; Run then prepares and executes the rest under a maintenance scope that shields columns and
 * tables. Each run ends in one outcome, which is logged with the statement. ReadFile and WriteFile
 * exchange the statement text with files.
 */
#include "admin/sqlmaintenance.h"

#include <QFile>
#include <QSaveFile>

#include "admin/adminlog.h"
#include "base/dbfunctions.h"
#include "platform/db/dberror.h"
#include "platform/db/jet/jettokenizer.h"
#include "platform/db/recordset.h"
#include "platform/db/statement.h"
#include "platform/sys/files.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"

namespace {

// Passwords are never read or written by the administrator's own SQL.
const QStringList kShieldedColumns = {QStringLiteral("OPR.PSD")};

QString NotAllowed(const QString& what) {
    return QStringLiteral("此SQL语句不允许在这里执行：%1\n数据未做任何改动。").arg(what);
}

// The tables with a trigger whose text meets the condition (on sql).
QStringList TablesWithTriggers(fw::Database* db, const QString& condition) {
    // The condition becomes part of the SQL text itself, so callers pass fixed texts only. A table
    // with several matching triggers is listed once.
    fw::Recordset set(*db);
    set.openNative(
        QStringLiteral("SELECT DISTINCT tbl_name FROM sqlite_master WHERE type='trigger' AND ") +
        condition);
    QStringList tables;
    for (; !set.isEOF(); set.moveNext()) tables << set.getText(0);
    return tables;
}

// The tables whose rows the triggers of the file follow by their row ids
// (the summary index of the voucher lines): a changed row id would leave
// them behind.
QStringList TablesKeyedByRowid(fw::Database* db) {
    // The triggers are recognised by their source text, so one that follows row ids must spell
    // them new.rowid or old.rowid to count; LIKE ignores the case of these letters.
    return TablesWithTriggers(db,
                              QStringLiteral("(sql LIKE '%new.rowid%' OR sql LIKE '%old.rowid%')"));
}

// The tables whose delete triggers keep other data from their rows (the
// voucher lines' totals, marks and summary index): a unique index on one
// would let a REPLACE conflict remove a row without firing them.
QStringList TablesWithDeleteTriggers(fw::Database* db) {
    // The pattern needs a blank on both sides, as in "AFTER DELETE ON T".
    return TablesWithTriggers(db, QStringLiteral("sql LIKE '% DELETE ON %'"));
}

}  // namespace

// An empty answer means only that nothing is refused at this stage. Text that cannot be split into
// tokens, or that holds none, passes too and is left to the prepare call in Run.
QString CSqlMaintenance::Refusal(const QString& text) {
    QVector<fw::jet::Token> tokens;
    try {
        tokens = fw::jet::tokenize(text);
    } catch (const fw::DbError&) {
        return QString();  // the data layer says what is wrong with it
    }
    if (tokens.isEmpty() || tokens.first().type == fw::jet::Token::End) return QString();
    // BEGIN, COMMIT, END, ROLLBACK, SAVEPOINT and RELEASE would interfere with the transaction
    // that Run holds open, and SQLite does not run VACUUM inside one.
    static const char* const kStatements[] = {
        "ATTACH",   "DETACH",    "VACUUM",  "PRAGMA",  "BEGIN",   "COMMIT",  "END",
        "ROLLBACK", "SAVEPOINT", "RELEASE", "REINDEX", "ANALYZE", "EXPLAIN",
    };
    const fw::jet::Token& first = tokens.first();
    // Only the first token is compared, so these words may still occur further on in a statement.
    for (const char* keyword : kStatements)
        if (first.isKeyword(QLatin1String(keyword))) return NotAllowed(first.text.toUpper());
    // A semicolon is accepted when nothing but semicolons follows: "Delete From A;;" passes,
    // "Delete From A; Delete From B" is refused.
    for (int i = 0; i + 1 < tokens.size(); ++i) {
        if (!tokens[i].isSymbol(QLatin1String(";"))) continue;
        for (int j = i + 1; j < tokens.size(); ++j) {
            if (tokens[j].type == fw::jet::Token::End) break;
            if (!tokens[j].isSymbol(QLatin1String(";")))
                return QStringLiteral("一次只能执行一条SQL语句！\n数据未做任何改动。");
        }
    }
    return QString();
}

CSqlMaintenance::Outcome CSqlMaintenance::Run(const QString& text,
                                              const std::function<void()>& hideBusy) {
    // The callback may be empty, and it can run twice when ending the transaction throws after the
    // first call, so it must bear repetition.
    const auto hide = [&hideBusy] {
        if (hideBusy) hideBusy();
    };
    const QString refusal = Refusal(text);
    if (!refusal.isEmpty()) {
        hide();
        Log(Outcome::Refused, text);
        fw::messageBox(refusal, QString(), fw::MsgIcon::Warning);
        return Outcome::Refused;
    }
    // Kept outside the transaction so that the refusal is explained only after the rollback.
    QString refused;
    bool ran = false;
    qint64 selected = -1;  // the rows a selection found
    QStringList derived, keyed, triggered;
    try {
        derived = DerivedTables(m_db);
        keyed = TablesKeyedByRowid(m_db);
        triggered = TablesWithDeleteTriggers(m_db);
    } catch (const fw::DbError&) {
    }
    try {
        fw::Transaction transaction(*m_db);
        try {
            // The scope lies inside the transaction and ends before the question, the commit and
            // the log entry. The innermost try lies inside the scope because its refusal text has
            // to be fetched while the scope still exists.
            fw::MaintenanceScope scope(*m_db, kShieldedColumns, derived, keyed, triggered);
            try {
                fw::jet::StatementKind kind = fw::jet::StatementKind::Update;
                {
                    // The kind is known only after preparing. The block releases this statement
                    // before the text is executed below.
                    const std::unique_ptr<fw::Statement> statement =
                        m_db->prepare(text, false, &kind);
                    // Counting starts at 0, so a selection that finds no rows still differs from
                    // the -1 of a statement that is none.
                    if (kind == fw::jet::StatementKind::Select)
                        for (selected = 0; statement->step();) ++selected;
                }
                if (selected < 0) {
                    m_db->execute(text, {}, fw::dbFailOnError);
                    ran = true;
                }
            } catch (const fw::DbError&) {
                refused = scope.refusal();
                // A selection that fails midway must not be reported with the rows counted so far.
                selected = -1;
            }
        } catch (const fw::DbError&) {
        }
        hide();
        if (selected >= 0) {
            // A selection changes nothing, and the tool shows no rows: the
            // person learns so instead of seeing nothing happen.
            transaction.rollback();
            // Logged after the rollback, so the entry does not belong to the transaction being
            // undone.
            Log(Outcome::Selected, text);
            fw::messageBox(QStringLiteral("这是一条查询语句，不改动任何数据：它找到 %1 行记录。\n"
                                          "这里只执行修改数据的语句，不显示查到的记录。")
                               .arg(selected),
                           QString(), fw::MsgIcon::Information);
            return Outcome::Selected;
        }
        // The transaction stays open while the question is shown. A no leaves ran true, which the
        // last lines turn into RolledBack rather than Failed.
        if (ran && fw::askYesNo(QStringLiteral("SQL语句处理完毕！提交吗？"))) {
            transaction.commit();
            Log(Outcome::Committed, text);
            return Outcome::Committed;
        }
        transaction.rollback();
    } catch (const fw::DbError&) {
        // A transaction that cannot begin or end leaves the data as it was.
        hide();
        // A commit that throws is thereby logged as failed, not as undone by the user.
        ran = false;
    }
    if (!refused.isEmpty()) {
        Log(Outcome::Refused, text);
        // Takes all that follows the first blank: "写入 T1" gives "T1". The branches below depend on
        // the wording of the scope's refusal; a wording that matches none of them is shown as it
        // is.
        const QString table = refused.section(QLatin1Char(' '), 1);
        QString why = refused;
        if (refused.startsWith(QStringLiteral("写入 ")) &&
            derived.contains(table, Qt::CaseInsensitive))
            why = QStringLiteral(
                      "写入 %1\n%1 由程序根据凭证分录等数据算出并维护，只能查询，"
                      "不能用SQL语句修改。")
                      .arg(table);
        else if (refused.endsWith(QStringLiteral(" 上创建唯一索引")))
            why = refused + QStringLiteral(
                                "\n程序通过 %1 的触发器维护由它的记录算出的数据（如合计、"
                                "摘要索引）；唯一索引上的 REPLACE 会不经这些触发器删掉记录，"
                                "使这些数据出错。")
                                .arg(refused.section(QLatin1Char(' '), 1, 1));
        else if (refused.endsWith(QStringLiteral(" 的 rowid")))
            why = refused + QStringLiteral(
                                "\nrowid 是记录在数据文件中的行号，程序按它维护由这些"
                                "记录算出的数据（如摘要索引），不能修改。");
        fw::messageBox(NotAllowed(why), QString(), fw::MsgIcon::Warning);
        return Outcome::Refused;
    }
    Log(ran ? Outcome::RolledBack : Outcome::Failed, text);
    return ran ? Outcome::RolledBack : Outcome::Failed;
}

// The word is picked by the enumerator's number, so this list must keep the order of Outcome. Line
// breaks and runs of blanks become single blanks, also inside quoted values, which makes the entry
// one line.
void CSqlMaintenance::Log(Outcome outcome, const QString& text) {
    static const char* const kWords[] = {"已提交", "已撤消", "不允许执行", "执行失败", "查询"};
    QString statement = text.simplified();
    if (statement.isEmpty()) statement = QStringLiteral("(空语句)");
    admin_log::Write(admin_log::kSqlMaintenance,
                     QString::fromUtf8(kWords[int(outcome)]) + QStringLiteral("：") + statement);
}

// The caller's text is replaced only when true is returned. A file that fails to open gives false
// without a message here.
bool CSqlMaintenance::ReadFile(const QString& path, QString& text) {
    fw::PlainText read = fw::readPlainText(path);
    switch (read.opened) {
        case fw::PlainOpen::Opened:
            break;
        case fw::PlainOpen::NotPlain:
            fw::messageBox(fw::notPlainFileText(path), QString(), fw::MsgIcon::Warning);
            return false;
        case fw::PlainOpen::Failed:
            return false;
    }
    if (read.unreadableLine > 0) {
        fw::messageBox(fw::unreadableTextText(path, read.unreadableLine), QString(),
                       fw::MsgIcon::Warning);
        return false;
    }
    text = std::move(read.text);
    // Only CR LF pairs are changed; a CR standing alone stays.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return true;
}

// QSaveFile writes beside the target and replaces it in commit, so a failed save keeps the
// previous file. An error in write makes commit answer false, which is why it is not tested
// separately. Line ends are written as they stand in the text.
bool CSqlMaintenance::WriteFile(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(fw::gbk::encode(text));
    return file.commit();
}
