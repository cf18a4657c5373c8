/*
 * Holds the shared customer list, pages it from the repository and applies writes to it. A write
 * marks the state submitting, awaits the back end, then checks its guard before touching the
 * notifier again; on success it supersedes running list replies, rebuilds the state around the
 * changed list and announces the change, and on failure it stores the error text. Page loading
 * runs through the base holder, for which fetchPage supplies the records. The provider at the end
 * wires sign-out to a reset and changes made elsewhere to a reload.
 */
#include "features/customers/presentation/providers/customer_provider.h"

#include "features/customers/domain/customer_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"

#include <exception>

namespace {

// Used for failed list loads and failed writes alike, so both show the same wording.
QString customerFailureText(const std::exception& e) { return ErrorText::withoutApiPrefix(ErrorText::of(e)); }

// One page of the directory; a full page says more may follow.
QCoro::Task<CustomerListHolder::Page> customerPageOf(std::shared_ptr<CustomerRepository> repository, QString search,
                                                     int page) {
  CustomerListHolder::Page out;
  out.records = co_await repository->getCustomers(page, CustomerNotifier::kPageSize, std::move(search));
  // 500 records mean another page may exist, 499 mean this was the last; a total of exactly 500
  // costs one more request, which comes back empty.
  out.more = out.records.size() == CustomerNotifier::kPageSize;
  co_return out;
}

// A fresh state after a change the back end made: the given list, the search
// and paging back to their start.
CustomerState customerChangedState(QList<CustomerModel> customers) {
  // Starting from a default state also drops an earlier errorMessage, which copyWith has no way to
  // clear.
  CustomerState s;
  s.customers = std::move(customers);
  s.status = CustomerStatus::success;
  return s;
}

// The update body always carries "vipPreferences", absent ones as seven empty texts, where the
// create body omits the key. The figures are not sent.
OrderedJson customerEditBody(const CustomerValues& v) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("customerName"), v.customerName);
  o.insert(QStringLiteral("email"), v.email);
  o.insert(QStringLiteral("phone"), v.phone);
  o.insert(QStringLiteral("whatsAppNumber"), v.whatsAppNumber);
  o.insert(QStringLiteral("address"), v.address);
  o.insert(QStringLiteral("notes"), OrderedJson::textOrNull(v.notes));
  o.insert(QStringLiteral("idNumber"), OrderedJson::textOrNull(v.idNumber));
  o.insert(QStringLiteral("passportNumber"), OrderedJson::textOrNull(v.passportNumber));
  o.insert(QStringLiteral("nationality"), v.nationality);
  o.insert(QStringLiteral("idType"), v.idType);
  o.insert(QStringLiteral("vipPreferences"), v.vipPreferences.value_or(VipPreferencesModel{}).toJson());
  o.insert(QStringLiteral("dob"), v.dob ? OrderedJson(CustomerModel::dateTimeText(*v.dob)) : OrderedJson());
  return o;
}

}  // namespace

CustomerState CustomerState::copyWith(const Changes& c) const {
  CustomerState next = *this;
  if (c.customers) next.customers = *c.customers;
  if (c.status) next.status = *c.status;
  if (c.errorMessage) next.errorMessage = *c.errorMessage;
  if (c.search) next.search = *c.search;
  if (c.page) next.page = *c.page;
  if (c.hasMore) next.hasMore = *c.hasMore;
  if (c.isLoadingMore) next.isLoadingMore = *c.isLoadingMore;
  return next;
}

CustomerNotifier::CustomerNotifier(std::shared_ptr<CustomerRepository> repository)
    : m_repository(std::move(repository)) {}

CustomerNotifier::~CustomerNotifier() = default;

QCoro::Task<> CustomerNotifier::fetchCustomers(QString search) { co_await loadFirstPage(std::move(search)); }

QCoro::Task<> CustomerNotifier::fetchNextCustomers() { co_await loadNextPage(); }

// Delegates to a free coroutine that holds its own copy of the repository pointer, so a running
// request needs nothing from this notifier.
QCoro::Task<CustomerListHolder::Page> CustomerNotifier::fetchPage(QString search, int page) {
  return customerPageOf(m_repository, std::move(search), page);
}

QString CustomerNotifier::failureText(const std::exception& failure) const { return customerFailureText(failure); }

void CustomerNotifier::markSubmitting() {
  CustomerState::Changes start;
  start.status = CustomerStatus::submitting;
  setState(state().copyWith(start));
}

void CustomerNotifier::markFailed(const std::exception& failure) {
  CustomerState::Changes failed;
  failed.status = CustomerStatus::error;
  failed.errorMessage = customerFailureText(failure);
  setState(state().copyWith(failed));
}

QCoro::Task<> CustomerNotifier::addCustomer(CustomerValues values) {
  // The guard is taken before the first suspension; after the await nothing of this object may be
  // touched until alive.lost() has said no, since a reset may have come in between.
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  markSubmitting();
  CustomerModel customer;
  customer.customerName = values.customerName;
  customer.email = values.email;
  customer.phone = values.phone;
  customer.whatsAppNumber = values.whatsAppNumber;
  customer.address = values.address;
  customer.notes = values.notes;
  customer.idNumber = values.idNumber;
  customer.passportNumber = values.passportNumber;
  customer.dob = values.dob;
  customer.nationality = values.nationality;
  customer.idType = values.idType;
  customer.vipPreferences = values.vipPreferences;
  try {
    QCoro::Task<CustomerModel> request = repository->createCustomer(customer);
    CustomerModel created = co_await std::move(request);
    if (alive.lost()) co_return;
    // A list reply still under way belongs to the list before this change.
    supersedeListReplies();
    QList<CustomerModel> list{std::move(created)};
    // Read after the await, so changes made to the list during the request are included.
    list += state().customers;
    setState(customerChangedState(std::move(list)));
    // Comes last, so that whoever is told of the change finds the new list already set.
    announceChange();
  } catch (const std::exception& e) {
    if (!alive.lost()) markFailed(e);
  }
}

// Replaces the held record in place, so its position in the list stays. When the id is not held
// the list is left as it was, but the change is still announced.
QCoro::Task<> CustomerNotifier::editCustomer(QString id, CustomerValues values) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  markSubmitting();
  try {
    QCoro::Task<CustomerModel> request = repository->updateCustomer(id, customerEditBody(values));
    const CustomerModel updated = co_await std::move(request);
    if (alive.lost()) co_return;
    supersedeListReplies();
    QList<CustomerModel> list = state().customers;
    for (CustomerModel& held : list) {
      if (held.id != id) continue;
      // A zero in the reply counts as not supplied: with 1500 held as totalPaid, a reply of 0
      // keeps 1500 and a reply of 200 gives 200.
      CustomerModel::Figures kept;
      if (updated.outstandingBalance == 0) kept.outstandingBalance = held.outstandingBalance;
      if (updated.totalInvoiced == 0) kept.totalInvoiced = held.totalInvoiced;
      if (updated.totalPaid == 0) kept.totalPaid = held.totalPaid;
      if (updated.invoiceCount == 0) kept.invoiceCount = held.invoiceCount;
      held = updated.copyWith(kept);
    }
    setState(customerChangedState(std::move(list)));
    announceChange();
  } catch (const std::exception& e) {
    if (!alive.lost()) markFailed(e);
  }
}

QCoro::Task<> CustomerNotifier::removeCustomer(QString id) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  markSubmitting();
  try {
    QCoro::Task<> request = repository->deleteCustomer(id);
    co_await std::move(request);
    if (alive.lost()) co_return;
    supersedeListReplies();
    QList<CustomerModel> list = state().customers;
    // An id that is not held removes nothing, and the write still ends in success.
    list.removeIf([&id](const CustomerModel& c) { return c.id == id; });
    setState(customerChangedState(std::move(list)));
    announceChange();
  } catch (const std::exception& e) {
    if (!alive.lost()) markFailed(e);
  }
}

std::optional<CustomerModel> CustomerNotifier::find(const QString& id) const {
  for (const CustomerModel& c : state().customers) {
    if (c.id == id) return c;
  }
  return std::nullopt;
}

QCoro::Task<std::optional<CustomerModel>> CustomerNotifier::findOrFetch(QString id) {
  if (std::optional<CustomerModel> held = find(id)) co_return held;
  // Loads with an empty search, which replaces the shared list with the first page of all
  // customers.
  QCoro::Task<> load = fetchCustomers();
  co_await std::move(load);
  co_return find(id);
}

QCoro::Task<std::optional<CustomerModel>> CustomerNotifier::findOrRead(QString id) {
  if (std::optional<CustomerModel> held = find(id)) co_return held;
  const std::shared_ptr<CustomerRepository> repository = m_repository;
  try {
    QCoro::Task<CustomerModel> request = repository->getCustomer(std::move(id));
    co_return co_await std::move(request);
  } catch (const std::exception&) {
    // The failure is not recorded in the state; the caller only sees that there is no customer.
    co_return std::nullopt;
  }
}

QCoro::Task<> CustomerNotifier::reloadAfterChangeElsewhere() { co_await fetchCustomers(state().search); }

// Running writes and list replies are cut off before the state is cleared, so none of them can
// fill it again.
void CustomerNotifier::reset() {
  dropOperations();
  supersedeListReplies();
  setState(CustomerState{});
}

const Provider<CustomerNotifier> customerProvider(
    "customerProvider",
    [](Ref& ref) -> std::shared_ptr<CustomerNotifier> {
      ref.watch(customerRepositoryProvider);
      auto notifier = std::make_shared<CustomerNotifier>(ref.readShared(customerRepositoryProvider));
      // The callbacks take a raw pointer: the notifier stores one of them itself, and a shared
      // pointer in it would keep the notifier alive for good.
      CustomerNotifier* held = notifier.get();
      ref.listen(signOutNoticeProvider, [held] { held->reset(); });
      // Its own changes are announced to the other readers of the customers;
      // theirs (a customer added at the till) read the list again.
      notifier->announceChangesWith([ref, held] { announceDataChanged(ref, DataTopic::customers, held); });
      onDataChanged(
          ref, {DataTopic::customers},
          [held] { runDetached(held->reloadAfterChangeElsewhere(), "CustomerNotifier.dataChanged"); }, held);
      return notifier;
    },
    ProviderOptions{.autoDispose = true});
