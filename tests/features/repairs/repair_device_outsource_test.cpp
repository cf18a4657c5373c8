// Sending one device to an outside partner, receiving it back and declaring it
// non-repairable: the forms as plain values, then the dialogs from the device
// card's menu over the demo back end with the requests they send.

#include "features/customers/customers_screen_fixture.h"
#include "features/repairs/presentation/screens/repair_detail_screen.h"
#include "features/repairs/presentation/utils/repair_device_outsource_rules.h"
#include "features/repairs/presentation/utils/repair_outsource_form.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_header.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_detail_views.h"

#include "core/providers/detached_task.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/find_widget.h"
#include "support/overlay_probe.h"
#include "support/walk_steps.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

using namespace customerstest;
namespace O = DeviceOutsource;

// The two outcomes of a form share one variant: a notice text or the finished value. std::get
// throws when the other one is held, so each read below also checks that the form was accepted or
// refused as expected.
TEST(DeviceOutsourceRules, SendResolveAndReason) {
  O::SendForm blank;
  blank.vendorName = QStringLiteral("   ");
  EXPECT_EQ(std::get<QString>(O::send(blank)), O::kVendorNotice);

  O::SendForm typed;
  typed.vendorName = QStringLiteral(" QuickFix ");
  typed.reference = QStringLiteral("  ");
  // Without a picked partner the id falls back to "vendor_manual" and the typed name is trimmed,
  // so " QuickFix " becomes "QuickFix".
  const RepairOutsourcing manual = std::get<RepairOutsourcing>(O::send(typed));
  EXPECT_EQ(manual.vendorId, "vendor_manual");
  EXPECT_EQ(manual.vendorName, "QuickFix");
  // A reference of blanks has to end up as no value at all, not as an empty text, because absent
  // values are left out of the request body.
  EXPECT_FALSE(manual.vendorReferenceNo || manual.vendorNotes || manual.expectedReturnDate);

  O::SendForm picked = typed;
  picked.pickedVendorId = QStringLiteral("vend-techfix");
  picked.quotedCost = QStringLiteral(" 1250.5 ");
  picked.expectedReturn = QDate(2026, 12, 17);
  const RepairOutsourcing out = std::get<RepairOutsourcing>(O::send(picked));
  EXPECT_EQ(out.vendorId, "vend-techfix") << "an edited name keeps the picked partner";
  EXPECT_DOUBLE_EQ(out.vendorQuotedCost, 1250.5);
  // Midnight of 17 December at an offset of +05:30 is 18:30 of the day before in UTC, so the text
  // pins both the start of the day and the offset.
  EXPECT_EQ(out.expectedReturnDate->toUTC().toString(Qt::ISODateWithMs), "2026-12-16T18:30:00.000Z");

  // Amounts: empty counts 0, a text that is no number stops the form.
  for (const char* bad : {"1,500", "abc"}) {
    // Starts from an otherwise valid form, so the refusal can come from the fee alone. "1,500" is
    // refused rather than read as 1 or 1500.
    O::SendForm f = typed;
    f.customerFee = QString::fromLatin1(bad);
    EXPECT_EQ(std::get<QString>(O::send(f)), RepairOutsourceForm::kCostError) << bad;
    O::ResolveForm r;
    r.actualVendorCost = QString::fromLatin1(bad);
    EXPECT_EQ(std::get<QString>(O::resolve(r)), RepairOutsourceForm::kCostError) << bad;
  }
  O::SendForm empty = typed;
  empty.quotedCost.clear();
  EXPECT_DOUBLE_EQ(std::get<RepairOutsourcing>(O::send(empty)).vendorQuotedCost, 0);

  const RepairOutsourceResolution untouched = std::get<RepairOutsourceResolution>(O::resolve(O::ResolveForm{}));
  EXPECT_EQ(untouched.vendorResult, "repaired");
  EXPECT_FALSE(untouched.vendorInvoiceNumber || untouched.resolutionNotes);

  // Read by position: alternative 0 is the notice, alternative 1 the trimmed reason.
  EXPECT_EQ(std::get<0>(O::reason(QStringLiteral("  "))), O::kReasonNotice);
  EXPECT_EQ(std::get<1>(O::reason(QStringLiteral(" SoC / CPU Dead "))), "SoC / CPU Dead");
  EXPECT_EQ(O::feeText(2500), "2500.00");
  RepairItemModel device;
  // The active outsource id alone turns the same device from sending to receiving back.
  EXPECT_FALSE(O::isResolving(device));
  device.activeOutsourceId = QStringLiteral("out-1");
  EXPECT_TRUE(O::isResolving(device));
}

// Drives the dialogs through the real screen: a job is opened, a menu entry is triggered, and the
// helpers then read whatever overlay lies on top. The helpers look the dialog up anew on each
// call, so no test keeps a pointer to a closed one.
class DeviceOutsourceTest : public CustomersScreenTest {
 protected:
  DeviceOutsourceTest() {
    installRepairRoutes(backend, demo);
    installVendorRoutes(backend, demo);
  }
  RepairDetailScreen* screen() const { return page<RepairDetailScreen>(); }
  // Null when no overlay is open, which the tests also use to check that a dialog has closed.
  QWidget* top() const { return testui::overlayTop(router->currentPage()); }
  static QString compact(const RecordedRequest& r) { return QString::fromStdString(r.body); }
  // Waits for the content and the view together, since menuEntry and device use both without a
  // null check. A test must assert this result first.
  bool openJob(bool dark = false) {
    start(QStringLiteral("/repairs/rep-demo-20"), 1440, 900, dark);
    return testui::waitUntil(
        [&] { return screen() && screen()->shownBody() == QLatin1String("content") && screen()->view(); });
  }
  // Chooses the entry of the device's operations menu, as a click on it does.
  void menuEntry(int device, const char* value) {
    // The cards have no meta-object of their own: found by their C++ type.
    QList<RepairItemCard*> cards;
    for (QWidget* w : screen()->view()->findChildren<QWidget*>()) {
      // Hidden cards are skipped, so the device index counts visible cards in the order the search
      // returns them.
      if (auto* card = dynamic_cast<RepairItemCard*>(w); card && card->isVisible()) cards.append(card);
    }
    // An ASSERT in a helper leaves just the helper, not the test. The dialogOpen assertion after
    // each menuEntry is what stops the test then.
    ASSERT_GT(cards.size(), device);
    // Built without a parent, so the unique_ptr owns the menu and deletes it on every way out. The
    // menu is not shown; its action is triggered directly.
    std::unique_ptr<QMenu> menu(cards.at(device)->header()->buildItemActionMenu(nullptr));
    for (QAction* a : menu->actions()) {
      if (a->data().toString() == QLatin1String(value)) {
        a->trigger();
        return;
      }
    }
    FAIL() << "no menu entry " << value;
  }
  bool dialogOpen(const char* name) {
    return testui::waitUntil([&] { return top() && top()->objectName() == QLatin1String(name); });
  }
  // Gives null when no dialog is open. The callers use the result unchecked, so dialogOpen has to
  // succeed before them.
  template <class T>
  T* inTop(const char* name) const {
    return top() ? WidgetLookup::find<T>(top(), QString::fromLatin1(name)) : nullptr;
  }
  // An absent or hidden label reads as an empty text. Visibility is asked relative to the dialog,
  // so it does not depend on the window being on screen.
  QString notice() const {
    auto* l = inTop<QLabel>("deviceDialogNoticeText");
    return l && l->isVisibleTo(top()) ? l->text() : QString();
  }
  void submit() { QTest::mouseClick(inTop<QPushButton>("deviceDialogSubmit"), Qt::LeftButton); }
  // Reads the state at the moment of the call, which lets the waits below notice when a request
  // has changed the job.
  const RepairItemModel& device(int i) const { return screen()->state().job->items.at(i); }
};

TEST_F(DeviceOutsourceTest, SendsTheDeviceOutAndReceivesItBack) {
  ASSERT_TRUE(openJob());
  const char* sendPath = "/api/v1/repairs/rep-demo-20/items/rep-demo-20-d1/outsource";
  menuEntry(0, "outsource");
  ASSERT_TRUE(dialogOpen("itemOutsourceDialog"));
  EXPECT_EQ(top()->accessibleName(), "Outsource Item to 3rd Party Vendor");
  // The fee is prefilled with two decimals and not touched again; it returns as customerQuotedFee
  // 4000 in the body below.
  EXPECT_EQ(inTop<CustomTextField>("outsourceCustomerFee")->text(), "4000.00");

  // Refusals show in red in the open dialog; nothing is sent.
  submit();
  EXPECT_EQ(notice(), O::kVendorNotice);
  testui::retype(inTop<CustomTextField>("outsourceVendorName"), QStringLiteral("QuickFix"));
  testui::retype(inTop<CustomTextField>("outsourceQuotedCost"), QStringLiteral("1,500"));
  submit();
  EXPECT_EQ(notice(), RepairOutsourceForm::kCostError);
  EXPECT_TRUE(backend.requestsTo("POST", sendPath).empty());
  shot(QStringLiteral("device_outsource_send"));

  // A failed request keeps the dialog open with its input.
  backend.on("POST", "/api/v1/repairs/:id/items/:itemId/outsource", [](const RecordedRequest&) {
    // This handler takes the place of the demo one for the same route until the routes are
    // installed again.
    return ScriptedResponse::message(500, QStringLiteral("Partner service down"));
  });
  testui::retype(inTop<CustomTextField>("outsourceQuotedCost"), QStringLiteral("1500"));
  // Return on the dialog has to submit just as the button does.
  QTest::keyClick(top(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return notice().startsWith("Failed to outsource item: "); }))
      << notice().toStdString();
  EXPECT_TRUE(notice().contains("Partner service down"));
  EXPECT_EQ(inTop<CustomTextField>("outsourceVendorName")->text(), "QuickFix");
  // The button must be usable again after the failure, or the second try below could not be sent.
  EXPECT_TRUE(inTop<QPushButton>("deviceDialogSubmit")->isEnabled());

  // Brings the working handler back, so the kept input goes out a second time without retyping.
  installRepairRoutes(backend, demo);
  submit();
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Item outsourced to QuickFix")));
  // The failed try was recorded under the same path, so the last request is the one to compare.
  // The blank reference, notes and date have no key in the body.
  EXPECT_EQ(compact(backend.requestsTo("POST", sendPath).back()),
            R"({"vendorId":"vendor_manual","vendorName":"QuickFix","vendorQuotedCost":1500,"customerQuotedFee":4000})");
  // Waits for the id as well as the closing, because the resolve path below dereferences it.
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr && device(0).activeOutsourceId.has_value(); }));
  AppToast::dismiss();

  // With the partner now: the resolve view of the same entry.
  menuEntry(0, "outsource");
  ASSERT_TRUE(dialogOpen("itemOutsourceDialog"));
  EXPECT_EQ(top()->accessibleName(), "Receive Outsourced Item");
  EXPECT_TRUE(testui::showsLabel(top(), QStringLiteral("Item is currently with vendor QuickFix.")));
  testui::retype(inTop<CustomTextField>("outsourceInvoice"), QStringLiteral(" INV-7 "));
  shot(QStringLiteral("device_outsource_resolve"));
  // The path names the outsourcing, not the device, and is built before submitting because success
  // clears the id.
  const QString resolve = "/api/v1/repairs/outsource/" + *device(0).activeOutsourceId + "/resolve";
  submit();
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Outsourced item resolved successfully")));
  // The customer fee of 4000 is carried over untyped, while the partner's cost stays 0 in spite of
  // the quote of 1500. The invoice number is sent trimmed.
  EXPECT_EQ(
      compact(backend.requestsTo("POST", resolve.toStdString()).back()),
      R"({"vendorResult":"repaired","actualVendorCost":0,"finalCustomerFee":4000,"vendorInvoiceNumber":"INV-7"})");
  ASSERT_TRUE(testui::waitUntil([&] { return !device(0).activeOutsourceId.has_value(); }));
}

TEST_F(DeviceOutsourceTest, MarksADeviceNonRepairable) {
  ASSERT_TRUE(openJob(true));
  menuEntry(1, "non_repairable");
  ASSERT_TRUE(dialogOpen("nonRepairableDialog"));
  EXPECT_EQ(top()->accessibleName(), "Mark Item Non-Repairable (RWR)");
  auto* reason = inTop<CustomTextField>("nonRepairableReason");
  testui::type(reason, QStringLiteral("   "));
  submit();
  EXPECT_EQ(notice(), O::kReasonNotice);

  // A preset replaces the text and shows chosen until the text is edited.
  QList<AppFilterChip*> chips = top()->findChildren<AppFilterChip*>();
  ASSERT_EQ(chips.size(), 6);
  QTest::mouseClick(chips.at(4), Qt::LeftButton);
  // The chip replaces the blanks typed before; it does not append to them.
  EXPECT_EQ(reason->text(), "Beyond Economical Repair (BER)");
  EXPECT_TRUE(chips.at(4)->isSelected());
  shot(QStringLiteral("device_non_repairable_dark"));
  testui::type(reason, QStringLiteral("Beyond Economical Repair (BER) - board cracked"));
  // The chip compares the whole text, so a text that merely begins with the preset no longer
  // counts as chosen.
  EXPECT_FALSE(chips.at(4)->isSelected());
  submit();
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Item marked as Non-Repairable (RWR)")));
  EXPECT_EQ(
      compact(backend.requestsTo("PATCH", "/api/v1/repairs/rep-demo-20/items/rep-demo-20-d2/status").back()),
      R"({"status":"non_repairable","isNonRepairable":true,"nonRepairableReason":"Beyond Economical Repair (BER) - board cracked"})");
  ASSERT_TRUE(testui::waitUntil([&] { return device(1).status == QLatin1String("non_repairable"); }));
  // The body above carries no fee, yet the device's fee has to be 0 once the change has arrived.
  EXPECT_DOUBLE_EQ(device(1).repairFee, 0);

  // Escape closes without a request; a device without an id gets no dialog.
  menuEntry(1, "non_repairable");
  ASSERT_TRUE(dialogOpen("nonRepairableDialog"));
  EXPECT_EQ(inTop<CustomTextField>("nonRepairableReason")->text(), "Beyond Economical Repair (BER) - board cracked");
  QTest::keyClick(top(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
  // A copy, so the job in the state keeps its id.
  RepairItemModel unsaved = device(1);
  unsaved.id.reset();
  runDetached(screen()->state().markNonRepairable(unsaved), "test.noId");
  runDetached(screen()->state().outsourceItem(unsaved), "test.noId");
  // Gives the detached tasks a turn of the event loop, so a dialog they wrongly opened would be
  // seen by the next check.
  QApplication::processEvents();
  EXPECT_EQ(top(), nullptr);
}

}  // namespace
