#pragma once

// The safe's card on the safe screen: its name ("Main Cash Safe" before a
// balance is loaded), "PHYSICAL VAULT", the "SECURE" pill, the available balance
// in the safe's currency, and the two ways to move cash: "Add Cash" (always) and
// "To Bank" (only while the safe holds cash). Each opens its sheet with the
// balance, the currency and the card's on-change callback.

#include "features/cash_drawer/data/models/safe_balance_model.h"

#include "core/widgets/card.h"

#include <functional>
#include <optional>

class AppButton;
class ProviderContainer;
class QLabel;

class SafeBalanceCard : public Card {
 public:
  SafeBalanceCard(ProviderContainer& container, bool isDark, std::function<void()> onChange, QWidget* parent = nullptr);

  void setBalance(const std::optional<SafeBalanceModel>& balance);

  [[nodiscard]] QLabel* nameLabel() const { return m_name; }
  [[nodiscard]] QLabel* balanceLabel() const { return m_balance; }
  [[nodiscard]] AppButton* addCashButton() const { return m_addCash; }
  [[nodiscard]] AppButton* toBankButton() const { return m_toBank; }

 private:
  void open(bool toBank);

  ProviderContainer& m_container;
  std::function<void()> m_onChange;
  std::optional<SafeBalanceModel> m_current;
  QLabel* m_name = nullptr;
  QLabel* m_balance = nullptr;
  AppButton* m_addCash = nullptr;
  AppButton* m_toBank = nullptr;
};
