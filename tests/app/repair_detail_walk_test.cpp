// A repair job worked on as the demo owner does it, through the real root view
// against the demo back end at 1440 × 900: from the menu to Nimal Perera's job
// in two columns, a balance collected from the till, the tablet marked
// repaired from its status menu, and the job turned into an invoice draft that
// is saved with the job's id.

#include "features/invoices/presentation/screens/invoice_create_screen.h"
#include "features/invoices/presentation/screens/invoice_step2_screen.h"
#include "features/invoices/presentation/screens/invoice_step3_screen.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/repairs/presentation/screens/repair_detail_screen.h"
#include "features/repairs/presentation/screens/repairs_screen.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_badges.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_header.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_items_card.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_detail_views.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_notes_cards.h"
#include "features/repairs/presentation/widgets/repairs_screen/repair_job_list.h"

#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "pos_flow_support.h"
#include "repair_walk_steps.h"
#include "support/overlay_probe.h"
#include "support/walk_steps.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QMenu>
#include <QPushButton>

namespace {

using posflow::DemoPosFlow;

// Reads a recorded body as a JSON object. A body that is not an object gives an empty one, so the
// lookups return empty strings or zeros and the comparisons fail without a crash.
QJsonObject repairWalkBody(const RecordedRequest& r) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
}

// The stages share one job: the collection lowers its balance, the status change touches its
// second device, and the invoice draft is made from it. Most steps check both the request that
// reached the back end and what the page then shows.
TEST(RepairDetailWalkTest, CollectionDeviceStatusAndTheInvoiceDraft) {
  DemoPosFlow flow(QStringLiteral("walk-repair-detail"));
  // The routes are installed before signing in, so they are in place when the pages start to load.
  installInvoiceRoutes(flow.backend, flow.demo);
  installQuotationRoutes(flow.backend, flow.demo);
  installRepairRoutes(flow.backend, flow.demo);
  installCashAccountRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  // 1. "Repairs" in the menu, then Nimal Perera's job: two columns.
  RepairDetailScreen* screen = repairwalk::openFromTheMenu(flow, QStringLiteral("REP-0020"), "/repairs/rep-demo-20");
  // The helper reports its failure without ending the test and returns null, so the walk has to be
  // stopped here.
  ASSERT_NE(screen, nullptr);
  // Waits until the job is shown and neither the job nor its history is loading. It captures
  // screen by reference and fetches the page again on each poll, so screen is current afterwards.
  // It returns a bool, which the caller must assert.
  const auto onContent = [&] {
    return testui::waitUntil([&] {
      screen = flow.currentPage<RepairDetailScreen>();
      return screen && screen->shownBody() == QLatin1String("content") && !screen->state().isLoading &&
             !screen->state().isHistoryLoading;
    });
  };
  ASSERT_TRUE(onContent());
  ASSERT_TRUE(screen->view()->isWide());
  // Counted after the history has loaded; a number taken earlier could be too low and spoil the
  // comparison after the payment.
  const qsizetype entriesBefore = screen->state().history.size();
  testui::saveScreenshot(flow.root, QStringLiteral("repair_detail_walk_job"));

  // 2. The balance collected: 1,500 in cash from the till.
  QTest::mouseClick(screen->view()->actionButton(QStringLiteral("Record Balance Collection")), Qt::LeftButton);
  CustomTextField* amount = nullptr;
  // The dialog is an overlay that may not be open yet, so its top widget is checked for null
  // before the amount field is searched by object name.
  ASSERT_TRUE(testui::waitUntil([&] {
    QWidget* top = testui::overlayTop(flow.root);
    return top && (amount = top->findChild<CustomTextField*>(QStringLiteral("repairMoneyAmount"))) != nullptr;
  }));
  // The dialog suggests the whole balance; 1,500 of it is collected, which leaves the 3,500
  // checked below.
  EXPECT_EQ(amount->text(), "5000.00");
  testui::retype(amount, QStringLiteral("1500"));
  // Return records it.
  QTest::keyClick(amount->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return flow.backend.count("POST", "/api/v1/repairs/rep-demo-20/pay") == 1; }));
  const QJsonObject pay = repairWalkBody(flow.backend.requestsTo("POST", "/api/v1/repairs/rep-demo-20/pay").front());
  // keys() returns the names sorted, so the expected list is alphabetical, and an extra or missing
  // field fails the comparison.
  EXPECT_EQ(pay.keys(), (QStringList{"amount", "cashSource", "paymentDate", "paymentMethod"}));
  EXPECT_EQ(pay.value("amount").toDouble(), 1500);
  EXPECT_EQ(pay.value("paymentMethod").toString(), "Cash");
  EXPECT_EQ(pay.value("cashSource").toString(), "TILL");
  // The time depends on when the test runs, so its UTC mark is checked and not its value.
  EXPECT_TRUE(pay.value("paymentDate").toString().endsWith('Z'));
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Recorded payment of Rs. 1,500.00")));
  ASSERT_TRUE(onContent());
  // The balance stays empty when no row has that label, so the comparison after the loop fails
  // instead of passing unnoticed.
  QString balance;
  for (const auto& [label, value] : screen->view()->paymentTabs()->summaryRows()) {
    if (label == QLatin1String("Balance Due")) balance = value;
  }
  EXPECT_EQ(balance, "Rs. 3,500.00");
  // One payment must add one entry to the history; it is waited for, since the entry may come
  // later than the new balance.
  ASSERT_TRUE(testui::waitUntil([&] { return screen->state().history.size() == entriesBefore + 1; }));

  // 3. The tablet's status menu: "repaired".
  RepairItemCard* tablet = screen->view()->itemsCard()->card(1);
  ASSERT_NE(tablet, nullptr);
  QTest::mouseClick(tablet->header()->statusBadge(), Qt::LeftButton);
  QMenu* menu = nullptr;
  // The menu is a child of the badge, found by object name; it must also be visible, as the object
  // can exist before it opens.
  ASSERT_TRUE(testui::waitUntil([&] {
    menu = tablet->header()->statusBadge()->findChild<QMenu*>(QStringLiteral("deviceStatusMenu"));
    return menu && menu->isVisible();
  }));
  // The entry is found by its data and not by its label. If none matches, nothing is sent and the
  // wait for the PATCH fails.
  for (QAction* a : menu->actions()) {
    if (a->data().toString() == QLatin1String("repaired")) a->trigger();
  }
  // card(1) counts from zero, so the request must name the second device, whose id ends in d2.
  const std::string statusPath = "/api/v1/repairs/rep-demo-20/items/rep-demo-20-d2/status";
  ASSERT_TRUE(testui::waitUntil([&] { return flow.backend.count("PATCH", statusPath) == 1; }));
  // The body is compared as text, so an added field, or even a space, fails it.
  EXPECT_EQ(flow.backend.requestsTo("PATCH", statusPath).front().body, R"({"status":"repaired"})");
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Item status updated to REPAIRED")));
  // The job must have settled again before it is converted, so that the draft starts from its
  // state after the status change.
  ASSERT_TRUE(onContent());

  // 4. "Convert to Invoice": five lines, the down-payment last; saved with the job's id.
  QTest::mouseClick(screen->view()->actionButton(QStringLiteral("Convert to Invoice")), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/invoices/create"));
  InvoiceCreateScreen* invoice = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (invoice = flow.currentPage<InvoiceCreateScreen>()) != nullptr; }));
  // The job's draft has no id yet: a new invoice, not an edit.
  EXPECT_EQ(invoice->title(), "New Invoice");
  InvoiceStep2Screen* form = invoice->formPage();
  // The size is asserted before the lines are read, because at() and last() need the entries to
  // exist.
  ASSERT_TRUE(testui::waitUntil([&] { return form->items().size() == 5; }));
  EXPECT_EQ(form->items().at(0).title, "iPhone 12");
  EXPECT_DOUBLE_EQ(form->items().at(0).unitPrice, 1500);
  EXPECT_EQ(form->items().at(2).title, "Screen Assembly");
  EXPECT_EQ(form->items().last().title, "Down Payment Received");
  // The down-payment is a line with a negative price, so adding up the lines deducts it.
  EXPECT_DOUBLE_EQ(form->items().last().unitPrice, -2500);
  testui::saveScreenshot(flow.root, QStringLiteral("repair_detail_walk_invoice_draft"));
  QTest::mouseClick(form->previewButton(), Qt::LeftButton);
  // The step number can change while the pages are still sliding; waiting for the slide to end
  // keeps the click on "save" from meeting a moving page.
  ASSERT_TRUE(testui::waitUntil([&] { return invoice->currentStep() == 1 && invoice->pageSlide() == nullptr; }));
  QTest::mouseClick(invoice->previewPage()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return flow.backend.count("POST", "/api/v1/invoices") == 1; }));
  const QJsonObject saved = repairWalkBody(flow.backend.requestsTo("POST", "/api/v1/invoices").front());
  // The job's id has to survive from the draft through the form and the preview, as it links the
  // saved invoice to the repair.
  EXPECT_EQ(saved.value("repairId").toString(), "rep-demo-20");
  EXPECT_EQ(saved.value("items").toArray().size(), 5);
}

}  // namespace
