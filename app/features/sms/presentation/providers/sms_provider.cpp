/*
 * Loads the SMS quota and pages through the message log, holding both as state that screens listen
 * to. Each log load writes a fresh copy of the state twice: once as it starts, then with the page
 * or the failure. Since a reply may arrive after the search has changed, a load takes a guard
 * before it waits and checks it before it writes. The isLoading flag keeps loads from overlapping,
 * and a new search gets past it by resetting the whole state.
 */
#include "features/sms/presentation/providers/sms_provider.h"

#include "features/sms/data/repositories/sms_repository_impl.h"
#include "features/sms/domain/sms_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"

#include <exception>
#include <type_traits>

// The empty constructor that Changes declares is what satisfies this; removing it stops the build
// here.
static_assert(!std::is_aggregate_v<SmsLogsState::Changes>, "passed to copyWith in coroutines: not an aggregate");

namespace {

QCoro::Task<SmsQuotaModel> smsLoadQuota(Ref ref) {
  const std::shared_ptr<SmsRepository> repository = ref.readShared(smsRepositoryProvider);
  co_return co_await repository->getQuota();
}

}  // namespace

const FutureProvider<SmsQuotaModel> smsQuotaProvider("smsQuotaProvider", &smsLoadQuota,
                                                     ProviderOptions{.autoDispose = true});

SmsLogsState SmsLogsState::copyWith(const Changes& c) const {
  SmsLogsState next = *this;
  if (c.logs) next.logs = *c.logs;
  if (c.page) next.page = *c.page;
  if (c.search) next.search = *c.search;
  if (c.isLoading) next.isLoading = *c.isLoading;
  if (c.hasMore) next.hasMore = *c.hasMore;
  if (c.errorMessage) next.errorMessage = c.errorMessage;
  // Runs after the assignment above, so clearing wins when a change both sets and clears the
  // message.
  if (c.clearErrorMessage) next.errorMessage.reset();
  return next;
}

SmsLogsNotifier::SmsLogsNotifier(std::shared_ptr<SmsRepository> repository) : m_repository(std::move(repository)) {}

SmsLogsNotifier::~SmsLogsNotifier() = default;

QCoro::Task<> SmsLogsNotifier::loadLogs(bool refresh) {
  if (state().isLoading) co_return;
  if (!refresh && !state().hasMore) co_return;
  // The search and the page are fixed before the wait, so the request and the page number stored
  // later belong together. After page 3 lands, page becomes 4; a refresh asks for page 1 and
  // leaves 2.
  const int page = refresh ? 1 : state().page;
  const QString search = state().search;
  const OperationGuard latest = guard(m_requests);
  const std::shared_ptr<SmsRepository> repository = m_repository;
  SmsLogsState::Changes starting;
  starting.isLoading = true;
  starting.clearErrorMessage = true;
  setState(state().copyWith(starting));
  try {
    QCoro::Task<QList<SmsLogModel>> request = repository->getLogs(page, search);
    QList<SmsLogModel> reply = co_await std::move(request);
    if (latest.lost()) co_return;
    SmsLogsState::Changes landed;
    // The size is read before the reply is moved from on the next line. With 40 messages in all,
    // pages 1 and 2 are full, so page 3 is asked for, comes back empty and ends the paging.
    landed.hasMore = reply.size() == SmsRepositoryImpl::kLogPageSize;
    landed.logs = refresh ? std::move(reply) : state().logs + reply;
    landed.page = page + 1;
    landed.isLoading = false;
    setState(state().copyWith(landed));
  } catch (const std::exception& e) {
    // A failure of a superseded request must not put its error on the new search.
    if (latest.lost()) co_return;
    SmsLogsState::Changes failed;
    failed.isLoading = false;
    failed.errorMessage = ErrorText::withoutTypePrefixes(ErrorText::of(e));
    setState(state().copyWith(failed));
  }
}

void SmsLogsNotifier::updateSearch(const QString& text) {
  // Must come before loadLogs(), which takes its guard from the same m_requests: the old load is
  // then lost and the new one is not. The fresh state has isLoading false, without which
  // loadLogs() would return at once.
  m_requests.supersede();
  SmsLogsState next;
  next.search = text;
  setState(next);
  runDetached(loadLogs(true), "SmsLogsNotifier.updateSearch");
}

const Provider<SmsLogsNotifier> smsLogsStateProvider(
    "smsLogsStateProvider",
    [](Ref& ref) -> std::shared_ptr<SmsLogsNotifier> {
      ref.watch(smsRepositoryProvider);
      auto notifier = std::make_shared<SmsLogsNotifier>(ref.readShared(smsRepositoryProvider));
      // The fresh state has page 1 and hasMore set, so a plain load passes both checks and fetches
      // the first page.
      runDetached(notifier->loadLogs(), "smsLogsStateProvider.loadLogs");
      return notifier;
    },
    ProviderOptions{.autoDispose = true});
