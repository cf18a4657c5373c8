// Devices between the shop and its workshop, in one walk through the real root
// view against the demo back end at 1440 × 900, as the demo owner: Nimal
// Perera's iPhone sent to Kandy Workshop from her job; at that branch, the
// workshop inbox confirms it in and sends the repaired REP-0023 back to the
// Main Branch; then the surface on its way (REP-0021) is received from its
// transfer history.

#include "features/navigation/presentation/screens/main_navigation_shell.h"
#include "features/navigation/presentation/widgets/navigation_branch_indicator.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/navigation/presentation/widgets/navigation_sidebar.h"
#include "features/repairs/presentation/screens/repair_detail_screen.h"
#include "features/repairs/presentation/screens/repairs_screen.h"
#include "features/repairs/presentation/screens/workshop_inbox_screen.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_header.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_detail_views.h"
#include "features/repairs/presentation/widgets/repair_location_pickers.h"
#include "features/repairs/presentation/widgets/repairs_screen/repair_job_list.h"
#include "features/repairs/presentation/widgets/workshop_inbox_screen/workshop_queue_list.h"

#include "core/widgets/find_widget.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/tap_frame.h"
#include "pos_flow_support.h"
#include "repair_walk_steps.h"
#include "session/widgets/branch_selector_bottom_sheet.h"
#include "support/overlay_probe.h"
#include "support/walk_steps.h"

#include <QAction>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>

namespace {

using posflow::DemoPosFlow;
namespace Q = WorkshopQueue;

// The location id of Kandy Workshop, compared both with the destination sent in the transfer and
// with the branch chosen in step 2, so it has to match the demo data.
constexpr const char* kKandy = "64c000000000000000000003";

// A body that is empty or holds no JSON object gives an empty object, so a comparison with
// QJsonObject() accepts both no body and "{}".
QJsonObject workshopWalkBody(const RecordedRequest& r) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
}

// Waits for a snack bar of that text in the window.
bool workshopWalkSnack(TessaroApp* root, const QString& text) {
  return testui::waitUntil(
      [&] {
        // The bars are searched anew on each try, because they come and go and several may exist
        // at once. The text has to match in full.
        for (QLabel* bar : root->findChildren<QLabel*>(QStringLiteral("snackBar"))) {
          if (bar->text() == text) return true;
        }
        return false;
      },
      15000);
}

// The first device card's menu entry of that text.
void workshopWalkDeviceAction(RepairDetailScreen* screen, const QString& text) {
  // Every widget under the view is visited and the cast picks out the cards. Hidden cards are
  // passed over, and `first` is set once, so later cards do not replace it.
  RepairItemCard* first = nullptr;
  for (QWidget* w : screen->view()->findChildren<QWidget*>()) {
    if (auto* c = dynamic_cast<RepairItemCard*>(w); c && c->isVisible() && !first) first = c;
  }
  ASSERT_NE(first, nullptr);
  // The menu is built but not shown, so no popup waits for input. It is made without a parent and
  // is therefore owned here; it must live until its entry has been triggered.
  std::unique_ptr<QMenu> menu(first->header()->buildItemActionMenu(nullptr));
  QAction* entry = nullptr;
  for (QAction* a : menu->actions()) {
    if (a->text() == text) entry = a;
  }
  ASSERT_NE(entry, nullptr) << text.toStdString();
  entry->trigger();
}

// The picker on top, then its row of that name.
void workshopWalkPick(TessaroApp* root, const QString& name) {
  RepairLocationPickerSheet* picker = nullptr;
  // The sheet can be on top before its locations are there, so rows are awaited too. A different
  // overlay on top makes the cast give null and the wait goes on.
  ASSERT_TRUE(testui::waitUntil([&] {
    picker = dynamic_cast<RepairLocationPickerSheet*>(testui::overlayTop(root));
    return picker && !picker->shownRows().isEmpty();
  }));
  QAbstractButton* row = nullptr;
  // The rows and their widgets are two lists in the same order: the name is matched in the first
  // and the widget taken from the second at the same index.
  for (int i = 0; i < picker->shownRows().size(); ++i) {
    if (picker->shownRows().at(i).location.name == name)
      row = qobject_cast<QAbstractButton*>(picker->rowWidgets().at(i));
  }
  ASSERT_NE(row, nullptr) << name.toStdString();
  QTest::mouseClick(row, Qt::LeftButton);
}

// The card of that job in the queue's tab shown: its action button, or the
// card itself (Return opens the job).
void workshopWalkCard(WorkshopInboxScreen* inbox, const QString& number, bool open) {
  // Only the tab on show is searched, so the caller has to select the right one first. The cast
  // relies on the view using the queue model directly, which also lets a model row serve as a view
  // row.
  QListView* view = inbox->list(inbox->tab());
  const auto* model = static_cast<const WorkshopQueueModel*>(view->model());
  for (int row = 0; row < model->rowCount(); ++row) {
    if (model->jobAt(row).repairNumber != number) continue;
    // A row scrolled out of sight has its rectangle outside the viewport, where a click would
    // miss, so the row is brought into view before its rectangle is asked for.
    view->scrollTo(model->index(row));
    if (open) {
      view->setFocus();
      // Return acts on the current row, so that row is set before the key is sent.
      view->setCurrentIndex(model->index(row));
      QTest::keyClick(view, Qt::Key_Return);
    } else {
      const QRect rect = view->visualRect(model->index(row));
      // The action button is drawn by the delegate and is no widget, so the delegate is asked
      // where it lies within the row and the viewport is clicked there.
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                        inbox->delegate()->actionRect(rect, model->index(row)).center());
    }
    return;
  }
  // This failure is not fatal: the test is marked as failed but goes on, and HasFatalFailure does
  // not report it.
  ADD_FAILURE() << "no card " << number.toStdString();
}

// Reads a tab's jobs without selecting it, so a job can be followed from one tab to another while
// the screen stays as it is.
QStringList workshopWalkNumbers(WorkshopInboxScreen* inbox, Q::Tab tab) {
  QStringList out;
  for (const RepairModel& j : inbox->shown(tab)) out << j.repairNumber;
  return out;
}

// The four steps share one back end and build on each other: REP-0020 is inbound in step 2 only
// because step 1 sent it, and steps 3 and 4 need the branch chosen in step 2. REP-0021 and
// REP-0023 are not prepared by the walk and come from the demo data.
TEST(WorkshopWalkTest, ADeviceGoesToTheWorkshopIsReceivedAndARepairedOneComesBack) {
  DemoPosFlow flow(QStringLiteral("walk-workshop"));
  installLocationRoutes(flow.backend, flow.demo);
  installInvoiceRoutes(flow.backend, flow.demo);
  installRepairRoutes(flow.backend, flow.demo);
  TessaroApp* root = flow.root;
  root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  // 1. "Repairs", Nimal Perera's job, the iPhone's "Transfer to Branch/Lab" to Kandy Workshop.
  RepairDetailScreen* job = repairwalk::openFromTheMenu(flow, QStringLiteral("REP-0020"), "/repairs/rep-demo-20");
  ASSERT_NE(job, nullptr);
  workshopWalkDeviceAction(job, QStringLiteral("Transfer to Branch/Lab"));
  // The helper's ASSERT ends only the helper, so the test has to stop itself here and after the
  // other helpers of this kind.
  if (::testing::Test::HasFatalFailure()) return;
  QWidget* sheet = nullptr;
  // The sheet's pointer is kept, as the location picker opens over it and the walk must later tell
  // that this same sheet is on top again.
  ASSERT_TRUE(testui::waitUntil([&] {
    sheet = testui::overlayTop(root);
    return sheet && sheet->objectName() == QLatin1String("itemTransferSheet");
  }));
  QTest::mouseClick(WidgetLookup::find<TapFrame>(sheet, QStringLiteral("transferDestination")), Qt::LeftButton);
  workshopWalkPick(root, QStringLiteral("Kandy Workshop"));
  if (::testing::Test::HasFatalFailure()) return;
  // Both parts are needed: the picker has to be gone, or the click on submit would be made beneath
  // it, and the sheet has to have taken over the chosen name.
  ASSERT_TRUE(testui::waitUntil([&] {
    return testui::overlayTop(root) == sheet &&
           sheet->findChild<QLabel*>(QStringLiteral("transferDestinationName"))->text() == "Kandy Workshop";
  }));
  testui::saveScreenshot(root, QStringLiteral("workshop_walk_transfer"));
  QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("deviceDialogSubmit")), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Items dispatched successfully")));
  const std::string transferPath = "/api/v1/repairs/rep-demo-20/items/transfer";
  // The count comes before front(), which must not be called on an empty list, and shows that the
  // transfer was sent once.
  ASSERT_EQ(flow.backend.count("POST", transferPath), 1);
  const QJsonArray transfers =
      workshopWalkBody(flow.backend.requestsTo("POST", transferPath).front()).value("itemTransfers").toArray();
  ASSERT_EQ(transfers.size(), 1);
  const QJsonObject transfer = transfers.at(0).toObject();
  EXPECT_EQ(transfer.value("repairItemId").toString(), "rep-demo-20-d1");
  EXPECT_EQ(transfer.value("transferType").toString(), "workshop");
  EXPECT_EQ(transfer.value("toLocationId").toString(), kKandy);
  // The walk ticks no accessory, so those sent are the ones the sheet filled in by itself.
  EXPECT_FALSE(transfer.value("accompanyingAccessories").toArray().isEmpty());
  // The job page stays open during the transfer; its own state has to take on the new status
  // without being opened again.
  ASSERT_TRUE(testui::waitUntil([&] { return job->state().job->status == QLatin1String("sent_to_workshop"); }));

  // 2. The branch badge: Kandy Workshop; menu "Workshop Inbox"; the iPhone's job is inbound.
  NavigationSidebar* sidebar = nullptr;
  // More than one shell may exist in the window, so only a visible one that has a sidebar counts.
  for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("mainNavigationShell"))) {
    auto* shell = dynamic_cast<MainNavigationShell*>(w);
    if (shell && shell->isVisible() && shell->sidebar()) sidebar = shell->sidebar();
  }
  ASSERT_NE(sidebar, nullptr);
  QTest::mouseClick(sidebar->branchIndicator(), Qt::LeftButton);
  BranchSelectorBottomSheet* branches = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    OverlayHost* host = OverlayHost::of(root);
    return host && (branches = dynamic_cast<BranchSelectorBottomSheet*>(host->topContent())) != nullptr;
  }));
  QWidget* kandy = nullptr;
  for (QWidget* row : branches->branchRows()) {
    // The row's accessible name may hold more than the location's name, so it is searched and not
    // compared.
    if (row->accessibleName().contains(QStringLiteral("Kandy Workshop"))) kandy = row;
  }
  ASSERT_NE(kandy, nullptr);
  QTest::mouseClick(kandy, Qt::LeftButton);
  // The inbox belongs to the current branch, so the change has to be complete before the menu is
  // used. While no branch is set the optional is empty and does not equal the id.
  ASSERT_TRUE(testui::waitUntil([&] {
    return flow.container->read(branchContextProvider).state().currentLocationId == std::optional<QString>(kKandy);
  }));
  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Workshop Inbox"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/repairs/workshop-inbox"));
  WorkshopInboxScreen* inbox = nullptr;
  // A loaded page is not enough: the hub's name shows that it is Kandy's inbox, and REP-0020 among
  // the inbound jobs that the transfer has reached it.
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        inbox = flow.currentPage<WorkshopInboxScreen>();
        return inbox && !inbox->isLoading() && inbox->hubName() == QLatin1String("Kandy Workshop") &&
               workshopWalkNumbers(inbox, Q::Tab::inbound).contains(QStringLiteral("REP-0020"));
      },
      15000));
  testui::saveScreenshot(root, QStringLiteral("workshop_walk_inbox"));
  // On an inbound card the action button confirms the receipt at once, with no further dialog.
  workshopWalkCard(inbox, QStringLiteral("REP-0020"), false);
  ASSERT_TRUE(workshopWalkSnack(root, QStringLiteral("Device for repair REP-0020 received at workshop.")));
  const std::string confirmPath = "/api/v1/repairs/rep-demo-20/confirm-workshop-receipt";
  ASSERT_EQ(flow.backend.count("PUT", confirmPath), 1);
  EXPECT_EQ(workshopWalkBody(flow.backend.requestsTo("PUT", confirmPath).front()), QJsonObject());
  // The job has to appear on the workbench first; its absence from inbound is then the result of
  // the move and not of a list still loading.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return workshopWalkNumbers(inbox, Q::Tab::workbench).contains(QStringLiteral("REP-0020")); }));
  EXPECT_FALSE(workshopWalkNumbers(inbox, Q::Tab::inbound).contains(QStringLiteral("REP-0020")));

  // 3. Completed: the repaired REP-0023 dispatched back to the Main Branch.
  QTest::mouseClick(inbox->findChildren<QAbstractButton*>(QStringLiteral("workshopKpiChip")).at(2), Qt::LeftButton);
  ASSERT_EQ(inbox->tab(), Q::Tab::done);
  // On a completed card the same button first asks for a destination, so the picker follows.
  workshopWalkCard(inbox, QStringLiteral("REP-0023"), false);
  workshopWalkPick(root, QStringLiteral("Main Branch"));
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(workshopWalkSnack(root, QStringLiteral("Repair REP-0023 dispatched back to Main Branch.")));
  const std::string dispatchPath = "/api/v1/repairs/rep-demo-23/dispatch-to-handover";
  ASSERT_EQ(flow.backend.count("PUT", dispatchPath), 1);
  EXPECT_EQ(workshopWalkBody(flow.backend.requestsTo("PUT", dispatchPath).front()),
            (QJsonObject{{"handoverLocationId", "64c000000000000000000001"}}));

  // 4. The surface on its way (REP-0021): its transfer history, the receipt confirmed.
  inbox->selectTab(Q::Tab::inbound);
  // The job is opened with Return, not with the button, which would confirm the receipt straight
  // from the inbox as it did for REP-0020.
  workshopWalkCard(inbox, QStringLiteral("REP-0021"), true);
  ASSERT_TRUE(flow.at("/repairs/rep-demo-21"));
  // `job` still points to the page of step 1, so it is fetched again. The view is awaited as well,
  // because the next helper searches inside it.
  ASSERT_TRUE(testui::waitUntil([&] {
    job = flow.currentPage<RepairDetailScreen>();
    return job && job->shownBody() == QLatin1String("content") && job->view();
  }));
  workshopWalkDeviceAction(job, QStringLiteral("Transfer History"));
  if (::testing::Test::HasFatalFailure()) return;
  QPushButton* receive = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    QWidget* top = testui::overlayTop(root);
    // The button is set back to null whenever the history sheet is not on top, so no pointer from
    // an earlier try is left over.
    receive = top && top->objectName() == QLatin1String("itemTransferHistorySheet")
                  ? top->findChild<QPushButton*>(QStringLiteral("custodyReceive"))
                  : nullptr;
    return receive && receive->isVisible();
  }));
  EXPECT_EQ(receive->text(), "Confirm Receipt at Destination");
  testui::saveScreenshot(root, QStringLiteral("workshop_walk_custody"));
  // The history sheet is remembered so that the dialog opened over it can be told apart: the
  // confirming button is looked for only once something else is on top.
  QWidget* custody = testui::overlayTop(root);
  QTest::mouseClick(receive, Qt::LeftButton);
  QPushButton* confirm = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    QWidget* top = testui::overlayTop(root);
    return top != custody && (confirm = testui::visibleButton(top, QStringLiteral("Confirm Receipt"))) != nullptr;
  }));
  QTest::mouseClick(confirm, Qt::LeftButton);
  const std::string receivePath = "/api/v1/repairs/transfers/trf-demo-seed-21/receive";
  // The request is awaited by its count, as no message is checked after this confirmation.
  ASSERT_TRUE(testui::waitUntil([&] { return flow.backend.count("POST", receivePath) == 1; }));
  EXPECT_EQ(workshopWalkBody(flow.backend.requestsTo("POST", receivePath).front()), QJsonObject());
  ASSERT_TRUE(testui::waitUntil([&] {
    QWidget* top = testui::overlayTop(root);
    return !top || top->objectName() != QLatin1String("itemTransferHistorySheet");
  })) << "the sheet closes after the receipt";
}

}  // namespace
