// A stock transfer end to end, through the real root view against the demo
// back end: the demo owner sends two Smartphone X10 with their serials from
// Main Branch to North Warehouse, confirms them on the road and receives one
// with the other lost; the stock and serials at Main Branch follow. The
// storekeeper of North Warehouse sees only what their branch allows.

#include "features/products/presentation/providers/product_provider.h"
#include "features/stock_transfers/presentation/screens/transfer_create_screen.h"
#include "features/stock_transfers/presentation/screens/transfer_detail_screen.h"
#include "features/stock_transfers/presentation/screens/transfer_list_screen.h"
#include "features/stock_transfers/presentation/screens/transfer_receive_screen.h"
#include "features/stock_transfers/presentation/widgets/transfer_action_dialog.h"
#include "features/stock_transfers/presentation/widgets/transfer_add_product_card.h"
#include "features/stock_transfers/presentation/widgets/transfer_create_cards.h"
#include "features/stock_transfers/presentation/widgets/transfer_item_cards.h"
#include "features/stock_transfers/presentation/widgets/transfer_list_model.h"
#include "features/stock_transfers/presentation/widgets/transfer_receive_cards.h"

#include "core/utils/app_toast.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/busy_icon_button.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/on_screen_editor_list.h"
#include "pickers/select_serial_bottom_sheet.h"
#include "pickers/serial_unit_list.h"
#include "pos_flow_support.h"
#include "shared/widgets/grn_item_input_field.h"
#include "support/notice_recorder.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>

namespace {

using posflow::DemoPosFlow;

// Both ids must match the branches of the demo data: they are compared with the source the create
// screen starts on and with fromLocationId and toLocationId in the posted body.
const QString kWalkMain = QStringLiteral("64c000000000000000000001");
const QString kWalkNorth = QStringLiteral("64c000000000000000000002");

// Gives an empty string while no label named snackBar exists below the root, so a wait can poll it
// and a failure message can print it without a null check.
QString walkSnack(QWidget* root) {
  auto* bar = root->findChild<QLabel*>(QStringLiteral("snackBar"));
  return bar ? bar->text() : QString();
}

// Runs from the last argument of DemoPosFlow in both tests, because the transfer screens ask for
// locations as well as transfers and both sets of routes answer from the same demo store.
void installTransferWalkRoutes(TestBackend& backend, DemoStore& demo) {
  installLocationRoutes(backend, demo);
  installStockTransferRoutes(backend, demo);
}

OverlayHost* walkHost(DemoPosFlow& flow) { return OverlayHost::of(flow.root); }

// Null when there is no host, nothing on top, or something of another type on top, so a wait on it
// ends when the wanted sheet or dialog is the topmost one.
template <class T>
T* walkOverlay(DemoPosFlow& flow) {
  OverlayHost* host = walkHost(flow);
  return host ? dynamic_cast<T*>(host->topContent()) : nullptr;
}

// The text must be the whole label of an entry, since findText matches exactly by default and
// gives -1 otherwise. A failed ASSERT leaves this helper alone; the calling test runs on.
void chooseIn(CustomDropdownField<QString>* field, const QString& text) {
  QComboBox* combo = field->comboBox();
  const int at = combo->findText(text);
  ASSERT_GE(at, 0) << text.toStdString();
  // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
  // user, so the signal is sent by hand with the same index.
  combo->setCurrentIndex(at);
  emit combo->activated(at);
}

// Types into the add card's search and picks the first match by keys.
void findAndPick(DemoPosFlow& flow, TransferCreateScreen* create, const QString& text) {
  QLineEdit* search = create->addCard()->searchField()->lineEdit();
  search->setFocus();
  QTest::keyClicks(search, text);
  // Matches alone are not enough: while "smart" is being typed, the list may still show the
  // results of a shorter text. The product holder's search must equal the whole text before Return
  // picks from the list.
  ASSERT_TRUE(testui::waitUntil([&] {
    return create->addCard()->floatingList() && !create->addCard()->matches().isEmpty() &&
           flow.container->read(productProvider).state().search == text;
  }));
  // The pick is checked without a wait, so it has to be made while the key press is handled. As
  // the ASSERTs here end this helper alone, callers test HasFatalFailure afterwards.
  QTest::keyClick(search, Qt::Key_Return);
  ASSERT_TRUE(create->addCard()->selected().has_value());
}

// Each step builds on the stock and transfers the step before left in the demo store, so the steps
// cannot be reordered. Page pointers are looked up again after each change of page, since the
// router may have built a new one.
TEST(StockTransferWalk, TwoPhonesSentOnTheRoadAndReceivedWithOneLost) {
  DemoStore* demo = nullptr;
  // The first callback fills the demo pointer and the second follows it, so the store has to be
  // set up before the routes are installed. Both capture the pointer by reference, which is why it
  // is declared ahead of the flow.
  DemoPosFlow flow(
      QStringLiteral("transfer-walk"), [&demo](DemoStore& d) { demo = &d; }, {},
      [&demo](TestBackend& backend) { installTransferWalkRoutes(backend, *demo); });
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  // 1. The list, with the two on their way.
  flow.root->router().go(QStringLiteral("/stock-transfers"));
  ASSERT_TRUE(flow.at("/stock-transfers"));
  TransferListScreen* list = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow.currentPage<TransferListScreen>();
    return list && list->pendingButton() && list->pendingButton()->isVisible();
  }));
  EXPECT_EQ(list->pendingButton()->toolTip(), "Pending Incoming Transfers (2)");

  // 2. A new transfer from Main Branch to North Warehouse; "smart" finds the phone.
  QTest::mouseClick(list->newTransferButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/stock-transfers/create"));
  TransferCreateScreen* create = nullptr;
  // Source and destinations are filled in after the page opens. Choosing before the destination
  // list has its two entries would make findText miss North Warehouse.
  ASSERT_TRUE(testui::waitUntil([&] {
    create = flow.currentPage<TransferCreateScreen>();
    return create && create->sourceId() && *create->sourceId() == kWalkMain &&
           create->locationsCard()->destinationField()->comboBox()->count() == 2;
  }));
  chooseIn(create->locationsCard()->destinationField(), QStringLiteral("North Warehouse"));
  findAndPick(flow, create, QStringLiteral("smart"));
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(create->addCard()->selected()->name, "Smartphone X10");
  // The starting point for the stock check in step 6: 3 phones here, 2 sent, 1 left.
  ASSERT_TRUE(testui::waitUntil([&] { return create->addCard()->sourceStockText() == QLatin1String("3 pcs"); }));

  // 3. Two added, two serials ticked, dispatched.
  create->addCard()->quantityField()->setText(QStringLiteral("2"));
  QTest::mouseClick(create->addCard()->addButton(), Qt::LeftButton);
  // A quantity of 2 makes one line, not two; both serials are then collected on that line.
  ASSERT_EQ(create->lines().size(), 1);
  TransferItemCard* line = nullptr;
  // The line's card may not exist yet when the line does, so the cast is repeated until
  // editorOf(0) gives a TransferItemCard, and the condition itself stores it in line.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (line = qobject_cast<TransferItemCard*>(create->lineList()->editorOf(0))) != nullptr; }));
  QTest::mouseClick(line->serialChip(), Qt::LeftButton);
  SelectSerialBottomSheet* serials = nullptr;
  // Three rows agree with the 3 pcs shown as stock. Waiting for loading to end as well keeps the
  // typing below from meeting a half-filled list.
  ASSERT_TRUE(testui::waitUntil([&] {
    serials = walkOverlay<SelectSerialBottomSheet>(flow);
    return serials && !serials->loading() && serials->model()->rowCount() == 3;
  }));
  // Each serial is typed in full and ticked with Return. The field is cleared first, as text left
  // from the first serial would otherwise run together with the second and match nothing.
  for (const char* serial : {"356000000000001", "356000000000002"}) {
    QLineEdit* field = serials->searchBar()->lineEdit();
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, QString::fromLatin1(serial));
    QTest::keyClick(field, Qt::Key_Return);
  }
  QTest::mouseClick(serials->confirmButton(), Qt::LeftButton);
  // The ticked serials reach the line after the sheet is confirmed; dispatching before both are
  // there would post an incomplete serialsDispatched.
  ASSERT_TRUE(testui::waitUntil([&] { return create->lines()[0].serialsDispatched.size() == 2; }));
  testui::saveScreenshot(flow.root, QStringLiteral("transfer_walk_create"));
  QTest::mouseClick(create->dispatchButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/stock-transfers"));
  EXPECT_EQ(testui::toastText(), "Transfer TRF-0007 dispatched successfully!");
  // Exactly one POST is expected: the same request creates the transfer and sends it off, which is
  // what autoDispatch in the body stands for.
  const std::vector<RecordedRequest> posts = flow.backend.requestsTo("POST", "/api/v1/stock-transfers");
  ASSERT_EQ(posts.size(), 1U);
  const QJsonObject body = posts.front().json().toObject();
  EXPECT_EQ(body.value("fromLocationId").toString(), kWalkMain);
  EXPECT_EQ(body.value("toLocationId").toString(), kWalkNorth);
  EXPECT_TRUE(body.value("autoDispatch").toBool());
  // QJsonObject keeps its keys sorted, so the compact text is the same whatever order the screen
  // inserted them in. The serials are an array, whose order does count.
  EXPECT_EQ(
      QJsonDocument(body.value("items").toArray()).toJson(QJsonDocument::Compact),
      R"([{"productId":"prd12","quantityDispatched":2,"serialsDispatched":["356000000000001","356000000000002"]}])");
  // The count on the button goes from 2 to 3, because the transfer just dispatched is now on its
  // way too.
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow.currentPage<TransferListScreen>();
    return list && list->pendingButton() && list->pendingButton()->toolTip() == "Pending Incoming Transfers (3)";
  }));

  // 4. On the road.
  ASSERT_TRUE(testui::waitUntil([&] {
    // The new transfer has to be in row 0, since openTransfer goes by position. The count is
    // tested first so that transferAt is not asked for a row of an empty list.
    return list->listModel()->transferCount() > 0 && list->listModel()->transferAt(0).transferNumber == "TRF-0007";
  }));
  list->openTransfer(0);
  TransferDetailScreen* detail = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<TransferDetailScreen>();
    return detail && detail->shown() && detail->shown()->isDispatchedOnly() && !detail->isLoading();
  }));
  detail->confirmInTransit();
  // confirmInTransit opens a dialog first; the transfer moves on when its confirm button is
  // clicked.
  ASSERT_TRUE(testui::waitUntil([&] { return walkOverlay<TransferActionDialog>(flow) != nullptr; }));
  QTest::mouseClick(walkOverlay<TransferActionDialog>(flow)->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return walkSnack(flow.root) == "Transfer is now marked as In-Transit!"; }))
      << walkSnack(flow.root).toStdString();
  // Waited for apart from the snack bar, because the message and the reloaded transfer need not
  // arrive together, and the receive step starts from a transfer in transit.
  ASSERT_TRUE(testui::waitUntil([&] { return detail->shown()->isInTransit(); }));

  // 5. Received at North Warehouse with one serial lost.
  detail->navigateToReceive();
  TransferReceiveScreen* receive = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    receive = flow.currentPage<TransferReceiveScreen>();
    return receive && receive->lineList() && receive->lineList()->editorOf(0);
  }));
  auto* card = qobject_cast<TransferReceiveItemCard*>(receive->lineList()->editorOf(0));
  ASSERT_NE(card, nullptr);
  // Serial controls are told apart by their serial property. The click takes 356000000000002 out
  // of the received ones, and the loop stops at once because the click may replace the controls it
  // is walking over.
  for (QWidget* control : card->controls()) {
    if (control->property("serial").toString() == QLatin1String("356000000000002")) {
      QTest::mouseClick(control, Qt::LeftButton);
      break;
    }
  }
  // 2 dispatched less 1 still ticked leaves 1 missing.
  ASSERT_TRUE(testui::waitUntil([&] { return receive->totals().missing == 1; }));
  CustomDropdownField<QString>* reason = nullptr;
  // The card is fetched again on each try, as the list may have built a new one after the click,
  // and the loss field is looked for among its current controls.
  ASSERT_TRUE(testui::waitUntil([&] {
    card = qobject_cast<TransferReceiveItemCard*>(receive->lineList()->editorOf(0));
    if (!card) return false;
    for (QWidget* control : card->controls()) {
      // The role property vouches for the type here. qobject_cast is no help, since a class
      // template cannot carry Q_OBJECT.
      if (control->property("role").toString() == QLatin1String("loss"))
        reason = static_cast<CustomDropdownField<QString>*>(control);
    }
    return reason != nullptr;
  }));
  chooseIn(reason, QStringLiteral("Lost / Missing unit (Short delivered by carrier)"));
  // The entry's label is longer than the reason kept: the part in brackets is dropped, and the
  // short form is also what the request carries below.
  ASSERT_TRUE(testui::waitUntil([&] { return receive->states()[0].lossReason == "Lost / Missing unit"; }));
  ASSERT_TRUE(testui::waitUntil(
      [&] { return receive->summary()->confirmButton()->text() == "Confirm Receipt with Discrepancies (1 u)"; }));
  testui::saveScreenshot(flow.root, QStringLiteral("transfer_walk_receive"));
  QTest::mouseClick(receive->summary()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return walkOverlay<TransferActionDialog>(flow) != nullptr; }));
  QTest::mouseClick(walkOverlay<TransferActionDialog>(flow)->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] {
    return walkSnack(flow.root) == "Transfer received with 1 unit(s) logged as discrepancy.";
  })) << walkSnack(flow.root).toStdString();
  std::string received;
  // The transfer's id is not known here, so the request is found by the 8 characters of "/receive"
  // at the end of its path. The size test keeps the unsigned subtraction from wrapping on shorter
  // paths. With several matches the last one stays; with none the text is empty and the comparison
  // fails.
  for (const RecordedRequest& r : flow.backend.requests()) {
    if (r.method == "PUT" && r.path.size() > 8 && r.path.substr(r.path.size() - 8) == "/receive") received = r.body;
  }
  // The body is compared as raw text, so the order of its keys matters; reading it into a
  // QJsonObject would sort lossReason to the front.
  EXPECT_EQ(received, R"({"receivedItems":[{"productId":"prd12","quantityReceived":1,)"
                      R"("serialsReceived":["356000000000001"],"lossReason":"Lost / Missing unit"}]})");
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<TransferDetailScreen>();
    return detail && detail->shown() && detail->shown()->isPartiallyReceived();
  }));
  EXPECT_TRUE(detail->bannerText().startsWith("Partially Received with Discrepancies into North Warehouse"));
  testui::saveScreenshot(flow.root, QStringLiteral("transfer_walk_partial"));

  // 6. Main Branch holds one phone now, and the picker no longer offers the two sent.
  flow.root->router().go(QStringLiteral("/stock-transfers/create"));
  // A source of Main Branch shows that the create page is ready again; create still held the page
  // of step 2 until now.
  ASSERT_TRUE(testui::waitUntil([&] {
    create = flow.currentPage<TransferCreateScreen>();
    return create && create->sourceId() && *create->sourceId() == kWalkMain;
  }));
  findAndPick(flow, create, QStringLiteral("smart"));
  if (::testing::Test::HasFatalFailure()) return;
  // 3 less the 2 sent is 1: the lost phone does not come back to the stock of Main Branch.
  ASSERT_TRUE(testui::waitUntil([&] { return create->addCard()->sourceStockText() == QLatin1String("1 pcs"); }));
  QTest::mouseClick(create->addCard()->addButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (line = qobject_cast<TransferItemCard*>(create->lineList()->editorOf(0))) != nullptr; }));
  QTest::mouseClick(line->serialChip(), Qt::LeftButton);
  // One row is left, in step with the stock of 1, and the check below shows it is the serial that
  // was never sent.
  ASSERT_TRUE(testui::waitUntil([&] {
    serials = walkOverlay<SelectSerialBottomSheet>(flow);
    return serials && !serials->loading() && serials->model()->rowCount() == 1;
  }));
  EXPECT_EQ(serials->model()->index(0, 0).data().toString(), "356000000000003");
}

// The same demo data seen through a user tied to one branch: the source of a new transfer, the
// actions on another branch's draft and the right to receive are checked in turn. Nothing is
// changed in the store on the way.
TEST(StockTransferWalk, TheStorekeeperOfNorthWarehouse) {
  DemoStore* demo = nullptr;
  DemoPosFlow flow(
      QStringLiteral("transfer-walk-storekeeper"), [&demo](DemoStore& d) { demo = &d; }, {},
      [&demo](TestBackend& backend) { installTransferWalkRoutes(backend, *demo); });
  flow.signIn(QStringLiteral("storekeeper@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  flow.root->router().go(QStringLiteral("/stock-transfers/create"));
  ASSERT_TRUE(flow.at("/stock-transfers/create"));
  TransferCreateScreen* create = nullptr;
  // The source starts on North Warehouse here, where the owner's page starts on Main Branch; the
  // checks after it show that it cannot be changed.
  ASSERT_TRUE(testui::waitUntil([&] {
    create = flow.currentPage<TransferCreateScreen>();
    return create && create->sourceId() && *create->sourceId() == kWalkNorth;
  }));
  EXPECT_EQ(create->locationsCard()->sourceBadge(), "ASSIGNED");
  EXPECT_TRUE(create->locationsCard()->sourceLocked());

  flow.root->router().go(QStringLiteral("/stock-transfers/t3"));
  TransferDetailScreen* detail = nullptr;
  // Loading must be over before the actions are read, or a list that is empty because the page is
  // unfinished would pass for one that is empty by permission.
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<TransferDetailScreen>();
    return detail && detail->shown() && detail->shown()->isDraft() && !detail->isLoading();
  }));
  EXPECT_TRUE(detail->actionTexts().isEmpty()) << "no dispatch or cancel of a draft from Main Branch";

  flow.root->router().go(QStringLiteral("/stock-transfers"));
  TransferListScreen* list = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow.currentPage<TransferListScreen>();
    return list && list->listModel()->transferCount() == 6;
  }));
  // Rows are matched by transfer number, so the order of the list does not matter. TRF-0004 may be
  // received by this user and TRF-0002 may not; other rows are passed over.
  for (int row = 0; row < list->listModel()->transferCount(); ++row) {
    const QString number = list->listModel()->transferAt(row).transferNumber;
    if (number == QLatin1String("TRF-0004")) {
      EXPECT_TRUE(list->listModel()->isReceivable(row));
    } else if (number == QLatin1String("TRF-0002")) {
      EXPECT_FALSE(list->listModel()->isReceivable(row));
    }
  }
}

}  // namespace
