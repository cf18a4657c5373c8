/*
 * Builds the company and social media fields over the page's own texts and gathers them in one
 * form. Each field goes through the same local helper, which registers it with the form and
 * returns the input for the layout and the public members. The form therefore has to be created
 * before the first field, which the initialiser list ensures. The values passed in belong to the
 * page and are handed on by reference, so they must stay alive as long as the fields.
 */
#include "features/business/presentation/widgets/company_info_step_widget.h"

#include "features/business/presentation/utils/setup_rules.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form.h"
#include "core/widgets/form_field.h"
#include "core/widgets/form_validators.h"

#include <QLabel>
#include <QVBoxLayout>

CompanyInfoStepWidget::CompanyInfoStepWidget(BusinessSetupValues& v, std::function<void()> onChanged, bool isDark,
                                             QWidget* parent)
    : QWidget(parent), m_form(new Form(this)) {
  // Captures by reference are fine here because the helper is used only inside this constructor.
  // The change callback is copied for each field and must not be moved, or the later fields would
  // get an empty one; the rule is made anew per call and can be moved.
  const auto make = [&](const QString& label, const QString& hint, FormFieldKind kind, FormValidators::Rule rule,
                        QString& text) {
    TextFormField::Options o;
    o.label = label;
    o.hint = hint;
    o.kind = kind;
    o.validator = std::move(rule);
    o.isDark = isDark;
    return m_form->add(TextFormField::over(text, std::move(o), onChanged, this))->input();
  };
  companyName = make(QStringLiteral("Company name"), QStringLiteral("Acme Corporation"), FormFieldKind::text,
                     FormValidators::required(QStringLiteral("Company name is required")), v.companyName);
  businessCategory =
      make(QStringLiteral("Business category"), QStringLiteral("e.g. Consulting Services"), FormFieldKind::text,
           FormValidators::required(QStringLiteral("Business category is required")), v.businessCategory);
  // Uses the same loose pattern as SetupRules::isValidEmail, so the two checks accept the same
  // addresses; changing one alone would make them disagree.
  businessEmail = make(QStringLiteral("Business email"), QStringLiteral("hello@acme.com"), FormFieldKind::email,
                       FormValidators::email(QStringLiteral("Email is required"), QStringLiteral("Enter a valid email"),
                                             FormValidators::EmailPattern::loose),
                       v.email);
  businessPhone = make(QStringLiteral("Business phone"), QStringLiteral("+1 408 555 0199"), FormFieldKind::phone,
                       FormValidators::required(QStringLiteral("Phone is required")), v.phone);
  // The empty rule means that no check is attached, so this field may stay blank. The five social
  // fields below do the same.
  secondPhone = make(QStringLiteral("Business phone 2 (optional)"), QStringLiteral("+1 408 555 0123"),
                     FormFieldKind::phone, {}, v.phone2);
  registrationNumber =
      make(QStringLiteral("Registration / licence number"), QStringLiteral("REG-9912A"), FormFieldKind::text,
           FormValidators::required(QStringLiteral("Registration number is required")), v.registrationNumber);
  facebook =
      make(QStringLiteral("Facebook"), QStringLiteral("@facebookhandle or link"), FormFieldKind::text, {}, v.facebook);
  instagram = make(QStringLiteral("Instagram"), QStringLiteral("@instagramhandle or link"), FormFieldKind::text, {},
                   v.instagram);
  tiktok = make(QStringLiteral("TikTok"), QStringLiteral("@tiktokhandle or link"), FormFieldKind::text, {}, v.tiktok);
  youtube =
      make(QStringLiteral("YouTube"), QStringLiteral("@youtubechannel or link"), FormFieldKind::text, {}, v.youtube);
  whatsapp = make(QStringLiteral("WhatsApp"), QStringLiteral("+1 408 555 0177"), FormFieldKind::phone, {}, v.whatsapp);

  // The parent is preferred and this widget is the fallback, so both grids get a widget that is
  // not null.
  QWidget* context = parent ? parent : this;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The order in the list is the order in the grid. Registering a field with the form does not
  // place it, so a new field must be added here or in the second grid too.
  column->addWidget(Form::responsiveGrid(
      {companyName, businessCategory, businessEmail, businessPhone, secondPhone, registrationNumber}, context, this));
  column->addSpacing(24);
  auto* heading = new QLabel(QStringLiteral("Social Media Links (Optional)"), this);
  AppTextStyles::bodyMedium(isDark).withWeight(700).applyTo(heading);
  column->addWidget(heading);
  column->addSpacing(8);
  column->addWidget(Form::responsiveGrid({facebook, instagram, tiktok, youtube, whatsapp}, context, this));
}

// Covers all eleven fields, but only five carry a rule: name, category, email, phone and
// registration number.
bool CompanyInfoStepWidget::validate() { return m_form->validateAll(); }
