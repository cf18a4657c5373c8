/*
 * Holds the shared supplier list and applies each add, edit and removal to it locally once the
 * back end has confirmed it, without reading the list again. List reads go through the paging base
 * class, which gets its pages from fetchPage and its totals from pageLanded. The three changes
 * follow one course: take a guard, mark the state submitting, wait for the repository, stop if the
 * guard is lost, supersede running list replies, then write the new state. That order matters,
 * because a list reply requested before the change would otherwise overwrite it.
 */
#include "features/vendors/presentation/providers/vendor_provider.h"

#include "features/vendors/domain/vendor_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/sign_out_notice.h"

#include <algorithm>
#include <exception>

namespace {

// The failure's text without the exception's name ("ApiException: Name taken" reads
// "Name taken").
QString vendorFailureText(const std::exception& e) { return ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed(); }

QCoro::Task<VendorListHolder::Page> vendorPageOf(std::shared_ptr<VendorRepository> repository, QString search,
                                                 int page) {
  QCoro::Task<VendorPaginationResult> request = repository->getVendors(page, std::move(search));
  VendorPaginationResult result = co_await std::move(request);
  VendorListHolder::Page out;
  // Must be read before the suppliers are moved out on the next line. Only the page's length
  // decides: 20 suppliers mean another page is asked for, 19 end the list, whatever the total
  // says.
  out.more = result.vendors.size() == VendorRepository::kPageSize;
  out.records = std::move(result.vendors);
  out.total = result.total;
  out.extra.total = result.total;
  out.extra.totalPayable = result.totalPayable;
  out.extra.outstandingVendorsCount = result.outstandingVendorsCount;
  out.extra.settledVendorsCount = result.settledVendorsCount;
  co_return out;
}

}  // namespace

VendorState VendorState::copyWith(const Changes& c) const {
  VendorState next = *this;
  if (c.vendors) next.vendors = *c.vendors;
  if (c.status) next.status = *c.status;
  if (c.errorMessage) next.errorMessage = *c.errorMessage;
  // Applied after errorMessage, so clearing wins when a change carries both.
  if (c.clearErrorMessage) next.errorMessage.reset();
  if (c.search) next.search = *c.search;
  if (c.page) next.page = *c.page;
  if (c.hasMore) next.hasMore = *c.hasMore;
  if (c.isLoadingMore) next.isLoadingMore = *c.isLoadingMore;
  if (c.totalPayable) next.totalPayable = *c.totalPayable;
  if (c.totalVendorsCount) next.totalVendorsCount = *c.totalVendorsCount;
  if (c.outstandingVendorsCount) next.outstandingVendorsCount = *c.outstandingVendorsCount;
  if (c.settledVendorsCount) next.settledVendorsCount = *c.settledVendorsCount;
  return next;
}

VendorNotifier::VendorNotifier(std::shared_ptr<VendorRepository> repository) : m_repository(std::move(repository)) {}

VendorNotifier::~VendorNotifier() = default;

QCoro::Task<> VendorNotifier::fetchVendors(QString search) { co_await loadFirstPage(std::move(search)); }

QCoro::Task<> VendorNotifier::fetchNextVendors() { co_await loadNextPage(); }

QCoro::Task<VendorListHolder::Page> VendorNotifier::fetchPage(QString search, int page) {
  return vendorPageOf(m_repository, std::move(search), page);
}

QString VendorNotifier::failureText(const std::exception& failure) const { return vendorFailureText(failure); }

// The flag for a first page is ignored: a next page brings fresh totals as well, and these replace
// any count adjusted locally by addVendor or removeVendor.
void VendorNotifier::pageLanded(VendorState& state, const Page& page, bool) const {
  state.totalVendorsCount = page.extra.total;
  state.totalPayable = page.extra.totalPayable;
  state.outstandingVendorsCount = page.extra.outstandingVendorsCount;
  state.settledVendorsCount = page.extra.settledVendorsCount;
}

// Runs before the first wait of each change, so a form that checks for submitting is blocked as
// soon as the call is made. Clearing the text removes the error of the previous attempt.
void VendorNotifier::markSubmitting() {
  VendorState::Changes start;
  start.status = VendorStatus::submitting;
  start.clearErrorMessage = true;
  setState(state().copyWith(start));
}

// Only the status and the text change; the suppliers and totals stay as they were. Callers test
// their guard first, since this writes the state.
void VendorNotifier::markFailed(const std::exception& failure) {
  VendorState::Changes failed;
  failed.status = VendorStatus::error;
  failed.errorMessage = vendorFailureText(failure);
  setState(state().copyWith(failed));
}

OrderedJson VendorNotifier::editBody(const QString& name, const QString& contactPerson, const QString& email,
                                     const QString& phone, const QString& address) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("name"), name);
  o.insert(QStringLiteral("contactPerson"), contactPerson);
  o.insert(QStringLiteral("email"), email);
  o.insert(QStringLiteral("phone"), phone);
  o.insert(QStringLiteral("address"), address);
  return o;
}

QCoro::Task<std::optional<VendorModel>> VendorNotifier::addVendor(QString name, QString contactPerson, QString email,
                                                                  QString phone, QString address) {
  // Lost once reset() drops the running operations, so a reply that arrives after sign-out is not
  // written into the emptied state.
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  markSubmitting();
  VendorModel vendor;
  vendor.name = std::move(name);
  vendor.contactPerson = std::move(contactPerson);
  vendor.email = std::move(email);
  vendor.phone = std::move(phone);
  vendor.address = std::move(address);
  try {
    QCoro::Task<VendorModel> request = repository->createVendor(vendor);
    VendorModel created = co_await std::move(request);
    // The supplier exists on the back end by now, so the caller still gets it; only the local
    // state is left alone.
    if (alive.lost()) co_return created;
    // A list reply still under way belongs to the list before this change.
    supersedeListReplies();
    VendorState::Changes done;
    // Read after the wait rather than before it, so a page that landed in the meantime is kept.
    done.vendors = state().vendors;
    done.vendors->append(created);
    done.status = VendorStatus::success;
    // With 41 suppliers held as the total and 30 settled, the new state says 42 and 31; the
    // outstanding count and the amount payable do not move.
    done.totalVendorsCount = state().totalVendorsCount + 1;
    // A new supplier owes nothing.
    done.settledVendorsCount = state().settledVendorsCount + 1;
    setState(state().copyWith(done));
    co_return created;
  } catch (const std::exception& e) {
    if (!alive.lost()) markFailed(e);
  }
  co_return std::nullopt;
}

QCoro::Task<bool> VendorNotifier::editVendor(QString id, QString name, QString contactPerson, QString email,
                                             QString phone, QString address) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  markSubmitting();
  try {
    // The id is copied, not moved, because the loop below still compares against it.
    QCoro::Task<VendorModel> request =
        repository->updateVendor(id, editBody(name, contactPerson, email, phone, address));
    const VendorModel updated = co_await std::move(request);
    if (alive.lost()) co_return true;
    supersedeListReplies();
    VendorState::Changes done;
    done.vendors = state().vendors;
    // The reply's record takes the old one's place in the order. A supplier that is not on a
    // loaded page matches nothing, and the edit still ends in success.
    for (VendorModel& held : *done.vendors) {
      if (held.id == id) held = updated;
    }
    done.status = VendorStatus::success;
    setState(state().copyWith(done));
    co_return true;
  } catch (const std::exception& e) {
    if (!alive.lost()) markFailed(e);
  }
  co_return false;
}

// Returns no result of its own: the caller learns the outcome from the status, success or error.
QCoro::Task<> VendorNotifier::removeVendor(QString id) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  markSubmitting();
  try {
    QCoro::Task<> request = repository->deleteVendor(id);
    co_await std::move(request);
    if (alive.lost()) co_return;
    supersedeListReplies();
    VendorState::Changes done;
    done.vendors = state().vendors;
    done.vendors->removeIf([&id](const VendorModel& v) { return v.id == id; });
    done.status = VendorStatus::success;
    // The floor keeps the total from going negative when no page has landed yet and it is still 0.
    done.totalVendorsCount = std::max(0, state().totalVendorsCount - 1);
    setState(state().copyWith(done));
  } catch (const std::exception& e) {
    if (!alive.lost()) markFailed(e);
  }
}

void VendorNotifier::resetStatus() {
  VendorState::Changes reset;
  reset.status = VendorStatus::loaded;
  reset.clearErrorMessage = true;
  setState(state().copyWith(reset));
}

// Running changes and list replies are both cut off, so neither can bring the earlier suppliers
// back into the fresh state.
void VendorNotifier::reset() {
  dropOperations();
  supersedeListReplies();
  setState(VendorState{});
}

const Provider<VendorNotifier> vendorProvider(
    "vendorProvider",
    [](Ref& ref) -> std::shared_ptr<VendorNotifier> {
      ref.watch(vendorRepositoryProvider);
      auto notifier = std::make_shared<VendorNotifier>(ref.readShared(vendorRepositoryProvider));
      // A plain pointer, so the callback does not itself keep the notifier alive. In return the
      // listener must not outlive the notifier.
      VendorNotifier* held = notifier.get();
      ref.listen(signOutNoticeProvider, [held] { held->reset(); });
      return notifier;
    },
    ProviderOptions{.autoDispose = true});
