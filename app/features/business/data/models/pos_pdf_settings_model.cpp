#include "features/business/data/models/pos_pdf_settings_model.h"

#include "core/utils/json_reader.h"

namespace {

// Receipt flags arrive as booleans, texts or numbers depending on who saved them.
bool lenientBool(const QJsonObject& json, const char* key, bool fallback) {
  const QJsonValue v = json.value(QLatin1String(key));
  if (v.isBool()) return v.toBool();
  if (v.isString()) {
    const QString text = v.toString();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
  }
  if (v.isDouble()) return v.toDouble() == 1.0;
  return fallback;
}

}  // namespace

PosPdfSettingsModel PosPdfSettingsModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  const PosPdfSettingsModel d;
  PosPdfSettingsModel s;
  s.showLogo = lenientBool(json, "showLogo", d.showLogo);
  s.logoSize = r.number(QStringLiteral("logoSize"), d.logoSize);
  s.showCompanyAddress = lenientBool(json, "showCompanyAddress", d.showCompanyAddress);
  s.showCompanyPhone = lenientBool(json, "showCompanyPhone", d.showCompanyPhone);
  s.showTaxNumber = lenientBool(json, "showTaxNumber", d.showTaxNumber);
  s.showCashierName = lenientBool(json, "showCashierName", d.showCashierName);
  s.showCustomerName = lenientBool(json, "showCustomerName", d.showCustomerName);
  s.showBarcode = lenientBool(json, "showBarcode", d.showBarcode);
  s.showReturnPolicy = lenientBool(json, "showReturnPolicy", d.showReturnPolicy);
  s.returnPolicyText = r.text(QStringLiteral("returnPolicyText"), d.returnPolicyText);
  s.showTax = lenientBool(json, "showTax", d.showTax);
  s.showDiscount = lenientBool(json, "showDiscount", d.showDiscount);
  s.showAmountTendered = lenientBool(json, "showAmountTendered", d.showAmountTendered);
  s.showFooterNote = lenientBool(json, "showFooterNote", d.showFooterNote);
  s.footerNoteText = r.text(QStringLiteral("footerNoteText"), d.footerNoteText);
  s.showPoweredBy = lenientBool(json, "showPoweredBy", d.showPoweredBy);
  s.enableSinhalaText = lenientBool(json, "enableSinhalaText", d.enableSinhalaText);
  return s;
}

OrderedJson PosPdfSettingsModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("showLogo"), showLogo);
  o.insert(QStringLiteral("logoSize"), logoSize);
  o.insert(QStringLiteral("showCompanyAddress"), showCompanyAddress);
  o.insert(QStringLiteral("showCompanyPhone"), showCompanyPhone);
  o.insert(QStringLiteral("showTaxNumber"), showTaxNumber);
  o.insert(QStringLiteral("showCashierName"), showCashierName);
  o.insert(QStringLiteral("showCustomerName"), showCustomerName);
  o.insert(QStringLiteral("showBarcode"), showBarcode);
  o.insert(QStringLiteral("showReturnPolicy"), showReturnPolicy);
  o.insert(QStringLiteral("returnPolicyText"), returnPolicyText);
  o.insert(QStringLiteral("showTax"), showTax);
  o.insert(QStringLiteral("showDiscount"), showDiscount);
  o.insert(QStringLiteral("showAmountTendered"), showAmountTendered);
  o.insert(QStringLiteral("showFooterNote"), showFooterNote);
  o.insert(QStringLiteral("footerNoteText"), footerNoteText);
  o.insert(QStringLiteral("showPoweredBy"), showPoweredBy);
  o.insert(QStringLiteral("enableSinhalaText"), enableSinhalaText);
  return o;
}

PosPdfSettingsModel PosPdfSettingsModel::copyWith(const Changes& c) const {
  PosPdfSettingsModel m = *this;
  if (c.showLogo) m.showLogo = *c.showLogo;
  if (c.logoSize) m.logoSize = *c.logoSize;
  if (c.showCompanyAddress) m.showCompanyAddress = *c.showCompanyAddress;
  if (c.showCompanyPhone) m.showCompanyPhone = *c.showCompanyPhone;
  if (c.showTaxNumber) m.showTaxNumber = *c.showTaxNumber;
  if (c.showCashierName) m.showCashierName = *c.showCashierName;
  if (c.showCustomerName) m.showCustomerName = *c.showCustomerName;
  if (c.showBarcode) m.showBarcode = *c.showBarcode;
  if (c.showReturnPolicy) m.showReturnPolicy = *c.showReturnPolicy;
  if (c.returnPolicyText) m.returnPolicyText = *c.returnPolicyText;
  if (c.showTax) m.showTax = *c.showTax;
  if (c.showDiscount) m.showDiscount = *c.showDiscount;
  if (c.showAmountTendered) m.showAmountTendered = *c.showAmountTendered;
  if (c.showFooterNote) m.showFooterNote = *c.showFooterNote;
  if (c.footerNoteText) m.footerNoteText = *c.footerNoteText;
  if (c.enableSinhalaText) m.enableSinhalaText = *c.enableSinhalaText;
  return m;
}
