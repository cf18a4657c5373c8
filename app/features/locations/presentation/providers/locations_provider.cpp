/*
 * Keeps the full list of locations with its type filter and search, and carries out changes to
 * locations. The first load and the reload after a change share fetchList, which stores a fresh
 * list itself but returns a failure as text, so that one caller can show an error and the other a
 * warning. The four changes go through applyChange, which waits for the back end and then reloads.
 * The guards stop operations cut off by a reset from writing to the state.
 */
#include "features/locations/presentation/providers/locations_provider.h"

#include "features/locations/domain/location_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcLocations, "kavori.locations")

LocationsState LocationsState::copyWith(const Changes& c) const {
  LocationsState next = *this;
  if (c.locations) next.locations = *c.locations;
  if (c.isLoading) next.isLoading = *c.isLoading;
  // This message and the warning below are replaced each time, so a change of filter or search
  // also clears both.
  next.errorMessage = c.errorMessage;
  if (c.filterType) next.filterType = *c.filterType;
  if (c.searchQuery) next.searchQuery = *c.searchQuery;
  next.warningMessage = c.warningMessage;
  return next;
}

QList<LocationModel> LocationsState::filteredLocations() const {
  // A location must pass the type filter and, unless the search is empty, contain the search text
  // in its name, address or phone, whatever the case: "main" finds "Main Street". The search is
  // not trimmed, so blanks count.
  const QString query = searchQuery.toLower();
  QList<LocationModel> out;
  for (const LocationModel& l : locations) {
    if (filterType != QLatin1String("ALL") && l.type != filterType) continue;
    if (!query.isEmpty() && !l.name.toLower().contains(query) && !l.address.toLower().contains(query) &&
        !l.phone.toLower().contains(query)) {
      continue;
    }
    out.append(l);
  }
  return out;
}

LocationsNotifier::LocationsNotifier(std::shared_ptr<LocationRepository> repository)
    : m_repository(std::move(repository)) {}

LocationsNotifier::~LocationsNotifier() = default;

QCoro::Task<> LocationsNotifier::loadLocations(bool force) {
  // A second call returns at once without waiting for the running load, even when forced.
  if (m_loadRunning) co_return;
  // An empty list does not count as loaded, so an unforced call fetches again.
  if (!force && !state().locations.isEmpty()) co_return;
  const OperationGuard alive = guard();
  m_loadRunning = true;
  setState(state().copyWith({.isLoading = true}));
  const std::optional<QString> failure = co_await fetchList(alive);
  // The running flag is left alone here: reset has already cleared it, and a newer load may have
  // set it since.
  if (alive.lost()) co_return;
  // On success nothing is left to store, as fetchList has set the list and ended the loading
  // state.
  if (failure) {
    setState(state().copyWith({.isLoading = false, .errorMessage = ErrorText::withoutTypePrefixes(*failure)}));
  }
  m_loadRunning = false;
}

// After a change the back end accepted: a fresh list, or, when only that reload
// fails, the old list with a warning (the change itself stays reported as done).
QCoro::Task<> LocationsNotifier::reloadAfterChange() {
  const OperationGuard alive = guard();
  const std::optional<QString> failure = co_await fetchList(alive);
  if (alive.lost() || !failure) co_return;
  qCWarning(lcLocations) << "Location change saved, but reloading the list failed:" << *failure;
  setState(state().copyWith({.isLoading = false, .warningMessage = *failure}));
}

// Takes the caller's guard, so that both judge by the same operation. An empty result means
// success, or a reply that came too late to be stored.
QCoro::Task<std::optional<QString>> LocationsNotifier::fetchList(OperationGuard alive) {
  const auto repository = m_repository;
  try {
    QList<LocationModel> list = co_await repository->getLocations();
    // Storing the list passes no messages, which clears an earlier error or warning.
    if (!alive.lost()) setState(state().copyWith({.locations = std::move(list), .isLoading = false}));
  } catch (const std::exception& e) {
    co_return ErrorText::of(e);
  }
  co_return std::nullopt;
}

namespace {

// Awaits the request and keeps its result in `out`, which the awaiting caller owns.
QCoro::Task<> keepResult(QCoro::Task<LocationModel> request, LocationModel& out) { out = co_await std::move(request); }

}  // namespace

// One change made by the back end: loading while it runs; a refusal becomes the
// error text (the failure's whole text) and goes on to the caller; an accepted
// change reloads the list.
QCoro::Task<> LocationsNotifier::applyChange(QCoro::Task<> request) {
  // The request is already running when it arrives here, since QCoro tasks start when called.
  const OperationGuard alive = guard();
  setState(state().copyWith({.isLoading = true}));
  try {
    co_await std::move(request);
  } catch (const std::exception& e) {
    if (!alive.lost()) setState(state().copyWith({.isLoading = false, .errorMessage = ErrorText::of(e)}));
    // Passed on even when the guard is lost, so the caller still learns that its change failed.
    throw;
  }
  // After a reset the accepted change still counts as done, but no list is fetched.
  if (!alive.lost()) co_await reloadAfterChange();
}

QCoro::Task<LocationModel> LocationsNotifier::createLocation(OrderedJson body) {
  const auto repository = m_repository;
  LocationModel created;
  // The reference to the local result stays valid because this coroutine waits until applyChange
  // is done. A refusal throws here, so the blank location is not returned.
  co_await applyChange(keepResult(repository->createLocation(std::move(body)), created));
  co_return created;
}

QCoro::Task<LocationModel> LocationsNotifier::updateLocation(QString id, OrderedJson body) {
  const auto repository = m_repository;
  LocationModel updated;
  co_await applyChange(keepResult(repository->updateLocation(std::move(id), std::move(body)), updated));
  co_return updated;
}

QCoro::Task<> LocationsNotifier::setDefaultLocation(QString id) {
  const auto repository = m_repository;
  LocationModel madeDefault;  // the reply is not used: the list reload shows the change
  co_await applyChange(keepResult(repository->setDefaultLocation(std::move(id)), madeDefault));
}

QCoro::Task<> LocationsNotifier::deactivateLocation(QString id) {
  const auto repository = m_repository;
  co_await applyChange(repository->deleteLocation(std::move(id)));
}

// Sends no request: filteredLocations applies the type to the list already held.
void LocationsNotifier::setFilterType(QString type) { setState(state().copyWith({.filterType = std::move(type)})); }

void LocationsNotifier::setSearchQuery(QString query) { setState(state().copyWith({.searchQuery = std::move(query)})); }

void LocationsNotifier::reset() {
  // Operations are dropped before the state is blanked, so a reply still on its way cannot fill it
  // again.
  dropOperations();
  // Without this, a reset during a load would leave the flag set and later loads would return at
  // once.
  m_loadRunning = false;
  setState(LocationsState{});
}

const Provider<LocationsNotifier> locationsProvider(
    "locationsProvider", [](Ref& ref) -> std::shared_ptr<LocationsNotifier> {
      ref.watch(locationRepositoryProvider);
      auto notifier = std::make_shared<LocationsNotifier>(ref.readShared(locationRepositoryProvider));
      // The listener gets a bare pointer, so it does not itself keep the notifier alive.
      LocationsNotifier* held = notifier.get();
      ref.listen(signOutNoticeProvider, [held] { held->reset(); });
      runDetached(notifier->loadLocations(), "locationsProvider.loadLocations");
      return notifier;
    });
