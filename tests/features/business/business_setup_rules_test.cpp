// The setup form's rules without a screen: the e-mail check, the tax rate, the
// change detection and review rows of a held profile, and the stepper's looks.

#include "features/business/presentation/utils/setup_rules.h"
#include "features/business/presentation/widgets/setup_progress_stepper.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"

#include <gtest/gtest.h>

namespace {

// Checks the setup form's rules as plain functions, with tables of inputs and expected results and
// no widget built. The record made here is the stored side: SetupRules::valuesOf turns it into
// form texts, and edited copies of those texts are compared with the record through hasChanges and
// reviewRows. Texts it leaves unset, such as the second phone, the terms and the WhatsApp number,
// give the empty old side of a review row. The stepper tests do the same for the static functions
// that turn step flags into marker looks and lit connectors.
BusinessModel heldProfile() {
  BusinessModel p;
  p.id = QStringLiteral("b1");
  p.businessName = QStringLiteral("Perera Stores");
  p.businessCategory = QStringLiteral("Retail");
  p.email = QStringLiteral("info@perera.lk");
  p.phone = QStringLiteral("0771234567");
  p.address = QStringLiteral("12 Galle Road");
  p.city = QStringLiteral("Colombo");
  p.province = QStringLiteral("Western");
  p.country = QStringLiteral("Sri Lanka");
  p.registrationNumber = QStringLiteral("PV-1");
  p.defaultTaxRate = 10.0;
  p.socialMedia.facebook = QStringLiteral("fb.com/perera");
  return p;
}

TEST(SetupRules, EmailNeedsTextAtTextDotText) {
  const struct {
    const char* text;
    bool valid;
  } table[] = {{"a@b.c", true},           {"a@b", false},   {"@b.c", false}, {"a@.c", false}, {"a@b.", false},
               {" owner@shop.lk ", true}, {"a@b.c@", true}, {"", false}};
  for (const auto& row : table) EXPECT_EQ(SetupRules::isValidEmail(row.text), row.valid) << row.text;
}

// An empty optional keeps unreadable input apart from a real 0. The range is not judged here, so
// "150" gives 150.0. The words "nan" and "inf" need their own refusal, because Qt's number reading
// accepts them.
TEST(SetupRules, TaxRateReadsOnlyDecimalNumbers) {
  const struct {
    const char* text;
    std::optional<double> rate;
  } table[] = {{"10", 10.0},          {" 7.5 ", 7.5},        {"0", 0.0},
               {".5", 0.5},           {"150", 150.0},        {"abc", std::nullopt},
               {"", std::nullopt},    {"10%", std::nullopt}, {"1,5", std::nullopt},
               {"nan", std::nullopt}, {"inf", std::nullopt}, {"1 0", std::nullopt}};
  for (const auto& row : table) EXPECT_EQ(SetupRules::readTaxRate(row.text), row.rate) << row.text;
}

TEST(SetupRules, HeldProfileChangesAndTheirRows) {
  const BusinessModel held = heldProfile();
  const BusinessSetupValues same = SetupRules::valuesOf(held);
  // The stored 10.0 is written with one decimal, and that text must count as unchanged, or an
  // untouched form would look edited.
  EXPECT_EQ(same.taxRate, "10.0");
  EXPECT_FALSE(SetupRules::hasChanges(same, held));

  using Rows = QList<SetupReviewRow>;
  const struct {
    const char* name;
    std::function<void(BusinessSetupValues&)> edit;
    // A row holds the label, the old text and the new text. A missing link or missing terms show
    // as "(None)", while a missing second phone stays an empty text.
    Rows rows;
  } table[] = {
      {"tax 10 with blanks is no change", [](BusinessSetupValues& v) { v.taxRate = " 10 "; }, {}},
      {"blanks around a text are no change", [](BusinessSetupValues& v) { v.city = "  Colombo "; }, {}},
      {"second phone",
       [](BusinessSetupValues& v) { v.phone2 = "0112223344"; },
       {{"Business phone 2 (optional)", QString(), "0112223344"}}},
      {"tax rate", [](BusinessSetupValues& v) { v.taxRate = "12.5"; }, {{"Default tax rate", "10.0%", "12.5%"}}},
      {"currency", [](BusinessSetupValues& v) { v.currency = "USD"; }, {{"Billing currency", "LKR", "USD"}}},
      {"terms without stored terms",
       [](BusinessSetupValues& v) { v.terms = " 1. Pay in 7 days \n"; },
       {{"Terms & conditions", "(None)", "1. Pay in 7 days"}}},
      {"facebook cleared",
       [](BusinessSetupValues& v) { v.facebook = " "; },
       {{"Facebook link", "fb.com/perera", "(None)"}}},
      {"whatsapp added",
       [](BusinessSetupValues& v) { v.whatsapp = "0771112222"; },
       {{"WhatsApp number", "(None)", "0771112222"}}},
  };
  for (const auto& row : table) {
    // A fresh copy for each row keeps one edit from leaking into the next, so the order of the
    // table has no influence.
    BusinessSetupValues v = same;
    row.edit(v);
    EXPECT_EQ(SetupRules::reviewRows(v, held), row.rows) << row.name;
    // Both functions must agree for readable values: "12.5" gives one row and a change, " 10 "
    // gives no row and no change.
    EXPECT_EQ(SetupRules::hasChanges(v, held), !row.rows.isEmpty()) << row.name;
  }

  // A tax rate that is not a number is a change, never read as 0.
  BusinessSetupValues notNumber = same;
  notNumber.taxRate = "abc";
  EXPECT_TRUE(SetupRules::hasChanges(notNumber, held));
  // An unreadable rate has no row to show, so an empty list of rows alone does not prove that
  // nothing changed; hasChanges has to be asked.
  EXPECT_TRUE(SetupRules::reviewRows(notNumber, held).isEmpty());
}

// Without a held profile there is nothing to compare with, so chosen texts decide. The second
// phone, the WhatsApp number, a Facebook link and another currency leave the form unchanged;
// payment details do not.
TEST(SetupRules, NewBusinessCountsOnlyTheProfileTexts) {
  BusinessSetupValues v;
  EXPECT_FALSE(SetupRules::hasChanges(v, std::nullopt));
  v.phone2 = "0771234567";
  v.whatsapp = "0771234567";
  v.facebook = "fb";
  v.currency = "USD";
  EXPECT_FALSE(SetupRules::hasChanges(v, std::nullopt));
  v.paymentDetails = "Bank";
  EXPECT_TRUE(SetupRules::hasChanges(v, std::nullopt));
}

TEST(SetupProgressStepperLooks, FourMarkerCases) {
  const QColor accent = Tokens::light().brand;
  QColor pale = accent;
  pale.setAlphaF(0.1);
  QColor half = accent;
  half.setAlphaF(0.5);
  using Look = SetupProgressStepper::DotLook;
  // The flags are complete, current and dark theme. A complete step keeps its check mark while it
  // is current; being current shows in the full accent border of 2.5 instead of the half-strength
  // one of 1.5.
  EXPECT_EQ(SetupProgressStepper::dotLook(true, true, false), (Look{pale, accent, 2.5, true, accent}));
  EXPECT_EQ(SetupProgressStepper::dotLook(true, false, false), (Look{pale, half, 1.5, true, accent}));
  EXPECT_EQ(SetupProgressStepper::dotLook(false, true, false), (Look{accent, accent, 2.5, false, Qt::white}));
  // A step that is neither complete nor current is the case where the theme flag picks other
  // greys.
  const Look light = SetupProgressStepper::dotLook(false, false, false);
  const Look dark = SetupProgressStepper::dotLook(false, false, true);
  EXPECT_EQ(light.fill, QColor(0xF3, 0xF4, 0xF6));
  EXPECT_EQ(light.border, QColor(0xD1, 0xD5, 0xDB));
  EXPECT_EQ(dark.fill, QColor(0x1E, 0x29, 0x3B));
  EXPECT_EQ(dark.border, QColor(0x33, 0x41, 0x55));
  EXPECT_EQ(light.borderWidth, 1.0);
  EXPECT_FALSE(light.checkMark);
}

// The vertical connector 0 stays unlit with Company alone complete and lights once Location is
// complete too. The horizontal one also takes the current step: connector 0 is lit when step 1 is
// current, though step 1 is not complete.
TEST(SetupProgressStepperLooks, ConnectorsFollowTheirOwnRules) {
  // Company complete, Location current and not complete.
  const SetupCompletion done{true, false, false, false};
  EXPECT_FALSE(SetupProgressStepper::verticalConnectorLit(0, done));
  EXPECT_TRUE(SetupProgressStepper::horizontalConnectorLit(0, 1, done));
  EXPECT_FALSE(SetupProgressStepper::horizontalConnectorLit(1, 1, done));
  EXPECT_TRUE(SetupProgressStepper::verticalConnectorLit(0, {true, true, false, false}));
  // Connector 2 is lit by the complete step 3 after it, even with step 0 current and step 2 not
  // complete.
  EXPECT_TRUE(SetupProgressStepper::horizontalConnectorLit(2, 0, {false, false, false, true}));
}

}  // namespace
