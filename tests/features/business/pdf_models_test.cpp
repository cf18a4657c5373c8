/*
 * Checks how the PDF settings, template and repair list models are read from JSON, written back
 * and copied with changes. Most tests turn a short JSON text into an object, pass it to fromJson
 * and compare single fields, then look at the keys or bytes that toJson gives. Missing and null
 * keys fall back to defaults, while a value of the wrong kind usually throws std::runtime_error;
 * the tables of cases pin the places where reading is more lenient. The tests share no state and
 * can run in any order.
 */
#include "features/business/data/models/pdf_settings_model.h"
#include "features/business/data/models/pdf_template_model.h"
#include "features/business/data/models/pos_pdf_settings_model.h"
#include "features/business/data/models/repair_config_model.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Text that does not parse, or whose top level is not an object, gives an empty object. A typo in
// a test's JSON therefore reads as a model full of defaults instead of raising a parse error.
QJsonObject pdfModelsParse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(PdfSettingsModelTest, EmptyObjectIsTheDefaultSettings) {
  const PdfSettingsModel s = PdfSettingsModel::fromJson({});
  // This comparison alone would still pass if a default changed in the struct, since both sides
  // would move together. The literal values below pin the defaults themselves.
  EXPECT_EQ(s, PdfSettingsModel{});
  EXPECT_TRUE(s.showLogo);
  EXPECT_FALSE(s.showBackgroundLogo);
  EXPECT_DOUBLE_EQ(s.backgroundLogoOpacity, 0.1);
  EXPECT_DOUBLE_EQ(s.backgroundLogoSize, 200.0);
  EXPECT_FALSE(s.useCustomWatermarkLogo);
  EXPECT_FALSE(s.watermarkLogo);
  EXPECT_TRUE(s.showNotes && s.showWhatsapp && s.showCompanyTaxNumber && s.showCompanyDetails);
  EXPECT_FALSE(s.showTermsOnSeparatePage || s.showCompanyOnSeparatePage);
  EXPECT_EQ(s.pageSize, "A4");
  EXPECT_DOUBLE_EQ(s.logoSize, 50.0);
  EXPECT_TRUE(s.showDocBarcode);
  EXPECT_FALSE(s.prePrintedMode);
}

// The size may be a word or a number: "small" is 35, "medium" 50, "large" 70, and 42 stays 42. A
// boolean or null gives the default 50 instead of throwing, unlike backgroundLogoSize, where a
// word fails.
TEST(PdfSettingsModelTest, LogoSizeWordsAndNumbers) {
  struct Case {
    const char* json;
    double expected;
  } cases[] = {
      {R"({"logoSize":"large"})", 70.0},  {R"({"logoSize":"small"})", 35.0}, {R"({"logoSize":42})", 42.0},
      {R"({"logoSize":"medium"})", 50.0}, {R"({"logoSize":true})", 50.0},    {R"({"logoSize":null})", 50.0},
  };
  for (const Case& c : cases) {
    const PdfSettingsModel s = PdfSettingsModel::fromJson(pdfModelsParse(c.json));
    EXPECT_DOUBLE_EQ(s.logoSize, c.expected) << c.json;
  }
  // Always written as a number.
  const QJsonObject o =
      QJsonDocument::fromJson(PdfSettingsModel::fromJson(pdfModelsParse(R"({"logoSize":"large"})")).toJson().toJson())
          .object();
  // The output is parsed again to see the type that really ends up in the text: "large" went in,
  // and the number 70 comes out, so the word is not kept.
  EXPECT_TRUE(o.value("logoSize").isDouble());
  EXPECT_DOUBLE_EQ(o.value("logoSize").toDouble(), 70.0);
}

// Null means the field's own default, not false: showNotes comes out true and
// showTermsOnSeparatePage false from the same null. The page size is kept as given, and the whole
// number 1 is accepted for an opacity.
TEST(PdfSettingsModelTest, NullsDefaultsAndAnyPageSize) {
  const PdfSettingsModel s = PdfSettingsModel::fromJson(
      pdfModelsParse(R"({"showNotes":null,"showTermsOnSeparatePage":null,"pageSize":"Letter","showTax":false,
                "backgroundLogoOpacity":1,"watermarkLogo":"/w.png"})"));
  EXPECT_TRUE(s.showNotes);
  EXPECT_FALSE(s.showTermsOnSeparatePage);
  EXPECT_EQ(s.pageSize, "Letter");
  EXPECT_FALSE(s.showTax);
  EXPECT_DOUBLE_EQ(s.backgroundLogoOpacity, 1.0);
  EXPECT_EQ(s.watermarkLogo, "/w.png");
}

// Flags are strict in this model: the string "true" throws here, while PosPdfSettingsModel accepts
// strings for its flags.
TEST(PdfSettingsModelTest, WrongKindsFail) {
  for (const char* text :
       {R"({"showLogo":"true"})", R"({"backgroundLogoSize":"big"})", R"({"watermarkLogo":1})", R"({"pageSize":4})"}) {
    EXPECT_THROW(PdfSettingsModel::fromJson(pdfModelsParse(text)), std::runtime_error) << text;
  }
}

TEST(PdfSettingsModelTest, ToJsonHasTheThirtyFiveKeysInOrder) {
  // The order is checked on OrderedJson directly, because a QJsonObject sorts its keys and would
  // lose it. A new field has to be added to the list at the position where toJson writes it.
  const OrderedJson json = PdfSettingsModel{}.toJson();
  const QStringList expected = {"showLogo",
                                "showBackgroundLogo",
                                "backgroundLogoOpacity",
                                "backgroundLogoSize",
                                "useCustomWatermarkLogo",
                                "watermarkLogo",
                                "showSignature",
                                "showDescription",
                                "showUnitDiscount",
                                "showSerialNumbers",
                                "showTax",
                                "showDocumentDiscount",
                                "showPaymentInfo",
                                "showPaymentDetails",
                                "showNotes",
                                "showTermsConditions",
                                "showCompanyName",
                                "showCompanyCategory",
                                "showCompanyAddress",
                                "showCompanyEmail",
                                "showCompanyPhone",
                                "showCompanyRegistration",
                                "showCompanyTaxNumber",
                                "showFacebook",
                                "showInstagram",
                                "showTiktok",
                                "showYoutube",
                                "showWhatsapp",
                                "showTermsOnSeparatePage",
                                "showCompanyOnSeparatePage",
                                "pageSize",
                                "logoSize",
                                "showCompanyDetails",
                                "showDocBarcode",
                                "prePrintedMode"};
  EXPECT_EQ(json.keys(), expected);
  // An unset watermark is written as an explicit null; its key is not left out.
  EXPECT_TRUE(json.value("watermarkLogo").isNull());
}

TEST(PdfSettingsModelTest, CopyWith) {
  // The base differs from the defaults in two fields, so a copy that started from a fresh model
  // instead of from base would not match.
  const PdfSettingsModel base{.showTax = false, .pageSize = "A5"};
  // An option left empty means "keep the base value".
  const PdfSettingsModel changed = base.copyWith({.watermarkLogo = QString("/w.png")});
  PdfSettingsModel expected = base;
  expected.watermarkLogo = "/w.png";
  EXPECT_EQ(changed, expected);
  EXPECT_EQ(base.copyWith({}), base);
  // The watermark cannot be cleared through copyWith.
  EXPECT_EQ(changed.copyWith({.watermarkLogo = std::nullopt}).watermarkLogo, "/w.png");
}

TEST(PdfTemplateModelTest, ReadingAndTheBuiltInTemplate) {
  // The two fallbacks have different names: an object without a name reads as "Classic", while
  // defaultTemplate() is called "Classic Blue".
  const PdfTemplateModel unnamed = PdfTemplateModel::fromJson({});
  EXPECT_EQ(unnamed.name, "Classic");
  EXPECT_EQ(unnamed.primaryColor, "#1E3A8A");
  EXPECT_TRUE(unnamed.id.isEmpty());
  EXPECT_TRUE(unnamed.isActive);

  const PdfTemplateModel builtIn = PdfTemplateModel::defaultTemplate();
  EXPECT_EQ(builtIn.name, "Classic Blue");
  EXPECT_TRUE(builtIn.id.isEmpty());
  EXPECT_FALSE(builtIn.businessId);

  // The id is read here from "id" but written as "_id", so the key changes on a round trip: "t9"
  // comes in under one name and leaves under the other.
  const PdfTemplateModel t9 = PdfTemplateModel::fromJson(pdfModelsParse(R"({"id":"t9","businessId":"b1"})"));
  EXPECT_EQ(t9.id, "t9");
  const OrderedJson json = t9.toJson();
  EXPECT_EQ(json.keys(), (QStringList{"_id", "name", "primaryColor", "secondaryColor", "textColor", "fontFamily",
                                      "headerLayout", "tableHeaderBg", "tableHeaderColor", "businessId", "isActive"}));
  EXPECT_EQ(json.value("_id").toString(), "t9");
  // The request form drops the id and still carries businessId.
  EXPECT_FALSE(t9.toRequestJson().contains("_id"));
  EXPECT_EQ(t9.toRequestJson().value("businessId").toString(), "b1");

  // Without a business the key stays in the output with a null value.
  EXPECT_TRUE(PdfTemplateModel::fromJson({}).toJson().value("businessId").isNull());
  EXPECT_THROW(PdfTemplateModel::fromJson(pdfModelsParse(R"({"isActive":"yes"})")), std::runtime_error);
  EXPECT_THROW(PdfTemplateModel::fromJson(pdfModelsParse(R"({"name":3})")), std::runtime_error);
}

TEST(PosPdfSettingsModelTest, DefaultsLenientFlagsAndKeyOrder) {
  const PosPdfSettingsModel d = PosPdfSettingsModel::fromJson({});
  EXPECT_EQ(d, PosPdfSettingsModel{});
  EXPECT_DOUBLE_EQ(d.logoSize, 70.0);
  EXPECT_EQ(d.returnPolicyText, "Exchange within 7 days with receipt.");
  EXPECT_EQ(d.footerNoteText, "THANK YOU & COME AGAIN!");
  EXPECT_TRUE(d.showPoweredBy);
  EXPECT_FALSE(d.enableSinhalaText);

  // Flags here accept true, 1, "1" and "TRUE" in any case shown; 2, "yes" and a list leave
  // enableSinhalaText off. showTax covers the other direction: the string "false" turns it off,
  // while an object or null leaves it on, so an unusable value does not simply mean false.
  struct Case {
    const char* json;
    bool expected;
  } cases[] = {
      {R"({"enableSinhalaText":true})", true},
      {R"({"enableSinhalaText":"TRUE"})", true},
      {R"({"enableSinhalaText":"1"})", true},
      {R"({"enableSinhalaText":1})", true},
      {R"({"enableSinhalaText":2})", false},
      {R"({"enableSinhalaText":"yes"})", false},
      {R"({"enableSinhalaText":[]})", false},
      {R"({"showTax":"false"})", false},
      {R"({"showTax":{}})", true},
      {R"({"showTax":null})", true},
  };
  for (const Case& c : cases) {
    const PosPdfSettingsModel s = PosPdfSettingsModel::fromJson(pdfModelsParse(c.json));
    // Each case holds one key, and its text decides which field is compared. A case for a third
    // flag would be checked against enableSinhalaText unless this choice is extended.
    const bool value = QByteArray(c.json).contains("showTax") ? s.showTax : s.enableSinhalaText;
    EXPECT_EQ(value, c.expected) << c.json;
  }
  EXPECT_EQ(PosPdfSettingsModel::fromJson(pdfModelsParse(R"({"returnPolicyText":null})")).returnPolicyText,
            "Exchange within 7 days with receipt.");
  // The leniency covers flags only. "large" is 70 in PdfSettingsModel but throws here, and a
  // number is not turned into footer text.
  EXPECT_THROW(PosPdfSettingsModel::fromJson(pdfModelsParse(R"({"logoSize":"large"})")), std::runtime_error);
  EXPECT_THROW(PosPdfSettingsModel::fromJson(pdfModelsParse(R"({"footerNoteText":5})")), std::runtime_error);

  EXPECT_EQ(
      PosPdfSettingsModel{}.toJson().keys(),
      (QStringList{"showLogo", "logoSize", "showCompanyAddress", "showCompanyPhone", "showTaxNumber", "showCashierName",
                   "showCustomerName", "showBarcode", "showReturnPolicy", "returnPolicyText", "showTax", "showDiscount",
                   "showAmountTendered", "showFooterNote", "footerNoteText", "showPoweredBy", "enableSinhalaText"}));
}

// A null list (issues) and a missing one (conditions) both read as empty and are written as [], so
// the output has all four keys. Entries keep their order.
TEST(RepairConfigModelTest, ListsInOrder) {
  const RepairConfigModel c =
      RepairConfigModel::fromJson(pdfModelsParse(R"({"brands":["A","B"],"issues":null,"accessories":["Case"]})"));
  EXPECT_EQ(c.brands, (QStringList{"A", "B"}));
  EXPECT_TRUE(c.issues.isEmpty());
  EXPECT_TRUE(c.conditions.isEmpty());
  EXPECT_EQ(c.accessories, QStringList{"Case"});
  EXPECT_EQ(c.toJson().toJson(),
            QByteArray(R"({"brands":["A","B"],"issues":[],"conditions":[],"accessories":["Case"]})"));
}

}  // namespace

TEST(PosPdfSettingsModelTest, CopyWithChangesOnlyTheGivenOptionsAndKeepsPoweredBy) {
  // showPoweredBy starts as false, the opposite of its default, so a copyWith that rebuilt from
  // defaults would switch it back on and fail the comparisons below.
  PosPdfSettingsModel fromServer = PosPdfSettingsModel::fromJson(QJsonObject{{"showPoweredBy", false}});
  EXPECT_EQ(fromServer.copyWith({}), fromServer);
  const PosPdfSettingsModel bigger = fromServer.copyWith({.logoSize = 100.0});
  PosPdfSettingsModel expected = fromServer;
  expected.logoSize = 100.0;
  EXPECT_EQ(bigger, expected);
  // Sets sixteen of the seventeen fields; showPoweredBy is the one not passed, so its value has to
  // come from fromServer.
  const PosPdfSettingsModel all = fromServer.copyWith({.showLogo = false,
                                                       .logoSize = 40.0,
                                                       .showCompanyAddress = false,
                                                       .showCompanyPhone = false,
                                                       .showTaxNumber = false,
                                                       .showCashierName = false,
                                                       .showCustomerName = false,
                                                       .showBarcode = false,
                                                       .showReturnPolicy = false,
                                                       .returnPolicyText = QStringLiteral("No returns"),
                                                       .showTax = false,
                                                       .showDiscount = false,
                                                       .showAmountTendered = false,
                                                       .showFooterNote = false,
                                                       .footerNoteText = QStringLiteral("Bye"),
                                                       .enableSinhalaText = true});
  // The values are positional and follow the struct's declaration order. The next to last, false,
  // is the showPoweredBy carried over, and the final true is enableSinhalaText. A flag inserted in
  // the middle of the struct shifts the values after it, so this list must change with it.
  const PosPdfSettingsModel want{false, 40.0,  false, false, false,
                                 false, false, false, false, QStringLiteral("No returns"),
                                 false, false, false, false, QStringLiteral("Bye"),
                                 false, true};
  EXPECT_EQ(all, want);
  EXPECT_FALSE(all.showPoweredBy);
}
