#pragma once

// The menu's folding in the preferences store, one boolean per section under
// "nav_section_" + the section name.

#include "features/navigation/domain/repositories/navigation_repository.h"

#include <functional>

class Preferences;

class NavigationLocalDataSourceImpl : public NavigationLocalDataSource {
 public:
  // Opens the preferences store; may throw, or give null when it cannot be opened.
  using StoreOpener = std::function<Preferences*()>;
  explicit NavigationLocalDataSourceImpl(StoreOpener openStore);

  QCoro::Task<SectionFlags> getSectionExpansionStates() override;
  QCoro::Task<> saveSectionExpansionState(QString section, bool isExpanded) override;

 private:
  Preferences& open() const;
  StoreOpener m_openStore;
};
