#pragma once

// The one location list of the application. Created at first read, it starts a
// load; loadLocations fetches again only when forced or while the list is empty.

#include "features/locations/data/models/location_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class LocationRepository;

struct LocationsState {
  QList<LocationModel> locations{};
  bool isLoading = false;
  std::optional<QString> errorMessage{};
  QString filterType = QStringLiteral("ALL");
  QString searchQuery{};
  // A change the back end made, whose list reload afterwards failed: the change
  // is done, the shown list may be out of date until the next load.
  std::optional<QString> warningMessage{};

  // Unset fields keep their value, except errorMessage and warningMessage, which
  // are always replaced (none when not given).
  struct Changes {
    std::optional<QList<LocationModel>> locations{};
    std::optional<bool> isLoading{};
    std::optional<QString> errorMessage{};
    std::optional<QString> filterType{};
    std::optional<QString> searchQuery{};
    std::optional<QString> warningMessage{};
  };
  [[nodiscard]] LocationsState copyWith(const Changes& changes) const;

  // The locations of filterType ("ALL": every type) whose name, address or phone
  // contains searchQuery, ignoring case; computed on each call.
  [[nodiscard]] QList<LocationModel> filteredLocations() const;
};

class LocationsNotifier : public StateNotifier<LocationsState> {
 public:
  explicit LocationsNotifier(std::shared_ptr<LocationRepository> repository);
  ~LocationsNotifier() override;

  // Never fails; returns at once while a load runs, or when not forced and the
  // list is filled.
  QCoro::Task<> loadLocations(bool force = false);
  // The changes fail with the back end's error. Once the back end made the change,
  // a failed reload of the list is only a warning in the state.
  QCoro::Task<LocationModel> createLocation(OrderedJson body);
  QCoro::Task<LocationModel> updateLocation(QString id, OrderedJson body);
  QCoro::Task<> setDefaultLocation(QString id);
  QCoro::Task<> deactivateLocation(QString id);
  void setFilterType(QString type);
  void setSearchQuery(QString query);
  // Back to the initial state (sign-out): the previous business's locations
  // leave memory, and replies of loads or changes still running are dropped.
  void reset();

 private:
  QCoro::Task<> applyChange(QCoro::Task<> request);
  QCoro::Task<> reloadAfterChange();
  // Replaces the list with the back end's and ends loading (unless the guard is
  // lost); on failure the list stays as it is and the failure's text comes back.
  QCoro::Task<std::optional<QString>> fetchList(OperationGuard alive);

  std::shared_ptr<LocationRepository> m_repository;
  bool m_loadRunning = false;
};

extern const Provider<LocationsNotifier> locationsProvider;
