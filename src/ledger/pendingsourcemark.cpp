#include "ledger/pendingsourcemark.h"

#include <QMap>
#include <QSet>

#include "base/kqparam.h"
#include "ledger/vouchergeneratorlink.h"
#include "ledger/voucherhead.h"
#include "platform/db/database.h"
#include "platform/sys/interaction.h"

namespace {

const QChar kSeparator = QLatin1Char('|');
const QString kManual = QStringLiteral("0");

QString NameOf(const QString& month, const QString& number, int generator) {
    return month + kSeparator + number + kSeparator + QString::number(generator);
}

QString MoveNameOf(const QString& source, const QString& month, const QString& number,
                   const QString& newMonth, const QString& newNumber) {
    return QStringList{month, number, source, newMonth, newNumber}.join(kSeparator);
}

QString VoucherText(const QString& month, const QString& number) {
    return month + QLatin1Char('-') + number;
}

// The parts of a note's name: three for a save, five for a move.
constexpr qsizetype kSaveParts = 3;
constexpr qsizetype kMoveParts = 5;

void DropNote(fw::Database* db, const QString& name) {
    db->execute(QStringLiteral("Delete From SysCsTab Where Cs=? And RTrim(CsNa)=?"),
                {CPendingSourceMark::kGroup, name}, fw::dbFailOnError);
}

void RenameNote(fw::Database* db, const QString& name, const QString& newName) {
    db->execute(QStringLiteral("Update SysCsTab Set CsNa=? Where Cs=? And RTrim(CsNa)=?"),
                {newName, CPendingSourceMark::kGroup, name}, fw::dbFailOnError);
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
    DropNote(db, NameOf(month, number, generator));
}

void CPendingSourceMark::NoteMove(fw::Database* db, const QString& source, const QString& month,
                                  const QString& number, const QString& newMonth,
                                  const QString& newNumber) {
    CKqParam row;
    row.Set(kGroup, 0, MoveNameOf(source, month, number, newMonth, newNumber), kSeparator);
    CKqParam().Insert(row, db, fw::dbFailOnError);
}

void CPendingSourceMark::DoneMove(fw::Database* db, const QString& source, const QString& month,
                                  const QString& number, const QString& newMonth,
                                  const QString& newNumber) {
    DropNote(db, MoveNameOf(source, month, number, newMonth, newNumber));
}

void CPendingSourceMark::Follow(fw::Database* db, const QString& month, const QString& number,
                                const QString& newMonth, const QString& newNumber) {
    const bool deleted = newNumber.isEmpty();
    CKqParamArray rows;
    CKqParam().ReadGroup(kGroup, rows, db);
    QSet<QString> seen;
    for (const CKqParam& row : std::as_const(rows)) {
        if (seen.contains(row.CsNa)) continue;
        seen.insert(row.CsNa);
        const QStringList parts = row.CsNa.split(kSeparator);
        if (parts.size() == kSaveParts && parts[0] == month && parts[1] == number) {
            // Documents not marked yet need no voucher that is gone.
            if (deleted)
                DropNote(db, row.CsNa);
            else
                RenameNote(db, row.CsNa, NameOf(newMonth, newNumber, parts[2].toInt()));
        } else if (parts.size() == kMoveParts && parts[3] == month && parts[4] == number) {
            // Back where the documents already point: nothing is left to move.
            if (parts[0] == newMonth && parts[1] == newNumber)
                DropNote(db, row.CsNa);
            else
                RenameNote(db, row.CsNa,
                           MoveNameOf(parts[2], parts[0], parts[1], newMonth, newNumber));
        }
    }
}

int CPendingSourceMark::Finish(fw::Database* db) {
    struct Saved {
        QString month, number;
        int generator = 0;
        QString key;
    };
    struct Moved {
        QString source, month, number, newMonth, newNumber;
    };
    QMap<QString, Saved> saved;  // by CsNa, the pieces in order
    QMap<QString, Moved> moves;
    try {
        CKqParamArray rows;
        CKqParam().ReadGroup(kGroup, rows, db);
        for (const CKqParam& row : std::as_const(rows)) {
            const QStringList parts = row.CsNa.split(kSeparator);
            if (parts.size() == kMoveParts) {
                moves[row.CsNa] = {parts[2], parts[0], parts[1], parts[3], parts[4]};
                continue;
            }
            if (parts.size() != kSaveParts) continue;
            Saved& p = saved[row.CsNa];
            p.month = parts[0];
            p.number = parts[1];
            p.generator = parts[2].toInt();
            p.key += row.CsVal.chopped(row.CsVal.endsWith(kSeparator) ? 1 : 0);
        }
    } catch (const fw::DbError&) {
        return 0;
    }
    const int found = int(saved.size() + moves.size());
    if (found == 0) return 0;
    std::unique_ptr<CVoucherGeneratorLink> link = CVoucherGeneratorLink::Create();
    if (!link) return found;  // left for a program with the generator
    link->Init(*db);

    // Renumbered and deleted vouchers first: a save's note names the voucher
    // where it is now.
    QStringList moved, cleared, doubtful;
    for (const Moved& m : std::as_const(moves)) {
        const QString from = VoucherText(m.month, m.number);
        try {
            // Documents that no longer carry the old number were written
            // before the program ended.
            const int carries = link->SourceCarries(m.source, m.month, m.number);
            if (carries < 0) continue;  // the related file is tried again next time
            if (carries > 0) {
                CVoucherHead head;
                if (CVoucherHead::Load(m.month, m.number, head, db) > 0 &&
                    head.m_strSource != kManual) {
                    // Generated again under the old number since: the
                    // documents of the two cannot be told apart.
                    doubtful << from;
                } else if (!m.newNumber.isEmpty() &&
                           CVoucherHead::Load(m.newMonth, m.newNumber, head, db) > 0 &&
                           head.m_strSource == m.source) {
                    if (!link->WriteVoucherToSource(m.source, m.month, m.number, m.newMonth,
                                                    m.newNumber))
                        continue;  // the link has said why; tried again next time
                    moved << from + QStringLiteral(" → ") + VoucherText(m.newMonth, m.newNumber);
                } else {
                    if (!link->ClearVoucherInSource(m.source, m.month, m.number)) continue;
                    cleared << from;
                }
            }
            DoneMove(db, m.source, m.month, m.number, m.newMonth, m.newNumber);
        } catch (const fw::DbError&) {
        }
    }

    QStringList marked, carried;
    for (const Saved& p : std::as_const(saved)) {
        const QString voucher = VoucherText(p.month, p.number);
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
    const auto tell = [&told](const QStringList& vouchers, const QString& text) {
        if (!vouchers.isEmpty()) told += text.arg(vouchers.join(QLatin1Char('\n')));
    };
    tell(moved, QStringLiteral("上次修改下列生成的凭证的凭证号后程序中断，其来源单据尚未改记，"
                               "现已改记：\n%1\n"));
    tell(cleared, QStringLiteral("上次删除或修改下列生成的凭证后程序中断，其来源单据仍记着这些"
                                 "已不存在的凭证号，现已清除：\n%1\n"));
    tell(doubtful,
         QStringLiteral("上次修改或删除下列生成的凭证后程序中断，其来源单据仍记着原凭证号，"
                        "而这些凭证号现已另有生成的凭证使用，未作改动，请核对：\n%1\n"));
    tell(marked, QStringLiteral("上次保存下列生成的凭证后程序中断，其来源单据尚未记下凭证号，"
                                "现已补记：\n%1\n"));
    tell(carried, QStringLiteral("上次保存下列生成的凭证后程序中断，其来源单据已记有凭证号，"
                                 "未再补记，请核对：\n%1\n"));
    if (!told.isEmpty()) fw::messageBox(told.trimmed(), QString(), fw::MsgIcon::Information);
    return found;
}
