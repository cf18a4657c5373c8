// The yardstick of the start-up benchmark: an empty Qt Widgets window, shown at
// once. Usage: empty_widgets_window [width height] (default 1280 x 720).

#include <QApplication>
#include <QWidget>

#include <cstdlib>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("empty"));
  const int width = argc > 2 ? std::atoi(argv[1]) : 1280;
  const int height = argc > 2 ? std::atoi(argv[2]) : 720;
  window.resize(width > 0 ? width : 1280, height > 0 ? height : 720);
  window.show();
  return QApplication::exec();
}
