#include "desktop/qt/AppIcon.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace postclock::qt {

QPixmap DrawAppIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);

  const double s = size;
  const QPointF centre(s / 2, s / 2);
  // Strokes never thinner than about a pixel and a half, or the 16-pixel image turns to dust.
  const double ringWidth = std::max(1.6, s * 0.13);
  const double arcWidth = std::max(1.5, s * 0.10);
  const double arcRadius = s / 2 - arcWidth / 2 - s * 0.02;
  const double ringRadius = arcRadius - arcWidth / 2 - ringWidth / 2 - std::max(1.0, s * 0.06);

  // A darker rim keeps the light ring visible on a light panel.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(150, 150, 150), ringWidth + std::max(1.0, s * 0.04)));
  p.drawEllipse(centre, ringRadius, ringRadius);
  p.setPen(QPen(QColor(212, 212, 212), ringWidth));
  p.drawEllipse(centre, ringRadius, ringRadius);

  QPen arcPen(QColor(0, 64, 224), arcWidth);
  arcPen.setCapStyle(Qt::RoundCap);
  p.setPen(arcPen);
  const QRectF arcBox(centre.x() - arcRadius, centre.y() - arcRadius, 2 * arcRadius, 2 * arcRadius);
  constexpr int kSpan = 50;  // degrees
  for (int diagonal : {45, 135, 225, 315}) p.drawArc(arcBox, (diagonal - kSpan / 2) * 16, kSpan * 16);
  return pixmap;
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(DrawAppIcon(size));
  return icon;
}

}  // namespace postclock::qt
