// Draws the program's icon with the same code as the window's icon, at build time:
//   RenderIcons FOLDER          16x16.png, 32x32.png and 48x48.png for the desktop's icon theme
//   RenderIcons --ico FILE      one Windows icon file holding the three sizes
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "desktop/qt/AppIcon.h"

namespace {

constexpr int kSizes[] = {16, 32, 48};

void Put16(QByteArray& out, std::uint16_t v) {
  out.append(static_cast<char>(v & 0xff));
  out.append(static_cast<char>(v >> 8));
}

void Put32(QByteArray& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xffff));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// One image of an icon file: a 32-bit device-independent bitmap with alpha, bottom row first,
// then the one-bit mask that older systems draw with (set where the pixel is transparent).
QByteArray IconImage(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int s = image.width();
  const int maskStride = ((s + 31) / 32) * 4;
  QByteArray out;
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(s));
  Put32(out, static_cast<std::uint32_t>(2 * s));  // colour rows and mask rows together
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(s * s * 4 + maskStride * s));
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = s - 1; y >= 0; --y)
    for (int x = 0; x < s; ++x) Put32(out, image.pixel(x, y));
  for (int y = s - 1; y >= 0; --y) {
    QByteArray row(maskStride, '\0');
    for (int x = 0; x < s; ++x)
      if (qAlpha(image.pixel(x, y)) < 128) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    out.append(row);
  }
  return out;
}

bool WriteIco(const QString& path) {
  QByteArray images[std::size(kSizes)];
  for (std::size_t i = 0; i < std::size(kSizes); ++i)
    images[i] = IconImage(postclock::qt::DrawAppIcon(kSizes[i]).toImage());
  QByteArray out;
  Put16(out, 0);
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<std::uint16_t>(std::size(kSizes)));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(std::size(kSizes));
  for (std::size_t i = 0; i < std::size(kSizes); ++i) {
    out.append(static_cast<char>(kSizes[i]));
    out.append(static_cast<char>(kSizes[i]));
    out.append('\0');  // no palette
    out.append('\0');
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<std::uint32_t>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) out.append(image);
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

}  // namespace

int main(int argc, char** argv) {
  const bool ico = argc == 3 && std::strcmp(argv[1], "--ico") == 0;
  if (argc != 2 && !ico) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER | --ico FILE\n", argv[0]);
    return 2;
  }
  // No display is needed to draw into an image.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (ico) {
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (WriteIco(path)) return 0;
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.mkpath(".")) return 1;
  for (int size : kSizes) {
    const QString name = out.filePath(QStringLiteral("%1x%1.png").arg(size));
    if (!postclock::qt::DrawAppIcon(size).save(name, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
      return 1;
    }
  }
  return 0;
}
