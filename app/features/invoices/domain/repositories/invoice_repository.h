#pragma once

// Back-end access of the invoices ("/api/v1/invoices"). Every failure of the
// back-end client passes through unchanged; a reply of the wrong shape (or a
// value of the wrong kind in an invoice) fails with std::runtime_error.

#include "features/invoices/data/models/invoice_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"
#include "shared/providers/paged_document_list.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// A change the back end accepted (its 2xx reply came) whose reply could not be
// read as an invoice: the change happened and must not be sent again; the
// caller reports it as done and reloads what it shows.
class InvoiceReplyUnread : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The filters of one list request; empty texts are not sent.
struct InvoiceQuery : PagedListQuery {
  InvoiceQuery() {}
};

// One payment on an invoice; the optional values are sent only when present.
struct InvoicePayment {
  double amount = 0;
  QString paymentMethod;
  std::optional<QString> cashSource;
  std::optional<QString> bankAccountId;
  std::optional<QString> chequeNumber;
  std::optional<QDateTime> chequeDate;
  std::optional<QString> chequeStatus;
  std::optional<QDateTime> paymentDate;  // none: now
};

class InvoiceRepository {
 public:
  virtual ~InvoiceRepository() = default;

  // GET /api/v1/invoices?page=&limit=&sortBy= and each filter that is set.
  virtual QCoro::Task<QList<InvoiceModel>> getInvoices(InvoiceQuery query) = 0;
  virtual QCoro::Task<InvoiceModel> getInvoiceDetail(QString id) = 0;
  virtual QCoro::Task<QList<InvoiceHistoryModel>> getInvoiceHistory(QString id) = 0;
  // POST with createBody(invoice): the back end numbers it and works out its
  // totals. Create, update, payment and return fail with InvoiceReplyUnread when
  // the change was accepted but its reply does not read.
  virtual QCoro::Task<InvoiceModel> createInvoice(InvoiceModel invoice) = 0;
  // PUT /api/v1/invoices/<id> with the body as given.
  virtual QCoro::Task<InvoiceModel> updateInvoice(QString id, OrderedJson body) = 0;
  virtual QCoro::Task<InvoiceModel> recordPayment(QString id, InvoicePayment payment) = 0;
  // POST .../return with {"items", "refundAmount", "paymentMethod"}.
  virtual QCoro::Task<InvoiceModel> returnInvoice(QString id, OrderedJson items, QString refundMethod,
                                                  double refundAmount) = 0;
  // POST .../activate; the reply is not read.
  virtual QCoro::Task<> activateInvoice(QString id) = 0;
  // POST .../share asking for a link valid 30 days; the "shareUrl" text.
  virtual QCoro::Task<QString> shareInvoice(QString id) = 0;

  // The create body: customer, dates (issue date now when unset), lines, pricing,
  // payment, the paid and balance amounts only above 0, cheque and foreign
  // billing values (null when absent) and, for a paid or part-paid invoice, the
  // payment date. No number and no totals.
  [[nodiscard]] static OrderedJson createBody(const InvoiceModel& invoice);
  [[nodiscard]] static OrderedJson paymentBody(const InvoicePayment& payment);
  // "paid", "partial" and "partially_paid" carry a payment date.
  [[nodiscard]] static bool takesPaymentDate(const QString& paymentStatus);
};

// One InvoiceRepositoryImpl over the API client of apiClientProvider.
extern const Provider<InvoiceRepository> invoiceRepositoryProvider;
