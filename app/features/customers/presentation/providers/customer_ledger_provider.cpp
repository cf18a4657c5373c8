/*
 * Keeps the registered transaction kinds in one fixed order and builds their adapters for a
 * container on request; it also formats ledger dates. Kinds are sorted as they are registered, so
 * make only has to walk the list.
 */
#include "features/customers/presentation/providers/customer_ledger_provider.h"

#include "core/utils/app_date_utils.h"

#include <QLocale>

#include <algorithm>

const Provider<CustomerLedgerRegistry> customerLedgerProvider("customerLedgerProvider", [](Ref&) {
  return std::make_shared<CustomerLedgerRegistry>();
});

void CustomerLedgerRegistry::registerKind(QString key, Factory factory) {
  // A key registered twice keeps its place and takes the newer factory, so no kind shows up
  // double.
  for (auto& [held, made] : m_factories) {
    if (held == key) {
      made = std::move(factory);
      return;
    }
  }
  m_factories.emplace_back(std::move(key), std::move(factory));
  std::stable_sort(m_factories.begin(), m_factories.end(),
                   [](const auto& a, const auto& b) { return orderOf(a.first) < orderOf(b.first); });
}

std::vector<std::shared_ptr<CustomerLedgerKind>> CustomerLedgerRegistry::make(ProviderContainer& container) const {
  std::vector<std::shared_ptr<CustomerLedgerKind>> out;
  for (const auto& entry : m_factories) {
    // A factory may return null; that kind is then left out.
    if (std::shared_ptr<CustomerLedgerKind> kind = entry.second(container)) out.push_back(std::move(kind));
  }
  return out;
}

int CustomerLedgerRegistry::orderOf(const QString& key) {
  static const QStringList order = {QStringLiteral("invoices"), QStringLiteral("quotations"), QStringLiteral("repairs"),
                                    QStringLiteral("appointments"), QStringLiteral("bookings")};
  const auto at = order.indexOf(key);
  // Unknown keys share rank 5, behind "bookings" at 4, and the stable sort keeps them in order of
  // registration.
  return at < 0 ? int(order.size()) : int(at);
}

QString LedgerDates::day(const QDateTime& time) {
  return AppDateUtils::formatInstant(time, QStringLiteral("MMM dd, yyyy"));
}

QString LedgerDates::dayAndTime(const QDateTime& time) {
  return AppDateUtils::formatInstant(time, QStringLiteral("ddd d MMM, h:mm a"));
}
