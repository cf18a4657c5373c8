/*
 * Presents the business profile as a source of billing currencies. Currency and rates are read
 * from the business notifier on each call, so no second copy can go stale, and a listener passes
 * each profile change on.
 */
#include "features/business/presentation/providers/billing_currency_binding.h"

#include "features/business/presentation/providers/business_provider.h"

#include "core/providers/billing_currency_source.h"

namespace {

// The profile holder seen as billing currencies: the profile's currency ("LKR"
// without one) and its rates.
class ProfileBillingCurrencies : public BillingCurrencySource {
 public:
  explicit ProfileBillingCurrencies(Ref ref) : m_ref(std::move(ref)) {}
  [[nodiscard]] QString baseCurrency() const override { return m_ref.read(businessProvider).state().currencyCode(); }
  [[nodiscard]] QList<BillingRate> rates() const override {
    const BusinessState& state = m_ref.read(businessProvider).state();
    QList<BillingRate> out;
    // Without a profile the list is empty, while baseCurrency() still gives its fallback.
    if (!state.business) return out;
    for (const CurrencyRate& r : state.business->currencyRates) out.append(BillingRate{r.code, r.rate});
    return out;
  }

 private:
  Ref m_ref;
};

}  // namespace

Override billingCurrencyOverride() {
  return billingCurrencyProvider.overrideWith([](Ref& ref) -> std::shared_ptr<BillingCurrencySource> {
    auto source = std::make_shared<ProfileBillingCurrencies>(ref);
    ProfileBillingCurrencies* raw = source.get();
    // The listener holds a plain pointer, so it does not keep the source alive and must not run
    // after the source is gone.
    ref.listen(businessProvider, [raw] { raw->notifyChanged(); });
    return source;
  });
}
