#include "admin/yearendtransfer.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <optional>

#include "admin/adminlog.h"
#include "base/kqdatatype.h"
#include "base/kqdbset.h"
#include "base/kqfilework.h"
#include "platform/db/dberror.h"
#include "platform/db/fileuse.h"
#include "platform/db/writerwait.h"
#include "shell/kqenvironment.h"

namespace {

constexpr int kSharedKey = 100;  // own keys from here on may be listed by several modules
const QString kAdministrator = QStringLiteral("101");

}  // namespace

QString CYearEndTransfer::FindSourceFile(CKqEnvironment& env) {
    const int year = env.GetYear();
    for (int y = year - 1; y >= year - 10; --y) {
        const QString path =
            QStringLiteral("%1/%2.%3").arg(env.GetDataDir()).arg(y).arg(env.GetDataFileExt());
        if (!QFileInfo::exists(path)) continue;
        CKqEnvironment test;
        const bool opened = test.OpenToTest(path, kAdministrator, env.GetDataFileExt());
        test.CloseDatabase();
        if (opened) return path;
    }
    return QString();
}

void CYearEndTransfer::OpenSource(const QString& path) {
    // Another program may have begun to write the file since it was found:
    // the open waits for it as the test did, once in the person's action.
    fw::WriterWait wait(fw::Database::kWriterPatienceMs, CKqEnvironment::WaitingText(path),
                        fw::WriterWait::OfAction{});
    try {
        wait.run(m_source, [&] { m_source.open(path, true); });
    } catch (const fw::DbError& e) {
        wait.done();
        if (const std::optional<fw::DbError> inUse = CKqEnvironment::InUseFailure(path, e))
            throw *inUse;
        throw;
    }
    wait.done();
    // Its later reads wait for another program's write with the read's box,
    // which names the file, as the reads of the open year's file do.
    m_source.setWaitTexts(CKqEnvironment::WaitingText(path), CKqEnvironment::UsingWaitText(path));
    m_sourceYear = QFileInfo(path).fileName().left(4);
}

QList<CTransferItem> CYearEndTransfer::Items() {
    QList<CTransferItem> items;
    QSet<int> shared;
    for (CKqDataType* module : m_modules) {
        QVector<int> keys;
        QStringList captions, tables;
        module->GetTransferTables(keys, captions, tables);
        for (int i = 0; i < keys.size(); ++i) {
            const int key = keys[i];
            if (key >= kSharedKey) {
                if (shared.contains(key % 100)) continue;
                shared.insert(key % 100);
            }
            items.append({module->m_nModuleNo * 1000 + key, captions.value(i), tables.value(i)});
        }
    }
    return items;
}

void CYearEndTransfer::CountRows(QList<CTransferItem>& items) {
    fw::Database* target = m_env.GetDatabase();
    QList<CTransferItem::Rows> rows;
    {
        const fw::ConsistentRead read(*target);
        for (const CTransferItem& item : std::as_const(items)) {
            bool some = false;
            for (const QString& table : item.tables.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                some = some || (target->hasTable(table) &&
                                QueryScalarLong(
                                    target, QStringLiteral("Select Count(*) From ") + table) != 0);
            rows.append(some ? CTransferItem::Rows::Some : CTransferItem::Rows::None);
        }
    }
    for (qsizetype i = 0; i < items.size(); ++i) items[i].rows = rows[i];
}

QList<CYearEndTransfer::Failure> CYearEndTransfer::Transfer(
    const QList<CTransferItem>& items, QWidget* status, const std::function<void(int, int)>& step) {
    QList<Failure> failures;
    m_refusal.clear();
    m_sourceShared = false;
    m_itemCount = int(items.size());
    fw::Database* target = m_env.GetDatabase();
    // No other program may have the file while it is written: it carries
    // the items whole or not at all. One that opens it through the engine
    // alone is waited for until it neither reads nor writes it; from the
    // transfer's first write on, its own transaction keeps the file.
    fw::ExclusiveUse use(*target);
    if (!use.waitForEngineUsers(*target, CKqEnvironment::UsingWaitText(target->path()),
                                fw::ExclusiveUse::Writers::LetIn)) {
        m_refusal = use.refusal(QStringLiteral("结转"));
        return failures;
    }
    CKqFileWork work(target->path(), QStringLiteral("年末转账"));
    int done = 0;
    m_sourceShared = m_source.fileUse().sharedWithOthers();
    // The old year is read as it stands when the transfer begins: a voucher
    // that another program saves meanwhile is carried whole or not at all,
    // its save waiting for the end of this read. A write of another program
    // there is waited for with the read's box; one that outlasts the wait
    // is told by the old year's file, and a wait given up carries nothing.
    std::optional<fw::ReadTransaction> read;
    try {
        read.emplace(m_source);
    } catch (const fw::DbError& e) {
        if (e.code() == fw::kWaitGivenUpError) {
            m_refusal = QStringLiteral("已取消结转，数据文件“%1”没有做任何改动。")
                            .arg(QDir::toNativeSeparators(target->path()));
            return failures;
        }
        const QString reason = CKqEnvironment::InUseFailure(m_source.path(), e).value_or(e).text();
        for (const CTransferItem& item : items) failures.append({item.caption, reason});
        return failures;
    }
    try {
        fw::Transaction all(*target);
        for (const CTransferItem& item : items) {
            CKqDataType* module = FindModuleIn(m_modules, item.key / 1000);
            try {
                fw::Transaction one(*target);
                if (!module) throw fw::DbError(QStringLiteral("没有结转此项目的模块。"));
                module->TransferTable(item.key / 100 % 10, item.key % 100, &m_source, target,
                                      status);
                one.commit();
            } catch (const fw::DbError& e) {
                // A full or failing disk ends the whole transfer.
                if (fw::isEngineFailure(e)) throw;
                failures.append({item.caption, e.text()});
            }
            if (step) step(++done, int(items.size()));
        }
        all.commit();
        m_sourceShared = m_sourceShared || m_source.fileUse().sharedWithOthers();
    } catch (const fw::DbError& e) {
        failures.clear();
        for (const CTransferItem& item : items) failures.append({item.caption, e.text()});
    }
    return failures;
}

void CYearEndTransfer::Log(const QStringList& carried) {
    QString note = QStringLiteral("转账：") + m_sourceYear + QStringLiteral("到") +
                   QString::number(m_env.GetYear());
    if (!carried.isEmpty())
        note += QStringLiteral("（") + carried.join(QStringLiteral("、")) + QStringLiteral("）");
    admin_log::Write(admin_log::kYearEndTransfer, note);
}

QString CYearEndTransfer::ClosingMessage(const QList<Failure>& failures) const {
    // The first words say whether everything was carried; only then is the
    // transfer done.
    const bool nothing = !failures.isEmpty() && failures.size() >= m_itemCount;
    QString text = QStringLiteral("结转完毕！");
    if (nothing)
        text = QStringLiteral("结转没有完成，所选项目都没有结转！请再结转一次。");
    else if (!failures.isEmpty())
        text = QStringLiteral("结转没有全部完成，部分项目没有结转！请再结转未能结转的项目。");
    if (!failures.isEmpty()) text += QStringLiteral("\n\n以下项目未能结转：");
    // Items that failed one after another for one reason (the old year could
    // not be read at all) share its line.
    for (qsizetype i = 0; i < failures.size();) {
        const QString& reason = failures[i].reason;
        QStringList captions;
        for (; i < failures.size() && failures[i].reason == reason; ++i)
            captions << failures[i].caption;
        text += QStringLiteral("\n%1：%2").arg(captions.join(QStringLiteral("、")), reason);
    }
    if (m_sourceShared && nothing)
        text += QStringLiteral(
                    "\n\n结转时另有程序打开着%1年度的数据文件：请在其他程序关闭该文件后"
                    "再结转一次。")
                    .arg(m_sourceYear);
    else if (m_sourceShared)
        text += QStringLiteral(
                    "\n\n结转时另有程序打开着%1年度的数据文件：结转的是开始结转时的数据，"
                    "此后在那里保存的改动没有结转。请在其他程序关闭该文件后再结转一次。")
                    .arg(m_sourceYear);
    return text;
}
