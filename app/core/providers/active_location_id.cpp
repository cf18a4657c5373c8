#include "core/providers/active_location_id.h"

const Provider<ActiveLocationIdSource> activeLocationIdProvider("activeLocationIdProvider", [](Ref&) {
  return std::make_shared<ActiveLocationIdSource>();
});

QCoro::Task<bool> ActiveLocationIdSource::switchTo(QString id) {
  if (!m_switcher) co_return false;
  const std::weak_ptr<bool> alive = aliveToken();
  const Switcher switcher = m_switcher;
  QCoro::Task<> request = switcher(id);
  co_await std::move(request);
  if (alive.expired()) co_return false;
  co_return currentLocationId() == id;
}
