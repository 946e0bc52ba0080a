// Report sheets in the report tables of the year data file (bbInfo … bbInfo7,
// the variables in KQVAR).
#include <algorithm>
#include <limits>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "report/kqbbdata.h"
#include "report/kqbbtables.h"
#include "shell/operatorhost.h"

namespace {

// The swap works both ways: SaveFormulasToDb turns each quote into this character and
// LoadFormulasFromDb turns it back, so a formula with quotes returns as it was.
constexpr QChar kQuoteMark(0x0F);                   // stands for a single quote in bbInfo5 values
// The blank alone would be cut by the rtrim of the load query; the character after it shields both
// this blank and those that end the piece itself. LoadFormatsFromDb removes the pair again.
const QString kPieceEnd = QStringLiteral(" \x0F");  // keeps trailing blanks of a script piece

// Binds the text columns as "Expr1000" upward and the numeric ones by name.
void bindNames(KQ_Dbset& rs, std::initializer_list<const char*> longNames) {
    // A column such as rtrim(sNa) is an expression without a name of its own, so it is addressed
    // by number: the first as Expr1000, the second as Expr1001. The selects here therefore list
    // their rtrim columns first, in the order in which m_strValues is read.
    for (int i = 0; i < rs.m_nTextCount; ++i)
        rs.m_strTextNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
    // The names fill m_strLongNames from index 0, so their order fixes which m_lValues entry holds
    // which column. Their number must match the first argument given to the KQ_Dbset.
    int i = 0;
    for (const char* name : longNames) rs.m_strLongNames[i++] = QString::fromLatin1(name);
}

// Reads up to `count` decimal integers as "%d%d…" reads them: white space
// before each, an optional sign, digits; the values not found stay as they were.
int scanInts(const QString& text, int count, qint32* out) {
    // With count 4, "12 -3x" stores 12 and -3, stops at the x and returns 2; out[2] and out[3]
    // keep what the caller put there. Callers use this by filling the array with defaults first.
    qsizetype p = 0;
    const qsizetype n = text.size();
    int found = 0;
    while (found < count) {
        while (p < n && text[p].isSpace()) ++p;
        // The sign and digits are tried with q, and p moves on only after a whole number was
        // found, so a sign without digits ends the scan and stores nothing.
        qsizetype q = p;
        bool negative = false;
        if (q < n && (text[q] == u'-' || text[q] == u'+')) negative = text[q++] == u'-';
        const qsizetype digits = q;
        qint64 value = 0;
        while (q < n && text[q] >= u'0' && text[q] <= u'9') {
            // The cap keeps the running value small enough that the next multiplication by 10
            // cannot overflow 64 bits, however long the run of digits is.
            value = std::min<qint64>(value * 10 + (text[q].unicode() - '0'), qint64(1) << 32);
            ++q;
        }
        if (q == digits) break;
        out[found++] = qint32(negative ? -value : value);
        p = q;
    }
    return found;
}

// Gives 0 when the text does not begin with a number, because scanInts then leaves v untouched.
qint32 scanInt(const QString& text) {
    qint32 v = 0;
    scanInts(text, 1, &v);
    return v;
}

// The pieces of a summary script: each the shortest head longer than 26 GBK
// bytes (27 or 28 bytes, a double-byte character never split), the rest last.
QStringList scriptPieces(const QString& script) {
    // Sixty ASCII letters give pieces of 27, 27 and 6. Twenty-six ASCII letters followed by a
    // double-byte character give one piece of 28 bytes, since the limit is tested only after a
    // whole character was added. An empty script gives no pieces.
    QStringList pieces;
    QString piece;
    int bytes = 0;
    for (QChar c : script) {
        piece += c;
        // The width is estimated without converting the text: one byte below 0x80, two for
        // anything else.
        bytes += c.unicode() < 0x80 ? 1 : 2;
        if (bytes > 26) {
            pieces << piece;
            piece.clear();
            bytes = 0;
        }
    }
    if (!piece.isEmpty()) pieces << piece;
    return pieces;
}

}  // namespace

// ---- header (bbInfo) and catalogue entry (bbInfo7) ----

bool CKqbbData::LoadHeaderFromDb(int nNo, fw::Database* db) {
    // Must run before the other loaders, which size their arrays and check their cell positions
    // against the nRowNum and nColNum set here. On false no member has changed.
    KQ_Dbset rs(2, 0, 4, db);
    bindNames(rs, {"nRowNum", "nColNum"});
    rs.Open({QStringLiteral("Select rtrim(sNa),rtrim(sCopyRight),rtrim(sWritePsd),\t\t"
                            "rtrim(sReadPsd),nRowNum,nColNum From bbInfo Where nNo=?"),
             {nNo}});
    if (rs.IsEOF()) return false;
    // Counts come from files that travel between sets of books: a negative one
    // is an empty sheet, and a grid beyond what an index can address is refused
    // before anything is read.
    const qint32 rows = std::max(rs.m_lValues[0], 0), cols = std::max(rs.m_lValues[1], 0);
    // The test counts grid points, one more than the cells in each direction, because the line
    // arrays are the largest. The product is formed in 64 bits: 50000 rows by 50000 columns give
    // 2500100001 points, above the 2147483647 an int can hold, and are refused.
    if ((qint64(rows) + 1) * (qint64(cols) + 1) > std::numeric_limits<int>::max()) return false;
    sNa = rs.m_strValues[0];
    sCopyRight = rs.m_strValues[1];
    sWritePsd = rs.m_strValues[2];
    sReadPsd = rs.m_strValues[3];
    nRowNum = rows;
    nColNum = cols;
    // A starting value; LoadEntryFromDb replaces it when the sub-table has a catalogue row of its
    // own.
    sEntryNa = sNa;
    return true;
}

// Like the other writers for single tables, this deletes the report's rows and inserts them afresh
// without opening a transaction. Callers that must not lose the old rows when an insert fails need
// to hold one around it, as SaveToDb and SaveDataToDb do.
void CKqbbData::SaveHeaderToDb(int nNo, fw::Database* db) {
    db->execute(QStringLiteral("Delete From bbInfo Where nNo=?"), {nNo}, fw::dbFailOnError);
    db->execute(ReportTable(QStringLiteral("bbInfo")).InsertSql(),
                {nNo, sNa, sCopyRight, sWritePsd, sReadPsd, nRowNum, nColNum}, fw::dbFailOnError);
    // The empty sub-table number marks the mother table's own catalogue row, so a changed report
    // name reaches bbInfo7 together with bbInfo.
    SaveEntryToDb(nNo, QString(), db);
}

// Needs sNa, so the header has to be loaded first. Without a catalogue row both sEntryNa and
// srptNo stay as they were.
void CKqbbData::LoadEntryFromDb(int nNo, const QString& sSubNo, fw::Database* db) {
    KQ_Dbset rs(0, 0, 2, db);
    bindNames(rs, {});
    rs.Open(
        {QStringLiteral("Select rtrim(sNa),rtrim(srptNo) From bbInfo7 Where nNo=? And sSubNo=?"),
         {nNo, sSubNo}});
    if (rs.IsEOF()) return;
    // The mother table takes its name from the header even if the catalogue row says otherwise;
    // only a sub-table uses the name stored in bbInfo7.
    sEntryNa = sSubNo.isEmpty() ? sNa : rs.m_strValues[0];
    srptNo = rs.m_strValues[1];
}

void CKqbbData::SaveEntryToDb(int nNo, const QString& sSubNo, fw::Database* db) {
    db->execute(QStringLiteral("Delete From bbInfo7 Where nNo=? And sSubNo=?"), {nNo, sSubNo},
                fw::dbFailOnError);
    // Mirrors the choice in LoadEntryFromDb: the mother table's row follows sNa, a sub-table's row
    // keeps its own name.
    const QString& name = sSubNo.isEmpty() ? sNa : sEntryNa;
    db->execute(ReportTable(QStringLiteral("bbInfo7")).InsertSql(), {nNo, sSubNo, name, srptNo},
                fw::dbFailOnError);
}

// ---- page layout (bbInfo1) ----

bool CKqbbData::LoadLayoutFromDb(int nNo, fw::Database* db) {
    KQ_Dbset rs(3, 0, 3, db);
    bindNames(rs, {"bIsRowFirst", "nScrFact", "nLpFact"});
    rs.Open({QStringLiteral("Select \trtrim(rectBound),rtrim(rectStatic),rtrim(sizePaper),\t\t"
                            "bIsRowFirst,nScrFact,nLpFact From bbInfo1 Where nNo=?"),
             {nNo}});
    if (rs.IsEOF()) return false;
    // The current values go in first, so a stored text with fewer numbers than expected changes
    // only the leading ones and leaves the rest as they are.
    qint32 bound[4] = {rectBound.left, rectBound.top, rectBound.right, rectBound.bottom};
    qint32 fixed[4] = {rectStatic.left, rectStatic.top, rectStatic.right, rectStatic.bottom};
    qint32 paper[2] = {sizePaper.x, sizePaper.y};
    scanInts(rs.m_strValues[0], 4, bound);
    scanInts(rs.m_strValues[1], 4, fixed);
    scanInts(rs.m_strValues[2], 2, paper);
    rectBound = {bound[0], bound[1], bound[2], bound[3]};
    rectStatic = {fixed[0], fixed[1], fixed[2], fixed[3]};
    sizePaper = {paper[0], paper[1]};
    bIsRowFirst = rs.m_lValues[0];
    nScrFact = rs.m_lValues[1];
    nLpFact = rs.m_lValues[2];
    // The cursor and selection belonged to the sheet shown before and could point outside the new
    // grid. The list of selected ranges, aSelRect, is cleared separately by LoadBreaksFromDb.
    ptCur = {};
    nTextFirst = 0;
    nCaret = 0;
    nSelMode = 0;
    ptSelFrom = {};
    ptSelTo = {};
    nTextSelFrom = 0;
    nTextSelTo = 0;
    // The table holds the paper size unturned, while sizePaper holds it as printed. With
    // bIsRowFirst 2 or 3, a stored "2100 2970" becomes width 2970 and height 2100. The swap has to
    // follow the assignment of bIsRowFirst, which IsLandscape reads.
    if (IsLandscape()) std::swap(sizePaper.x, sizePaper.y);
    return true;
}

void CKqbbData::SaveLayoutToDb(int nNo, fw::Database* db) {
    db->execute(QStringLiteral("Delete From bbInfo1 Where nNo=?"), {nNo}, fw::dbFailOnError);
    // Undoes the exchange made on loading in a copy, so that sizePaper itself stays as printed and
    // repeated saves do not turn the page back and forth.
    const CKqbbPair paper = IsLandscape() ? CKqbbPair{sizePaper.y, sizePaper.x} : sizePaper;
    db->execute(ReportTable(QStringLiteral("bbInfo1")).InsertSql(),
                {nNo,
                 QString::asprintf("%d %d %d %d", rectBound.left, rectBound.top, rectBound.right,
                                   rectBound.bottom),
                 QString::asprintf("%d %d %d %d", rectStatic.left, rectStatic.top, rectStatic.right,
                                   rectStatic.bottom),
                 QString::asprintf("%d %d", paper.x, paper.y), bIsRowFirst, nScrFact, nLpFact},
                fw::dbFailOnError);
}

// ---- page breaks (bbInfo2) ----

int CKqbbData::LoadBreaksFromDb(int nNo, fw::Database* db) {
    // Cleared before the query, so a report without break rows ends with empty lists, not with the
    // breaks of the sheet loaded before.
    aRowBreak.clear();
    aColBreak.clear();
    aSelRect.clear();
    KQ_Dbset rs(0, 0, 2, db);
    bindNames(rs, {});
    rs.Open({QStringLiteral("Select rtrim(sFlg),rtrim(sValue) From bbInfo2 Where nNo=?"), {nNo}});
    int rows = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++rows) {
        const qint32 value = scanInt(rs.m_strValues[1]);
        // Flag "0" is a row break and any other flag a column break. The size table bbInfo3 uses
        // the digits the other way round: there "1" is a row.
        if (rs.m_strValues[0] == QLatin1String("0"))
            aRowBreak.append(value);
        else
            aColBreak.append(value);
    }
    return rows;
}

void CKqbbData::SaveBreaksToDb(int nNo, fw::Database* db) {
    db->execute(QStringLiteral("Delete From bbInfo2 Where nNo=?"), {nNo}, fw::dbFailOnError);
    const QString insert = ReportTable(QStringLiteral("bbInfo2")).InsertSql();
    for (qint32 row : aRowBreak)
        db->execute(insert, {nNo, QStringLiteral("0"), QString::number(row)}, fw::dbFailOnError);
    for (qint32 column : aColBreak)
        db->execute(insert, {nNo, QStringLiteral("1"), QString::number(column)}, fw::dbFailOnError);
}

// ---- row heights and column widths (bbInfo3) ----

int CKqbbData::LoadSizesFromDb(int nNo, fw::Database* db) {
    // Resizing keeps the entries that still fit and sets added ones to 0, so a row or column
    // without a stored size keeps its former one. The counts must already be those of the new
    // header.
    aRowHeight.resize(nRowNum);
    aColWidth.resize(nColNum);
    KQ_Dbset rs(2, 0, 1, db);
    bindNames(rs, {"nxy", "nValue"});
    rs.Open({QStringLiteral("Select rtrim(sFlg),nxy,nValue From bbInfo3 Where nNo=?"), {nNo}});
    int rows = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++rows) {
        const qint32 nxy = rs.m_lValues[0];
        // Positions in the table count from 1. One outside the grid is skipped to keep the array
        // access in range, yet it still counts in the returned number because the loop header does
        // the counting.
        if (nxy <= 0) continue;
        if (rs.m_strValues[0] == QLatin1String("1")) {
            if (nxy <= nRowNum) aRowHeight[nxy - 1] = rs.m_lValues[1];
        } else if (nxy <= nColNum) {
            aColWidth[nxy - 1] = rs.m_lValues[1];
        }
    }
    return rows;
}

void CKqbbData::SaveSizesToDb(int nNo, fw::Database* db) {
    db->execute(QStringLiteral("Delete From bbInfo3 Where nNo=?"), {nNo}, fw::dbFailOnError);
    const QString insert = ReportTable(QStringLiteral("bbInfo3")).InsertSql();
    // Heights are written under flag "1" and widths under "0", with positions from 1. An array
    // shorter than the count yields 0 for the missing entries.
    for (qint32 i = 0; i < nRowNum; ++i)
        db->execute(insert, {nNo, QStringLiteral("1"), i + 1, aRowHeight.value(i)},
                    fw::dbFailOnError);
    for (qint32 i = 0; i < nColNum; ++i)
        db->execute(insert, {nNo, QStringLiteral("0"), i + 1, aColWidth.value(i)},
                    fw::dbFailOnError);
}

// ---- formats and the summary script (bbInfo4) ----

void CKqbbData::LoadFormatsFromDb(int nNo, fw::Database* db) {
    // SaveFormatsToDb stores only what differs from the defaults, so these must be set first; a
    // cell without a row then shows its default. The call also sizes the arrays that are indexed
    // below.
    ResetFormats();
    sSumScript.clear();

    KQ_Dbset rs(2, 0, 2, db);
    bindNames(rs, {"nx", "ny"});
    // The order matters for the summary script: its pieces all have nx 0 and their sequence number
    // in ny, so they arrive in the order in which they must be joined.
    rs.Open({QStringLiteral(
                 "Select rtrim(sFlg),rtrim(sValue),nx,ny From bbInfo4 Where nNo=? Order By nx,ny"),
             {nNo}});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString& flag = rs.m_strValues[0];
        if (flag.isEmpty()) continue;
        const QString& value = rs.m_strValues[1];
        const qint32 nx = rs.m_lValues[0], ny = rs.m_lValues[1];
        // The first character of the flag says what the row holds: 0 line style, 1 line colour, 2
        // background, 3 alignment, 4 and 5 the start and end of a span, 6 number format, 7 a
        // script piece.
        const char kind = char(flag[0].unicode());
        if (kind == '7') {
            sSumScript += QString(value).remove(kPieceEnd);
            continue;
        }
        if (kind < '0' || kind > '6') continue;
        CKqbbPair* pair = nullptr;
        if (kind <= '1') {
            // Lines belong to grid points, of which there is one more than cells in each
            // direction. On a sheet of 3 columns nx may therefore be 4, the right edge, while the
            // cell formats below stop at 3.
            if (nx < 1 || ny < 1 || nx > nColNum + 1 || ny > nRowNum + 1) continue;
            const int index = PointIndex(ny - 1, nx - 1);
            pair = kind == '0' ? &aLineStyle[index] : &aLineColor[index];
        } else {
            if (nx < 1 || ny < 1 || nx > nColNum || ny > nRowNum) continue;
            const int index = CellIndex(ny - 1, nx - 1);
            if (kind == '2') {
                scanInts(value, 1, &aBackColor[index]);
                continue;
            }
            pair = kind == '3'   ? &aAlign[index]
                   : kind == '4' ? &aSpanFrom[index]
                   : kind == '5' ? &aSpanTo[index]
                                 : &aNumFormat[index];
        }
        // Starting from the default pair lets a value with only one number change the first half
        // and keep the second.
        qint32 v[2] = {pair->x, pair->y};
        scanInts(value, 2, v);
        *pair = {v[0], v[1]};
    }
}

void CKqbbData::SaveFormatsToDb(int nNo, fw::Database* db) {
    db->execute(QStringLiteral("Delete From bbInfo4 Where nNo=?"), {nNo}, fw::dbFailOnError);
    const QString insert = ReportTable(QStringLiteral("bbInfo4")).InsertSql();
    auto write = [&](char kind, int nx, int ny, const QString& value) {
        db->execute(insert, {nNo, QString(QLatin1Char(kind)), nx, ny, value}, fw::dbFailOnError);
    };
    auto writePair = [&](char kind, int nx, int ny, const CKqbbPair& p) {
        write(kind, nx, ny, QString::asprintf("%d %d", p.x, p.y));
    };
    // Runs one step past the last row and column so that the lines on the bottom and right edges
    // are written as well; the cell formats are left out for those extra points.
    for (int i = 0; i <= nRowNum; ++i) {
        for (int j = 0; j <= nColNum; ++j) {
            const int point = PointIndex(i, j);
            // The fallbacks here and the values compared below must equal the defaults set by
            // ResetFormats. If only one side were changed, an unwritten cell would come back with
            // a different format. An array that is too short counts as default and writes nothing.
            const CKqbbPair style = aLineStyle.value(point, CKqbbPair{1, 1});
            const CKqbbPair colour = aLineColor.value(point);
            if (style != CKqbbPair{1, 1}) writePair('0', j + 1, i + 1, style);
            if (colour != CKqbbPair{0, 0}) writePair('1', j + 1, i + 1, colour);
            if (i >= nRowNum || j >= nColNum) continue;
            const int cell = CellIndex(i, j);
            const qint32 back = aBackColor.value(cell, 0xFFFFFF);
            if (back != 0xFFFFFF) write('2', j + 1, i + 1, QString::number(back));
            const CKqbbPair align = aAlign.value(cell), from = aSpanFrom.value(cell),
                            to = aSpanTo.value(cell),
                            format = aNumFormat.value(cell, CKqbbPair{2, 2});
            if (align != CKqbbPair{}) writePair('3', j + 1, i + 1, align);
            if (from != CKqbbPair{}) writePair('4', j + 1, i + 1, from);
            if (to != CKqbbPair{}) writePair('5', j + 1, i + 1, to);
            if (format != CKqbbPair{2, 2}) writePair('6', j + 1, i + 1, format);
        }
    }
    const QStringList pieces = scriptPieces(sSumScript);
    // The column 0 keeps script pieces apart from cells, which count from 1, and k gives the order
    // for joining. Each stored text is two characters longer than its piece.
    for (int k = 0; k < pieces.size(); ++k) write('7', 0, k, pieces[k] + kPieceEnd);
}

// ---- fixed texts and formulas (bbInfo5) ----

void CKqbbData::LoadFormulasFromDb(int nNo, fw::Database* db) {
    // Each cell is built up over three passes: 0 appends fixed texts, 1 data fetch formulas, 2
    // audit formulas.
    aText.fill(QString(), qsizetype(nRowNum) * nColNum);
    for (int pass = 0; pass < 3; ++pass) {
        // The separator goes to every cell, with or without a stored row, so each text ends up
        // with the two separators that part numbers rely on. A cell holding only the fixed text
        // "Total" becomes "Total", separator, separator.
        if (pass > 0)
            for (QString& text : aText) text += QChar(kCellSeparator);
        KQ_Dbset rs(2, 0, 1, db);
        bindNames(rs, {"nx", "ny"});
        rs.Open({QStringLiteral("Select rtrim(sValue),nx,ny From bbInfo5 Where nNo=? And sFlg=?"),
                 {nNo, QString::number(pass)}});
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const qint32 nx = rs.m_lValues[0], ny = rs.m_lValues[1];
            if (nx < 1 || ny < 1 || nx > nColNum || ny > nRowNum) continue;
            aText[CellIndex(ny - 1, nx - 1)] +=
                QString(rs.m_strValues[0]).replace(kQuoteMark, u'\'');
        }
    }
}

void CKqbbData::SaveFormulasToDb(int nNo, fw::Database* db) {
    db->execute(QStringLiteral("Delete From bbInfo5 Where nNo=?"), {nNo}, fw::dbFailOnError);
    const QString insert = ReportTable(QStringLiteral("bbInfo5")).InsertSql();
    for (int i = 0; i < nRowNum; ++i) {
        for (int j = 0; j < nColNum; ++j) {
            const QString text = aText.value(CellIndex(i, j));
            // Part 3, the sub-table value, is left out here; it belongs to bbInfo6 and
            // SaveValuesToDb.
            for (int k = 0; k < 3; ++k) {
                QString part = GetCellPart(text, k);
                // An empty part needs no row, since loading puts its separator back anyway.
                if (part.isEmpty()) continue;
                part.replace(u'\'', kQuoteMark);
                db->execute(insert, {nNo, QString::number(k), j + 1, i + 1, part},
                            fw::dbFailOnError);
            }
        }
    }
}

// ---- values of a sub-table (bbInfo6) ----

void CKqbbData::LoadValuesFromDb(int nNo, const QString& sSubNo, bool valuesOnly,
                                 fw::Database* db) {
    aText.resize(qsizetype(nRowNum) * nColNum);
    // With valuesOnly a cell ends up holding the bare value. Otherwise the third separator is
    // added, after which GetCellPart finds the value as part 3. That requires the texts as
    // LoadFormulasFromDb leaves them, with two separators; a second call in a row would add a
    // fourth.
    for (QString& text : aText) {
        if (valuesOnly)
            text.clear();
        else
            text += QChar(kCellSeparator);
    }
    KQ_Dbset rs(2, 0, 1, db);
    bindNames(rs, {"nx", "ny"});
    rs.Open({QStringLiteral("Select rtrim(sValue),nx,ny From bbInfo6 Where nNo=? And sSubNo=?"),
             {nNo, sSubNo}});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const qint32 nx = rs.m_lValues[0], ny = rs.m_lValues[1];
        if (nx < 1 || ny < 1 || nx > nColNum || ny > nRowNum) continue;
        aText[CellIndex(ny - 1, nx - 1)] += rs.m_strValues[0];
    }
    rs.Close();
    LoadEntryFromDb(nNo, sSubNo, db);
}

void CKqbbData::SaveValuesToDb(int nNo, const QString& sSubNo, bool wholeText, fw::Database* db) {
    // Sub-table paths are stored with backslashes, so "1/2" is written as "1\2". The delete, the
    // inserts and the catalogue entry all use this one form, so that they concern the same
    // sub-table.
    const QString subNo = QString(sSubNo).replace(u'/', u'\\');
    db->execute(QStringLiteral("Delete From bbInfo6 Where nNo=? And sSubNo=?"), {nNo, subNo},
                fw::dbFailOnError);
    const QString insert = ReportTable(QStringLiteral("bbInfo6")).InsertSql();
    for (int i = 0; i < nRowNum; ++i) {
        for (int j = 0; j < nColNum; ++j) {
            const QString text = aText.value(CellIndex(i, j));
            // With wholeText the separators and formulas go into the value column too; otherwise
            // only what follows the third separator does. A cell with an empty result gets no row,
            // and its old row is already deleted.
            const QString value = wholeText ? text : GetCellPart(text, 3);
            if (value.isEmpty()) continue;
            db->execute(insert, {nNo, subNo, j + 1, i + 1, value}, fw::dbFailOnError);
        }
    }
    SaveEntryToDb(nNo, subNo, db);
}

// ---- whole sheets ----

bool CKqbbData::LoadFromDb(int nNo, const QString& sSubNo, bool valuesOnly, fw::Database* db) {
    // The header comes first because it supplies the counts, and the formulas come before the
    // values because a value is appended to the text they build.
    if (!LoadHeaderFromDb(nNo, db)) return false;
    if (!valuesOnly) {
        LoadLayoutFromDb(nNo, db);
        LoadBreaksFromDb(nNo, db);
        LoadSizesFromDb(nNo, db);
        LoadFormatsFromDb(nNo, db);
        LoadFormulasFromDb(nNo, db);
    }
    if (!sSubNo.isEmpty()) {
        LoadValuesFromDb(nNo, sSubNo, valuesOnly, db);
    } else {
        if (valuesOnly) aText.fill(QString(), qsizetype(nRowNum) * nColNum);  // no values
        // The mother table's catalogue row is rewritten with the header, so its
        // submission number is read with it.
        LoadEntryFromDb(nNo, QString(), db);
    }
    // With valuesOnly the list is left empty but still carries the module and report number, so no
    // variables of an earlier sheet remain.
    aVar.RemoveAll();
    aVar.m_nSoft = 3;
    aVar.m_nNo = nNo;
    if (!valuesOnly) LoadVars(aVar, db);
    return true;
}

void CKqbbData::SaveToDb(const CKqbbData* earlier, bool compare, int nNo, const QString& sSubNo,
                         fw::Database* db) {
    // Without an earlier sheet there is nothing to compare with, so everything is written even
    // when compare is set.
    const bool skip = compare && earlier != nullptr;
    // Covers all the tables: an error thrown on the way leaves the block before commit, and the
    // deletes already made are undone with the rest.
    fw::Transaction transaction(*db);
    if (!(skip && SameHeader(*earlier))) SaveHeaderToDb(nNo, db);
    if (!(skip && SameLayout(*earlier))) SaveLayoutToDb(nNo, db);
    if (!(skip && SameBreaks(*earlier))) SaveBreaksToDb(nNo, db);
    if (!(skip && SameSizes(*earlier))) SaveSizesToDb(nNo, db);
    if (!(skip && SameFormats(*earlier))) SaveFormatsToDb(nNo, db);
    if (!(skip && SameTexts(*earlier))) SaveFormulasToDb(nNo, db);
    // Not subject to the comparison: whenever a sub-table is named, its values and catalogue entry
    // are written.
    if (!sSubNo.isEmpty()) SaveValuesToDb(nNo, sSubNo, false, db);
    // Set before the variables are written, since the list may still carry the number of the
    // report it was loaded from.
    aVar.m_nSoft = 3;
    aVar.m_nNo = nNo;
    if (!(skip && SameVars(*earlier))) SaveVars(aVar, db);
    transaction.commit();
}

// Differs from SaveToDb in taking no earlier sheet and in passing wholeText on to the sub-table's
// values.
void CKqbbData::SaveDataToDb(int nNo, const QString& sSubNo, bool wholeText, fw::Database* db) {
    fw::Transaction transaction(*db);
    SaveHeaderToDb(nNo, db);
    SaveLayoutToDb(nNo, db);
    SaveBreaksToDb(nNo, db);
    SaveSizesToDb(nNo, db);
    SaveFormatsToDb(nNo, db);
    SaveFormulasToDb(nNo, db);
    if (!sSubNo.isEmpty()) SaveValuesToDb(nNo, sSubNo, wholeText, db);
    aVar.m_nSoft = 3;
    aVar.m_nNo = nNo;
    SaveVars(aVar, db);
    transaction.commit();
}

bool CKqbbData::LoadValuesByRef(const QString& ref, fw::Database* db, const YearFileOpener& open) {
    QString yearFile, subPath;
    int reportNo = 0;
    // Only kind 1, a reference by report number, is handled; a reference of another kind returns
    // before this sheet or a database is touched.
    if (m_pathUtil.ClassifyReportRef(ref, yearFile, reportNo, subPath) != 1) return false;
    // Declared outside the branch so that it lives until the load has ended, as source may point
    // to it.
    fw::Database other;
    fw::Database* source = db;
    if (!yearFile.isEmpty()) {
        const bool opened = open ? open(yearFile, other) : OpenYearFileForReading(yearFile, other);
        if (!opened || !other.isOpen()) return false;
        // A reference into another year file does not use db at all, so db may then be null or
        // closed; it is checked only when the reference names no file.
        source = &other;
    } else if (db == nullptr || !db->isOpen()) {
        return false;
    }
    try {
        // Loads values only, so aText holds plain values without separators. An error partway
        // through can leave the header members already replaced, so call this on a sheet whose
        // former content is not needed.
        return LoadFromDb(reportNo, subPath, true, source);
    } catch (const fw::DbError&) {
        return false;
    }
}
