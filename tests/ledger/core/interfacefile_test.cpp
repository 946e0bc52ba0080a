// How a data file of the standard interface text is read: its encoding,
// its lines and fields, and the bytes it refuses.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

#include "ledger/interfacefile.h"
#include "platform/sys/gbk.h"
#include "support/gbktexts.h"
#include "support/tempdir.h"

namespace {

const QString kDescriptor =
    QStringLiteral("[凭证]\n文件名=a.txt\n字段数=2\n字段=甲,0,2\n字段=乙,1,2\n");

// The rows of the file as "line:field|field", or the refusal.
QStringList Rows(const kqtest::TempDir& dir, const QByteArray& bytes) {
    QFile file(dir.file("a.txt"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {"unwritten"};
    file.close();
    CInterfaceFile text;
    if (text.Open(kDescriptor, QStringLiteral("凭证"), dir.path()) != CInterfaceFile::Ready)
        return {text.Refusal()};
    if (text.Read() != CInterfaceFile::Ready) return {text.Refusal()};
    QStringList rows;
    text.ForEachRow([&](int line, CInterfaceFields fields) {
        QStringList values;
        for (QStringView field : fields) values << field.toString();
        rows << QStringLiteral("%1:").arg(line) + values.join(u'|');
        return true;
    });
    return rows;
}

TEST(InterfaceFile, TheSameTextReadsAlikeInGbkAndUtf8) {
    kqtest::TempDir dir;
    const QString text = QStringLiteral("记\t 收款 \r\n\r\n\t \n一\t二\t三\n1\t账\r2\t");
    const QStringList rows = {"1:记| 收款 ", "5:1|账", "6:2|"};
    EXPECT_EQ(Rows(dir, "\xEF\xBB\xBF" + text.toUtf8()), rows);
    EXPECT_EQ(Rows(dir, fw::gbk::encode(text)), rows);
    EXPECT_EQ(Rows(dir, text.toUtf8()), rows);
}

// The summaries a user saves in an editor on Linux, as UTF-8 without a mark
// (most of whose bytes are GBK of other characters) or as GBK, each alone
// and all in one file, come back as they were.
TEST(InterfaceFile, SummariesSavedEitherWayReadAsTheyWere) {
    kqtest::TempDir dir;
    QString all;
    QStringList rows;
    for (const QString& text : kqtest::UserTexts()) {
        SCOPED_TRACE(text.toStdString());
        const QString line = QStringLiteral("1\t%1\n").arg(text);
        EXPECT_EQ(Rows(dir, line.toUtf8()), QStringList("1:1|" + text));
        EXPECT_EQ(Rows(dir, fw::gbk::encode(line)), QStringList("1:1|" + text));
        all += line;
        rows << QStringLiteral("%1:1|").arg(rows.size() + 1) + text;
    }
    EXPECT_EQ(Rows(dir, all.toUtf8()), rows);
    EXPECT_EQ(Rows(dir, fw::gbk::encode(all)), rows);
}

// A file of lines in both encodings is refused at the first line of the
// encoding the file is not read in.
TEST(InterfaceFile, AFileOfBothEncodingsIsRefusedWithTheLine) {
    kqtest::TempDir dir;
    const QByteArray gbk = fw::gbk::encode(QStringLiteral("1\t记账凭证\r\n"));
    const QByteArray utf8 = QStringLiteral("2\t采购材料\r\n").toUtf8();
    EXPECT_EQ(Rows(dir, gbk + gbk + utf8 + gbk),
              QStringList("a.txt第3行含有无法识别的字符，未引入任何数据！"));
    EXPECT_EQ(Rows(dir, utf8 + utf8 + fw::gbk::encode(QStringLiteral("3\t摘要\n"))),
              QStringList("a.txt第3行含有无法识别的字符，未引入任何数据！"));
}

// A file whose every byte pair would also be well-formed UTF-8 is still GBK,
// as the export writes it.
TEST(InterfaceFile, GbkThatLooksLikeUtf8IsReadAsGbk) {
    kqtest::TempDir dir;
    for (const QString& text : kqtest::Utf8LookingGbkTexts()) {
        SCOPED_TRACE(text.toStdString());
        const QStringList rows = {"1:" + text + "|1", "2:2|" + text};
        EXPECT_EQ(Rows(dir, fw::gbk::encode(text + "\t1\r\n2\t" + text + "\r\n")), rows);
        EXPECT_EQ(Rows(dir, "\xEF\xBB\xBF" + QString(text + "\t1\n2\t" + text).toUtf8()), rows);
    }
}

// Every double-byte code of GBK that stands for a character reads as the
// shared decoding reads it.
TEST(InterfaceFile, EveryGbkCodeReadsAsTheSharedDecodingReadsIt) {
    kqtest::TempDir dir;
    QByteArray bytes;
    int codes = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        bytes += "x\t";
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char code[] = {char(lead), char(trail)};
            const QString c = fw::gbk::decode(QByteArray(code, 2));
            if (trail == 0x7F || c.size() != 1 || c == u'?') continue;
            bytes.append(code, 2);
            ++codes;
        }
        bytes += '\n';
    }
    EXPECT_GT(codes, 21000);
    QStringList expected;
    int line = 0;
    for (const QString& row : fw::gbk::decode(bytes).split(u'\n', Qt::SkipEmptyParts))
        expected << QStringLiteral("%1:").arg(++line) + row.split(u'\t').join(u'|');
    EXPECT_EQ(Rows(dir, bytes), expected);
    // A lone 0x80 byte is read as the shared decoding reads it.
    EXPECT_EQ(Rows(dir, "a\t\x80\xB0\xA1\n"),
              QStringList(QStringLiteral("1:a|") + fw::gbk::decode("\x80\xB0\xA1")));
}

TEST(InterfaceFile, ABytePairThatIsNoGbkCodeIsRefusedWithItsLine) {
    kqtest::TempDir dir;
    // The last two are codes that GBK's table lacks, outside its user-defined areas.
    for (const QByteArray& bad :
         {QByteArray("\xB0\x30"), QByteArray("\xFF\xA1"), QByteArray("\xB0\x7F"),
          QByteArray("\xB0"), QByteArray("\xA2\xAB"), QByteArray("\xFE\x50")})
        EXPECT_EQ(Rows(dir, "a\tb\r\nc\td\r" + bad + "\t\n"),
                  QStringList("a.txt第3行含有无法识别的字符，未引入任何数据！"))
            << bad.toHex().toStdString();
}

}  // namespace

namespace {

// A number field read as the nearest double to its decimal, its sign kept.
TEST(InterfaceFile, NumberFieldsReadAsTheNearestDouble) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"", true, 0},
        {"2660.26", true, 2660.26},
        {"0.1", true, 0.1},
        {" -1200.50 ", true, -1200.5},
        {"-0.00", true, -0.0},
        {"0001", true, 1},
        {"123456789012345", true, 123456789012345.0},
        {"0.000000000000001", true, 1e-15},
        {"99999999999999.9", true, 99999999999999.9},
        {"1234567890123456.7", true, 1234567890123456.7},
        {"9007199254740993", true, 9007199254740992.0},
        {"1.", true, 1},
        {".5", true, 0.5},
        {"1e3", true, 1000},
        {"12,5", false, 0},
        {"-", false, 0},
        {"金额", false, 0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QStringView fields[] = {QStringView(text)};
        double value = 42;
        EXPECT_EQ(InterfaceNumber(CInterfaceFields(fields), 0, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
    }
}

}  // namespace
