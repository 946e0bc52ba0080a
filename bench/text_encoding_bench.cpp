// The choice of a text file's encoding (fw::gbk::fileEncoding) on the
// vouchers' file of 1,000,000 lines that the export writes for the generated
// book, whose summaries 摘要1 to 摘要9999 make every byte well-formed UTF-8
// as well as GBK: both readings go through the whole file, the dearest case.
// Beside it the plain references: reading the file, and one pass that only
// counts its lines.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "platform/sys/gbk.h"

namespace {

constexpr int kLines = 1000000;

// The file, in the layout of the export's vouchers' file, made once.
const QString& VouchersFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = QDir(dir.path()).filePath(QStringLiteral("凭证.txt"));
        QFile file(p);
        if (!file.open(QIODevice::WriteOnly)) return QString();
        QString text;
        for (int line = 0; line < kLines; ++line) {
            const int voucher = line / 4 + 1;
            text += QStringLiteral(
                        "%1\t2007%1%2\t\t%3\t摘要%4\t%5\t\t0.000000\t0.000000\t%6\t0.00\t"
                        "0.000000\t0.000000\t102\t103\t103\t0\t1\n")
                        .arg(voucher % 12 + 1, 2, 10, QChar(u'0'))
                        .arg(line % 28 + 1, 2, 10, QChar(u'0'))
                        .arg(voucher % 10000, 4, 10, QChar(u'0'))
                        .arg(voucher % 9999 + 1)
                        .arg(1001 + line % 400)
                        .arg(line % 997 * 1.25, 0, 'f', 2);
            if (text.size() > (1 << 20)) {
                file.write(fw::gbk::encode(text));
                text.clear();
            }
        }
        file.write(fw::gbk::encode(text));
        return p;
    }();
    return path;
}

QByteArray ReadWhole() {
    QFile file(VouchersFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_FileEncoding(benchmark::State& state) {
    const QByteArray bytes = ReadWhole();
    for (auto _ : state) {
        const fw::gbk::FileEncoding encoding = fw::gbk::fileEncoding(bytes);
        if (encoding.utf8 || encoding.unreadable >= 0) state.SkipWithError("not read as GBK");
        benchmark::DoNotOptimize(encoding);
    }
    state.counters["MB"] = double(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_FileEncoding)->Unit(benchmark::kMillisecond)->Iterations(3);

// The references: the file read from the system's cache, and one pass over
// the bytes read that finds its line ends.
void BM_FileEncodingPlainRead(benchmark::State& state) {
    ReadWhole();
    for (auto _ : state) benchmark::DoNotOptimize(ReadWhole());
}
BENCHMARK(BM_FileEncodingPlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FileEncodingPlainLineCount(benchmark::State& state) {
    const QByteArray bytes = ReadWhole();
    for (auto _ : state) {
        qsizetype lines = 0;
        for (const char *p = bytes.constData(), *end = p + bytes.size();
             (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))); ++p)
            ++lines;
        if (lines != kLines) state.SkipWithError("lines lost");
    }
}
BENCHMARK(BM_FileEncodingPlainLineCount)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
