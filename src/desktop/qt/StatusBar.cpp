#include "desktop/qt/StatusBar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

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
      lightShown_(LightRect()) {}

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
  const QRegion changed = QRegion(lightShown_).xored(QRegion(now));
  lightShown_ = now;
  if (!window_.isVisible()) return;
  // Each part to the widget that shows it, as one rectangle: a repaint of the window alone
  // does not reach into its opaque children, and a painter clipped to a plain rectangle fills
  // far faster than one clipped to the two strips.
  const QRect bar = barWidget_->isVisible() ? barWidget_->geometry() : QRect();
  const QRect onBar = changed.boundingRect() & bar;
  const QRegion outside = changed - bar;
  if (!onBar.isEmpty()) barWidget_->repaint(onBar.translated(-bar.topLeft()));
  if (!outside.isEmpty()) window_.repaint(outside);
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
