// The receipt of a transfer: the line cards' controls (open only on screen),
// the totals they redraw, the discrepancy question, the body sent, a failed
// request that keeps every tick, and who may confirm at all.

#include "features/stock_transfers/presentation/screens/transfer_receive_screen.h"

#include "features/stock_transfers/presentation/widgets/transfer_action_dialog.h"
#include "features/stock_transfers/presentation/widgets/transfer_receive_cards.h"

#include "core/widgets/app_button.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/on_screen_editor_list.h"
#include "shared/widgets/grn_item_input_field.h"
#include "transfer_screens_fixture.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace transfertest;

// Builds the transfer that the receipt tests serve as r1, with one line of each kind: ten counted
// units, five serials in mixed case and a loose 2.5. The tests change these lines through the
// controls on their cards, then compare the screen's states, its totals and the body of the PUT
// request. The loose line counts as 2 whole units in the totals, so the receipt starts at 10 + 5 +
// 2 = 17. Extra lines follow the three fixed ones and serve only to make the list long.
QJsonObject receiptFixture(int extraLines = 0) {
  QJsonArray serials{"AB1", "ab2", "C3", "D4", "E5"};
  QJsonArray items{
      QJsonObject{{"productId", QJsonObject{{"_id", "prd22"}, {"name", "Biscuits Assorted 200g"}, {"sku", "PRD22"}}},
                  {"quantityDispatched", 10},
                  {"costPriceSnapshot", 294}},
      QJsonObject{
          {"productId", QJsonObject{{"_id", "prd12"}, {"name", "Smartphone X10"}, {"trackingMethod", "SERIALIZED"}}},
          {"quantityDispatched", 5},
          {"serialsDispatched", serials}},
      QJsonObject{{"productId", QJsonObject{{"_id", "prd06"}, {"name", "Basmati Rice (loose)"}}},
                  {"quantityDispatched", 2.5}},
  };
  for (int i = 0; i < extraLines; ++i) {
    items.append(QJsonObject{{"productId", QJsonObject{{"_id", QStringLiteral("x%1").arg(i)}, {"name", "Extra"}}},
                             {"quantityDispatched", 1}});
  }
  return QJsonObject{
      {"_id", "r1"},
      {"transferNumber", "TRF-0042"},
      {"status", "DISPATCHED"},
      {"fromLocationId", QJsonObject{{"_id", kMain}, {"name", "Main Branch"}, {"type", "RETAIL_BRANCH"}}},
      {"toLocationId", QJsonObject{{"_id", kNorth}, {"name", "North Warehouse"}, {"type", "WAREHOUSE"}}},
      {"dispatchedAt", "2025-03-11T04:30:00Z"},
      {"items", items}};
}

// A card exists only while its row is open as an editor, so card() and control() give null for a
// row off screen, and press() scrolls there first. The usual order is serveReceipt(), start() or
// pushForResult(), ready(), then presses.
class TransferReceiveScreenTest : public TransferScreensTest {
 protected:
  TransferReceiveScreen* screen() const { return page<TransferReceiveScreen>(); }
  // The "content" state is not enough: at least one row must be open, or there would be no
  // controls to press.
  bool ready() {
    return testui::waitUntil([&] {
      return screen() && screen()->shownState() == QLatin1String("content") && screen()->lineList() &&
             !screen()->lineList()->openRows().isEmpty();
    });
  }
  TransferReceiveItemCard* card(int row) const {
    return qobject_cast<TransferReceiveItemCard*>(screen()->lineList()->editorOf(row));
  }
  // Finds a control by the "role" and "serial" properties set on it. Without a serial the first
  // control of that role is returned; null means the card is not open or has no such control at
  // the moment.
  QWidget* control(int row, const char* role, const QString& serial = {}) const {
    TransferReceiveItemCard* c = card(row);
    if (!c) return nullptr;
    for (QWidget* w : c->controls()) {
      if (w->property("role").toString() == QLatin1String(role) &&
          (serial.isEmpty() || w->property("serial").toString() == serial))
        return w;
    }
    return nullptr;
  }
  // Scrolls the page until the row's card is on screen (with its controls).
  void bringIntoView(int row) {
    auto* scroll = screen()->findChild<QScrollArea*>(QStringLiteral("transferReceiveContent"));
    OnScreenEditorList* list = screen()->lineList();
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    // The row's rectangle is in the list's viewport, but the outer area does the scrolling, so the
    // point is mapped to that area's content.
    const QPoint top = list->viewport()->mapTo(scroll->widget(), rect.topLeft());
    // Aims at the card's middle with half its height as margin above and below, so the whole card
    // comes into view and not just its edge.
    scroll->ensureVisible(top.x(), top.y() + rect.height() / 2, 0, rect.height() / 2);
    // A failed ASSERT leaves only this helper. press() then goes on and stops at its own null
    // check.
    ASSERT_TRUE(testui::waitUntil([&] { return card(row) != nullptr; }));
  }
  void press(int row, const char* role, const QString& serial = {}) {
    if (!card(row)) bringIntoView(row);
    // Looked up after the scrolling, since the card may have been opened only then.
    QWidget* w = control(row, role, serial);
    ASSERT_NE(w, nullptr) << role;
    QTest::mouseClick(w, Qt::LeftButton);
    settle();
  }
  void serveReceipt(QJsonObject transfer) {
    // The handler keeps its own copy of the transfer, so a repeated load gets the same untouched
    // record. An id other than r1 gets an empty array.
    backend.on("GET", "/api/v1/stock-transfers/:id", [transfer](const RecordedRequest& r) {
      if (r.pathParams.at("id") != "r1") return ScriptedResponse::data(QJsonArray{});
      return ScriptedResponse::data(transfer);
    });
  }
};

// Counting down, unticking serials, approving under a filter, the totals, the
// discrepancy question and the body; a failed request keeps every tick.
TEST_F(TransferReceiveScreenTest, CountsSerialsTheQuestionAndTheBody) {
  serveReceipt(receiptFixture());
  bool fail = true;
  backend.on("PUT", "/api/v1/stock-transfers/:id/receive", [&fail](const RecordedRequest&) {
    if (fail) return ScriptedResponse::message(500, QStringLiteral("Receiving is closed for the night"));
    return ScriptedResponse::data(QJsonObject{{"_id", "r1"}, {"status", "PARTIALLY_RECEIVED"}});
  });
  start(QStringLiteral("/stock-transfers"));
  // Opened on top of the list so that closing the screen hands a result back, which is read from
  // pushed at the end.
  pushForResult(QStringLiteral("/stock-transfers/r1/receive"));
  ASSERT_TRUE(ready());
  EXPECT_EQ(screen()->title(), "Receive & Verify Manifest");
  EXPECT_EQ(screen()->overview()->progressText(), "Verification Progress: 17 of 17 Units (100%)");
  EXPECT_EQ(screen()->summary()->confirmButton()->text(), "Confirm Receipt (17 units)");

  // Each press takes one unit off: 10 becomes 7, with 3 missing.
  for (int i = 0; i < 3; ++i) press(0, "minus");
  EXPECT_EQ(screen()->states()[0].missingCount(), 3);
  ASSERT_NE(control(0, "loss"), nullptr) << "the loss box opens with the first missing unit";
  EXPECT_EQ(static_cast<CustomDropdownField<QString>*>(control(0, "loss"))->value(), "Damaged in transit");
  ASSERT_NE(control(1, "search"), nullptr) << "five serials can be searched";
  // All serials start ticked, so pressing a chip unticks it. The ones left keep the order in which
  // they were dispatched.
  press(1, "chip", QStringLiteral("C3"));
  press(1, "chip", QStringLiteral("D4"));
  EXPECT_EQ(screen()->states()[1].verifiedSerials, QStringList({"AB1", "ab2", "E5"}));
  // 2.5 steps down to 1.5: plus was barred at 2.5.
  bringIntoView(2);
  ASSERT_NE(control(2, "plus"), nullptr);
  EXPECT_FALSE(control(2, "plus")->isEnabled());
  press(2, "minus");
  EXPECT_DOUBLE_EQ(screen()->states()[2].receivedQuantity, 1.5);
  const TransferReceiptTotals totals = screen()->totals();
  // The loose line's 1.5 adds 1 here, giving 11 verified and 6 missing out of 17.
  EXPECT_EQ(totals.verified, 7 + 3 + 1);
  EXPECT_EQ(totals.missing, 3 + 2 + 1);
  // 11 / 17 is 64.7 percent; the tag drops the fraction and does not round up to 65.
  EXPECT_EQ(screen()->overview()->progressTag(), "64% Ready");
  EXPECT_EQ(screen()->summary()->rowValue("Transit Loss/Damaged"), "6 units");
  EXPECT_EQ(screen()->summary()->confirmButton()->text(), "Confirm Receipt with Discrepancies (11 u)");
  bringIntoView(0);
  shot(QStringLiteral("transfer_receive_wide_light"));

  // A failed request: the red snack bar, and nothing changed.
  QTest::mouseClick(screen()->summary()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<TransferActionDialog>() != nullptr; }));
  EXPECT_EQ(host->topPanel()->accessibleName(), "Discrepancy Warning");
  QTest::mouseClick(overlay<TransferActionDialog>()->confirmButton(), Qt::LeftButton);
  // Both are waited for: the message must be out and the submit over before the button is pressed
  // a second time.
  ASSERT_TRUE(testui::waitUntil([&] { return !snacks.shown.empty() && !screen()->isSubmitting(); }));
  EXPECT_EQ(snacks.shown.back().text, "Receiving is closed for the night");
  EXPECT_EQ(screen()->states()[1].verifiedSerials, QStringList({"AB1", "ab2", "E5"}));
  EXPECT_EQ(screen()->totals().verified, 11);

  fail = false;
  QTest::mouseClick(screen()->summary()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<TransferActionDialog>() != nullptr; }));
  QTest::mouseClick(overlay<TransferActionDialog>()->confirmButton(), Qt::LeftButton);
  // screen() turns null once the receipt has closed itself, which happens only after the request
  // succeeds.
  ASSERT_TRUE(testui::waitUntil([&] { return screen() == nullptr; }));
  EXPECT_EQ(snacks.shown.back().text, "Transfer received with 6 unit(s) logged as discrepancy.");
  // The result is waited for on its own, as the screen going away does not prove that it has been
  // delivered.
  ASSERT_TRUE(testui::waitUntil([&] { return pushed && pushed->has_value(); }));
  EXPECT_TRUE(std::any_cast<bool>(**pushed));
  // Compared as exact text, so the order of the keys and the form of the numbers count (7, but
  // 1.5). No loss reason was chosen in this test: each line sends the preset one.
  EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/stock-transfers/r1/receive").back().body,
            R"({"receivedItems":[{"productId":"prd22","quantityReceived":7,"serialsReceived":[],)"
            R"("lossReason":"Damaged in transit"},{"productId":"prd12","quantityReceived":3,)"
            R"("serialsReceived":["AB1","ab2","E5"],"lossReason":"Damaged in transit"},)"
            R"({"productId":"prd06","quantityReceived":1.5,"serialsReceived":[],"lossReason":"Damaged in transit"}]})");
}

// "Approve All" under a filter approves the hidden serials too; the filter
// follows the typing.
TEST_F(TransferReceiveScreenTest, ApproveAllUnderAFilter) {
  serveReceipt(receiptFixture());
  start(QStringLiteral("/stock-transfers/r1/receive"), 600, 900, true);
  ASSERT_TRUE(ready());
  // Every serial starts ticked, so they are cleared first; otherwise "Approve All" would have
  // nothing to change.
  press(1, "clear");
  EXPECT_TRUE(screen()->states()[1].verifiedSerials.isEmpty());
  auto* search = qobject_cast<GrnItemInputField*>(control(1, "search"));
  ASSERT_NE(search, nullptr);
  search->lineEdit()->setFocus();
  QTest::keyClicks(search->lineEdit(), QStringLiteral(" Ab"));
  // " Ab" must leave AB1 and ab2, so matching ignores case and the leading space. The card is
  // fetched again on each try.
  ASSERT_TRUE(testui::waitUntil([&] { return card(1) && card(1)->state().shownSerials().size() == 2; }));
  press(1, "approveAll");
  EXPECT_EQ(screen()->states()[1].verifiedSerials, QStringList({"AB1", "ab2", "C3", "D4", "E5"}));
  // The filter is kept as typed, space included, and approving does not clear it.
  EXPECT_EQ(screen()->states()[1].serialFilter, " Ab");
  shot(QStringLiteral("transfer_receive_narrow_dark"));
}

// Only a user who may receive the transfer, on a transfer on its way, may
// confirm: the storekeeper sees the lock notice for Kandy Workshop's transfer,
// and a received transfer shows its status in the button's place.
TEST_F(TransferReceiveScreenTest, TheConfirmNeedsTheRightAndATransferOnItsWay) {
  session = testscope::signedIn(storekeeper());
  start(QStringLiteral("/stock-transfers/t2/receive"));
  // A locked receipt still loads in full with its cards open; only the confirming is barred.
  ASSERT_TRUE(ready());
  EXPECT_EQ(screen()->summary()->blockedNotice(),
            "Receipt confirmation requires staff assigned to Kandy Workshop or business administrator credentials.");
  EXPECT_FALSE(screen()->summary()->confirmButton()->isVisible());
  // The hidden button cannot be clicked, so the method is called directly to show that it refuses
  // by itself and sends nothing.
  screen()->confirmReceipt();
  settle();
  EXPECT_EQ(backend.count("PUT", "/api/v1/stock-transfers/t2/receive"), 0);
  shot(QStringLiteral("transfer_receive_locked"));

  // The same storekeeper on a transfer they may receive: the notice goes and the button is back.
  start(QStringLiteral("/stock-transfers/t4/receive"));
  ASSERT_TRUE(ready());
  EXPECT_TRUE(screen()->summary()->blockedNotice().isEmpty());
  EXPECT_TRUE(screen()->summary()->confirmButton()->isVisible());

  // The owner may receive every transfer, so the block on t1 comes from its status and not from a
  // lacking right.
  session = testscope::signedIn(testscope::demoUser());
  start(QStringLiteral("/stock-transfers/t1/receive"));
  ASSERT_TRUE(ready());
  EXPECT_EQ(screen()->summary()->blockedNotice(),
            "Fully Received & Committed to Main Branch Inventory by Kamal Perera");
  screen()->confirmReceipt();
  settle();
  EXPECT_EQ(backend.count("PUT", "/api/v1/stock-transfers/t1/receive"), 0);
}

// Hundreds of lines: only the cards on screen carry their controls, and
// scrolling brings them to the cards that come on screen.
TEST_F(TransferReceiveScreenTest, OnlyTheCardsOnScreenHoldEditors) {
  serveReceipt(receiptFixture(200));
  start(QStringLiteral("/stock-transfers/r1/receive"), 1280, 800);
  ASSERT_TRUE(ready());
  const QList<int> first = screen()->lineList()->openRows();
  // A loose bound against 203 lines. The exact number of open cards depends on their height and is
  // not what matters here.
  EXPECT_LT(first.size(), 20);
  EXPECT_EQ(first.front(), 0);
  auto* scroll = screen()->findChild<QScrollArea*>(QStringLiteral("transferReceiveContent"));
  ASSERT_NE(scroll, nullptr);
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  // Three fixed lines and 200 extra ones make rows 0 to 202, so 202 is the last.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->lineList()->openRows().contains(202); }));
  // Row 0 must have given up its controls, or open cards would pile up while scrolling.
  EXPECT_FALSE(screen()->lineList()->openRows().contains(0));
  EXPECT_LT(screen()->lineList()->openRows().size(), 20);
}

}  // namespace
