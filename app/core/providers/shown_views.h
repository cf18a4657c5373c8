#pragma once

// Which holders' data is on screen. Each screen that shows a holder's data
// counts itself in as a view of it (watchShown, core/widgets/shown_watch.h) and
// tells when it is shown and hidden (a page pushed over it, another tab). A
// holder that has views, none of them shown, is off screen: a reload the
// data-changed notice asks of it waits until one of its views is shown again, so
// one sale at the till does not reload every page left under others. A holder
// that takes this (onDataChangedWhenShown) has every screen that listens to it
// count itself in; a holder without views reloads at once.

#include "core/providers/data_changed_notice.h"
#include "core/providers/provider.h"

#include <functional>
#include <initializer_list>
#include <map>

class ShownViews final {
 public:
  // A view of the holder starts or stops counting; it is shown or hidden.
  void added(const ProviderBase* holder, bool shown);
  void removed(const ProviderBase* holder, bool wasShown);
  void shown(const ProviderBase* holder);
  void hidden(const ProviderBase* holder);

  // Whether the holder has views and none of them is shown.
  [[nodiscard]] bool isOffScreen(const ProviderBase* holder) const;
  // Runs `reload` (kept under `key`, one of the holder's) when a view of the
  // holder is next shown; a later reload under the same key replaces it.
  void waitUntilShown(const ProviderBase* holder, int key, std::function<void()> reload);
  [[nodiscard]] bool hasWaitingReload(const ProviderBase* holder) const;
  // The holder's instance went: its waiting reloads go with it.
  void forget(const ProviderBase* holder);
  // A key for one of a holder's reloads.
  [[nodiscard]] int nextKey() { return ++m_lastKey; }

 private:
  struct Views {
    int count = 0;
    int shown = 0;
    std::map<int, std::function<void()>> waiting;
  };
  std::map<const ProviderBase*, Views> m_views;
  int m_lastKey = 0;
};

extern const Provider<ShownViews> shownViewsProvider;

// From the factory of `holder`: `reload` as a function that runs it now, or
// while the holder is off screen once when a view of it is next shown.
std::function<void()> reloadWhenShown(const Ref& ref, const ProviderBase& holder, std::function<void()> reload);

// From the factory of `holder`: onDataChanged (`self` the instance), the reload
// waiting while the holder is off screen and run once when a view of it is next
// shown, however many announcements came meanwhile.
void onDataChangedWhenShown(const Ref& ref, const ProviderBase& holder, std::initializer_list<DataTopic> topics,
                            std::function<void()> reload, const void* self = nullptr);
