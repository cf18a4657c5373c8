/*
 * Holds the sale screen's layout mode in memory and mirrors it to the preferences: the constructor
 * reads the stored index once, and a toggle publishes the new mode before writing it.
 */
#include "features/pos/presentation/providers/pos_layout_provider.h"

#include "core/storage/preferences.h"

#include <QString>

PosLayoutNotifier::PosLayoutNotifier(std::shared_ptr<Preferences> preferences)
    : StateNotifier<PosLayoutMode>(PosLayoutMode::standard), m_preferences(std::move(preferences)) {
  loadStored();
}

void PosLayoutNotifier::loadStored() {
  if (!m_preferences) return;
  const auto stored = m_preferences->getInt(QString::fromLatin1(kPreferenceKey));
  // The range check comes before the cast, so a stored 2 or -1 leaves the mode at standard.
  if (!stored || (*stored != 0 && *stored != 1)) return;
  const auto mode = static_cast<PosLayoutMode>(*stored);
  if (mode != state()) setState(mode);
}

void PosLayoutNotifier::toggleLayoutMode() {
  const PosLayoutMode next =
      state() == PosLayoutMode::standard ? PosLayoutMode::focusedCheckout : PosLayoutMode::standard;
  setState(next);
  // Without preferences the toggle still switches the mode, just not beyond this notifier's life.
  if (m_preferences) (void)m_preferences->setInt(QString::fromLatin1(kPreferenceKey), static_cast<int>(next));
}

const Provider<PosLayoutNotifier> posLayoutProvider("posLayoutProvider", [](Ref& ref) {
  return std::make_shared<PosLayoutNotifier>(ref.readShared(preferencesProvider));
});
