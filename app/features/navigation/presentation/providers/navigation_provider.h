#pragma once

// The menu state: which menu sections are unfolded (kept across runs) and
// whether the desktop sidebar is at full width (kept for the run only).

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class NavigationLocalDataSource;
class NavigationRepository;

struct NavigationState {
  bool isDrawerExpanded = true;
  // Section name to unfolded; a name missing here counts as unfolded.
  QMap<QString, bool> expandedSections = initialSections();

  [[nodiscard]] NavigationState copyWith(std::optional<QMap<QString, bool>> expandedSections = std::nullopt,
                                         std::optional<bool> isDrawerExpanded = std::nullopt) const;
  // Whether the section's entries are shown (true when it has no entry).
  [[nodiscard]] bool isSectionExpanded(const QString& section) const { return expandedSections.value(section, true); }

  [[nodiscard]] static QMap<QString, bool> initialSections();
  bool operator==(const NavigationState&) const = default;
};

class NavigationNotifier : public StateNotifier<NavigationState> {
 public:
  // Starts loadExpansionStates without waiting: the menu is drawn unfolded first.
  explicit NavigationNotifier(std::shared_ptr<NavigationRepository> repository);

  // Flips one section at once, then stores the new flag.
  QCoro::Task<> toggleSection(QString section);
  void setDrawerExpanded(bool expanded);
  QCoro::Task<> loadExpansionStates();

 private:
  static QCoro::Task<> load(OperationGuard alive, NavigationNotifier* self,
                            std::shared_ptr<NavigationRepository> repository);

  std::shared_ptr<NavigationRepository> m_repository;
};

extern const Provider<NavigationLocalDataSource> navigationLocalDataSourceProvider;
extern const Provider<NavigationRepository> navigationRepositoryProvider;
extern const Provider<NavigationNotifier> navigationProvider;
