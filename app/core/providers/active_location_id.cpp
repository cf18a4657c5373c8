#include "core/providers/active_location_id.h"

#include "core/providers/unbound_seam.h"

// Below the application no branch is active; in the application an unbound
// source would send every request without its branch.
const Provider<ActiveLocationIdSource> activeLocationIdProvider("activeLocationIdProvider", [](Ref& ref) {
  reportUnboundSeam(ref, "activeLocationIdProvider");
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
