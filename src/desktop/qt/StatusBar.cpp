#include "desktop/qt/StatusBar.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWindow>

#include <algorithm>

#include "desktop/qt/QtColour.h"
#include "desktop/qt/QtWindow.h"

namespace postclock::qt {

namespace {

// The bar's widget paints every pixel of itself, so Qt neither clears it first nor paints the
// window beneath it.
class BarSurface : public QWidget {
 public:
  BarSurface(QWidget* parent, const StatusBar& owner) : QWidget(parent), owner_(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.translate(-pos());
    owner_.PaintBar(painter, event->rect().translated(pos()));
  }

 private:
  const StatusBar& owner_;
};

}  // namespace

StatusBar::StatusBar(QtWindow& window, const Label& bar, const Label& light)
    : window_(window),
      bar_(bar),
      light_(light),
      barWidget_(new BarSurface(&window, *this)),
      barColour_(ToQColor(bar.BackColour())),
      lightColour_(ToQColor(light.BackColour())),
      lightShown_(LightRect()),
      screen_(window) {}

QRect StatusBar::LightRect() const {
  if (!light_.Visible()) return {};
  return {window_.PixelsX(light_.Left()), window_.PixelsY(light_.Top()), window_.PixelsX(light_.Width()),
          window_.PixelsY(light_.Height())};
}

void StatusBar::BarChanged(Property p) {
  if (p != Property::BackColour) return;
  barColour_ = ToQColor(bar_.BackColour());
  barWidget_->update();
}

void StatusBar::LightChanged(Property p) {
  if (p == Property::BackColour) {
    lightColour_ = ToQColor(light_.BackColour());
    window_.update(lightShown_);
    barWidget_->update();
  } else if (p == Property::Left || p == Property::Visible) {
    RepaintLight();
  }
}

// Only what changed between where the light was and where it is: at a step, the light and a
// strip as wide as the step. Painted now rather than posted, so a step costs no extra wake-up.
void StatusBar::RepaintLight() {
  const QRect now = LightRect();
  if (now == lightShown_) return;
  const QRect was = lightShown_;
  lightShown_ = now;
  if (!window_.isVisible()) return;
  // Each part to the widget that shows it, as one rectangle: a repaint of the window alone
  // does not reach into its opaque children, and a painter clipped to a plain rectangle fills
  // far faster than one clipped to the two strips.
  const QRect bar = barWidget_->isVisible() ? barWidget_->geometry() : QRect();
  const QRect both = was.united(now);
  if (bar.contains(both)) {  // all but the steps at the bar's ends
    PaintBarNow(both);
    return;
  }
  const QRegion changed = QRegion(was).xored(QRegion(now));
  const QRect onBar = changed.boundingRect() & bar;
  const QRegion outside = changed - bar;
  if (!onBar.isEmpty()) PaintBarNow(onBar);
  if (!outside.isEmpty()) window_.repaint(outside);
}

namespace {

// Fills `rect` of an image in a 32-bit format at one device pixel a pixel; false for any other
// kind, which a painter then does.
bool FillImage(QImage& image, const QRect& rect, const QColor& colour) {
  const auto format = image.format();
  if (image.devicePixelRatio() != 1.0 || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
                                          format != QImage::Format_ARGB32_Premultiplied))
    return false;
  const QRect r = rect & image.rect();
  const QRgb pixel = colour.rgba();
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::fill(line + r.left(), line + r.left() + r.width(), pixel);
  }
  return true;
}

}  // namespace

// A step of the light is two fills, to the screen as two core X fills of a few bytes each: a
// repaint would walk the widgets, set up a painter and send the strip's every pixel, 64 times a
// second. They also go into the window's backing store, so that a flush of it without a repaint
// (Qt 6.4 repaints at an expose, but need not) shows the light where it is.
void StatusBar::PaintBarNow(const QRect& rect) {
  QBackingStore* store = window_.backingStore();
  const QWindow* handle = window_.windowHandle();
  if (!store || !handle || !handle->isExposed()) {
    barWidget_->repaint(rect.translated(-barWidget_->pos()));
    return;
  }
  // At the first expose the light may already run (--start) while Qt has not sized the store
  // yet: painting into it then crashed. Qt's own paint comes right after.
  if (!QRect(QPoint(), store->size()).contains(rect)) {
    barWidget_->update(rect.translated(-barWidget_->pos()));
    return;
  }
  const QRect light = lightShown_ & rect;
  const QRegion region(rect);
  store->beginPaint(region);
  QPaintDevice* device = store->paintDevice();
  bool direct = device && device->devType() == QInternal::Image;
  if (direct) {
    auto& image = *static_cast<QImage*>(device);
    direct = FillImage(image, rect, barColour_) && FillImage(image, light, lightColour_);
  }
  if (!direct && device) {
    QPainter painter(device);
    PaintBar(painter, rect);
  }
  store->endPaint();
  if (direct && screen_.Fill(rect, barColour_) && screen_.Fill(light, lightColour_))
    screen_.Flush();
  else
    store->flush(region);
}

void StatusBar::PaintOverWindow(QPainter& painter, const QRect& dirty) const {
  const QRect light = lightShown_ & dirty;
  if (!light.isEmpty()) painter.fillRect(light, lightColour_);
}

void StatusBar::PaintBar(QPainter& painter, const QRect& dirty) const {
  const QRect bar = barWidget_->geometry() & dirty;
  painter.fillRect(bar, barColour_);
  const QRect light = lightShown_ & bar;
  if (!light.isEmpty()) painter.fillRect(light, lightColour_);
}

}  // namespace postclock::qt
