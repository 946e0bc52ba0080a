// The program's own pictures and the desktop theme's: a picture read at
// the scale it is drawn at, a grey picture for a grey button, and the
// theme asked only when the desktop names one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "platform/ui/programicon.h"
#include "support/tempdir.h"

namespace {

// The desktop's theme and where themes are looked for, as they were.
class ThemeSettings {
public:
    ThemeSettings() : m_name(QIcon::themeName()), m_paths(QIcon::themeSearchPaths()) {}
    ~ThemeSettings() {
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setThemeName(m_name);
    }

private:
    QString m_name;
    QStringList m_paths;
};

QRgb Middle(const QIcon& icon) {
    const QImage image = icon.pixmap(QSize(24, 24), 1.0).toImage();
    return image.isNull() ? 0 : image.pixel(12, 12);
}

TEST(ProgramIcon, AShippedPictureIsReadAtTheScaleItIsDrawnAt) {
    const QIcon icon = fw::programIcon(QStringLiteral("document-new"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes().value(0), QSize(24, 24));
    const QPixmap single = icon.pixmap(QSize(24, 24), 1.0);
    const QPixmap doubled = icon.pixmap(QSize(24, 24), 2.0);
    EXPECT_EQ(single.size(), QSize(24, 24));
    EXPECT_EQ(doubled.size(), QSize(48, 48));
    EXPECT_EQ(doubled.devicePixelRatio(), 2.0);
    // A grey button shows a grey picture, made from the same image.
    const QImage normal = single.toImage();
    const QImage grey = icon.pixmap(QSize(24, 24), 1.0, QIcon::Disabled).toImage();
    ASSERT_EQ(grey.size(), normal.size());
    EXPECT_NE(grey, normal);
    // Every icon of one name draws from what was read once.
    EXPECT_EQ(fw::programIcon(QStringLiteral("document-new")).cacheKey(), icon.cacheKey());
}

TEST(ProgramIcon, ANameTheProgramDoesNotCarryIsANullIcon) {
    const QIcon icon = fw::programIcon(QStringLiteral("korvane-no-such-picture"));
    EXPECT_TRUE(icon.isNull());
    EXPECT_TRUE(icon.pixmap(QSize(16, 16)).isNull());
    EXPECT_TRUE(fw::themeIcon(QStringLiteral("korvane-no-such-picture")).pixmap(16).isNull());
}

TEST(ProgramIcon, TheThemeIsAskedOnlyWhenTheDesktopNamesOne) {
    const ThemeSettings restore;
    // A theme whose document-new is plain red.
    kqtest::TempDir dir;
    const QString theme = dir.path() + QStringLiteral("/korvane-test-theme");
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/24x24/actions")));
    QFile index(theme + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=korvane-test-theme\nDirectories=24x24/actions\n\n"
        "[24x24/actions]\nSize=24\nType=Fixed\n");
    index.close();
    QImage red(24, 24, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(theme + QStringLiteral("/24x24/actions/document-new.png")));
    QIcon::setThemeSearchPaths({dir.path()});

    QIcon::setThemeName(QStringLiteral("korvane-test-theme"));
    EXPECT_EQ(Middle(fw::themeIcon(QStringLiteral("document-new"))), QColor(Qt::red).rgb());
    // A name the theme lacks falls back to the program's own picture.
    EXPECT_EQ(Middle(fw::themeIcon(QStringLiteral("document-save"))),
              Middle(fw::programIcon(QStringLiteral("document-save"))));

    // "hicolor" is where programs put their own icons, not a desktop's
    // pictures of commands: the program's own picture serves.
    QIcon::setThemeName(QStringLiteral("hicolor"));
    EXPECT_EQ(Middle(fw::themeIcon(QStringLiteral("document-new"))),
              Middle(fw::programIcon(QStringLiteral("document-new"))));
    QIcon::setThemeName(QString());
    EXPECT_EQ(Middle(fw::themeIcon(QStringLiteral("document-new"))),
              Middle(fw::programIcon(QStringLiteral("document-new"))));
}

}  // namespace
