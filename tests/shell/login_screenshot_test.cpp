// The log-in dialog as it is drawn: its Chinese texts come out as real
// glyphs, not as empty boxes.
#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>

#include "env_fixture.h"
#include "platform/ui/fonts.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/opendatafiledlg.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace {

int InkPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
    return n;
}

TEST(LoginScreenshot, TheDialogDrawsChineseGlyphs) {
    if (fw::installedCjkFamily().isEmpty()) GTEST_SKIP() << "no CJK font installed";
    kqtest::TempDir dir;
    QDir().mkpath(dir.file("甲"));
    envtest::MakeYearFile(dir.file("甲/2008.zwd"), 2008, envtest::DefaultOperators());
    kqtest::TestApp app;

    kqtest::ScriptedInteraction ui;
    QImage shot;
    QRect first, third, caption;
    ui.onModal<COpenDataFileDlg>([&](COpenDataFileDlg& d) {
        d.resize(760, 460);
        shot = d.grab().toImage();
        // Two column titles of the same length: "账套名" and "文件名".
        QHeaderView* header = d.m_sets->header();
        const int width = header->fontMetrics().horizontalAdvance(QStringLiteral("账套名")) + 12;
        auto section = [&](int i) {
            const QPoint at = header->mapTo(&d, QPoint(header->sectionViewportPosition(i), 0));
            return QRect(at, QSize(width, header->height()));
        };
        first = section(0);
        third = section(2);
        for (QLabel* label : d.findChildren<QLabel*>())
            if (label->text() == QStringLiteral("账套组位置:"))
                caption = QRect(label->mapTo(&d, QPoint(0, 0)), label->size());
    });
    COpenDataFileDlg dlg("101", dir.file("甲/2008.zwd"), dir.path());
    dlg.m_nListStyle = CKqListCtrl::Details;
    dlg.DoModal();

    ASSERT_FALSE(shot.isNull());
    ASSERT_FALSE(caption.isEmpty());
    const QImage a = shot.copy(first);
    const QImage b = shot.copy(third);
    // Ink in the titles, and two different words drawn differently: boxes in
    // place of missing glyphs would look the same.
    EXPECT_GT(InkPixels(a), 30);
    EXPECT_GT(InkPixels(b), 30);
    EXPECT_NE(a, b);
    EXPECT_GT(InkPixels(shot.copy(caption)), 30);
}

}  // namespace
