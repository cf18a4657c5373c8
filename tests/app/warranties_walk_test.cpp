// The warranty claims walked as the demo owner files them, through the real
// root view against the demo back end: the menu's "Warranties & Returns", "New
// Warranty Claim", Nimal Perera's phone filed by its billed serial and shown
// first as pending; his charger past its six months, filed only with the
// bypass. A cashier has no entry.

#include "features/document_kit/presentation/widgets/customer_dropdown_selector.h"
#include "features/warranties/presentation/screens/warranties_screen.h"
#include "features/warranties/presentation/screens/warranty_create_screen.h"
#include "features/warranties/presentation/widgets/hub/warranty_claim_rows.h"
#include "features/warranties/presentation/widgets/hub/warranty_hub_lists.h"

#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_switch.h"
#include "pos_flow_support.h"
#include "support/overlay_probe.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using posflow::DemoPosFlow;

// Files a claim for Nimal Perera's invoice from the hub's button; false when a
// step cannot be taken.
WarrantyCreateScreen* warrantiesWalkOpenWizard(DemoPosFlow& flow, WarrantiesScreen* hub, const QString& invoiceId) {
  QTest::mouseClick(hub->newClaimButton(), Qt::LeftButton);
  WarrantyCreateScreen* wizard = nullptr;
  if (!testui::waitUntil([&] { return (wizard = flow.currentPage<WarrantyCreateScreen>()) != nullptr; }))
    return nullptr;
  CustomerDropdownSelector* field = wizard->customerField();
  field->searchField()->setFocus();
  QTest::keyClicks(field->searchField(), QStringLiteral("Nimal"));
  if (!testui::waitUntil([&] { return field->shownNames().contains(QStringLiteral("Nimal Perera")); })) return nullptr;
  field->pickRow(static_cast<int>(field->shownNames().indexOf(QStringLiteral("Nimal Perera"))));
  QComboBox* box = nullptr;
  int row = -1;
  if (!testui::waitUntil([&] {
        box = wizard->invoiceBox();
        row = box ? box->findData(invoiceId) : -1;
        return row >= 0;
      })) {
    return nullptr;
  }
  box->setCurrentIndex(row);
  emit box->activated(row);
  return wizard;
}

TEST(WarrantiesWalkTest, TheOwnerFilesThePhoneAndTheExpiredChargerWithTheBypass) {
  DemoPosFlow flow(QStringLiteral("walk-warranties"));
  installVendorRoutes(flow.backend, flow.demo);
  installInvoiceRoutes(flow.backend, flow.demo);
  installWarrantyRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Warranties & Returns"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/warranties"));
  WarrantiesScreen* hub = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    hub = flow.currentPage<WarrantiesScreen>();
    return hub && hub->claims() && hub->claims()->shownNumbers().size() == 20;
  }));

  // The phone, by the chip of its billed serial.
  WarrantyCreateScreen* wizard = warrantiesWalkOpenWizard(flow, hub, QStringLiteral("inv-warranty-phone"));
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return wizard->serialChips().size() == 1; }));
  EXPECT_EQ(wizard->serialChips().at(0)->text(), "356000000009901");
  QTest::mouseClick(wizard->serialChips().at(0), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return wizard->chosenSerial() == "356000000009901"; }));
  QTest::keyClicks(wizard->issueField(), QStringLiteral("Screen flickers"));
  QTest::mouseClick(wizard->continueButton(), Qt::LeftButton);
  ASSERT_EQ(wizard->currentStep(), 1);
  testui::saveScreenshot(flow.root, QStringLiteral("warranties_walk_review"));
  QTest::mouseClick(wizard->submitButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Warranty claim filed successfully")));
  ASSERT_TRUE(flow.at("/warranties"));
  const auto posts = flow.backend.requestsTo("POST", "/api/v1/warranties");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].json().toObject().value("productId").toString(), "prd12");
  EXPECT_EQ(posts[0].json().toObject().value("bypassExpiry"), QJsonValue(false));
  ASSERT_TRUE(testui::waitUntil([&] { return hub->claims()->shownNumbers().value(0) == "WC-0046"; }));
  EXPECT_EQ(hub->claims()->rows()->recordAt(0).status, "PENDING");
  testui::saveScreenshot(flow.root, QStringLiteral("warranties_walk_hub_after"));

  // The charger: expired, filed with the bypass.
  wizard = warrantiesWalkOpenWizard(flow, hub, QStringLiteral("inv-warranty-charger"));
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return wizard->warrantyTexts().value(0) == "Warranty Expired"; }));
  QTest::keyClicks(wizard->issueField(), QStringLiteral("Does not charge"));
  QTest::mouseClick(wizard->continueButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Warranty has expired. Cannot proceed without admin bypass.")));
  ASSERT_NE(wizard->bypassSwitch(), nullptr);
  QTest::mouseClick(wizard->bypassSwitch(), Qt::LeftButton);
  QTest::mouseClick(wizard->continueButton(), Qt::LeftButton);
  ASSERT_EQ(wizard->currentStep(), 1);
  EXPECT_TRUE(wizard->reviewRows().contains("Expiry Status: Admin Bypassed"));
  QTest::mouseClick(wizard->submitButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Warranty claim filed successfully")));
  ASSERT_TRUE(flow.at("/warranties"));
  ASSERT_EQ(flow.backend.requestsTo("POST", "/api/v1/warranties").size(), 2u);
  EXPECT_EQ(flow.backend.requestsTo("POST", "/api/v1/warranties")[1].json().toObject().value("bypassExpiry"),
            QJsonValue(true));
  ASSERT_TRUE(testui::waitUntil([&] { return hub->claims()->shownNumbers().value(0) == "WC-0047"; }));
}

TEST(WarrantiesWalkTest, ACashierHasNoEntry) {
  DemoPosFlow flow(QStringLiteral("walk-warranties-cashier"));
  installWarrantyRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("cashier@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(testui::waitUntil([&] { return posflow::entryNamed(flow, QStringLiteral("POS Terminal")) != nullptr; }));
  EXPECT_EQ(posflow::entryNamed(flow, QStringLiteral("Warranties & Returns")), nullptr);
}

}  // namespace
