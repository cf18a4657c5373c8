/*
 * Holds the menu's folding and drawer state and connects it to the stored flags. The notifier
 * starts with its default state and loads the stored flags in the background, while toggles change
 * the state first and save afterwards. The providers at the end build the chain from preferences
 * through data source and repository to the notifier. The drawer flag lives only in memory here.
 */
#include "features/navigation/presentation/providers/navigation_provider.h"

#include "features/navigation/data/datasources/navigation_local_data_source.h"
#include "features/navigation/data/repositories/navigation_repository_impl.h"

#include "core/providers/detached_task.h"
#include "core/storage/preferences.h"

// An argument left out keeps the present value, so each setter names only what it changes.
NavigationState NavigationState::copyWith(std::optional<QMap<QString, bool>> sections,
                                          std::optional<bool> drawerExpanded) const {
  NavigationState next = *this;
  if (sections) next.expandedSections = std::move(*sections);
  if (drawerExpanded) next.isDrawerExpanded = *drawerExpanded;
  return next;
}

// Gives every known section an entry set to true, matching the default used where nothing is
// stored.
QMap<QString, bool> NavigationState::initialSections() {
  QMap<QString, bool> all;
  for (const QString& section : NavigationSections::all()) all.insert(section, true);
  return all;
}

NavigationNotifier::NavigationNotifier(std::shared_ptr<NavigationRepository> repository)
    : m_repository(std::move(repository)) {
  runDetached(loadExpansionStates(), "NavigationNotifier.loadExpansionStates");
}

QCoro::Task<> NavigationNotifier::loadExpansionStates() { return load(guard(), this, m_repository); }

// Receives all it needs as arguments, so the repository stays alive across the wait, and the
// notifier is touched only after the guard has been checked.
QCoro::Task<> NavigationNotifier::load(OperationGuard alive, NavigationNotifier* self,
                                       std::shared_ptr<NavigationRepository> repository) {
  const SectionFlags loaded = co_await repository->getSectionExpansionStates();
  // The notifier may be gone once the wait ends; going on would then use a dangling pointer.
  if (alive.lost()) co_return;
  // Onto the state of this moment, so a fold made meanwhile is only overwritten
  // by what the store holds.
  QMap<QString, bool> sections = self->state().expandedSections;
  // Inserting replaces just the loaded sections and leaves other entries of the map as they are.
  for (const auto& [section, expanded] : loaded) sections.insert(section, expanded);
  self->setState(self->state().copyWith(std::move(sections)));
}

// Shows the new folding before the save begins, so the menu reacts at once. The flag to save is
// fixed before the wait, so a second toggle cannot alter it.
QCoro::Task<> NavigationNotifier::toggleSection(QString section) {
  const bool next = !state().isSectionExpanded(section);
  QMap<QString, bool> sections = state().expandedSections;
  sections.insert(section, next);
  setState(state().copyWith(std::move(sections)));
  // The repository outlives this call even when the holder goes meanwhile.
  std::shared_ptr<NavigationRepository> repository = m_repository;
  co_await repository->saveSectionExpansionState(section, next);
}

void NavigationNotifier::setDrawerExpanded(bool expanded) { setState(state().copyWith(std::nullopt, expanded)); }

const Provider<NavigationLocalDataSource> navigationLocalDataSourceProvider(
    "navigationLocalDataSourceProvider", [](Ref& ref) -> std::shared_ptr<NavigationLocalDataSource> {
      // The opener keeps its own copy of the ref and looks the store up at each call. Once the
      // container is gone it gives null, which the data source treats as an unavailable store.
      return std::make_shared<NavigationLocalDataSourceImpl>(
          [ref]() -> Preferences* { return ref.isContainerAlive() ? &ref.read(preferencesProvider) : nullptr; });
    });

const Provider<NavigationRepository> navigationRepositoryProvider(
    "navigationRepositoryProvider", [](Ref& ref) -> std::shared_ptr<NavigationRepository> {
      return std::make_shared<NavigationRepositoryImpl>(ref.readShared(navigationLocalDataSourceProvider));
    });

const Provider<NavigationNotifier> navigationProvider("navigationProvider",
                                                      [](Ref& ref) -> std::shared_ptr<NavigationNotifier> {
                                                        return std::make_shared<NavigationNotifier>(
                                                            ref.readShared(navigationRepositoryProvider));
                                                      });
