#include "features/business/presentation/widgets/location_step_widget.h"

#include "features/business/presentation/utils/setup_rules.h"
#include "features/business/presentation/widgets/setup_form_kit.h"

#include "core/widgets/custom_text_field.h"

#include <QVBoxLayout>

using namespace SetupFormKit;

LocationStepWidget::LocationStepWidget(BusinessSetupValues& v, std::function<void()> onChanged, bool isDark,
                                       QWidget* parent)
    : QWidget(parent) {
  const auto make = [&](const char* label, const char* hint, const char* message, QString& text) {
    CustomTextField* f = boundField(
        {QString::fromUtf8(label), QString::fromUtf8(hint), KeyboardKind::text, required(QString::fromUtf8(message))},
        text, onChanged, isDark, this);
    m_fields.push_back(f);
    return f;
  };
  streetAddress = make("Street address", "456 Tech Boulevard", "Street address is required", v.address);
  city = make("City", "San Jose", "City is required", v.city);
  province = make("Province / state", "California", "Province / state is required", v.province);
  country = make("Country", "USA", "Country is required", v.country);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(fieldGrid({streetAddress, city, province, country}, parent ? parent : this, this));
}

bool LocationStepWidget::validate() { return validateAll(m_fields); }
