#include "ledger/pendingsourcemark.h"

#include <QMap>

#include "base/kqparam.h"
#include "ledger/vouchergeneratorlink.h"
#include "ledger/voucherhead.h"
#include "platform/db/database.h"
#include "platform/sys/interaction.h"

namespace {

const QChar kSeparator = QLatin1Char('|');

QString NameOf(const QString& month, const QString& number, int generator) {
    return month + kSeparator + number + kSeparator + QString::number(generator);
}

}  // namespace

void CPendingSourceMark::Note(fw::Database* db, int generator, const QString& key,
                              const QString& month, const QString& number) {
    const QString name = NameOf(month, number, generator);
    // Each piece ends in the separator, so that the trailing blanks of a
    // key survive the trimmed read.
    for (qsizetype at = 0, piece = 0; at < key.size(); at += kPiece, ++piece) {
        CKqParam row;
        row.Set(kGroup, int(piece), name, key.mid(at, kPiece) + kSeparator);
        CKqParam().Insert(row, db, fw::dbFailOnError);
    }
}

void CPendingSourceMark::Done(fw::Database* db, int generator, const QString& month,
                              const QString& number) {
    db->execute(QStringLiteral("Delete From SysCsTab Where Cs=? And RTrim(CsNa)=?"),
                {kGroup, NameOf(month, number, generator)}, fw::dbFailOnError);
}

int CPendingSourceMark::Finish(fw::Database* db) {
    struct Pending {
        QString month, number;
        int generator = 0;
        QString key;
    };
    QMap<QString, Pending> pending;  // by CsNa, the pieces in order
    try {
        CKqParamArray rows;
        CKqParam().ReadGroup(kGroup, rows, db);
        for (const CKqParam& row : rows) {
            const QStringList parts = row.CsNa.split(kSeparator);
            if (parts.size() != 3) continue;
            Pending& p = pending[row.CsNa];
            p.month = parts[0];
            p.number = parts[1];
            p.generator = parts[2].toInt();
            p.key += row.CsVal.chopped(row.CsVal.endsWith(kSeparator) ? 1 : 0);
        }
    } catch (const fw::DbError&) {
        return 0;
    }
    if (pending.isEmpty()) return 0;
    std::unique_ptr<CVoucherGeneratorLink> link = CVoucherGeneratorLink::Create();
    if (!link) return int(pending.size());  // left for a program with the generator
    link->Init(*db);
    QStringList marked, carried;
    for (const Pending& p : std::as_const(pending)) {
        const QString voucher = p.month + QLatin1Char('-') + p.number;
        try {
            CVoucherHead head;
            QString source;
            // A voucher deleted since points at nothing, and one whose
            // documents carry it was cut short after its write-back; documents
            // that carry another voucher (made since) keep it.
            if (CVoucherHead::Load(p.month, p.number, head, db) > 0 &&
                !link->CarriesVoucher(p.generator, p.key, p.month, p.number)) {
                if (!link->CheckNotGenerated(p.generator, p.key, source))
                    carried << voucher;
                else if (link->MarkGenerated(p.generator, p.key, p.month, p.number))
                    marked << voucher;
                else
                    continue;  // the link has said why; tried again next time
            }
            Done(db, p.generator, p.month, p.number);
        } catch (const fw::DbError&) {
        }
    }
    QString told;
    if (!marked.isEmpty())
        told += QStringLiteral(
                    "上次保存下列生成的凭证后程序中断，其来源单据尚未记下凭证号，"
                    "现已补记：\n%1\n")
                    .arg(marked.join(QLatin1Char('\n')));
    if (!carried.isEmpty())
        told += QStringLiteral(
                    "上次保存下列生成的凭证后程序中断，其来源单据已记有凭证号，"
                    "未再补记，请核对：\n%1\n")
                    .arg(carried.join(QLatin1Char('\n')));
    if (!told.isEmpty()) fw::messageBox(told.trimmed(), QString(), fw::MsgIcon::Information);
    return int(pending.size());
}
