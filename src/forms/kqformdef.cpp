/*
 * Loads, checks and stores form definitions: a list row with its column formulas, header blocks
 * and notes, in four tables keyed by nFlag and nForm. SetKey gives the database and the key,
 * SelectOpenForm may replace nForm, and the Load methods then fill the fields and lists for that
 * key. The Store methods go through Rewrite, which checks the text widths and replaces the key's
 * rows in one transaction. ParseColumnFormat and BuildColumnFormat convert a column's sFormula
 * between slash-separated text and fields. RemoveFormTemplate deletes a form together with its
 * print format rows.
 */
#include "forms/kqformdef.h"

#include <algorithm>

#include "base/kqdbset.h"
#include "base/smallutil.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/sys/gbk.h"
#include "shell/kqprintformat.h"
#include "shell/yeardatafile.h"

namespace {

// The four tables in the shell's declaration: list, formulas, blocks, notes.
enum FormTable { ListTable = 0, FormulaTable = 1, BlockTable = 2, NoteTable = 3 };

const CKqTableDef& Table(FormTable table) {
    // The enum value is the index, so the enum must keep the order of FormTables().
    return FormTables().at(table);
}

// The declared width of a text column, in GBK bytes.
int Width(FormTable table, const char* column) {
    // The column name must be one the table declares, since the result of Column is used directly.
    return Table(table).Column(QLatin1String(column))->size;
}

// A TAB in front of the stored title records that page totals are on; the title column thus
// carries two values.
const QChar kPageTotalMark = QLatin1Char('\t');

bool IsKnownValueType(const QString& type) {
    static const char* const kTypes[] = {"NUMBER", "STRING", "MDBSTRING", "CLASSNOSTRING",
                                         "TIMESTRING"};
    // Types are compared by prefix, so a type may carry further characters after the known name.
    for (const char* t : kTypes)
        if (type.startsWith(QLatin1String(t))) return true;
    return false;
}

bool IsDigit(QChar c) {
    // Only ASCII digits count. QChar::isDigit would also accept digits of other scripts, such as
    // full-width ones.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A whole number: an optional sign and at least one digit.
bool IsWholeNumber(const QString& text) {
    const QString t = text.trimmed();
    int i = t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) ? 1 : 0;
    // A lone sign and an empty text both end here, because no digit follows.
    if (i >= t.size()) return false;
    for (; i < t.size(); ++i)
        if (!IsDigit(t[i])) return false;
    return true;
}

QString TooLong(const QString& what, const QString& text, int width) {
    // The arg overload with several strings fills all places in one pass, so a "%1" inside the
    // user's text is not replaced.
    return QStringLiteral("%1“%2”超过%3个字节，不能保存！").arg(what, text, QString::number(width));
}

}  // namespace

// --- column formats ------------------------------------------------------------

bool ParseColumnFormat(const QString& text, CKqColumnFormat& colFormat, QString* problem) {
    // Parts that are empty or absent keep the defaults set here. For
    // "A/NUMBER/RIGHT/12/-2/#c1/#c2" the caption is "A", the total kind 1, the kind 2, the scale
    // -2 and the formula "#c1/#c2". A fault does not end the parsing: the remaining parts are
    // still read, and the first fault is the one reported.
    colFormat = CKqColumnFormat();
    QString fault;
    QString rest = text;
    for (int part = 0; part < 6 && !rest.isEmpty(); ++part) {
        QString piece;
        // The sixth part takes all that is left, so a formula may contain slashes as division
        // signs.
        const qsizetype slash = part < 5 ? rest.indexOf(QLatin1Char('/')) : -1;
        if (slash < 0) {
            piece = rest;
            rest.clear();
        } else {
            piece = rest.left(slash);
            rest = rest.mid(slash + 1);
        }
        if (piece.isEmpty()) continue;
        switch (part) {
            case 0:
                colFormat.caption = piece;
                break;
            case 1:
                colFormat.type = piece;
                if (!IsKnownValueType(piece) && fault.isEmpty())
                    fault = QStringLiteral("未知的数据类型“%1”").arg(piece);
                break;
            case 2:
                colFormat.align = piece;
                if (piece != QLatin1String("LEFT") && piece != QLatin1String("MID") &&
                    piece != QLatin1String("RIGHT") && fault.isEmpty())
                    fault = QStringLiteral("未知的对齐方式“%1”").arg(piece);
                break;
            case 3: {
                // Two characters are total kind and kind, so "12" gives 1 and 2. A single
                // character is the kind alone and leaves the total kind at its default.
                if (piece.size() == 2) colFormat.totalKind = ScanDecimalInt(piece.left(1));
                colFormat.kind = ScanDecimalInt(piece.right(1));
                const bool digits = std::all_of(piece.begin(), piece.end(), IsDigit);
                if ((!digits || colFormat.kind > 2 ||
                     (piece.size() == 2 && colFormat.totalKind > 2)) &&
                    fault.isEmpty())
                    fault = QStringLiteral("栏目类型“%1”出错").arg(piece);
                break;
            }
            case 4:
                // A scale outside -6 to 6 is reported but stays in the field; kqcolumn::ScaleName
                // shows such a value as a power of ten.
                colFormat.scale = ScanDecimalInt(piece);
                if ((!IsWholeNumber(piece) || colFormat.scale < -6 || colFormat.scale > 6) &&
                    fault.isEmpty())
                    fault = QStringLiteral("放大倍数“%1”出错").arg(piece);
                break;
            default:
                colFormat.formula = piece;
                break;
        }
    }
    // This runs after all parts are read and drops the total kind of a column that is not a
    // number, whatever digit was stored. It counts as no fault.
    if (!colFormat.IsNumber()) colFormat.totalKind = CKqColumnFormat::NoTotal;
    if (problem) *problem = fault;
    return fault.isEmpty();
}

// Writes the six parts in the order ParseColumnFormat reads them. Total kind and kind are both
// written, so kind 2 without a total gives "02". An empty type or alignment becomes STRING or
// LEFT, a kind outside 0 to 2 becomes 0, and a type that does not start with NUMBER gets total
// kind 0.
QString BuildColumnFormat(const CKqColumnFormat& colFormat) {
    const QString type = colFormat.type.isEmpty() ? QStringLiteral("STRING") : colFormat.type;
    const QString align = colFormat.align.isEmpty() ? QStringLiteral("LEFT") : colFormat.align;
    const int kind = colFormat.kind < 0 || colFormat.kind > 2 ? 0 : colFormat.kind;
    const int total = type.startsWith(QLatin1String("NUMBER")) ? colFormat.totalKind : 0;
    // One pass: a caption or formula that holds "%1" stays as typed.
    return QStringLiteral("%1/%2/%3/%4%5/%6/%7")
        .arg(colFormat.caption, type, align, QString::number(total), QString::number(kind),
             QString::number(colFormat.scale), colFormat.formula);
}

// --- records -------------------------------------------------------------------

void CKqFormFormula::Set(int type, int fact, int less, int more, const QString& formula) {
    nType = type;
    nFact = fact;
    nLess = less;
    nMore = more;
    sFormula = formula;
}

void CKqFormFormula::SetColumnFormat(const CKqColumnFormat& colFormat) {
    sFormula = BuildColumnFormat(colFormat);
    // For a column that is not Fixed the integer division clears the last two digits of nType:
    // 1234 becomes 1200. A Fixed column keeps nType whole.
    if (colFormat.kind != CKqColumnFormat::Fixed) nType = nType / 100 * 100;
}

bool CKqFormFormula::operator==(const CKqFormFormula& o) const {
    return nType == o.nType && nFact == o.nFact && nLess == o.nLess && nMore == o.nMore &&
           sFormula == o.sFormula;
}

void CKqFormTopWord::Set(int col1, int row1, int col2, int row2, const QString& words) {
    nCol1 = col1;
    nRow1 = row1;
    nCol2 = col2;
    nRow2 = row2;
    sWords = words;
}

bool CKqFormTopWord::operator==(const CKqFormTopWord& o) const {
    return nCol1 == o.nCol1 && nRow1 == o.nRow1 && nCol2 == o.nCol2 && nRow2 == o.nRow2 &&
           sWords == o.sWords;
}

void CKqFormNote::Set(int tail, int row, int colPercent, int use, int system, const QString& note,
                      const QString& words) {
    bIsTail = tail;
    nRow = row;
    nColPecent = colPercent;
    bIsUse = use;
    bIsSystem = system;
    sNote = note;
    sWords = words;
}

bool CKqFormNote::operator==(const CKqFormNote& o) const {
    return bIsTail == o.bIsTail && nRow == o.nRow && nColPecent == o.nColPecent &&
           bIsUse == o.bIsUse && bIsSystem == o.bIsSystem && sNote == o.sNote && sWords == o.sWords;
}

// --- the definition --------------------------------------------------------------

bool CKqFormDef::operator==(const CKqFormDef& o) const {
    // The database pointer is not compared, so definitions read from two databases can be equal.
    // The lists are compared in order.
    return nFlag == o.nFlag && nForm == o.nForm && sFna == o.sFna && nOpen == o.nOpen &&
           nTopNum == o.nTopNum && m_bPageTotals == o.m_bPageTotals && m_formulas == o.m_formulas &&
           m_topWords == o.m_topWords && m_notes == o.m_notes;
}

// Sets the key and reads nothing: lists loaded earlier stay until a Load method replaces them. The
// pointer is kept for later calls, so the database must outlive its use here.
void CKqFormDef::SetKey(fw::Database* db, int flag, int form) {
    m_pDB = db;
    nFlag = flag;
    nForm = form;
}

QString CKqFormDef::GetStoredTitle() const {
    return m_bPageTotals ? kPageTotalMark + sFna : sFna;
}

void CKqFormDef::SetStoredTitle(const QString& stored) {
    // Undoes GetStoredTitle: a TAB followed by "A" gives page totals and the title "A". Code that
    // reads or writes the column must use this pair, or the mark ends up in the visible title.
    m_bPageTotals = stored.startsWith(kPageTotalMark);
    sFna = m_bPageTotals ? stored.mid(1) : stored;
}

int CKqFormDef::CountNoteLines(int side, bool all) const {
    int lines = 0;
    // The result is the highest used row plus one, not the number of notes: notes on rows 0 and 2
    // give 3 lines. Without notes on that side it is 0.
    for (const CKqFormNote& note : m_notes)
        if (note.bIsTail == side && (all || note.bIsUse)) lines = std::max(lines, note.nRow + 1);
    return lines;
}

// Sets nForm to the open form of nFlag and repairs the open flags on the way. With no form stored,
// the definition now in memory is written as form 0, so the caller must have filled it with the
// wanted defaults first. With forms but none open, form 0 is marked open. With several open, the
// first one read stays open and the others are closed.
void CKqFormDef::SelectOpenForm() {
    const int rows = QueryScalarLong(
        m_pDB, {QStringLiteral("SELECT Count(*) FROM KqFormList WHERE nFlag=?"), {nFlag}});
    if (rows == 0) {
        // Rows takes key, open flag and title mark from these fields, so they must be set before
        // StoreDefinition.
        nOpen = 1;
        nForm = 0;
        m_bPageTotals = false;
        StoreDefinition();
        return;
    }
    fw::Recordset rs(*m_pDB);
    rs.open(QStringLiteral("SELECT nForm FROM KqFormList WHERE nFlag=? AND nOpen=1"), {nFlag});
    if (rs.isEOF()) {
        nForm = 0;
        m_pDB->execute(QStringLiteral("UPDATE KqFormList SET nOpen=1 WHERE nFlag=? AND nForm=0"),
                       {nFlag}, fw::dbFailOnError);
        return;
    }
    nForm = rs.getLong(0);
    rs.moveNext();
    // One step past the first row shows whether more forms are open. The recordset is closed
    // before the UPDATE changes the table it reads.
    const bool several = !rs.isEOF();
    rs.close();
    if (several)
        m_pDB->execute(QStringLiteral("UPDATE KqFormList SET nOpen=0 WHERE nFlag=? AND nForm<>?"),
                       {nFlag, nForm}, fw::dbFailOnError);
}

int CKqFormDef::LoadListRow() {
    // The fields are cleared first, so that a key without a row returns 0 and leaves no values of
    // the form loaded before. The key itself is not touched.
    nOpen = 0;
    nTopNum = 0;
    sFna.clear();
    m_bPageTotals = false;
    fw::Recordset rs(*m_pDB);
    // Trim takes blanks only, so the page-total mark (a TAB) stays.
    rs.open(QStringLiteral("SELECT Trim(sFna),nOpen,nTopNum FROM KqFormList "
                           "WHERE nFlag=? AND nForm=?"),
            {nFlag, nForm});
    if (rs.isEOF()) return 0;
    SetStoredTitle(rs.getText(0));
    nOpen = rs.getLong(1);
    nTopNum = rs.getLong(2);
    return 1;
}

int CKqFormDef::LoadOpenForm() {
    // This must come first, because LoadListRow queries the nForm chosen here. Formulas, header
    // blocks and notes are not loaded and need their own calls.
    SelectOpenForm();
    return LoadListRow();
}

int CKqFormDef::LoadFormulas() {
    m_formulas.clear();
    fw::Recordset rs(*m_pDB);
    // nCol only sets the order and is not kept: a column's number is its index in m_formulas. Rows
    // writes that index back, so stored numbers 0, 2, 3 become 0, 1, 2 at the next store.
    rs.open(QStringLiteral("SELECT nType,nFact,nLess,nMore,Trim(sFormula) FROM KqFormFormula "
                           "WHERE nFlag=? AND nForm=? ORDER BY nCol"),
            {nFlag, nForm});
    for (; !rs.isEOF(); rs.moveNext())
        m_formulas.append(CKqFormFormula(rs.getLong(0), rs.getLong(1), rs.getLong(2), rs.getLong(3),
                                         rs.getText(4)));
    return int(m_formulas.size());
}

int CKqFormDef::LoadHeaderBlocks() {
    m_topWords.clear();
    fw::Recordset rs(*m_pDB);
    // Unlike the formulas, blocks carry their own coordinates, so the list order does not decide
    // where they stand.
    rs.open(QStringLiteral("SELECT nCol1,nRow1,nCol2,nRow2,Trim(sWords) FROM KqFormTopWord "
                           "WHERE nFlag=? AND nForm=? ORDER BY nCol1,nRow1"),
            {nFlag, nForm});
    for (; !rs.isEOF(); rs.moveNext())
        m_topWords.append(CKqFormTopWord(rs.getLong(0), rs.getLong(1), rs.getLong(2), rs.getLong(3),
                                         rs.getText(4)));
    return int(m_topWords.size());
}

int CKqFormDef::LoadNotes() {
    m_notes.clear();
    fw::Recordset rs(*m_pDB);
    // Right(100+nColPecent,2) pads the percentage to two digits for the text sort: 5 gives "05"
    // and comes before "30", where a plain "5" would come after it. This holds for 0 to 99.
    rs.open(QStringLiteral("SELECT bIsTail,nRow,nColPecent,bIsUse,bIsSystem,Trim(sNote),"
                           "Trim(sWords) FROM KqFormHeadNote WHERE nFlag=? AND nForm=? "
                           "ORDER BY bIsTail,nRow,Right(100+nColPecent,2)"),
            {nFlag, nForm});
    for (; !rs.isEOF(); rs.moveNext())
        m_notes.append(CKqFormNote(rs.getLong(0), rs.getLong(1), rs.getLong(2), rs.getLong(3),
                                   rs.getLong(4), rs.getText(5), rs.getText(6)));
    return int(m_notes.size());
}

// Returns the message for the first text that is too long, or an empty string when all fit.
// Lengths are GBK bytes, in which a Chinese character takes two, so a character count would let
// too much through.
QString CKqFormDef::CheckTexts() const {
    const auto fits = [](const QString& text, FormTable table, const char* column) {
        return fw::gbk::byteLength(text) <= Width(table, column);
    };
    // The title is measured with its page-total mark, which takes one byte: in a width of 10, five
    // Chinese characters fit without the mark but not with it. The message shows the title without
    // the mark.
    if (!fits(GetStoredTitle(), ListTable, "sFna"))
        return TooLong(QStringLiteral("文档标题"), sFna, Width(ListTable, "sFna"));
    for (const CKqFormFormula& f : m_formulas)
        if (!fits(f.sFormula, FormulaTable, "sFormula"))
            return TooLong(QStringLiteral("栏目定义"), f.sFormula, Width(FormulaTable, "sFormula"));
    for (const CKqFormTopWord& w : m_topWords)
        if (!fits(w.sWords, BlockTable, "sWords"))
            return TooLong(QStringLiteral("栏目标题"), w.sWords, Width(BlockTable, "sWords"));
    for (const CKqFormNote& n : m_notes) {
        if (!fits(n.sNote, NoteTable, "sNote"))
            return TooLong(QStringLiteral("字域提示"), n.sNote, Width(NoteTable, "sNote"));
        if (!fits(n.sWords, NoteTable, "sWords"))
            return TooLong(QStringLiteral("显示内容"), n.sWords, Width(NoteTable, "sWords"));
    }
    return QString();
}

void CKqFormDef::RequireTextsFit() const {
    const QString problem = CheckTexts();
    // Callers run this before their first statement, so a text that is too long leaves the stored
    // rows as they were.
    if (!problem.isEmpty()) throw fw::DbError(problem);
}

// Builds the parameter rows of one table from memory. The values are bound by position, so their
// order must match the columns of the table's InsertSql; a column added to the declaration needs
// its value here too.
QVector<fw::SqlParams> CKqFormDef::Rows(int table) const {
    QVector<fw::SqlParams> rows;
    switch (table) {
        case ListTable:
            rows.append({nFlag, nForm, GetStoredTitle(), nOpen, nTopNum});
            break;
        case FormulaTable:
            for (int i = 0; i < m_formulas.size(); ++i) {
                const CKqFormFormula& f = m_formulas.at(i);
                // The index i is stored as nCol, which LoadFormulas sorts by.
                rows.append({nFlag, nForm, i, f.nType, f.nFact, f.nLess, f.nMore, f.sFormula});
            }
            break;
        case BlockTable:
            for (const CKqFormTopWord& w : m_topWords)
                rows.append({nFlag, nForm, w.nCol1, w.nRow1, w.nCol2, w.nRow2, w.sWords});
            break;
        default:
            for (const CKqFormNote& n : m_notes)
                rows.append({nFlag, nForm, n.bIsTail, n.nRow, n.nColPecent, n.bIsUse, n.bIsSystem,
                             n.sNote, n.sWords});
            break;
    }
    return rows;
}

// Neither checks widths nor opens a transaction; Rewrite and InsertListRow do the check before
// calling it. An empty list inserts nothing.
void CKqFormDef::InsertRows(int table) {
    const QString sql = Table(FormTable(table)).InsertSql();
    for (const fw::SqlParams& row : Rows(table)) m_pDB->execute(sql, row, fw::dbFailOnError);
}

// Replaces the key's rows in the given tables. The delete must precede the insert, or the new rows
// would go as well; an empty list in memory therefore leaves the key without rows in that table.
// An exception on the way skips the commit.
void CKqFormDef::Rewrite(std::initializer_list<int> tables) {
    RequireTextsFit();
    fw::Transaction trans(*m_pDB);
    for (int table : tables) {
        // A table name cannot be a bound parameter, so it is put into the text from the
        // declaration, while the key is bound.
        m_pDB->execute(QStringLiteral("DELETE FROM %1 WHERE nFlag=? AND nForm=?")
                           .arg(Table(FormTable(table)).name),
                       {nFlag, nForm}, fw::dbFailOnError);
        InsertRows(table);
    }
    trans.commit();
}

void CKqFormDef::InsertListRow() {
    // Unlike Rewrite this deletes nothing, so it suits a key that has no list row yet. The other
    // three tables are not written.
    RequireTextsFit();
    InsertRows(ListTable);
}

void CKqFormDef::StoreFormulas() {
    // Writes the formulas alone; changes to the title, blocks or notes stay in memory until their
    // own store.
    Rewrite({FormulaTable});
}

void CKqFormDef::StoreHeaderBlocks() {
    Rewrite({BlockTable});
}

void CKqFormDef::StoreNotes() {
    Rewrite({NoteTable});
}

void CKqFormDef::StoreDefinition() {
    // All four tables share one transaction, so the list row is not committed without its
    // formulas, blocks and notes. Lists that were not loaded are written as they stand in memory,
    // which removes their stored rows if they are empty.
    Rewrite({ListTable, FormulaTable, BlockTable, NoteTable});
}

// Works on the stored rows alone; a CKqFormDef in memory keeps its contents. It opens no
// transaction, so a caller that needs all deletes to succeed or fail together must open one around
// it.
void RemoveFormTemplate(int flag, int form, fw::Database* db) {
    for (const CKqTableDef& table : FormTables())
        db->execute(QStringLiteral("DELETE FROM %1 WHERE nFlag=? AND nForm=?").arg(table.name),
                    {flag, form}, fw::dbFailOnError);
    // The print format tables hold the form number as text in SFIELDMODE, so it is bound as a
    // string there.
    const QString formText = QString::number(form);
    // RTrim lets a form number stored with blanks behind it match as well.
    db->execute(QStringLiteral("DELETE FROM %1 WHERE NFLAG=? AND RTrim(SFIELDMODE)=?")
                    .arg(CKqPrintFormat::WidthTable().name),
                {flag, formText}, fw::dbFailOnError);
    for (const CKqTableDef* table : {&CKqPrintFormat::PageSetTable(), &CKqPrintFormat::FontTable()})
        db->execute(
            QStringLiteral("DELETE FROM %1 WHERE nFlag=? AND SFIELDMODE=?").arg(table->name),
            {flag, formText}, fw::dbFailOnError);
}
