#pragma once

// The customer page's ledger: each transaction kind (invoices, quotations, repair
// jobs, appointments, bookings) plugs into it with an adapter that turns its
// records into ledger entries. The customers feature knows none of the kinds: a
// kind's feature registers its adapter on `customerLedgerProvider` when the
// application is wired, and a kind with no adapter is simply absent from the
// page (neither a tab nor figures).

#include "core/providers/detached_task.h"
#include "core/providers/provider.h"
#include "shared/widgets/ledger_entry.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// One kind's adapter over its shared list holder.
class CustomerLedgerKind : public LedgerSource {
 public:
  // Narrows the holder's list to the customer on the back end; an empty id
  // removes the narrowing.
  virtual void narrowTo(const QString& customerId) = 0;
  // The records the holder has now, in its order (any customer's).
  [[nodiscard]] virtual QList<LedgerEntry> entries() const = 0;
  // Calls back after each change of the holder's records, for as long as the
  // returned handle lives (a container Subscription held in it, typically).
  [[nodiscard]] virtual std::shared_ptr<void> listen(std::function<void()> onChange) = 0;
};

// A kind over one of the shared paged document lists (invoices, quotations,
// repair jobs): narrowed to the customer on the back end with its search,
// status, payment and dates off; widened again only while some screen still
// holds the list.
template <class Notifier, class Filters>
class PagedListLedgerKind : public CustomerLedgerKind {
 public:
  using Entries = QList<LedgerEntry> (*)(const typename Notifier::State& state);
  using Fetch = QCoro::Task<> (Notifier::*)();
  PagedListLedgerKind(ProviderContainer& container, const Provider<Notifier>& provider, const LedgerKindSpec& spec,
                      Entries entries, Fetch fetch)
      : m_container(container), m_provider(provider), m_spec(spec), m_entries(entries), m_fetch(fetch) {}

  const LedgerKindSpec& spec() const override { return m_spec; }

  void narrowTo(const QString& customerId) override {
    if (customerId.isEmpty() && !m_container.exists(m_provider)) return;
    Filters f;
    f.customerId = customerId;
    if (!customerId.isEmpty()) {
      f.searchQuery = QString();
      f.statusFilter = QString();
      f.paymentStatusFilter = QString();
      f.dateFrom = QString();
      f.dateTo = QString();
    }
    runDetached(m_container.read(m_provider).applyFilters(f), "PagedListLedgerKind.narrow");
  }

  QList<LedgerEntry> entries() const override {
    if (!m_container.exists(m_provider)) return {};
    return m_entries(m_container.read(m_provider).state());
  }

  std::shared_ptr<void> listen(std::function<void()> onChange) override {
    return std::make_shared<Subscription>(m_container.listen(m_provider, std::move(onChange)));
  }

  void refresh() override { runDetached((m_container.read(m_provider).*m_fetch)(), "PagedListLedgerKind.refresh"); }

 private:
  ProviderContainer& m_container;
  const Provider<Notifier>& m_provider;
  const LedgerKindSpec& m_spec;
  Entries m_entries;
  Fetch m_fetch;
};

// The adapters of the kinds built into the client.
class CustomerLedgerRegistry {
 public:
  using Factory = std::function<std::shared_ptr<CustomerLedgerKind>(ProviderContainer&)>;

  // A kind's feature adds its adapter once, when the application is wired.
  void registerKind(QString key, Factory factory);
  [[nodiscard]] bool isEmpty() const { return m_factories.empty(); }
  // The adapters, made for the container, in the ledger's fixed order of keys.
  [[nodiscard]] std::vector<std::shared_ptr<CustomerLedgerKind>> make(ProviderContainer& container) const;

  // The fixed order: invoices, quotations, repairs, appointments, bookings.
  [[nodiscard]] static int orderOf(const QString& key);

 private:
  std::vector<std::pair<QString, Factory>> m_factories;
};

extern const Provider<CustomerLedgerRegistry> customerLedgerProvider;

namespace LedgerDates {
// A back-end instant in Sri Lanka time as "MMM dd, yyyy", whatever the device's zone.
QString day(const QDateTime& time);
// ... as "EEE d MMM, h:mm a".
QString dayAndTime(const QDateTime& time);
}  // namespace LedgerDates
