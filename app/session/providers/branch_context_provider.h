#pragma once

// Which branch the application works in: one location (its id travels to the back
// end as "x-location-id"), or the all-branches view. Kept up to date with the
// signed-in user, the location list and the multi-branch switch; screens with
// branch-dependent data watch it and reload when it changes.

#include "features/locations/data/models/location_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct LocationsState;

struct BranchContextState {
  // The active branch's id; none in the all-branches view and before initialisation.
  std::optional<QString> currentLocationId{};
  // The all-branches view is on.
  bool isMultiBranchView = false;
  // The branch's name, "All Branches" in the all-branches view, "Main Branch" for
  // a branch without a name.
  std::optional<QString> activeLocationName{};
  // The active branch's location type; none in the all-branches view.
  std::optional<QString> activeLocationType{};
  // The business may use several branches.
  bool isMultiBranchEnabled = false;
  // The locations the user can choose from (for an employee: the home and the
  // allowed branches).
  QList<LocationModel> availableBranches{};
  // A (re)initialisation is running.
  bool isLoading = true;
  // An employee with fewer than two allowed branches: switching is refused.
  bool isBranchLocked = false;

  // The entry of availableBranches whose id is currentLocationId, if any.
  [[nodiscard]] std::optional<LocationModel> activeLocation() const;

  // The fields to replace. clearCurrentLocationId gives no current location, the
  // name "All Branches" and no type, whatever else is given. isBranchLocked is
  // always carried over.
  struct Changes {
    std::optional<QString> currentLocationId{};
    std::optional<bool> isMultiBranchView{};
    std::optional<QString> activeLocationName{};
    std::optional<QString> activeLocationType{};
    std::optional<bool> isMultiBranchEnabled{};
    std::optional<QList<LocationModel>> availableBranches{};
    std::optional<bool> isLoading{};
    bool clearCurrentLocationId = false;
  };
  [[nodiscard]] BranchContextState copyWith(const Changes& changes) const;

  // Over all eight fields, the branch list element by element.
  friend bool operator==(const BranchContextState& a, const BranchContextState& b);
};

class BranchContextNotifier : public StateNotifier<BranchContextState> {
 public:
  // A bare holder; branchContextProvider also starts the first initialisation and
  // follows the location list, the session and the multi-branch switch.
  explicit BranchContextNotifier(Ref ref, BranchContextState initial = {});
  ~BranchContextNotifier() override;

  // Makes the branch active and remembers it; ignored when branch-locked or for an
  // id that is not one of availableBranches.
  QCoro::Task<> switchBranch(QString id);
  QCoro::Task<> switchLocation(LocationModel location);
  // Enters the all-branches view and forgets the remembered branch; ignored when
  // branch-locked and for employees.
  QCoro::Task<> switchToAllBranches();
  // Asks the location list for its entries (loading them when needed) and
  // initialises again from the session.
  QCoro::Task<> refreshBranches();
  // Initialises again with the given list.
  QCoro::Task<> updateBranches(QList<LocationModel> locations);
  // The selection for a user: see the implementation for the rules. When several
  // initialisations overlap, the one started last decides.
  QCoro::Task<> initialize(QStringList allowedBranchIds, bool isMultiBranchEnabled, QList<LocationModel> locations,
                           QString role, std::optional<QString> homeBranchId);

  // The list's signature: per location its id, name, isDefault and isActive
  // joined with ":", the locations joined with ",".
  [[nodiscard]] static QString signatureOf(const QList<LocationModel>& locations);

 private:
  friend struct BranchContextWiring;
  QCoro::Task<> initializeFromSession(std::optional<QList<LocationModel>> given);
  // At sign-out: no branch, no list, and the next user's list is loaded afresh.
  void clearForSignOut();
  // Follows the location list: a load that ended in an error with the list still
  // empty (an offline start) is to be tried again.
  void noteLocationList(const LocationsState& list);
  // When the back end is reachable again: loads a list whose load failed and
  // initialises from it.
  void retryFailedLocationLoad();

  Ref m_ref;
  LatestRequest m_initializations;
  // After a sign-out the held location list is the previous user's: the next
  // user's initialisation loads it afresh.
  bool m_reloadForNextUser = false;
  QString m_lastSignature;
  std::optional<QString> m_lastUserId;
  bool m_lastMultiBranch = false;
  bool m_locationLoadFailed = false;
  int m_networkListener = 0;
};

extern const Provider<BranchContextNotifier> branchContextProvider;
// The same provider under the name the locations feature uses.
extern const Provider<BranchContextNotifier>& activeLocationProvider;

// Binds the branch header's source (activeLocationIdProvider) to this context's
// current location (activeBranchIdProvider); rootBindings() passes it.
[[nodiscard]] Override activeLocationFromBranchContext();
