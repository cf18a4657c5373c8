/*
 * Decides which branch the session works in and which ones the user may switch to. Changes of the
 * location list, the signed-in user and the multi-branch gate lead to initializeFromSession(),
 * which gathers the user and the locations, and on to initialize(), which picks the branch and
 * publishes a whole new state. A switch by the user skips that path: it edits the current state
 * and writes the choice to the preferences, where a later initialize() can find it. Since loading
 * suspends, a run tests its guard after each wait and ends without a result once it is outdated. A
 * second provider passes on the bare branch id.
 */
#include "session/providers/branch_context_provider.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/locations/presentation/providers/locations_provider.h"

#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"
#include "core/services/network_service.h"
#include "core/storage/preferences.h"
#include "session/providers/active_branch_id.h"
#include "session/providers/feature_gates.h"

#include <QLoggingCategory>
#include <QSet>

#include <utility>

Q_LOGGING_CATEGORY(lcBranch, "kavori.core.branch")

namespace {

const QString kAllBranches = QStringLiteral("All Branches");
const QString kMainBranch = QStringLiteral("Main Branch");

// Locations compare by their written form (the fields the back end keeps).
bool sameLocations(const QList<LocationModel>& a, const QList<LocationModel>& b) {
  // Order counts: the same locations listed in another order are not the same list.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (!(a.at(i).toJson() == b.at(i).toJson())) return false;
  }
  return true;
}

const LocationModel* findById(const QList<LocationModel>& locations, const QString& id) {
  for (const LocationModel& l : locations) {
    // The result points into the caller's list, so it must not be used after that list is changed
    // or gone.
    if (l.id == id) return &l;
  }
  return nullptr;
}

// The first location marked as the business's default, else the first location.
const LocationModel* defaultOrFirst(const QList<LocationModel>& locations) {
  for (const LocationModel& l : locations) {
    if (l.isDefault) return &l;
  }
  return locations.isEmpty() ? nullptr : &locations.first();
}

QString displayName(const LocationModel& location) { return location.name.isEmpty() ? kMainBranch : location.name; }

// The user the branch context works for: the signed-in one, none otherwise
// (also during a sign-in or sign-out in progress, and for a provisional user).
const UserModel* signedInUser(const AuthState& auth) {
  // The result points into the given auth state; whoever needs the user across a co_await has to
  // copy it first.
  if (auth.status != AuthStatus::authenticated || !auth.user) return nullptr;
  return &*auth.user;
}

std::optional<QString> signedInUserId(const AuthState& auth) {
  const UserModel* user = signedInUser(auth);
  return user ? std::optional<QString>(user->id) : std::nullopt;
}

}  // namespace

std::optional<LocationModel> BranchContextState::activeLocation() const {
  if (!currentLocationId || currentLocationId->isEmpty()) return std::nullopt;
  // An id that is not among the offered branches gives no location, so an id can be set while this
  // returns none.
  const LocationModel* found = findById(availableBranches, *currentLocationId);
  return found ? std::optional<LocationModel>(*found) : std::nullopt;
}

BranchContextState BranchContextState::copyWith(const Changes& changes) const {
  BranchContextState next = *this;
  // An unset field means "keep", so an empty id here cannot clear the old one;
  // clearCurrentLocationId exists for that.
  if (changes.currentLocationId) next.currentLocationId = changes.currentLocationId;
  if (changes.activeLocationName) next.activeLocationName = changes.activeLocationName;
  if (changes.activeLocationType) next.activeLocationType = changes.activeLocationType;
  if (changes.isMultiBranchView) next.isMultiBranchView = *changes.isMultiBranchView;
  if (changes.isMultiBranchEnabled) next.isMultiBranchEnabled = *changes.isMultiBranchEnabled;
  if (changes.availableBranches) next.availableBranches = *changes.availableBranches;
  if (changes.isLoading) next.isLoading = *changes.isLoading;
  // Applied last, so it wins over an id, name or type given in the same changes.
  if (changes.clearCurrentLocationId) {
    next.currentLocationId.reset();
    next.activeLocationName = kAllBranches;
    next.activeLocationType.reset();
  }
  return next;
}

bool operator==(const BranchContextState& a, const BranchContextState& b) {
  // The list comes last because it writes every location out as JSON; a difference in the plain
  // fields ends the comparison before that.
  return a.currentLocationId == b.currentLocationId && a.activeLocationName == b.activeLocationName &&
         a.activeLocationType == b.activeLocationType && a.isMultiBranchView == b.isMultiBranchView &&
         a.isMultiBranchEnabled == b.isMultiBranchEnabled && a.isLoading == b.isLoading &&
         a.isBranchLocked == b.isBranchLocked && sameLocations(a.availableBranches, b.availableBranches);
}

BranchContextNotifier::BranchContextNotifier(Ref ref, BranchContextState initial)
    : StateNotifier<BranchContextState>(std::move(initial)), m_ref(std::move(ref)) {}

BranchContextNotifier::~BranchContextNotifier() {
  // The network service outlives this object, so its stream would go on calling the listener. Zero
  // means none was connected.
  if (m_networkListener != 0) NetworkService::instance().connectionStatusStream().cancel(m_networkListener);
}

QString BranchContextNotifier::signatureOf(const QList<LocationModel>& locations) {
  QStringList parts;
  parts.reserve(locations.size());
  for (const LocationModel& l : locations) {
    // Two locations give, for example, "7:North:true:true,8:South:false:true". Only these four
    // fields and the order count, so a reload that brings the same values is not taken for a
    // change.
    parts.append(QStringList{l.id, l.name, l.isDefault ? QStringLiteral("true") : QStringLiteral("false"),
                             l.isActive ? QStringLiteral("true") : QStringLiteral("false")}
                     .join(QLatin1Char(':')));
  }
  return parts.join(QLatin1Char(','));
}

QCoro::Task<> BranchContextNotifier::switchBranch(QString id) {
  if (state().isBranchLocked) co_return;
  // Only an offered branch can be chosen; an unknown id is ignored without a message.
  const LocationModel* location = findById(state().availableBranches, id);
  if (!location) co_return;
  // location points into the current state's list, so its name and type are copied over before
  // setState() replaces that state.
  BranchContextState next = state();
  next.currentLocationId = id;
  next.activeLocationName = displayName(*location);
  next.activeLocationType = location->type;
  next.isMultiBranchView = false;
  setState(std::move(next));
  Preferences& prefs = m_ref.read(preferencesProvider);
  // The switch already stands at this point; a failed write costs only the memory of it. The id
  // goes under both keys because initialize() reads the second when the first is absent.
  if (!prefs.setLastSelectedBranchId(id) || !prefs.setActiveLocationId(id)) {
    qCWarning(lcBranch) << "[BranchContext] The chosen branch could not be remembered";
  }
}

// Only the id is taken from the argument; name and type come from the offered list.
QCoro::Task<> BranchContextNotifier::switchLocation(LocationModel location) { return switchBranch(location.id); }

QCoro::Task<> BranchContextNotifier::switchToAllBranches() {
  if (state().isBranchLocked) co_return;
  // Employees work in their own branches only; the all-branches view is not theirs.
  const UserModel* user = signedInUser(m_ref.read(authProvider).state());
  if (user && user->role == QLatin1String("employee")) co_return;
  // The id, name and type are cleared together with turning the view on, so listeners do not see
  // an all-branches state that still names one branch.
  setState(state().copyWith({.isMultiBranchView = true, .clearCurrentLocationId = true}));
  Preferences& prefs = m_ref.read(preferencesProvider);
  // With neither key left, the next initialize() finds no remembered branch and chooses the
  // all-branches view again where several branches are offered.
  if (!prefs.removeLastSelectedBranchId() || !prefs.removeActiveLocationId()) {
    qCWarning(lcBranch) << "[BranchContext] The remembered branch could not be removed";
  }
}

void BranchContextNotifier::clearForSignOut() {
  // Comes first, so that an initialisation still waiting for its list cannot put the previous
  // user's branches back after the state is cleared.
  m_initializations.supersede();
  // The shared location list may still hold the previous user's locations; this makes the next
  // signed-in initialisation load it anew even though it is not empty.
  m_reloadForNextUser = true;
  setState(BranchContextState{.isMultiBranchEnabled = m_ref.read(isMultiBranchEnabledProvider), .isLoading = false});
}

void BranchContextNotifier::noteLocationList(const LocationsState& list) {
  if (!list.locations.isEmpty()) {
    m_locationLoadFailed = false;
  } else if (!list.isLoading && list.errorMessage) {
    m_locationLoadFailed = true;
  }
}

void BranchContextNotifier::retryFailedLocationLoad() {
  // The flag is not lowered here but in noteLocationList() once locations arrive, so a retry that
  // fails again is repeated at the next online report.
  if (!m_locationLoadFailed || !signedInUser(m_ref.read(authProvider).state())) return;
  qCInfo(lcBranch) << "[BranchContext] The back end is reachable again: loading the location list";
  runDetached(refreshBranches(), "[BranchContext] location list after the back end returned");
}

// No list given means: take the one locationsProvider holds, loading it if need be.
QCoro::Task<> BranchContextNotifier::refreshBranches() { return initializeFromSession(std::nullopt); }

QCoro::Task<> BranchContextNotifier::updateBranches(QList<LocationModel> locations) {
  return initializeFromSession(std::move(locations));
}

QCoro::Task<> BranchContextNotifier::initializeFromSession(std::optional<QList<LocationModel>> given) {
  // Guards the wait below: the notifier may be gone when the load returns, and then no member may
  // be touched.
  const OperationGuard alive = guard();
  Ref ref = m_ref;
  const AuthState& auth = ref.read(authProvider).state();
  const UserModel* current = signedInUser(auth);
  if (!current) {
    // Nobody signed in (also right after a sign-out): nothing of a previous user's
    // branches is kept, and no initialisation still running applies its result.
    m_initializations.supersede();
    setState(BranchContextState{.isMultiBranchEnabled = ref.read(isMultiBranchEnabledProvider), .isLoading = false});
    co_return;
  }
  // Copied because current points into the auth provider's state, which can change while the list
  // loads.
  const UserModel user = *current;

  QList<LocationModel> locations;
  if (given) {
    locations = std::move(*given);
  } else {
    LocationsNotifier& list = ref.read(locationsProvider);
    // Taken and lowered in one step before the wait, so an overlapping run does not force a second
    // reload.
    const bool force = std::exchange(m_reloadForNextUser, false);
    // A list already being loaded is not requested here; if it is still empty below, initialize()
    // waits for loadLocations() itself.
    if (force || (list.state().locations.isEmpty() && !list.state().isLoading)) {
      co_await list.loadLocations(force);
      if (alive.lost()) co_return;
    }
    locations = ref.read(locationsProvider).state().locations;
  }
  co_await initialize(user.allowedBranchIds, ref.read(isMultiBranchEnabledProvider), std::move(locations), user.role,
                      user.branchId);
}

QCoro::Task<> BranchContextNotifier::initialize(QStringList allowedBranchIds, bool isMultiBranchEnabled,
                                                QList<LocationModel> locations, QString role,
                                                std::optional<QString> homeBranchId) {
  // Of overlapping initialisations the one started last decides.
  const OperationGuard latest = guard(m_initializations);
  Ref ref = m_ref;
  // Only the loading flag changes, so the old branch stays in force until the new result is
  // complete.
  setState(state().copyWith({.isLoading = true}));
  // Tried once. If the list is still empty afterwards, the result is a state without an id, named
  // "Main Branch", and no longer loading.
  if (locations.isEmpty()) {
    LocationsNotifier& list = ref.read(locationsProvider);
    co_await list.loadLocations();
    if (latest.lost()) co_return;
    locations = ref.read(locationsProvider).state().locations;
  }

  QList<LocationModel> offered = locations;
  const LocationModel* active = nullptr;
  bool multiView = false;
  bool locked = false;
  const QString home = homeBranchId.value_or(QString());

  if (role == QLatin1String("employee")) {
    // An employee may choose only the home branch and the allowed branches. A
    // record that names none of them leaves the back end's list as it is.
    QSet<QString> own(allowedBranchIds.cbegin(), allowedBranchIds.cend());
    // The home branch counts as the employee's own even when the allowed ids leave it out: home 7
    // and allowed 8 offer both.
    if (!home.isEmpty()) own.insert(home);
    if (!own.isEmpty()) {
      offered.clear();
      for (const LocationModel& l : locations) {
        if (own.contains(l.id)) offered.append(l);
      }
    }
    // Counts the allowed ids only: none or one locks the branch, two or more let the employee
    // switch. switchBranch() and switchToAllBranches() both refuse while locked.
    locked = allowedBranchIds.size() < 2;
    // Home comes first; if it is unset or not offered, the default or first offered branch takes
    // its place. The remembered choice plays no part for employees.
    if (!home.isEmpty()) active = findById(offered, home);
    if (!active) active = defaultOrFirst(offered);
  } else if (isMultiBranchEnabled && offered.size() >= 2) {
    Preferences& prefs = ref.read(preferencesProvider);
    std::optional<QString> remembered = prefs.lastSelectedBranchId();
    // The second key is read only when the first is absent; a first key that is present but
    // unusable does not fall back to it.
    if (!remembered) remembered = prefs.activeLocationId();
    if (remembered && !remembered->isEmpty() && *remembered != QLatin1String("all")) {
      active = findById(offered, *remembered);
    }
    // Nothing remembered, or a branch no longer offered, means all branches: with 9 remembered and
    // 7 and 8 offered, the result has no id and is named "All Branches".
    multiView = active == nullptr;
  } else {
    // With one location, or with multi-branch off, there is nothing to choose, so the preferences
    // are not read.
    active = defaultOrFirst(offered);
  }

  // A newer initialisation has started meanwhile: its result stands.
  if (latest.lost()) co_return;

  // Built from scratch, not by copyWith(), so no id, type or lock of the earlier state survives
  // when this result sets none.
  BranchContextState next;
  // active points into offered, so everything needed from it is copied before the list is moved
  // away below.
  if (active) next.currentLocationId = active->id;
  next.activeLocationName = multiView ? kAllBranches : (active ? displayName(*active) : kMainBranch);
  if (active) next.activeLocationType = active->type;
  next.isMultiBranchView = multiView;
  next.isMultiBranchEnabled = isMultiBranchEnabled;
  next.availableBranches = std::move(offered);
  next.isLoading = false;
  next.isBranchLocked = locked;
  setState(std::move(next));
}

// Connects a new holder to its three sources and starts its first initialisation.
struct BranchContextWiring {
  static void attach(BranchContextNotifier& notifier, Ref& ref) {
    BranchContextNotifier* n = &notifier;
    const OperationGuard alive = notifier.guard();
    const Ref r = ref;

    // The starting values are recorded before the listeners are connected, so a first notice that
    // brings nothing new does not start an initialisation.
    n->m_lastSignature = BranchContextNotifier::signatureOf(r.read(locationsProvider).state().locations);
    n->m_lastUserId = signedInUserId(r.read(authProvider).state());
    n->m_lastMultiBranch = r.read(isMultiBranchEnabledProvider);
    // The list's first load may already have failed (offline, refused at once).
    n->noteLocationList(r.read(locationsProvider).state());

    r.listen(locationsProvider, [r, n, alive] {
      if (alive.lost()) return;
      n->noteLocationList(r.read(locationsProvider).state());
      const QList<LocationModel> locations = r.read(locationsProvider).state().locations;
      const QString signature = BranchContextNotifier::signatureOf(locations);
      // The provider also reports changes such as the loading flag; without this test, each load
      // started by an initialisation could set off another one.
      if (signature == n->m_lastSignature) return;
      // Stored for an empty list too: the emptying itself leaves the context alone, but the same
      // locations coming back afterwards count as a change and initialise it again.
      n->m_lastSignature = signature;
      if (!locations.isEmpty()) runDetached(n->updateBranches(locations), "[BranchContext] list change");
    });
    r.listen(authProvider, [r, n, alive] {
      if (alive.lost()) return;
      const std::optional<QString> id = signedInUserId(r.read(authProvider).state());
      // Auth changes that keep the same user are passed over. A sign-in in progress reads as no
      // user, so its completion is what counts as the change.
      if (id == n->m_lastUserId) return;
      // Raised before refreshBranches(), which returns early when nobody is signed in and so
      // leaves the flag standing for the next user.
      if (n->m_lastUserId && !id) n->m_reloadForNextUser = true;
      n->m_lastUserId = id;
      runDetached(n->refreshBranches(), "[BranchContext] user change");
    });
    r.listen(signOutNoticeProvider, [n, alive] {
      if (!alive.lost()) n->clearForSignOut();
    });
    r.listen(isMultiBranchEnabledProvider, [r, n, alive] {
      if (alive.lost()) return;
      const bool enabled = r.read(isMultiBranchEnabledProvider);
      if (enabled == n->m_lastMultiBranch) return;
      n->m_lastMultiBranch = enabled;
      runDetached(n->refreshBranches(), "[BranchContext] multi-branch change");
    });

    // The report that the network is back (the one that sends the waiting sales)
    // also retries a location list that could not be loaded: without it no
    // request would carry the branch for the rest of the run.
    n->m_networkListener = NetworkService::instance().connectionStatusStream().listen([n, alive](bool online) {
      if (online && !alive.lost()) n->retryFailedLocationLoad();
    });

    // Started after all listeners are connected, so changes that its own loading brings about are
    // heard.
    runDetached(n->initializeFromSession(std::nullopt), "[BranchContext] first initialisation");
  }
};

const Provider<BranchContextNotifier> branchContextProvider("branchContextProvider", [](Ref& ref) {
  auto notifier = std::make_shared<BranchContextNotifier>(ref);
  // Wired only once the notifier is complete, since attaching already reads its state and starts a
  // coroutine on it.
  BranchContextWiring::attach(*notifier, ref);
  return notifier;
});

const Provider<BranchContextNotifier>& activeLocationProvider = branchContextProvider;

const Provider<ActiveLocationIdSource> activeBranchIdProvider("activeBranchIdProvider", [](Ref& ref) {
  const Ref reader = ref;
  auto source = std::make_shared<ActiveLocationIdSource>(
      [reader] { return reader.read(branchContextProvider).state().currentLocationId; },
      [reader](QString id) { return reader.read(branchContextProvider).switchBranch(std::move(id)); });
  // Tell the source's listeners only when the id itself changes, not on every
  // change of the context (names, the list being loaded).
  auto last = std::make_shared<std::optional<QString>>(reader.read(branchContextProvider).state().currentLocationId);
  ActiveLocationIdSource* raw = source.get();
  ref.listen(branchContextProvider, [reader, last, raw] {
    std::optional<QString> now = reader.read(branchContextProvider).state().currentLocationId;
    // last is shared with the listener so it persists between calls. Renaming branch 7 stops here;
    // switching from 7 to 8, or from 7 to all branches (no id), is passed on once.
    if (now == *last) return;
    *last = std::move(now);
    raw->activeLocationChanged();
  });
  return source;
});

Override activeLocationFromBranchContext() {
  // One source for the header and the features: a test scope that puts a branch of
  // its own in place of activeBranchIdProvider has the header follow it too.
  return activeLocationIdProvider.overrideWith([](Ref& ref) { return ref.readShared(activeBranchIdProvider); });
}
