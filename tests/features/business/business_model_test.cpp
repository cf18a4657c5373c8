/*
 * Pins down how BusinessModel turns back-end JSON into a record and back. The tests go from text
 * through parse() to fromJson, check the fields, then write with toJson and look at the result
 * either as ordered keys or, through written(), as plain values. Together they draw the line
 * between input that is replaced by a default, input that becomes "none" and input that makes the
 * whole read throw. The last tests cover what a round trip loses and how copyWith treats values
 * that are not given.
 */
#include "features/business/data/models/business_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Qt gives an empty document for malformed text, and its object() is empty too. A typing mistake
// in a test text therefore shows up as a record full of defaults, not as a parse error.
QJsonObject parse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// The JSON form as Qt reads it back (for value checks; key order is checked with keys()).
QJsonObject written(const OrderedJson& json) { return QJsonDocument::fromJson(json.toJson()).object(); }

// The full set of fifty keys in writing order. It is compared as a list, so moving a key fails the
// test just as a missing one does. The input-only names "id" and "logo" are absent because they
// are read but not written.
const QStringList kBusinessKeys = {"_id",
                                   "featureConfig",
                                   "modules",
                                   "businessName",
                                   "businessCategory",
                                   "email",
                                   "phone",
                                   "phone2",
                                   "address",
                                   "city",
                                   "province",
                                   "country",
                                   "registrationNumber",
                                   "taxNumber",
                                   "currency",
                                   "defaultTaxRate",
                                   "status",
                                   "logoUrl",
                                   "signature",
                                   "termsAndConditions",
                                   "paymentDetails",
                                   "rejectionReason",
                                   "pdfTemplateId",
                                   "invoicePdfTemplateId",
                                   "quotationPdfTemplateId",
                                   "repairPdfTemplateId",
                                   "bookingPdfTemplateId",
                                   "pdfSettings",
                                   "invoicePdfSettings",
                                   "quotationPdfSettings",
                                   "repairPdfSettings",
                                   "bookingPdfSettings",
                                   "posPdfSettings",
                                   "socialMedia",
                                   "currencyRates",
                                   "hotelConfig",
                                   "restaurantConfig",
                                   "repairConfig",
                                   "productConfig",
                                   "invoicePrefix",
                                   "invoiceStartNumber",
                                   "quotationPrefix",
                                   "quotationStartNumber",
                                   "repairPrefix",
                                   "repairStartNumber",
                                   "bookingPrefix",
                                   "bookingStartNumber",
                                   "posPrefix",
                                   "posStartNumber",
                                   "pinnedPosProducts"};

// An empty object is valid input: no field is required, and the read gives a usable record instead
// of throwing.
TEST(BusinessModelTest, EmptyObjectGivesEveryDefault) {
  const BusinessModel b = BusinessModel::fromJson({});
  EXPECT_TRUE(b.id.isEmpty());
  EXPECT_TRUE(b.businessName.isEmpty());
  EXPECT_TRUE(b.email.isEmpty());
  EXPECT_EQ(b.currency, "LKR");
  EXPECT_EQ(b.defaultTaxRate, 0.0);
  EXPECT_EQ(b.status, "pending");
  // These texts are optional, so "not given" stays distinct from an empty text. Fields such as
  // businessName have no such state and start empty.
  EXPECT_FALSE(b.logoUrl || b.signature || b.termsAndConditions || b.paymentDetails || b.rejectionReason);
  EXPECT_FALSE(b.pdfTemplate || b.invoicePdfTemplate || b.quotationPdfTemplate || b.repairPdfTemplate ||
               b.bookingPdfTemplate);
  // The business-wide settings are present even without input, while the settings for a single
  // document kind stay unset. Unset is not the same as a settings record with default values.
  EXPECT_EQ(b.pdfSettings, PdfSettingsModel{});
  EXPECT_FALSE(b.invoicePdfSettings || b.quotationPdfSettings || b.repairPdfSettings || b.bookingPdfSettings ||
               b.posPdfSettings);
  EXPECT_EQ(b.socialMedia, SocialMediaModel{});
  EXPECT_TRUE(b.currencyRates.isEmpty());
  EXPECT_FALSE(b.hotelConfig.enabled);
  EXPECT_EQ(b.hotelConfig.allowedPhases, AllowedPhases{});
  // Comparing with AllowedPhases{} would still pass if the default itself changed, so one phase is
  // also checked by its actual value.
  EXPECT_FALSE(b.hotelConfig.allowedPhases.frontDesk);
  EXPECT_FALSE(b.restaurantConfig.enabled);
  EXPECT_EQ(b.restaurantConfig.posPrefix, "ORD");
  EXPECT_EQ(b.restaurantConfig.orderStartNumber, 1);
  EXPECT_TRUE(b.restaurantConfig.modules.recipe && b.restaurantConfig.modules.modifiers &&
              b.restaurantConfig.modules.tables && b.restaurantConfig.modules.kitchenPrinter);
  // The modules do not share one default: these two start off, the other four start on.
  EXPECT_FALSE(b.restaurantConfig.modules.delivery || b.restaurantConfig.modules.reservations);
  EXPECT_TRUE(b.repairConfig.brands.isEmpty() && b.repairConfig.issues.isEmpty() &&
              b.repairConfig.conditions.isEmpty() && b.repairConfig.accessories.isEmpty());
  EXPECT_TRUE(b.productConfig.showWarrantyDuration && b.productConfig.showWeightedItem &&
              b.productConfig.showBarcodePrint && b.productConfig.showExportScalePlu &&
              b.productConfig.showStockValuation);
  EXPECT_EQ(b.invoicePrefix, "INV");
  EXPECT_EQ(b.quotationPrefix, "QTN");
  EXPECT_EQ(b.repairPrefix, "REP");
  EXPECT_EQ(b.bookingPrefix, "BKG");
  EXPECT_EQ(b.posPrefix, "POS");
  // The five document counters begin at 1, not 0, when the back end sends none.
  for (int n :
       {b.invoiceStartNumber, b.quotationStartNumber, b.repairStartNumber, b.bookingStartNumber, b.posStartNumber}) {
    EXPECT_EQ(n, 1);
  }
  EXPECT_TRUE(b.pinnedPosProducts.isEmpty());
  EXPECT_FALSE(b.featureConfig || b.modules);
}

TEST(BusinessModelTest, ToJsonWritesTheFiftyKeysInOrderWithNullsForNone) {
  const OrderedJson json = BusinessModel::fromJson({}).toJson();
  // OrderedJson keeps the writing order, so the order is checked here, before written() turns the
  // text into a QJsonObject, which sorts its keys.
  EXPECT_EQ(json.keys(), kBusinessKeys);
  const QJsonObject o = written(json);
  // In Qt a missing key gives an undefined value, for which isNull() is false. These checks
  // therefore prove that the key was written with null and not left out.
  EXPECT_TRUE(o.value("logoUrl").isNull());
  EXPECT_TRUE(o.value("pdfTemplateId").isNull());
  EXPECT_TRUE(o.value("invoicePdfSettings").isNull());
  EXPECT_TRUE(o.value("posPdfSettings").isNull());
  EXPECT_TRUE(o.value("modules").isNull());
  EXPECT_TRUE(o.value("pdfSettings").isObject());
  EXPECT_EQ(o.value("currency").toString(), "LKR");
  EXPECT_EQ(o.value("invoiceStartNumber").toInt(), 1);
  // The four lists are written even when empty, so the nested record keeps its shape.
  EXPECT_EQ(o.value("repairConfig").toObject().keys().size(), 4);
}

TEST(BusinessModelTest, IdAndLogoFallbacks) {
  // "_id" wins over "id", and a null "_id" counts as not given, so "b" is taken in the second
  // case. A number is turned into text here, although a number in businessName makes the read
  // throw.
  EXPECT_EQ(BusinessModel::fromJson(parse(R"({"_id":"a","id":"b"})")).id, "a");
  EXPECT_EQ(BusinessModel::fromJson(parse(R"({"_id":null,"id":"b"})")).id, "b");
  EXPECT_EQ(BusinessModel::fromJson(parse(R"({"_id":42})")).id, "42");

  // The older-style short key "logo" is accepted on input but written back as "logoUrl". When both
  // are given, "logoUrl" decides, so "a" wins over "b" below.
  const BusinessModel b = BusinessModel::fromJson(parse(R"({"logo":"x"})"));
  EXPECT_EQ(b.logoUrl, "x");
  const OrderedJson json = b.toJson();
  EXPECT_EQ(json.value("logoUrl").toString(), "x");
  EXPECT_FALSE(json.contains("logo"));
  EXPECT_EQ(BusinessModel::fromJson(parse(R"({"logoUrl":"a","logo":"b"})")).logoUrl, "a");
}

TEST(BusinessModelTest, EmptyTextStaysEmpty) {
  // An empty text counts as a given value. "LKR" and "INV" stand in only when the key is absent,
  // so a user can keep a prefix empty.
  const BusinessModel b = BusinessModel::fromJson(parse(R"({"currency":"","invoicePrefix":""})"));
  EXPECT_EQ(b.currency, "");
  EXPECT_EQ(b.invoicePrefix, "");
}

TEST(BusinessModelTest, TemplateGivenAsIdBecomesClassicBluePlaceholder) {
  // Four forms of a template reference in one read: an id, an empty id, a number, and a full
  // record. They lead to a placeholder, a placeholder without id, none, and the record as sent.
  const BusinessModel b =
      BusinessModel::fromJson(parse(R"({"invoicePdfTemplateId":"t1","pdfTemplateId":"","quotationPdfTemplateId":5,
                "repairPdfTemplateId":{"_id":"r1","name":"Mine","primaryColor":"#000000"}})"));
  ASSERT_TRUE(b.invoicePdfTemplate);
  EXPECT_EQ(b.invoicePdfTemplate->id, "t1");
  // An id alone says nothing about the look, so the placeholder takes a complete fixed style that
  // can be used without another request.
  EXPECT_EQ(b.invoicePdfTemplate->name, "Classic Blue");
  EXPECT_EQ(b.invoicePdfTemplate->primaryColor, "#1E3A8A");
  EXPECT_EQ(b.invoicePdfTemplate->secondaryColor, "#3B82F6");
  EXPECT_EQ(b.invoicePdfTemplate->textColor, "#1F2937");
  EXPECT_EQ(b.invoicePdfTemplate->fontFamily, "Helvetica");
  EXPECT_EQ(b.invoicePdfTemplate->headerLayout, "left");
  EXPECT_EQ(b.invoicePdfTemplate->tableHeaderBg, "#F3F4F6");
  EXPECT_EQ(b.invoicePdfTemplate->tableHeaderColor, "#374151");
  EXPECT_TRUE(b.invoicePdfTemplate->isActive);
  // A placeholder names no owning business, so it cannot be taken for a template that belongs to
  // one.
  EXPECT_FALSE(b.invoicePdfTemplate->businessId);

  ASSERT_TRUE(b.pdfTemplate);
  // The empty text still gives a template object. Code that tests only whether a template is set
  // will see one here, so the id must be looked at as well.
  EXPECT_TRUE(b.pdfTemplate->id.isEmpty());
  EXPECT_FALSE(b.quotationPdfTemplate);
  ASSERT_TRUE(b.repairPdfTemplate);
  EXPECT_EQ(b.repairPdfTemplate->name, "Mine");
  EXPECT_EQ(b.repairPdfTemplate->primaryColor, "#000000");

  const QJsonObject o = written(b.toJson());
  EXPECT_EQ(o.value("invoicePdfTemplateId").toString(), "t1");
  EXPECT_TRUE(o.value("pdfTemplateId").isNull());  // a placeholder with an empty id
  EXPECT_TRUE(o.value("quotationPdfTemplateId").isNull());
  // A template received as a full record is reduced to its id on writing. Its name and colours do
  // not survive a round trip.
  EXPECT_EQ(o.value("repairPdfTemplateId").toString(), "r1");
}

TEST(BusinessModelTest, WrongOuterKindsOfSettingsAndSwitchesGiveDefaults) {
  // The outer kind is forgiven for settings and switches: a text for the business-wide settings
  // gives the defaults, null for the invoice settings gives none, and a list for the modules gives
  // none. Values inside a settings record are still checked, so {"showTax":"no"} throws in the
  // test for wrong kinds.
  const BusinessModel b = BusinessModel::fromJson(parse(
      R"({"pdfSettings":"A4","invoicePdfSettings":null,"quotationPdfSettings":{"showTax":false},
          "posPdfSettings":{"showLogo":"TRUE"},"modules":[],"featureConfig":{"invoices":true}})"));
  EXPECT_EQ(b.pdfSettings, PdfSettingsModel{});
  EXPECT_FALSE(b.invoicePdfSettings);
  ASSERT_TRUE(b.quotationPdfSettings);
  EXPECT_FALSE(b.quotationPdfSettings->showTax);
  ASSERT_TRUE(b.posPdfSettings);
  EXPECT_TRUE(b.posPdfSettings->showLogo);
  EXPECT_FALSE(b.modules);
  ASSERT_TRUE(b.featureConfig);
  EXPECT_TRUE(b.featureConfig->value("invoices").toBool());

  const BusinessModel m = BusinessModel::fromJson(parse(R"({"modules":{"module_pos":false}})"));
  ASSERT_TRUE(m.modules);
  // Presence is checked first because value() on a missing key also reads as false. A module
  // switched off must stay distinguishable from one that was not mentioned.
  ASSERT_TRUE(m.modules->contains("module_pos"));
  EXPECT_FALSE(m.modules->value("module_pos").toBool());
}

TEST(BusinessModelTest, SubRecordsReadWithTheirDefaults) {
  // Nested records are filled field by field: what is given is used, what is missing takes its own
  // default. A partly filled record does not fall back as a whole.
  const BusinessModel b = BusinessModel::fromJson(parse(
      R"({"hotelConfig":{"enabled":true},"currencyRates":[{"code":"USD"},{"code":"EUR","rate":2}],
          "restaurantConfig":{"enabled":true,"modules":{"delivery":true},"tableFloorSections":["A"]},
          "productConfig":{"showStockValuation":false},"pinnedPosProducts":["p1","p2"],
          "socialMedia":{"facebook":"fb"},"repairConfig":{"brands":["Acme"]},"defaultTaxRate":15})"));
  EXPECT_TRUE(b.hotelConfig.enabled);
  EXPECT_EQ(b.hotelConfig.allowedPhases, AllowedPhases{});
  ASSERT_EQ(b.currencyRates.size(), 2);
  EXPECT_EQ(b.currencyRates[0].code, "USD");
  // The first currency came without a rate and gets 1.0, which leaves amounts unchanged when
  // multiplied, where 0 would wipe them out.
  EXPECT_EQ(b.currencyRates[0].rate, 1.0);
  EXPECT_EQ(b.currencyRates[0].symbol, "");
  EXPECT_EQ(b.currencyRates[0].name, "");
  EXPECT_EQ(b.currencyRates[1].rate, 2.0);
  EXPECT_TRUE(b.restaurantConfig.enabled);
  EXPECT_TRUE(b.restaurantConfig.modules.delivery);
  // Only delivery was given for the modules, and recipe keeps its default of on.
  EXPECT_TRUE(b.restaurantConfig.modules.recipe);
  EXPECT_EQ(b.restaurantConfig.tableFloorSections, QStringList{"A"});
  EXPECT_FALSE(b.productConfig.showStockValuation);
  EXPECT_TRUE(b.productConfig.showBarcodePrint);
  // The extra parentheses are needed because the macro would otherwise split the braced list at
  // its comma.
  EXPECT_EQ(b.pinnedPosProducts, (QStringList{"p1", "p2"}));
  EXPECT_EQ(b.socialMedia.facebook, "fb");
  EXPECT_EQ(b.repairConfig.brands, QStringList{"Acme"});
  EXPECT_EQ(b.defaultTaxRate, 15.0);
}

TEST(BusinessModelTest, WrongKindsFailTheWholeRead) {
  // Each text holds exactly one wrong value, at the top level, inside a nested record or in a list
  // element. Even a deep mistake, such as the quoted rate of one currency, stops the read, so no
  // half-read record is returned.
  const char* cases[] = {
      R"({"invoiceStartNumber":2.5})",
      R"({"posStartNumber":"1"})",
      R"({"businessName":5})",
      R"({"defaultTaxRate":"15"})",
      R"({"socialMedia":"fb"})",
      R"({"hotelConfig":{"enabled":"yes"}})",
      R"({"hotelConfig":{"allowedPhases":[]}})",
      R"({"restaurantConfig":{"orderStartNumber":1.5}})",
      R"({"restaurantConfig":{"tableFloorSections":[1]}})",
      R"({"currencyRates":{}})",
      R"({"currencyRates":["USD"]})",
      R"({"currencyRates":[{"rate":"2"}]})",
      R"({"pinnedPosProducts":"p1"})",
      R"({"repairConfig":[]})",
      R"({"productConfig":{"showWeightedItem":1}})",
      R"({"pdfSettings":{"showTax":"no"}})",
  };
  for (const char* text : cases) {
    // The text is added to the failure message, as all cases share this line.
    EXPECT_THROW(BusinessModel::fromJson(parse(text)), std::runtime_error) << text;
  }
}

TEST(BusinessModelTest, RoundTripKeepsEverythingButTemplateLooks) {
  // Fields of each sort are moved away from their defaults: texts, numbers, optional values, lists
  // and nested records. A field left out by the writer or reader would return as its default and
  // break the comparison.
  BusinessModel b;
  b.id = "b1";
  b.businessName = "Demo";
  b.taxNumber = "T-9";
  b.currency = "USD";
  b.defaultTaxRate = 8.5;
  b.status = "approved";
  b.logoUrl = "/uploads/logo.png";
  b.termsAndConditions = "Pay in 7 days";
  // The name and colour are set on purpose, because they are the part that gets lost.
  b.invoicePdfTemplate = PdfTemplateModel{.id = "t1", .name = "Bold", .primaryColor = "#FF0000"};
  b.pdfSettings = PdfSettingsModel{}.copyWith({.watermarkLogo = QString("/w.png"), .logoSize = 70.0});
  b.repairPdfSettings = PdfSettingsModel{.pageSize = "A5"};
  b.posPdfSettings = PosPdfSettingsModel{.enableSinhalaText = true};
  b.socialMedia.whatsapp = "+94";
  b.currencyRates = {CurrencyRate{.code = "USD", .rate = 300.5, .symbol = "$", .name = "Dollar"}};
  b.hotelConfig.enabled = true;
  b.hotelConfig.allowedPhases.frontDesk = true;
  b.restaurantConfig.tableFloorSections = {"Patio"};
  b.repairConfig.accessories = {"Charger"};
  b.productConfig.showWeightedItem = false;
  b.quotationPrefix = "Q";
  b.posStartNumber = 100;
  b.pinnedPosProducts = {"p1"};
  b.modules = QJsonObject{{"module_pos", false}};
  b.featureConfig = QJsonObject{{"reports", true}};

  // The first toJson builds the ordered form and the second turns it into bytes, so the record
  // passes through real text as it would in storage.
  const QJsonObject stored = QJsonDocument::fromJson(b.toJson().toJson()).object();
  const BusinessModel back = BusinessModel::fromJson(stored);

  // Only the template differs after the trip: "Bold" with its red colour was written as "t1" and
  // read back as the placeholder for that id. Comparing whole records makes any other loss visible
  // too.
  BusinessModel expected = b;
  expected.invoicePdfTemplate = PdfTemplateModel::placeholder("t1");
  EXPECT_EQ(back, expected);
  EXPECT_EQ(back.invoicePdfTemplate->name, "Classic Blue");
}

TEST(BusinessModelTest, CopyWithChangesOnlyWhatIsGiven) {
  BusinessModel b;
  b.termsAndConditions = "Old terms";
  b.restaurantConfig.enabled = true;
  b.pinnedPosProducts = {"p1"};
  b.invoicePdfTemplate = PdfTemplateModel::placeholder("t1");

  // The argument is a set of optional changes. One is given, and comparing the whole result shows
  // that nothing else moved.
  const BusinessModel c = b.copyWith({.invoicePrefix = QString("NEW")});
  BusinessModel expected = b;
  expected.invoicePrefix = "NEW";
  EXPECT_EQ(c, expected);

  // None keeps the current value: nothing can be cleared through copyWith.
  const BusinessModel same = b.copyWith({.termsAndConditions = std::nullopt, .invoicePdfTemplate = std::nullopt});
  EXPECT_EQ(same, b);

  // Several changes of different types can be made in one call, including an optional settings
  // record that was unset before.
  const BusinessModel d = b.copyWith(
      {.posPdfSettings = PosPdfSettingsModel{.showTax = false}, .posPrefix = QString("P"), .posStartNumber = 7});
  ASSERT_TRUE(d.posPdfSettings);
  EXPECT_FALSE(d.posPdfSettings->showTax);
  EXPECT_EQ(d.posPrefix, "P");
  EXPECT_EQ(d.posStartNumber, 7);
  // The earlier copy with "NEW" left the original untouched, so a second copy from it still has
  // "INV".
  EXPECT_EQ(d.invoicePrefix, "INV");
}

}  // namespace
