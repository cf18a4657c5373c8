/*
 * Reads, writes and copies the print settings of a document. Reading and writing share one table
 * of fields, in which the logo size alone has a reader of its own because it may arrive as a
 * number or as a word. copyWith does not use the table but lists the same fields by hand, so a new
 * setting has to be added in both places.
 */
#include "features/business/data/models/pdf_settings_model.h"

#include "features/business/data/models/business_fields.h"

namespace {

// "logoSize" never fails: a number, or the words "small" and "large"; anything
// else, a missing size included, is the middle size.
struct LogoSize {
  using type = double;
  // Each path returns a value, so the logo size cannot make the reading of the settings fail. A
  // number is taken as it is, with no limits applied: 0 stays 0 and 120 stays 120.
  static std::optional<double> read(const FieldInput& in) {
    const QJsonValue v = in.value();
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) {
      // The match is exact, case included: "small" gives 35, but "Small" falls through to 50, and
      // so does the text "70", which is not read as a number.
      if (v.toString() == QLatin1String("small")) return 35.0;
      if (v.toString() == QLatin1String("large")) return 70.0;
    }
    return 50.0;
  }
  // Always a number, so the words do not outlive a save: "large" is read as 70, written as 70, and
  // read as 70 from then on.
  static OrderedJson write(double v) { return v; }
};

}  // namespace

const RecordFields<PdfSettingsModel>& recordFields(const PdfSettingsModel*) {
  using M = PdfSettingsModel;
  // The logoSize row carries readAlways, in keeping with a reader that has an answer, 50, even for
  // an absent key. The other rows use the plain form, without a reader or options.
  static const RecordFields<M> table{
      field<&M::showLogo>("showLogo"),
      field<&M::showBackgroundLogo>("showBackgroundLogo"),
      field<&M::backgroundLogoOpacity>("backgroundLogoOpacity"),
      field<&M::backgroundLogoSize>("backgroundLogoSize"),
      field<&M::useCustomWatermarkLogo>("useCustomWatermarkLogo"),
      field<&M::watermarkLogo>("watermarkLogo"),
      field<&M::showSignature>("showSignature"),
      field<&M::showDescription>("showDescription"),
      field<&M::showUnitDiscount>("showUnitDiscount"),
      field<&M::showSerialNumbers>("showSerialNumbers"),
      field<&M::showTax>("showTax"),
      field<&M::showDocumentDiscount>("showDocumentDiscount"),
      field<&M::showPaymentInfo>("showPaymentInfo"),
      field<&M::showPaymentDetails>("showPaymentDetails"),
      field<&M::showNotes>("showNotes"),
      field<&M::showTermsConditions>("showTermsConditions"),
      field<&M::showCompanyName>("showCompanyName"),
      field<&M::showCompanyCategory>("showCompanyCategory"),
      field<&M::showCompanyAddress>("showCompanyAddress"),
      field<&M::showCompanyEmail>("showCompanyEmail"),
      field<&M::showCompanyPhone>("showCompanyPhone"),
      field<&M::showCompanyRegistration>("showCompanyRegistration"),
      field<&M::showCompanyTaxNumber>("showCompanyTaxNumber"),
      field<&M::showFacebook>("showFacebook"),
      field<&M::showInstagram>("showInstagram"),
      field<&M::showTiktok>("showTiktok"),
      field<&M::showYoutube>("showYoutube"),
      field<&M::showWhatsapp>("showWhatsapp"),
      field<&M::showTermsOnSeparatePage>("showTermsOnSeparatePage"),
      field<&M::showCompanyOnSeparatePage>("showCompanyOnSeparatePage"),
      field<&M::pageSize>("pageSize"),
      field<&M::logoSize, LogoSize>("logoSize", {}, readAlways),
      field<&M::showCompanyDetails>("showCompanyDetails"),
      field<&M::showDocBarcode>("showDocBarcode"),
      field<&M::prePrintedMode>("prePrintedMode"),
  };
  return table;
}

PdfSettingsModel PdfSettingsModel::fromJson(const QJsonObject& json) {
  return fieldsOf<PdfSettingsModel>().strict(json);
}
OrderedJson PdfSettingsModel::toJson() const { return fieldsOf<PdfSettingsModel>().write(*this); }

// Returns a changed copy and leaves these settings as they are. No rule links one setting to
// another here: asking for a custom watermark logo without giving one is copied just so.
PdfSettingsModel PdfSettingsModel::copyWith(const Changes& c) const {
  PdfSettingsModel s = *this;
  // The test asks whether a change was given, not whether it is true. Setting showTax to false
  // therefore does switch the tax off, while leaving it unset keeps the present choice.
  auto take = [](auto& field, const auto& change) {
    if (change) field = *change;
  };
  take(s.showLogo, c.showLogo);
  take(s.showBackgroundLogo, c.showBackgroundLogo);
  take(s.backgroundLogoOpacity, c.backgroundLogoOpacity);
  take(s.backgroundLogoSize, c.backgroundLogoSize);
  take(s.useCustomWatermarkLogo, c.useCustomWatermarkLogo);
  // The watermark logo is assigned with its wrapper, not unwrapped. As an unset change means
  // "keep", a logo once set can be replaced here but not taken away; useCustomWatermarkLogo is a
  // separate switch and can still be turned off.
  if (c.watermarkLogo) s.watermarkLogo = c.watermarkLogo;
  take(s.showSignature, c.showSignature);
  take(s.showDescription, c.showDescription);
  take(s.showUnitDiscount, c.showUnitDiscount);
  take(s.showSerialNumbers, c.showSerialNumbers);
  take(s.showTax, c.showTax);
  take(s.showDocumentDiscount, c.showDocumentDiscount);
  take(s.showPaymentInfo, c.showPaymentInfo);
  take(s.showPaymentDetails, c.showPaymentDetails);
  take(s.showNotes, c.showNotes);
  take(s.showTermsConditions, c.showTermsConditions);
  take(s.showCompanyName, c.showCompanyName);
  take(s.showCompanyCategory, c.showCompanyCategory);
  take(s.showCompanyAddress, c.showCompanyAddress);
  take(s.showCompanyEmail, c.showCompanyEmail);
  take(s.showCompanyPhone, c.showCompanyPhone);
  take(s.showCompanyRegistration, c.showCompanyRegistration);
  take(s.showCompanyTaxNumber, c.showCompanyTaxNumber);
  take(s.showFacebook, c.showFacebook);
  take(s.showInstagram, c.showInstagram);
  take(s.showTiktok, c.showTiktok);
  take(s.showYoutube, c.showYoutube);
  take(s.showWhatsapp, c.showWhatsapp);
  take(s.showTermsOnSeparatePage, c.showTermsOnSeparatePage);
  take(s.showCompanyOnSeparatePage, c.showCompanyOnSeparatePage);
  take(s.pageSize, c.pageSize);
  // Takes the size as a number; the words "small" and "large" are understood only when reading
  // JSON.
  take(s.logoSize, c.logoSize);
  take(s.showCompanyDetails, c.showCompanyDetails);
  take(s.showDocBarcode, c.showDocBarcode);
  take(s.prePrintedMode, c.prePrintedMode);
  return s;
}
