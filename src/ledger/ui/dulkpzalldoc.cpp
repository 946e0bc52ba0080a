/*
 * Turns a chosen list of vouchers into a table with one row per account and its debit and credit
 * totals. PromptQuery takes the choice from the shared settings into m_strChosen, and Compute then
 * has SumByAccount add up the voucher lines and folds the result into rows. SumByAccount returns
 * one line per account and direction, and the folding depends on its sort order. m_strLevel
 * decides which level of the chart is summed, so after changing it or m_strChosen, Compute has to
 * run again before the rows match.
 */
#include "ledger/ui/dulkpzalldoc.h"

#include <QListWidget>

#include "base/kqdbset.h"
#include "base/kqparam.h"
#include "base/kqutil.h"
#include "ledger/accountinfo.h"
#include "ledger/chosenvouchers.h"
#include "ledger/ui/voucherlistdlg.h"
#include "ledger/zwsubt.h"
#include "platform/db/recordset.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/outbox.h"
#include "shell/yearfileheader.h"
#include "ui/kqwaitcursor.h"

namespace {

// Commas are stripped from the formatted text, so the cell holds plain digits with no grouping.
QString Amount(double value) {
    return FormatNumber(value, 0, 0, 2).remove(QLatin1Char(','));
}

}  // namespace

// Returned by reference, so a write lands in the template's own list and outlives this document.
// Without a template the values last only as long as the document.
QStringList& CDulkpzAllDoc::Settings() {
    CKqDocTemplate* t = kqTemplate();
    return t ? t->Settings : m_ownSettings;
}

int CDulkpzAllDoc::ChosenCount() const {
    return int(SplitChosenVouchers(m_strChosen).size());
}

// --- start-up and layout ---------------------------------------------------------

void CDulkpzAllDoc::OnInitDocument() {
    CKqApp* app = KqApp();
    CKqMainFrm* frame = app ? app->GetMainFrm() : nullptr;
    if (frame && frame->outBox()) {
        frame->outBox()->show();
        m_pInfoList = frame->outBox()->listBox();
    }
    m_nExtraCells = 1;
    m_strLevel.clear();
    QStringList& settings = Settings();
    // A list of the right length is kept, so an earlier query state survives. Any other length is
    // replaced as a whole, which also guarantees that the index SetChosen exists below.
    if (settings.size() != SettingCount) {
        const QDate today = fw::clock::today();
        const int year = m_pDB && m_pDB->isOpen() ? YearFileHeader::Year(m_pDB) : today.year();
        settings = QStringList(SettingCount);
        // Adding 100 and dropping the first digit pads the month to two places: March gives 103,
        // then "03".
        settings[0] = QString::number(today.month() + 100).mid(1);
        settings[1] = QStringLiteral("0001");
        // The date is packed as yyyymmdd. The year is that of the open year file if there is one,
        // while month and day come from the clock: year 2023 on 5 March gives 20230305.
        settings[2] = QString::number(year * 10000 + today.month() * 100 + today.day());
        // The entries not set here stay empty, SetChosen among them, so a fresh document starts
        // with no vouchers chosen.
        for (int i : {3, 4, 9, 10}) settings[i] = QStringLiteral("0");
    }
    m_strChosen = settings.at(SetChosen);
}

void CDulkpzAllDoc::InitDefaultFormDef(CKqFormDef& def) {
    def.sFna = QStringLiteral("记账凭证汇总表");
    def.nOpen = 0;
    def.nTopNum = 1;
}

void CDulkpzAllDoc::InitDefaultColumns(CKqFormDef& def) {
    def.m_formulas = {
        CKqFormFormula(FieldAccount, 1414, 0, 0, QStringLiteral("会计科目/CLASSNOSTRING/LEFT")),
        CKqFormFormula(100 + FieldName, 4550, 0, 0, QStringLiteral("科目名称/MDBSTRING/LEFT")),
        CKqFormFormula(FieldDebit, 1515, 2, 2, QStringLiteral("借方发生额/NUMBER/RIGHT")),
        CKqFormFormula(FieldCredit, 1515, 2, 2, QStringLiteral("贷方发生额/NUMBER/RIGHT")),
    };
    // Runs once the formulas are in def, because GetColumnVisibility looks them up there by index.
    ApplyColumnVisibility(def);
}

// The name column falls to the default branch, unlike the three columns that Compute fills with
// code and amounts. Compute copes with a missing name column by using the hidden cell.
int CDulkpzAllDoc::GetColumnVisibility(const CKqFormDef& def, int formula) {
    switch (def.m_formulas.at(formula).FieldNo()) {
        case FieldAccount:
        case FieldDebit:
        case FieldCredit:
            return 1;
        default:
            return 2;
    }
}

// CDulkpzAllView::FillNoteFieldValues finds the first number, last number and count by these note
// names, so renaming one here needs the same change there.
void CDulkpzAllDoc::InitDefaultNotes(CKqFormDef& def) {
    def.m_notes = {
        CKqFormNote(0, 0, 0, 0, 0, QStringLiteral("主体名"), QStringLiteral("系统生成")),
        CKqFormNote(0, 0, 39, 1, 0, QStringLiteral("起始凭证号"), QStringLiteral("系统生成")),
        CKqFormNote(0, 0, 47, 1, 0, QStringLiteral("至"), QStringLiteral("至")),
        CKqFormNote(0, 0, 51, 1, 0, QStringLiteral("终止凭证号"), QStringLiteral("系统生成")),
        CKqFormNote(0, 0, 80, 1, 0, QStringLiteral("凭证数前导"), QStringLiteral("汇总凭证：")),
        CKqFormNote(0, 0, 91, 1, 0, QStringLiteral("汇总凭证数"), QStringLiteral("系统生成")),
        CKqFormNote(0, 0, 97, 1, 0, QStringLiteral("凭证数后缀"), QStringLiteral("张")),
        CKqFormNote(1, 0, 0, 1, 0, QStringLiteral("主管前导"), QStringLiteral("会计主管：")),
        CKqFormNote(1, 0, 10, 1, 0, QStringLiteral("主管名"), QStringLiteral("系统生成")),
        CKqFormNote(1, 0, 50, 1, 0, QStringLiteral("制表员前导"), QStringLiteral("制表：")),
        CKqFormNote(1, 0, 58, 1, 0, QStringLiteral("操作员(制表)"), QStringLiteral("")),
        CKqFormNote(1, 0, 90, 1, 0, QStringLiteral("页码"), QStringLiteral("- #pp/#pt -")),
        CKqFormNote(1, 0, 91, 1, 0, QStringLiteral("套打页码"), QStringLiteral("#pp/#pt")),
    };
}

// --- opening and rows ------------------------------------------------------------

bool CDulkpzAllDoc::PromptQuery(int) {
    CVoucherListDlg list(this, 1);
    if (list.DoModal() != fw::IDOK) return false;
    // The dialog leaves its choice in the settings, not in m_strChosen. That member is replaced
    // only after OK with at least one voucher, so a cancelled or empty choice keeps the previous
    // list.
    const QString chosen = Settings().value(SetChosen);
    if (SplitChosenVouchers(chosen).isEmpty()) return false;
    m_strChosen = chosen;
    return true;
}

QString CDulkpzAllDoc::AccountOf(int row) const {
    const int account = FindColumnByField(FieldAccount);
    if (account < 0 || row < 0 || row >= GetRowCount()) return QString();
    return m_rows[row].value(account);
}

void CDulkpzAllDoc::Compute() {
    CKqWaitCursor wait;
    // Rows and their states are parallel lists and are cleared together. This happens before the
    // query, so a database error leaves an empty table and not the old totals.
    m_rows.RemoveAll();
    m_rowStates.clear();
    CVoucherLineArray lines;
    try {
        SumByAccount(m_strChosen, m_strLevel, lines, m_pDB);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return;
    }
    const int n = m_nColumns;
    const int account = FindColumnByField(FieldAccount);
    const int name = FindColumnByField(FieldName);
    const int debit = FindColumnByField(FieldDebit);
    const int credit = FindColumnByField(FieldCredit);
    for (const CVoucherLine& line : lines) {
        CKqStringArray row;
        QString state;
        MakeEmptyRow(row, state);
        if (account >= 0) {
            row[account] = line.m_strAccount;
            const AccountFacts facts = LookUpMainAccount(m_pDB, line.m_strAccount);
            // With the name column hidden, the name goes to index m_nColumns, the extra cell
            // reserved by m_nExtraCells; DrawSpecialCell reads it from there. An account that is
            // not found leaves the cell empty.
            if (facts.exists) row[name >= 0 ? name : n] = facts.name;
        }
        const int side = line.m_nDirection >= 1 ? debit : credit;
        if (side >= 0) row[side] = Amount(line.m_dAmount);
        AddRow(row, state);
    }
    // Lines come debit before credit per account: one row per account.
    if (account < 0 || credit < 0) return;
    // Walking upwards keeps a removal from shifting rows still to be visited. Lines "1001" debit
    // 500 and "1001" credit 200 become one row with 500 and 200. Only the credit cell is copied,
    // so the debit row must be the upper one. An account with a single side has no equal neighbour
    // and stays as it is.
    for (int r = GetRowCount() - 1; r >= 1; --r) {
        if (m_rows[r].value(account) != m_rows[r - 1].value(account)) continue;
        m_rows[r - 1][credit] = m_rows[r].value(credit);
        m_rows.RemoveAt(r);
        m_rowStates.removeAt(r);
    }
}

int CDulkpzAllDoc::SumByAccount(const QString& chosen, const QString& level,
                                CVoucherLineArray& lines, fw::Database* db) {
    if (!db) return 0;
    CKqParamArray rows;
    for (const QString& entry : SplitChosenVouchers(chosen)) {
        CKqParam row;
        row.Set(kChosenGroup, 0, ChosenEntryNumber(entry), ChosenEntryMonth(entry));
        rows.append(row);
    }
    // The rows naming the vouchers live only inside this transaction: it is
    // rolled back however the query ends.
    fw::Transaction transaction(*db);
    CKqParam().InsertAll(rows, db);

    // s is the 1-based position where the wanted part of the code starts, and d is the number of
    // characters before it. Level "1002" gives s=6 and d=5, so "1002-01-03" is cut after 5+2
    // characters to "1002-01". An empty level gives s=1 and d=0, and the same code becomes "1002".
    const int s = level.isEmpty() ? 1 : int(level.size()) + 2;
    const int d = s - 1;
    // The account code cut after the first level below the level account.
    const QString account =
        QStringLiteral(
            "Trim(Left(KNO,%1+Iif(Instr(MId(KNO,%2),'-')>0,Instr(MId(KNO,%2),'-')-1,"
            "Len(MId(KNO,%2)))))")
            .arg(d)
            .arg(s);
    QString sql = QStringLiteral("Select ") + account +
                  QStringLiteral(",F,Sum(MY),Sum(NU) From P0,SysCsTab Where ");
    fw::SqlParams params;
    if (!level.isEmpty()) {
        sql += QStringLiteral("KNO Like ? And ");
        // The dash before the wildcard limits the match to real sub-accounts: "1002-*" takes
        // "1002-01" but neither "1002" itself nor "10021-01".
        params << fw::likeLiteral(level) + QStringLiteral("-*");
    }
    // The code itself after the numeric order keeps both sides of an account
    // together even when two codes read as the same number.
    sql += QStringLiteral("TT=CsVal And CER=CsNa And Cs=2000 Group By ") + account +
           QStringLiteral(",F Order By Val(Mid(") + account + QStringLiteral(",%1)),").arg(s) +
           account + QStringLiteral(",-F");
    fw::Recordset rs(*db);
    int read = 0;
    for (rs.open(sql, params); !rs.isEOF(); rs.moveNext()) {
        CVoucherLine line;
        line.m_strAccount = rs.getText(0);
        line.m_nDirection = rs.getLong(1);
        line.m_dAmount = rs.getDouble(2);
        line.m_dQuantity = rs.getDouble(3);
        lines.Add(line);
        ++read;
    }
    rs.close();
    // The lines have already been copied out, so undoing the transaction costs nothing but the
    // parameter rows. The returned count covers this call only, since lines may have held entries
    // before.
    transaction.rollback();
    return read;
}
