/*
 * Converts between the stored business model and the texts of the form, and compares the two.
 * valuesOf fills the form; hasChanges and reviewRows later take the edited texts together with the
 * same optional profile. An absent profile means a new registration, and both functions then
 * follow a separate branch that has nothing to compare with. For a held profile hasChanges relies
 * on reviewRows, so a field missing from the rows would also go unnoticed as a change. No state is
 * kept between calls.
 */
#include "features/business/presentation/utils/setup_rules.h"

#include "core/utils/currency_utils.h"
#include "core/widgets/form_validators.h"

namespace {

// Stands in the review for a value that is not there. It is display text only and is never written
// into the form values.
const QString kNone = QStringLiteral("(None)");

QString orNone(const QString& text) { return text.isEmpty() ? kNone : text; }

}  // namespace

bool SetupRules::isValidEmail(const QString& text) {
  return FormValidators::isEmail(text, FormValidators::EmailPattern::loose);
}

// Both hasChanges and reviewRows read the rate through here, so they agree on which texts count as
// numbers.
std::optional<double> SetupRules::readTaxRate(const QString& text) { return FormValidators::readNumber(text); }

BusinessSetupValues SetupRules::valuesOf(const BusinessModel& p) {
  BusinessSetupValues v;
  v.companyName = p.businessName;
  v.businessCategory = p.businessCategory;
  v.email = p.email;
  v.phone = p.phone;
  v.phone2 = p.phone2;
  v.registrationNumber = p.registrationNumber;
  v.facebook = p.socialMedia.facebook;
  v.instagram = p.socialMedia.instagram;
  v.tiktok = p.socialMedia.tiktok;
  v.youtube = p.socialMedia.youtube;
  v.whatsapp = p.socialMedia.whatsapp;
  v.address = p.address;
  v.city = p.city;
  v.province = p.province;
  v.country = p.country;
  // reviewRows formats rates with the same helper, so the form and the review show a stored rate
  // alike. The text has to read back as the same number, or an untouched form would show a rate
  // change.
  v.taxRate = NumberText::keepingPointZero(p.defaultTaxRate);
  // Absent terms become an empty text. reviewRows flattens them the same way before comparing, so
  // opening and leaving the form does not count as a change.
  v.terms = p.termsAndConditions.value_or(QString());
  v.paymentDetails = p.paymentDetails.value_or(QString());
  v.currency = p.currency;
  return v;
}

bool SetupRules::hasChanges(const BusinessSetupValues& v, const std::optional<BusinessModel>& profile) {
  if (!profile) {
    // The currency is left out because it starts as "LKR" and is never blank; counting it would
    // make an untouched form look changed. Blanks alone do not count as typed.
    for (const QString* text :
         {&v.companyName, &v.businessCategory, &v.email, &v.phone, &v.address, &v.city, &v.province, &v.country,
          &v.registrationNumber, &v.taxRate, &v.terms, &v.paymentDetails}) {
      if (!text->trimmed().isEmpty()) return true;
    }
    return false;
  }
  // A tax rate that is not a number is a change (the form then refuses it).
  if (!readTaxRate(v.taxRate)) return true;
  // reviewRows adds no row for a rate it cannot read, so the test above is needed: without it,
  // "abc" as the only edit would pass as no change.
  return !reviewRows(v, profile).isEmpty();
}

QList<SetupReviewRow> SetupRules::reviewRows(const BusinessSetupValues& v,
                                             const std::optional<BusinessModel>& profile) {
  QList<SetupReviewRow> rows;
  if (!profile) {
    // A registration has no old values, so each row carries none and is added even when its new
    // value is empty.
    const auto add = [&rows](const char* label, const QString& value) {
      rows.push_back({QString::fromUtf8(label), std::nullopt, value});
    };
    add("Company name", v.companyName.trimmed());
    add("Business category", v.businessCategory.trimmed());
    add("Email", v.email.trimmed());
    add("Phone", v.phone.trimmed());
    add("Street address", v.address.trimmed());
    add("City", v.city.trimmed());
    add("Province / state", v.province.trimmed());
    add("Country", v.country.trimmed());
    add("Registration number", v.registrationNumber.trimmed());
    add("Billing currency", v.currency);
    // The rate is shown as typed, not reformatted: " 7.50 " becomes "7.50%".
    add("Default tax rate", v.taxRate.trimmed() + QStringLiteral("%"));
    // For optional texts: a blank one gets no row at all, unlike the rows above.
    const auto addFilled = [&add](const char* label, const QString& value) {
      if (!value.trimmed().isEmpty()) add(label, value.trimmed());
    };
    addFilled("Terms & conditions", v.terms);
    addFilled("Payment details", v.paymentDetails);
    addFilled("Facebook link", v.facebook);
    addFilled("Instagram link", v.instagram);
    addFilled("TikTok link", v.tiktok);
    addFilled("YouTube link", v.youtube);
    return rows;
  }

  const BusinessModel& p = *profile;
  // Only the typed side is trimmed: with "Acme" stored, typing " Acme " gives no row, while "Acme
  // Ltd" gives one from "Acme" to "Acme Ltd".
  const auto text = [&rows](const char* label, const QString& stored, const QString& typed) {
    if (typed.trimmed() != stored) rows.push_back({QString::fromUtf8(label), stored, typed.trimmed()});
  };
  text("Company name", p.businessName, v.companyName);
  text("Business category", p.businessCategory, v.businessCategory);
  text("Email", p.email, v.email);
  text("Phone", p.phone, v.phone);
  text("Business phone 2 (optional)", p.phone2, v.phone2);
  text("Street address", p.address, v.address);
  text("City", p.city, v.city);
  text("Province / state", p.province, v.province);
  text("Country", p.country, v.country);
  text("Registration number", p.registrationNumber, v.registrationNumber);
  if (v.currency != p.currency) rows.push_back({QStringLiteral("Billing currency"), p.currency, v.currency});
  // Rates are compared as numbers, not texts: with 10 stored, both "10" and "10.0" give no row,
  // and "12.5" gives one. An unreadable rate is passed over here.
  if (const std::optional<double> rate = readTaxRate(v.taxRate); rate && *rate != p.defaultTaxRate) {
    rows.push_back({QStringLiteral("Default tax rate"), NumberText::keepingPointZero(p.defaultTaxRate) + "%",
                    NumberText::keepingPointZero(*rate) + "%"});
  }
  // Absent and empty count as equal, so a blank text over absent terms gives no row. Only an
  // absent old value is shown as "(None)"; a text that was cleared shows an empty new value.
  const auto optionalText = [&rows](const char* label, const std::optional<QString>& stored, const QString& typed) {
    if (typed.trimmed() != stored.value_or(QString())) {
      rows.push_back({QString::fromUtf8(label), stored ? *stored : kNone, typed.trimmed()});
    }
  };
  optionalText("Terms & conditions", p.termsAndConditions, v.terms);
  optionalText("Payment details", p.paymentDetails, v.paymentDetails);
  // Here both sides show "(None)" when empty, so removing a link reads as the old link to
  // "(None)", and adding one as "(None)" to the new link.
  const auto link = [&rows](const char* label, const QString& stored, const QString& typed) {
    if (typed.trimmed() != stored) rows.push_back({QString::fromUtf8(label), orNone(stored), orNone(typed.trimmed())});
  };
  link("Facebook link", p.socialMedia.facebook, v.facebook);
  link("Instagram link", p.socialMedia.instagram, v.instagram);
  link("TikTok link", p.socialMedia.tiktok, v.tiktok);
  link("YouTube link", p.socialMedia.youtube, v.youtube);
  link("WhatsApp number", p.socialMedia.whatsapp, v.whatsapp);
  return rows;
}
