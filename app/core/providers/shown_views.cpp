/*
 * Counts the views of each holder and how many are shown, and parks reloads for holders whose
 * views are all hidden. The function made by reloadWhenShown() checks this at each call and either
 * reloads or parks; shown() later runs what is parked. The counts hold only if callers pair added
 * with removed and shown with hidden.
 */
#include "core/providers/shown_views.h"

#include <utility>
#include <vector>

void ShownViews::added(const ProviderBase* holder, bool shown) {
  Views& v = m_views[holder];
  ++v.count;
  if (shown) this->shown(holder);
}

void ShownViews::removed(const ProviderBase* holder, bool wasShown) {
  auto it = m_views.find(holder);
  if (it == m_views.end()) return;
  --it->second.count;
  // The flag must give the view's state at removal, or the shown count drifts.
  if (wasShown) --it->second.shown;
  // With reloads still waiting the entry stays, so that a view added later can run them.
  if (it->second.count <= 0 && it->second.waiting.empty()) m_views.erase(it);
}

void ShownViews::shown(const ProviderBase* holder) {
  auto it = m_views.find(holder);
  if (it == m_views.end()) return;
  ++it->second.shown;
  // Taken out first: a reload may discard the holder, which forgets its entry.
  std::map<int, std::function<void()>> waiting = std::exchange(it->second.waiting, {});
  for (auto& [key, reload] : waiting) reload();
}

void ShownViews::hidden(const ProviderBase* holder) {
  auto it = m_views.find(holder);
  if (it != m_views.end()) --it->second.shown;
}

bool ShownViews::isOffScreen(const ProviderBase* holder) const {
  auto it = m_views.find(holder);
  // Two views with one shown count as on screen; hiding that one leaves count 2 and shown 0, which
  // is off screen.
  return it != m_views.end() && it->second.count > 0 && it->second.shown <= 0;
}

void ShownViews::waitUntilShown(const ProviderBase* holder, int key, std::function<void()> reload) {
  m_views[holder].waiting[key] = std::move(reload);
}

bool ShownViews::hasWaitingReload(const ProviderBase* holder) const {
  auto it = m_views.find(holder);
  return it != m_views.end() && !it->second.waiting.empty();
}

void ShownViews::forget(const ProviderBase* holder) {
  auto it = m_views.find(holder);
  if (it == m_views.end()) return;
  it->second.waiting.clear();
  // Views still counted keep their entry, since the holder may be built again under them.
  if (it->second.count <= 0) m_views.erase(it);
}

const Provider<ShownViews> shownViewsProvider("shownViewsProvider",
                                              [](Ref&) { return std::make_shared<ShownViews>(); });

std::function<void()> reloadWhenShown(const Ref& ref, const ProviderBase& holder, std::function<void()> reload) {
  const std::shared_ptr<ShownViews> views = ref.readShared(shownViewsProvider);
  const std::weak_ptr<ShownViews> weak = views;
  const ProviderBase* held = &holder;
  // One key per call: ten announcements leave one waiting reload, while a holder's separate
  // reloads do not replace each other.
  const int key = views->nextKey();
  // A waiting reload never outlives the instance it reloads.
  ref.onDispose([weak, held] {
    if (const std::shared_ptr<ShownViews> v = weak.lock()) v->forget(held);
  });
  return [weak, held, key, reload = std::move(reload)] {
    const std::shared_ptr<ShownViews> v = weak.lock();
    // If the view counts are already gone, the reload runs at once.
    if (v && v->isOffScreen(held)) {
      v->waitUntilShown(held, key, reload);
      return;
    }
    reload();
  };
}

void onDataChangedWhenShown(const Ref& ref, const ProviderBase& holder, std::initializer_list<DataTopic> topics,
                            std::function<void()> reload, const void* self) {
  onDataChanged(ref, topics, reloadWhenShown(ref, holder, std::move(reload)), self);
}
