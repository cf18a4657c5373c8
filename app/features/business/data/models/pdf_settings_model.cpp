#include "features/business/data/models/pdf_settings_model.h"

#include "core/utils/json_reader.h"

namespace {

// "logoSize" never fails: a number, or the words "small" and "large".
double readLogoSize(const QJsonValue& v) {
  if (v.isDouble()) return v.toDouble();
  if (v.isString()) {
    if (v.toString() == QLatin1String("small")) return 35.0;
    if (v.toString() == QLatin1String("large")) return 70.0;
  }
  return 50.0;
}

}  // namespace

PdfSettingsModel PdfSettingsModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  const PdfSettingsModel d;
  PdfSettingsModel s;
  auto b = [&r](const char* key, bool fallback) { return r.flag(QLatin1String(key), fallback); };
  s.showLogo = b("showLogo", d.showLogo);
  s.showBackgroundLogo = b("showBackgroundLogo", d.showBackgroundLogo);
  s.backgroundLogoOpacity = r.number(QStringLiteral("backgroundLogoOpacity"), d.backgroundLogoOpacity);
  s.backgroundLogoSize = r.number(QStringLiteral("backgroundLogoSize"), d.backgroundLogoSize);
  s.useCustomWatermarkLogo = b("useCustomWatermarkLogo", d.useCustomWatermarkLogo);
  s.watermarkLogo = r.optText(QStringLiteral("watermarkLogo"));
  s.showSignature = b("showSignature", d.showSignature);
  s.showDescription = b("showDescription", d.showDescription);
  s.showUnitDiscount = b("showUnitDiscount", d.showUnitDiscount);
  s.showSerialNumbers = b("showSerialNumbers", d.showSerialNumbers);
  s.showTax = b("showTax", d.showTax);
  s.showDocumentDiscount = b("showDocumentDiscount", d.showDocumentDiscount);
  s.showPaymentInfo = b("showPaymentInfo", d.showPaymentInfo);
  s.showPaymentDetails = b("showPaymentDetails", d.showPaymentDetails);
  s.showNotes = b("showNotes", d.showNotes);
  s.showTermsConditions = b("showTermsConditions", d.showTermsConditions);
  s.showCompanyName = b("showCompanyName", d.showCompanyName);
  s.showCompanyCategory = b("showCompanyCategory", d.showCompanyCategory);
  s.showCompanyAddress = b("showCompanyAddress", d.showCompanyAddress);
  s.showCompanyEmail = b("showCompanyEmail", d.showCompanyEmail);
  s.showCompanyPhone = b("showCompanyPhone", d.showCompanyPhone);
  s.showCompanyRegistration = b("showCompanyRegistration", d.showCompanyRegistration);
  s.showCompanyTaxNumber = b("showCompanyTaxNumber", d.showCompanyTaxNumber);
  s.showFacebook = b("showFacebook", d.showFacebook);
  s.showInstagram = b("showInstagram", d.showInstagram);
  s.showTiktok = b("showTiktok", d.showTiktok);
  s.showYoutube = b("showYoutube", d.showYoutube);
  s.showWhatsapp = b("showWhatsapp", d.showWhatsapp);
  s.showTermsOnSeparatePage = b("showTermsOnSeparatePage", d.showTermsOnSeparatePage);
  s.showCompanyOnSeparatePage = b("showCompanyOnSeparatePage", d.showCompanyOnSeparatePage);
  s.pageSize = r.text(QStringLiteral("pageSize"), d.pageSize);
  s.logoSize = readLogoSize(json.value(QStringLiteral("logoSize")));
  s.showCompanyDetails = b("showCompanyDetails", d.showCompanyDetails);
  s.showDocBarcode = b("showDocBarcode", d.showDocBarcode);
  s.prePrintedMode = b("prePrintedMode", d.prePrintedMode);
  return s;
}

OrderedJson PdfSettingsModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("showLogo"), showLogo);
  o.insert(QStringLiteral("showBackgroundLogo"), showBackgroundLogo);
  o.insert(QStringLiteral("backgroundLogoOpacity"), backgroundLogoOpacity);
  o.insert(QStringLiteral("backgroundLogoSize"), backgroundLogoSize);
  o.insert(QStringLiteral("useCustomWatermarkLogo"), useCustomWatermarkLogo);
  o.insert(QStringLiteral("watermarkLogo"), OrderedJson::textOrNull(watermarkLogo));
  o.insert(QStringLiteral("showSignature"), showSignature);
  o.insert(QStringLiteral("showDescription"), showDescription);
  o.insert(QStringLiteral("showUnitDiscount"), showUnitDiscount);
  o.insert(QStringLiteral("showSerialNumbers"), showSerialNumbers);
  o.insert(QStringLiteral("showTax"), showTax);
  o.insert(QStringLiteral("showDocumentDiscount"), showDocumentDiscount);
  o.insert(QStringLiteral("showPaymentInfo"), showPaymentInfo);
  o.insert(QStringLiteral("showPaymentDetails"), showPaymentDetails);
  o.insert(QStringLiteral("showNotes"), showNotes);
  o.insert(QStringLiteral("showTermsConditions"), showTermsConditions);
  o.insert(QStringLiteral("showCompanyName"), showCompanyName);
  o.insert(QStringLiteral("showCompanyCategory"), showCompanyCategory);
  o.insert(QStringLiteral("showCompanyAddress"), showCompanyAddress);
  o.insert(QStringLiteral("showCompanyEmail"), showCompanyEmail);
  o.insert(QStringLiteral("showCompanyPhone"), showCompanyPhone);
  o.insert(QStringLiteral("showCompanyRegistration"), showCompanyRegistration);
  o.insert(QStringLiteral("showCompanyTaxNumber"), showCompanyTaxNumber);
  o.insert(QStringLiteral("showFacebook"), showFacebook);
  o.insert(QStringLiteral("showInstagram"), showInstagram);
  o.insert(QStringLiteral("showTiktok"), showTiktok);
  o.insert(QStringLiteral("showYoutube"), showYoutube);
  o.insert(QStringLiteral("showWhatsapp"), showWhatsapp);
  o.insert(QStringLiteral("showTermsOnSeparatePage"), showTermsOnSeparatePage);
  o.insert(QStringLiteral("showCompanyOnSeparatePage"), showCompanyOnSeparatePage);
  o.insert(QStringLiteral("pageSize"), pageSize);
  o.insert(QStringLiteral("logoSize"), logoSize);
  o.insert(QStringLiteral("showCompanyDetails"), showCompanyDetails);
  o.insert(QStringLiteral("showDocBarcode"), showDocBarcode);
  o.insert(QStringLiteral("prePrintedMode"), prePrintedMode);
  return o;
}

PdfSettingsModel PdfSettingsModel::copyWith(const Changes& c) const {
  PdfSettingsModel s = *this;
  auto take = [](auto& field, const auto& change) {
    if (change) field = *change;
  };
  take(s.showLogo, c.showLogo);
  take(s.showBackgroundLogo, c.showBackgroundLogo);
  take(s.backgroundLogoOpacity, c.backgroundLogoOpacity);
  take(s.backgroundLogoSize, c.backgroundLogoSize);
  take(s.useCustomWatermarkLogo, c.useCustomWatermarkLogo);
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
  take(s.logoSize, c.logoSize);
  take(s.showCompanyDetails, c.showCompanyDetails);
  take(s.showDocBarcode, c.showDocBarcode);
  take(s.prePrintedMode, c.prePrintedMode);
  return s;
}
