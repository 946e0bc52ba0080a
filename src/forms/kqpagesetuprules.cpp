/*
 * Holds the rules of the page setup: FromFormat turns a print format's tenths of a millimetre into
 * millimetre values, Check reads the typed texts back into such values and reports the first that
 * fails, and ToFormat writes them to the format. Values hold width and length as the page is
 * turned, while the format keeps them swapped for landscape. CanSpin, the colour and style names,
 * and the storing of a format stand beside this path.
 */
#include "forms/kqpagesetuprules.h"

#include <cmath>

#include "shell/kqenvironment.h"
#include "shell/kqlogtask.h"
#include "shell/kqprintformat.h"
#include "shell/operatorhost.h"

namespace {

using Rules = CKqPageSetupRules;

// A value is not 0 when it is at least this far from it.
constexpr double kNotZero = 0.00001;

QString Refusal(const char* what) {
    return QString::fromUtf8(what) + QStringLiteral("，\r\r输入另一个数。");
}

// Tenths of a millimetre of a length in millimetres, cut to whole tenths.
// A value typed with one decimal is a whole number of tenths: the tiny error
// of the binary fraction must not cut it to the tenth below.
int Tenths(double mm) {
    // 12.39 becomes 123.9 and is cut to 123; 12.3 stays 123.
    return int(std::floor(mm * 10 + 1e-7));
}

}  // namespace

// Signs, blanks and commas are refused, so a value read here is never negative. On refusal the
// value is left untouched.
bool CKqPageSetupRules::ReadNumber(const QString& text, double& value) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c != u'.' && (c < u'0' || c > u'9')) return false;
    // The longest number at the start: digits, one point, digits.
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'.') ++end;
    // Reading stops before a second point: "12.5.7" is taken as 12.5.
    if (end < text.size()) {
        ++end;
        while (end < text.size() && text[end] != u'.') ++end;
    }
    bool ok = false;
    const double read = text.left(end).toDouble(&ok);
    // A lone "." passes the character test but is no number; it counts as 0 and is left to the
    // range tests in Check.
    value = ok ? read : 0;
    return true;
}

QString CKqPageSetupRules::FormatValue(double value) {
    return QString::asprintf("%.1f", value);
}

Rules::Values CKqPageSetupRules::FromFormat(const CKqPrintFormat& format, bool& portrait) {
    // The orientation is held in m_nPageCopies: 0 is landscape, anything else portrait.
    portrait = format.m_nPageCopies != 0;
    Values v{};
    v[Width] = format.m_nPageWidth * 0.1;
    v[Length] = format.m_nPageLength * 0.1;
    // A landscape format stored as 2100 by 2970 gives Width 297 and Length 210.
    if (!portrait) std::swap(v[Width], v[Length]);
    v[Spacing] = format.m_nPageRow * 0.1;
    v[Top] = format.m_nPageTop * 0.1;
    v[Bottom] = format.m_nPageBottom * 0.1;
    v[Left] = format.m_nPageLeft * 0.1;
    v[Right] = format.m_nPageRight * 0.1;
    return v;
}

void CKqPageSetupRules::ToFormat(const Values& v, bool portrait, CKqPrintFormat& format) {
    format.m_nPageWidth = Tenths(v[Width]);
    format.m_nPageLength = Tenths(v[Length]);
    // Mirrors the swap in FromFormat; changing only one of them would turn the page on each load
    // and store.
    if (!portrait) std::swap(format.m_nPageWidth, format.m_nPageLength);
    format.m_nPageRow = Tenths(v[Spacing]);
    format.m_nPageTop = Tenths(v[Top]);
    format.m_nPageBottom = Tenths(v[Bottom]);
    format.m_nPageLeft = Tenths(v[Left]);
    format.m_nPageRight = Tenths(v[Right]);
    format.m_nPageCopies = portrait ? 1 : 0;
}

// The order matters: each test uses only values read by an earlier one, such as Length for Top,
// and Top for Bottom. After a failure the later fields of v have not been read.
std::optional<Rules::Failure> CKqPageSetupRules::Check(const Texts& t, Values& v) {
    auto valid = [&](Field f) { return ReadNumber(t[f], v[f]); };
    if (!valid(Width) || v[Width] < 10 || v[Width] > 999)
        return Failure{Width, Refusal("无效的页面宽度")};
    if (!valid(Length) || v[Length] < 10 || v[Length] > 999)
        return Failure{Length, Refusal("无效的页面长度")};
    if (!valid(Spacing) || std::fabs(v[Spacing]) < 0.0001 || v[Spacing] > 999)
        return Failure{Spacing, Refusal("打印行间距无效")};
    if (!valid(Top) || v[Top] >= v[Length]) return Failure{Top, Refusal("无效的页头长度")};
    // At least 10 mm must remain: with Length 297 and Top 20, a Bottom of 267 passes and 268
    // fails.
    if (!valid(Bottom) || v[Length] - (v[Bottom] + v[Top]) < 10)
        return Failure{Bottom, QStringLiteral("所给页面除去页头和页脚长度已没有打印区域，\r\r"
                                              "请重新调整页长、页头和页脚之间的长度。")};
    if (!valid(Left) || v[Left] > v[Width]) return Failure{Left, Refusal("无效的页左边距")};
    if (!valid(Right) || v[Right] > v[Width]) return Failure{Right, Refusal("无效的页右边距")};
    // At least 50 mm must remain across: Width 210 allows margins of 160 together. The failure is
    // reported on Width, though either margin may be the cause.
    if (v[Width] - 50 < v[Left] + v[Right])
        return Failure{Width, QStringLiteral("所给页面除去左右边距外，已没有打印区域，\r\r"
                                             "请重新调整页宽、页左边距和页右边距之间的长度。")};
    return std::nullopt;
}

// Judges the values before the step, and its upper limits are wider than those in Check, so the
// result of a step still has to pass Check.
bool CKqPageSetupRules::CanSpin(Field field, bool up, const Values& v) {
    const double across = v[Width] - v[Left] - v[Right];
    const double down = v[Length] - v[Top] - v[Bottom] - v[Spacing];
    switch (field) {
        case Width:
            return up ? v[Width] <= 9999 : across >= 0;
        case Length:
            return up ? v[Length] <= 9999 : down >= 0;
        case Spacing:
        case Top:
        case Bottom:
            // Raising any of these three uses up printable height, so room must be left; lowering
            // one frees height and stops only at 0.
            return up ? down >= 0 : std::fabs(v[field]) >= kNotZero;
        case Left:
        case Right:
            return up ? across >= 0 : std::fabs(v[field]) >= kNotZero;
        default:
            return false;
    }
}

QString CKqPageSetupRules::ColourName(int colorRef) {
    struct Named {
        int r, g, b;
        const char* name;
    };
    static const Named colours[] = {
        {0, 0, 0, "黑色"},       {128, 0, 0, "深红色"},   {255, 0, 0, "红色"},
        {0, 128, 0, "绿色"},     {128, 128, 0, "橄榄色"}, {0, 255, 0, "浅绿色"},
        {255, 255, 0, "黄色"},   {0, 0, 128, "藏青色"},   {128, 0, 128, "紫色"},
        {0, 128, 128, "深青色"}, {128, 128, 128, "灰色"}, {192, 192, 192, "银色"},
        {0, 0, 255, "蓝色"},     {255, 0, 255, "紫红色"}, {0, 255, 255, "浅青色"},
        {255, 255, 255, "白色"},
    };
    for (const Named& c : colours)
        if (colorRef == (c.r | c.g << 8 | c.b << 16)) return QString::fromUtf8(c.name);
    return QStringLiteral("自定义色");
}

QString CKqPageSetupRules::StyleName(int weight, bool italic) {
    // Only exactly 400 counts as regular; any other weight, even a lighter one, is named bold.
    if (weight == 400) return italic ? QStringLiteral("斜体") : QStringLiteral("常规");
    return italic ? QStringLiteral("粗斜") : QStringLiteral("粗体");
}

bool CKqPageSetupRules::MayStoreFormats() {
    OperatorHost* host = RunningOperator();
    if (!host) return false;
    // Operator 101 needs no right code; others need "0005".
    return host->GetOperatorEnvironment().GetOperatorNo() == QLatin1String("101") ||
           HasRightCode(QStringLiteral("0005"));
}

void CKqPageSetupRules::StoreFormat(const CKqPrintFormat& format, fw::Database* db, int form,
                                    const QString& mode, const QString& title) {
    format.SaveToDatabase(db, form, mode);
    // A null title stores without a log entry; an empty title that is not null still writes one.
    if (!title.isNull())
        CKqLogTask::WriteEntry(16,
                               QStringLiteral("设置了“") + title + QStringLiteral("”的页面属性"));
}
