// The yardstick of the start-up benchmark: an empty Qt Widgets window, shown at once.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("empty"));
  window.resize(1280, 720);
  window.show();
  return QApplication::exec();
}
