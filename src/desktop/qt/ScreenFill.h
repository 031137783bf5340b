#pragma once

#include <QColor>
#include <QRect>

#include <memory>

class QWidget;

namespace postclock::qt {

// Fills rectangles of a top-level window straight on the X server, with core drawing requests of
// a few bytes each, where a repaint would send every pixel through the backing store.
class ScreenFill {
 public:
  explicit ScreenFill(const QWidget& window);
  ~ScreenFill();
  ScreenFill(const ScreenFill&) = delete;
  ScreenFill& operator=(const ScreenFill&) = delete;

  // Queues a fill of `rect` (the window's coordinates, device pixels). False, with nothing
  // queued, where this cannot be done: not on X11, or a visual whose pixels are not red, green
  // and blue bit fields.
  bool Fill(const QRect& rect, const QColor& colour);
  // Sends what is queued.
  void Flush();

 private:
  struct X;
  bool Ready();

  const QWidget& window_;
  std::unique_ptr<X> x_;
  bool tried_ = false;
};

}  // namespace postclock::qt
