// A claim's detail page over the real shell and HTTP to the test back end: the
// sections each status shows, the load states, the columns, the re-reads after
// the edit page closes, and the cards (links, copy buttons, the unit's inflow
// GRN, the linked repair's placeholders, the history); the texts behind the
// cards as plain functions.

#include "features/customers/customers_screen_fixture.h"
#include "features/warranties/presentation/providers/warranty_provider.h"
#include "features/warranties/presentation/screens/warranty_detail_screen.h"
#include "features/warranties/presentation/widgets/warranty_detail_screen/warranty_detail_cards.h"

#include "support/overlay_probe.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QPushButton>

#include <map>

namespace {

using namespace customerstest;
namespace Texts = WarrantyDetailTexts;

// Plain text functions are checked on hand-built records first; the page tests use a fixture that
// answers the read of a single claim from its own `claims` map. A test fills that map, starts the
// shell, opens a claim and reads the page through its accessors and the object names of its
// widgets. The `failing` flag is looked up at each read, so a test can turn an error on or off
// between two requests, and `reads` counts the requests per claim.
TEST(WarrantyDetailTextsTest, SerialSourceHistoryLookAndPerformer) {
  ProductSerialModel plain;
  plain.serialNumbers = {QStringLiteral("X1")};
  ProductSerialModel withGrn;
  withGrn.serialNumbers = {QStringLiteral("Q7"), QStringLiteral("AB1")};
  withGrn.grn = GrnModel{};
  withGrn.grn->id = QStringLiteral("g9");
  withGrn.grn->grnNumber = QStringLiteral("GRN-0009");
  withGrn.grn->vendorName = QStringLiteral("Demo Supplies");
  // The matching record is listed twice, at 1 and 2; the expected 1 means the first match wins.
  const QList<ProductSerialModel> records{plain, withGrn, withGrn};
  EXPECT_EQ(Texts::serialSourceIndex(records, QStringLiteral(" ab1 ")), 1);
  // "AB" begins "AB1" but is no match: serials are compared whole, and -1 stands for none found.
  EXPECT_EQ(Texts::serialSourceIndex(records, QStringLiteral("AB")), -1);
  const Texts::SerialSource linked = Texts::serialSourceOf(withGrn);
  EXPECT_EQ(linked.vendor, "Demo Supplies");
  EXPECT_EQ(linked.grnId, "g9");
  plain.grnId = QStringLiteral("g2");
  const Texts::SerialSource bare = Texts::serialSourceOf(plain);
  EXPECT_EQ(bare.vendor, "Unknown Vendor");
  EXPECT_EQ(bare.grnNumber, "Unknown GRN");
  EXPECT_EQ(bare.grnId, "g2");  // the record's own id still links

  // Known actions match in any case, as RESOLVED beside created shows. The last one is unknown:
  // its title is the raw text with underscores turned to blanks and its capitals left alone.
  const std::pair<const char*, const char*> looks[] = {{"created", "Claim Initiated"},
                                                       {"vendor_status_updated", "Supplier Status Updated"},
                                                       {"RESOLVED", "Claim Resolved"},
                                                       {"Sent_Back_TO_shop", "Sent Back TO shop"}};
  for (const auto& [action, title] : looks) EXPECT_EQ(Texts::historyLook(QString::fromLatin1(action)).title, title);
  EXPECT_EQ(Texts::historyLook(QStringLiteral("ODD")).color, WarrantyColors::kSlate);

  WarrantyHistoryModel e;
  EXPECT_EQ(Texts::performedBy(e), "Performed by: Staff");
  e.performedByName = QStringLiteral("Nimal");
  // The role is printed in capitals with its underscore as a blank: business_owner becomes
  // BUSINESS OWNER. With neither name nor role the line falls back to Staff, without brackets.
  e.performedByRole = QStringLiteral("business_owner");
  EXPECT_EQ(Texts::performedBy(e), "Performed by: Nimal (BUSINESS OWNER)");
}

// Builds the JSON the back end sends for one claim. Customer, product and invoice come as embedded
// records; the serial and notes are blank unless `extra` fills them.
QJsonObject detailClaim(const QString& id, const QString& status, QJsonObject extra = {}) {
  QJsonObject c{
      {"_id", id},
      {"claimNumber", "WC-" + id},
      {"customerId", QJsonObject{{"_id", "cust-demo-1"}, {"customerName", "Nimal Perera"}, {"phone", "0771234567"}}},
      {"productId", QJsonObject{{"_id", "prd12"}, {"name", "Smartphone X10"}}},
      {"invoiceId", QJsonObject{{"_id", "inv-1"}, {"invoiceNumber", "INV-0001"}}},
      {"serialNumber", ""},
      {"claimDate", "2026-12-01T04:30:00.000Z"},
      {"issueDescription", "Screen flickers"},
      {"status", status},
      {"notes", ""}};
  // insert() replaces the value of a key already there, so `extra` wins: a customerId of "" in it
  // removes the embedded customer altogether.
  for (auto it = extra.begin(); it != extra.end(); ++it) c.insert(it.key(), it.value());
  return c;
}

class WarrantyDetailTest : public CustomersScreenTest {
 protected:
  WarrantyDetailTest() {
    installCatalogueRoutes(backend, demo);
    installVendorRoutes(backend, demo);
    installInvoiceRoutes(backend, demo);
    installWarrantyRoutes(backend, demo);
    extraOverrides = {posHiveProvider.overrideWithValue(testscope::posStore(QStringLiteral("warranty-detail-pos")))};
    // Registered after the shared warranty routes, so that a single claim is answered from this
    // fixture's map. The handler holds `this` and reads the members when a request comes, not when
    // it is registered.
    backend.on("GET", "/api/v1/warranties/:id", [this](const RecordedRequest& r) {
      const QString id = QString::fromStdString(r.pathParams.at("id"));
      // Counted before the outcome is chosen, so failed reads and 404s count as well.
      ++reads[id];
      if (failing) return ScriptedResponse::message(500, QStringLiteral("Server busy"));
      if (!claims.count(id)) return ScriptedResponse::message(404, QStringLiteral("Warranty claim not found"));
      return ScriptedResponse::data(claims.at(id));
    });
  }
  WarrantyDetailScreen* detail() const { return page<WarrantyDetailScreen>(); }
  // Pushes the claim's page and waits until its content shows. An error body or a timeout gives
  // false, so callers assert on it before they touch detail().
  bool openClaim(const QString& id) {
    push(QStringLiteral("/warranties/") + id);
    return testui::waitUntil([&] { return detail() && detail()->shownBody() == "content"; });
  }
  // Looks at the page on top and gives null when no such button is visible; the status test uses
  // that null to prove a button is absent.
  QPushButton* button(const QString& text) const { return testui::visibleButton(router->currentPage(), text); }

  std::map<QString, QJsonObject> claims;
  std::map<QString, int> reads;
  bool failing = false;
};

TEST_F(WarrantyDetailTest, EachStatusShowsItsSections) {
  struct Case {
    const char* id;
    const char* status;
    QJsonObject extra;
    QStringList sections;
    bool pendingActions;
  };
  const QStringList main{"Customer Information", "Product Details", "Defect Description"};
  // The page reads the status in any case, but compares the disposition as written: r2's
  // STORED_DEFECTIVE brings the supplier section, r3's lower-case sent_to_vendor does not. For r4
  // a scrapped unit has no supplier part, and its repair id, though it comes without a record,
  // adds the repair section.
  const Case cases[] = {
      {"p1", "pending", {}, main, true},
      {"a1", "APPROVED", {{"defectiveItemDisposition", "SENT_TO_VENDOR"}}, main, false},
      {"r1",
       "RESOLVED",
       {{"defectiveItemDisposition", "SENT_TO_VENDOR"}, {"resolutionType", "REFUND"}},
       main + QStringList{"Resolution Actions", "Supplier Reimbursement"},
       false},
      {"r2",
       "resolved",
       {{"defectiveItemDisposition", "STORED_DEFECTIVE"}},
       main + QStringList{"Resolution Actions", "Supplier Reimbursement"},
       false},
      {"r3",
       "RESOLVED",
       {{"defectiveItemDisposition", "sent_to_vendor"}},
       main + QStringList{"Resolution Actions"},
       false},
      {"r4",
       "RESOLVED",
       {{"defectiveItemDisposition", "SCRAPPED"}, {"repairId", "rep-x"}},
       main + QStringList{"Resolution Actions", "Linked Repair Job"},
       false},
      {"j1", "REJECTED", {}, main + QStringList{"Rejection Summary"}, false},
  };
  for (const Case& c : cases) claims[QString::fromLatin1(c.id)] = detailClaim(c.id, c.status, c.extra);
  start(QStringLiteral("/warranties"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(openClaim(QString::fromLatin1(c.id)));
    EXPECT_EQ(detail()->sections(), c.sections);
    EXPECT_EQ(button("Reject Claim") != nullptr, c.pendingActions);
    EXPECT_EQ(button("Approve Claim") != nullptr, c.pendingActions);
    EXPECT_EQ(detail()->title(), "WC-" + QString::fromLatin1(c.id));
    // j1 carries no reason, so the rejection card has to say so in words instead of staying blank.
    if (QString::fromLatin1(c.id) == "j1") {
      EXPECT_TRUE(shownText("No rejection reason was provided."));
    }
    if (QString::fromLatin1(c.id) == "r1") shot(QStringLiteral("warranty_detail_resolved_wide_light"));
    // Back to the list before the next claim: openClaim() checks for content, not for which claim
    // it is, and an earlier page still on top could satisfy it.
    router->pop();
    settle();
  }
}

TEST_F(WarrantyDetailTest, LoadStatesColumnsAndTheReadAfterTheEditPage) {
  claims["c1"] = detailClaim("c1", "PENDING");
  failing = true;
  // 960 is the narrowest width with two columns; the resize to 959 further down has to give one.
  start(QStringLiteral("/warranties"), 960);
  push(QStringLiteral("/warranties/c1"));
  ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->shownBody() == "error"; }));
  EXPECT_EQ(detail()->errorText(), "Error: Server busy");
  EXPECT_EQ(detail()->title(), "Claim Details");
  shot(QStringLiteral("warranty_detail_error_wide_light"));
  failing = false;
  QTest::mouseClick(detail()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->shownBody() == "content"; }));
  EXPECT_TRUE(detail()->isTwoColumns());
  root->resize(959, 900);
  ASSERT_TRUE(testui::waitUntil([&] { return !detail()->isTwoColumns(); }));
  shot(QStringLiteral("warranty_detail_pending_narrow_light"));

  // Back from the edit page without saving: the claim and page 1 are read again,
  // the claim shown meanwhile.
  const int readsBefore = reads["c1"];
  // Both counts are taken before the edit page opens, so what that page does counts too; the claim
  // may be read once more in total, and the list at least once more.
  const size_t listBefore = gets("/api/v1/warranties").size();
  detail()->openEdit();
  ASSERT_TRUE(testui::waitUntil([&] { return detail() == nullptr; }));
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return reads["c1"] == readsBefore + 1; }));
  EXPECT_TRUE(testui::waitUntil([&] { return gets("/api/v1/warranties").size() > listBefore; }));
  ASSERT_NE(detail(), nullptr);
  EXPECT_EQ(detail()->shownBody(), "content");
  EXPECT_EQ(detail()->title(), "WC-c1");
}

TEST_F(WarrantyDetailTest, CardsLinkCopyAndFallBack) {
  // The values cover edge cases: blanks around the serial, an empty tracking number, and one
  // history entry whose performer is a bare id beside one with a whole record.
  claims["k1"] = detailClaim(
      "k1", "RESOLVED",
      {{"customerId",
        QJsonObject{{"_id", "cust-9"}, {"customerName", "Walk-in"}, {"phone", "N/A"}, {"email", "w@x.lk"}}},
       {"serialNumber", " 356000000000001 "},
       {"resolutionType", "REPLACEMENT_FROM_STOCK"},
       {"replacementSerialNumber", "S9"},
       {"defectiveItemDisposition", "SCRAPPED"},
       {"repairId", QJsonObject{{"_id", "rep-9"},
                                {"repairNumber", "REP-0009"},
                                {"status", "received"},
                                {"isOutsourced", true},
                                {"outsourceCost", 1500},
                                {"outsourceTrackingNumber", ""}}},
       {"history",
        QJsonArray{QJsonObject{{"action", "CREATED"},
                               {"performedBy", "u1"},
                               {"details", "Filed"},
                               {"timestamp", "2026-12-01T04:30:00.000Z"}},
                   QJsonObject{{"action", "vendor_status_updated"},
                               {"performedBy",
                                QJsonObject{{"_id", "u2"}, {"fullName", "Demo Owner"}, {"role", "business_owner"}}},
                               {"details", "Refunded"},
                               {"timestamp", "2026-12-02T04:30:00.000Z"}}}}});
  claims["k2"] = detailClaim(
      "k2", "APPROVED",
      {{"customerId", ""},
       {"repairId", "rep-missing"},
       {"history", QJsonArray{QJsonObject{
                       {"action", "CREATED"}, {"performedBy", "u1"}, {"timestamp", "2026-12-01T04:30:00.000Z"}}}}});
  start(QStringLiteral("/warranties"));
  ASSERT_TRUE(openClaim(QStringLiteral("k1")));
  QWidget* page = router->currentPage();
  // "N/A" hides the phone row; the name links to the customer.
  EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("warrantyCustomerLink")), nullptr);
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("warrantyPhoneRow")), nullptr);
  EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("warrantyEmailRow")), nullptr);
  // The unit's record, matched without case or blanks, and its GRN's link.
  ASSERT_TRUE(
      testui::waitUntil([&] { return page->findChild<QPushButton*>(QStringLiteral("warrantySourceGrn")) != nullptr; }));
  auto* grn = page->findChild<QPushButton*>(QStringLiteral("warrantySourceGrn"));
  EXPECT_EQ(grn->text(), "GRN-0001");
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("warrantySourceVendor"))->text(), "Demo Supplies");
  // The cost of 1500 is shown with two decimals and no thousands separator. The empty tracking
  // number leaves its row out, label included.
  EXPECT_TRUE(shownText("Rs. 1500.00"));
  EXPECT_FALSE(shownText("Tracking Number"));
  EXPECT_TRUE(shownText("View Repair Job (REP-0009)"));
  const QStringList titles = [&] {
    QStringList t;
    for (QLabel* l : page->findChildren<QLabel*>(QStringLiteral("warrantyHistoryTitle"))) t << l->text();
    return t;
  }();
  EXPECT_EQ(titles, (QStringList{"Claim Initiated", "Supplier Status Updated"}));
  // The bare id u1 gives no name, so the line falls back to Staff; the embedded record gives both
  // name and role.
  QStringList performers;
  for (QLabel* l : page->findChildren<QLabel*>(QStringLiteral("warrantyPerformedBy"))) performers << l->text();
  EXPECT_EQ(performers, (QStringList{"Performed by: Staff", "Performed by: Demo Owner (BUSINESS OWNER)"}));
  // A connector joins two neighbouring entries, so two entries have one and k2's single entry has
  // none.
  EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("warrantyConnector")).size(), 1);
  shot(QStringLiteral("warranty_detail_cards_wide_light"));
  // The replacement serial's copy button.
  for (QPushButton* b : page->findChildren<QPushButton*>(QStringLiteral("warrantyCopy"))) {
    // Other cards may hold copy buttons under the same object name; the parent picks out the one
    // on the resolution card. With no match nothing is clicked, and the clipboard check below
    // catches it.
    if (b->parentWidget() == page->findChild<QWidget*>(QStringLiteral("warrantyResolutionCard"))) {
      QTest::mouseClick(b, Qt::LeftButton);
    }
  }
  EXPECT_EQ(QApplication::clipboard()->text(), "S9");
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Copied S9")));
  // The GRN link pushes its page.
  QTest::mouseClick(grn, Qt::LeftButton);
  // The link is built from the GRN's id, grn1, while the button shows its number, GRN-0001.
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/grns/grn1"; }));
  router->pop();
  settle();
  router->pop();
  settle();

  // No customer id: the name in plain text. A repair id without its record:
  // the placeholders, and the button still.
  ASSERT_TRUE(openClaim(QStringLiteral("k2")));
  EXPECT_NE(router->currentPage()->findChild<QWidget*>(QStringLiteral("warrantyCustomerName")), nullptr);
  EXPECT_TRUE(shownText("Linked Ticket"));
  EXPECT_TRUE(shownText("In-House Workshop"));
  EXPECT_TRUE(button("View Repair Job (Linked Ticket)"));
  EXPECT_TRUE(router->currentPage()->findChildren<QWidget*>(QStringLiteral("warrantyConnector")).isEmpty());
}

}  // namespace

namespace {

// The three pages on a narrow dark window, for their screenshots; each shows its claim.
TEST_F(WarrantyDetailTest, PagesOnANarrowDarkWindow) {
  claims["d1"] = detailClaim("d1", "RESOLVED",
                             {{"defectiveItemDisposition", "SENT_TO_VENDOR"},
                              {"resolutionType", "VENDOR_REPLACEMENT"},
                              {"vendorClaimStatus", "REPLACED"},
                              {"serialNumber", "SN-4"},
                              {"notes", "RMA 55"}});
  start(QStringLiteral("/warranties"), 500, 900, true);
  ASSERT_TRUE(openClaim(QStringLiteral("d1")));
  EXPECT_FALSE(detail()->isTwoColumns());
  shot(QStringLiteral("warranty_detail_resolved_narrow_dark"));
  push(QStringLiteral("/warranties/d1/resolve"));
  // Waits for the route before taking the picture, or the claim's page could still be on it.
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/warranties/d1/resolve"; }));
  shot(QStringLiteral("warranty_resolve_narrow_dark"));
  router->pop();
  push(QStringLiteral("/warranties/d1/edit"));
  ASSERT_TRUE(waitForText(QStringLiteral("Status & Resolution")));
  shot(QStringLiteral("warranty_edit_narrow_dark"));
}

}  // namespace
