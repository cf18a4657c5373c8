#include "core/widgets/app_bar_configurator.h"

#include "core/routes/app_router.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <stdexcept>

AppBarConfigurator::AppBarConfigurator(ProviderContainer& container, AppBarSettings settings, QWidget* parent)
    : QWidget(parent), m_map(container.readShared(globalAppBarProvider)), m_settings(std::move(settings)) {
  setObjectName(QStringLiteral("appBarConfigurator"));
  setFixedSize(0, 0);
  setFocusPolicy(Qt::NoFocus);
  schedulePublish();
}

AppBarConfigurator::~AppBarConfigurator() {
  // Withdraw after this frame: the entry goes only if it is still the one this
  // configurator published. The map holder is kept alive by the capture.
  if (m_current.path.isEmpty() || !QCoreApplication::instance()) return;
  auto map = m_map;
  AppBarConfig published = m_current;
  QTimer::singleShot(0, QCoreApplication::instance(), [map, published] {
    const AppBarConfig* entry = map->entry(published.path);
    if (!entry || *entry != published) return;
    AppBarConfigMap next = map->state();
    next.remove(published.path);
    map->setMap(std::move(next));
  });
}

void AppBarConfigurator::setSettings(AppBarSettings settings) {
  m_settings = std::move(settings);
  schedulePublish();
}

bool AppBarConfigurator::event(QEvent* event) {
  // Moved into a page (or to another one): the route path may have changed.
  if (event->type() == QEvent::ParentChange) schedulePublish();
  return QWidget::event(event);
}

void AppBarConfigurator::schedulePublish() {
  if (m_scheduled) return;
  m_scheduled = true;
  QTimer::singleShot(0, this, [this] {
    m_scheduled = false;
    publish();
  });
}

void AppBarConfigurator::publish() {
  // The path of the page under the router; none (empty) off the router.
  QString path;
  if (AppRouter::of(this)) {
    try {
      path = AppRouter::pathOf(this);
    } catch (const std::logic_error&) {
      path.clear();
    }
  }
  m_current = AppBarConfig{
      path, m_settings.title, m_settings.actions, m_settings.bottom, m_settings.leading, m_settings.centerTitle};
  if (path.isEmpty()) return;
  AppBarConfigMap next = m_map->state();
  next.insert(path, m_current);
  m_map->setMap(std::move(next));
}
