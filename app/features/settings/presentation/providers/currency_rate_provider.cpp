/*
 * Mirrors the currency rates of the business profile and changes them by sending a whole new list
 * through the profile holder. A change builds its list from the current state with a static helper
 * and hands it to save, which sets the loading flag, awaits the request and records how it went.
 * The saved list is not written here: it arrives through the listener on businessProvider, which
 * calls followProfile. Without a profile the list is empty and save fails before any request.
 */
#include "features/settings/presentation/providers/currency_rate_provider.h"

#include "features/business/presentation/providers/business_provider.h"

#include "core/errors/error_text.h"

#include <exception>
#include <stdexcept>

namespace {

bool sameCode(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QList<CurrencyRate> ratesOf(const BusinessState& state) {
  return state.business ? state.business->currencyRates : QList<CurrencyRate>{};
}

}  // namespace

CurrencyRateState CurrencyRateState::copyWith(const Changes& changes) const {
  CurrencyRateState next = *this;
  if (changes.rates) next.rates = *changes.rates;
  if (changes.isLoading) next.isLoading = *changes.isLoading;
  // Clearing comes before setting, so with both given the new error stays.
  if (changes.clearError) next.error.reset();
  if (changes.error) next.error = *changes.error;
  return next;
}

CurrencyRateNotifier::CurrencyRateNotifier(Ref ref)
    : StateNotifier(CurrencyRateState{.rates = ratesOf(ref.read(businessProvider).state())}), m_ref(ref) {}

CurrencyRateNotifier::~CurrencyRateNotifier() = default;

QString CurrencyRateNotifier::baseCurrency() const { return m_ref.read(businessProvider).state().currencyCode(); }

QList<CurrencyRate> CurrencyRateNotifier::withAdded(QList<CurrencyRate> rates, const CurrencyRate& rate) {
  // Old entries go before the new one is appended: adding "usd" to USD, EUR gives EUR, usd.
  rates.removeIf([&](const CurrencyRate& r) { return sameCode(r.code, rate.code); });
  rates.append(rate);
  return rates;
}

QList<CurrencyRate> CurrencyRateNotifier::withUpdated(QList<CurrencyRate> rates, const CurrencyRate& rate) {
  // The loop does not stop at the first match, so duplicates of a code are all replaced.
  for (CurrencyRate& r : rates) {
    if (sameCode(r.code, rate.code)) r = rate;
  }
  return rates;
}

QList<CurrencyRate> CurrencyRateNotifier::withDeleted(QList<CurrencyRate> rates, const QString& code) {
  rates.removeIf([&](const CurrencyRate& r) { return sameCode(r.code, code); });
  return rates;
}

void CurrencyRateNotifier::followProfile() {
  setState(state().copyWith({.rates = ratesOf(m_ref.read(businessProvider).state())}));
}

QCoro::Task<> CurrencyRateNotifier::addCurrencyRate(CurrencyRate rate) {
  co_await save(withAdded(state().rates, rate));
}

QCoro::Task<> CurrencyRateNotifier::updateCurrencyRate(CurrencyRate rate) {
  co_await save(withUpdated(state().rates, rate));
}

QCoro::Task<> CurrencyRateNotifier::deleteCurrencyRate(QString code) {
  co_await save(withDeleted(state().rates, code));
}

QCoro::Task<> CurrencyRateNotifier::save(QList<CurrencyRate> rates) {
  // Taken before the await: the holder may be gone when the request ends, and its state must not
  // be touched then.
  auto alive = aliveToken();
  setState(state().copyWith({.isLoading = true, .clearError = true}));
  BusinessNotifier& business = m_ref.read(businessProvider);
  std::exception_ptr failure;
  if (!business.state().business) {
    // The profile holder would return at once without a request: nothing would
    // be saved, so the change is not reported as done.
    failure = std::make_exception_ptr(std::runtime_error(kNoProfile));
  } else {
    try {
      co_await business.updateCurrencyRates(std::move(rates));
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // With the holder gone no state is set, but the caller still learns of a failure.
  if (alive.expired()) {
    if (failure) std::rethrow_exception(failure);
    co_return;
  }
  if (failure) {
    // The rates are left out of the copy, so a failed change leaves the list alone.
    setState(state().copyWith({.isLoading = false, .error = ErrorText::userMessage(failure)}));
    std::rethrow_exception(failure);
  }
  setState(state().copyWith({.isLoading = false}));
}

const Provider<CurrencyRateNotifier> currencyRateProvider("currencyRateProvider", [](Ref& ref) {
  auto notifier = std::make_shared<CurrencyRateNotifier>(ref);
  // Every change of the profile, whoever made it, brings its list.
  CurrencyRateNotifier* held = notifier.get();
  // The listener captures a plain pointer, so it does not keep the notifier alive.
  ref.listen(businessProvider, [held] { held->followProfile(); });
  return notifier;
});
