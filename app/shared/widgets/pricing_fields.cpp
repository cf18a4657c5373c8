/*
 * Lays out the two number fields and the two type buttons, and leaves the choice of type to the
 * owner. A click on a button only calls m_onTypeChanged; the look changes when the owner answers
 * with setDiscountType, which stores the type and calls restyle. Text changes in either field go
 * straight to onChanged without a value, so the owner reads the fields through the accessors.
 */
#include "shared/widgets/pricing_fields.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/field_box.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PricingFields::PricingFields(QString currencySymbol, QString discountType,
                             std::function<void(const QString&)> onTypeChanged, std::function<void()> onChanged,
                             bool isDark, QWidget* parent)
    : QWidget(parent),
      m_symbol(std::move(currencySymbol)),
      m_type(std::move(discountType)),
      m_dark(isDark),
      m_onTypeChanged(std::move(onTypeChanged)) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  const auto decimalField = [isDark](const QString& label) {
    CustomTextFieldOptions o;
    o.label = label;
    o.keyboardType = KeyboardKind::decimal;
    o.isDark = isDark;
    return o;
  };
  m_tax = new CustomTextField(decimalField(QStringLiteral("Tax Rate (%)")), this);
  m_discount = new CustomTextField(decimalField(QStringLiteral("Discount")), this);
  row->addWidget(m_tax, 1);
  row->addWidget(m_discount, 1);
  col->addLayout(row);
  col->addWidget(PanelParts::label(QStringLiteral("Discount Type"), AppTextStyles::bodySmall(isDark, true), this));
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  m_fixed = new QPushButton(QStringLiteral("Fixed Amount (") + m_symbol + QStringLiteral(")"), this);
  m_percentage = new QPushButton(QStringLiteral("Percentage (%)"), this);
  for (QPushButton* b : {m_fixed, m_percentage}) {
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(42);
    buttons->addWidget(b, 1);
  }
  col->addLayout(buttons);
  // Reports the press even when this type is already selected, and leaves m_type alone.
  connect(m_fixed, &QPushButton::clicked, this, [this] {
    if (m_onTypeChanged) m_onTypeChanged(QStringLiteral("fixed"));
  });
  connect(m_percentage, &QPushButton::clicked, this, [this] {
    if (m_onTypeChanged) m_onTypeChanged(QStringLiteral("percentage"));
  });
  for (CustomTextField* f : {m_tax, m_discount}) {
    connect(f, &CustomTextField::textChanged, this, [onChanged] {
      if (onChanged) onChanged();
    });
  }
  // Must come after the fields and buttons are made, because restyle uses them without checking
  // the pointers.
  restyle();
}

// Does not call m_onTypeChanged, so the owner can call it from inside that callback without a
// loop. The number already typed in the discount field is kept as it is.
void PricingFields::setDiscountType(const QString& type) {
  m_type = type;
  restyle();
}

void PricingFields::restyle() {
  // Any value other than "percentage", an empty one included, is shown as a fixed amount. With the
  // symbol "$" the caption then reads "Discount ($)".
  const bool percentage = m_type == QLatin1String("percentage");
  if (m_discount->caption()) {
    m_discount->caption()->setText(percentage ? QStringLiteral("Discount (%)")
                                              : QStringLiteral("Discount (") + m_symbol + QStringLiteral(")"));
  }
  const auto style = [this](bool selected) {
    return QStringLiteral(
               "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 10px;"
               " padding: 8px 12px; font-weight: %4; }"
               "QPushButton:focus { border: 2px solid %5; }")
        .arg(selected ? Tokens::light().brand.name() : PanelParts::fieldFill(m_dark).name(),
             (selected ? ThemeColors::kOnAccent : PanelParts::strongText(m_dark)).name(),
             selected ? Tokens::light().brand.name() : PanelParts::neutralBorder(m_dark).name(),
             selected ? QStringLiteral("700") : QStringLiteral("500"), Tokens::light().brand.name());
  };
  m_fixed->setStyleSheet(style(!percentage));
  m_percentage->setStyleSheet(style(percentage));
  // Puts the selection into words for assistive technology, since otherwise only colour and weight
  // show it; the empty string clears the earlier mark.
  m_fixed->setAccessibleDescription(!percentage ? QStringLiteral("Selected") : QString());
  m_percentage->setAccessibleDescription(percentage ? QStringLiteral("Selected") : QString());
}
