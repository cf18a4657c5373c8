// Resolving, rejecting and the supplier's side of a claim: the resolution
// form's coupled choices and cost check as plain rules, the resolve page and
// the two dialogs over the real shell and HTTP to the demo back end (what is
// sent, the checks, failures keeping the entries, a save outliving its dialog).

#include "features/customers/customers_screen_fixture.h"
#include "features/vendors/presentation/providers/vendor_provider.h"
#include "features/warranties/presentation/providers/warranty_provider.h"
#include "features/warranties/presentation/screens/warranty_detail_screen.h"
#include "features/warranties/presentation/screens/warranty_resolve_screen.h"
#include "features/warranties/presentation/utils/warranty_resolve_rules.h"
#include "features/warranties/presentation/utils/warranty_supplier_list.h"
#include "features/warranties/presentation/widgets/warranty_claim_dialogs.h"

#include "core/providers/data_changed_notice.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "support/overlay_probe.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using namespace customerstest;

// One choices object runs through the whole table, so a row starts from the disposition the row
// before it left. "OUTSOURCED" moves it to SENT_TO_VENDOR and "IN_HOUSE" then moves it back;
// VENDOR_REPLACEMENT leaves REPAIRED_AND_RETURNED as it found it, while REFUND turns
// SENT_TO_VENDOR into STORED_DEFECTIVE. Reordering or inserting rows changes what the later ones
// must expect.
TEST(WarrantyResolveRulesTest, ChoicesMoveEachOther) {
  struct Step {
    const char* what;  // "type", "disposition", "option", "supplier"
    const char* value;
    const char* disposition;
    bool supplierKept;
    bool asksSupplier;
  };
  // From a chosen supplier each time, a step and what follows.
  const Step steps[] = {
      {"type", "REPAIR", "REPAIRED_AND_RETURNED", true, false},
      {"option", "OUTSOURCED", "SENT_TO_VENDOR", true, true},
      {"option", "IN_HOUSE", "REPAIRED_AND_RETURNED", true, false},
      {"type", "VENDOR_REPLACEMENT", "REPAIRED_AND_RETURNED", true, false},
      {"disposition", "SENT_TO_VENDOR", "SENT_TO_VENDOR", true, true},
      {"type", "REFUND", "STORED_DEFECTIVE", false, false},
      {"disposition", "SCRAPPED", "SCRAPPED", false, false},
      {"type", "REPLACEMENT_FROM_STOCK", "STORED_DEFECTIVE", false, false},
  };
  // Declared outside the loop because the rows build on one another.
  WarrantyResolveChoices c;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.what) + " " + s.value);
    // The supplier is put back before the step, so supplierKept tells whether this step dropped it
    // and not an earlier one.
    c.vendorId = QStringLiteral("v1");
    const QString v = QString::fromLatin1(s.value);
    const QString what = QString::fromLatin1(s.what);
    if (what == "type") c.setResolutionType(v);
    if (what == "disposition") c.setDisposition(v);
    if (what == "option") c.setRepairOption(v);
    EXPECT_EQ(c.disposition, s.disposition);
    EXPECT_EQ(c.vendorId.has_value(), s.supplierKept);
    EXPECT_EQ(c.asksSupplier(), s.asksSupplier);
  }
  c.setResolutionType(QString());  // no value is ignored
  EXPECT_EQ(c.resolutionType, "REPLACEMENT_FROM_STOCK");
  // The REPLACEMENT_FROM_STOCK row left no supplier, so the first tap chooses "v2" and the second
  // tap on the same id clears it again.
  c.tapSupplier(QStringLiteral("v2"));
  c.tapSupplier(QStringLiteral("v2"));
  EXPECT_FALSE(c.vendorId);

  // The cost: digits with a fraction, blanks around; no sign, grouping or currency.
  const std::pair<const char*, const char*> costs[] = {{" 1500.5 ", nullptr},
                                                       {"0", nullptr},
                                                       {"", "Outsource cost is required"},
                                                       {"1,500", "Enter a valid cost"},
                                                       {"-5", "Enter a valid cost"},
                                                       {"Rs.5", "Enter a valid cost"},
                                                       {"1e3", "Enter a valid cost"}};
  // A null error in the table stands for an accepted cost. Both sides fall back to an empty
  // string, so "no error" compares equal without a separate branch.
  for (const auto& [text, error] : costs) {
    const std::optional<QString> got = WarrantyResolveRules::costError(QString::fromLatin1(text));
    EXPECT_EQ(got.value_or(QString()), QString::fromLatin1(error ? error : "")) << text;
  }
  // The blanks are dropped before the number is read. 1500.5 has an exact binary form, so a plain
  // equality check is enough here.
  EXPECT_EQ(WarrantyResolveRules::costOf(QStringLiteral(" 1500.5 ")), 1500.5);

  // A serial typed for a stock replacement is not sent once the remedy is a refund.
  WarrantyResolveChoices refund;
  // Without this flag the claim counts as having no serial; it is set before resolution() is asked
  // for a replacement serial.
  refund.claimHasSerial = true;
  EXPECT_EQ(refund.resolution({}, QStringLiteral(" S1 "), {}, {}).replacementSerialNumber, "S1");
  refund.setResolutionType(QStringLiteral("REFUND"));
  // Entries left over from another remedy are passed in on purpose, a serial "S1" and a cost of
  // 5.0. The checks below want both dropped, because a refund asks for neither.
  const WarrantyResolution r = refund.resolution(QStringLiteral("  "), QStringLiteral("S1"), 5.0, QStringLiteral("T"));
  EXPECT_TRUE(r.replacementSerialNumber.isEmpty());
  EXPECT_FALSE(r.outsourceCost);
  EXPECT_FALSE(r.repairOption);
  EXPECT_EQ(r.vendorClaimStatus, "PENDING_RESPONSE");
  // With false the repair remedy is left out, which leaves three; the form shows four to a user
  // who may repair.
  EXPECT_EQ(WarrantyResolveRules::resolutionTypes(false).size(), 3);
}

// Both tests drive the real pages through this fixture: start() brings up the shell, push() opens
// a path, and the back end's record of requests shows what was sent.
class WarrantyResolveTest : public CustomersScreenTest {
 protected:
  // The routes and the store override are put in place here, before either test calls start().
  WarrantyResolveTest() {
    installCatalogueRoutes(backend, demo);
    installVendorRoutes(backend, demo);
    installInvoiceRoutes(backend, demo);
    installRepairRoutes(backend, demo);
    installGrnRoutes(backend, demo);
    installWarrantyRoutes(backend, demo);
    extraOverrides = {posHiveProvider.overrideWithValue(testscope::posStore(QStringLiteral("warranty-resolve-pos")))};
  }
  // Looked up afresh at each call and null while no such page is there. The tests rely on that to
  // see the page open and close, so don't keep the pointer across a close.
  WarrantyResolveScreen* resolve() const { return page<WarrantyResolveScreen>(); }
  WarrantyDetailScreen* detail() const { return page<WarrantyDetailScreen>(); }
  // Gives the newest matching request's body. With no request it gives an empty object, so a
  // comparison fails with a readable difference instead of reading the back of an empty list.
  QJsonObject lastBody(const char* method, const std::string& path) const {
    const auto requests = backend.requestsTo(method, path);
    return requests.empty() ? QJsonObject() : requests.back().json().toObject();
  }
  // Picks an entry as a user would. The ASSERT inside ends just this helper and not the calling
  // test, so after a missing text the caller runs on with the old choice.
  static void choose(CustomDropdownField<QString>* field, const QString& text) {
    QComboBox* box = field->comboBox();
    // findText matches the whole text with its case and gives -1 when there is no such entry.
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    // Setting the index from code does not make Qt emit activated, which is kept for the user's
    // own picks, so it is emitted by hand.
    emit box->activated(i);
  }
  // False means the content did not appear in time, so callers wrap it in ASSERT_TRUE. The page is
  // tested for null first, as it may not exist yet while waiting.
  bool openResolve(const QString& id) {
    push(QStringLiteral("/warranties/") + id + QStringLiteral("/resolve"));
    return testui::waitUntil([&] { return resolve() && resolve()->shownBody() == "content"; });
  }
};

// The first half fills one form step by step, so the later checks depend on the choices made
// earlier; the second half signs in with fewer permissions and sends the defaults.
TEST_F(WarrantyResolveTest, TheFormSendsWhatItAsksFor) {
  start(QStringLiteral("/warranties"));
  // wc-demo-1 is pending with a serial; opened by its path alone, it is read first.
  ASSERT_TRUE(openResolve(QStringLiteral("wc-demo-1")));
  EXPECT_EQ(gets("/api/v1/warranties/wc-demo-1").size(), 1u);
  // Besides showing that suppliers are loaded, this makes sure the list of vendor requests is not
  // empty when its back() is read further down.
  ASSERT_TRUE(testui::waitUntil([&] { return !gets("/api/v1/vendors").empty(); }));
  EXPECT_EQ(resolve()->resolutionField()->comboBox()->count(), 4);  // the owner may repair
  // Nothing has been chosen yet, so the form stands on replacement from stock, which needs a new
  // serial for this claim. The check stops the press before any request goes out.
  QTest::mouseClick(resolve()->resolveButton(), Qt::LeftButton);
  EXPECT_EQ(resolve()->serialField()->errorText(), "Replacement serial number is required for serialized products");
  EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/warranties/wc-demo-1/resolve").empty());
  shot(QStringLiteral("warranty_resolve_wide_light"));

  // An outsourced repair asks for its cost and a supplier.
  choose(resolve()->resolutionField(), QStringLiteral("Repair (Internal Job)"));
  EXPECT_EQ(resolve()->dispositionField()->comboBox()->currentText(), "Repaired and Returned to Customer");
  choose(resolve()->repairOptionField(), QStringLiteral("Outsourced Repair"));
  EXPECT_EQ(resolve()->dispositionField()->comboBox()->currentText(), "Sent to Supplier / Vendor");
  const std::pair<const char*, const char*> costs[] = {{"1,500", "Enter a valid cost"}, {"-5", "Enter a valid cost"}};
  for (const auto& [text, error] : costs) {
    resolve()->costField()->setText(QString::fromLatin1(text));
    QTest::mouseClick(resolve()->resolveButton(), Qt::LeftButton);
    EXPECT_EQ(resolve()->costField()->errorText(), error);
  }
  // The same press that reported the cost also reported the supplier: the form runs both checks
  // and does not stop at the first failure.
  EXPECT_EQ(resolve()->supplierError(), "Vendor is required");
  // The tiles come with the back end's answer, and first() on an empty list is not allowed.
  ASSERT_TRUE(testui::waitUntil([&] { return !resolve()->supplierTiles().isEmpty(); }));
  QTest::mouseClick(resolve()->supplierTiles().first(), Qt::LeftButton);
  // The choice is awaited before the second click, so that the two clicks count as choosing and
  // then clearing.
  ASSERT_TRUE(testui::waitUntil([&] { return resolve()->choices().vendorId.has_value(); }));
  QTest::mouseClick(resolve()->supplierTiles().first(), Qt::LeftButton);  // tapped again: no supplier
  ASSERT_TRUE(testui::waitUntil([&] { return !resolve()->choices().vendorId.has_value(); }));
  QTest::mouseClick(resolve()->resolveButton(), Qt::LeftButton);
  EXPECT_EQ(resolve()->supplierError(), "Vendor is required");
  // A search asks the back end for the text.
  QTest::keyClicks(resolve()->supplierSearchField()->lineEdit(), QStringLiteral("Demo"));
  // The text is typed key by key, so shorter searches may have been sent as well; the newest
  // request is the one that must carry the full text.
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/vendors").back().param("search") == "Demo"; }));
  // The claim's own supplier stays offered after the matches.
  const auto names = [&] {
    // The order is kept, since the check below wants the match ahead of the claim's own supplier.
    QStringList n;
    for (QPushButton* t : resolve()->supplierTiles()) n << t->accessibleName();
    return n;
  };
  // Until the answer arrives the earlier tiles may still be there. Waiting for these names makes
  // the next click on first() land on "Demo Supplies", which the body then shows as vend-demo-1.
  ASSERT_TRUE(testui::waitUntil([&] { return names() == QStringList{"Demo Supplies", "TechFix Labs"}; }));
  QTest::mouseClick(resolve()->supplierTiles().first(), Qt::LeftButton);
  // Blanks are typed around the cost and the tracking number; the body must carry the number
  // 1500.5 and the text "TRK-1" without them.
  resolve()->costField()->setText(QStringLiteral(" 1500.5 "));
  resolve()->trackingField()->setText(QStringLiteral(" TRK-1 "));
  int stockNotices = 0;
  // Listening starts just before the press, so notices from opening the page are not counted.
  Subscription notices = container->listen(dataChangedNoticeProvider, [&] {
    if (container->read(dataChangedNoticeProvider).topic() == DataTopic::stock) ++stockNotices;
  });
  QTest::mouseClick(resolve()->resolveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Claim resolved successfully")));
  // The whole object is compared, so an extra key fails too: no serial and no empty notes may be
  // sent with a repair.
  EXPECT_EQ(lastBody("POST", "/api/v1/warranties/wc-demo-1/resolve"),
            (QJsonObject{{"resolutionType", "REPAIR"},
                         {"defectiveItemDisposition", "SENT_TO_VENDOR"},
                         {"vendorId", "vend-demo-1"},
                         {"vendorClaimStatus", "PENDING_RESPONSE"},
                         {"repairOption", "OUTSOURCED"},
                         {"outsourceCost", 1500.5},
                         {"outsourceTrackingNumber", "TRK-1"}}));
  EXPECT_EQ(stockNotices, 1);
  // A successful save closes the page by itself. Waiting for that keeps openResolve() below from
  // taking this page for the next one.
  ASSERT_TRUE(testui::waitUntil([&] { return resolve() == nullptr; }));

  // A claim without a serial resolves at once; without "repairs" three remedies.
  session = testscope::signedIn(
      testscope::demoUser(QStringLiteral("employee"), QJsonObject{{"warranties", true}, {"warranties_view", true}}));
  // The shell is started again so that it runs with the session set just above.
  start(QStringLiteral("/warranties"));
  ASSERT_TRUE(openResolve(QStringLiteral("wc-demo-5")));
  EXPECT_EQ(resolve()->resolutionField()->comboBox()->count(), 3);
  QTest::mouseClick(resolve()->resolveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Claim resolved successfully")));
  // Supplier, repair option and cost are absent altogether, not sent as null or empty.
  EXPECT_EQ(lastBody("POST", "/api/v1/warranties/wc-demo-5/resolve"),
            (QJsonObject{{"resolutionType", "REPLACEMENT_FROM_STOCK"},
                         {"defectiveItemDisposition", "STORED_DEFECTIVE"},
                         {"vendorClaimStatus", "PENDING_RESPONSE"}}));
}

// The first half takes a refused rejection through the keyboard; the second hands the supplier
// dialog an altered copy of a claim, once with a supplier and once without.
TEST_F(WarrantyResolveTest, RejectingAndTheSuppliersSide) {
  start(QStringLiteral("/warranties"));
  push(QStringLiteral("/warranties/wc-demo-5"));
  ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->shownBody() == "content"; }));

  // A refusal keeps the notes; blank notes send {}.
  backend.on("POST", "/api/v1/warranties/:id/reject",
             [](const RecordedRequest&) { return ScriptedResponse::message(400, QStringLiteral("Already closed")); });
  detail()->openReject();
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<WarrantyRejectDialog>() != nullptr; }));
  // This pointer is used again after the refused request, which works because a failure leaves the
  // dialog open.
  auto* reject = overlay<WarrantyRejectDialog>();
  EXPECT_EQ(host->topPanel()->accessibleName(), "Reject Warranty Claim");
  reject->notesField()->setText(QStringLiteral("   "));
  // By the keys: Tab from the notes to "Cancel" and "Reject Claim", Return sends.
  reject->notesField()->input()->setFocus();
  // Keys go to whichever widget holds the focus, so the two Tabs test the real focus order.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), reject->cancelButton());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // An ASSERT, because the Return below is sent to the button directly and would prove nothing
  // about the keyboard if the focus were elsewhere.
  ASSERT_EQ(QApplication::focusWidget(), reject->rejectButton());
  QTest::keyClick(reject->rejectButton(), Qt::Key_Return);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Error: Already closed")));
  EXPECT_EQ(reject->notesField()->text(), "   ");
  // The button must be usable again after the failure so that the user can retry.
  EXPECT_TRUE(reject->rejectButton()->isEnabled());
  // The raw text is compared, so a body with empty or blank notes would fail.
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/warranties/wc-demo-5/reject").back().body, "{}");
  // Escape closes it.
  QTest::keyClick(reject->notesField()->input(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));

  // The supplier's side of a resolved, serialised claim whose supplier is beyond the first page.
  push(QStringLiteral("/warranties/wc-demo-28"));
  ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->shownBody() == "content"; }));
  // A copy is changed, not the page's claim. Its id stays as it was, so the save still goes to
  // wc-demo-28 on the back end.
  WarrantyClaimModel c = *detail()->shownClaim();
  c.serialNumber = QStringLiteral("SN-1");
  // With no status set, the dialog falls back to "Pending supplier response", as checked below.
  c.vendorClaimStatus.reset();
  c.replacementSerialNumber = QStringLiteral("OLD-9");
  c.vendorId = QStringLiteral("vend-far");
  c.vendor = VendorModel{};
  c.vendor->id = QStringLiteral("vend-far");
  c.vendor->name = QStringLiteral("Far Away Traders");
  // Started without waiting for its end, so the test can go on and work the dialog while it is
  // open.
  runDetached(WarrantyUpdateVendorDialog::show(detail(), *container, c), "test.vendorDialog");
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<WarrantyUpdateVendorDialog>() != nullptr; }));
  auto* d = overlay<WarrantyUpdateVendorDialog>();
  EXPECT_EQ(d->statusField()->comboBox()->currentText(), "Pending supplier response");
  // The claim's own supplier can make up one entry by itself, so more than one shows that the
  // loaded list has arrived.
  ASSERT_TRUE(testui::waitUntil([&] { return d->vendorField()->comboBox()->count() > 1; }));
  EXPECT_EQ(d->vendorField()->comboBox()->currentText(), "Far Away Traders");  // its own supplier, offered
  // isHidden() looks at the field's own state, whereas isVisible() would also depend on its
  // parents.
  EXPECT_TRUE(d->serialField()->isHidden());
  choose(d->statusField(), QStringLiteral("Replaced by supplier"));
  EXPECT_FALSE(d->serialField()->isHidden());
  // The field starts from the replacement serial the claim already has.
  EXPECT_EQ(d->serialField()->text(), "OLD-9");
  d->serialField()->setText(QString());
  QTest::mouseClick(d->saveButton(), Qt::LeftButton);
  EXPECT_EQ(d->serialField()->errorText(), "Please enter the new replacement serial number");
  shot(QStringLiteral("warranty_vendor_dialog_wide_light"));
  // A serial is typed while "Replaced by supplier" is chosen, then the status moves on to a
  // refund. The body below must not contain "NEW-1".
  d->serialField()->setText(QStringLiteral("NEW-1"));
  choose(d->statusField(), QStringLiteral("Refunded by supplier"));
  choose(d->vendorField(), QStringLiteral("Demo Supplies"));
  d->notesField()->setText(QStringLiteral(" RMA-7 "));
  QTest::mouseClick(d->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Supplier resolution updated successfully")));
  EXPECT_EQ(lastBody("PATCH", "/api/v1/warranties/wc-demo-28/vendor-status"),
            (QJsonObject{{"vendorId", "vend-demo-1"}, {"vendorClaimStatus", "REFUNDED"}, {"notes", "RMA-7"}}));
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));

  // No supplier chosen: "Vendor is required". A save closed over by a click
  // outside still re-reads the claim, with no toast.
  c.vendorId.reset();
  // The id and the supplier's own record are separate fields of the copy, and both are cleared so
  // that the dialog has no supplier to start from.
  c.vendor.reset();
  runDetached(WarrantyUpdateVendorDialog::show(detail(), *container, c), "test.vendorDialog2");
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<WarrantyUpdateVendorDialog>() != nullptr; }));
  // The first dialog has closed, so the pointer is taken again before use.
  d = overlay<WarrantyUpdateVendorDialog>();
  QTest::mouseClick(d->saveButton(), Qt::LeftButton);
  EXPECT_EQ(d->vendorField()->errorText(), "Vendor is required");
  ASSERT_TRUE(testui::waitUntil([&] { return d->vendorField()->comboBox()->count() > 0; }));
  choose(d->vendorField(), QStringLiteral("Demo Supplies"));
  // The page has already read this claim, so the later wait looks for a higher count and not for a
  // fixed number.
  const size_t readsBefore = gets("/api/v1/warranties/wc-demo-28").size();
  // The earlier toast leaves first (it stays current while it slides out).
  AppToast::dismiss();
  // The first save's toast has the very text that must not appear at the end, so it has to be gone
  // before the second save.
  ASSERT_TRUE(testui::waitUntil([] { return AppToast::current() == nullptr; }));
  // No wait stands between this press and the dismissal, so the dialog goes while the save is
  // still under way.
  QTest::mouseClick(d->saveButton(), Qt::LeftButton);
  OverlayHost::dismiss(d);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  // The new read shows that the save was carried through although its dialog had gone.
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/warranties/wc-demo-28").size() > readsBefore; }));
  // The toast would have shown before the claim was asked for again.
  EXPECT_FALSE(AppToast::current() && AppToast::current()->message() == "Supplier resolution updated successfully");
}

}  // namespace
