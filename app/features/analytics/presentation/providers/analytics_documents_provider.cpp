/*
 * Loads all pages of the invoice and quotation lists, one request after another, and publishes the
 * state after each page. The read methods remember the filters and start only when their query
 * isn't already held; the reread methods repeat the remembered one. Both lead through invoiceRead
 * or quotationRead into the shared loop readPages. Each kind has its own request counter and its
 * own half of the state, so the two can load at the same time, while a newer read of one kind
 * takes over from the older.
 */
#include "features/analytics/presentation/providers/analytics_documents_provider.h"

#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/quotations/domain/repositories/quotation_repository.h"

#include "core/providers/detached_task.h"

#include <exception>

namespace {

PagedListQuery analyticsDocumentsQuery(const PagedListFields& filters, int page) {
  return PagedListQuery::of(filters, page, AnalyticsDocumentsNotifier::kPageSize);
}

}  // namespace

// The member pointer picks the half of the state to fill, so one loop serves both kinds. The
// arguments are taken by value because they must outlive the suspensions; a reference to a
// caller's local could dangle. After each wait the guard is asked before self is used.
template <class Record, class Fetch>
QCoro::Task<> AnalyticsDocumentsNotifier::readPages(AnalyticsDocumentsNotifier* self, OperationGuard latest,
                                                    PagedListQuery first,
                                                    AnalyticsDocumentsRead<Record> AnalyticsDocumentsState::*read,
                                                    Fetch fetch) {
  // Only the flags, error and query change here. The old records stay visible until the first new
  // page arrives, and stay for good if that page fails.
  AnalyticsDocumentsState start = self->state();
  (start.*read).loading = true;
  (start.*read).started = true;
  (start.*read).error.reset();
  (start.*read).query = first.params();
  self->setState(std::move(start));
  PagedListQuery query = first;
  bool replaced = false;
  for (;;) {
    try {
      auto request = fetch(query);
      QList<Record> page = co_await std::move(request);
      if (latest.lost()) co_return;
      // The state is copied afresh after the wait, since the other kind may have published in the
      // meantime. Writing back an earlier copy would undo its pages.
      AnalyticsDocumentsState next = self->state();
      if (!replaced) (next.*read).records.clear();
      replaced = true;
      // Only a short page ends the read: 250 records take pages of 100, 100 and 50, while exactly
      // 200 need a third, empty page.
      const bool more = page.size() == AnalyticsDocumentsNotifier::kPageSize;
      (next.*read).records += page;
      (next.*read).loading = more;
      self->setState(std::move(next));
      if (!more) co_return;
      ++query.page;
    } catch (const std::exception& e) {
      // The failure of an overtaken read is dropped, so that it can't put an error over the newer
      // read's records.
      if (latest.lost()) co_return;
      AnalyticsDocumentsState failed = self->state();
      (failed.*read).loading = false;
      (failed.*read).error = PagedDocumentList::failureText(e);
      self->setState(std::move(failed));
      co_return;
    }
  }
}

AnalyticsDocumentsNotifier::AnalyticsDocumentsNotifier(std::shared_ptr<InvoiceRepository> invoices,
                                                       std::shared_ptr<QuotationRepository> quotes)
    : m_invoiceRepository(std::move(invoices)), m_quotationRepository(std::move(quotes)) {}

AnalyticsDocumentsNotifier::~AnalyticsDocumentsNotifier() = default;

QCoro::Task<> AnalyticsDocumentsNotifier::readInvoices(PagedListFields filters) {
  const PagedListQuery first = analyticsDocumentsQuery(filters, 1);
  const AnalyticsDocumentsRead<InvoiceModel>& held = state().invoices;
  // A failed query is not held back, so asking for it again retries it. The comparison works
  // because readPages stores the parameters of page 1, which is what is built here.
  if (held.started && !held.error && held.query == first.params()) co_return;
  m_invoiceFilters = filters;
  co_await invoiceRead(first);
}

QCoro::Task<> AnalyticsDocumentsNotifier::readQuotations(PagedListFields filters) {
  const PagedListQuery first = analyticsDocumentsQuery(filters, 1);
  const AnalyticsDocumentsRead<QuotationModel>& held = state().quotations;
  if (held.started && !held.error && held.query == first.params()) co_return;
  m_quotationFilters = filters;
  co_await quotationRead(first);
}

// A reread does nothing until a first read has begun, as there are no remembered filters to
// repeat. It skips the check for a held query, because its purpose is to fetch the same one again.
QCoro::Task<> AnalyticsDocumentsNotifier::rereadInvoices() {
  if (!state().invoices.started) co_return;
  co_await invoiceRead(analyticsDocumentsQuery(m_invoiceFilters, 1));
}

QCoro::Task<> AnalyticsDocumentsNotifier::rereadQuotations() {
  if (!state().quotations.started) co_return;
  co_await quotationRead(analyticsDocumentsQuery(m_quotationFilters, 1));
}

QCoro::Task<> AnalyticsDocumentsNotifier::invoiceRead(PagedListQuery query) {
  // The copied pointer lets the fetch function hold the repository itself instead of reaching
  // through this.
  const auto repository = m_invoiceRepository;
  const auto fetch = [repository](const PagedListQuery& q) {
    InvoiceQuery page;
    // Only the shared paging and filter part is assigned; what InvoiceQuery adds keeps its initial
    // values.
    static_cast<PagedListQuery&>(page) = q;
    return repository->getInvoices(page);
  };
  const OperationGuard latest = guard(m_invoiceReads);
  QCoro::Task<> pages =
      readPages<InvoiceModel>(this, latest, std::move(query), &AnalyticsDocumentsState::invoices, fetch);
  co_await std::move(pages);
}

QCoro::Task<> AnalyticsDocumentsNotifier::quotationRead(PagedListQuery query) {
  const auto repository = m_quotationRepository;
  const auto fetch = [repository](const PagedListQuery& q) { return repository->getQuotations(q); };
  const OperationGuard latest = guard(m_quotationReads);
  QCoro::Task<> pages =
      readPages<QuotationModel>(this, latest, std::move(query), &AnalyticsDocumentsState::quotations, fetch);
  co_await std::move(pages);
}

// Clearing the state is not enough: a page still on its way would be added to the emptied records,
// so running reads are overtaken first.
void AnalyticsDocumentsNotifier::reset() {
  dropOperations();
  m_invoiceReads.supersede();
  m_quotationReads.supersede();
  setState(AnalyticsDocumentsState{});
}

void AnalyticsDocumentsNotifier::bindNotices(Ref& ref) {
  m_announce = PagedDocumentList::bindNotices(
      ref, this, [this] { reset(); },
      [this]() -> QCoro::Task<> {
        // The quotations are started on their own and the invoices' task is handed back, so
        // neither kind waits for the other.
        runDetached(rereadQuotations(), "[AnalyticsDocuments] quotations");
        return rereadInvoices();
      },
      "[AnalyticsDocuments] invoices");
}

const Provider<AnalyticsDocumentsNotifier> analyticsDocumentsProvider(
    "analyticsDocumentsProvider",
    [](Ref& ref) {
      auto held = std::make_shared<AnalyticsDocumentsNotifier>(ref.readShared(invoiceRepositoryProvider),
                                                               ref.readShared(quotationRepositoryProvider));
      held->bindNotices(ref);
      return held;
    },
    ProviderOptions{.autoDispose = true});
