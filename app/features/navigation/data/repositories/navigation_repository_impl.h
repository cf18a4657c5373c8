/*
 * Lets the navigation state work against the repository interface, adding no caching, error
 * handling or conversion between it and the local source.
 */
#pragma once

#include "features/navigation/domain/repositories/navigation_repository.h"

#include <memory>

// Forwards every call to the local data source unchanged.
class NavigationRepositoryImpl : public NavigationRepository {
 public:
  explicit NavigationRepositoryImpl(std::shared_ptr<NavigationLocalDataSource> local) : m_local(std::move(local)) {}

  QCoro::Task<SectionFlags> getSectionExpansionStates() override { return m_local->getSectionExpansionStates(); }
  QCoro::Task<> saveSectionExpansionState(QString section, bool isExpanded) override {
    return m_local->saveSectionExpansionState(std::move(section), isExpanded);
  }

 private:
  // Shared with whoever else holds the source; it is used without a check and so must not be null.
  std::shared_ptr<NavigationLocalDataSource> m_local;
};
