#include "features/business/data/models/business_model.h"

#include "core/utils/json_reader.h"

namespace {

// A template travels as an object or as its bare id; a bare id becomes a
// "Classic Blue" placeholder with that id. Other kinds give none.
std::optional<PdfTemplateModel> readTemplate(const QJsonObject& json, const char* key) {
  const QJsonValue v = json.value(QLatin1String(key));
  if (v.isObject()) return PdfTemplateModel::fromJson(v.toObject());
  if (v.isString()) return PdfTemplateModel::placeholder(v.toString());
  return std::nullopt;
}

// Settings of another kind than an object read as none.
template <class T>
std::optional<T> readSettings(const JsonReader& r, const QString& key) {
  const std::optional<QJsonObject> o = r.lenientView().optObject(key);
  return o ? std::optional<T>(T::fromJson(*o)) : std::nullopt;
}

OrderedJson templateId(const std::optional<PdfTemplateModel>& t) {
  if (!t || t->id.isEmpty()) return {};
  return t->id;
}

OrderedJson settingsJson(const std::optional<PdfSettingsModel>& s) { return s ? s->toJson() : OrderedJson(); }

template <class T>
T subRecord(const JsonReader& r, const QString& key) {
  const std::optional<QJsonObject> o = r.optObject(key);
  return o ? T::fromJson(*o) : T{};
}

}  // namespace

ProductConfig ProductConfig::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  const ProductConfig d;
  ProductConfig c;
  c.showWarrantyDuration = r.flag(QStringLiteral("showWarrantyDuration"), d.showWarrantyDuration);
  c.showWeightedItem = r.flag(QStringLiteral("showWeightedItem"), d.showWeightedItem);
  c.showBarcodePrint = r.flag(QStringLiteral("showBarcodePrint"), d.showBarcodePrint);
  c.showExportScalePlu = r.flag(QStringLiteral("showExportScalePlu"), d.showExportScalePlu);
  c.showStockValuation = r.flag(QStringLiteral("showStockValuation"), d.showStockValuation);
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
  const JsonReader r = JsonReader::strict(json);
  const RestaurantModules d;
  RestaurantModules m;
  m.recipe = r.flag(QStringLiteral("recipe"), d.recipe);
  m.modifiers = r.flag(QStringLiteral("modifiers"), d.modifiers);
  m.tables = r.flag(QStringLiteral("tables"), d.tables);
  m.delivery = r.flag(QStringLiteral("delivery"), d.delivery);
  m.reservations = r.flag(QStringLiteral("reservations"), d.reservations);
  m.kitchenPrinter = r.flag(QStringLiteral("kitchenPrinter"), d.kitchenPrinter);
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
  const JsonReader r = JsonReader::strict(json);
  const RestaurantConfig d;
  RestaurantConfig c;
  c.enabled = r.flag(QStringLiteral("enabled"), d.enabled);
  c.posPrefix = r.text(QStringLiteral("posPrefix"), d.posPrefix);
  c.orderStartNumber = r.integer(QStringLiteral("orderStartNumber"), d.orderStartNumber);
  c.modules = subRecord<RestaurantModules>(r, QStringLiteral("modules"));
  c.tableFloorSections = r.textList(QStringLiteral("tableFloorSections"));
  return c;
}

OrderedJson RestaurantConfig::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("enabled"), enabled);
  o.insert(QStringLiteral("posPrefix"), posPrefix);
  o.insert(QStringLiteral("orderStartNumber"), orderStartNumber);
  o.insert(QStringLiteral("modules"), modules.toJson());
  o.insert(QStringLiteral("tableFloorSections"), OrderedJson::textArray(tableFloorSections));
  return o;
}

AllowedPhases AllowedPhases::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  AllowedPhases p;
  p.roomManagement = r.flag(QStringLiteral("roomManagement"), false);
  p.frontDesk = r.flag(QStringLiteral("frontDesk"), false);
  p.billingAutomation = r.flag(QStringLiteral("billingAutomation"), false);
  p.ganttCalendar = r.flag(QStringLiteral("ganttCalendar"), false);
  p.analytics = r.flag(QStringLiteral("analytics"), false);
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
  const JsonReader r = JsonReader::strict(json);
  HotelConfig c;
  c.enabled = r.flag(QStringLiteral("enabled"), false);
  c.allowedPhases = subRecord<AllowedPhases>(r, QStringLiteral("allowedPhases"));
  return c;
}

OrderedJson HotelConfig::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("enabled"), enabled);
  o.insert(QStringLiteral("allowedPhases"), allowedPhases.toJson());
  return o;
}

SocialMediaModel SocialMediaModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  SocialMediaModel s;
  s.facebook = r.text(QStringLiteral("facebook"));
  s.instagram = r.text(QStringLiteral("instagram"));
  s.tiktok = r.text(QStringLiteral("tiktok"));
  s.youtube = r.text(QStringLiteral("youtube"));
  s.whatsapp = r.text(QStringLiteral("whatsapp"));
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
  const JsonReader r = JsonReader::strict(json);
  CurrencyRate c;
  c.code = r.text(QStringLiteral("code"));
  c.rate = r.number(QStringLiteral("rate"), 1.0);
  c.symbol = r.text(QStringLiteral("symbol"));
  c.name = r.text(QStringLiteral("name"));
  return c;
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
  const JsonReader r = JsonReader::strict(json);
  const BusinessModel d;
  BusinessModel b;
  b.id = r.id();
  b.businessName = r.text(QStringLiteral("businessName"));
  b.businessCategory = r.text(QStringLiteral("businessCategory"));
  b.email = r.text(QStringLiteral("email"));
  b.phone = r.text(QStringLiteral("phone"));
  b.phone2 = r.text(QStringLiteral("phone2"));
  b.address = r.text(QStringLiteral("address"));
  b.city = r.text(QStringLiteral("city"));
  b.province = r.text(QStringLiteral("province"));
  b.country = r.text(QStringLiteral("country"));
  b.registrationNumber = r.text(QStringLiteral("registrationNumber"));
  b.taxNumber = r.text(QStringLiteral("taxNumber"));
  b.currency = r.text(QStringLiteral("currency"), d.currency);
  b.defaultTaxRate = r.number(QStringLiteral("defaultTaxRate"), d.defaultTaxRate);
  b.status = r.text(QStringLiteral("status"), d.status);
  b.logoUrl = r.optText(QStringLiteral("logoUrl"));
  if (!b.logoUrl) b.logoUrl = r.optText(QStringLiteral("logo"));
  b.signature = r.optText(QStringLiteral("signature"));
  b.termsAndConditions = r.optText(QStringLiteral("termsAndConditions"));
  b.paymentDetails = r.optText(QStringLiteral("paymentDetails"));
  b.rejectionReason = r.optText(QStringLiteral("rejectionReason"));

  b.pdfTemplate = readTemplate(json, "pdfTemplateId");
  b.invoicePdfTemplate = readTemplate(json, "invoicePdfTemplateId");
  b.quotationPdfTemplate = readTemplate(json, "quotationPdfTemplateId");
  b.repairPdfTemplate = readTemplate(json, "repairPdfTemplateId");
  b.bookingPdfTemplate = readTemplate(json, "bookingPdfTemplateId");

  b.pdfSettings = readSettings<PdfSettingsModel>(r, QStringLiteral("pdfSettings")).value_or(PdfSettingsModel{});
  b.invoicePdfSettings = readSettings<PdfSettingsModel>(r, QStringLiteral("invoicePdfSettings"));
  b.quotationPdfSettings = readSettings<PdfSettingsModel>(r, QStringLiteral("quotationPdfSettings"));
  b.repairPdfSettings = readSettings<PdfSettingsModel>(r, QStringLiteral("repairPdfSettings"));
  b.bookingPdfSettings = readSettings<PdfSettingsModel>(r, QStringLiteral("bookingPdfSettings"));
  b.posPdfSettings = readSettings<PosPdfSettingsModel>(r, QStringLiteral("posPdfSettings"));

  b.socialMedia = subRecord<SocialMediaModel>(r, QStringLiteral("socialMedia"));
  for (const QJsonObject& rate : r.objectList(QStringLiteral("currencyRates"))) {
    b.currencyRates.append(CurrencyRate::fromJson(rate));
  }
  b.hotelConfig = subRecord<HotelConfig>(r, QStringLiteral("hotelConfig"));
  b.restaurantConfig = subRecord<RestaurantConfig>(r, QStringLiteral("restaurantConfig"));
  b.repairConfig = subRecord<RepairConfigModel>(r, QStringLiteral("repairConfig"));
  b.productConfig = subRecord<ProductConfig>(r, QStringLiteral("productConfig"));

  b.invoicePrefix = r.text(QStringLiteral("invoicePrefix"), d.invoicePrefix);
  b.invoiceStartNumber = r.integer(QStringLiteral("invoiceStartNumber"), d.invoiceStartNumber);
  b.quotationPrefix = r.text(QStringLiteral("quotationPrefix"), d.quotationPrefix);
  b.quotationStartNumber = r.integer(QStringLiteral("quotationStartNumber"), d.quotationStartNumber);
  b.repairPrefix = r.text(QStringLiteral("repairPrefix"), d.repairPrefix);
  b.repairStartNumber = r.integer(QStringLiteral("repairStartNumber"), d.repairStartNumber);
  b.bookingPrefix = r.text(QStringLiteral("bookingPrefix"), d.bookingPrefix);
  b.bookingStartNumber = r.integer(QStringLiteral("bookingStartNumber"), d.bookingStartNumber);
  b.posPrefix = r.text(QStringLiteral("posPrefix"), d.posPrefix);
  b.posStartNumber = r.integer(QStringLiteral("posStartNumber"), d.posStartNumber);
  b.pinnedPosProducts = r.textList(QStringLiteral("pinnedPosProducts"));
  // The switch maps: an object is kept as it is, anything else gives none.
  b.featureConfig = r.lenientView().optObject(QStringLiteral("featureConfig"));
  b.modules = r.lenientView().optObject(QStringLiteral("modules"));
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
  o.insert(QStringLiteral("logoUrl"), OrderedJson::textOrNull(logoUrl));
  o.insert(QStringLiteral("signature"), OrderedJson::textOrNull(signature));
  o.insert(QStringLiteral("termsAndConditions"), OrderedJson::textOrNull(termsAndConditions));
  o.insert(QStringLiteral("paymentDetails"), OrderedJson::textOrNull(paymentDetails));
  o.insert(QStringLiteral("rejectionReason"), OrderedJson::textOrNull(rejectionReason));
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
  o.insert(QStringLiteral("pinnedPosProducts"), OrderedJson::textArray(pinnedPosProducts));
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
