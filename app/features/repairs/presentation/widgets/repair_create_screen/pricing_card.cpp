/*
 * Puts two decimal text fields in one card and passes their edits to the callbacks given at
 * construction. Values come back through setTexts, so the owner can answer each edit by sending
 * both texts again.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/pricing_card.h"

#include "core/widgets/card.h"
#include "core/widgets/custom_text_field.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

PricingCard::PricingCard(const QString& taxRateText, const QString& discountText, const QString& currencySymbol,
                         bool isDark, std::function<void(const QString&)> onTaxRate,
                         std::function<void(const QString&)> onDiscount, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("repairPricingCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new Card(isDark, QStringLiteral("repairPricing"), this);
  outer->addWidget(card);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(12);
  CustomTextFieldOptions tax;
  tax.label = QStringLiteral("Tax Rate (%)");
  tax.initialText = taxRateText;
  tax.keyboardType = KeyboardKind::decimal;
  tax.isDark = isDark;
  tax.onChanged = std::move(onTaxRate);
  m_tax = new CustomTextField(tax, card);
  row->addWidget(m_tax, 1);
  CustomTextFieldOptions discount;
  // The symbol is built into the label here, and setTexts does not touch it; another currency
  // symbol needs a new card.
  discount.label = QStringLiteral("Discount (") + currencySymbol + QStringLiteral(")");
  discount.initialText = discountText;
  discount.keyboardType = KeyboardKind::decimal;
  discount.isDark = isDark;
  discount.onChanged = std::move(onDiscount);
  m_discount = new CustomTextField(discount, card);
  row->addWidget(m_discount, 1);
}

void PricingCard::setTexts(const QString& taxRateText, const QString& discountText) {
  // Each field is written only when its text differs. After the user types "12", the owner sends
  // "12" back and the field is left alone, so typing is not disturbed.
  if (m_tax->text() != taxRateText) m_tax->setText(taxRateText);
  if (m_discount->text() != discountText) m_discount->setText(discountText);
}
