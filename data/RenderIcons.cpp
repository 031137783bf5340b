// Writes the program's icon as 16x16.png, 32x32.png and 48x48.png into the folder given, for
// the desktop's icon theme. Run at build time; draws with the same code as the window's icon.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QString>

#include <cstdio>

#include "platform/qt/AppIcon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  // No display is needed to draw into an image.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.mkpath(".")) return 1;
  for (int size : {16, 32, 48}) {
    const QString name = out.filePath(QStringLiteral("%1x%1.png").arg(size));
    if (!postclock::qt::DrawAppIcon(size).save(name, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
      return 1;
    }
  }
  return 0;
}
