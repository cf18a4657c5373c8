/*
 * Describes the monitors Qt knows, the primary one and the one showing the main window. Each query
 * reads Qt's current state through describe() and nothing is cached, so a later call sees changed
 * monitors.
 */
#include "screen_geometry/screen_geometry_plugin.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

ScreenGeometry describe(const QScreen* screen) {
  ScreenGeometry g;
  // Without a screen the answer is an empty rectangle at scale 1.0.
  if (!screen) return g;
  const QRect r = screen->geometry();
  g.x = r.x();
  g.y = r.y();
  g.width = r.width();
  g.height = r.height();
  // Both ways of scaling are multiplied: ratio 1 at 144 DPI gives 1.5, ratio 2 at 96 DPI gives
  // 2.0.
  g.scaleFactor = screen->devicePixelRatio() * screen->logicalDotsPerInch() / 96.0;
  return g;
}

class ScreenGeometryPlugin final : public ScreenGeometryApi {
 public:
  explicit ScreenGeometryPlugin(QWidget* window) : m_window(window) {}

  std::vector<ScreenGeometry> screens() const override {
    std::vector<ScreenGeometry> out;
    for (const QScreen* s : QGuiApplication::screens()) out.push_back(describe(s));
    return out;
  }

  ScreenGeometry primaryScreen() const override { return describe(QGuiApplication::primaryScreen()); }

  ScreenGeometry windowScreen() const override {
    // The pointer also turns null once the window is destroyed, and the primary screen answers
    // then.
    if (m_window && m_window->screen()) return describe(m_window->screen());
    return primaryScreen();
  }

 private:
  QPointer<QWidget> m_window;
};

}  // namespace

extern "C" void ScreenGeometryPluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  registrar->publish(std::make_shared<ScreenGeometryPlugin>(static_cast<QWidget*>(registrar->window())));
}
