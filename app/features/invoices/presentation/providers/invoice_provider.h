#pragma once

// The one shared invoice list: pages of 20 under the filters the screens set
// (the paged document list shared with the quotations), and every change of an
// invoice the screens make (create, edit, payment, return, restore), kept in
// step with the back end's answer. Loads never throw (a failure ends in status
// error, the list kept); create, update, return and restore set the error
// state and pass the failure on; a payment only sets it.
//
// Of overlapping list requests only the latest applies its reply: a reply to
// older filters is dropped, and a next page of older filters never lands on a
// newer list.

#include "features/invoices/data/models/invoice_model.h"

#include "core/providers/provider.h"
#include "shared/providers/paged_document_list.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class InvoiceRepository;
struct InvoicePayment;

using InvoiceStatus = PagedListStatus;

// How a payment ended: recorded; recorded, but the reply did not read (the
// caller reloads the invoice rather than offering to pay again); or refused.
enum class InvoicePaymentResult { recorded, recordedUnread, failed };

struct InvoiceState : PagedListFields {
  GrowingList<InvoiceModel> invoices{};

  struct Changes : PagedListChanges {
    Changes() {}
    std::optional<QList<InvoiceModel>> invoices;
  };
  // Unset fields keep their value.
  [[nodiscard]] InvoiceState copyWith(const Changes& changes) const;
};

// The filters applyFilters replaces; unset ones keep the state's, an empty text
// clears one.
struct InvoiceFilters : PagedListFilters {
  InvoiceFilters() {}
};

// The values of an invoice the form hands over for a create or an update.
struct InvoiceValues {
  InvoiceValues() {}
  std::optional<QString> customerId;
  std::optional<QDateTime> issueDate;
  std::optional<QDateTime> dueDate;
  QList<DocumentItemModel> items;
  double taxRate = 0;
  double discount = 0;
  QString discountType = QStringLiteral("fixed");
  double discountPercentage = 0;
  std::optional<QString> notes;
  QString paymentStatus = QStringLiteral("unpaid");
  std::optional<QString> paymentMethod;
  std::optional<QString> cashSource;
  std::optional<QString> bankAccountId;
  std::optional<QString> chequeNumber;
  std::optional<QDateTime> chequeDate;
  std::optional<QString> chequeStatus;
  double paidAmount = 0;     // create only
  double balanceAmount = 0;  // create only
  std::optional<QDateTime> paidAt;
  bool applyServiceCharge = true;
  std::optional<QString> repairId;  // create only
  std::optional<QString> foreignCurrency;
  std::optional<double> exchangeRate;
  std::optional<double> foreignGrandTotal;
};

class InvoiceNotifier : public PagedDocumentListHolder<InvoiceState, InvoiceModel, &InvoiceState::invoices> {
 public:
  explicit InvoiceNotifier(std::shared_ptr<InvoiceRepository> repository);
  ~InvoiceNotifier() override;

  QCoro::Task<> fetchInvoices();
  // The next page under the same filters, appended; nothing while a load or a
  // next page runs or when no more pages exist.
  QCoro::Task<> fetchNextInvoices();

  // The created invoice comes first in the list. A create the back end accepted
  // whose reply does not read ends in status success, reloads the list and
  // throws InvoiceReplyUnread (nothing is sent again); so do an update and a
  // return, without the reload.
  QCoro::Task<InvoiceModel> addInvoice(InvoiceValues values);
  // Sends the update body; never the paid or balance amounts or the repair id.
  QCoro::Task<InvoiceModel> updateInvoice(QString id, InvoiceValues values,
                                          std::optional<QString> refundPaymentMethod = std::nullopt);
  // Never throws: the caller reads the result (and status and errorMessage).
  QCoro::Task<InvoicePaymentResult> payInvoice(QString id, InvoicePayment payment);
  QCoro::Task<InvoiceModel> processReturn(QString id, OrderedJson items, QString refundMethod, double refundAmount);
  // The list is left as it is: the caller reloads what it shows.
  QCoro::Task<> activateInvoice(QString id);

  // The update body of the values, in its fixed key order.
  [[nodiscard]] static OrderedJson updateBody(const InvoiceValues& values,
                                              const std::optional<QString>& refundPaymentMethod);

 protected:
  QCoro::Task<QList<InvoiceModel>> loadPage(PagedListQuery query) override;

 private:
  // An accepted change whose reply did not read: not a failure, and list
  // replies from before it are dropped.
  void acceptedUnread();

  std::shared_ptr<InvoiceRepository> m_repository;
};

// Auto-disposed: each list screen starts from the initial state and fetches.
extern const Provider<InvoiceNotifier> invoiceProvider;
// One invoice's change log, auto-disposed; invalidate the id's entry to reload.
extern const FutureProviderFamily<QList<InvoiceHistoryModel>, QString> invoiceHistoryProvider;
