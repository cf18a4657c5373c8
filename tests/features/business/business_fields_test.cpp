/*
 * Checks that the business record types read and write JSON as fixed field tables. Each type gets
 * one complete text in its expected key order plus short texts holding a value of the wrong kind,
 * and both go to expectFieldTable. Texts of small records are constants that are spliced into the
 * larger ones, so a nested record is written the same way alone and inside its parent. The last
 * checks call fromJson directly for print settings that are read more loosely than the rest.
 */
#include "features/business/data/models/business_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string textOf(const OrderedJson& json) { return json.toJson().toStdString(); }

// Each switch here is the opposite of its default (recipe on, delivery off and so on), so a field
// that the reader skipped would come back different from this text.
const std::string kModules =
    R"({"recipe":false,"modifiers":false,"tables":false,"delivery":true,"reservations":true,"kitchenPrinter":false})";
// Built by joining strings at start-up. Constants in one source file are initialised from top to
// bottom, so kModules has to stay above this line, just as kPhases has to stay above kHotel.
const std::string kRestaurant = R"({"enabled":true,"posPrefix":"KOT","orderStartNumber":7,"modules":)" + kModules +
                                R"(,"tableFloorSections":["Terrace","Hall"]})";
const std::string kPhases =
    R"({"roomManagement":true,"frontDesk":true,"billingAutomation":true,"ganttCalendar":true,"analytics":true})";
const std::string kHotel = R"({"enabled":true,"allowedPhases":)" + kPhases + "}";
const std::string kSocial = R"({"facebook":"f","instagram":"i","tiktok":"t","youtube":"y","whatsapp":"w"})";
const std::string kRate = R"({"code":"USD","rate":300.5,"symbol":"$","name":"US Dollar"})";
const std::string kProducts = R"({"showWarrantyDuration":false,"showWeightedItem":false,"showBarcodePrint":false,)"
                              R"("showExportScalePlu":false,"showStockValuation":false})";

TEST(BusinessFieldTablesTest, RoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<ProductConfig>(kProducts, {R"({"showWeightedItem":"no"})"});
  expectFieldTable<RestaurantModules>(kModules, {R"({"tables":0})"});
  // The wrong texts cover three kinds of mistake: a start number that is not whole, a list of
  // texts holding a number, and a list where a nested record belongs.
  expectFieldTable<RestaurantConfig>(
      kRestaurant, {R"({"orderStartNumber":1.5})", R"({"tableFloorSections":[1]})", R"({"modules":[]})"});
  expectFieldTable<AllowedPhases>(kPhases, {R"({"analytics":"on"})"});
  expectFieldTable<HotelConfig>(kHotel, {R"({"allowedPhases":true})"});
  expectFieldTable<SocialMediaModel>(kSocial, {R"({"youtube":5})"});
  expectFieldTable<CurrencyRate>(kRate, {R"({"rate":"300"})"});
  // The second list has two levels of error: a bare text where a list is needed, and a proper list
  // with an element of the wrong kind.
  expectFieldTable<RepairConfigModel>(
      R"({"brands":["Acme"],"issues":["Screen"],"conditions":["Scratched"],"accessories":["Charger","Box"]})",
      {R"({"issues":"Screen"})", R"({"brands":[3]})"});
  expectFieldTable<PdfTemplateModel>(
      R"({"_id":"T1","name":"Mono","primaryColor":"#000000","secondaryColor":"#111111","textColor":"#222222",)"
      R"("fontFamily":"Noto Sans","headerLayout":"center","tableHeaderBg":"#333333","tableHeaderColor":"#444444",)"
      R"("businessId":"B1","isActive":false})",
      {R"({"name":1})", R"({"isActive":"no"})"});

  // Sub-records that keep their own readers are written as they write themselves.
  const std::string pdf = textOf(PdfSettingsModel{}.toJson());
  // The keys stand in the order in which BusinessModel writes them, so a new field must be added
  // here at its own position. Templates appear as ids because only the id of a template is
  // written, which lets "T1" come back unchanged.
  const std::string business =
      R"({"_id":"B1","featureConfig":{"pos":true},"modules":{"hotel":false},"businessName":"Sunrise",)"
      R"("businessCategory":"retail","email":"a@b.lk","phone":"011","phone2":"077","address":"1 Main St",)"
      R"("city":"Kandy","province":"Central","country":"Sri Lanka","registrationNumber":"R9","taxNumber":"T9",)"
      R"("currency":"USD","defaultTaxRate":8.5,"status":"approved","logoUrl":"https://x/logo.png",)"
      R"("signature":"sig","termsAndConditions":"terms","paymentDetails":"bank","rejectionReason":"none",)"
      R"("pdfTemplateId":"T1","invoicePdfTemplateId":"T2","quotationPdfTemplateId":"T3",)"
      R"("repairPdfTemplateId":"T4","bookingPdfTemplateId":"T5","pdfSettings":)" +
      pdf + R"(,"invoicePdfSettings":)" + pdf + R"(,"quotationPdfSettings":)" + pdf + R"(,"repairPdfSettings":)" + pdf +
      R"(,"bookingPdfSettings":)" + pdf + R"(,"posPdfSettings":)" + textOf(PosPdfSettingsModel{}.toJson()) +
      R"(,"socialMedia":)" + kSocial + R"(,"currencyRates":[)" + kRate + R"(],"hotelConfig":)" + kHotel +
      R"(,"restaurantConfig":)" + kRestaurant + R"(,"repairConfig":)" + textOf(RepairConfigModel{}.toJson()) +
      R"(,"productConfig":)" + kProducts +
      R"(,"invoicePrefix":"I","invoiceStartNumber":2,"quotationPrefix":"Q","quotationStartNumber":3,)"
      R"("repairPrefix":"R","repairStartNumber":4,"bookingPrefix":"B","bookingStartNumber":5,"posPrefix":"P",)"
      R"("posStartNumber":6,"pinnedPosProducts":["p1","p2"]})";
  // One wrong text for each nesting style: a plain text field, an element of a record list, a
  // nested record and a whole number given in quotes.
  expectFieldTable<BusinessModel>(business, {R"({"businessName":1})", R"({"currencyRates":[1]})",
                                             R"({"socialMedia":[]})", R"({"invoiceStartNumber":"2"})"});
}

TEST(BusinessFieldTablesTest, PrintSettingsRoundTripInKeyOrderStrictAndLenient) {
  // The wrong size below is backgroundLogoSize and not logoSize, because logoSize accepts other
  // kinds, as the checks at the end of this test show.
  expectFieldTable<PdfSettingsModel>(
      R"({"showLogo":false,"showBackgroundLogo":true,"backgroundLogoOpacity":0.25,"backgroundLogoSize":61.5,)"
      R"("useCustomWatermarkLogo":true,"watermarkLogo":"mark.png","showSignature":false,"showDescription":false,)"
      R"("showUnitDiscount":false,"showSerialNumbers":false,"showTax":false,"showDocumentDiscount":false,)"
      R"("showPaymentInfo":false,"showPaymentDetails":false,"showNotes":false,"showTermsConditions":false,)"
      R"("showCompanyName":false,"showCompanyCategory":false,"showCompanyAddress":false,"showCompanyEmail":false,)"
      R"("showCompanyPhone":false,"showCompanyRegistration":false,"showCompanyTaxNumber":false,"showFacebook":false,)"
      R"("showInstagram":false,"showTiktok":false,"showYoutube":false,"showWhatsapp":false,)"
      R"("showTermsOnSeparatePage":true,"showCompanyOnSeparatePage":true,"pageSize":"A5","logoSize":61.5,)"
      R"("showCompanyDetails":false,"showDocBarcode":false,"prePrintedMode":true})",
      {R"({"showLogo":"yes"})", R"({"watermarkLogo":1})", R"({"backgroundLogoSize":"60"})"});
  expectFieldTable<PosPdfSettingsModel>(
      R"({"showLogo":false,"logoSize":61.5,"showCompanyAddress":false,"showCompanyPhone":false,"showTaxNumber":false,)"
      R"("showCashierName":false,"showCustomerName":false,"showBarcode":false,"showReturnPolicy":false,)"
      R"("returnPolicyText":"No returns","showTax":false,"showDiscount":false,"showAmountTendered":false,)"
      R"("showFooterNote":false,"footerNoteText":"Bye","showPoweredBy":false,"enableSinhalaText":true})",
      {R"({"logoSize":"70"})", R"({"footerNoteText":1})"});

  // The logo size never fails; receipt flags take texts and numbers.
  const auto settings = [](const char* text) { return OrderedJson::parse(text)->toQJson().toObject(); };
  // A text that is no number gives 35, while a list gives 50, so the two fallbacks must stay
  // separate.
  EXPECT_EQ(PdfSettingsModel::fromJson(settings(R"({"logoSize":"small"})")).logoSize, 35);
  EXPECT_EQ(PdfSettingsModel::fromJson(settings(R"({"logoSize":[]})")).logoSize, 50);
  // Receipt switches convert what they can: "TRUE" and 1 turn a switch on, "no" and 0 turn it off.
  // The same "no" in PdfSettingsModel is an error.
  const PosPdfSettingsModel receipt = PosPdfSettingsModel::fromJson(
      settings(R"({"showLogo":"TRUE","showTax":"no","showBarcode":0,"enableSinhalaText":1,"showDiscount":[]})"));
  EXPECT_TRUE(receipt.showLogo);
  EXPECT_FALSE(receipt.showTax);
  EXPECT_FALSE(receipt.showBarcode);
  EXPECT_TRUE(receipt.enableSinhalaText);
  // A list can be converted neither as text nor as number, and the switch ends up on instead of
  // failing the read.
  EXPECT_TRUE(receipt.showDiscount);
}

}  // namespace
