// The receipt settings: the live receipt read from its drawn items (numbers,
// totals, the lines the options leave, the Sinhala labels, the logo's sizes), the
// policy tools, and the screen over the real business holder and the demo back
// end's business routes (opening, the logo row, the bar, saves and refusals, the
// two layouts).

#include "features/settings/domain/pos_receipt_settings.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/settings/presentation/providers/pos_pdf_settings_provider.h"
#include "features/settings/presentation/screens/pos_pdf_settings_screen.h"
#include "features/settings/presentation/widgets/pdf_preview/pos_receipt_preview_card.h"
#include "features/settings/presentation/widgets/settings_tiles.h"
#include "features/settings/settings_screen_fixture.h"

#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_slider.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/custom_text_field.h"
#include "shared/widgets/app_network_image.h"
#include "support/dev_backend/demo_store.h"
#include "support/reply_gate.h"
#include "support/test_auth.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using posreceipt::ListTool;
using tasktest::awaitTask;

// No logo address is set here, so a receipt built from this shop draws the printer icon until a
// test fills `logoUrl` in. The name is in mixed case because the receipt prints it in capitals, as
// "DEMO SHOP".
BusinessModel receiptShop() {
  BusinessModel b;
  b.businessName = QStringLiteral("Demo Shop");
  b.address = QStringLiteral("12 Galle Road");
  b.phone = QStringLiteral("0771234567");
  b.taxNumber = QStringLiteral("TIN-99");
  return b;
}

// The number fields are passed as text, as the screen's fields hold them; "POS" and "1" come out
// as POS-00001. The policy text stays unset, so a test about policy lines has to set it.
PosReceiptPreviewInputs receiptInputs(PosPdfSettingsModel options = {}) {
  PosReceiptPreviewInputs in;
  in.options = options;
  in.business = receiptShop();
  in.prefixText = QStringLiteral("POS");
  in.startNumberText = QStringLiteral("1");
  return in;
}

// Flattens the laid-out receipt to its texts in drawing order. The tests below rely on that order:
// an amount is looked up as the entry right after its label.
QStringList receiptTexts(const PosReceiptPreviewInputs& in) {
  return preview::textsOf(PosReceiptPreviewCard::layOut(in, 320).items);
}

// Table tests of two pure functions, with no widgets or back end involved.
TEST(PosReceiptRules, ReceiptNumbersAndListTools) {
  const struct {
    const char* prefix;
    const char* number;
    const char* shown;
  } numbers[] = {{" INV ", "42", "INV-00042"}, {"", "", "POS-00001"}, {"POS", "1234567", "POS-1234567"}};
  // The prefix is trimmed and the number padded with zeros to five digits, so " INV " and "42"
  // give INV-00042. Empty fields fall back to POS and 1, and a number longer than five digits is
  // kept whole instead of being cut.
  for (const auto& n : numbers) {
    EXPECT_EQ(posreceipt::receiptNumberOf(QString::fromUtf8(n.prefix), QString::fromUtf8(n.number)),
              QString::fromUtf8(n.shown));
  }
  const struct {
    const char* text;
    ListTool tool;
    const char* result;
  } tools[] = {
      {"", ListTool::bullet, "• "},
      {"abc", ListTool::bullet, "abc\n• "},
      {"", ListTool::numbered, "1. "},
      {"1. a\n", ListTool::numbered, "1. a\n2. "},
      {"1. a", ListTool::numbered, "1. a\n2. "},
      {"x\n\ny", ListTool::numbered, "x\n\ny\n4. "},
      {"abc\n", ListTool::checkbox, "abc\n[ ] "},
  };
  // A new item goes on its own line: a line break is added unless the text is empty or already
  // ends with one. The next number comes from counting lines, blank ones included, not from
  // reading earlier numbers: "x\n\ny" has three lines, so the item is 4. A trailing break does not
  // count as a line, which is why "1. a\n" and "1. a" both continue with 2.
  for (const auto& t : tools) {
    EXPECT_EQ(posreceipt::withListItem(QString::fromUtf8(t.text), t.tool), QString::fromUtf8(t.result)) << t.text;
  }
}

TEST(PosReceiptPreview, TotalsFollowTheTaxAndDiscountSwitches) {
  const struct {
    bool tax, discount;
    const char* grand;
    const char* change;
  } rows[] = {{true, false, "Rs.1018.00", "Rs.-18.00"}, {true, true, "Rs.968.00", "Rs.32.00"}};
  for (const auto& r : rows) {
    const QStringList texts =
        receiptTexts(receiptInputs(PosPdfSettingsModel{}.copyWith({.showTax = r.tax, .showDiscount = r.discount})));
    const qsizetype grand = texts.indexOf(QStringLiteral("GRAND TOTAL:"));
    // Stops the test when the label is missing: `indexOf` would give -1, and the lookup below
    // would then compare the first text of the receipt.
    ASSERT_GE(grand, 0);
    EXPECT_EQ(texts.at(grand + 1), QString::fromUtf8(r.grand));
    const qsizetype change = texts.indexOf(QStringLiteral("Change Return:"));
    ASSERT_GE(change, 0);
    EXPECT_EQ(texts.at(change + 1), QString::fromUtf8(r.change));
    // The discount row must be absent when the switch is off, not merely left out of the total.
    // The sign stands before the currency here, unlike in the change amount.
    EXPECT_EQ(texts.contains(QStringLiteral("-Rs.50.00")), r.discount);
  }
}

TEST(PosReceiptPreview, EverythingOffLeavesTheFixedLinesAndSinhalaSwitchesOnlyLabels) {
  PosPdfSettingsModel off = PosPdfSettingsModel{}.copyWith({.showLogo = false,
                                                            .showCompanyAddress = false,
                                                            .showCompanyPhone = false,
                                                            .showTaxNumber = false,
                                                            .showCashierName = false,
                                                            .showCustomerName = false,
                                                            .showBarcode = false,
                                                            .showReturnPolicy = false,
                                                            .showTax = false,
                                                            .showDiscount = false,
                                                            .showAmountTendered = false,
                                                            .showFooterNote = false});
  // The separator is a drawn text of exactly 39 dashes, so it appears in the list of texts like
  // any other line.
  const QString rule(39, QLatin1Char('-'));
  // Compares the whole list, so an extra line, a missing one or a changed order fails. With tax
  // and discount off, the subtotal and the grand total are both 1000.00. The date is a fixed
  // sample, so the result does not depend on the clock.
  EXPECT_EQ(receiptTexts(receiptInputs(off)),
            (QStringList{"DEMO SHOP", rule, "Receipt No:", "POS-00001", "Date/Time:", "24 Jul 2026, 09:30 PM", rule,
                         "ITEM DESCRIPTION", "TOTAL", "Sample Product 1", "  2 x Rs.500.00", "Rs.1000.00", rule,
                         "Subtotal", "Rs.1000.00", "GRAND TOTAL:", "Rs.1000.00", rule, "Powered by Kavori"}));

  // Sinhala: the thirteen labels and the date; names, amounts and "CASH" stay.
  PosReceiptPreviewInputs sinhala = receiptInputs(PosPdfSettingsModel{}.copyWith({.enableSinhalaText = true}));
  const QStringList texts = receiptTexts(sinhala);
  const posreceipt::ReceiptLabels& l = posreceipt::labelsOf(true);
  // Labels are taken from the same table the receipt draws from, so this checks that each one
  // reaches the paper, not how it is worded.
  for (const QString& label : {l.receiptNo, l.dateTime, l.cashier, l.customer, l.itemDescription, l.total, l.subtotal,
                               l.discount, l.tax, l.grandTotal, l.paymentMethod, l.amountTendered, l.changeReturn}) {
    EXPECT_TRUE(texts.contains(label)) << label.toStdString();
  }
  EXPECT_TRUE(texts.contains(QString::fromUtf8("24 ජූලි 2026, 09:30 ප.ව.")));
  // The payment label needs the conjunct of ka and ra, which is written with a zero-width joiner
  // between the virama and the second letter. The joiner is invisible in an editor and easily lost
  // when text is copied, so the sequence is spelled out by code point.
  EXPECT_TRUE(l.paymentMethod.contains(QString(QChar(0x0D9A)) + QChar(0x0DCA) + QChar(0x200D) + QChar(0x0DBB)));
  // The amount 968.00 also shows that the default options have both tax and discount on: 1000 + 18
  // - 50.
  for (const char* kept : {"Sample Cashier", "Walk-in Customer", "Sample Product 1", "CASH", "Rs.968.00"}) {
    EXPECT_TRUE(texts.contains(QString::fromUtf8(kept))) << kept;
  }
  EXPECT_FALSE(texts.contains(QStringLiteral("Receipt No:")));
}

TEST(PosReceiptPreview, PolicyLinesAndLogoSizes) {
  PosReceiptPreviewInputs in = receiptInputs();
  // Covers leading and trailing spaces, an empty line and a line of spaces only. Each kept line is
  // trimmed and drawn as its own item, and blank ones leave no item behind.
  in.policyText = QStringLiteral("  • One\n\n   \n• Two  \n");
  const preview::Laid laid = PosReceiptPreviewCard::layOut(in, 320);
  QStringList policy;
  for (const preview::DrawnItem* item : preview::itemsTagged(laid.items, QStringLiteral("policyLine"))) {
    policy << item->text;
  }
  EXPECT_EQ(policy, (QStringList{"• One", "• Two"}));

  // No logo address: the printer icon at its size; with one, a slot in its box.
  const struct { double size, boxW, boxH, icon; } sizes[] = {{150, 180, 90, 90}, {30, 60, 30, 24}, {70, 112, 45.5, 42}};
  // The 70 row shows the plain ratios: 112 is 1.6 times the size, 45.5 is 0.65 times and 42 is 0.6
  // times. The other two rows sit at the limits of the box: 150 would give 240 x 97.5 but is held
  // to 180 x 90, and 30 would give 48 x 19.5 but is raised to 60 x 30, with the icon raised from
  // 18 to 24.
  for (const auto& s : sizes) {
    PosReceiptPreviewInputs icon = receiptInputs(PosPdfSettingsModel{}.copyWith({.logoSize = s.size}));
    const auto printers =
        preview::itemsTagged(PosReceiptPreviewCard::layOut(icon, 320).items, QStringLiteral("printerIcon"));
    ASSERT_EQ(printers.size(), 1U);
    EXPECT_DOUBLE_EQ(printers.front()->rect.width(), s.icon);
    icon.business->logoUrl = QStringLiteral("/uploads/logo.png");
    const preview::Laid withLogo = PosReceiptPreviewCard::layOut(icon, 320);
    EXPECT_TRUE(preview::itemsTagged(withLogo.items, QStringLiteral("printerIcon")).empty());
    // The layout does not draw the logo itself; it reserves a slot named "logo", whose rectangle
    // is the box checked below.
    const auto slot = std::find_if(withLogo.items.begin(), withLogo.items.end(), [](const preview::DrawnItem& i) {
      return i.kind == preview::DrawnItem::Kind::slot && i.text == QLatin1String("logo");
    });
    ASSERT_NE(slot, withLogo.items.end());
    EXPECT_DOUBLE_EQ(slot->rect.width(), s.boxW);
    EXPECT_DOUBLE_EQ(slot->rect.height(), s.boxH);
  }
}

// The id must match the `_id` that the demo store is seeded with, because requests are looked up
// by their full path. With a different id the counts would be 0 and `lastBody` would return an
// empty object.
constexpr const char* kBusinessPath = "/api/v1/business/64b000000000000000000001";
constexpr const char* kPdfSettingsPath = "/api/v1/business/64b000000000000000000001/pdf-settings";

// Runs the real screen and business notifier against the demo back end, with only secure storage
// and sign-in overridden. A test calls `makeContainer` first, since the screen and the providers
// are reached through the container, and then `open`.
class PosPdfSettingsScreenTest : public settingstest::SettingsScreenFixture {
 protected:
  PosPdfSettingsScreenTest() : SettingsScreenFixture(QStringLiteral("pos_receipt_")) {
    seedDemoStore(demo);
    installBusinessRoutes(backend, demo);
    // The image cache is static and shared by the tests of one process, so a logo loaded by an
    // earlier test could otherwise carry over.
    AppNetworkImage::clearCache();
  }
  // Closing has to happen here and not in the base destructor: `demo` belongs to this class and is
  // destroyed before the base destructor runs, while the installed routes still work on it.
  ~PosPdfSettingsScreenTest() override { close(); }

  // Signs in a fixed business owner whose business id comes from the demo store. Passing false
  // leaves the profile unloaded, so a test can open the screen first and call `loadProfile` later.
  void makeContainer(bool withProfile = true) {
    UserModel u;
    u.id = QStringLiteral("u1");
    u.role = QStringLiteral("business_owner");
    u.businessId = demo.business.value("_id").toString();
    const AuthState auth{.user = u, .status = AuthStatus::authenticated};
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        secureStorageProvider.overrideWithValue(store),
        authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<TestAuth>(ref, auth); }),
    });
    if (withProfile) loadProfile();
  }
  void loadProfile() {
    awaitTask(business().loadCachedBusiness(demo.business.value("_id").toString()), "the profile");
    // A fatal assertion in a helper only returns from the helper; the test itself carries on. The
    // same holds in `flip`.
    ASSERT_TRUE(business().state().business.has_value());
  }
  BusinessNotifier& business() { return container->read(businessProvider); }

  PosPdfSettingsScreen* open(QSize size = QSize(1440, 900), bool dark = false) {
    RouteTable routes;
    routes.push_back(AppRoute(QStringLiteral("/pdf-settings/pos"), [](const PageContext& c) -> QWidget* {
      return new PosPdfSettingsScreen(c.container, c.router);
    }));
    openOn(QStringLiteral("/pdf-settings/pos"), std::move(routes), size, dark);
    return screen();
  }
  // Gives null when the current page is another type, which is why the tests check the result of
  // `open` before using it.
  PosPdfSettingsScreen* screen() const { return dynamic_cast<PosPdfSettingsScreen*>(router->currentPage()); }

  // Clicks the real toggle, so it inverts whatever the switch shows. Callers have to know the
  // state beforehand.
  void flip(const QString& title) {
    SettingsSwitchTile* tile = screen()->switchTile(title);
    ASSERT_NE(tile, nullptr) << title.toStdString();
    QTest::mouseClick(tile->toggle(), Qt::LeftButton);
  }
  // Types through key events, as a user would. The explicit Backspace matters for an empty text:
  // no keys follow then, and a selection that was merely waiting to be overtyped would keep the
  // old content.
  static void retype(CustomTextField* field, const QString& text) {
    if (QLineEdit* line = field->lineEdit()) {
      line->setFocus();
      line->selectAll();
      QTest::keyClick(line, Qt::Key_Backspace);
      QTest::keyClicks(line, text);
      return;
    }
    // A field without a line edit is a multi-line one, such as the policy, and its input is a
    // plain text edit.
    auto* edit = qobject_cast<QPlainTextEdit*>(field->input());
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  void pressSave() { QTest::mouseClick(screen()->unsavedBar()->saveButton(), Qt::LeftButton); }
  QJsonObject lastBody(const char* path) const {
    const auto sent = backend.requestsTo("PUT", path);
    // With no request yet, an empty object comes back, so a comparison fails normally instead of
    // reading past an empty list.
    return sent.empty() ? QJsonObject() : sent.back().json().toObject();
  }
  QString storedTerms() {
    // The back end's handlers work on the same store, so the read takes its lock and hands back a
    // copy.
    std::scoped_lock lock(demo.mutex);
    return demo.business.value("termsAndConditions").toString();
  }

  DemoStore demo;
};

TEST_F(PosPdfSettingsScreenTest, OpensWithTheTermsAndTheLogoRowFollowsTheSize) {
  // The stored policy is the default and the business has terms: they open as
  // the policy, and the bar shows at once.
  makeContainer();
  PosPdfSettingsScreen* s = open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->sectionTitles(),
            (QStringList{"POS Receipt Numbering Settings", "Language & Localization", "Receipt Header",
                         "Transaction Details", "Totals & Calculations", "Footer Branding & Info"}));
  EXPECT_EQ(s->prefixField()->text(), QStringLiteral("POS"));
  EXPECT_EQ(s->startNumberField()->text(), QStringLiteral("1"));
  EXPECT_EQ(s->policyField()->text(), storedTerms());
  EXPECT_TRUE(s->showsUnsavedBar());
  EXPECT_TRUE(s->isSideBySide());
  shot(QStringLiteral("settings_1440_light"));

  // Discard puts the stored policy itself back; the bar goes.
  QTest::mouseClick(s->unsavedBar()->discardButton(), Qt::LeftButton);
  EXPECT_EQ(s->policyField()->text(), PosPdfSettingsModel::kDefaultReturnPolicy);
  EXPECT_FALSE(s->showsUnsavedBar());

  // The logo row: a chip sets the size; the badge and slider follow.
  QTest::mouseClick(s->logoChips().at(2), Qt::LeftButton);
  EXPECT_EQ(s->currentOptions().logoSize, 95);
  EXPECT_EQ(s->logoBadge()->text(), QStringLiteral("95 px"));
  // The slider counts steps of 5 px from 30: (95 - 30) / 5 = 13.
  EXPECT_EQ(s->logoSlider()->value(), 13);
  EXPECT_TRUE(s->logoChips().at(2)->isSelected());
  // A size of 20 (stored by another client) shows as such, the slider at 30, no chip.
  container->read(tempPosSettingsProvider).set(s->currentOptions().copyWith({.logoSize = 20}));
  EXPECT_EQ(s->logoBadge()->text(), QStringLiteral("20 px"));
  EXPECT_EQ(s->logoSlider()->value(), 0);
  for (AppFilterChip* chip : s->logoChips()) EXPECT_FALSE(chip->isSelected());
  // A fractional size is rounded for display and for matching a chip: 70.4 reads as 70 and selects
  // the second chip. The draft keeps 70.4, as the check after hiding the row shows.
  container->read(tempPosSettingsProvider).set(s->currentOptions().copyWith({.logoSize = 70.4}));
  EXPECT_EQ(s->logoBadge()->text(), QStringLiteral("70 px"));
  EXPECT_TRUE(s->logoChips().at(1)->isSelected());
  // The logo off hides the row and keeps the size.
  flip(QStringLiteral("Business Logo / Icon"));
  EXPECT_TRUE(s->logoSizeRow()->isHidden());
  EXPECT_EQ(s->currentOptions().logoSize, 70.4);
  flip(QStringLiteral("Business Logo / Icon"));
  EXPECT_FALSE(s->logoSizeRow()->isHidden());

  // A switch on and off again, the size back: no change, no bar.
  container->read(tempPosSettingsProvider).set(s->currentOptions().copyWith({.logoSize = 70}));
  flip(QStringLiteral("Tax Lines"));
  EXPECT_TRUE(s->showsUnsavedBar());
  flip(QStringLiteral("Tax Lines"));
  EXPECT_FALSE(s->showsUnsavedBar());

  // Typing a footer makes no draft but shows the bar.
  s->discard();
  retype(s->footerField(), QStringLiteral("SEE YOU"));
  EXPECT_FALSE(container->read(tempPosSettingsProvider).state().has_value());
  EXPECT_TRUE(s->showsUnsavedBar());
  // The preview shows the footer although there is no draft, so it has to take that text from the
  // field.
  EXPECT_TRUE(preview::textItem(s->preview()->items(), QStringLiteral("SEE YOU")) != nullptr);

  // The tools and the templates work on the field and the draft.
  s->discard();
  QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("policyClearAll")), Qt::LeftButton);
  EXPECT_EQ(s->policyField()->text(), QString());
  // On the cleared field the first tool gives "1. " and the second adds a line break before its
  // box. Unlike typing in the footer, the tools also write the policy into the draft.
  QTest::mouseClick(s->toolButton(QStringLiteral("Add Numbered Item")), Qt::LeftButton);
  QTest::mouseClick(s->toolButton(QStringLiteral("Add Checkbox Item")), Qt::LeftButton);
  EXPECT_EQ(s->policyField()->text(), QStringLiteral("1. \n[ ] "));
  EXPECT_EQ(s->currentOptions().returnPolicyText, QStringLiteral("1. \n[ ] "));
  // A template replaces the policy: the text now starts with the template's first line and not
  // with the items added above.
  s->applyTemplate(posreceipt::policyTemplates().at(1).text);
  EXPECT_TRUE(s->policyField()->text().startsWith(QStringLiteral("• Exchange allowed within 7 days")));

  // Layouts: 900 side by side, 899 stacked.
  root->resize(900, 900);
  EXPECT_TRUE(testui::waitUntil([&] { return s->isSideBySide(); }));
  root->resize(899, 900);
  EXPECT_TRUE(testui::waitUntil([&] { return !s->isSideBySide(); }));
  root->resize(375, 812);
  EXPECT_TRUE(testui::waitUntil([&] { return s->width() == 375; }));
  shot(QStringLiteral("settings_375_light"));
}

TEST_F(PosPdfSettingsScreenTest, ASaveSendsTheReceiptAndNumberingAndTheTermsOnlyAfterAPolicyEdit) {
  makeContainer();
  PosPdfSettingsScreen* s = open(QSize(1440, 900), true);
  ASSERT_NE(s, nullptr);
  // Drops the business terms that opened as the policy. Left in place, they would count as an
  // unsaved policy, and this part needs a save without one.
  QTest::mouseClick(s->unsavedBar()->discardButton(), Qt::LeftButton);

  // A start number of 0 or none is refused and nothing goes out.
  for (const char* start : {"0", ""}) {
    // Both rounds show the same message, so the first toast has to go, or the second wait would
    // succeed on the old one.
    AppToast::dismiss();
    retype(s->startNumberField(), QString::fromUtf8(start));
    pressSave();
    EXPECT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("Starting number must be at least 1"); }));
  }
  EXPECT_EQ(backend.count("PUT", kPdfSettingsPath), 0);
  retype(s->startNumberField(), QStringLiteral("5"));

  // Switches and the footer: two PUTs, no terms.
  flip(QString::fromUtf8("Sinhala Text (සිංහල)"));
  retype(s->footerField(), QStringLiteral("  COME AGAIN SOON "));
  shot(QStringLiteral("settings_sinhala_1440_dark"));
  const QString termsBefore = storedTerms();
  pressSave();
  // The success toast marks the end of the whole save, so both requests can be read after it.
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("POS PDF settings saved successfully!"); }));
  const auto sent = backend.requestsTo("PUT", kPdfSettingsPath);
  ASSERT_EQ(sent.size(), 1U);
  // The receipt options are marked by the `type` query parameter, not by a field in the body.
  EXPECT_EQ(sent.back().param("type"), QStringLiteral("pos"));
  EXPECT_TRUE(sent.back().json().toObject().value("enableSinhalaText").toBool());
  // The surrounding spaces typed into the footer are trimmed before sending.
  EXPECT_EQ(sent.back().json().toObject().value("footerNoteText").toString(), QStringLiteral("COME AGAIN SOON"));
  // Comparing the full key list proves that the terms were not sent at all. `QJsonObject` returns
  // its keys sorted, so the order is stable.
  EXPECT_EQ(lastBody(kBusinessPath).keys(), (QStringList{"posPrefix", "posStartNumber"}));
  // `toInt` gives 0 for a JSON string, so this also proves that the field's text was sent as a
  // number.
  EXPECT_EQ(lastBody(kBusinessPath).value("posStartNumber").toInt(), 5);
  EXPECT_EQ(storedTerms(), termsBefore);
  EXPECT_FALSE(s->showsUnsavedBar());

  // A policy edit sends it as the terms too.
  AppToast::dismiss();
  retype(s->policyField(), QStringLiteral("No refunds."));
  pressSave();
  // The first save made one business request, so the second brings the count to 2. A request is
  // counted before its reply has been handled, so the wait also needs the saving flag to drop.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return backend.count("PUT", kBusinessPath) == 2 && !container->read(posSettingsSavingProvider).state(); }));
  EXPECT_EQ(lastBody(kBusinessPath).value("termsAndConditions").toString(), QStringLiteral("No refunds."));
  EXPECT_EQ(storedTerms(), QStringLiteral("No refunds."));

  // Refused: the message, and the field texts stay.
  backend.on("PUT", "/api/v1/business/:id/pdf-settings", [](const RecordedRequest&) {
    return ScriptedResponse::message(400, QStringLiteral("Invalid receipt options"));
  });
  AppToast::dismiss();
  retype(s->prefixField(), QStringLiteral("DS"));
  pressSave();
  ASSERT_TRUE(testui::waitUntil([&] { return toast().startsWith(QStringLiteral("Failed to save settings: ")); }));
  EXPECT_EQ(toast(), QStringLiteral("Failed to save settings: Invalid receipt options"));
  EXPECT_EQ(s->prefixField()->text(), QStringLiteral("DS"));
  EXPECT_TRUE(s->showsUnsavedBar());
}

TEST_F(PosPdfSettingsScreenTest, FieldsWaitForTheProfileAndEditsDuringASaveStay) {
  // Opened before the profile arrives: no placeholders are filled in.
  {
    // Values other than the usual POS and 1 show that the fields are filled from the profile and
    // not from defaults.
    std::scoped_lock lock(demo.mutex);
    demo.business.insert("posPrefix", QStringLiteral("DSR"));
    demo.business.insert("posStartNumber", 40);
  }
  makeContainer(false);
  PosPdfSettingsScreen* s = open(QSize(375, 812));
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->showsNoBusiness());
  shot(QStringLiteral("no_business_375_light"));
  // The page is already open, so it has to react to the profile arriving and fill its fields
  // without being opened again.
  loadProfile();
  ASSERT_TRUE(testui::waitUntil([&] { return !s->showsNoBusiness(); }));
  EXPECT_EQ(s->prefixField()->text(), QStringLiteral("DSR"));
  EXPECT_EQ(s->startNumberField()->text(), QStringLiteral("40"));
  EXPECT_FALSE(s->isSideBySide());

  // A switch changed while the save runs stays in the draft.
  QTest::mouseClick(s->unsavedBar()->discardButton(), Qt::LeftButton);
  // The gate holds back the reply, not the request, which keeps the save running until the test
  // opens it.
  auto gate = ReplyGate::make();
  backend.on("PUT", "/api/v1/business/:id/pdf-settings", [this, gate](const RecordedRequest& request) {
    {
      std::scoped_lock lock(demo.mutex);
      // Stores the options that were sent, so the reply carries the discount switched off and the
      // customer name still on.
      demo.business.insert("posPdfSettings", request.json().toObject());
    }
    ScriptedResponse r = ScriptedResponse::data(demo.business);
    r.gate = gate;
    return r;
  });
  flip(QStringLiteral("Discount Rows"));
  pressSave();
  // Once the reply is held, the request body is fixed, so the next flip cannot be part of this
  // save.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  // The save button is disabled while a save runs, so a second press cannot start another.
  EXPECT_FALSE(s->unsavedBar()->saveButton()->isEnabled());
  flip(QStringLiteral("Customer Identity"));
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("POS PDF settings saved successfully!"); }));
  // A successful save must not clear a draft that changed in the meantime. The discount now
  // matches what was stored, and the customer switch is the difference that keeps the bar up.
  ASSERT_TRUE(container->read(tempPosSettingsProvider).state().has_value());
  EXPECT_FALSE(s->currentOptions().showCustomerName);
  EXPECT_FALSE(s->currentOptions().showDiscount);
  EXPECT_TRUE(s->showsUnsavedBar());
}

}  // namespace
