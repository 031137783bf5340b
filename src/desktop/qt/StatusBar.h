#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

#include "desktop/qt/ScreenFill.h"
#include "platform/Controls.h"

class QPainter;

namespace postclock::qt {

class QtWindow;

// The status bar `StatusBarLabel` and the light `LightLabel` that sweeps over it, 64 steps a second while
// the scheduler runs. The light is no widget of its own: moving a widget scrolls the backing
// store, posts an update and repaints both labels through the style. Here the bar's widget and
// the window paint the two as plain rectangles, and a step repaints at once only the strip the
// light leaves and the strip it enters. Where the light stands past the bar's ends, the window
// paints it over its own background.
class StatusBar {
 public:
  StatusBar(QtWindow& window, const Label& bar, const Label& light);
  StatusBar(const StatusBar&) = delete;
  StatusBar& operator=(const StatusBar&) = delete;

  // The widget that stands for the bar: it carries its name, geometry and tooltip.
  QWidget* BarWidget() const { return barWidget_; }

  // Mirrors a change of the bar or of the light.
  void BarChanged(Property p);
  void LightChanged(Property p);

  // Paints what of the light lies inside `dirty` (window coordinates) over the window.
  void PaintOverWindow(QPainter& painter, const QRect& dirty) const;
  // Paints the bar and the light on it inside `dirty` (window coordinates), with the painter
  // on the bar's widget.
  void PaintBar(QPainter& painter, const QRect& dirty) const;

 private:
  QRect LightRect() const;  // where the light is, empty while it is hidden
  void RepaintLight();
  void PaintBarNow(const QRect& rect);  // window coordinates, inside the bar

  QtWindow& window_;
  const Label& bar_;
  const Label& light_;
  QWidget* barWidget_;
  QColor barColour_, lightColour_;
  QRect lightShown_;  // where the light was last painted
  ScreenFill screen_;
};

}  // namespace postclock::qt
