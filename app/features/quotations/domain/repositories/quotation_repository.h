#pragma once

// Back-end access of the quotations ("/api/v1/quotations"). Every failure of
// the back-end client passes through unchanged; a reply of the wrong shape (or
// a value of the wrong kind in a quotation) fails with std::runtime_error.

#include "features/quotations/data/models/quotation_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"
#include "shared/providers/paged_document_list.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class QuotationRepository {
 public:
  virtual ~QuotationRepository() = default;

  // GET /api/v1/quotations?page=&limit=20&sortBy= and each filter that is set;
  // the page size is always 20.
  virtual QCoro::Task<QList<QuotationModel>> getQuotations(PagedListQuery query) = 0;
  virtual QCoro::Task<QuotationModel> getQuotationDetail(QString id) = 0;
  // A missing or null "data" gives no entries.
  virtual QCoro::Task<QList<QuotationHistoryModel>> getQuotationHistory(QString id) = 0;
  // POST with createBody(quotation): the back end numbers it and works out its totals.
  virtual QCoro::Task<QuotationModel> createQuotation(QuotationModel quotation) = 0;
  // PUT /api/v1/quotations/<id> with the body as given.
  virtual QCoro::Task<QuotationModel> updateQuotation(QString id, OrderedJson body) = 0;
  // PATCH .../status with {"status": status}.
  virtual QCoro::Task<QuotationModel> updateQuotationStatus(QString id, QString status) = 0;
  // The replies of these three are not read.
  virtual QCoro::Task<> deleteQuotation(QString id) = 0;
  virtual QCoro::Task<> convertQuotation(QString id) = 0;
  virtual QCoro::Task<> activateQuotation(QString id) = 0;
  // POST .../share asking for a link valid 30 days; the "shareUrl" text.
  virtual QCoro::Task<QString> shareQuotation(QString id) = 0;

  // The create body: customer, dates (UTC, with milliseconds and "Z"), lines,
  // pricing, notes, terms, the service-charge switch, the billing values (null
  // when absent) and the repair link only when there is one. No id, number,
  // status or totals: the back end sets them.
  [[nodiscard]] static OrderedJson createBody(const QuotationModel& quotation);
  // The body of an edit: the create body without the repair link (the back end
  // keeps it, with the totals, the status and the active flag).
  [[nodiscard]] static OrderedJson editBody(const QuotationModel& quotation);
};

// One QuotationRepositoryImpl over the API client of apiClientProvider.
extern const Provider<QuotationRepository> quotationRepositoryProvider;
