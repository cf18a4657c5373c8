/*
 * Presents the shared appointment list as a page of the customer ledger. The kind keeps no
 * appointments itself: it reads, filters, watches and reloads the list behind appointmentProvider,
 * so narrowing it here changes what every other reader of that list sees. A fixed spec describes
 * the page, and the registry is given a factory that makes one kind per container passed in.
 */
#include "features/appointments/presentation/providers/appointment_ledger_kind.h"

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/appointments/presentation/utils/appointment_looks.h"
#include "features/customers/presentation/providers/customer_ledger_provider.h"

#include "core/services/time_sync_service.h"

#include <QLocale>

namespace {

LedgerKindSpec appointmentLedgerSpec() {
  LedgerKindSpec s;
  s.key = QStringLiteral("appointments");
  s.permission = QStringLiteral("appointments");
  s.page = LedgerPageKind::calendar;
  s.tabName = QStringLiteral("Appointments");
  s.tabIcon = LineIcon::calendar;
  s.shownWhenEmpty = false;
  s.detailRoute = QStringLiteral("/appointments/");
  s.emptyIcon = LineIcon::calendar;
  s.reloadOnReturn = false;
  s.heading = QStringLiteral("Appointments");
  s.emptyText = QStringLiteral("No appointments yet");
  s.createRoute = QStringLiteral("/appointments/create");
  return s;
}

class AppointmentLedgerKind final : public CustomerLedgerKind {
 public:
  explicit AppointmentLedgerKind(ProviderContainer& container) : m_container(container) {}

  const LedgerKindSpec& spec() const override {
    // Built on the first call and kept, so the returned reference stays valid.
    static const LedgerKindSpec spec = appointmentLedgerSpec();
    return spec;
  }

  void narrowTo(const QString& customerId) override {
    AppointmentFilters f;
    f.customerId = customerId;
    // Search and status are cleared only when narrowing to a customer, so that an earlier filter
    // does not hide some of that customer's appointments. An empty id just lifts the customer
    // filter.
    if (!customerId.isEmpty()) {
      f.searchQuery = QString();
      f.statusFilter = QString();
    }
    m_container.read(appointmentProvider).updateFilters(f);
  }

  QList<LedgerEntry> entries() const override {
    QList<LedgerEntry> out;
    const QLocale english(QLocale::English);
    for (const AppointmentModel& a : m_container.read(appointmentProvider).state().appointments) {
      LedgerEntry e;
      e.id = a.id;
      e.customerId = a.customerId.value_or(QString());
      e.title = a.title;
      // Shown in Sri Lanka time whatever the machine's zone, and with English day and month names
      // whatever its language: 09:30 UTC shows as 3:00 PM.
      e.subtitle =
          english.toString(TimeSyncService::toSriLanka(a.appointmentDate), QStringLiteral("ddd d MMM, h:mm AP"));
      e.pillText = a.statusLabel();
      e.pillColor = StatusLooks::colorOf(a.status);
      e.status = a.status.wire();
      e.filterDate = a.appointmentDate;
      e.record = a;
      out.append(e);
    }
    return out;
  }

  std::shared_ptr<void> listen(std::function<void()> onChange) override {
    // The subscription is handed out as an untyped handle that still destroys it correctly; the
    // caller must hold the handle for as long as it wants to hear of changes.
    return std::make_shared<Subscription>(m_container.listen(appointmentProvider, std::move(onChange)));
  }

  void refresh() override {
    // Returns at once; the result arrives through listen.
    runDetached(m_container.read(appointmentProvider).fetchAppointments(), "AppointmentLedgerKind.refresh");
  }

 private:
  // Not owned: the container must outlive this kind.
  ProviderContainer& m_container;
};

}  // namespace

void registerAppointmentLedgerKind(CustomerLedgerRegistry& registry) {
  registry.registerKind(QStringLiteral("appointments"), [](ProviderContainer& container) {
    return std::make_shared<AppointmentLedgerKind>(container);
  });
}
