// The yardstick of the start-up benchmark: an empty Qt Widgets window, shown at
// once. Usage: empty_widgets_window [width height [text]] (default 1280 x 720);
// with "text" the window shows one line of text, so the font set-up that any
// window with words pays is in its figure too.

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("empty"));
  const int width = argc > 2 ? std::atoi(argv[1]) : 1280;
  const int height = argc > 2 ? std::atoi(argv[2]) : 720;
  window.resize(width > 0 ? width : 1280, height > 0 ? height : 720);
  if (argc > 3 && std::strcmp(argv[3], "text") == 0) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Welcome"), &window), 0, Qt::AlignCenter);
  }
  window.show();
  return QApplication::exec();
}
