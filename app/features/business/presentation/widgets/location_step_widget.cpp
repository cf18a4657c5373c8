/*
 * Builds the address step from four required text fields, each tied to one string of the caller's
 * values. The make helper creates a field and registers it with the form in one go, then the
 * inputs go into the form's responsive grid. Because the form holds the fields, validate() only
 * has to ask it.
 */
#include "features/business/presentation/widgets/location_step_widget.h"

#include "features/business/presentation/utils/setup_rules.h"

#include "core/widgets/custom_text_field.h"
#include "core/widgets/form.h"
#include "core/widgets/form_field.h"
#include "core/widgets/form_validators.h"

#include <QVBoxLayout>

LocationStepWidget::LocationStepWidget(BusinessSetupValues& v, std::function<void()> onChanged, bool isDark,
                                       QWidget* parent)
    : QWidget(parent), m_form(new Form(this)) {
  // Adding to m_form is what puts a field under validate(); one built without this helper could be
  // shown yet not checked. onChanged is passed on without a move because four calls share it.
  const auto make = [&](const char* label, const char* hint, const char* message, QString& text) {
    TextFormField::Options o;
    o.label = QString::fromUtf8(label);
    o.hint = QString::fromUtf8(hint);
    o.validator = FormValidators::required(QString::fromUtf8(message));
    o.isDark = isDark;
    return m_form->add(TextFormField::over(text, std::move(o), onChanged, this))->input();
  };
  streetAddress = make("Street address", "456 Tech Boulevard", "Street address is required", v.address);
  city = make("City", "San Jose", "City is required", v.city);
  province = make("Province / state", "California", "Province / state is required", v.province);
  country = make("Country", "USA", "Country is required", v.country);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(Form::responsiveGrid({streetAddress, city, province, country}, parent ? parent : this, this));
}

bool LocationStepWidget::validate() { return m_form->validateAll(); }
