#include "features/business/presentation/widgets/company_info_step_widget.h"

#include "features/business/presentation/utils/setup_rules.h"
#include "features/business/presentation/widgets/setup_form_kit.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/custom_text_field.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace SetupFormKit;

namespace {

std::optional<QString> emailRule(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Email is required");
  if (!SetupRules::isValidEmail(text)) return QStringLiteral("Enter a valid email");
  return std::nullopt;
}

}  // namespace

CompanyInfoStepWidget::CompanyInfoStepWidget(BusinessSetupValues& v, std::function<void()> onChanged, bool isDark,
                                             QWidget* parent)
    : QWidget(parent) {
  const auto make = [&](const FieldSpec& spec, QString& text) {
    CustomTextField* f = boundField(spec, text, onChanged, isDark, this);
    m_fields.push_back(f);
    return f;
  };
  companyName = make({QStringLiteral("Company name"), QStringLiteral("Acme Corporation"), KeyboardKind::text,
                      required(QStringLiteral("Company name is required"))},
                     v.companyName);
  businessCategory = make({QStringLiteral("Business category"), QStringLiteral("e.g. Consulting Services"),
                           KeyboardKind::text, required(QStringLiteral("Business category is required"))},
                          v.businessCategory);
  businessEmail = make(
      {QStringLiteral("Business email"), QStringLiteral("hello@acme.com"), KeyboardKind::email, emailRule}, v.email);
  businessPhone = make({QStringLiteral("Business phone"), QStringLiteral("+1 408 555 0199"), KeyboardKind::phone,
                        required(QStringLiteral("Phone is required"))},
                       v.phone);
  secondPhone =
      make({QStringLiteral("Business phone 2 (optional)"), QStringLiteral("+1 408 555 0123"), KeyboardKind::phone},
           v.phone2);
  registrationNumber = make({QStringLiteral("Registration / licence number"), QStringLiteral("REG-9912A"),
                             KeyboardKind::text, required(QStringLiteral("Registration number is required"))},
                            v.registrationNumber);
  facebook = make({QStringLiteral("Facebook"), QStringLiteral("@facebookhandle or link")}, v.facebook);
  instagram = make({QStringLiteral("Instagram"), QStringLiteral("@instagramhandle or link")}, v.instagram);
  tiktok = make({QStringLiteral("TikTok"), QStringLiteral("@tiktokhandle or link")}, v.tiktok);
  youtube = make({QStringLiteral("YouTube"), QStringLiteral("@youtubechannel or link")}, v.youtube);
  whatsapp = make({QStringLiteral("WhatsApp"), QStringLiteral("+1 408 555 0177"), KeyboardKind::phone}, v.whatsapp);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(
      fieldGrid({companyName, businessCategory, businessEmail, businessPhone, secondPhone, registrationNumber},
                parent ? parent : this, this));
  column->addSpacing(24);
  auto* heading = new QLabel(QStringLiteral("Social Media Links (Optional)"), this);
  AppTextStyles::bodyMedium(isDark).withWeight(700).applyTo(heading);
  column->addWidget(heading);
  column->addSpacing(8);
  column->addWidget(fieldGrid({facebook, instagram, tiktok, youtube, whatsapp}, parent ? parent : this, this));
}

bool CompanyInfoStepWidget::validate() { return validateAll(m_fields); }
