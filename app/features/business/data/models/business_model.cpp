/*
 * Turns the business profile and its sub-records into values from JSON, back into JSON, and into
 * changed copies. Each record read here has one table of fields, and both its fromJson and its
 * toJson go through that table by way of fieldsOf, so a key is spelled in one place for both
 * directions. The larger records hold the smaller ones as fields, with BusinessModel at the top.
 * Two more tables give the review status its wire spellings and its look on screen.
 * BusinessModel::copyWith works without the tables and names its fields by hand.
 */
#include "features/business/data/models/business_model.h"

#include "features/business/data/models/business_fields.h"

#include "core/utils/record_fields.h"

// The parameter has no name and its value is not read; its type alone picks this overload.
// BusinessReviewStatus::other has no row, as it stands for no single spelling.
std::span<const StatusSpelling<BusinessReviewStatus>> statusSpellings(BusinessReviewStatus) {
  // The table must be static, because the span returned only points at it: an ordinary local array
  // would be gone once the function returns.
  static constexpr StatusSpelling<BusinessReviewStatus> table[] = {
      {BusinessReviewStatus::pending, "pending"},
      {BusinessReviewStatus::approved, "approved"},
      {BusinessReviewStatus::rejected, "rejected"},
      {BusinessReviewStatus::suspended, "suspended"},
  };
  return table;
}

// Unlike the spellings, the looks have a row for BusinessReviewStatus::other, with an empty label
// and a neutral role. A new status needs a row in both tables.
std::span<const StatusLookRow<BusinessReviewStatus>> statusLooks(BusinessReviewStatus) {
  static constexpr StatusLookRow<BusinessReviewStatus> table[] = {
      {BusinessReviewStatus::pending, {"Under Admin Review", StatusRole::warning, LineIcon::clock}},
      {BusinessReviewStatus::approved, {"Approved", StatusRole::success, LineIcon::check}},
      {BusinessReviewStatus::rejected, {"Rejected", StatusRole::danger, LineIcon::close}},
      {BusinessReviewStatus::suspended, {"Workspace Suspended", StatusRole::danger, LineIcon::warning}},
      {BusinessReviewStatus::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return table;
}

namespace {

// A template travels as an object or as its bare id; a bare id becomes a
// "Classic Blue" placeholder with that id. Other kinds give none. Written as its
// id (null without one).
struct TemplateRef {
  using type = PdfTemplateModel;
  // An empty text is still a text, so it gives a placeholder rather than none. A number, a list or
  // null ends at the last line and gives none without throwing.
  static std::optional<PdfTemplateModel> read(const FieldInput& in) {
    const QJsonValue v = in.value();
    if (v.isObject()) return PdfTemplateModel::fromJson(v.toObject());
    if (v.isString()) return PdfTemplateModel::placeholder(v.toString());
    return std::nullopt;
  }
  // Only the id leaves the device. A template read as a full object is therefore written as, say,
  // "t1", and reading that back gives the placeholder with id "t1", not the template's own
  // details.
  static OrderedJson write(const PdfTemplateModel& t) { return t.id.isEmpty() ? OrderedJson() : OrderedJson(t.id); }
};

using fieldkind::IdText;

// Settings and switch maps of another kind than an object read as none.
constexpr FieldDialect kObjectOrNone{.forgiving = true};

}  // namespace

const RecordFields<ProductConfig>& recordFields(const ProductConfig*) {
  using M = ProductConfig;
  // Built once, on the first call, and kept until the program ends, so the reference returned can
  // be held. The pointer parameter is not read and only selects the overload; the other
  // recordFields functions here work the same way.
  static const RecordFields<M> table{
      field<&M::showWarrantyDuration>("showWarrantyDuration"), field<&M::showWeightedItem>("showWeightedItem"),
      field<&M::showBarcodePrint>("showBarcodePrint"),         field<&M::showExportScalePlu>("showExportScalePlu"),
      field<&M::showStockValuation>("showStockValuation"),
  };
  return table;
}

// Naming the type in fieldsOf is all that ties a record to its table, so these two functions need
// no change when a field is added: the new row is enough.
ProductConfig ProductConfig::fromJson(const QJsonObject& json) { return fieldsOf<ProductConfig>().strict(json); }
OrderedJson ProductConfig::toJson() const { return fieldsOf<ProductConfig>().write(*this); }

const RecordFields<RestaurantModules>& recordFields(const RestaurantModules*) {
  using M = RestaurantModules;
  // The row order is the key order of the written object, so moving a row changes the JSON text
  // though not its meaning.
  static const RecordFields<M> table{
      field<&M::recipe>("recipe"),
      field<&M::modifiers>("modifiers"),
      field<&M::tables>("tables"),
      field<&M::delivery>("delivery"),
      field<&M::reservations>("reservations"),
      field<&M::kitchenPrinter>("kitchenPrinter"),
  };
  return table;
}

RestaurantModules RestaurantModules::fromJson(const QJsonObject& json) {
  return fieldsOf<RestaurantModules>().strict(json);
}
OrderedJson RestaurantModules::toJson() const { return fieldsOf<RestaurantModules>().write(*this); }

const RecordFields<RestaurantConfig>& recordFields(const RestaurantConfig*) {
  using M = RestaurantConfig;
  // "posPrefix" here lies inside the restaurant object and is a different value from the
  // "posPrefix" at the top of the profile. "modules" likewise holds the typed restaurant switches,
  // while the profile's own "modules" is a raw JSON object.
  static const RecordFields<M> table{
      field<&M::enabled>("enabled"),
      field<&M::posPrefix>("posPrefix"),
      field<&M::orderStartNumber>("orderStartNumber"),
      field<&M::modules>("modules"),
      field<&M::tableFloorSections>("tableFloorSections"),
  };
  return table;
}

RestaurantConfig RestaurantConfig::fromJson(const QJsonObject& json) {
  return fieldsOf<RestaurantConfig>().strict(json);
}
OrderedJson RestaurantConfig::toJson() const { return fieldsOf<RestaurantConfig>().write(*this); }

const RecordFields<AllowedPhases>& recordFields(const AllowedPhases*) {
  using M = AllowedPhases;
  static const RecordFields<M> table{
      field<&M::roomManagement>("roomManagement"),
      field<&M::frontDesk>("frontDesk"),
      field<&M::billingAutomation>("billingAutomation"),
      field<&M::ganttCalendar>("ganttCalendar"),
      field<&M::analytics>("analytics"),
  };
  return table;
}

AllowedPhases AllowedPhases::fromJson(const QJsonObject& json) { return fieldsOf<AllowedPhases>().strict(json); }
OrderedJson AllowedPhases::toJson() const { return fieldsOf<AllowedPhases>().write(*this); }

const RecordFields<HotelConfig>& recordFields(const HotelConfig*) {
  using M = HotelConfig;
  // The phases are a row of their own beside "enabled", so they are written out even while the
  // hotel side is switched off, and come back when it is switched on.
  static const RecordFields<M> table{
      field<&M::enabled>("enabled"),
      field<&M::allowedPhases>("allowedPhases"),
  };
  return table;
}

HotelConfig HotelConfig::fromJson(const QJsonObject& json) { return fieldsOf<HotelConfig>().strict(json); }
OrderedJson HotelConfig::toJson() const { return fieldsOf<HotelConfig>().write(*this); }

const RecordFields<SocialMediaModel>& recordFields(const SocialMediaModel*) {
  using M = SocialMediaModel;
  static const RecordFields<M> table{
      field<&M::facebook>("facebook"), field<&M::instagram>("instagram"), field<&M::tiktok>("tiktok"),
      field<&M::youtube>("youtube"),   field<&M::whatsapp>("whatsapp"),
  };
  return table;
}

SocialMediaModel SocialMediaModel::fromJson(const QJsonObject& json) {
  return fieldsOf<SocialMediaModel>().strict(json);
}
OrderedJson SocialMediaModel::toJson() const { return fieldsOf<SocialMediaModel>().write(*this); }

const RecordFields<CurrencyRate>& recordFields(const CurrencyRate*) {
  using M = CurrencyRate;
  // These are the entries of the profile's "currencyRates" list. Nothing in the table ties one
  // entry to another, so two entries may carry the same code.
  static const RecordFields<M> table{
      field<&M::code>("code"),
      field<&M::rate>("rate"),
      field<&M::symbol>("symbol"),
      field<&M::name>("name"),
  };
  return table;
}

CurrencyRate CurrencyRate::fromJson(const QJsonObject& json) { return fieldsOf<CurrencyRate>().strict(json); }
OrderedJson CurrencyRate::toJson() const { return fieldsOf<CurrencyRate>().write(*this); }

const RecordFields<BusinessModel>& recordFields(const BusinessModel*) {
  using M = BusinessModel;
  // Two groups of nested objects are treated differently. The switch maps and the six print
  // settings carry kObjectOrNone, so a list under "featureConfig" reads as none; "socialMedia",
  // "hotelConfig" and the other configs have no such option and stay strict. The five template
  // members drop "Id" from their key's name, since TemplateRef turns the id into a template.
  static const RecordFields<M> table{
      field<&M::id, IdText>("_id", {.alternate = "id"}),
      field<&M::featureConfig>("featureConfig", kObjectOrNone),
      field<&M::modules>("modules", kObjectOrNone),
      field<&M::businessName>("businessName"),
      field<&M::businessCategory>("businessCategory"),
      field<&M::email>("email"),
      field<&M::phone>("phone"),
      field<&M::phone2>("phone2"),
      field<&M::address>("address"),
      field<&M::city>("city"),
      field<&M::province>("province"),
      field<&M::country>("country"),
      field<&M::registrationNumber>("registrationNumber"),
      field<&M::taxNumber>("taxNumber"),
      field<&M::currency>("currency"),
      field<&M::defaultTaxRate>("defaultTaxRate"),
      field<&M::status>("status"),
      field<&M::logoUrl>("logoUrl", {.alternate = "logo"}),
      field<&M::signature>("signature"),
      field<&M::termsAndConditions>("termsAndConditions"),
      field<&M::paymentDetails>("paymentDetails"),
      field<&M::rejectionReason>("rejectionReason"),
      field<&M::pdfTemplate, TemplateRef>("pdfTemplateId"),
      field<&M::invoicePdfTemplate, TemplateRef>("invoicePdfTemplateId"),
      field<&M::quotationPdfTemplate, TemplateRef>("quotationPdfTemplateId"),
      field<&M::repairPdfTemplate, TemplateRef>("repairPdfTemplateId"),
      field<&M::bookingPdfTemplate, TemplateRef>("bookingPdfTemplateId"),
      field<&M::pdfSettings>("pdfSettings", kObjectOrNone),
      field<&M::invoicePdfSettings>("invoicePdfSettings", kObjectOrNone),
      field<&M::quotationPdfSettings>("quotationPdfSettings", kObjectOrNone),
      field<&M::repairPdfSettings>("repairPdfSettings", kObjectOrNone),
      field<&M::bookingPdfSettings>("bookingPdfSettings", kObjectOrNone),
      field<&M::posPdfSettings>("posPdfSettings", kObjectOrNone),
      field<&M::socialMedia>("socialMedia"),
      field<&M::currencyRates>("currencyRates"),
      field<&M::hotelConfig>("hotelConfig"),
      field<&M::restaurantConfig>("restaurantConfig"),
      field<&M::repairConfig>("repairConfig"),
      field<&M::productConfig>("productConfig"),
      field<&M::invoicePrefix>("invoicePrefix"),
      field<&M::invoiceStartNumber>("invoiceStartNumber"),
      field<&M::quotationPrefix>("quotationPrefix"),
      field<&M::quotationStartNumber>("quotationStartNumber"),
      field<&M::repairPrefix>("repairPrefix"),
      field<&M::repairStartNumber>("repairStartNumber"),
      field<&M::bookingPrefix>("bookingPrefix"),
      field<&M::bookingStartNumber>("bookingStartNumber"),
      field<&M::posPrefix>("posPrefix"),
      field<&M::posStartNumber>("posStartNumber"),
      field<&M::pinnedPosProducts>("pinnedPosProducts"),
  };
  return table;
}

BusinessModel BusinessModel::fromJson(const QJsonObject& json) { return fieldsOf<BusinessModel>().strict(json); }
OrderedJson BusinessModel::toJson() const { return fieldsOf<BusinessModel>().write(*this); }

// Starts from a full copy, so a field that Changes does not offer, such as the name or the status,
// comes through as it was. An empty Changes gives an equal record.
BusinessModel BusinessModel::copyWith(const Changes& c) const {
  BusinessModel b = *this;
  // For members that always have a value: the change is unwrapped before it is assigned, and an
  // unset one leaves the member alone.
  auto take = [](auto& field, const auto& change) {
    if (change) field = *change;
  };
  // This member is itself optional, so the whole optional is assigned. The test before it matters:
  // without it an unset change would wipe the present text. It also means that copyWith can
  // replace the terms, even with an empty text, but cannot set them back to none.
  if (c.termsAndConditions) b.termsAndConditions = c.termsAndConditions;
  if (c.pdfTemplate) b.pdfTemplate = c.pdfTemplate;
  if (c.invoicePdfTemplate) b.invoicePdfTemplate = c.invoicePdfTemplate;
  if (c.quotationPdfTemplate) b.quotationPdfTemplate = c.quotationPdfTemplate;
  if (c.repairPdfTemplate) b.repairPdfTemplate = c.repairPdfTemplate;
  if (c.bookingPdfTemplate) b.bookingPdfTemplate = c.bookingPdfTemplate;
  // The general settings always exist, unlike the per-document settings below, which may be none.
  // Either way the new settings replace the old as a whole and are not merged switch by switch.
  take(b.pdfSettings, c.pdfSettings);
  if (c.invoicePdfSettings) b.invoicePdfSettings = c.invoicePdfSettings;
  if (c.quotationPdfSettings) b.quotationPdfSettings = c.quotationPdfSettings;
  if (c.repairPdfSettings) b.repairPdfSettings = c.repairPdfSettings;
  if (c.bookingPdfSettings) b.bookingPdfSettings = c.bookingPdfSettings;
  if (c.posPdfSettings) b.posPdfSettings = c.posPdfSettings;
  // Prefix and start number change independently. From "INV" and 120, a change that sets only the
  // prefix to "A" gives "A" and 120; the number does not fall back to 1.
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
