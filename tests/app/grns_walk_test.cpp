// The goods received notes walked as the demo owner and the stores clerk meet
// them, through the real root view against the demo back end at 1440 x 900: from
// the menu to the list, its payment filter, sort and totals, the approval queue,
// an approval and (on a fresh back end) a rejection, and the clerk kept off the
// queue.

#include "features/grn/domain/repositories/grn_repository.h"
#include "features/grn/presentation/screens/grn_approval_screen.h"
#include "features/grn/presentation/screens/grns_screen.h"
#include "features/grn/presentation/utils/grn_list_texts.h"
#include "features/grn/presentation/widgets/grn_filter_bar.h"
#include "features/grn/presentation/widgets/grn_list_model.h"
#include "features/grn/presentation/widgets/reject_grn_sheet.h"

#include "core/errors/app_exception.h"
#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_pill_button.h"
#include "core/widgets/busy_icon_button.h"
#include "core/widgets/custom_text_field.h"
#include "pos_flow_support.h"
#include "support/dropdown_steps.h"
#include "support/task_result.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

using posflow::DemoPosFlow;

// A flow whose back end also serves the suppliers and the notes.
std::unique_ptr<DemoPosFlow> grnsWalkFlow(const QString& folder) {
  auto demo = std::make_shared<DemoStore*>(nullptr);
  auto flow = std::make_unique<DemoPosFlow>(
      folder, [demo](DemoStore& store) { *demo = &store; }, std::vector<Override>{},
      [demo](TestBackend& backend) {
        installLocationRoutes(backend, **demo);
        installVendorRoutes(backend, **demo);
        installGrnRoutes(backend, **demo);
      });
  flow->root->resize(1440, 900);
  return flow;
}

QString grnsWalkSnack(QWidget* root) {
  auto* bar = root->findChild<QLabel*>(QStringLiteral("snackBar"));
  return bar ? bar->text() : QString();
}

QPushButton* grnsWalkOverlayButton(const DemoPosFlow& flow, const QString& name) {
  OverlayHost* host = OverlayHost::of(flow.root);
  QWidget* top = host ? host->topContent() : nullptr;
  if (!top) return nullptr;
  for (QPushButton* b : top->findChildren<QPushButton*>()) {
    if (b->isVisible() && b->accessibleName() == name) return b;
  }
  return nullptr;
}

bool grnsWalkCardSays(GrnApprovalScreen* queue, const QString& start) {
  if (!queue || queue->cards().isEmpty()) return false;
  for (QLabel* l : queue->cards().front()->findChildren<QLabel*>()) {
    if (l->isVisible() && l->text().startsWith(start)) return true;
  }
  return false;
}

GrnApprovalScreen* grnsWalkQueue(DemoPosFlow& flow) {
  GrnApprovalScreen* queue = nullptr;
  const bool shown = testui::waitUntil([&] {
    queue = flow.currentPage<GrnApprovalScreen>();
    return queue && queue->shownBody() == QLatin1String("list") && queue->cards().size() == 1;
  });
  return shown ? queue : nullptr;
}

TEST(GrnsWalkTest, TheOwnerFiltersTheListAndApprovesTheWaitingNote) {
  std::unique_ptr<DemoPosFlow> flow = grnsWalkFlow(QStringLiteral("walk-grns"));
  flow->signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  // 1. The menu opens the list: the first page, numbered 20 down, and the one waiting.
  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (entry = posflow::entryNamed(*flow, QStringLiteral("Goods Received (GRN)"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow->at("/grns"));
  GrnsScreen* list = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow->currentPage<GrnsScreen>();
    return list && list->shownBody() == QLatin1String("list");
  }));
  EXPECT_EQ(flow->backend.requestsTo("GET", "/api/v1/grns").front().query, "page=1&limit=20");
  ASSERT_EQ(list->listModel()->noteCount(), 20);
  EXPECT_EQ(list->listModel()->index(0).data(GrnListModel::RowNumberRole).toInt(), 20);
  EXPECT_EQ(list->listModel()->index(19).data(GrnListModel::RowNumberRole).toInt(), 1);
  ASSERT_NE(list->approvalsButton(), nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return list->approvalsButton()->property("badge").toInt() == 1; }));
  testui::saveRestingScreenshot(flow->root, QStringLiteral("grns_walk_list"));

  // 2. Overdue: the part-paid GRN-0027 (its balance in red) and GRN-0012; then the highest due first; then clear.
  GrnFilterBar* bar = list->filterBar();
  testui::chooseFromDropdown(bar->paymentChip(), QStringLiteral("Overdue"));
  const auto lastQuery = [&] { return flow->backend.requestsTo("GET", "/api/v1/grns").back().query; };
  ASSERT_TRUE(testui::waitUntil([&] {
    return lastQuery() == "page=1&limit=20&paymentStatus=OVERDUE" && list->shownBody() == QLatin1String("list") &&
           list->listModel()->noteCount() == 2 && bar->dueButton()->text() == QLatin1String("Total Due: Rs. 8,750.00");
  }));
  const GrnModel partial = list->listModel()->noteAt(0);
  EXPECT_EQ(partial.grnNumber, "GRN-0027");
  EXPECT_EQ(GrnListText::paymentBadge(partial, false).text, "PARTIAL");
  EXPECT_EQ(GrnListText::balanceColor(partial, false, QDateTime::currentDateTime()),
            StatusLooks::color(StatusRole::danger, false));
  EXPECT_EQ(GrnListText::paymentBadge(list->listModel()->noteAt(1), false).text, "OVERDUE");
  testui::chooseFromDropdown(bar->sortChip(), QStringLiteral("Highest Due"));
  ASSERT_TRUE(
      testui::waitUntil([&] { return lastQuery() == "page=1&limit=20&paymentStatus=OVERDUE&sortBy=balance_desc"; }));
  ASSERT_TRUE(testui::waitUntil([&] {
    return list->shownBody() == QLatin1String("list") && list->listModel()->noteCount() == 2 &&
           list->listModel()->noteAt(0).grnNumber == QLatin1String("GRN-0027");
  }));
  testui::saveRestingScreenshot(flow->root, QStringLiteral("grns_walk_overdue"));
  QTest::mouseClick(bar->clearButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return lastQuery() == "page=1&limit=20"; }));

  // 3. The queue: the waiting note's card.
  QTest::mouseClick(list->approvalsButton(), Qt::LeftButton);
  ASSERT_TRUE(flow->at("/grns/approvals"));
  GrnApprovalScreen* queue = grnsWalkQueue(*flow);
  ASSERT_NE(queue, nullptr);
  testui::waitForRest(flow->root, 1000);
  EXPECT_EQ(flow->backend.requestsTo("GET", "/api/v1/grns/pending-approvals").back().query, "page=1&limit=20");
  for (const char* text : {"PENDING REVIEW", "Rs. 1,234.50", "Supplier: Demo Supplies", "Submitted by Saman Kumara (",
                           "Cash Drawer Payout: Rs. 12.50"}) {
    EXPECT_TRUE(testui::waitUntil([&] { return grnsWalkCardSays(queue, QString::fromUtf8(text)); })) << text;
  }
  testui::saveRestingScreenshot(flow->root, QStringLiteral("grns_walk_queue"));

  // 4. Approve & Commit: the approval, its message, the empty queue, and no badge back on the list.
  QTest::mouseClick(queue->cardButton(0, QStringLiteral("Approve")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return grnsWalkOverlayButton(*flow, "Approve & Commit") != nullptr; }));
  QTest::mouseClick(grnsWalkOverlayButton(*flow, "Approve & Commit"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return grnsWalkSnack(flow->root) == QLatin1String("GRN GRN-0029 approved successfully!"); }, 10000))
      << grnsWalkSnack(flow->root).toStdString();
  const auto approvals = flow->backend.requestsTo("PUT", "/api/v1/grns/grn29/approve");
  ASSERT_EQ(approvals.size(), 1U);
  EXPECT_EQ(approvals[0].body, R"({"notes":"Approved by Owner"})");
  ASSERT_TRUE(testui::waitUntil([&] { return queue->shownBody() == QLatin1String("empty"); }));
  testui::saveRestingScreenshot(flow->root, QStringLiteral("grns_walk_caught_up"));
  flow->root->router().pop();
  ASSERT_TRUE(flow->at("/grns"));
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow->currentPage<GrnsScreen>();
    return list && list->approvalsButton() && list->approvalsButton()->property("badge").toInt() == 0;
  }));
}

TEST(GrnsWalkTest, TheOwnerRejectsWithAReasonAndTheClerkIsKeptOffTheQueue) {
  {
    // 5. A fresh back end: the reason goes with the rejection.
    std::unique_ptr<DemoPosFlow> flow = grnsWalkFlow(QStringLiteral("walk-grns-reject"));
    flow->signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
    if (::testing::Test::HasFatalFailure()) return;
    flow->root->router().go(QStringLiteral("/grns/approvals"));
    ASSERT_TRUE(flow->at("/grns/approvals"));
    GrnApprovalScreen* queue = grnsWalkQueue(*flow);
    ASSERT_NE(queue, nullptr);
    // Once the page has come to rest (its transition ended), a tap reaches it.
    testui::waitForRest(flow->root, 1000);
    QTest::mouseClick(queue->cardButton(0, QStringLiteral("Reject")), Qt::LeftButton);
    RejectGrnSheet* sheet = nullptr;
    ASSERT_TRUE(testui::waitUntil([&] {
      OverlayHost* host = OverlayHost::of(flow->root);
      return (sheet = host ? dynamic_cast<RejectGrnSheet*>(host->topContent()) : nullptr) != nullptr;
    }));
    sheet->reasonField()->input()->setFocus();
    QTest::keyClicks(sheet->reasonField()->input(), QStringLiteral("Damaged cartons"));
    testui::saveRestingScreenshot(flow->root, QStringLiteral("grns_walk_reject_sheet"));
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(
        testui::waitUntil([&] { return grnsWalkSnack(flow->root) == QLatin1String("GRN GRN-0029 rejected."); }, 10000))
        << grnsWalkSnack(flow->root).toStdString();
    const auto rejections = flow->backend.requestsTo("PUT", "/api/v1/grns/grn29/reject");
    ASSERT_EQ(rejections.size(), 1U);
    EXPECT_EQ(rejections[0].body, R"({"rejectionNote":"Damaged cartons"})");
  }
  // 6. The stores clerk records notes but does not approve them: a typed
  // "/grns/approvals" lands on home.
  std::unique_ptr<DemoPosFlow> flow = grnsWalkFlow(QStringLiteral("walk-grns-clerk"));
  flow->signIn(QStringLiteral("stores@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  flow->root->router().go(QStringLiteral("/grns"));
  ASSERT_TRUE(flow->at("/grns"));
  GrnsScreen* list = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow->currentPage<GrnsScreen>();
    return list && list->shownBody() == QLatin1String("list");
  }));
  EXPECT_EQ(list->approvalsButton(), nullptr);
  flow->root->router().go(QStringLiteral("/grns/approvals"));
  ASSERT_TRUE(flow->at("/"));
  // Nor does the back end take an approval from the clerk.
  try {
    (void)tasktest::awaitTask(flow->container->read(grnRepositoryProvider).approveGRN("grn29", "x"));
    ADD_FAILURE() << "the clerk's approval was taken";
  } catch (const ApiException& e) {
    EXPECT_EQ(e.message(), "You do not have permission to approve GRNs");
  }
}

}  // namespace
