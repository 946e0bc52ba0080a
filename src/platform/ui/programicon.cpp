#include "platform/ui/programicon.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace fw {

namespace {

// Reads the image of each scale on first demand into an icon of the
// toolkit's, which draws the modes (a grey button's picture) from it.
class ProgramIconEngine final : public QIconEngine {
public:
    explicit ProgramIconEngine(const QString& name)
        : m_base(QStringLiteral(":/icons/") + name), m_name(name) {}

    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("KqProgramIcon"); }
    QString iconName() override { return m_name; }

    bool isNull() override { return !QFile::exists(file(false)) && !QFile::exists(file(true)); }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return read(false).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return read(false).availableSizes(mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return read(scale > 1.0).pixmap(size, scale, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        read(scale > 1.0).paint(painter, rect, Qt::AlignCenter, mode, state);
    }

private:
    QString file(bool doubled) const {
        return m_base + (doubled ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
    }

    // The icon with the image of the scale asked for, read once; a missing
    // double size leaves the single one to be scaled.
    const QIcon& read(bool doubled) {
        bool& done = doubled ? m_doubleRead : m_singleRead;
        if (!done) {
            done = true;
            const QString path = file(doubled);
            if (QFile::exists(path)) m_icon.addFile(path);
            if (doubled && !m_singleRead) read(false);
        }
        return m_icon;
    }

    QString m_base;
    QString m_name;
    QIcon m_icon;
    bool m_singleRead = false;
    bool m_doubleRead = false;
};

bool desktopNamesATheme() {
    const QString theme = QIcon::themeName();
    return !theme.isEmpty() && theme.compare(QStringLiteral("hicolor"), Qt::CaseInsensitive) != 0;
}

}  // namespace

QIcon programIcon(const QString& name) {
    // One engine a name for the process: a window opened again draws from
    // the images already read.
    static QHash<QString, QIcon> made;
    auto it = made.find(name);
    if (it == made.end()) it = made.insert(name, QIcon(new ProgramIconEngine(name)));
    return it.value();
}

QIcon themeIcon(const QString& name) {
    return desktopNamesATheme() ? QIcon::fromTheme(name, programIcon(name)) : programIcon(name);
}

}  // namespace fw
