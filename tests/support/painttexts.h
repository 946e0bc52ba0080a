/*
 * Collects a widget's texts by letting it paint on a device that draws nothing. PaintedTexts
 * renders the widget on a TextRecordingDevice of the same size; QPainter passes its calls to the
 * device's Engine, which follows the current transform and appends each text item to the device's
 * list.
 */
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QWidget>

namespace kqtest {

// The texts a widget paints, each with the point it is drawn at, in the
// order of drawing: what a user reads on the screen, without pixels.
struct PaintedText {
    QString text;
    QPointF at;
};

class TextRecordingDevice : public QPaintDevice {
public:
    explicit TextRecordingDevice(QSize size) : m_size(size), m_engine(this) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QList<PaintedText> texts;

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return m_size.width();
            case PdmHeight:
                return m_size.height();
            // The fixed resolution settles how point sizes turn into pixels on this device: 9
            // points give 9 * 96 / 72 = 12 pixels.
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return 1 << 24;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(devicePixelRatioFScale());
            default:
                return 1;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming all features makes QPainter hand over transforms and texts as they are, instead
        // of emulating them with other drawing calls.
        explicit Engine(TextRecordingDevice* device)
            : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyTransform) m_transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            // The point comes in the painter's coordinates and is stored in the device's: after a
            // translation by (10, 20), a text drawn at (5, 12) is recorded at (15, 32).
            m_device->texts.append({item.text(), m_transform.map(p)});
        }
        Type type() const override { return User; }

    private:
        TextRecordingDevice* m_device;
        QTransform m_transform;
    };
    QSize m_size;
    // Mutable because paintEngine() is const yet must return a pointer through which the painter
    // can change the engine.
    mutable Engine m_engine;
};

// The texts a widget shows as it paints itself now.
inline QList<PaintedText> PaintedTexts(QWidget& widget) {
    TextRecordingDevice device(widget.size());
    widget.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    return device.texts;
}

}  // namespace kqtest
