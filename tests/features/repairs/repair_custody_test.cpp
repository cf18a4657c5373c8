// A device's chain of custody: the records' texts as plain values, then the
// sheet from the device card over the demo back end, with a receipt asked,
// cancelled, confirmed and refused.

#include "features/customers/customers_screen_fixture.h"
#include "features/repairs/presentation/screens/repair_detail_screen.h"
#include "features/repairs/presentation/utils/repair_custody_rules.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_header.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_detail_views.h"

#include "core/widgets/async_view.h"
#include "core/widgets/find_widget.h"
#include "support/overlay_probe.h"
#include "support/time_zone.h"
#include "support/walk_steps.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

using namespace customerstest;
namespace C = RepairCustody;

// Parses hand-written JSON into transfer records for the text rules, then drives a real device
// card, its sheet and the receipt question for the rest. A sheet test calls openJob, then
// openCustody, clicks receiveButton and hands the question to answer; these helpers wait on
// conditions, not fixed delays. The fixture looks its widgets up again on every call, because
// overlays open, cover one another and close while a test runs. The scripted back end records the
// requests, so a test can hold what was sent against what is shown.
ItemTransferLogModel custodyRecord(const char* json) {
  return ItemTransferLogModel::fromJson(QJsonDocument::fromJson(json).object());
}

TEST(RepairCustodyRules, RecordTexts) {
  // The process zone is pinned to UTC so that the expected times can't come from the machine's own
  // zone: 19:30Z on 1 March must read 01:00 on 2 March, five and a half hours on, even here.
  testenv::ZoneScope zone("UTC");
  const ItemTransferLogModel populated = custodyRecord(R"({"_id":"t1","transferStatus":"in_transit",
      "fromLocationId":{"_id":"a","name":"Main Branch"},"toLocationId":{"_id":"b","name":"Kandy Workshop"},
      "courierDetails":{"provider":"Prompt Express","trackingNumber":"PR-994821"},
      "accompanyingAccessories":[{"name":"Charger","serialNumber":""},{"name":"Case","serialNumber":"CS-1"}],
      "dispatchedBy":{"fullName":""},"dispatchedAt":"2026-03-01T19:30:00.000Z"})");
  EXPECT_EQ(C::originName(populated), "Main Branch");
  EXPECT_EQ(C::destinationName(populated), "Kandy Workshop");
  EXPECT_TRUE(C::awaitsReceipt(populated));
  EXPECT_EQ(C::badgeText(populated), "IN_TRANSIT");
  // One entry for the provider and one for the waybill, in that order; the bare record below
  // leaves the provider empty and keeps just the waybill.
  EXPECT_EQ(C::courierParts(populated), (QStringList{"🚚 Courier: Prompt Express", "🔖 Waybill: PR-994821"}));
  // The serial number goes in brackets when there is one; the charger's empty serial adds no empty
  // brackets.
  EXPECT_EQ(C::manifestChips(populated), (QStringList{"🔌 Charger", "🔌 Case (CS-1)"}));
  // The back end's UTC is read as the shop's time; an empty name names no one.
  EXPECT_EQ(C::dispatchLine(populated), "Dispatched: 2026-03-02 01:00");
  // This record has no receivedAt, so there is no line at all rather than an empty one.
  EXPECT_FALSE(C::receiptLine(populated));
  EXPECT_EQ(C::receiptQuestion("iPhone 12", populated),
            "Confirm that \"iPhone 12\" and its manifest have physically arrived at Kandy Workshop?");

  // The locations come as plain ids here, not as objects with a name, so the name helpers must
  // fall back to fixed words. The receipt time carries its own +05:30 offset and must stay 20:00,
  // while the dispatch time in Z moves from 10:00 to 15:30.
  const ItemTransferLogModel bare = custodyRecord(R"({"_id":"t2","transferStatus":"IN_TRANSIT",
      "fromLocationId":"a","toLocationId":"b","courierDetails":{"provider":"","trackingNumber":"W-1"},
      "dispatchedAt":"2026-03-01T10:00:00Z","receivedAt":"2026-03-01T20:00:00+05:30",
      "receivedBy":{"fullName":"Tharindu Jayasena"}})");
  EXPECT_EQ(C::originName(bare), "Intake Branch");
  EXPECT_EQ(C::destinationName(bare), "Destination");
  EXPECT_FALSE(C::awaitsReceipt(bare)) << "only the exact lower-case status waits for a receipt";
  EXPECT_EQ(C::courierParts(bare), QStringList{"🔖 Waybill: W-1"});
  EXPECT_EQ(C::dispatchLine(bare), "Dispatched: 2026-03-01 15:30");
  EXPECT_EQ(C::receiptLine(bare).value_or(QString()), "Received: 2026-03-01 20:00 by Tharindu Jayasena");
  // Inside the question the fallback is lower-case, unlike the capitalised "Destination" that
  // destinationName gives by itself.
  EXPECT_TRUE(C::receiptQuestion("Tab", bare).endsWith("arrived at destination?"));
  EXPECT_TRUE(C::courierParts(custodyRecord(R"({"transferStatus":"dispatched"})")).isEmpty());
}

class RepairCustodyTest : public CustomersScreenTest {
 protected:
  // The demo routes go in before a page starts, and a test that needs another answer registers its
  // own handler after them.
  RepairCustodyTest() {
    installRepairRoutes(backend, demo);
    recordSnackBars = true;
  }
  RepairDetailScreen* screen() const { return page<RepairDetailScreen>(); }
  QWidget* top() const { return testui::overlayTop(router->currentPage()); }
  // Gives the sheet only while it is the topmost overlay. With the receipt question open above it
  // this is null, and so are body() and receiveButton(), so check it before using what they
  // return.
  QWidget* sheet() const {
    QWidget* t = top();
    return t && t->objectName() == QLatin1String("itemTransferHistorySheet") ? t : nullptr;
  }
  AsyncView* body() const { return sheet() ? WidgetLookup::find<AsyncView>(sheet()) : nullptr; }

  // The assertions need a void function, and a failed one leaves just this helper, not the test
  // that called it. Waiting for view() as well matters because openCustody searches that widget
  // for the cards.
  void openJob(const QString& id, int width = 1440, bool dark = false) {
    start(QStringLiteral("/repairs/") + id, width, 900, dark);
    ASSERT_TRUE(testui::waitUntil(
        [&] { return screen() && screen()->shownBody() == QLatin1String("content") && screen()->view(); }));
  }
  // The first device card's "Transfer History" entry.
  void openCustody() {
    RepairItemCard* first = nullptr;
    // Hidden cards are skipped, and the first visible one in child order is kept.
    for (QWidget* w : screen()->view()->findChildren<QWidget*>()) {
      if (auto* c = dynamic_cast<RepairItemCard*>(w); c && c->isVisible() && !first) first = c;
    }
    ASSERT_NE(first, nullptr);
    // Built without a parent, so the pointer here owns the menu. It lives to the end of the
    // function, past the trigger of the action it holds.
    std::unique_ptr<QMenu> menu(first->header()->buildItemActionMenu(nullptr));
    QAction* entry = nullptr;
    for (QAction* a : menu->actions()) {
      if (a->text() == QLatin1String("Transfer History")) entry = a;
    }
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    // Any state but loading ends the wait, so "empty" and "error" come through too; the caller
    // checks which one it got.
    ASSERT_TRUE(testui::waitUntil([&] { return body() && body()->stateName() != QLatin1String("loading"); }));
  }
  QPushButton* receiveButton() const {
    return sheet() ? sheet()->findChild<QPushButton*>(QStringLiteral("custodyReceive")) : nullptr;
  }
  // Answers the receipt question with the button of that text.
  void answer(const QString& text) {
    QPushButton* b = nullptr;
    // The second condition makes sure the question is on top, so a button of the same text on the
    // sheet itself is never clicked. While the sheet is uncovered, top() equals sheet() and the
    // wait goes on; once the question covers it, sheet() is null and top() is not.
    ASSERT_TRUE(
        testui::waitUntil([&] { return (b = testui::visibleButton(top(), text)) != nullptr && top() != sheet(); }));
    QTest::mouseClick(b, Qt::LeftButton);
  }
  std::vector<RecordedRequest> receipts() const {
    return backend.requestsTo("POST", "/api/v1/repairs/transfers/trf-demo-seed-21/receive");
  }
};

TEST_F(RepairCustodyTest, ReceivesTheSurfaceAtKandyWorkshop) {
  openJob(QStringLiteral("rep-demo-21"));
  openCustody();
  ASSERT_EQ(body()->stateName(), "content");
  EXPECT_EQ(sheet()->accessibleName(), C::kTitle);
  // The job is in the path and the device in the query, so the sheet asks for one device's
  // transfers and not the whole job's.
  EXPECT_EQ(gets("/api/v1/repairs/rep-demo-21/transfers").back().param("repairItemId"), "rep-demo-21-d1");
  ASSERT_EQ(sheet()->findChildren<QWidget*>(QStringLiteral("custodyRecord")).size(), 1);
  EXPECT_EQ(sheet()->findChild<QLabel*>(QStringLiteral("custodyBadge"))->text(), "IN_TRANSIT");
  EXPECT_TRUE(testui::showsLabel(sheet(), "🔖 Waybill: PR-994821"));
  EXPECT_TRUE(testui::showsLabel(sheet(), "🔌 Charger"));
  // Just the ending is compared; the time before it comes from the demo data.
  EXPECT_TRUE(sheet()->findChild<QLabel*>(QStringLiteral("custodyDispatched"))->text().endsWith(" by Demo Owner"));
  EXPECT_EQ(sheet()->findChild<QLabel*>(QStringLiteral("custodyReceived")), nullptr);
  shot(QStringLiteral("repair_custody_sheet"));

  // Cancelled: nothing sent, the button still there.
  QTest::mouseClick(receiveButton(), Qt::LeftButton);
  answer(QStringLiteral("Cancel"));
  // With no overlay open both sides would be null and equal, so the extra sheet() proves that the
  // sheet is still there.
  ASSERT_TRUE(testui::waitUntil([&] { return top() == sheet() && sheet(); }));
  EXPECT_TRUE(receipts().empty());
  EXPECT_TRUE(receiveButton()->isEnabled());

  // Counted before the confirmation, so that the wait below can tell the reload from the load made
  // on opening the job.
  const std::size_t historyLoads = gets("/api/v1/repairs/rep-demo-21/history").size();
  QTest::mouseClick(receiveButton(), Qt::LeftButton);
  answer(QStringLiteral("Confirm Receipt"));
  ASSERT_TRUE(testui::waitUntil([&] { return snacks.texts().contains(C::kReceived); }));
  // The transfer is named by the path alone; no fields go with it.
  EXPECT_EQ(receipts().back().json().toObject(), QJsonObject());
  ASSERT_TRUE(testui::waitUntil([&] { return !sheet(); })) << "the sheet closes after the receipt";
  // A larger count shows just that the request went out; the loading flag shows that its answer
  // has been handled too.
  ASSERT_TRUE(testui::waitUntil([&] {
    return gets("/api/v1/repairs/rep-demo-21/history").size() > historyLoads && !screen()->state().isHistoryLoading;
  }));
  EXPECT_EQ(screen()->state().job->items.at(0).itemStatus.value_or(QString()), "received")
      << "the job the receipt returned is on screen";

  // Opened again: the record received, by whom, and no receipt offered.
  openCustody();
  EXPECT_EQ(sheet()->findChild<QLabel*>(QStringLiteral("custodyBadge"))->text(), "RECEIVED");
  EXPECT_TRUE(sheet()->findChild<QLabel*>(QStringLiteral("custodyReceived"))->text().endsWith(" by Demo Owner"));
  EXPECT_EQ(receiveButton(), nullptr);
}

TEST_F(RepairCustodyTest, EmptyFailedAndRefused) {
  // A refused receipt: the red notice with the back end's words, the sheet open.
  backend.on("POST", "/api/v1/repairs/transfers/:transferId/receive",
             [](const RecordedRequest&) { return ScriptedResponse::message(403, "Not at this branch"); });
  openJob(QStringLiteral("rep-demo-21"), 500, true);
  openCustody();
  QTest::mouseClick(receiveButton(), Qt::LeftButton);
  answer(QStringLiteral("Confirm Receipt"));
  ASSERT_TRUE(testui::waitUntil([&] { return !snacks.texts().isEmpty(); }));
  EXPECT_TRUE(snacks.texts().back().startsWith(C::kReceiveFailed));
  EXPECT_TRUE(snacks.texts().back().contains("Not at this branch"));
  // sheet() is tested first because it stays null until the question has gone. An enabled button
  // with its usual label means the receipt can be tried again.
  ASSERT_TRUE(testui::waitUntil([&] { return sheet() && receiveButton()->isEnabled(); }));
  EXPECT_EQ(receiveButton()->text(), C::kConfirmLabel);
  shot(QStringLiteral("repair_custody_sheet_narrow_dark"));
  // Escape closes the sheet.
  QTest::keyClick(sheet()->focusWidget() ? sheet()->focusWidget() : sheet(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return !sheet(); }));

  // Nimal Perera's iPhone never left: the empty state. Then a failed load
  // with its retry.
  openJob(QStringLiteral("rep-demo-20"));
  openCustody();
  EXPECT_EQ(body()->stateName(), "empty");
  EXPECT_TRUE(testui::showsLabel(sheet(), C::kEmptyTitle));
  EXPECT_TRUE(testui::showsLabel(sheet(), C::kEmptyText));
  OverlayHost::dismiss(sheet());
  ASSERT_TRUE(testui::waitUntil([&] { return !sheet(); }));
  // Registered once the empty answer has been shown, so the next opening has to ask again to meet
  // the 500.
  backend.on("GET", "/api/v1/repairs/:id/transfers",
             [](const RecordedRequest&) { return ScriptedResponse::message(500, "Custody store offline"); });
  openCustody();
  ASSERT_EQ(body()->stateName(), "error");
  EXPECT_TRUE(body()->errorLabel()->text().startsWith(C::kLoadFailed));
  EXPECT_TRUE(body()->errorLabel()->text().contains("Custody store offline"));
  // The route still fails, so the retry is proved by one more request and not by a changed state.
  const std::size_t loads = gets("/api/v1/repairs/rep-demo-20/transfers").size();
  QTest::mouseClick(body()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/repairs/rep-demo-20/transfers").size() > loads; }));
}

}  // namespace
