/*
 * Feeds one supplier's summary and statement from the account repository into two notifiers, each
 * made per supplier id by a provider family. Creating either one starts its first read at once,
 * detached, so a view finds a read under way without asking for it. The summary notifier handles
 * its own request and state, while the statement notifier hands paging to its base class and
 * supplies the page read, the filter and the failure text.
 */
#include "features/vendors/presentation/providers/vendor_account_provider.h"

#include "features/vendors/domain/vendor_account_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"

#include <exception>

namespace {

QCoro::Task<VendorLedgerHolder::Page> vendorLedgerPageOf(std::shared_ptr<VendorAccountRepository> repository,
                                                         QString vendorId, int page) {
  QCoro::Task<QList<VendorLedgerEntryModel>> request = repository->getVendorLedger(std::move(vendorId), page);
  VendorLedgerHolder::Page out;
  out.records = co_await std::move(request);
  // A full page is taken as the sign that more follow: 50 entries give true, 37 give false. A
  // statement of exactly 50 entries therefore costs one extra read, whose empty page ends the
  // paging.
  out.more = out.records.size() == VendorAccountRepository::kLedgerPageSize;
  co_return out;
}

}  // namespace

QString toString(VendorDetailStatus status) {
  switch (status) {
    case VendorDetailStatus::initial:
      return QStringLiteral("VendorDetailStatus.initial");
    case VendorDetailStatus::loading:
      return QStringLiteral("VendorDetailStatus.loading");
    case VendorDetailStatus::loaded:
      return QStringLiteral("VendorDetailStatus.loaded");
    case VendorDetailStatus::error:
      return QStringLiteral("VendorDetailStatus.error");
  }
  // Reached only by a value outside the enumerators; the result is then a null string.
  return {};
}

VendorDetailState VendorDetailState::copyWith(VendorDetailStatus next, std::optional<VendorDetailModel> newData,
                                              std::optional<QString> newError) const {
  VendorDetailState out = *this;
  out.status = next;
  if (newData) out.data = std::move(newData);
  if (newError) out.errorMessage = std::move(newError);
  return out;
}

VendorDetailNotifier::VendorDetailNotifier(std::shared_ptr<VendorAccountRepository> repository)
    : m_repository(std::move(repository)) {}

VendorDetailNotifier::~VendorDetailNotifier() = default;

QCoro::Task<> VendorDetailNotifier::fetchDetail(QString vendorId) {
  // Taken before the request, so that a later fetchDetail makes this one lost. Each path after the
  // wait tests it before touching the state.
  const OperationGuard latest = guard(m_reads);
  // The coroutine's own copy keeps the repository alive until the reply, even if the notifier is
  // gone by then.
  const auto repository = m_repository;
  setState(state().copyWith(VendorDetailStatus::loading));
  try {
    // Called inside the try, so a failure thrown before the first suspension ends in status error
    // too.
    QCoro::Task<VendorDetailModel> request = repository->getVendorDetail(std::move(vendorId));
    VendorDetailModel detail = co_await std::move(request);
    if (latest.lost()) co_return;
    setState(state().copyWith(VendorDetailStatus::loaded, std::move(detail)));
  } catch (const std::exception& e) {
    if (latest.lost()) co_return;
    QString text = ErrorText::of(e);
    text.remove(QStringLiteral("ApiException:"));
    setState(state().copyWith(VendorDetailStatus::error, std::nullopt, text));
  }
}

const ProviderFamily<VendorDetailNotifier, QString> vendorDetailProvider(
    "vendorDetailProvider",
    [](Ref& ref, const QString& id) -> std::shared_ptr<VendorDetailNotifier> {
      ref.watch(vendorAccountRepositoryProvider);
      auto notifier = std::make_shared<VendorDetailNotifier>(ref.readShared(vendorAccountRepositoryProvider));
      // A QCoro task runs at once up to its first real suspension, so the status is already
      // loading when the notifier is handed out.
      runDetached(notifier->fetchDetail(id), "vendorDetailProvider.fetchDetail");
      return notifier;
    },
    ProviderOptions{.autoDispose = true});

VendorLedgerNotifier::VendorLedgerNotifier(std::shared_ptr<VendorAccountRepository> repository, QString vendorId)
    : m_repository(std::move(repository)), m_vendorId(std::move(vendorId)) {}

VendorLedgerNotifier::~VendorLedgerNotifier() = default;

QCoro::Task<> VendorLedgerNotifier::refresh() { co_await loadFirstPage(m_vendorId); }

QCoro::Task<> VendorLedgerNotifier::fetchNextPage() { co_await loadNextPage(); }

// Not a coroutine itself: it copies m_repository into the arguments of vendorLedgerPageOf, so the
// running read never goes back to this notifier.
QCoro::Task<VendorLedgerHolder::Page> VendorLedgerNotifier::fetchPage(QString vendorId, int page) {
  return vendorLedgerPageOf(m_repository, std::move(vendorId), page);
}

QString VendorLedgerNotifier::failureText(const std::exception& failure) const {
  return ErrorText::userMessage(failure);
}

const ProviderFamily<VendorLedgerNotifier, QString> vendorLedgerProvider(
    "vendorLedgerProvider",
    [](Ref& ref, const QString& id) -> std::shared_ptr<VendorLedgerNotifier> {
      ref.watch(vendorAccountRepositoryProvider);
      auto notifier = std::make_shared<VendorLedgerNotifier>(ref.readShared(vendorAccountRepositoryProvider), id);
      runDetached(notifier->refresh(), "vendorLedgerProvider.refresh");
      return notifier;
    },
    ProviderOptions{.autoDispose = true});
