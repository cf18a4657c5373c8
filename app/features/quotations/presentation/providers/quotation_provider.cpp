#include "features/quotations/presentation/providers/quotation_provider.h"

#include "features/quotations/domain/repositories/quotation_repository.h"

#include "core/services/time_sync_service.h"
#include "shared/models/document_form_totals.h"
#include "shared/models/document_pricing.h"

#include <exception>

namespace {

QString failureText(const std::exception& e) { return PagedDocumentList::failureText(e); }

}  // namespace

QuotationValues::QuotationValues()
    : issueDate(TimeSyncService::instance().nowLocal()), expiryDate(issueDate.addDays(30)) {}

QuotationNotifier::QuotationNotifier(std::shared_ptr<QuotationRepository> repository)
    : m_repository(std::move(repository)) {}

QuotationNotifier::~QuotationNotifier() = default;

QCoro::Task<QList<QuotationModel>> QuotationNotifier::loadPage(PagedListQuery query) {
  const auto repository = m_repository;
  QCoro::Task<QList<QuotationModel>> request = repository->getQuotations(query);
  co_return co_await std::move(request);
}

QCoro::Task<> QuotationNotifier::fetchQuotations() { co_await loadFirstPage(); }

QCoro::Task<> QuotationNotifier::fetchNextQuotations() { co_await loadNextPage(); }

QCoro::Task<> QuotationNotifier::applyFilters(QuotationFilters filters) { co_await applyListFilters(filters); }

QCoro::Task<> QuotationNotifier::clearFilters() { co_await clearListFilters(); }

double QuotationNotifier::discountAmount(const QuotationValues& v) {
  if (v.discountType != QLatin1String("percentage")) return v.discount;
  return DocumentTotals::compute(DocumentTotals::formInput(v.items, v.discountPercentage, true, 0, false, nullptr))
      .discount;
}

QCoro::Task<std::optional<QuotationModel>> QuotationNotifier::addQuotation(QuotationValues v) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  submitting();
  QuotationModel q;
  q.status = QStringLiteral("draft");
  q.customerId = v.customerId;
  q.issueDate = v.issueDate;
  q.expiryDate = v.expiryDate;
  copyDocumentPricing(v, q);
  q.discount = discountAmount(v);
  q.serviceCharge = v.serviceCharge;
  q.notes = v.notes;
  q.terms = v.terms;
  q.repairId = v.repairId;
  try {
    QCoro::Task<QuotationModel> request = repository->createQuotation(q);
    QuotationModel created = co_await std::move(request);
    if (alive.lost()) co_return created;
    // First whatever the sort; a list reply still under way belongs to the
    // list before this change.
    m_listRequests.supersede();
    QuotationState next = state();
    next.quotations.prepend(created);
    next.status = QuotationStatus::success;
    next.lastCreated = created;
    setState(std::move(next));
    announceChange();
    co_return created;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(failureText(e));
    co_return std::nullopt;
  }
}

QCoro::Task<std::optional<QuotationModel>> QuotationNotifier::editQuotation(QString id, OrderedJson fields) {
  const auto repository = m_repository;
  return replaceFromReply([repository, id, fields]() { return repository->updateQuotation(id, fields); }, true);
}

QCoro::Task<std::optional<QuotationModel>> QuotationNotifier::changeQuotationStatus(QString id, QString status) {
  const auto repository = m_repository;
  return replaceFromReply([repository, id, status]() { return repository->updateQuotationStatus(id, status); }, false);
}

QCoro::Task<bool> QuotationNotifier::removeQuotation(QString id) {
  const auto repository = m_repository;
  return removeFromReply([repository, id]() { return repository->deleteQuotation(id); }, id);
}

QCoro::Task<QuotationConversion> QuotationNotifier::convertToInvoice(QString id) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  submitting();
  try {
    QCoro::Task<> request = repository->convertQuotation(id);
    co_await std::move(request);
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(failureText(e));
    co_return QuotationConversion::failed;
  }
  if (alive.lost()) co_return QuotationConversion::converted;
  // The new invoice is news to the invoice list (and the figures).
  announceChange();
  QCoro::Task<> reload = fetchQuotations();
  co_await std::move(reload);
  if (alive.lost()) co_return QuotationConversion::converted;
  co_return state().status == QuotationStatus::error ? QuotationConversion::convertedListNotReloaded
                                                     : QuotationConversion::converted;
}

QCoro::Task<> QuotationNotifier::activateQuotation(QString id) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  submitting();
  try {
    QCoro::Task<> request = repository->activateQuotation(id);
    co_await std::move(request);
    if (alive.lost()) co_return;
    PagedListChanges done;
    done.status = QuotationStatus::success;
    change(done);
    announceChange();
  } catch (const std::exception& e) {
    if (alive.lost()) co_return;
    failed(failureText(e));
    throw;
  }
}

void QuotationNotifier::reset() { resetList(); }

const Provider<QuotationNotifier> quotationProvider(
    "quotationProvider",
    [](Ref& ref) -> std::shared_ptr<QuotationNotifier> {
      ref.watch(quotationRepositoryProvider);
      auto notifier = std::make_shared<QuotationNotifier>(ref.readShared(quotationRepositoryProvider));
      // Its own changes are announced to the other readers of the documents;
      // theirs read the list again.
      notifier->bindNotices(ref, "QuotationNotifier.dataChanged", DataTopic::documents, &quotationProvider);
      return notifier;
    },
    ProviderOptions{.autoDispose = true});

namespace {

QCoro::Task<QList<QuotationHistoryModel>> loadHistory(Ref ref, QString id) {
  const auto repository = ref.readShared(quotationRepositoryProvider);
  co_return co_await repository->getQuotationHistory(id);
}

}  // namespace

const FutureProviderFamily<QList<QuotationHistoryModel>, QString> quotationHistoryProvider(
    "quotationHistoryProvider", loadHistory, ProviderOptions{.autoDispose = true});
