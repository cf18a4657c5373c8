/*
 * Keeps the shared invoice list in step with the back end. A change marks the state as submitting,
 * awaits the repository, and then either edits the held list or records the failure. Because the
 * notifier can be disposed while a request runs, each of these coroutines takes a guard first and
 * checks it after the await before touching its own state. An accepted change with an unreadable
 * reply takes a separate path that does not count as a failure.
 */
#include "features/invoices/presentation/providers/invoice_provider.h"

#include "features/invoices/domain/repositories/invoice_repository.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "shared/models/document_pricing.h"

#include <exception>

// The shared list fields are applied first and the invoices after them, on a copy; this state
// stays unchanged.
InvoiceState InvoiceState::copyWith(const Changes& c) const {
  InvoiceState n = *this;
  c.applyTo(n);
  if (c.invoices) n.invoices = *c.invoices;
  return n;
}

InvoiceNotifier::InvoiceNotifier(std::shared_ptr<InvoiceRepository> repository) : m_repository(std::move(repository)) {}

InvoiceNotifier::~InvoiceNotifier() = default;

void InvoiceNotifier::acceptedUnread() {
  // The change happened: no list reply from before it applies, and the state
  // does not read as a failure.
  changeRecords([](GrowingList<InvoiceModel>&) {});
}

QCoro::Task<QList<InvoiceModel>> InvoiceNotifier::loadPage(PagedListQuery query) {
  // The local copy keeps the repository alive across the suspension even if the notifier goes away
  // meanwhile.
  const auto repository = m_repository;
  InvoiceQuery q;
  // Assigns only the base part: InvoiceQuery adds no fields of its own, so the paging and filter
  // values are carried over whole.
  static_cast<PagedListQuery&>(q) = query;
  QCoro::Task<QList<InvoiceModel>> request = repository->getInvoices(q);
  co_return co_await std::move(request);
}

QCoro::Task<> InvoiceNotifier::fetchInvoices() { co_await loadFirstPage(); }

QCoro::Task<> InvoiceNotifier::fetchNextInvoices() { co_await loadNextPage(); }

QCoro::Task<InvoiceModel> InvoiceNotifier::addInvoice(InvoiceValues v) {
  // Taken before the first suspension. Once it reports lost, the code below no longer touches the
  // notifier but still gives the caller the result or the exception.
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  submitting();
  InvoiceModel inv;
  copyDocumentHead(v, inv);
  inv.dueDate = v.dueDate;
  inv.paymentStatus = v.paymentStatus;
  // An absent method becomes present but empty text here, so the create body sends the same value
  // either way.
  inv.paymentMethod = v.paymentMethod.value_or(QString());
  inv.cashSource = v.cashSource;
  inv.bankAccountId = v.bankAccountId;
  inv.chequeNumber = v.chequeNumber;
  inv.chequeDate = v.chequeDate;
  inv.chequeStatus = v.chequeStatus;
  inv.paidAmount = v.paidAmount;
  inv.balanceAmount = v.balanceAmount;
  inv.paidAt = v.paidAt;
  try {
    QCoro::Task<InvoiceModel> request = repository->createInvoice(inv);
    InvoiceModel created = co_await std::move(request);
    if (alive.lost()) co_return created;
    changeRecords([&created](GrowingList<InvoiceModel>& list) { list.prepend(created); });
    co_return created;
  } catch (const InvoiceReplyUnread&) {
    // This handler must come before the general one: InvoiceReplyUnread is itself a std::exception
    // and would otherwise mark an accepted create as failed.
    if (!alive.lost()) {
      acceptedUnread();
      // Without a readable reply there is no invoice to prepend, so only a reload can show the new
      // one. It runs detached so that the exception reaches the caller without waiting for it.
      runDetached(fetchInvoices(), "InvoiceNotifier.reloadAfterCreate");
    }
    throw;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(failureText(e));
    throw;
  }
}

OrderedJson InvoiceNotifier::updateBody(const InvoiceValues& v, const std::optional<QString>& refundPaymentMethod) {
  // Read once, so that an issue date and a payment date that are both unset carry the same
  // instant.
  const QDateTime now = TimeSyncService::instance().nowLocal();
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("customerId"), OrderedJson::textOrNull(v.customerId));
  o.insert(QStringLiteral("issueDate"), OrderedJson::instant(v.issueDate.value_or(now)));
  o.insert(QStringLiteral("dueDate"), OrderedJson::instantOrNull(v.dueDate));
  insertDocumentPricing(o, v);
  o.insert(QStringLiteral("paymentStatus"), v.paymentStatus);
  o.insert(QStringLiteral("paymentMethod"), v.paymentMethod.value_or(QString()));
  // From here to the cheque status, an absent value leaves its key out. The create body differs
  // for the cheque values, which it sends as null.
  if (v.cashSource) o.insert(QStringLiteral("cashSource"), *v.cashSource);
  if (v.bankAccountId) o.insert(QStringLiteral("bankAccountId"), *v.bankAccountId);
  if (v.chequeNumber) o.insert(QStringLiteral("chequeNumber"), *v.chequeNumber);
  if (v.chequeDate) o.insert(QStringLiteral("chequeDate"), OrderedJson::instant(*v.chequeDate));
  if (v.chequeStatus) o.insert(QStringLiteral("chequeStatus"), *v.chequeStatus);
  o.insert(QStringLiteral("applyServiceCharge"), v.applyServiceCharge);
  if (refundPaymentMethod) o.insert(QStringLiteral("refundPaymentMethod"), *refundPaymentMethod);
  insertDocumentBilling(o, v);
  // A "partial" invoice without paidAt gets the current time; an "unpaid" one gets no payment date
  // even when paidAt is set.
  if (InvoiceRepository::takesPaymentDate(v.paymentStatus)) {
    o.insert(QStringLiteral("paymentDate"), OrderedJson::instant(v.paidAt.value_or(now)));
  }
  return o;
}

QCoro::Task<InvoiceModel> InvoiceNotifier::updateInvoice(QString id, InvoiceValues values,
                                                         std::optional<QString> refundPaymentMethod) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  submitting();
  try {
    QCoro::Task<InvoiceModel> request = repository->updateInvoice(id, updateBody(values, refundPaymentMethod));
    InvoiceModel updated = co_await std::move(request);
    if (alive.lost()) co_return updated;
    // Swaps in the invoice the back end returned rather than the form's values, so totals worked
    // out there are the ones shown.
    replaceHeld(updated);
    co_return updated;
  } catch (const InvoiceReplyUnread&) {
    if (!alive.lost()) acceptedUnread();
    throw;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(failureText(e));
    throw;
  }
}

namespace {

// Ignores case and outer spaces: " Cash " counts, "cash card" does not.
bool invoicePaidInCash(const QString& method) {
  return method.trimmed().compare(QLatin1String("cash"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QCoro::Task<InvoicePaymentResult> InvoiceNotifier::payInvoice(QString id, InvoicePayment payment) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  submitting();
  try {
    const bool cash = invoicePaidInCash(payment.paymentMethod);
    QCoro::Task<InvoiceModel> request = repository->recordPayment(id, payment);
    const InvoiceModel updated = co_await std::move(request);
    // The payment went through even though the notifier is gone, so the result is still recorded;
    // reporting a failure could lead to a second payment.
    if (alive.lost()) co_return InvoicePaymentResult::recorded;
    replaceHeld(updated);
    // Only a cash payment changes the cash figures, so other methods announce no cash change.
    if (cash) announceAlso(DataTopic::cash);
    co_return InvoicePaymentResult::recorded;
  } catch (const InvoiceReplyUnread&) {
    if (!alive.lost()) acceptedUnread();
    // Returned instead of rethrown, which tells the caller to reload and not to offer the payment
    // again.
    co_return InvoicePaymentResult::recordedUnread;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(failureText(e));
  }
  // Reached only from the general handler above, after the failure text has been stored.
  co_return InvoicePaymentResult::failed;
}

QCoro::Task<InvoiceModel> InvoiceNotifier::processReturn(QString id, OrderedJson items, QString refundMethod,
                                                         double refundAmount) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  submitting();
  try {
    // Both conditions are needed: a return with method "cash" and amount 0 moves no money and
    // announces only the stock change.
    const bool cashRefund = refundAmount > 0 && invoicePaidInCash(refundMethod);
    QCoro::Task<InvoiceModel> request = repository->returnInvoice(id, std::move(items), refundMethod, refundAmount);
    InvoiceModel updated = co_await std::move(request);
    if (alive.lost()) co_return updated;
    replaceHeld(updated);
    // The returned goods go back on the shelf; a cash refund leaves the drawer.
    announceAlso(DataTopic::stock);
    if (cashRefund) announceAlso(DataTopic::cash);
    co_return updated;
  } catch (const InvoiceReplyUnread&) {
    if (!alive.lost()) acceptedUnread();
    throw;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(failureText(e));
    throw;
  }
}

QCoro::Task<> InvoiceNotifier::activateInvoice(QString id) {
  // This is not a coroutine, so the lambda captures the repository and the id by value; references
  // to these locals would dangle once the method returns.
  const auto repository = m_repository;
  return actFromReply([repository, id]() { return repository->activateInvoice(id); }, true);
}

const Provider<InvoiceNotifier> invoiceProvider("invoiceProvider",
                                                PagedDocumentList::holderOf(invoiceRepositoryProvider,
                                                                            "InvoiceNotifier.dataChanged",
                                                                            &invoiceProvider),
                                                ProviderOptions{.autoDispose = true});

// Keyed by invoice id, so each invoice has its own log entry, read through getInvoiceHistory of
// the provided repository.
const FutureProviderFamily<QList<InvoiceHistoryModel>, QString> invoiceHistoryProvider(
    "invoiceHistoryProvider",
    &PagedDocumentList::logOf<InvoiceHistoryModel, &invoiceRepositoryProvider, &InvoiceRepository::getInvoiceHistory>,
    ProviderOptions{.autoDispose = true});
