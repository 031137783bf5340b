/*
 * Paints solid rectangles into a widget's X11 window through Xlib, bypassing Qt's painting. The
 * first Fill runs Ready, which borrows Qt's X connection, accepts only a TrueColor visual of depth
 * 15 or more, and keeps its channel masks and a graphics context. That outcome, good or bad,
 * stands for the object's life. Requests wait in Xlib's buffer, so a batch of fills ends with
 * Flush.
 */
#include "desktop/qt/ScreenFill.h"

#include <QGuiApplication>
#include <QWidget>

// Xlib's macros clash with Qt's names: after every Qt header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace postclock::qt {

namespace {

// Where an 8-bit channel goes in a pixel whose channel occupies `mask`.
unsigned long Place(int value, unsigned long mask) {
  // Without a set bit the search for the shift below would not end.
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  int bits = 0;
  while ((mask >> (shift + bits)) & 1) ++bits;
  // Mask 0xF800 gives shift 11 and 5 bits, so 255 becomes 255 >> 3 = 31, placed as 0xF800.
  const unsigned long v =
      bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : static_cast<unsigned long>(value) >> (8 - bits);
  return (v << shift) & mask;
}

}  // namespace

struct ScreenFill::X {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  unsigned long red = 0, green = 0, blue = 0, opaque = 0;
  unsigned long lastPixel = 0;
  bool pixelSet = false;
};

ScreenFill::ScreenFill(const QWidget& window) : window_(window) {}

ScreenFill::~ScreenFill() {
  // The display is Qt's and stays open; only the graphics context is ours to free.
  if (x_ && x_->gc) XFreeGC(x_->display, x_->gc);
}

bool ScreenFill::Ready() {
  if (tried_) return x_ != nullptr;
  tried_ = true;
  auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = app ? app->display() : nullptr;
  const auto window = static_cast<Window>(window_.winId());
  XWindowAttributes attributes{};
  if (!display || !window || !XGetWindowAttributes(display, window, &attributes) || !attributes.visual) return false;
  const Visual* visual = attributes.visual;
  if (visual->c_class != TrueColor || attributes.depth < 15) return false;
  auto x = std::make_unique<X>();
  x->display = display;
  x->window = window;
  x->red = visual->red_mask;
  x->green = visual->green_mask;
  x->blue = visual->blue_mask;
  // Bits of a deeper visual that no channel uses are alpha: opaque.
  const unsigned long all = attributes.depth >= 32 ? 0xFFFFFFFFul : (1ul << attributes.depth) - 1;
  // At depth 32 with three 8-bit channels in the low 24 bits, this leaves 0xFF000000.
  x->opaque = all & ~(x->red | x->green | x->blue);
  x->gc = XCreateGC(display, window, 0, nullptr);
  if (!x->gc) return false;
  // Set last, so a non-null x_ implies a usable graphics context.
  x_ = std::move(x);
  return true;
}

bool ScreenFill::Fill(const QRect& rect, const QColor& colour) {
  if (!Ready()) return false;
  if (rect.isEmpty()) return true;
  const unsigned long pixel =
      Place(colour.red(), x_->red) | Place(colour.green(), x_->green) | Place(colour.blue(), x_->blue) | x_->opaque;
  // The context keeps its foreground, so runs of one colour send it once; pixelSet is needed
  // because 0 can be a real pixel.
  if (!x_->pixelSet || pixel != x_->lastPixel) {
    XSetForeground(x_->display, x_->gc, pixel);
    x_->lastPixel = pixel;
    x_->pixelSet = true;
  }
  XFillRectangle(x_->display, x_->window, x_->gc, rect.x(), rect.y(), static_cast<unsigned>(rect.width()),
                 static_cast<unsigned>(rect.height()));
  return true;
}

void ScreenFill::Flush() {
  if (x_) XFlush(x_->display);
}

}  // namespace postclock::qt
