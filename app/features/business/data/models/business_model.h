/*
 * Plain structs that hold one business's details, document numbering, print choices and feature
 * switches. BusinessModel holds the others by value, so copying it copies the whole tree and
 * comparing it compares the whole tree. The member initializers are the defaults that reading
 * falls back on. Reading and writing follow the field tables, so a new member also needs a row
 * there, or it keeps its default after fromJson and is missing from toJson.
 */
#pragma once

// The business profile that the whole application reads, with its sub-records.
// Records are immutable values: a change is a new record (copyWith, or the back
// end's reply read with fromJson).

#include "features/business/data/models/pdf_settings_model.h"
#include "features/business/data/models/pdf_template_model.h"
#include "features/business/data/models/pos_pdf_settings_model.h"
#include "features/business/data/models/repair_config_model.h"

#include "core/theme/status_look.h"
#include "core/utils/ordered_json.h"
#include "core/utils/wire_status.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Every fromJson below throws std::runtime_error when a key holds a value of the
// wrong kind; absent or null keys take the defaults given here.

struct ProductConfig {
  // All five start on, so a business whose profile says nothing about products sees these options
  // until one is switched off.
  bool showWarrantyDuration = true;
  bool showWeightedItem = true;
  bool showBarcodePrint = true;
  bool showExportScalePlu = true;
  bool showStockValuation = true;

  [[nodiscard]] static ProductConfig fromJson(const QJsonObject& json);
  [[nodiscard]] OrderedJson toJson() const;
  // Compares every member, so a new one joins the comparison by itself.
  friend bool operator==(const ProductConfig&, const ProductConfig&) = default;
};

// Delivery and reservations start off, the other four on.
struct RestaurantModules {
  bool recipe = true;
  bool modifiers = true;
  bool tables = true;
  bool delivery = false;
  bool reservations = false;
  bool kitchenPrinter = true;

  [[nodiscard]] static RestaurantModules fromJson(const QJsonObject& json);
  [[nodiscard]] OrderedJson toJson() const;
  friend bool operator==(const RestaurantModules&, const RestaurantModules&) = default;
};

// The modules keep their own values whatever "enabled" says. By default the restaurant side is off
// while modules.tables is true, so a module switch alone does not show that the restaurant side is
// in use.
struct RestaurantConfig {
  bool enabled = false;
  // Separate from BusinessModel::posPrefix, which starts as "POS".
  QString posPrefix = QStringLiteral("ORD");
  int orderStartNumber = 1;
  RestaurantModules modules{};
  QStringList tableFloorSections{};

  [[nodiscard]] static RestaurantConfig fromJson(const QJsonObject& json);
  [[nodiscard]] OrderedJson toJson() const;
  friend bool operator==(const RestaurantConfig&, const RestaurantConfig&) = default;
};

// Everything starts off: a phase counts as allowed only when the profile says so.
struct AllowedPhases {
  bool roomManagement = false;
  bool frontDesk = false;
  bool billingAutomation = false;
  bool ganttCalendar = false;
  bool analytics = false;

  [[nodiscard]] static AllowedPhases fromJson(const QJsonObject& json);
  [[nodiscard]] OrderedJson toJson() const;
  friend bool operator==(const AllowedPhases&, const AllowedPhases&) = default;
};

struct HotelConfig {
  bool enabled = false;
  AllowedPhases allowedPhases{};

  [[nodiscard]] static HotelConfig fromJson(const QJsonObject& json);
  [[nodiscard]] OrderedJson toJson() const;
  friend bool operator==(const HotelConfig&, const HotelConfig&) = default;
};

// A missing link is an empty text, not none, so test these with isEmpty.
struct SocialMediaModel {
  QString facebook{};
  QString instagram{};
  QString tiktok{};
  QString youtube{};
  QString whatsapp{};

  [[nodiscard]] static SocialMediaModel fromJson(const QJsonObject& json);
  [[nodiscard]] OrderedJson toJson() const;
  friend bool operator==(const SocialMediaModel&, const SocialMediaModel&) = default;
};

struct CurrencyRate {
  QString code{};
  // One is the neutral rate: an amount stays the same whether it is multiplied or divided by it.
  double rate = 1.0;
  QString symbol{};
  QString name{};

  [[nodiscard]] static CurrencyRate fromJson(const QJsonObject& json);
  [[nodiscard]] OrderedJson toJson() const;
  friend bool operator==(const CurrencyRate&, const CurrencyRate&) = default;
};

// Where the platform's review of a business workspace stands.
enum class BusinessReviewStatus { pending, approved, rejected, suspended, other };
// Both functions take the status only to be found by its type, so any value of the enum gives the
// same table.
std::span<const StatusSpelling<BusinessReviewStatus>> statusSpellings(BusinessReviewStatus);
std::span<const StatusLookRow<BusinessReviewStatus>> statusLooks(BusinessReviewStatus);

struct BusinessModel {
  QString id{};
  QString businessName{};
  QString businessCategory{};
  QString email{};
  QString phone{};
  QString phone2{};
  QString address{};
  QString city{};
  QString province{};
  QString country{};
  QString registrationNumber{};
  QString taxNumber{};
  QString currency = QStringLiteral("LKR");
  double defaultTaxRate = 0.0;
  // A profile that carries no status counts as waiting for review, not as approved.
  WireStatus<BusinessReviewStatus> status = BusinessReviewStatus::pending;
  std::optional<QString> logoUrl{};
  std::optional<QString> signature{};
  std::optional<QString> termsAndConditions{};
  std::optional<QString> paymentDetails{};
  std::optional<QString> rejectionReason{};
  // None means that no template was given for that use, which differs from a template whose id is
  // empty; both are written as null.
  std::optional<PdfTemplateModel> pdfTemplate{};
  std::optional<PdfTemplateModel> invoicePdfTemplate{};
  std::optional<PdfTemplateModel> quotationPdfTemplate{};
  std::optional<PdfTemplateModel> repairPdfTemplate{};
  std::optional<PdfTemplateModel> bookingPdfTemplate{};
  PdfSettingsModel pdfSettings{};
  // Optional, unlike pdfSettings, so that "no settings of its own" can be told from settings that
  // happen to equal the defaults.
  std::optional<PdfSettingsModel> invoicePdfSettings{};
  std::optional<PdfSettingsModel> quotationPdfSettings{};
  std::optional<PdfSettingsModel> repairPdfSettings{};
  std::optional<PdfSettingsModel> bookingPdfSettings{};
  std::optional<PosPdfSettingsModel> posPdfSettings{};
  SocialMediaModel socialMedia{};
  QList<CurrencyRate> currencyRates{};
  HotelConfig hotelConfig{};
  RestaurantConfig restaurantConfig{};
  RepairConfigModel repairConfig{};
  ProductConfig productConfig{};
  QString invoicePrefix = QStringLiteral("INV");
  int invoiceStartNumber = 1;
  QString quotationPrefix = QStringLiteral("QTN");
  int quotationStartNumber = 1;
  QString repairPrefix = QStringLiteral("REP");
  int repairStartNumber = 1;
  QString bookingPrefix = QStringLiteral("BKG");
  int bookingStartNumber = 1;
  QString posPrefix = QStringLiteral("POS");
  int posStartNumber = 1;
  QStringList pinnedPosProducts{};
  // Switch maps read by the permission and module gates; none when no switch is set.
  std::optional<QJsonObject> featureConfig{};
  // Kept as raw JSON, so switches unknown to this code survive a read and a write.
  std::optional<QJsonObject> modules{};

  // Fields copyWith can replace; an unset field keeps the current value.
  struct Changes {
    // An unset value already means "keep", so there is no way here to ask for an optional field to
    // be cleared.
    std::optional<QString> termsAndConditions{};
    std::optional<PdfTemplateModel> pdfTemplate{};
    std::optional<PdfTemplateModel> invoicePdfTemplate{};
    std::optional<PdfTemplateModel> quotationPdfTemplate{};
    std::optional<PdfTemplateModel> repairPdfTemplate{};
    std::optional<PdfTemplateModel> bookingPdfTemplate{};
    // A whole new set of settings. To flip one switch, take the present settings, call their own
    // copyWith, and pass the result here.
    std::optional<PdfSettingsModel> pdfSettings{};
    std::optional<PdfSettingsModel> invoicePdfSettings{};
    std::optional<PdfSettingsModel> quotationPdfSettings{};
    std::optional<PdfSettingsModel> repairPdfSettings{};
    std::optional<PdfSettingsModel> bookingPdfSettings{};
    std::optional<PosPdfSettingsModel> posPdfSettings{};
    std::optional<QString> invoicePrefix{};
    std::optional<int> invoiceStartNumber{};
    std::optional<QString> quotationPrefix{};
    std::optional<int> quotationStartNumber{};
    std::optional<QString> repairPrefix{};
    std::optional<int> repairStartNumber{};
    std::optional<QString> bookingPrefix{};
    std::optional<int> bookingStartNumber{};
    std::optional<QString> posPrefix{};
    std::optional<int> posStartNumber{};
  };

  [[nodiscard]] static BusinessModel fromJson(const QJsonObject& json);
  // The fifty keys of the profile, templates written as their ids.
  [[nodiscard]] OrderedJson toJson() const;
  // Leaves this record untouched and returns the changed one.
  [[nodiscard]] BusinessModel copyWith(const Changes& changes) const;

  // Lists compare in order: the same currency rates in another order make the profiles unequal.
  friend bool operator==(const BusinessModel&, const BusinessModel&) = default;
};
