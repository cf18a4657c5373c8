#include "features/invoices/presentation/providers/invoice_provider.h"

#include "features/invoices/domain/repositories/invoice_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/sign_out_notice.h"
#include "core/services/time_sync_service.h"

#include <exception>

namespace {

// The server's message without the "ApiException:" prefix or the blank after it.
QString failureText(const std::exception& e) { return ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed(); }

InvoiceQuery queryOf(const InvoiceState& s, int page) {
  InvoiceQuery q;
  q.page = page;
  q.limit = InvoiceNotifier::kPageSize;
  q.sortBy = s.sortBy;
  q.search = s.searchQuery;
  q.status = s.statusFilter;
  q.dateFrom = s.dateFrom;
  q.dateTo = s.dateTo;
  q.customerId = s.customerId;
  q.createdBy = s.createdBy;
  q.productId = s.productId;
  return q;
}

}  // namespace

InvoiceState InvoiceState::copyWith(const Changes& c) const {
  InvoiceState n = *this;
  if (c.invoices) n.invoices = *c.invoices;
  if (c.status) n.status = *c.status;
  if (c.errorMessage) n.errorMessage = *c.errorMessage;
  if (c.searchQuery) n.searchQuery = *c.searchQuery;
  if (c.statusFilter) n.statusFilter = *c.statusFilter;
  if (c.dateFrom) n.dateFrom = *c.dateFrom;
  if (c.dateTo) n.dateTo = *c.dateTo;
  if (c.sortBy) n.sortBy = *c.sortBy;
  if (c.customerId) n.customerId = *c.customerId;
  if (c.createdBy) n.createdBy = *c.createdBy;
  if (c.productId) n.productId = *c.productId;
  if (c.page) n.page = *c.page;
  if (c.hasMore) n.hasMore = *c.hasMore;
  if (c.isLoadingMore) n.isLoadingMore = *c.isLoadingMore;
  return n;
}

bool InvoiceState::hasActiveFilters() const {
  return !searchQuery.isEmpty() || !statusFilter.isEmpty() || !dateFrom.isEmpty() || !dateTo.isEmpty() ||
         !customerId.isEmpty() || !createdBy.isEmpty() || !productId.isEmpty() || sortBy != QLatin1String("newest");
}

InvoiceNotifier::InvoiceNotifier(std::shared_ptr<InvoiceRepository> repository) : m_repository(std::move(repository)) {}

InvoiceNotifier::~InvoiceNotifier() = default;

void InvoiceNotifier::failed(const QString& text) {
  InvoiceState::Changes c;
  c.status = InvoiceStatus::error;
  c.errorMessage = text;
  setState(state().copyWith(c));
}

void InvoiceNotifier::replaceHeld(const InvoiceModel& invoice) {
  QList<InvoiceModel> list = state().invoices;
  for (InvoiceModel& held : list) {
    if (held.id == invoice.id) held = invoice;
  }
  InvoiceState::Changes c;
  c.invoices = std::move(list);
  c.status = InvoiceStatus::success;
  setState(state().copyWith(c));
}

QCoro::Task<> InvoiceNotifier::fetchInvoices() {
  const OperationGuard latest = guard(m_listRequests);
  const auto repository = m_repository;
  InvoiceState::Changes start;
  start.status = InvoiceStatus::loading;
  start.page = 1;
  start.hasMore = true;
  start.isLoadingMore = false;
  setState(state().copyWith(start));
  try {
    QCoro::Task<QList<InvoiceModel>> request = repository->getInvoices(queryOf(state(), 1));
    QList<InvoiceModel> page = co_await std::move(request);
    if (latest.lost()) co_return;
    InvoiceState::Changes done;
    done.hasMore = page.size() == kPageSize;
    done.invoices = std::move(page);
    done.status = InvoiceStatus::loaded;
    setState(state().copyWith(done));
  } catch (const std::exception& e) {
    if (latest.lost()) co_return;
    failed(failureText(e));
  }
}

QCoro::Task<> InvoiceNotifier::fetchNextInvoices() {
  const InvoiceState& now = state();
  if (now.isLoadingMore || now.status == InvoiceStatus::loading || !now.hasMore) co_return;
  const OperationGuard latest = guard(m_listRequests);
  const auto repository = m_repository;
  const int page = now.page + 1;
  InvoiceState::Changes start;
  start.isLoadingMore = true;
  setState(state().copyWith(start));
  try {
    QCoro::Task<QList<InvoiceModel>> request = repository->getInvoices(queryOf(state(), page));
    QList<InvoiceModel> more = co_await std::move(request);
    if (latest.lost()) co_return;
    InvoiceState::Changes done;
    done.hasMore = more.size() == kPageSize;
    done.invoices = state().invoices + more;
    done.page = page;
    done.isLoadingMore = false;
    setState(state().copyWith(done));
  } catch (const std::exception& e) {
    if (latest.lost()) co_return;
    InvoiceState::Changes c;
    c.isLoadingMore = false;
    c.errorMessage = failureText(e);
    setState(state().copyWith(c));
  }
}

QCoro::Task<> InvoiceNotifier::applyFilters(InvoiceFilters f) {
  InvoiceState::Changes c;
  c.searchQuery = f.searchQuery;
  c.statusFilter = f.statusFilter;
  c.dateFrom = f.dateFrom;
  c.dateTo = f.dateTo;
  c.sortBy = f.sortBy;
  c.customerId = f.customerId;
  c.createdBy = f.createdBy;
  c.productId = f.productId;
  setState(state().copyWith(c));
  co_await fetchInvoices();
}

QCoro::Task<> InvoiceNotifier::clearFilters() {
  InvoiceState fresh;
  fresh.invoices = state().invoices;
  fresh.status = state().status;
  setState(fresh);
  co_await fetchInvoices();
}

QCoro::Task<InvoiceModel> InvoiceNotifier::addInvoice(InvoiceValues v) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  InvoiceState::Changes start;
  start.status = InvoiceStatus::submitting;
  setState(state().copyWith(start));
  InvoiceModel inv;
  inv.customerId = v.customerId;
  inv.issueDate = v.issueDate;
  inv.dueDate = v.dueDate;
  inv.items = v.items;
  inv.taxRate = v.taxRate;
  inv.discount = v.discount;
  inv.discountType = v.discountType;
  inv.discountPercentage = v.discountPercentage;
  inv.notes = v.notes;
  inv.paymentStatus = v.paymentStatus;
  inv.paymentMethod = v.paymentMethod.value_or(QString());
  inv.cashSource = v.cashSource;
  inv.bankAccountId = v.bankAccountId;
  inv.chequeNumber = v.chequeNumber;
  inv.chequeDate = v.chequeDate;
  inv.chequeStatus = v.chequeStatus;
  inv.paidAmount = v.paidAmount;
  inv.balanceAmount = v.balanceAmount;
  inv.paidAt = v.paidAt;
  inv.applyServiceCharge = v.applyServiceCharge;
  inv.repairId = v.repairId;
  inv.foreignCurrency = v.foreignCurrency;
  inv.exchangeRate = v.exchangeRate;
  inv.foreignGrandTotal = v.foreignGrandTotal;
  try {
    QCoro::Task<InvoiceModel> request = repository->createInvoice(inv);
    InvoiceModel created = co_await std::move(request);
    if (alive.lost()) co_return created;
    // A list reply still under way belongs to the list before this change.
    m_listRequests.supersede();
    InvoiceState::Changes done;
    QList<InvoiceModel> list{created};
    list += state().invoices;
    done.invoices = std::move(list);
    done.status = InvoiceStatus::success;
    setState(state().copyWith(done));
    co_return created;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(failureText(e));
    throw;
  }
}

OrderedJson InvoiceNotifier::updateBody(const InvoiceValues& v, const std::optional<QString>& refundPaymentMethod) {
  const QDateTime now = TimeSyncService::instance().nowLocal();
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("customerId"), OrderedJson::textOrNull(v.customerId));
  o.insert(QStringLiteral("issueDate"), OrderedJson::instant(v.issueDate.value_or(now)));
  o.insert(QStringLiteral("dueDate"), OrderedJson::instantOrNull(v.dueDate));
  OrderedJson lines = OrderedJson::array();
  for (const DocumentItemModel& line : v.items) lines.append(line.toJson());
  o.insert(QStringLiteral("items"), lines);
  o.insert(QStringLiteral("taxRate"), v.taxRate);
  o.insert(QStringLiteral("discount"), v.discount);
  o.insert(QStringLiteral("discountType"), v.discountType);
  o.insert(QStringLiteral("discountPercentage"), v.discountPercentage);
  o.insert(QStringLiteral("notes"), OrderedJson::textOrNull(v.notes));
  o.insert(QStringLiteral("paymentStatus"), v.paymentStatus);
  o.insert(QStringLiteral("paymentMethod"), v.paymentMethod.value_or(QString()));
  if (v.cashSource) o.insert(QStringLiteral("cashSource"), *v.cashSource);
  if (v.bankAccountId) o.insert(QStringLiteral("bankAccountId"), *v.bankAccountId);
  if (v.chequeNumber) o.insert(QStringLiteral("chequeNumber"), *v.chequeNumber);
  if (v.chequeDate) o.insert(QStringLiteral("chequeDate"), OrderedJson::instant(*v.chequeDate));
  if (v.chequeStatus) o.insert(QStringLiteral("chequeStatus"), *v.chequeStatus);
  o.insert(QStringLiteral("applyServiceCharge"), v.applyServiceCharge);
  if (refundPaymentMethod) o.insert(QStringLiteral("refundPaymentMethod"), *refundPaymentMethod);
  o.insert(QStringLiteral("foreignCurrency"), OrderedJson::textOrNull(v.foreignCurrency));
  o.insert(QStringLiteral("exchangeRate"), v.exchangeRate ? OrderedJson(*v.exchangeRate) : OrderedJson());
  o.insert(QStringLiteral("foreignGrandTotal"),
           v.foreignGrandTotal ? OrderedJson(*v.foreignGrandTotal) : OrderedJson());
  if (InvoiceRepository::takesPaymentDate(v.paymentStatus)) {
    o.insert(QStringLiteral("paymentDate"), OrderedJson::instant(v.paidAt.value_or(now)));
  }
  return o;
}

QCoro::Task<InvoiceModel> InvoiceNotifier::updateInvoice(QString id, InvoiceValues values,
                                                         std::optional<QString> refundPaymentMethod) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  InvoiceState::Changes start;
  start.status = InvoiceStatus::submitting;
  setState(state().copyWith(start));
  try {
    QCoro::Task<InvoiceModel> request = repository->updateInvoice(id, updateBody(values, refundPaymentMethod));
    InvoiceModel updated = co_await std::move(request);
    if (alive.lost()) co_return updated;
    m_listRequests.supersede();
    replaceHeld(updated);
    co_return updated;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(failureText(e));
    throw;
  }
}

QCoro::Task<> InvoiceNotifier::payInvoice(QString id, InvoicePayment payment) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  InvoiceState::Changes start;
  start.status = InvoiceStatus::submitting;
  setState(state().copyWith(start));
  try {
    QCoro::Task<InvoiceModel> request = repository->recordPayment(id, payment);
    const InvoiceModel updated = co_await std::move(request);
    if (alive.lost()) co_return;
    m_listRequests.supersede();
    replaceHeld(updated);
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(failureText(e));
  }
}

QCoro::Task<InvoiceModel> InvoiceNotifier::processReturn(QString id, OrderedJson items, QString refundMethod,
                                                         double refundAmount) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  InvoiceState::Changes start;
  start.status = InvoiceStatus::submitting;
  setState(state().copyWith(start));
  try {
    QCoro::Task<InvoiceModel> request = repository->returnInvoice(id, std::move(items), refundMethod, refundAmount);
    InvoiceModel updated = co_await std::move(request);
    if (alive.lost()) co_return updated;
    m_listRequests.supersede();
    replaceHeld(updated);
    co_return updated;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(failureText(e));
    throw;
  }
}

QCoro::Task<> InvoiceNotifier::activateInvoice(QString id) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  InvoiceState::Changes start;
  start.status = InvoiceStatus::submitting;
  setState(state().copyWith(start));
  try {
    QCoro::Task<> request = repository->activateInvoice(id);
    co_await std::move(request);
    if (alive.lost()) co_return;
    InvoiceState::Changes done;
    done.status = InvoiceStatus::success;
    setState(state().copyWith(done));
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(failureText(e));
    throw;
  }
}

void InvoiceNotifier::reset() {
  dropOperations();
  m_listRequests.supersede();
  setState(InvoiceState{});
}

const Provider<InvoiceNotifier> invoiceProvider(
    "invoiceProvider",
    [](Ref& ref) -> std::shared_ptr<InvoiceNotifier> {
      ref.watch(invoiceRepositoryProvider);
      auto notifier = std::make_shared<InvoiceNotifier>(ref.readShared(invoiceRepositoryProvider));
      InvoiceNotifier* held = notifier.get();
      ref.listen(signOutNoticeProvider, [held] { held->reset(); });
      return notifier;
    },
    ProviderOptions{.autoDispose = true});

namespace {

QCoro::Task<QList<InvoiceHistoryModel>> loadHistory(Ref ref, QString id) {
  const auto repository = ref.readShared(invoiceRepositoryProvider);
  co_return co_await repository->getInvoiceHistory(id);
}

}  // namespace

const FutureProviderFamily<QList<InvoiceHistoryModel>, QString> invoiceHistoryProvider(
    "invoiceHistoryProvider", loadHistory, ProviderOptions{.autoDispose = true});
