/*
 * Presents the shared booking list as one kind of page in the customer ledger. The kind stores no
 * bookings itself: it narrows the list of bookingProvider by customer, maps the held bookings to
 * ledger entries on request, and passes on change notices and reloads. The registry receives a
 * factory that makes one for a given container.
 */
#include "features/bookings/presentation/providers/booking_ledger_kind.h"

#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/utils/booking_display_helpers.h"
#include "features/customers/presentation/providers/customer_ledger_provider.h"

#include "core/services/time_sync_service.h"

#include <QLocale>

namespace {

LedgerKindSpec bookingLedgerSpec() {
  LedgerKindSpec s;
  s.key = QStringLiteral("bookings");
  s.permission = QStringLiteral("appointments");
  s.page = LedgerPageKind::calendar;
  s.tabName = QStringLiteral("Bookings");
  s.tabIcon = LineIcon::calendar;
  s.shownWhenEmpty = false;
  s.detailRoute = QStringLiteral("/bookings/detail/");
  s.emptyIcon = LineIcon::calendar;
  s.reloadOnReturn = false;
  s.heading = QStringLiteral("Bookings & Reservations");
  s.emptyText = QStringLiteral("No bookings yet");
  s.createRoute = QStringLiteral("/bookings/create");
  return s;
}

class BookingLedgerKind final : public CustomerLedgerKind {
 public:
  explicit BookingLedgerKind(ProviderContainer& container) : m_container(container) {}

  const LedgerKindSpec& spec() const override {
    // Built on first use and shared by all instances, so the returned reference stays valid.
    static const LedgerKindSpec spec = bookingLedgerSpec();
    return spec;
  }

  void narrowTo(const QString& customerId) override {
    // Widening a list that was never created would only create it and load it, so there is nothing
    // to do.
    if (customerId.isEmpty() && !m_container.exists(bookingProvider)) return;
    BookingFilters f;
    // Set even when empty: an empty customer widens the list, while a field left unset keeps its
    // current value.
    f.customerId = customerId;
    if (!customerId.isEmpty()) {
      // An empty text that is set clears the filter. When widening, search and status are left as
      // they are.
      f.searchQuery = QString();
      f.statusFilter = QString();
    }
    m_container.read(bookingProvider).updateFilters(f);
  }

  QList<LedgerEntry> entries() const override {
    QList<LedgerEntry> out;
    const QLocale english(QLocale::English);
    for (const BookingModel& b : m_container.read(bookingProvider).state().bookings) {
      LedgerEntry e;
      e.id = b.id;
      e.customerId = b.customerId.value_or(QString());
      e.title = b.title;
      // Only the text uses the shifted time; filterDate below keeps the original start. A shifted
      // start of 14:30 on 1 May 2024 reads "Wed 1 May, 2:30 PM".
      e.subtitle = english.toString(TimeSyncService::toSriLanka(b.startDateTime), QStringLiteral("ddd d MMM, h:mm AP"));
      const QString status = b.status.wire();
      e.pillText = bookings::statusLabel(status);
      e.pillColor = StatusLooks::colorOfText<BookingStatusValue>(status);
      e.status = status;
      e.filterDate = b.startDateTime;
      e.record = b;
      out.append(e);
    }
    return out;
  }

  std::shared_ptr<void> listen(std::function<void()> onChange) override {
    // The caller owns the subscription through this pointer; shared_ptr<void> still runs the right
    // destructor.
    return std::make_shared<Subscription>(m_container.listen(bookingProvider, std::move(onChange)));
  }

  void refresh() override {
    runDetached(m_container.read(bookingProvider).fetchBookings(), "BookingLedgerKind.refresh");
  }

 private:
  // Not owned: the container must outlive this object.
  ProviderContainer& m_container;
};

}  // namespace

void registerBookingLedgerKind(CustomerLedgerRegistry& registry) {
  registry.registerKind(QStringLiteral("bookings"),
                        [](ProviderContainer& container) { return std::make_shared<BookingLedgerKind>(container); });
}
