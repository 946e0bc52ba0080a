// Report sheets in files: ".ZRQ" holds a whole sheet, ".YMV" the cell texts of
// one sub-table.
#include <QFile>
#include <QSaveFile>
#include <utility>

#include "platform/sys/archivestream.h"
#include "platform/sys/files.h"
#include "platform/sys/interaction.h"
#include "platform/sys/windowsystem.h"
#include "report/kqbbdata.h"

namespace {

// The two load messages go through showError and so respect QuietLoad, while the sheet-saving
// message is shown directly by SaveFile.
const QString kNotReportText = QStringLiteral("非Korvane报表软件！");
const QString kEmptyFileText = QStringLiteral("空文件！");
const QString kEmptySheetText = QStringLiteral("空文件，不予存盘");

// The entry at i, or the fallback where an array is shorter than its count says.
template <typename T>
T at(const QVector<T>& v, qsizetype i, const T& fallback = T()) {
    // Store relies on this to write exactly as many entries as the counts promise, even when an
    // array is shorter. A missing entry becomes the fallback and the fields after it stay in place
    // for Load.
    return i >= 0 && i < v.size() ? v[i] : fallback;
}

// Eight bytes, x before y. readPair must keep the same order, and Load counts on this size when it
// checks counts of pairs.
void writePair(fw::ArchiveStream& ar, const CKqbbPair& p) {
    ar.writeInt32(p.x);
    ar.writeInt32(p.y);
}

// Sixteen bytes in the order left, top, right, bottom, which readRect repeats and Load uses as the
// item size for the selection ranges.
void writeRect(fw::ArchiveStream& ar, const CKqbbRect& r) {
    ar.writeInt32(r.left);
    ar.writeInt32(r.top);
    ar.writeInt32(r.right);
    ar.writeInt32(r.bottom);
}

CKqbbPair readPair(fw::ArchiveStream& ar) {
    CKqbbPair p;
    p.x = ar.readInt32();
    p.y = ar.readInt32();
    return p;
}

CKqbbRect readRect(fw::ArchiveStream& ar) {
    CKqbbRect r;
    r.left = ar.readInt32();
    r.top = ar.readInt32();
    r.right = ar.readInt32();
    r.bottom = ar.readInt32();
    return r;
}

// A stored list of int32 behind its count; a count of 0 or less is an empty list.
QVector<qint32> readIntList(fw::ArchiveStream& ar) {
    const qint32 n = ar.readInt32();
    QVector<qint32> list;
    if (n <= 0) return list;
    // The count comes from the file, so it is checked at four bytes an entry before memory is
    // reserved for it. A count of 1000, for instance, stands for 4000 bytes of data.
    ar.checkCount(n, 4);
    list.reserve(n);
    for (qint32 i = 0; i < n; ++i) list.append(ar.readInt32());
    return list;
}

// Counterpart of readIntList: an empty list is written as the single number 0.
void writeIntList(fw::ArchiveStream& ar, const QVector<qint32>& list) {
    ar.writeInt32(qint32(list.size()));
    for (qint32 v : list) ar.writeInt32(v);
}

// Reads count items in file order by calling read once for each. itemBytes is the least number of
// bytes one item can take, so that checkCount can judge the count before reserve allocates for it.
// Callers must not pass a size larger than the smallest real item, or good files could be refused.
template <typename T, typename Read>
QVector<T> readArray(fw::ArchiveStream& ar, qint64 count, qint64 itemBytes, Read read) {
    ar.checkCount(count, itemBytes);
    QVector<T> v;
    v.reserve(count);
    for (qint64 i = 0; i < count; ++i) v.append(read(ar));
    return v;
}

// A depth rather than a flag, so nested QuietLoad objects work: messages come back only when the
// outermost one is gone. Being thread-local, it silences only the thread that created the object.
thread_local int t_quiet = 0;

void showError(const QString& text) {
    if (t_quiet == 0) fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

void showFailure(fw::FileFailure kind, const QString& path) {
    if (t_quiet == 0) fw::reportFileFailure(kind, path);
}

}  // namespace

void CKqbbData::StoreHeader(fw::ArchiveStream& ar) const {
    // The direction is checked in each store and load method, so a stream opened the other way is
    // left untouched.
    if (!ar.isStoring()) return;
    ar.writeString(sCopyRight);
    ar.writeString(sWritePsd);
    ar.writeString(sReadPsd);
}

bool CKqbbData::LoadHeader(fw::ArchiveStream& ar) {
    if (!ar.isLoading()) return false;
    // The mark is compared as raw bytes, before any text is decoded, so a foreign file is turned
    // away on its first field. The two strings after it are read only once the mark has matched.
    if (ar.readStringBytes() != kCopyRight.toLatin1()) {
        showError(kNotReportText);
        return false;
    }
    sCopyRight = kCopyRight;
    sWritePsd = ar.readString();
    sReadPsd = ar.readString();
    return true;
}

void CKqbbData::StoreCells(fw::ArchiveStream& ar) const {
    if (!ar.isStoring()) return;
    ar.writeInt32(nColNum);
    ar.writeInt32(nRowNum);
    // Each factor is clamped on its own: with -2 rows and -3 columns the plain product would be 6
    // cells, while this gives 0. The product is formed in qsizetype, so it can exceed the range of
    // int.
    const qsizetype cells = qsizetype(std::max(nRowNum, 0)) * std::max(nColNum, 0);
    for (qsizetype i = 0; i < cells; ++i) ar.writeString(at(aText, i));
}

bool CKqbbData::LoadCells(fw::ArchiveStream& ar) {
    if (!ar.isLoading()) return false;
    const qint32 cols = ar.readInt32();
    // The column count is stored first and is tested before the row count is read. Both must be
    // positive, so the product below cannot come from two negative numbers.
    if (cols <= 0) {
        showError(kEmptyFileText);
        return false;
    }
    const qint32 rows = ar.readInt32();
    if (rows <= 0) {
        showError(kEmptyFileText);
        return false;
    }
    // Every text takes at least its one-byte length.
    QVector<QString> texts = readArray<QString>(
        ar, qint64(rows) * cols, 1, [](fw::ArchiveStream& a) { return a.readString(); });
    // Counts and texts are assigned together, and only after the last text was read. An exception
    // from the stream therefore leaves the sheet's old counts and texts in place.
    nColNum = cols;
    nRowNum = rows;
    aText = std::move(texts);
    return true;
}

// Writes the fields in a fixed order without tags or field names. Load must read them in the same
// order with the same widths, so a field added, removed or moved here has to change there too.
void CKqbbData::Store(fw::ArchiveStream& ar) const {
    if (!ar.isStoring()) return;
    StoreHeader(ar);
    StoreCells(ar);
    const qsizetype cells = qsizetype(std::max(nRowNum, 0)) * std::max(nColNum, 0);
    // Lines belong to the grid points around the cells, one more in each direction. A sheet of 3
    // rows and 4 columns has 12 cells but 4 * 5 = 20 points.
    const qsizetype points = qsizetype(std::max(nRowNum, 0) + 1) * (std::max(nColNum, 0) + 1);
    // Alignment and span are interleaved cell by cell, unlike the arrays below, which are written
    // one whole array after another.
    for (qsizetype i = 0; i < cells; ++i) {
        writePair(ar, at(aAlign, i));
        writePair(ar, at(aSpanFrom, i));
        writePair(ar, at(aSpanTo, i));
    }
    // The fallbacks give missing entries a white background, number format {2, 2} and line style
    // {1, 1} instead of zeros.
    for (qsizetype i = 0; i < cells; ++i) ar.writeInt32(at(aBackColor, i, qint32(0xFFFFFF)));
    for (qsizetype i = 0; i < cells; ++i) writePair(ar, at(aNumFormat, i, CKqbbPair{2, 2}));
    for (qsizetype i = 0; i < points; ++i) writePair(ar, at(aLineStyle, i, CKqbbPair{1, 1}));
    for (qsizetype i = 0; i < points; ++i) writePair(ar, at(aLineColor, i));
    for (qint32 i = 0; i < nColNum; ++i) ar.writeInt32(at(aColWidth, i));
    for (qint32 i = 0; i < nRowNum; ++i) ar.writeInt32(at(aRowHeight, i));
    ar.writeInt32(nLpFact);
    ar.writeInt32(nScrFact);
    writePair(ar, ptCur);
    ar.writeInt32(nTextFirst);
    ar.writeInt32(nCaret);
    ar.writeInt32(nSelMode);
    ar.writeInt32(nTextSelFrom);
    ar.writeInt32(nTextSelTo);
    writePair(ar, ptSelFrom);
    writePair(ar, ptSelTo);
    ar.writeInt32(qint32(aSelRect.size()));
    for (const CKqbbRect& r : aSelRect) writeRect(ar, r);
    writeRect(ar, rectBound);
    writeRect(ar, rectStatic);
    // A landscape sheet's paper size is written with its sides exchanged, and Load exchanges them
    // back. A landscape size of x 297 and y 210 is stored as 210, 297.
    if (IsLandscape())
        writePair(ar, {sizePaper.y, sizePaper.x});
    else
        writePair(ar, sizePaper);
    writeIntList(ar, aRowBreak);
    writeIntList(ar, aColBreak);
    ar.writeInt32(bIsRowFirst);
    ar.writeInt32(qint32(aVar.m_aVar.size()));
    for (const CKqVar& v : aVar.m_aVar) {
        ar.writeString(v.m_strName);
        ar.writeString(v.m_strExp);
        ar.writeInt32(v.m_nType);
        ar.writeString(v.m_strNote);
    }
}

// The whole sheet is read into a fresh sheet first and taken over only when
// the file was read to its end, so a damaged file never leaves arrays whose
// sizes disagree with the counts.
bool CKqbbData::Load(fw::ArchiveStream& ar) {
    if (!ar.isLoading()) return false;
    CKqbbData t;
    if (!t.LoadHeader(ar) || !t.LoadCells(ar)) return false;
    const qint64 cells = qint64(t.nRowNum) * t.nColNum;
    const qint64 points = qint64(t.nRowNum + 1) * (t.nColNum + 1);
    // Three pairs of eight bytes make 24 bytes a cell. The check has to come before the three
    // resize calls, which allocate for the whole count at once.
    ar.checkCount(cells, 24);
    t.aAlign.resize(cells);
    t.aSpanFrom.resize(cells);
    t.aSpanTo.resize(cells);
    for (qint64 i = 0; i < cells; ++i) {
        t.aAlign[i] = readPair(ar);
        t.aSpanFrom[i] = readPair(ar);
        t.aSpanTo[i] = readPair(ar);
    }
    // The stored arrays carry no counts of their own; their lengths follow from the row and column
    // counts read by LoadCells.
    t.aBackColor = readArray<qint32>(ar, cells, 4, [](auto& a) { return a.readInt32(); });
    t.aNumFormat = readArray<CKqbbPair>(ar, cells, 8, readPair);
    t.aLineStyle = readArray<CKqbbPair>(ar, points, 8, readPair);
    t.aLineColor = readArray<CKqbbPair>(ar, points, 8, readPair);
    t.aColWidth = readArray<qint32>(ar, t.nColNum, 4, [](auto& a) { return a.readInt32(); });
    t.aRowHeight = readArray<qint32>(ar, t.nRowNum, 4, [](auto& a) { return a.readInt32(); });
    t.nLpFact = ar.readInt32();
    t.nScrFact = ar.readInt32();
    t.ptCur = readPair(ar);
    t.nTextFirst = ar.readInt32();
    t.nCaret = ar.readInt32();
    t.nSelMode = ar.readInt32();
    t.nTextSelFrom = ar.readInt32();
    t.nTextSelTo = ar.readInt32();
    t.ptSelFrom = readPair(ar);
    t.ptSelTo = readPair(ar);
    const qint32 ranges = ar.readInt32();
    // A count of 0 or less leaves the list empty, so a negative number never reaches readArray.
    if (ranges > 0) t.aSelRect = readArray<CKqbbRect>(ar, ranges, 16, readRect);
    t.rectBound = readRect(ar);
    t.rectStatic = readRect(ar);
    t.sizePaper = readPair(ar);
    t.aRowBreak = readIntList(ar);
    t.aColBreak = readIntList(ar);
    t.bIsRowFirst = ar.readInt32();
    const qint32 vars = ar.readInt32();
    if (vars > 0) {
        // Name, expression and note take a length byte each, the type four bytes.
        t.aVar.m_aVar = readArray<CKqVar>(ar, vars, 7, [](fw::ArchiveStream& a) {
            CKqVar v;
            v.m_strName = a.readString();
            v.m_strExp = a.readString();
            v.m_nType = a.readInt32();
            v.m_strNote = a.readString();
            return v;
        });
    }
    // Asked of t, not of this sheet, and only after all its fields were read, because the
    // orientation must be that of the loaded sheet.
    if (t.IsLandscape()) std::swap(t.sizePaper.x, t.sizePaper.y);

    // Names, the entry, the summary script and the variable set's numbers are
    // not kept in the file.
    const QString na = sNa, entry = sEntryNa, rptNo = srptNo, script = sSumScript;
    CopyFrom(t);
    sNa = na;
    sEntryNa = entry;
    srptNo = rptNo;
    sSumScript = script;
    // Moved after CopyFrom, since the move takes the list out of t.
    aVar.m_aVar = std::move(t.aVar.m_aVar);
    return true;
}

// Messages here are shown directly, so a QuietLoad object does not silence a failed save.
bool CKqbbData::SaveFile(const QString& path) {
    // Tested before the QSaveFile exists, so a refused sheet leaves the disk untouched.
    if (nRowNum < 0 || nColNum < 0) {
        fw::messageBox(kEmptySheetText, QString(), fw::MsgIcon::Warning);
        return false;
    }
    const QString ext = m_pathUtil.GetExt(path);
    // The old file is replaced only once the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fw::reportFileFailure(fw::FileFailure::InvalidName, path);
        return false;
    }
    fw::BusyScope busy;
    try {
        fw::ArchiveStream ar(&file, fw::ArchiveStream::Store);
        if (ext == QLatin1String("ZRQ"))
            Store(ar);
        else if (ext == QLatin1String("YMV"))
            StoreCells(ar);
        // Flushed inside the try block and before commit, so that a write error can still cancel
        // the save.
        ar.flush();
    } catch (const fw::ArchiveError&) {
        // After cancelWriting, commit discards the temporary file and returns false, so the
        // previous file at path stays as it was.
        file.cancelWriting();
        file.commit();
        fw::reportFileFailure(fw::FileFailure::SaveFailed, path);
        return false;
    }
    // Writing can succeed and the final replacement still fail, so the result of commit decides
    // whether the save counts.
    if (!file.commit()) {
        fw::reportFileFailure(fw::FileFailure::SaveFailed, path);
        return false;
    }
    return true;
}

CKqbbData::QuietLoad::QuietLoad() {
    ++t_quiet;
}

CKqbbData::QuietLoad::~QuietLoad() {
    --t_quiet;
}

bool CKqbbData::LoadFile(const QString& path, bool headerOnly) {
    const QString ext = m_pathUtil.GetExt(path);
    const bool zrq = ext == QLatin1String("ZRQ"), ymv = ext == QLatin1String("YMV");
    // The extension matters only for a full load. With headerOnly the header is read whatever the
    // file is called.
    if (!headerOnly && !zrq && !ymv) return false;
    QFile file;
    if (const fw::PlainOpen opened = fw::openPlainFile(file, path);
        opened != fw::PlainOpen::Opened) {
        showFailure(opened == fw::PlainOpen::NotPlain ? fw::FileFailure::NotPlain
                                                      : fw::FileFailure::OpenForReading,
                    path);
        return false;
    }
    // A file of zero bytes fails without a message, before a stream is created.
    if (file.size() == 0) return false;
    fw::BusyScope busy;
    try {
        fw::ArchiveStream ar(&file, fw::ArchiveStream::Load);
        if (headerOnly) return LoadHeader(ar);
        return zrq ? Load(ar) : LoadCells(ar);
    } catch (const fw::ArchiveError&) {
        // Stream errors thrown anywhere in the load methods end here as one message and a false
        // result. Those methods report a wrong mark or empty counts themselves, so those cases are
        // not reported twice.
        showFailure(fw::FileFailure::LoadFailed, path);
        return false;
    }
}
