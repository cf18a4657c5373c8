#pragma once

// The one shared quotation list: pages of 20 under the filters the screens set
// (the paged document list shared with the invoices), and every change of a
// quotation the screens make (create, edit, status, delete, conversion into an
// invoice, reactivation), kept in step with the back end's answer. Loads never
// throw (a failure ends in status error, the list kept). An edit and a
// reactivation set the error state and pass the failure on; the other changes
// report only through the state and their result.
//
// Of overlapping list requests only the latest applies its reply.

#include "features/quotations/data/models/quotation_model.h"

#include "core/providers/provider.h"
#include "shared/providers/paged_document_list.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QuotationRepository;

using QuotationStatus = PagedListStatus;

struct QuotationState : PagedListFields {
  GrowingList<QuotationModel> quotations{};
  // The quotation the last successful addQuotation made.
  std::optional<QuotationModel> lastCreated{};
};

using QuotationFilters = PagedListFilters;

// The values of a new quotation the save page hands over: the quotation as the
// preview shows it, issued now and expiring in 30 days unless given. Only what
// the create body holds is sent (QuotationRepository::createBody).
struct QuotationValues : QuotationModel {
  QuotationValues();
  explicit QuotationValues(const QuotationModel& shown) : QuotationModel(shown) {}
};

using QuotationConversion = DocumentConversion;

class QuotationNotifier : public PagedDocumentListHolder<QuotationState, QuotationModel, &QuotationState::quotations> {
 public:
  explicit QuotationNotifier(std::shared_ptr<QuotationRepository> repository);
  ~QuotationNotifier() override;

  QCoro::Task<> fetchQuotations();
  // The next page under the same filters, appended; nothing while a load or a
  // next page runs or when no more pages exist.
  QCoro::Task<> fetchNextQuotations();

  // The created quotation comes first in the list, whatever the sort; none on
  // a failure (never thrown).
  QCoro::Task<std::optional<QuotationModel>> addQuotation(QuotationValues values);
  // PUT with the body as given. Throws a failure while the holder lives.
  QCoro::Task<std::optional<QuotationModel>> editQuotation(QString id, OrderedJson fields);
  // None on a failure (never thrown).
  QCoro::Task<std::optional<QuotationModel>> changeQuotationStatus(QString id, QString status);
  // True when the back end deleted it; never throws.
  QCoro::Task<bool> removeQuotation(QString id);
  // Converts, then reloads page 1; never throws.
  QCoro::Task<QuotationConversion> convertToInvoice(QString id);
  // The list is left as it is. Throws a failure while the holder lives.
  QCoro::Task<> activateQuotation(QString id);

  // The document discount an addQuotation sends: a percentage one worked out
  // over the lines by the totals function the forms use.
  [[nodiscard]] static double discountAmount(const QuotationValues& values);

 protected:
  QCoro::Task<QList<QuotationModel>> loadPage(PagedListQuery query) override;

 private:
  std::shared_ptr<QuotationRepository> m_repository;
};

// Auto-disposed: dropped when no screen watches the list any longer.
extern const Provider<QuotationNotifier> quotationProvider;
// One quotation's history log, auto-disposed.
extern const FutureProviderFamily<QList<QuotationHistoryModel>, QString> quotationHistoryProvider;
