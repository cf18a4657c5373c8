// Editing a claim: the working values and what a save sends (the resolution's
// parts only once changed), the checks, the stock preview, as plain rules; the
// edit page over the real shell and HTTP to the demo back end (the access gate,
// the body of a save, the defaults of a resolved status, the in-stock list and
// the customer and invoice sheets).

#include "features/customers/customers_screen_fixture.h"
#include "features/warranties/presentation/providers/warranty_provider.h"
#include "features/warranties/presentation/screens/warranty_edit_screen.h"
#include "features/warranties/presentation/utils/warranty_edit_rules.h"
#include "features/warranties/presentation/widgets/warranty_edit_screen/warranty_edit_selectors.h"

#include "core/widgets/app_button.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "support/overlay_probe.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>

namespace {

using namespace customerstest;

// Follows a claim from its JSON through a working copy of editable values to the body of the PUT.
// WarrantyEditValues is taken from the loaded claim, changed by setters that also move dependent
// fields, and compared with that same claim when the body is written, so the loaded claim has to
// stay as it was. The rule tests walk this path directly; the page tests walk it by clicks and
// read the request the back end recorded. Bodies compared as text pin the order of the keys too.
WarrantyClaimModel editClaim(const char* status, QJsonObject extra = {}) {
  QJsonObject c{{"_id", "e1"},
                {"claimNumber", "WC-E1"},
                {"customerId", "cu1"},
                {"invoiceId", "in1"},
                {"productId", "p1"},
                {"claimDate", "2026-12-01T04:30:00.000Z"},
                {"issueDescription", "Dead"},
                {"status", status},
                {"notes", "n"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) c.insert(it.key(), it.value());
  return WarrantyClaimModel::fromJson(c);
}

// Writes the body of a save against `loaded`. The description is taken from the claim itself and
// so does not show up; the default notes "n" equal those of editClaim(), so a call without notes
// adds nothing for them either.
QByteArray bodyOf(const WarrantyClaimModel& loaded, const WarrantyEditValues& v, const char* notes = "n",
                  bool mayMove = false) {
  return WarrantyRepository::updateBody(loaded,
                                        v.edit(loaded, loaded.issueDescription, QString::fromLatin1(notes), mayMove))
      .toJson();
}

TEST(WarrantyEditRulesTest, SavesSendWhatTheUserChanged) {
  // A notes edit keeps the supplier's answer and the custody of a resolved claim.
  const WarrantyClaimModel resolved = editClaim("RESOLVED", {{"resolutionType", "REFUND"},
                                                             {"defectiveItemDisposition", "STORED_DEFECTIVE"},
                                                             {"vendorId", "v1"},
                                                             {"vendorClaimStatus", "REFUNDED"}});
  WarrantyEditValues v = WarrantyEditValues::of(resolved);
  // The blanks around the notes are trimmed. The refund, the custody and the supplier's answer
  // equal the loaded ones and stay out of the body.
  EXPECT_EQ(bodyOf(resolved, v, " fixed "), R"({"notes":"fixed"})");
  EXPECT_EQ(bodyOf(resolved, v), "{}");
  // Reopening it clears them.
  v.setStatus(QStringLiteral("PENDING"));
  // The cleared parts go out as null instead of being left out, since a key left out stands for no
  // change.
  EXPECT_EQ(
      bodyOf(resolved, v),
      R"({"status":"PENDING","resolutionType":null,"defectiveItemDisposition":null,"vendorId":null,"vendorClaimStatus":null})");

  // A pending claim keeps its disposition; resolving it takes the defaults.
  const WarrantyClaimModel pending = editClaim("pending", {{"defectiveItemDisposition", "SCRAPPED"}});
  WarrantyEditValues p = WarrantyEditValues::of(pending);
  // Nothing was edited, yet the status is sent: the working copy holds it in capitals, which
  // differs from the loaded "pending".
  EXPECT_EQ(bodyOf(pending, p), R"({"status":"PENDING"})");
  // The switch to RESOLVED puts the defaults over what was there, so the claim's own SCRAPPED is
  // replaced as well.
  p.setStatus(QStringLiteral("RESOLVED"));
  EXPECT_EQ(p.resolutionType, "REPAIR");
  EXPECT_EQ(p.disposition, "STORED_DEFECTIVE");
  p.setResolutionType(QStringLiteral("REPLACEMENT_FROM_STOCK"));
  // The flag tells whether the product is serialised. The checks run in order, the defective unit
  // before its replacement, and the first that fails gives the message.
  EXPECT_EQ(p.saveError(true).value_or(QString()), "Please select the defective serial number.");
  p.serialNumber = QStringLiteral("S0");
  EXPECT_EQ(p.saveError(true).value_or(QString()), "Please select an in-stock replacement serial number.");
  EXPECT_FALSE(p.saveError(false));
  p.setReplacementSerial(QStringLiteral("S1"));
  EXPECT_FALSE(p.saveError(true));

  // Without the bypass right the sale and date never move; with it a customer
  // pick drops the invoice and product.
  WarrantyEditValues m = WarrantyEditValues::of(pending);
  m.pickCustomer(QStringLiteral("cu2"), QStringLiteral("Kamal"));
  m.claimDate = QDateTime::currentDateTimeUtc();
  EXPECT_EQ(bodyOf(pending, m, "n", false), R"({"status":"PENDING"})");
  // The date depends on the clock, so only the first 80 characters are compared. The text up to
  // claimDate takes 73 of them, and the cut falls inside that key: status, customer and the two
  // nulls are checked in full, the date's value not at all.
  EXPECT_EQ(
      bodyOf(pending, m, "n", true).left(80),
      QByteArray(R"({"status":"PENDING","customerId":"cu2","productId":null,"invoiceId":null,"claimDate")").left(80));
}

TEST(WarrantyEditRulesTest, InventoryPreview) {
  using Tone = WarrantyInventoryImpact::Tone;
  // The type, the serial and the disposition each add a line here: one unit goes out, S1 becomes
  // sold, and the repaired unit comes back, so the count ends where it began.
  const WarrantyInventoryImpact stock =
      WarrantyEditRules::inventoryImpact(QStringLiteral("REPLACEMENT_FROM_STOCK"),
                                         QStringLiteral("REPAIRED_AND_RESTOCKED"), std::nullopt, QStringLiteral("S1"));
  EXPECT_EQ(stock.tone, Tone::orange);
  EXPECT_EQ(stock.lines, (QStringList{"• 1 unit will be deducted from stock as a replacement.",
                                      "• Replacement serial \"S1\" → SOLD.",
                                      "• Defective unit will be restocked (+1 to inventory)."}));
  const WarrantyInventoryImpact replaced = WarrantyEditRules::inventoryImpact(
      QStringLiteral("REFUND"), QStringLiteral("SENT_TO_VENDOR"), QStringLiteral("REPLACED"), std::nullopt);
  EXPECT_EQ(replaced.tone, Tone::purple);
  EXPECT_EQ(replaced.lines.size(), 3);
  // Codes the rules don't know give no lines at all, not a general remark.
  EXPECT_TRUE(WarrantyEditRules::inventoryImpact(QStringLiteral("ODD"), QStringLiteral("ODD"), {}, {}).lines.isEmpty());
}

class WarrantyEditTest : public CustomersScreenTest {
 protected:
  WarrantyEditTest() {
    installCatalogueRoutes(backend, demo);
    installVendorRoutes(backend, demo);
    installInvoiceRoutes(backend, demo);
    installWarrantyRoutes(backend, demo);
    extraOverrides = {posHiveProvider.overrideWithValue(testscope::posStore(QStringLiteral("warranty-edit-pos")))};
  }
  WarrantyEditScreen* edit() const { return page<WarrantyEditScreen>(); }
  bool openEdit(const QString& id) {
    push(QStringLiteral("/warranties/") + id + QStringLiteral("/edit"));
    return testui::waitUntil([&] { return edit() && edit()->shownBody() == "content"; });
  }
  // Picks an entry as a user would. setCurrentIndex() from code does not send activated(), which
  // Qt keeps for a user's choice, so the signal is sent by hand. A failed ASSERT leaves this
  // helper but not the calling test.
  static void choose(CustomDropdownField<QString>* field, const QString& text) {
    QComboBox* box = field->comboBox();
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
  }
  // back() needs at least one recorded PUT, so call this after the save's toast has been seen.
  std::string lastPut(const std::string& path) const { return backend.requestsTo("PUT", path).back().body; }
};

TEST_F(WarrantyEditTest, TheGateAndWhatASaveSends) {
  session =
      testscope::signedIn(testscope::demoUser(QStringLiteral("employee"), QJsonObject{{"warranties_view", true}}));
  start(QStringLiteral("/dashboard"));
  {
    // The route's guard turns such a user away first; the page itself also refuses.
    WarrantyEditScreen denied(*container, *router, QStringLiteral("wc-demo-4"));
    denied.resize(800, 600);
    denied.show();
    EXPECT_EQ(denied.shownBody(), "denied");
    EXPECT_TRUE(testui::shownText(&denied, "You do not have permission to edit Warranty Claims."));
  }
  // The refusal comes before any loading: the back end saw no read of this claim.
  EXPECT_TRUE(gets("/api/v1/warranties/wc-demo-4").empty());

  // An employee who may edit but not move the claim: unchanged, the PUT is {}.
  session = testscope::signedIn(
      testscope::demoUser(QStringLiteral("employee"), QJsonObject{{"warranties", true}, {"warranties_view", true}}));
  start(QStringLiteral("/warranties"));
  ASSERT_TRUE(openEdit(QStringLiteral("wc-demo-2")));
  EXPECT_TRUE(edit()->headerSelectors().isEmpty());
  shot(QStringLiteral("warranty_edit_wide_light"));
  // Even with nothing changed the save goes out, with an empty object as its body.
  QTest::mouseClick(edit()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Warranty claim updated successfully!")));
  EXPECT_EQ(lastPut("/api/v1/warranties/wc-demo-2"), "{}");

  // Resolving by the status list: the defaults, and a stock replacement of a
  // serialised claim asks for an in-stock unit (wc-demo-1: prd12, serialised).
  ASSERT_TRUE(openEdit(QStringLiteral("wc-demo-1")));
  choose(edit()->statusField(), QStringLiteral("RESOLVED"));
  EXPECT_EQ(edit()->resolutionField()->comboBox()->currentText(), "Repair and Return");
  EXPECT_EQ(edit()->dispositionField()->comboBox()->currentText(), "Stored Defective at Shop");
  choose(edit()->resolutionField(), QStringLiteral("Replacement from Stock"));
  ASSERT_TRUE(edit()->isSerialised());
  ASSERT_TRUE(testui::waitUntil([&] { return !edit()->stockSerialRows().isEmpty(); }));
  QStringList offered;
  for (QPushButton* r : edit()->stockSerialRows()) offered << r->accessibleName();
  EXPECT_FALSE(offered.contains("356000000009901"));  // the sold unit
  // The message is that of the second check, so the claim already has its defective serial and the
  // replacement alone is lacking.
  QTest::mouseClick(edit()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Please select an in-stock replacement serial number.")));
  QTest::mouseClick(edit()->stockSerialRows().first(), Qt::LeftButton);
  // value(1) gives an empty text while the banner has fewer than two lines, so the wait can poll
  // it. The serial's line is second, after the deduction from stock.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return edit()->bannerLines().value(1) == "• Replacement serial \"" + offered.first() + "\" → SOLD."; }));
  shot(QStringLiteral("warranty_edit_resolving_wide_light"));
  edit()->notesField()->setText(QStringLiteral(" checked "));
  QTest::mouseClick(edit()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Warranty claim updated successfully!")));
  const QJsonObject body = backend.requestsTo("PUT", "/api/v1/warranties/wc-demo-1").back().json().toObject();
  EXPECT_EQ(body.value("status"), "RESOLVED");
  EXPECT_EQ(body.value("resolutionType"), "REPLACEMENT_FROM_STOCK");
  EXPECT_EQ(body.value("replacementSerialNumber"), offered.first());
  EXPECT_EQ(body.value("notes"), "checked");
  EXPECT_FALSE(body.contains("customerId"));
  EXPECT_FALSE(body.contains("claimDate"));
}

TEST_F(WarrantyEditTest, TheSheetsMoveTheClaim) {
  start(QStringLiteral("/warranties"), 500, 900);
  ASSERT_TRUE(openEdit(QStringLiteral("wc-demo-6")));  // a claim of another customer
  ASSERT_EQ(edit()->headerSelectors().size(), 4);      // the owner may move it
  shot(QStringLiteral("warranty_edit_narrow_light"));
  // The customer sheet finds a customer of the loaded list by a fragment of the phone.
  ASSERT_TRUE(testui::waitUntil([&] { return !container->read(customerProvider).state().customers.isEmpty(); }));
  edit()->pickCustomer();
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<WarrantyEditSheet>() != nullptr; }));
  auto* sheet = overlay<WarrantyEditSheet>();
  EXPECT_EQ(host->topPanel()->accessibleName(), "Select Customer");
  ASSERT_TRUE(testui::waitUntil([&] { return sheet->rowTitles().contains("Nimal Perera"); }));
  // A row's index is used as an index into the provider's list. That holds while the search is
  // empty and the sheet keeps the list's order, so the phone is read before the search is typed.
  const QString phone = container->read(customerProvider)
                            .state()
                            .customers.at(static_cast<int>(sheet->rowTitles().indexOf("Nimal Perera")))
                            .phone;
  sheet->searchField()->setText(phone.right(4));
  ASSERT_TRUE(sheet->rowTitles().contains("Nimal Perera"));
  sheet->pickRow(static_cast<int>(sheet->rowTitles().indexOf("Nimal Perera")));
  ASSERT_TRUE(testui::waitUntil([&] { return edit()->values().customerName == "Nimal Perera"; }));
  EXPECT_FALSE(edit()->values().invoiceId);
  EXPECT_FALSE(edit()->values().productId);
  QTest::mouseClick(edit()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Warranty claim updated successfully!")));
  const QJsonObject body = backend.requestsTo("PUT", "/api/v1/warranties/wc-demo-6").back().json().toObject();
  // A key missing from the body would read as Undefined, which differs from Null, so these two
  // lines prove that the nulls were sent.
  EXPECT_EQ(body.value("invoiceId"), QJsonValue(QJsonValue::Null));
  EXPECT_EQ(body.value("productId"), QJsonValue(QJsonValue::Null));

  // Without a customer the invoice sheet refuses to open; Escape closes a sheet.
  ASSERT_TRUE(openEdit(QStringLiteral("wc-demo-9")));
  // The lambda captures nothing and takes the page and the container as parameters: a coroutine
  // keeps its parameters in its own frame, while captures would go with the lambda object at the
  // end of this statement.
  runDetached(
      [](QWidget* at, ProviderContainer* scope) -> QCoro::Task<> {
        QCoro::Task<std::optional<InvoiceModel>> sheet =
            WarrantyEditSelectors::showInvoiceSelector(at, std::nullopt, false, *scope);
        (void)co_await std::move(sheet);
      }(edit(), container.get()),
      "test.invoices");
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Please select a customer first.")));
  EXPECT_EQ(host->count(), 0);
  edit()->pickInvoice();
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<WarrantyEditSheet>() != nullptr; }));
  // The key goes to the list inside the sheet, so Escape has to work from a child of it too.
  QTest::keyClick(overlay<WarrantyEditSheet>()->list(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
}

}  // namespace
