#pragma once

// Every invoice and quotation of the shared lists' query, for the rankings and
// the employee cards: the same filters as the shared list state (one query),
// read in pages of 100 until a page comes back short. The records are shown as
// they arrive; a new query replaces them when its first page arrives, and of
// overlapping reads only the one started last sets the state. A failure keeps
// the records read so far beside its text. The reads follow the documents
// changed elsewhere and empty themselves at sign-out.

#include "features/invoices/data/models/invoice_model.h"
#include "features/quotations/data/models/quotation_model.h"

#include "core/network/api_types.h"
#include "core/providers/provider.h"
#include "shared/providers/paged_document_list.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class InvoiceRepository;
class QuotationRepository;

// One kind's read: the records so far, whether more pages are on their way and
// the text of a failure.
template <class Record>
struct AnalyticsDocumentsRead {
  QList<Record> records{};
  bool loading = false;
  bool started = false;  // a read of the query has begun
  std::optional<QString> error{};
  QueryParams query{};  // the query read (its first page)
};

struct AnalyticsDocumentsState {
  AnalyticsDocumentsRead<InvoiceModel> invoices{};
  AnalyticsDocumentsRead<QuotationModel> quotations{};
};

class AnalyticsDocumentsNotifier : public StateNotifier<AnalyticsDocumentsState> {
 public:
  static constexpr int kPageSize = 100;

  AnalyticsDocumentsNotifier(std::shared_ptr<InvoiceRepository> invoices, std::shared_ptr<QuotationRepository> quotes);
  ~AnalyticsDocumentsNotifier() override;

  // Reads every page of the query made from the list's filters (the one read
  // or being read already: nothing). Completes when the read has ended; never
  // fails.
  QCoro::Task<> readInvoices(PagedListFields filters);
  QCoro::Task<> readQuotations(PagedListFields filters);
  // The query of each kind read again from its first page.
  QCoro::Task<> rereadInvoices();
  QCoro::Task<> rereadQuotations();

  // Back to nothing read (sign-out); reads under way are dropped.
  void reset();
  void bindNotices(Ref& ref);

 private:
  QCoro::Task<> invoiceRead(PagedListQuery query);
  QCoro::Task<> quotationRead(PagedListQuery query);
  // Reads page after page into one kind's read, stopping at a short page, a
  // failure or a newer read.
  template <class Record, class Fetch>
  static QCoro::Task<> readPages(AnalyticsDocumentsNotifier* self, OperationGuard latest, PagedListQuery first,
                                 AnalyticsDocumentsRead<Record> AnalyticsDocumentsState::*read, Fetch fetch);

  std::shared_ptr<InvoiceRepository> m_invoiceRepository;
  std::shared_ptr<QuotationRepository> m_quotationRepository;
  PagedListFields m_invoiceFilters;
  PagedListFields m_quotationFilters;
  LatestRequest m_invoiceReads;
  LatestRequest m_quotationReads;
  std::function<void()> m_announce;
};

// Auto-disposed: the leaderboards and the employee data tab hold it.
extern const Provider<AnalyticsDocumentsNotifier> analyticsDocumentsProvider;
