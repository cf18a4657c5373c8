/*
 * Searches while the user types: onQueryChanged shows the loading state at once and restarts a
 * timer, and when that runs out performSearch sends the pending text. Replies come back through
 * run, which applies one only if its guard still holds and the state's query is still its text.
 * Clearing the text or signing out supersedes running requests, so a late reply cannot refill an
 * emptied search.
 */
#include "features/dashboard/presentation/providers/search_provider.h"

#include "features/dashboard/domain/dashboard_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"
#include "core/utils/clock.h"

#include <exception>

// A value not given keeps the old one, so this cannot clear results or an error; a fresh start
// needs SearchState{}.
SearchState SearchState::copyWith(SearchStatus nextStatus, std::optional<QString> nextQuery,
                                  std::optional<GlobalSearchResultModel> nextResults,
                                  std::optional<QString> nextError) const {
  SearchState s = *this;
  s.status = nextStatus;
  if (nextQuery) s.query = std::move(*nextQuery);
  if (nextResults) s.results = std::move(nextResults);
  if (nextError) s.errorMessage = std::move(nextError);
  return s;
}

SearchNotifier::SearchNotifier(std::shared_ptr<DashboardRepository> repository, const std::shared_ptr<Clock>& clock)
    : m_repository(std::move(repository)),
      m_timer(clock->timer([this] { runDetached(performSearch(m_pending), "[SearchNotifier] search"); })) {}

// The timer goes with the holder: a pause still running sends nothing.
SearchNotifier::~SearchNotifier() = default;

void SearchNotifier::onQueryChanged(const QString& text) {
  m_timer->stop();
  if (text.trimmed().isEmpty()) {
    m_requests.supersede();
    setState(SearchState{});
    return;
  }
  setState(state().copyWith(SearchStatus::loading, text));
  m_pending = text;
  m_timer->start(std::chrono::milliseconds(kDebounceMs));
}

// Not a coroutine itself, so the guard is taken at the call. The text must already be the state's
// query, as onQueryChanged makes it; otherwise run drops the outcome.
QCoro::Task<> SearchNotifier::performSearch(QString text) {
  if (text.trimmed().isEmpty()) {
    m_requests.supersede();
    setState(SearchState{});
    return []() -> QCoro::Task<> { co_return; }();
  }
  return run(guard(m_requests), this, m_repository, std::move(text));
}

QCoro::Task<> SearchNotifier::run(OperationGuard guard, SearchNotifier* self,
                                  std::shared_ptr<DashboardRepository> repository, QString text) {
  std::exception_ptr failure;
  try {
    QCoro::Task<GlobalSearchResultModel> search = repository->globalSearch(text);
    GlobalSearchResultModel results = co_await std::move(search);
    // A newer request, or a changed text, owns the state now.
    if (guard.lost() || self->state().query != text) co_return;
    self->setState(self->state().copyWith(SearchStatus::loaded, std::nullopt, std::move(results)));
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  // The guard comes first so that self is not touched once the guard is lost.
  if (guard.lost() || self->state().query != text) co_return;
  self->setState(self->state().copyWith(SearchStatus::error, std::nullopt, std::nullopt,
                                        ErrorText::withoutApiPrefix(ErrorText::of(failure))));
}

void SearchNotifier::reset() {
  // Stopped first, so no pending text is sent for the emptied state.
  m_timer->stop();
  dropOperations();
  m_requests.supersede();
  setState(SearchState{});
}

const Provider<SearchNotifier> searchProvider(
    "searchProvider",
    [](Ref& ref) {
      auto held =
          std::make_shared<SearchNotifier>(ref.readShared(dashboardRepositoryProvider), ref.readShared(clockProvider));
      // A plain pointer, so the listener does not keep the notifier alive.
      SearchNotifier* raw = held.get();
      // Nothing the previous user searched stays after a sign-out.
      ref.listen(signOutNoticeProvider, [raw] { raw->reset(); });
      return held;
    },
    ProviderOptions{true});
