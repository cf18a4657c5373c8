/*
 * Shows the receipt card in a real router window and checks its texts, its colours, its product
 * links and its "Sync Now" button. The fixture's environment supplies the provider container, the
 * offline queue and a scripted sales server; show builds a route whose page holds the card, and
 * stop takes that window down again. Synced sales are plain models from fullSale, while unsynced
 * ones are first put in the queue by queuedSale, so that a click on the button has something to
 * send. Server replies are scripted before the click, and the toast and the queue tell how the run
 * ended.
 */
#include "features/pos/presentation/widgets/pos_detail_screen/pos_receipt_card.h"

#include "features/pos/pos_test_support.h"
#include "features/pos/presentation/providers/sync_provider.h"

#include "core/routes/app_router.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/global_keys.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/toast_card.h"
#include "support/notice_recorder.h"
#include "support/reply_gate.h"
#include "support/router_window.h"
#include "wiring/routes/unavailable_route.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using pos_test::awaitTask;
using PosReceiptCardRoute = PosSalesServer::Route;

// Twenty-four characters, well past the eight up to which an id is shown whole.
const QString kId24 = QStringLiteral("abcdef0123456789abcdef01");

// The total is before any discount, so a discounted line must set its own afterwards. No product
// id is set, which leaves the line without a link.
PosSaleItem saleLine(const QString& title, double quantity, double price) {
  PosSaleItem item;
  item.title = title;
  item.quantity = quantity;
  item.unitPrice = price;
  item.total = quantity * price;
  return item;
}

// A sale with a weighed line, a discounted line with a warranty, an order
// discount, tax, an editor and a note.
PosSaleModel fullSale(PosSaleModel sale) {
  // A queued sale keeps the number it got in the queue; only a blank model gets this one.
  if (sale.saleNumber.isEmpty()) sale.saleNumber = QStringLiteral("POS-0041");
  PosSaleItem rice = saleLine(QStringLiteral("Samba Rice"), 1.25, 240);
  rice.isWeighted = true;
  rice.productId = QStringLiteral("p1");
  PosSaleItem phone = saleLine(QStringLiteral("Phone Charger"), 2, 1500);
  phone.lineDiscount = 100;
  // The discount is per item: 2 x 1500 is 3000, less 2 x 100 gives 2800.
  phone.total = 2800;
  phone.isWarrantyIncluded = true;
  phone.warrantyDurationDays = 365;
  phone.warrantyExpiresAt = QDateTime(QDate(2027, 4, 5), QTime(10, 0), Qt::UTC);
  PosSaleItem bag = saleLine(QStringLiteral("Shopping Bag"), 1, 20);
  sale.items = {rice, phone, bag};
  // The amounts must agree with the lines, as the summary is checked against them: 300 + 2800 + 20
  // is 3120, less the order discount of 120 leaves 3000. Tax at 7.5% of that is 225, which makes
  // 3225, and 5000 tendered returns 1775.
  sale.subtotal = 3120;
  sale.discountAmount = 120;
  sale.taxRate = 7.5;
  sale.taxAmount = 225;
  sale.grandTotal = 3225;
  sale.amountTendered = 5000;
  sale.change = 1775;
  sale.customerName = QStringLiteral("Kamala Jayawardena");
  sale.createdAt = QDateTime(QDate(2026, 1, 5), QTime(16, 0), Qt::UTC);
  sale.createdById = kId24;
  // Nine characters, one past the limit, so the card shows it as "fedcba...".
  sale.editedById = QStringLiteral("fedcba987");
  sale.editedAt = QDateTime(QDate(2026, 1, 6), QTime(4, 30), Qt::UTC);
  sale.locationName = QStringLiteral("Colombo Main");
  sale.note = QStringLiteral("Customer will collect the second charger on Friday.");
  return sale;
}

class ReceiptCardTest : public ::testing::Test {
 protected:
  // The queue's holder is up and its first run over, so that only the card's
  // "Sync Now" sends the sales the tests queue.
  ReceiptCardTest() {
    SyncNotifier& sync = env.container->read(syncNotifierProvider);
    // Gives the first run time to begin; without it the wait below could see an idle notifier
    // before the run has started.
    QTest::qWait(20);
    EXPECT_TRUE(testui::waitUntil([&] { return !sync.isRunning(); }));
  }
  ~ReceiptCardTest() override { stop(); }

  // The card on a test page of its own, over the app's page for product links.
  PosReceiptCard* show(PosSaleModel sale, int width = 720, bool dark = false) {
    // Takes down the window of an earlier call, so that a test can show several cards in turn and
    // the navigator key is not shared by two routers. A card returned earlier is gone after this.
    stop();
    RouterConfig config;
    config.initialLocation = QStringLiteral("/test/receipt-card");
    config.navigatorKey = &appNavigatorKey;
    // The sale and the theme flag are captured by value because the router builds the page after
    // this call's arguments may have gone. The fixture itself is captured for the refresh counter.
    config.routes.push_back(AppRoute(QStringLiteral("/test/receipt-card"), [this, sale, dark](const PageContext& c) {
      auto* page = new QScrollArea;
      page->setWidgetResizable(true);
      page->setFrameShape(QFrame::NoFrame);
      auto* inner = new QWidget;
      auto* column = new QVBoxLayout(inner);
      column->setContentsMargins(16, 16, 16, 16);
      column->addWidget(new PosReceiptCard(
          c.container, c.router, sale, QStringLiteral("LKR"), [this] { ++refreshes; }, dark, inner));
      column->addStretch(1);
      page->setWidget(inner);
      return page;
    }));
    // Gives a product link somewhere to go, so that a test can read the new location.
    config.routes.push_back(unavailableRoute("/products/:id", "Product Details"));
    router = std::make_unique<AppRouter>(std::move(config));
    QWidget* view = nullptr;
    root = testui::routerWindow(*router, *env.container, QSize(width, 1500), dark, &view);
    // Attached before the window is shown, so that the card's toasts have a host in this window.
    appOverlayHostKey.attach(new OverlayHost(view));
    root->show();
    EXPECT_TRUE(testui::waitUntil([&] { return card() != nullptr; }));
    settle();
    return card();
  }
  void stop() {
    // The order matters: the toast goes while its window still exists, and the window goes before
    // the router it was built on. Handling events last lets pending deletions and updates run
    // before the next window. Calling this with nothing shown is fine, as both pointers are then
    // empty.
    AppToast::dismiss();
    root.reset();
    router.reset();
    QApplication::processEvents();
  }
  // Null without a router or while the page holds no card, which is what show waits on.
  PosReceiptCard* card() const { return testui::findOnPage<PosReceiptCard>(router ? router->currentPage() : nullptr); }
  static void settle(int ms = 60) {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QTest::qWait(ms);
  }
  void shot(const QString& name) {
    testui::waitForRest(root.get(), 1000);
    // The window as tall as the card, so the whole card is in the picture.
    root->resize(root->width(), card()->height() + 32);
    testui::saveRestingScreenshot(root.get(), name);
  }
  static QString toast() { return testui::toastText(); }

  // A sale as the queue holds it.
  PosSaleModel queuedSale(const QString& localId) {
    // The entry is read back from the queue under the same local id, so the card's sale and the
    // queued one are the same sale to the sync run.
    env.queueSale(localId);
    return PosSaleModel::fromUnsyncedQueue(env.entry(localId));
  }

  pos_test::SignedInPosEnv env;
  std::unique_ptr<AppRouter> router;
  std::unique_ptr<QWidget> root;
  // Counts calls of the callback given to the card. It is not reset by show, so it adds up over a
  // whole test.
  int refreshes = 0;
};

TEST(ReceiptCardNamesTest, IdsWithoutNamesAreShortenedPastEightCharacters) {
  UserModel me;
  me.id = QStringLiteral("u1");
  me.fullName = QStringLiteral("Nimal Perera");
  struct Case {
    std::optional<QString> id;
    std::optional<QString> name;
    QString created;
    std::optional<QString> edited;
  };
  // A name on the sale wins over the id, and the signed-in user's id gives that user's name.
  // Otherwise eight characters stay whole and nine are cut to six plus dots. With neither id nor
  // name the creator is still "Cashier", but there is no editor at all.
  const Case cases[] = {
      {kId24, std::nullopt, QStringLiteral("Cashier (abcdef...)"), QStringLiteral("User (abcdef...)")},
      {QStringLiteral("abcdef01"), std::nullopt, QStringLiteral("abcdef01"), QStringLiteral("abcdef01")},
      {QStringLiteral("abcdef012"), std::nullopt, QStringLiteral("Cashier (abcdef...)"),
       QStringLiteral("User (abcdef...)")},
      {QStringLiteral("u1"), std::nullopt, QStringLiteral("Nimal Perera"), QStringLiteral("Nimal Perera")},
      {kId24, QStringLiteral("Sunil"), QStringLiteral("Sunil"), QStringLiteral("Sunil")},
      {std::nullopt, std::nullopt, QStringLiteral("Cashier"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.value_or(QStringLiteral("(none)")).toStdString());
    PosSaleModel sale;
    sale.createdById = c.id;
    sale.createdByName = c.name;
    sale.editedById = c.id;
    sale.editedByName = c.name;
    EXPECT_EQ(PosReceiptCard::createdByName(sale, me), c.created);
    EXPECT_EQ(PosReceiptCard::editedByName(sale, me), c.edited);
  }
  // The signed-in user without a name.
  PosSaleModel sale;
  sale.createdById = QStringLiteral("u1");
  sale.editedById = QStringLiteral("u1");
  me.fullName.clear();
  // The id matches the signed-in user but the name is empty, so the general word is shown and not
  // the short id "u1".
  EXPECT_EQ(PosReceiptCard::createdByName(sale, me), "Cashier");
  EXPECT_EQ(PosReceiptCard::editedByName(sale, me), "Editor");
}

TEST_F(ReceiptCardTest, PaymentStatusChipAndTheLinesAsShown) {
  struct Case {
    QString status;
    QString chip;
    QColor colour;
  };
  // The second case differs from the first only in its capital letter, and must give the same chip
  // text and colour.
  for (const Case& c : {Case{QStringLiteral("paid"), QStringLiteral("PAID"), Tokens::light().success},
                        Case{QStringLiteral("Paid"), QStringLiteral("PAID"), Tokens::light().success},
                        Case{QStringLiteral("partial"), QStringLiteral("PARTIAL"), Tokens::light().warning}}) {
    PosSaleModel sale;
    sale.saleNumber = QStringLiteral("POS-0041");
    sale.paymentStatus = WireStatus<SalePaymentStatus>::fromWire(c.status);
    sale.items = {saleLine(QStringLiteral("Tea"), 1, 100)};
    PosReceiptCard* shown = show(sale);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->statusChipText(), c.chip);
    EXPECT_EQ(shown->statusChipColor(), c.colour);
    EXPECT_FALSE(shown->showsNotSynced());  // synced: no amber chip, no banner
    EXPECT_EQ(shown->syncButton(), nullptr);
    EXPECT_EQ(shown->itemCountText(), "1 item");
  }

  PosReceiptCard* shown = show(fullSale(PosSaleModel{}));
  EXPECT_EQ(shown->itemCountText(), "3 items");
  // 16:00 UTC is 21:30 in Sri Lanka, whatever the machine's zone.
  auto* date = shown->findChild<QLabel*>(QStringLiteral("receiptDate"));
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->text(), "05 Jan 2026, 09:30 PM");
  QAbstractItemModel* lines = shown->linesModel();
  ASSERT_EQ(lines->rowCount(), 3);
  const auto text = [&](int row, int role) { return lines->index(row, 0).data(role).toString(); };
  // These offsets must follow the order of the line model's own roles; a role added in between
  // there shifts the ones after it.
  const int name = Qt::UserRole + 1, detail = name + 1, discount = name + 2, total = name + 3, chip = name + 4,
            warranty = name + 5;
  EXPECT_EQ(text(0, chip), "SCALE");
  // Weighed quantities show three decimals, so 1.25 becomes 1.250.
  EXPECT_EQ(text(0, detail), "1.250 kg x Rs. 240.00 / kg");
  // The number is the row plus one, and 365 days read as one year.
  EXPECT_EQ(text(1, name), "2) Phone Charger (1 Year Warranty)");
  EXPECT_EQ(text(1, discount), "Discount: Rs. 100.00 / item");
  EXPECT_EQ(text(1, warranty), "Warranty until 05 Apr 2027");
  EXPECT_EQ(text(1, total), "Rs. 2,800.00");
  EXPECT_TRUE(text(2, chip).isEmpty());
  EXPECT_TRUE(text(2, discount).isEmpty());
  const QList<QPair<QString, QString>> expected{
      {"Gross Subtotal", "Rs. 3,320.00"}, {"Item Discounts", "-Rs. 200.00"},   {"Order Discount", "-Rs. 120.00"},
      {"Total Discounts", "-Rs. 320.00"}, {"Tax (7.5%)", "Rs. 225.00"},        {"Grand Total", "Rs. 3,225.00"},
      {"Payment Method", "CASH"},         {"Amount Tendered", "Rs. 5,000.00"}, {"Change Returned", "Rs. 1,775.00"}};
  // Gross is the subtotal with the item discounts put back: 3120 + 2 x 100 is 3320. Both discounts
  // together are 200 + 120 = 320, and 3320 - 320 + 225 gives the grand total. The sale sets no
  // payment method, so "CASH" is the model's default.
  EXPECT_EQ(shown->summaryRows(), expected);
  EXPECT_EQ(shown->createdByText(), "Cashier (abcdef...)");
  EXPECT_EQ(shown->editedByText(), "User (fedcba...)");
  shot(QStringLiteral("pos_receipt_card_synced_720_light"));
}

TEST_F(ReceiptCardTest, AProductLineOpensItsProductAndOtherLinesDoNothing) {
  PosReceiptCard* shown = show(fullSale(PosSaleModel{}));
  auto* view = static_cast<FitListView*>(shown->linesView());
  // The bag in row 2 has no product id. The wait after the click leaves time for a wrong
  // navigation to show before the location is checked; the rice in row 0 then opens p1.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->rowRect(2).center());
  settle();
  EXPECT_EQ(router->location(), "/test/receipt-card");
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->rowRect(0).center());
  EXPECT_TRUE(testui::waitUntil([&] { return router->location() == QStringLiteral("/products/p1"); }));
}

// The sale went through, another one stayed queued: the verdict is this sale's.
TEST_F(ReceiptCardTest, SyncNowIsJudgedByThisSale) {
  // Queued first, so L1 is also sent first once the run falls back to single sales.
  env.queueSale(QStringLiteral("L1"));
  PosReceiptCard* shown = show(fullSale(queuedSale(QStringLiteral("L2"))));
  ASSERT_TRUE(shown->showsNotSynced());
  QPushButton* sync = shown->syncButton();
  ASSERT_NE(sync, nullptr);
  EXPECT_EQ(sync->text(), "Sync Now");
  EXPECT_TRUE(sync->isEnabled());
  auto batchAnswer = ReplyGate::make();
  // The batch is refused, which makes the run send the sales one at a time. The gate holds that
  // refusal back, keeping the run open long enough to check the button's busy state. Only one
  // create reply is scripted: L1 takes it and fails, and L2 gets the server's normal answer.
  env.server.script(PosReceiptCardRoute::batch, {.status = 503, .message = "Busy", .gate = batchAnswer});
  env.server.script(PosReceiptCardRoute::create, {.status = 503, .message = "Busy"});  // L1, first in the queue
  QTest::mouseClick(sync, Qt::LeftButton);
  EXPECT_EQ(toast(), "Syncing offline bills with server...");
  ASSERT_TRUE(testui::waitUntil([&] { return sync->text() == QStringLiteral("Syncing..."); }));
  EXPECT_FALSE(sync->isEnabled());
  testui::saveScreenshot(root.get(), QStringLiteral("pos_receipt_card_syncing_720_light"));
  QTest::mouseClick(sync, Qt::LeftButton);  // ignored while the run lasts
  batchAnswer->open();
  ASSERT_TRUE(
      testui::waitUntil([&] { return toast() == QStringLiteral("Bill synced to server successfully!"); }, 10000));
  // One refresh for two clicks, as the click made during the run started nothing.
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(env.server.salesWithLocalId(QStringLiteral("L2")), 1);
  // L1 is still waiting, so the success message cannot have come from an empty queue.
  EXPECT_TRUE(env.queue().containsKey(QStringLiteral("L1")));
  EXPECT_EQ(sync->text(), "Sync Now");
  EXPECT_TRUE(sync->isEnabled());
}

TEST_F(ReceiptCardTest, SyncNowReportsARefusalOrNoConnection) {
  PosReceiptCard* shown = show(queuedSale(QStringLiteral("R1")));
  env.server.script(PosReceiptCardRoute::batch, {.status = 503, .message = "Busy"});
  // A 400 is the server's verdict on this bill, so its message is shown to the user. The 503
  // scripted for the second click counts as not reaching the server, and its message is left out
  // of the toast.
  env.server.script(PosReceiptCardRoute::create, {.status = 400, .message = "Duplicate serial number IMEI-1"});
  QTest::mouseClick(shown->syncButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::waitUntil(
      [&] { return toast() == QStringLiteral("The server refused this bill: Duplicate serial number IMEI-1"); }));
  // Refused before, so only a user's sync sends it again: this one does.
  env.server.script(PosReceiptCardRoute::batch, {.status = 503, .message = "Busy"});
  env.server.script(PosReceiptCardRoute::create, {.status = 503, .message = "Service Unavailable"});
  QTest::mouseClick(shown->syncButton(), Qt::LeftButton);
  EXPECT_TRUE(
      testui::waitUntil([&] { return toast() == QStringLiteral("Could not reach server. Check your connection."); }));
  // Each click sends the sale twice, once in the batch and once alone after the batch has failed:
  // 2 x 2 is 4. Neither failure calls the refresh callback.
  EXPECT_EQ(env.server.requestsCarrying(QStringLiteral("R1")), 4);
  EXPECT_EQ(refreshes, 0);
}

TEST_F(ReceiptCardTest, Screenshots) {
  for (const bool dark : {false, true}) {
    for (const int width : {720, 375}) {
      // The four pictures share one queue, so the theme and the width go into the local id to keep
      // the entries apart, such as S0720 for light at 720 and S1375 for dark at 375.
      const PosSaleModel sale = fullSale(queuedSale(QStringLiteral("S%1%2").arg(dark).arg(width)));
      show(sale, width, dark);
      shot(QStringLiteral("pos_receipt_card_offline_%1_%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
}

}  // namespace
