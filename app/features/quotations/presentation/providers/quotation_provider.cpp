/*
 * Keeps the shared quotation list and sends the changes of a quotation to the repository. Each
 * change wraps its repository call in a lambda and gives it to a helper of the paged list holder,
 * which applies the reply to the state. loadPage() is the hook through which first and next pages
 * reach the repository. The providers at the end create the notifier and the history log.
 */
#include "features/quotations/presentation/providers/quotation_provider.h"

#include "features/quotations/domain/repositories/quotation_repository.h"

#include "shared/models/document_form_totals.h"

#include <exception>

// Issue date and expiry are derived from the same moment: an issue date of 1 March gives an expiry
// of 31 March.
QuotationValues::QuotationValues() { expiryDate = issueDate.addDays(30); }

QuotationNotifier::QuotationNotifier(std::shared_ptr<QuotationRepository> repository)
    : m_repository(std::move(repository)) {}

QuotationNotifier::~QuotationNotifier() = default;

QCoro::Task<QList<QuotationModel>> QuotationNotifier::loadPage(PagedListQuery query) {
  // The local shared_ptr lives in the coroutine frame, so the repository stays alive while the
  // request is suspended, even if the notifier is dropped.
  const auto repository = m_repository;
  QCoro::Task<QList<QuotationModel>> request = repository->getQuotations(query);
  co_return co_await std::move(request);
}

QCoro::Task<> QuotationNotifier::fetchQuotations() { co_await loadFirstPage(); }

QCoro::Task<> QuotationNotifier::fetchNextQuotations() { co_await loadNextPage(); }

// A discount of any type but "percentage" is already an amount: 15 comes back as 15. For a
// percentage the amount is computed from the lines with a tax rate of 0 and the service charge
// off, so neither plays a part in it.
double QuotationNotifier::discountAmount(const QuotationValues& v) {
  if (v.discountType != QLatin1String("percentage")) return v.discount;
  return DocumentTotals::compute(DocumentTotals::formInput(v.items, v.discountPercentage, true, 0, false, nullptr))
      .discount;
}

QCoro::Task<std::optional<QuotationModel>> QuotationNotifier::addQuotation(QuotationValues v) {
  // Copies just the QuotationModel part of the values; the status and the discount amount are then
  // overwritten, whatever the caller had set.
  QuotationModel q = v;
  q.status = QStringLiteral("draft");
  q.discount = discountAmount(v);
  const auto repository = m_repository;
  // The request captures the repository and the quotation by value, not this, so it does not
  // depend on the notifier or on the parameter still existing.
  return addFromReply([repository, q]() { return repository->createQuotation(q); },
                      [](QuotationState& next, const QuotationModel& created) { next.lastCreated = created; });
}

QCoro::Task<std::optional<QuotationModel>> QuotationNotifier::editQuotation(QString id, OrderedJson fields) {
  const auto repository = m_repository;
  // The last argument is true here and false in changeQuotationStatus(), in line with a failed
  // edit being thrown and a failed status change giving none.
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
  const auto repository = m_repository;
  return convertFromReply([repository, id]() { return repository->convertQuotation(id); });
}

QCoro::Task<> QuotationNotifier::activateQuotation(QString id) {
  const auto repository = m_repository;
  return actFromReply([repository, id]() { return repository->activateQuotation(id); });
}

// The provider hands over its own address while it is being constructed; that is allowed because
// the address is just stored or passed on, not read through, at this point.
const Provider<QuotationNotifier> quotationProvider("quotationProvider",
                                                    PagedDocumentList::holderOf(quotationRepositoryProvider,
                                                                                "QuotationNotifier.dataChanged",
                                                                                &quotationProvider),
                                                    ProviderOptions{.autoDispose = true});

const FutureProviderFamily<QList<QuotationHistoryModel>, QString> quotationHistoryProvider(
    "quotationHistoryProvider",
    &PagedDocumentList::logOf<QuotationHistoryModel, &quotationRepositoryProvider,
                              &QuotationRepository::getQuotationHistory>,
    ProviderOptions{.autoDispose = true});
