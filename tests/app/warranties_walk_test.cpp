// The warranty claims walked as the demo owner files them, through the real
// root view against the demo back end: the menu's "Warranties & Returns", "New
// Warranty Claim", Nimal Perera's phone filed by its billed serial and shown
// first as pending; his charger past its six months, filed only with the
// bypass. The phone's claim then approved with a unit from stock, the
// supplier's refund recorded, and its notes edited. A cashier has no entry.

#include "features/document_kit/presentation/widgets/customer_dropdown_selector.h"
#include "features/warranties/presentation/screens/warranties_screen.h"
#include "features/warranties/presentation/screens/warranty_create_screen.h"
#include "features/warranties/presentation/screens/warranty_detail_screen.h"
#include "features/warranties/presentation/screens/warranty_edit_screen.h"
#include "features/warranties/presentation/screens/warranty_resolve_screen.h"
#include "features/warranties/presentation/widgets/hub/warranty_claim_rows.h"
#include "features/warranties/presentation/widgets/hub/warranty_hub_lists.h"
#include "features/warranties/presentation/widgets/warranty_claim_dialogs.h"

#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"
#include "pos_flow_support.h"
#include "support/overlay_probe.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>

namespace {

using posflow::DemoPosFlow;

// Files a claim for Nimal Perera's invoice from the hub's button; false when a
// step cannot be taken.
WarrantyCreateScreen* warrantiesWalkOpenWizard(DemoPosFlow& flow, WarrantiesScreen* hub, const QString& invoiceId) {
  // The hub must be the page on show. The second claim of a test comes back with the pointer found
  // before the first, so the hub has to outlive the wizard opened from it.
  QTest::mouseClick(hub->newClaimButton(), Qt::LeftButton);
  WarrantyCreateScreen* wizard = nullptr;
  // The assignment inside the condition leaves the page found in `wizard`, so a true result also
  // means the pointer can be used.
  if (!testui::waitUntil([&] { return (wizard = flow.currentPage<WarrantyCreateScreen>()) != nullptr; }))
    return nullptr;
  CustomerDropdownSelector* field = wizard->customerField();
  // Key events pass through the field's own input handling, as a user's typing does, and that is
  // what narrows the names shown.
  field->searchField()->setFocus();
  QTest::keyClicks(field->searchField(), QStringLiteral("Nimal"));
  // The full name has to be listed before its position is taken; otherwise indexOf would give -1
  // and pickRow would get a row that does not exist.
  if (!testui::waitUntil([&] { return field->shownNames().contains(QStringLiteral("Nimal Perera")); })) return nullptr;
  field->pickRow(static_cast<int>(field->shownNames().indexOf(QStringLiteral("Nimal Perera"))));
  QComboBox* box = nullptr;
  int row = -1;
  // The box is fetched anew on each try because it may not exist yet or may still lack the
  // invoices. findData matches the invoice id stored with an entry, not its visible text, and
  // gives -1 until that entry is there.
  if (!testui::waitUntil([&] {
        box = wizard->invoiceBox();
        row = box ? box->findData(invoiceId) : -1;
        return row >= 0;
      })) {
    return nullptr;
  }
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // next line emits it by hand to run whatever listens for a user's pick.
  box->setCurrentIndex(row);
  emit box->activated(row);
  return wizard;
}

// Both claims go through one back end, so its request log and the claim numbers run on: the phone
// gives the first POST and WC-0046, the charger the second POST and WC-0047.
TEST(WarrantiesWalkTest, TheOwnerFilesThePhoneAndTheExpiredChargerWithTheBypass) {
  DemoPosFlow flow(QStringLiteral("walk-warranties"));
  installVendorRoutes(flow.backend, flow.demo);
  installInvoiceRoutes(flow.backend, flow.demo);
  installWarrantyRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  // A fatal failure inside a called function returns only from that function, so the test has to
  // look for one itself before it goes on.
  if (::testing::Test::HasFatalFailure()) return;

  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Warranties & Returns"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/warranties"));
  WarrantiesScreen* hub = nullptr;
  // The list must have its 20 numbers before a claim is filed; a new number in row 0 later is then
  // the effect of the filing and not of the first load.
  ASSERT_TRUE(testui::waitUntil([&] {
    hub = flow.currentPage<WarrantiesScreen>();
    return hub && hub->claims() && hub->claims()->shownNumbers().size() == 20;
  }));

  // The phone, by the chip of its billed serial.
  WarrantyCreateScreen* wizard = warrantiesWalkOpenWizard(flow, hub, QStringLiteral("inv-warranty-phone"));
  // The helper returns a value, where ASSERT macros cannot be used, so it reports a step not taken
  // by null and the test is stopped here.
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return wizard->serialChips().size() == 1; }));
  EXPECT_EQ(wizard->serialChips().at(0)->text(), "356000000009901");
  QTest::mouseClick(wizard->serialChips().at(0), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return wizard->chosenSerial() == "356000000009901"; }));
  QTest::keyClicks(wizard->issueField(), QStringLiteral("Screen flickers"));
  QTest::mouseClick(wizard->continueButton(), Qt::LeftButton);
  // Steps count from 0, so 1 is the review. Reaching it shows that Continue accepted the chosen
  // serial and the typed issue.
  ASSERT_EQ(wizard->currentStep(), 1);
  testui::saveScreenshot(flow.root, QStringLiteral("warranties_walk_review"));
  QTest::mouseClick(wizard->submitButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Warranty claim filed successfully")));
  ASSERT_TRUE(flow.at("/warranties"));
  const auto posts = flow.backend.requestsTo("POST", "/api/v1/warranties");
  // The count guards the index below and also shows that one click on Submit sent one request.
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].json().toObject().value("productId").toString(), "prd12");
  // A missing key reads as undefined, which is not equal to false, so this passes only when the
  // flag is sent explicitly.
  EXPECT_EQ(posts[0].json().toObject().value("bypassExpiry"), QJsonValue(false));
  // value(0) gives an empty string for an empty list, so the condition can be tried while the list
  // reloads. Row 0 is read as a record only after this.
  ASSERT_TRUE(testui::waitUntil([&] { return hub->claims()->shownNumbers().value(0) == "WC-0046"; }));
  EXPECT_EQ(hub->claims()->rows()->recordAt(0).status, "PENDING");
  testui::saveScreenshot(flow.root, QStringLiteral("warranties_walk_hub_after"));

  // The charger: expired, filed with the bypass.
  wizard = warrantiesWalkOpenWizard(flow, hub, QStringLiteral("inv-warranty-charger"));
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return wizard->warrantyTexts().value(0) == "Warranty Expired"; }));
  QTest::keyClicks(wizard->issueField(), QStringLiteral("Does not charge"));
  QTest::mouseClick(wizard->continueButton(), Qt::LeftButton);
  // Continue is tried before the switch is touched. The refusal here and the advance after the
  // switch together show that the bypass alone makes the difference, as the issue is already
  // typed.
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Warranty has expired. Cannot proceed without admin bypass.")));
  ASSERT_NE(wizard->bypassSwitch(), nullptr);
  QTest::mouseClick(wizard->bypassSwitch(), Qt::LeftButton);
  QTest::mouseClick(wizard->continueButton(), Qt::LeftButton);
  ASSERT_EQ(wizard->currentStep(), 1);
  EXPECT_TRUE(wizard->reviewRows().contains("Expiry Status: Admin Bypassed"));
  QTest::mouseClick(wizard->submitButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Warranty claim filed successfully")));
  ASSERT_TRUE(flow.at("/warranties"));
  // The log still holds the phone's request, so two are expected and the charger's is at index 1.
  ASSERT_EQ(flow.backend.requestsTo("POST", "/api/v1/warranties").size(), 2u);
  EXPECT_EQ(flow.backend.requestsTo("POST", "/api/v1/warranties")[1].json().toObject().value("bypassExpiry"),
            QJsonValue(true));
  ASSERT_TRUE(testui::waitUntil([&] { return hub->claims()->shownNumbers().value(0) == "WC-0047"; }));
}

// Picks an entry by its visible text in a single lookup, without waiting, so the caller must know
// that the entries have been loaded. The signal is emitted by hand as for the invoice box.
void warrantiesWalkChoose(CustomDropdownField<QString>* field, const QString& text) {
  QComboBox* box = field->comboBox();
  const int i = box->findText(text);
  ASSERT_GE(i, 0) << text.toStdString();
  box->setCurrentIndex(i);
  emit box->activated(i);
}

// The phone's claim is filed again here because each test has its own back end and none may lean
// on another's claims. The page pointers are fetched again after each move, since the page on show
// may be a new object.
TEST(WarrantiesWalkTest, TheOwnerResolvesThePhoneFollowsTheSupplierAndEditsTheNotes) {
  DemoPosFlow flow(QStringLiteral("walk-warranties-resolve"));
  installVendorRoutes(flow.backend, flow.demo);
  installInvoiceRoutes(flow.backend, flow.demo);
  installGrnRoutes(flow.backend, flow.demo);
  installWarrantyRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  // The router is used directly, as the way through the menu is already walked by the test above.
  flow.root->router().go(QStringLiteral("/warranties"));
  WarrantiesScreen* hub = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    hub = flow.currentPage<WarrantiesScreen>();
    return hub && hub->claims() && hub->claims()->shownNumbers().size() == 20;
  }));
  WarrantyCreateScreen* wizard = warrantiesWalkOpenWizard(flow, hub, QStringLiteral("inv-warranty-phone"));
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return wizard->serialChips().size() == 1; }));
  QTest::mouseClick(wizard->serialChips().at(0), Qt::LeftButton);
  QTest::keyClicks(wizard->issueField(), QStringLiteral("Screen flickers"));
  QTest::mouseClick(wizard->continueButton(), Qt::LeftButton);
  QTest::mouseClick(wizard->submitButton(), Qt::LeftButton);
  // This wait covers both the filing and the reload of the list; the click on row 0 below relies
  // on it to hit the new claim.
  ASSERT_TRUE(testui::waitUntil([&] { return hub->claims()->shownNumbers().value(0) == "WC-0046"; }));

  // The claim's row opens its detail; "Approve Claim" its resolution.
  QListView* list = hub->claims()->listView();
  // The rows of a list view are not widgets of their own, so the click goes to the viewport at the
  // middle of the row's rectangle, which is given in viewport coordinates.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
  WarrantyDetailScreen* detail = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<WarrantyDetailScreen>();
    return detail && detail->title() == "WC-0046";
  }));
  // The id is given by the back end when the claim is filed, so the path for the later request
  // checks has to be built from the claim shown.
  const std::string claimPath = "/api/v1/warranties/" + detail->shownClaim()->id.toStdString();
  QTest::mouseClick(testui::visibleButton(detail, QStringLiteral("Approve Claim")), Qt::LeftButton);
  WarrantyResolveScreen* resolve = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (resolve = flow.currentPage<WarrantyResolveScreen>()) != nullptr; }));
  EXPECT_EQ(resolve->shownBody(), "content");  // the claim came along
  // This serial is looked for again on the edit page, where the unit handed out must no longer be
  // offered.
  QTest::keyClicks(resolve->serialField()->lineEdit(), QStringLiteral("356000000000002"));
  QTest::mouseClick(resolve->resolveButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Claim resolved successfully")));
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<WarrantyDetailScreen>();
    return detail && testui::visibleButton(detail, QStringLiteral("Update Supplier Response"));
  }));
  EXPECT_TRUE(testui::shownText(detail, QStringLiteral("\u25CF Stock Replacement")));

  // The supplier refunded the defective unit.
  QTest::mouseClick(testui::visibleButton(detail, QStringLiteral("Update Supplier Response")), Qt::LeftButton);
  WarrantyUpdateVendorDialog* dialog = nullptr;
  // The dialog can be open before its suppliers are loaded, so the wait is for the entry itself;
  // the helper below looks it up only once.
  ASSERT_TRUE(testui::waitUntil([&] {
    dialog = testui::overlayAs<WarrantyUpdateVendorDialog>(detail);
    return dialog && dialog->vendorField()->comboBox()->findText(QStringLiteral("Demo Supplies")) >= 0;
  }));
  warrantiesWalkChoose(dialog->vendorField(), QStringLiteral("Demo Supplies"));
  warrantiesWalkChoose(dialog->statusField(), QStringLiteral("Refunded by supplier"));
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Supplier resolution updated successfully")));
  const auto patches = flow.backend.requestsTo("PATCH", claimPath + "/vendor-status");
  ASSERT_EQ(patches.size(), 1u);
  // The whole object is compared, so a further field in the request would fail the check, while
  // the order of the keys does not matter.
  EXPECT_EQ(patches[0].json().toObject(),
            (QJsonObject{{"vendorId", "vend-demo-1"}, {"vendorClaimStatus", "REFUNDED"}}));
  // The detail page was there before the save, so its presence proves nothing; the third history
  // entry shows that the updated claim has arrived.
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<WarrantyDetailScreen>();
    return detail && detail->shownClaim() && detail->shownClaim()->history.size() == 3;
  }));
  testui::saveScreenshot(flow.root, QStringLiteral("warranties_walk_detail_resolved"));

  // The edit page offers no sold unit; the notes alone are sent, the supplier kept.
  QTest::mouseClick(flow.root->findChild<QPushButton*>(QStringLiteral("warrantyEditClaim")), Qt::LeftButton);
  WarrantyEditScreen* edit = nullptr;
  // At least one row has to be present first, since the two checks for absent serials would pass
  // on an empty list as well.
  ASSERT_TRUE(testui::waitUntil([&] {
    edit = flow.currentPage<WarrantyEditScreen>();
    return edit && !edit->stockSerialRows().isEmpty();
  }));
  QStringList units;
  for (QPushButton* r : edit->stockSerialRows()) units << r->accessibleName();
  EXPECT_FALSE(units.contains("356000000000002"));
  EXPECT_FALSE(units.contains("356000000009901"));
  // setText replaces the whole text, so the notes sent are exactly this sentence whatever the
  // field held before.
  edit->notesField()->setText(QStringLiteral("Customer informed"));
  QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Warranty claim updated successfully!")));
  const auto puts = flow.backend.requestsTo("PUT", claimPath);
  ASSERT_EQ(puts.size(), 1u);
  // The raw text is compared to show that no other field is sent, the supplier's among them.
  EXPECT_EQ(puts[0].body, R"({"notes":"Customer informed"})");
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<WarrantyDetailScreen>();
    return detail && detail->shownClaim() && detail->shownClaim()->notes == "Customer informed";
  }));
  // The request left out both supplier fields, so their old values here show that an omitted field
  // is kept and not cleared.
  EXPECT_EQ(detail->shownClaim()->vendorId, "vend-demo-1");
  EXPECT_EQ(detail->shownClaim()->vendorClaimStatus, "REFUNDED");
}

TEST(WarrantiesWalkTest, ACashierHasNoEntry) {
  DemoPosFlow flow(QStringLiteral("walk-warranties-cashier"));
  installWarrantyRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("cashier@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  // An entry the cashier does have is awaited first; without it the check below would also pass on
  // a menu not yet built.
  ASSERT_TRUE(testui::waitUntil([&] { return posflow::entryNamed(flow, QStringLiteral("POS Terminal")) != nullptr; }));
  EXPECT_EQ(posflow::entryNamed(flow, QStringLiteral("Warranties & Returns")), nullptr);
}

}  // namespace
