#include "platform/ui/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include "platform/sys/windowsystem.h"

namespace fw {

QStringList systemFontNames() {
    return {
        QStringLiteral("宋体"),
        QStringLiteral("新宋体"),
        QStringLiteral("黑体"),
        QStringLiteral("楷体_GB2312"),
        QStringLiteral("仿宋_GB2312"),
        QStringLiteral("楷体"),
        QStringLiteral("仿宋"),
        QStringLiteral("隶书"),
        QStringLiteral("幼圆"),
        QStringLiteral("微软雅黑"),
        QStringLiteral("SimSun"),
        QStringLiteral("NSimSun"),
        QStringLiteral("SimHei"),
        QStringLiteral("KaiTi_GB2312"),
        QStringLiteral("FangSong_GB2312"),
        QStringLiteral("KaiTi"),
        QStringLiteral("FangSong"),
        QStringLiteral("LiSu"),
        QStringLiteral("YouYuan"),
        QStringLiteral("Microsoft YaHei"),
    };
}

QString installedCjkFamily() {
    // The font the project installs first, then other common CJK fonts,
    // then any font that claims simplified Chinese.
    static const QStringList preferred = {
        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Noto Serif CJK SC"),   QStringLiteral("WenQuanYi Zen Hei"),
        QStringLiteral("AR PL UMing CN"),      QStringLiteral("AR PL UKai CN"),
        QStringLiteral("Droid Sans Fallback"),
    };
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const QString& name : preferred)
        if (families.contains(name, Qt::CaseInsensitive)) return name;
    for (const QString& name : families)
        if (!systemFontNames().contains(name)) return name;
    return QString();
}

void ensureFontSubstitutions() {
    static bool done = false;
    if (done || !hasWindowApplication()) return;
    done = true;
    const QString cjk = installedCjkFamily();
    if (cjk.isEmpty()) return;
    // A real font of that name stays in use. The installed families are
    // looked up in one list: asking the font database name by name would
    // resolve each name through the system's font configuration, which
    // costs the program's start a tenth of its time.
    const QStringList installed = QFontDatabase::families();
    for (const QString& name : systemFontNames()) {
        if (installed.contains(name, Qt::CaseInsensitive)) continue;
        QFont::insertSubstitution(name, cjk);
    }
}

QFont toQFont(const LogFont& font) {
    ensureFontSubstitutions();
    QFont result(font.lfFaceName.isEmpty() ? QStringLiteral("宋体") : font.lfFaceName);
    // A cell height is taken as the character height: the difference, the
    // font's internal leading, is small for the system's fonts.
    if (font.lfHeight != 0) result.setPixelSize(qAbs(font.lfHeight));
    // Both scales run from 100 to 900 with 400 normal and 700 bold.
    if (font.lfWeight > 0) result.setWeight(QFont::Weight(qBound(100, font.lfWeight, 900)));
    result.setItalic(font.lfItalic != 0);
    result.setUnderline(font.lfUnderline != 0);
    result.setStrikeOut(font.lfStrikeOut != 0);
    return result;
}

LogFont toLogFont(const QFont& font) {
    LogFont result;
    const int pixels =
        font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 96.0 / 72.0);
    result.lfHeight = -pixels;
    result.lfWeight = font.weight();
    result.lfItalic = font.italic() ? 1 : 0;
    result.lfUnderline = font.underline() ? 1 : 0;
    result.lfStrikeOut = font.strikeOut() ? 1 : 0;
    result.lfCharSet = 134;
    result.lfFaceName = font.family();
    return result;
}

}  // namespace fw
