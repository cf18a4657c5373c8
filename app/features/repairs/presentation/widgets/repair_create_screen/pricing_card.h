#pragma once

// The intake form's tax rate and discount, side by side: "Tax Rate (%)" and
// "Discount (<symbol>)". Neither checks its text (a text that is no number
// counts as 0 in the totals); every edit is reported.

#include <QFrame>
#include <QString>

#include <functional>

class CustomTextField;

class PricingCard : public QFrame {
 public:
  PricingCard(const QString& taxRateText, const QString& discountText, const QString& currencySymbol, bool isDark,
              std::function<void(const QString&)> onTaxRate, std::function<void(const QString&)> onDiscount,
              QWidget* parent = nullptr);
  // The screen's texts (a field already holding one keeps its cursor).
  void setTexts(const QString& taxRateText, const QString& discountText);

  [[nodiscard]] CustomTextField* taxRateField() const { return m_tax; }
  [[nodiscard]] CustomTextField* discountField() const { return m_discount; }

 private:
  CustomTextField* m_tax = nullptr;
  CustomTextField* m_discount = nullptr;
};
