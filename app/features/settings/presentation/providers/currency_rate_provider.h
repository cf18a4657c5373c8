#pragma once

// The business's exchange rates for the currency settings screen. The holder
// mirrors the business profile's list and changes it one rate at a time by
// sending the whole new list with the profile (BusinessNotifier::
// updateCurrencyRates); after a save the list is the one the back end returned.
//
// Without a loaded profile nothing can be saved: a change then fails with
// "No business profile is loaded." instead of passing for done.

#include "features/business/data/models/business_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

struct CurrencyRateState {
  QList<CurrencyRate> rates{};
  bool isLoading = false;
  std::optional<QString> error{};

  // A set value replaces the field; clearError drops the error.
  struct Changes {
    std::optional<QList<CurrencyRate>> rates{};
    std::optional<bool> isLoading{};
    std::optional<QString> error{};
    bool clearError = false;
  };
  [[nodiscard]] CurrencyRateState copyWith(const Changes& changes) const;
};

class CurrencyRateNotifier : public StateNotifier<CurrencyRateState> {
 public:
  static constexpr const char* kNoProfile = "No business profile is loaded.";

  explicit CurrencyRateNotifier(Ref ref);
  ~CurrencyRateNotifier() override;

  // Each completes once saved and fails with the save's failure.
  QCoro::Task<> addCurrencyRate(CurrencyRate rate);
  QCoro::Task<> updateCurrencyRate(CurrencyRate rate);
  QCoro::Task<> deleteCurrencyRate(QString code);

  // The lists the changes send (codes compared ignoring case): an added rate
  // replaces every entry of its code and goes to the end; an update replaces in
  // place (nothing when the code is not listed); a delete removes.
  [[nodiscard]] static QList<CurrencyRate> withAdded(QList<CurrencyRate> rates, const CurrencyRate& rate);
  [[nodiscard]] static QList<CurrencyRate> withUpdated(QList<CurrencyRate> rates, const CurrencyRate& rate);
  [[nodiscard]] static QList<CurrencyRate> withDeleted(QList<CurrencyRate> rates, const QString& code);

  // Takes the profile's list (the provider calls it on every profile change).
  void followProfile();

  // The base currency: the profile's ("LKR" when it has none), "LKR" without a profile.
  [[nodiscard]] QString baseCurrency() const;

 private:
  QCoro::Task<> save(QList<CurrencyRate> rates);

  Ref m_ref;
};

extern const Provider<CurrencyRateNotifier> currencyRateProvider;
