#pragma once

// The tax and discount inputs of the document forms: "Tax Rate (%)" and the
// discount (an amount or a percentage), then the discount type's two buttons.
// Every keystroke and every type change is reported; the page owns the texts.

#include <QString>
#include <QWidget>

#include <functional>

class CustomTextField;
class QPushButton;

class PricingFields : public QWidget {
  Q_OBJECT

 public:
  PricingFields(QString currencySymbol, QString discountType, std::function<void(const QString&)> onTypeChanged,
                std::function<void()> onChanged, bool isDark, QWidget* parent = nullptr);

  void setDiscountType(const QString& type);
  [[nodiscard]] CustomTextField* taxField() const { return m_tax; }
  [[nodiscard]] CustomTextField* discountField() const { return m_discount; }
  [[nodiscard]] QPushButton* fixedButton() const { return m_fixed; }
  [[nodiscard]] QPushButton* percentageButton() const { return m_percentage; }

 private:
  void restyle();

  QString m_symbol;
  QString m_type;
  bool m_dark;
  std::function<void(const QString&)> m_onTypeChanged;
  CustomTextField* m_tax = nullptr;
  CustomTextField* m_discount = nullptr;
  QPushButton* m_fixed = nullptr;
  QPushButton* m_percentage = nullptr;
};
