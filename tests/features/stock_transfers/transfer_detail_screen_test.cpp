// The transfer detail against the demo back end: each status's banner and
// actions, the rights, the three workflow steps with their questions, bodies
// and snack bars, and the record handed over shown until the loaded one comes.

#include "features/stock_transfers/presentation/screens/transfer_detail_screen.h"

#include "features/stock_transfers/presentation/widgets/transfer_action_dialog.h"

#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "support/reply_gate.h"
#include "transfer_screens_fixture.h"

namespace {

using namespace transfertest;

class TransferDetailScreenTest : public TransferScreensTest {
 protected:
  TransferDetailScreen* screen() const { return page<TransferDetailScreen>(); }
  bool showing(const char* status) {
    return testui::waitUntil([&] {
      return screen() && screen()->shown() && !screen()->isLoading() &&
             screen()->shown()->status.wire() == QLatin1String(status);
    });
  }
  TransferActionDialog* dialog() const { return overlay<TransferActionDialog>(); }
  bool answer(bool confirm) {
    if (!testui::waitUntil([&] { return dialog() != nullptr; })) return false;
    QTest::mouseClick(confirm ? dialog()->confirmButton() : dialog()->dismissButton(), Qt::LeftButton);
    return testui::waitUntil([&] { return dialog() == nullptr; });
  }
  void push(const QString& location, std::any extra) {
    runDetached(
        [](AppRouter* r, QString to, std::any x) -> QCoro::Task<> {
          QCoro::Task<std::any> done = r->push(std::move(to), std::move(x));
          co_await std::move(done);
        }(router.get(), location, std::move(extra)),
        "test.push");
    settle();
  }
};

// A draft dispatched, then confirmed on the road: each step asks, sends, says so
// in a green snack bar of 4 s, and the page follows the new status.
TEST_F(TransferDetailScreenTest, ADraftIsDispatchedThenConfirmedOnTheRoad) {
  start(QStringLiteral("/stock-transfers/t3"));
  ASSERT_TRUE(showing("DRAFT"));
  EXPECT_EQ(screen()->title(), "Transfer Manifest") << "opened by its address alone";
  EXPECT_EQ(screen()->bannerText(),
            "Draft Transfer: Stock has not been deducted from Main Branch. Dispatch to begin shipment.");
  EXPECT_EQ(screen()->actionTexts(), QStringList({"Dispatch Transfer", "Cancel Transfer"}));
  EXPECT_TRUE(waitForText(QStringLiteral("Weekly top-up")));
  shot(QStringLiteral("transfer_detail_draft_wide"));

  // Declining changes nothing.
  ASSERT_TRUE(click(QStringLiteral("Dispatch Transfer")));
  ASSERT_TRUE(answer(false));
  EXPECT_EQ(backend.count("PUT", "/api/v1/stock-transfers/t3/dispatch"), 0);
  ASSERT_TRUE(click(QStringLiteral("Dispatch Transfer")));
  ASSERT_TRUE(testui::waitUntil([&] { return dialog() != nullptr; }));
  EXPECT_EQ(host->topPanel()->accessibleName(), "Confirm Dispatch");
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(showing("DISPATCHED"));
  ASSERT_FALSE(snacks.shown.empty());
  EXPECT_EQ(snacks.shown.back().text, "Stock transfer dispatched successfully!");
  EXPECT_EQ(snacks.shown.back().durationMs, 4000);
  EXPECT_EQ(screen()->actionTexts(), QStringList({"Confirm On Road (In-Transit)", "Receive & Verify at Destination"}));
  EXPECT_TRUE(screen()->bannerText().startsWith("Shipment Dispatched & Awaiting Receipt"));

  ASSERT_TRUE(click(QStringLiteral("Confirm On Road (In-Transit)")));
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(showing("IN_TRANSIT"));
  EXPECT_EQ(snacks.shown.back().text, "Transfer is now marked as In-Transit!");
  EXPECT_EQ(screen()->actionTexts(), QStringList({"Receive & Verify at Destination"}));
  EXPECT_TRUE(screen()->bannerText().startsWith("Shipment En Route to Destination"));
  shot(QStringLiteral("transfer_detail_in_transit_wide"));

  // A refused step says why in red and leaves the page as it was.
  backend.on("PUT", "/api/v1/stock-transfers/:id/dispatch", [](const RecordedRequest&) {
    return ScriptedResponse::message(400, QStringLiteral("Only draft transfers can be dispatched"));
  });
  screen()->dispatchTransfer();
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(testui::waitUntil([&] { return snacks.texts().back() == "Only draft transfers can be dispatched"; }));
  EXPECT_FALSE(screen()->isBusy());
}

// Cancelling with the reason left empty sends an empty reason; the cancelled
// transfer's banner names the reason, or ends with a full stop without one.
TEST_F(TransferDetailScreenTest, CancelWithAnEmptyReasonAndTheCancelledBanner) {
  start(QStringLiteral("/stock-transfers/t3"), 600, 900, true);
  ASSERT_TRUE(showing("DRAFT"));
  ASSERT_TRUE(click(QStringLiteral("Cancel Transfer")));
  ASSERT_TRUE(testui::waitUntil([&] { return dialog() != nullptr; }));
  ASSERT_NE(dialog()->field(), nullptr);
  EXPECT_EQ(dialog()->field()->placeholderText(), "Reason for cancellation (optional)");
  EXPECT_EQ(dialog()->dismissButton()->text(), "Back");
  shot(QStringLiteral("transfer_detail_cancel_dialog_dark"));
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(showing("CANCELLED"));
  EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/stock-transfers/t3/cancel").front().body, R"({"reason":""})");
  EXPECT_EQ(snacks.shown.back().text, "Stock transfer cancelled.");
  EXPECT_EQ(screen()->bannerText(), "This transfer was cancelled.");
  EXPECT_TRUE(screen()->actionTexts().isEmpty());

  start(QStringLiteral("/stock-transfers/t6"), 600, 900, true);
  ASSERT_TRUE(showing("CANCELLED"));
  EXPECT_EQ(screen()->bannerText(), "This transfer was cancelled: \"Wrong destination\"");
  shot(QStringLiteral("transfer_detail_cancelled_narrow_dark"));
  start(QStringLiteral("/stock-transfers/t5"), 1440, 900);
  ASSERT_TRUE(showing("PARTIALLY_RECEIVED"));
  EXPECT_TRUE(waitForText(QStringLiteral("Transit Loss/Damage: Lost / Missing unit")));
  EXPECT_TRUE(screen()->bannerText().startsWith("Partially Received with Discrepancies into North Warehouse"));
  shot(QStringLiteral("transfer_detail_partial_wide"));
  start(QStringLiteral("/stock-transfers/t1"), 1440, 900, true);
  ASSERT_TRUE(showing("RECEIVED"));
  EXPECT_EQ(screen()->bannerText(), "Fully Received & Committed to Main Branch Inventory by Kamal Perera");
  shot(QStringLiteral("transfer_detail_received_wide_dark"));
}

// The rights: the storekeeper of North Warehouse may neither dispatch nor
// cancel a draft from Main Branch, receives what comes to North Warehouse and
// sees the lock notice for what goes elsewhere.
TEST_F(TransferDetailScreenTest, TheStorekeepersActionsFollowTheirBranch) {
  session = testscope::signedIn(storekeeper());
  start(QStringLiteral("/stock-transfers/t3"));
  ASSERT_TRUE(showing("DRAFT"));
  EXPECT_TRUE(screen()->actionTexts().isEmpty());
  start(QStringLiteral("/stock-transfers/t4"));
  ASSERT_TRUE(showing("DISPATCHED"));
  EXPECT_EQ(screen()->actionTexts(), QStringList({"Receive & Verify at Destination"}));
  start(QStringLiteral("/stock-transfers/t2"));
  ASSERT_TRUE(showing("IN_TRANSIT"));
  EXPECT_EQ(screen()->actionTexts(),
            QStringList({"Receipt confirmation requires staff assigned to Kandy Workshop or business administrator "
                         "credentials."}));
  EXPECT_EQ(screen()->bannerText(),
            "Shipment En Route to Destination\nAwaiting receipt verification by staff at Kandy Workshop.");
  shot(QStringLiteral("transfer_detail_locked_wide"));
}

// Opened from a row: the record handed over shows at once under its number,
// then the loaded one replaces it; a failed load shows the error with "Retry".
TEST_F(TransferDetailScreenTest, TheHandedOverRecordShowsAtOnceThenTheLoadedOne) {
  auto gate = ReplyGate::make();
  int calls = 0;
  backend.on("GET", "/api/v1/stock-transfers/:id", [gate, &calls](const RecordedRequest& request) {
    // This route also answers "pending-incoming" now.
    if (request.pathParams.at("id") != "t9") return ScriptedResponse::data(QJsonArray{});
    ++calls;
    if (calls == 2) return ScriptedResponse::message(500, QStringLiteral("Transfer service down"));
    ScriptedResponse r = ScriptedResponse::data(QJsonObject{
        {"_id", "t9"}, {"transferNumber", "TRF-0009"}, {"status", "RECEIVED"}, {"toLocationName", "North"}});
    r.gate = gate;
    return r;
  });
  start(QStringLiteral("/stock-transfers"));
  StockTransferModel held;
  held.id = QStringLiteral("t9");
  held.transferNumber = QStringLiteral("TRF-0009");
  held.status = TransferStatus::draft;
  push(QStringLiteral("/stock-transfers/t9"), std::any(held));
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && gate->held() == 1; }));
  EXPECT_EQ(screen()->title(), "Transfer TRF-0009");
  EXPECT_EQ(screen()->shown()->status.wire(), "DRAFT");
  EXPECT_TRUE(screen()->bannerText().startsWith("Draft Transfer"));
  gate->open();
  ASSERT_TRUE(showing("RECEIVED"));
  EXPECT_EQ(screen()->title(), "Transfer TRF-0009");

  screen()->refresh();
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->errorText().has_value(); }));
  EXPECT_TRUE(waitForText(QStringLiteral("Error: Transfer service down")));
  QTest::mouseClick(screen()->states()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return calls == 3 && !screen()->errorText() && !screen()->isLoading(); }));
  EXPECT_EQ(screen()->states()->stateName(), "content");
}

}  // namespace
