#include "features/business/data/models/business_model.h"

#include "features/business/data/models/json_read.h"

using namespace business_json;

namespace {

// A template travels as an object or as its bare id; a bare id becomes a
// "Classic Blue" placeholder with that id. Other kinds give none.
std::optional<PdfTemplateModel> readTemplate(const QJsonObject& json, const char* key) {
  const QJsonValue v = json.value(QLatin1String(key));
  if (v.isObject()) return PdfTemplateModel::fromJson(v.toObject());
  if (v.isString()) return PdfTemplateModel::placeholder(v.toString());
  return std::nullopt;
}

std::optional<PdfSettingsModel> readSettings(const QJsonObject& json, const char* key) {
  const QJsonValue v = json.value(QLatin1String(key));
  if (v.isObject()) return PdfSettingsModel::fromJson(v.toObject());
  return std::nullopt;
}

// The switch maps: an object is kept as it is, anything else gives none.
std::optional<QJsonObject> readSwitches(const QJsonObject& json, const char* key) {
  const QJsonValue v = json.value(QLatin1String(key));
  if (v.isObject()) return v.toObject();
  return std::nullopt;
}

OrderedJson templateId(const std::optional<PdfTemplateModel>& t) {
  if (!t || t->id.isEmpty()) return {};
  return t->id;
}

OrderedJson settingsJson(const std::optional<PdfSettingsModel>& s) {
  return s ? s->toJson() : OrderedJson();
}

template <class T>
T subRecord(const QJsonObject& json, const QString& key) {
  const std::optional<QJsonObject> o = optObject(json, key);
  return o ? T::fromJson(*o) : T{};
}

}  // namespace

ProductConfig ProductConfig::fromJson(const QJsonObject& json) {
  const ProductConfig d;
  ProductConfig c;
  c.showWarrantyDuration = boolOr(json, QStringLiteral("showWarrantyDuration"), d.showWarrantyDuration);
  c.showWeightedItem = boolOr(json, QStringLiteral("showWeightedItem"), d.showWeightedItem);
  c.showBarcodePrint = boolOr(json, QStringLiteral("showBarcodePrint"), d.showBarcodePrint);
  c.showExportScalePlu = boolOr(json, QStringLiteral("showExportScalePlu"), d.showExportScalePlu);
  c.showStockValuation = boolOr(json, QStringLiteral("showStockValuation"), d.showStockValuation);
  return c;
}

OrderedJson ProductConfig::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("showWarrantyDuration"), showWarrantyDuration);
  o.insert(QStringLiteral("showWeightedItem"), showWeightedItem);
  o.insert(QStringLiteral("showBarcodePrint"), showBarcodePrint);
  o.insert(QStringLiteral("showExportScalePlu"), showExportScalePlu);
  o.insert(QStringLiteral("showStockValuation"), showStockValuation);
  return o;
}

RestaurantModules RestaurantModules::fromJson(const QJsonObject& json) {
  const RestaurantModules d;
  RestaurantModules m;
  m.recipe = boolOr(json, QStringLiteral("recipe"), d.recipe);
  m.modifiers = boolOr(json, QStringLiteral("modifiers"), d.modifiers);
  m.tables = boolOr(json, QStringLiteral("tables"), d.tables);
  m.delivery = boolOr(json, QStringLiteral("delivery"), d.delivery);
  m.reservations = boolOr(json, QStringLiteral("reservations"), d.reservations);
  m.kitchenPrinter = boolOr(json, QStringLiteral("kitchenPrinter"), d.kitchenPrinter);
  return m;
}

OrderedJson RestaurantModules::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("recipe"), recipe);
  o.insert(QStringLiteral("modifiers"), modifiers);
  o.insert(QStringLiteral("tables"), tables);
  o.insert(QStringLiteral("delivery"), delivery);
  o.insert(QStringLiteral("reservations"), reservations);
  o.insert(QStringLiteral("kitchenPrinter"), kitchenPrinter);
  return o;
}

RestaurantConfig RestaurantConfig::fromJson(const QJsonObject& json) {
  const RestaurantConfig d;
  RestaurantConfig c;
  c.enabled = boolOr(json, QStringLiteral("enabled"), d.enabled);
  c.posPrefix = stringOr(json, QStringLiteral("posPrefix"), d.posPrefix);
  c.orderStartNumber = intOr(json, QStringLiteral("orderStartNumber"), d.orderStartNumber);
  c.modules = subRecord<RestaurantModules>(json, QStringLiteral("modules"));
  c.tableFloorSections = stringListOr(json, QStringLiteral("tableFloorSections"));
  return c;
}

OrderedJson RestaurantConfig::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("enabled"), enabled);
  o.insert(QStringLiteral("posPrefix"), posPrefix);
  o.insert(QStringLiteral("orderStartNumber"), orderStartNumber);
  o.insert(QStringLiteral("modules"), modules.toJson());
  o.insert(QStringLiteral("tableFloorSections"), stringArray(tableFloorSections));
  return o;
}

AllowedPhases AllowedPhases::fromJson(const QJsonObject& json) {
  AllowedPhases p;
  p.roomManagement = boolOr(json, QStringLiteral("roomManagement"), false);
  p.frontDesk = boolOr(json, QStringLiteral("frontDesk"), false);
  p.billingAutomation = boolOr(json, QStringLiteral("billingAutomation"), false);
  p.ganttCalendar = boolOr(json, QStringLiteral("ganttCalendar"), false);
  p.analytics = boolOr(json, QStringLiteral("analytics"), false);
  return p;
}

OrderedJson AllowedPhases::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("roomManagement"), roomManagement);
  o.insert(QStringLiteral("frontDesk"), frontDesk);
  o.insert(QStringLiteral("billingAutomation"), billingAutomation);
  o.insert(QStringLiteral("ganttCalendar"), ganttCalendar);
  o.insert(QStringLiteral("analytics"), analytics);
  return o;
}

HotelConfig HotelConfig::fromJson(const QJsonObject& json) {
  HotelConfig c;
  c.enabled = boolOr(json, QStringLiteral("enabled"), false);
  c.allowedPhases = subRecord<AllowedPhases>(json, QStringLiteral("allowedPhases"));
  return c;
}

OrderedJson HotelConfig::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("enabled"), enabled);
  o.insert(QStringLiteral("allowedPhases"), allowedPhases.toJson());
  return o;
}

SocialMediaModel SocialMediaModel::fromJson(const QJsonObject& json) {
  SocialMediaModel s;
  s.facebook = stringOr(json, QStringLiteral("facebook"));
  s.instagram = stringOr(json, QStringLiteral("instagram"));
  s.tiktok = stringOr(json, QStringLiteral("tiktok"));
  s.youtube = stringOr(json, QStringLiteral("youtube"));
  s.whatsapp = stringOr(json, QStringLiteral("whatsapp"));
  return s;
}

OrderedJson SocialMediaModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("facebook"), facebook);
  o.insert(QStringLiteral("instagram"), instagram);
  o.insert(QStringLiteral("tiktok"), tiktok);
  o.insert(QStringLiteral("youtube"), youtube);
  o.insert(QStringLiteral("whatsapp"), whatsapp);
  return o;
}

CurrencyRate CurrencyRate::fromJson(const QJsonObject& json) {
  CurrencyRate r;
  r.code = stringOr(json, QStringLiteral("code"));
  r.rate = doubleOr(json, QStringLiteral("rate"), 1.0);
  r.symbol = stringOr(json, QStringLiteral("symbol"));
  r.name = stringOr(json, QStringLiteral("name"));
  return r;
}

OrderedJson CurrencyRate::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("code"), code);
  o.insert(QStringLiteral("rate"), rate);
  o.insert(QStringLiteral("symbol"), symbol);
  o.insert(QStringLiteral("name"), name);
  return o;
}

BusinessModel BusinessModel::fromJson(const QJsonObject& json) {
  const BusinessModel d;
  BusinessModel b;
  b.id = idOf(json);
  b.businessName = stringOr(json, QStringLiteral("businessName"));
  b.businessCategory = stringOr(json, QStringLiteral("businessCategory"));
  b.email = stringOr(json, QStringLiteral("email"));
  b.phone = stringOr(json, QStringLiteral("phone"));
  b.phone2 = stringOr(json, QStringLiteral("phone2"));
  b.address = stringOr(json, QStringLiteral("address"));
  b.city = stringOr(json, QStringLiteral("city"));
  b.province = stringOr(json, QStringLiteral("province"));
  b.country = stringOr(json, QStringLiteral("country"));
  b.registrationNumber = stringOr(json, QStringLiteral("registrationNumber"));
  b.taxNumber = stringOr(json, QStringLiteral("taxNumber"));
  b.currency = stringOr(json, QStringLiteral("currency"), d.currency);
  b.defaultTaxRate = doubleOr(json, QStringLiteral("defaultTaxRate"), d.defaultTaxRate);
  b.status = stringOr(json, QStringLiteral("status"), d.status);
  b.logoUrl = optString(json, QStringLiteral("logoUrl"));
  if (!b.logoUrl) b.logoUrl = optString(json, QStringLiteral("logo"));
  b.signature = optString(json, QStringLiteral("signature"));
  b.termsAndConditions = optString(json, QStringLiteral("termsAndConditions"));
  b.paymentDetails = optString(json, QStringLiteral("paymentDetails"));
  b.rejectionReason = optString(json, QStringLiteral("rejectionReason"));

  b.pdfTemplate = readTemplate(json, "pdfTemplateId");
  b.invoicePdfTemplate = readTemplate(json, "invoicePdfTemplateId");
  b.quotationPdfTemplate = readTemplate(json, "quotationPdfTemplateId");
  b.repairPdfTemplate = readTemplate(json, "repairPdfTemplateId");
  b.bookingPdfTemplate = readTemplate(json, "bookingPdfTemplateId");

  b.pdfSettings = readSettings(json, "pdfSettings").value_or(PdfSettingsModel{});
  b.invoicePdfSettings = readSettings(json, "invoicePdfSettings");
  b.quotationPdfSettings = readSettings(json, "quotationPdfSettings");
  b.repairPdfSettings = readSettings(json, "repairPdfSettings");
  b.bookingPdfSettings = readSettings(json, "bookingPdfSettings");
  const QJsonValue pos = json.value(QStringLiteral("posPdfSettings"));
  if (pos.isObject()) b.posPdfSettings = PosPdfSettingsModel::fromJson(pos.toObject());

  b.socialMedia = subRecord<SocialMediaModel>(json, QStringLiteral("socialMedia"));
  const QJsonValue rates = json.value(QStringLiteral("currencyRates"));
  if (!isMissing(rates)) {
    if (!rates.isArray()) typeError(QStringLiteral("currencyRates"), "a list");
    for (const QJsonValue& item : rates.toArray()) {
      if (!item.isObject()) typeError(QStringLiteral("currencyRates"), "a list of objects");
      b.currencyRates.append(CurrencyRate::fromJson(item.toObject()));
    }
  }
  b.hotelConfig = subRecord<HotelConfig>(json, QStringLiteral("hotelConfig"));
  b.restaurantConfig = subRecord<RestaurantConfig>(json, QStringLiteral("restaurantConfig"));
  b.repairConfig = subRecord<RepairConfigModel>(json, QStringLiteral("repairConfig"));
  b.productConfig = subRecord<ProductConfig>(json, QStringLiteral("productConfig"));

  b.invoicePrefix = stringOr(json, QStringLiteral("invoicePrefix"), d.invoicePrefix);
  b.invoiceStartNumber = intOr(json, QStringLiteral("invoiceStartNumber"), d.invoiceStartNumber);
  b.quotationPrefix = stringOr(json, QStringLiteral("quotationPrefix"), d.quotationPrefix);
  b.quotationStartNumber = intOr(json, QStringLiteral("quotationStartNumber"), d.quotationStartNumber);
  b.repairPrefix = stringOr(json, QStringLiteral("repairPrefix"), d.repairPrefix);
  b.repairStartNumber = intOr(json, QStringLiteral("repairStartNumber"), d.repairStartNumber);
  b.bookingPrefix = stringOr(json, QStringLiteral("bookingPrefix"), d.bookingPrefix);
  b.bookingStartNumber = intOr(json, QStringLiteral("bookingStartNumber"), d.bookingStartNumber);
  b.posPrefix = stringOr(json, QStringLiteral("posPrefix"), d.posPrefix);
  b.posStartNumber = intOr(json, QStringLiteral("posStartNumber"), d.posStartNumber);
  b.pinnedPosProducts = stringListOr(json, QStringLiteral("pinnedPosProducts"));
  b.featureConfig = readSwitches(json, "featureConfig");
  b.modules = readSwitches(json, "modules");
  return b;
}

OrderedJson BusinessModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("_id"), id);
  o.insert(QStringLiteral("featureConfig"), featureConfig ? OrderedJson(*featureConfig) : OrderedJson());
  o.insert(QStringLiteral("modules"), modules ? OrderedJson(*modules) : OrderedJson());
  o.insert(QStringLiteral("businessName"), businessName);
  o.insert(QStringLiteral("businessCategory"), businessCategory);
  o.insert(QStringLiteral("email"), email);
  o.insert(QStringLiteral("phone"), phone);
  o.insert(QStringLiteral("phone2"), phone2);
  o.insert(QStringLiteral("address"), address);
  o.insert(QStringLiteral("city"), city);
  o.insert(QStringLiteral("province"), province);
  o.insert(QStringLiteral("country"), country);
  o.insert(QStringLiteral("registrationNumber"), registrationNumber);
  o.insert(QStringLiteral("taxNumber"), taxNumber);
  o.insert(QStringLiteral("currency"), currency);
  o.insert(QStringLiteral("defaultTaxRate"), defaultTaxRate);
  o.insert(QStringLiteral("status"), status);
  o.insert(QStringLiteral("logoUrl"), optText(logoUrl));
  o.insert(QStringLiteral("signature"), optText(signature));
  o.insert(QStringLiteral("termsAndConditions"), optText(termsAndConditions));
  o.insert(QStringLiteral("paymentDetails"), optText(paymentDetails));
  o.insert(QStringLiteral("rejectionReason"), optText(rejectionReason));
  o.insert(QStringLiteral("pdfTemplateId"), templateId(pdfTemplate));
  o.insert(QStringLiteral("invoicePdfTemplateId"), templateId(invoicePdfTemplate));
  o.insert(QStringLiteral("quotationPdfTemplateId"), templateId(quotationPdfTemplate));
  o.insert(QStringLiteral("repairPdfTemplateId"), templateId(repairPdfTemplate));
  o.insert(QStringLiteral("bookingPdfTemplateId"), templateId(bookingPdfTemplate));
  o.insert(QStringLiteral("pdfSettings"), pdfSettings.toJson());
  o.insert(QStringLiteral("invoicePdfSettings"), settingsJson(invoicePdfSettings));
  o.insert(QStringLiteral("quotationPdfSettings"), settingsJson(quotationPdfSettings));
  o.insert(QStringLiteral("repairPdfSettings"), settingsJson(repairPdfSettings));
  o.insert(QStringLiteral("bookingPdfSettings"), settingsJson(bookingPdfSettings));
  o.insert(QStringLiteral("posPdfSettings"), posPdfSettings ? posPdfSettings->toJson() : OrderedJson());
  o.insert(QStringLiteral("socialMedia"), socialMedia.toJson());
  OrderedJson rates = OrderedJson::array();
  for (const CurrencyRate& r : currencyRates) rates.append(r.toJson());
  o.insert(QStringLiteral("currencyRates"), rates);
  o.insert(QStringLiteral("hotelConfig"), hotelConfig.toJson());
  o.insert(QStringLiteral("restaurantConfig"), restaurantConfig.toJson());
  o.insert(QStringLiteral("repairConfig"), repairConfig.toJson());
  o.insert(QStringLiteral("productConfig"), productConfig.toJson());
  o.insert(QStringLiteral("invoicePrefix"), invoicePrefix);
  o.insert(QStringLiteral("invoiceStartNumber"), invoiceStartNumber);
  o.insert(QStringLiteral("quotationPrefix"), quotationPrefix);
  o.insert(QStringLiteral("quotationStartNumber"), quotationStartNumber);
  o.insert(QStringLiteral("repairPrefix"), repairPrefix);
  o.insert(QStringLiteral("repairStartNumber"), repairStartNumber);
  o.insert(QStringLiteral("bookingPrefix"), bookingPrefix);
  o.insert(QStringLiteral("bookingStartNumber"), bookingStartNumber);
  o.insert(QStringLiteral("posPrefix"), posPrefix);
  o.insert(QStringLiteral("posStartNumber"), posStartNumber);
  o.insert(QStringLiteral("pinnedPosProducts"), stringArray(pinnedPosProducts));
  return o;
}

BusinessModel BusinessModel::copyWith(const Changes& c) const {
  BusinessModel b = *this;
  auto take = [](auto& field, const auto& change) {
    if (change) field = *change;
  };
  if (c.termsAndConditions) b.termsAndConditions = c.termsAndConditions;
  if (c.pdfTemplate) b.pdfTemplate = c.pdfTemplate;
  if (c.invoicePdfTemplate) b.invoicePdfTemplate = c.invoicePdfTemplate;
  if (c.quotationPdfTemplate) b.quotationPdfTemplate = c.quotationPdfTemplate;
  if (c.repairPdfTemplate) b.repairPdfTemplate = c.repairPdfTemplate;
  if (c.bookingPdfTemplate) b.bookingPdfTemplate = c.bookingPdfTemplate;
  take(b.pdfSettings, c.pdfSettings);
  if (c.invoicePdfSettings) b.invoicePdfSettings = c.invoicePdfSettings;
  if (c.quotationPdfSettings) b.quotationPdfSettings = c.quotationPdfSettings;
  if (c.repairPdfSettings) b.repairPdfSettings = c.repairPdfSettings;
  if (c.bookingPdfSettings) b.bookingPdfSettings = c.bookingPdfSettings;
  if (c.posPdfSettings) b.posPdfSettings = c.posPdfSettings;
  take(b.invoicePrefix, c.invoicePrefix);
  take(b.invoiceStartNumber, c.invoiceStartNumber);
  take(b.quotationPrefix, c.quotationPrefix);
  take(b.quotationStartNumber, c.quotationStartNumber);
  take(b.repairPrefix, c.repairPrefix);
  take(b.repairStartNumber, c.repairStartNumber);
  take(b.bookingPrefix, c.bookingPrefix);
  take(b.bookingStartNumber, c.bookingStartNumber);
  take(b.posPrefix, c.posPrefix);
  take(b.posStartNumber, c.posStartNumber);
  return b;
}
