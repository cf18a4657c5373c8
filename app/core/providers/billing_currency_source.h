#pragma once

// What the billing-currency card of the document forms reads of the business
// profile, without the shared views knowing the business feature: the base
// currency and the fixed exchange rates. The business feature supplies the
// source by overriding billingCurrencyProvider at the root scope (its
// billingCurrencyOverride()); without that the base is "LKR" and there are no
// rates, so the card draws nothing.

#include "core/providers/provider.h"

#include <QList>
#include <QString>

// One exchange rate as a document is billed with it: one unit of `code` is worth
// `rate` units of the base currency.
struct BillingRate {
  QString code;
  double rate = 1.0;
};

// Tells its listeners when the profile's currency or rates may have changed.
class BillingCurrencySource : public Listenable {
 public:
  [[nodiscard]] virtual QString baseCurrency() const = 0;
  // In the profile's order.
  [[nodiscard]] virtual QList<BillingRate> rates() const = 0;
  void notifyChanged() { notifyListeners(); }
};

// A source with fixed values (the unbound one: "LKR", no rates).
class FixedBillingCurrencies : public BillingCurrencySource {
 public:
  explicit FixedBillingCurrencies(QString base = QStringLiteral("LKR"), QList<BillingRate> rates = {})
      : m_base(std::move(base)), m_rates(std::move(rates)) {}
  [[nodiscard]] QString baseCurrency() const override { return m_base; }
  [[nodiscard]] QList<BillingRate> rates() const override { return m_rates; }

 private:
  QString m_base;
  QList<BillingRate> m_rates;
};

extern const Provider<BillingCurrencySource> billingCurrencyProvider;
