// Dispatching devices of a job: the selection, the manifest and the item
// transfers as plain values, then the sheet from the device card's menu with
// the workshop picker over the demo back end.

#include "features/customers/customers_screen_fixture.h"
#include "features/repairs/presentation/screens/repair_detail_screen.h"
#include "features/repairs/presentation/utils/repair_transfer_rules.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_header.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_detail_views.h"
#include "features/repairs/presentation/widgets/repair_location_pickers.h"

#include "core/widgets/find_widget.h"
#include "core/widgets/tap_frame.h"
#include "support/overlay_probe.h"
#include "support/walk_steps.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

using namespace customerstest;
namespace TR = RepairTransfer;

// The id doubles as the device's name to keep the cases short. Plain accessories are bare names;
// kept ones are records that can have a serial number and notes.
RepairItemModel transferDevice(const char* id, const QStringList& plain, const QList<RepairItemAccessoryModel>& kept) {
  RepairItemModel d;
  d.id = QString::fromLatin1(id);
  d.itemName = QString::fromLatin1(id);
  d.accessories = plain;
  d.includedAccessories = kept;
  return d;
}

// Follows one selection from opening to the finished transfers, changing it on the way, so each
// check depends on the ticks made before it.
TEST(RepairTransferRules, SelectionOrderAndManifest) {
  RepairItemAccessoryModel charger;
  charger.name = QStringLiteral("Charger");
  charger.serialNumber = QStringLiteral("CH-1");
  RepairItemAccessoryModel cased;
  cased.name = QStringLiteral("Case");
  cased.notes = QStringLiteral("Cracked corner");
  RepairModel job;
  // The four devices cover the cases: a plain accessory, two recorded ones, none at all, and a
  // device without an id.
  job.items = {transferDevice("A", {QStringLiteral("SIM Tray")}, {}), transferDevice("B", {}, {charger, cased}),
               transferDevice("C", {}, {}), RepairItemModel{}};
  // Opening ticks the device it was asked for and no other, yet the accessories of B are already
  // chosen, so ticking B later takes them along.
  TR::Selection s = TR::opening(job, QStringLiteral("A"));
  EXPECT_EQ(s.devices.values(), QStringList{"A"});
  EXPECT_EQ(s.accessories.value("B").values(), (QStringList{"Charger", "Case"}));
  EXPECT_EQ(TR::listedDevices(job).size(), 3) << "a device without an id is not listed";
  // C is ticked before B on purpose: the job lists them as A, B, C, so the transfers can show
  // which of the two orders is kept.
  s.devices.add(QStringLiteral("C"));
  s.devices.add(QStringLiteral("B"));
  s.accessories[QStringLiteral("B")].remove(QStringLiteral("Case"));
  // Three devices are ticked but there are two entries: SIM Tray for A and Charger for B. C has no
  // accessories, and Case was taken out above.
  const QList<QJsonObject> manifest = TR::manifest(job, s);
  ASSERT_EQ(manifest.size(), 2);
  // A bare name has no record behind it, so serial number and notes go out blank and the quantity
  // is 1.
  EXPECT_EQ(manifest.at(0),
            (QJsonObject{
                {"itemId", "A"}, {"name", "SIM Tray"}, {"serialNumber", ""}, {"quantity", 1}, {"conditionNotes", ""}}));
  EXPECT_EQ(manifest.at(1).value("conditionNotes").toString(), "Used - Good") << "the condition stands in for notes";
  // Each ticked device gets one transfer, in the order of ticking, with the manifest entries that
  // carry its id. C has none and is still sent, with an empty list.
  const QList<QJsonObject> transfers = TR::itemTransfers(s.devices.values(), "workshop", "W", manifest);
  ASSERT_EQ(transfers.size(), 3);
  QStringList order;
  for (const QJsonObject& t : transfers) order << t.value("repairItemId").toString();
  EXPECT_EQ(order, (QStringList{"A", "C", "B"}));
  EXPECT_TRUE(transfers.at(1).value("accompanyingAccessories").toArray().isEmpty());
  EXPECT_EQ(transfers.at(2).value("accompanyingAccessories").toArray().at(0).toObject().value("name"), "Charger");
  // Unticked and ticked again: the accessory choices come back.
  s.devices.remove(QStringLiteral("B"));
  s.devices.add(QStringLiteral("B"));
  EXPECT_EQ(s.accessories.value("B").values(), QStringList{"Charger"});
  // The chips come from the device and not from the selection, so Case is listed although it was
  // removed. A serial number is added in brackets where there is one.
  EXPECT_EQ(TR::accessoryChips(job.items.at(1)), (QStringList{"Charger (CH-1)", "Case"}));
  RepairItemModel line;
  line.serialNumber = QStringLiteral("F17XK2");
  line.status = QStringLiteral("under_repair");
  EXPECT_EQ(TR::deviceLine(line), "SN: F17XK2 • Status: UNDER_REPAIR");
}

class RepairTransferTest : public CustomersScreenTest {
 protected:
  RepairTransferTest() { installRepairRoutes(backend, demo); }
  RepairDetailScreen* screen() const { return page<RepairDetailScreen>(); }
  // Whatever lies topmost over the current page. Once the picker opens, this is the picker and no
  // longer the sheet, so a test that needs both has to hold on to the sheet.
  QWidget* top() const { return testui::overlayTop(router->currentPage()); }
  // Gives an empty text when there is no overlay, no label or a hidden one, so a notice left in a
  // hidden label isn't taken for a shown one.
  QString notice() const {
    auto* l = top() ? top()->findChild<QLabel*>(QStringLiteral("deviceDialogNoticeText")) : nullptr;
    return l && l->isVisibleTo(top()) ? l->text() : QString();
  }
};

// Tries the two refusals before the good dispatch, on the same sheet, so it also shows that a
// refused press leaves the sheet usable.
TEST_F(RepairTransferTest, DispatchesTheIphoneToKandyWorkshop) {
  start(QStringLiteral("/repairs/rep-demo-20"), 1440, 900);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return screen() && screen()->shownBody() == QLatin1String("content") && screen()->view(); }));
  RepairItemCard* first = nullptr;
  // The first visible card is taken; the expected body at the end names rep-demo-20-d1, so it has
  // to be the card of that device.
  for (QWidget* w : screen()->view()->findChildren<QWidget*>()) {
    if (auto* c = dynamic_cast<RepairItemCard*>(w); c && c->isVisible() && !first) first = c;
  }
  ASSERT_NE(first, nullptr);
  // The menu is built without a parent, so the test owns it and the pointer deletes it. It isn't
  // shown; its action is triggered directly.
  std::unique_ptr<QMenu> menu(first->header()->buildItemActionMenu(nullptr));
  for (QAction* a : menu->actions()) {
    if (a->text() == QLatin1String("Transfer to Branch/Lab")) a->trigger();
  }
  ASSERT_TRUE(testui::waitUntil([&] { return top() && top()->objectName() == QLatin1String("itemTransferSheet"); }));
  EXPECT_EQ(top()->accessibleName(), "Transfer Items to Branch / Lab");
  // Both devices of the job are offered, but just the one whose menu was used starts ticked.
  QList<QCheckBox*> ticks = top()->findChildren<QCheckBox*>(QStringLiteral("transferTick"));
  ASSERT_EQ(ticks.size(), 2);
  EXPECT_TRUE(ticks.at(0)->isChecked());
  EXPECT_FALSE(ticks.at(1)->isChecked());
  EXPECT_EQ(top()->findChild<QLabel*>(QStringLiteral("transferCount"))->text(), "1 device(s) selected");
  QPushButton* dispatch = top()->findChild<QPushButton*>(QStringLiteral("deviceDialogSubmit"));
  QTest::mouseClick(dispatch, Qt::LeftButton);
  EXPECT_EQ(notice(), TR::kNoDestination);
  // Now both the device and the destination are missing, and the notice names the devices: that
  // check comes before the one for the destination.
  ticks.at(0)->click();
  QTest::mouseClick(dispatch, Qt::LeftButton);
  EXPECT_EQ(notice(), TR::kNoDevices);
  ticks.at(0)->click();
  // Checked after both refused presses, so it covers the two of them.
  EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/repairs/rep-demo-20/items/transfer").empty());

  // The destination from the workshop picker.
  QWidget* sheet = top();
  QTest::mouseClick(WidgetLookup::find<TapFrame>(sheet, QStringLiteral("transferDestination")), Qt::LeftButton);
  RepairLocationPickerSheet* picker = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    // The cast gives null while the sheet is still on top, so the wait covers both the opening of
    // the picker and the loading of its row.
    picker = dynamic_cast<RepairLocationPickerSheet*>(top());
    return picker && picker->shownRows().size() == 1;
  }));
  QTest::mouseClick(qobject_cast<QAbstractButton*>(picker->rowWidgets().at(0)), Qt::LeftButton);
  // The sheet must be on top again as well as show the name; while the picker is still closing, a
  // press on the button could land on it.
  ASSERT_TRUE(testui::waitUntil([&] {
    return top() == sheet &&
           sheet->findChild<QLabel*>(QStringLiteral("transferDestinationName"))->text() == "Kandy Workshop";
  }));
  shot(QStringLiteral("repair_transfer_sheet"));
  QTest::mouseClick(dispatch, Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Items dispatched successfully")));
  const QJsonObject body =
      backend.requestsTo("POST", "/api/v1/repairs/rep-demo-20/items/transfer").back().json().toObject();
  // Objects are compared, so the key order doesn't matter here. The charger has no serial number
  // and no notes of its own, so its condition, "Used - Good", is sent as the notes.
  EXPECT_EQ(body, (QJsonObject{{"itemTransfers", QJsonArray{QJsonObject{
                                                     {"repairItemId", "rep-demo-20-d1"},
                                                     {"transferType", "workshop"},
                                                     {"toLocationId", "64c000000000000000000003"},
                                                     {"accompanyingAccessories",
                                                      QJsonArray{QJsonObject{{"itemId", "rep-demo-20-d1"},
                                                                             {"name", "Charger"},
                                                                             {"serialNumber", ""},
                                                                             {"quantity", 1},
                                                                             {"conditionNotes", "Used - Good"}}}}}}}}))
      << QJsonDocument(body).toJson().toStdString();
  // The detail behind the sheet has to take over the new status too, and that may come after the
  // toast, hence the wait.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->state().job->status == QLatin1String("sent_to_workshop"); }));
}

}  // namespace
