// The workshop queue: its tabs, selection, chips and actions as plain values,
// the queue's own load (every job of its statuses, whatever the repair list
// shows), and the screen over the demo back end at Kandy Workshop: receipt
// confirmed, a finished job dispatched, a job's custody record received.

#include "features/customers/customers_screen_fixture.h"
#include "features/navigation/presentation/screens/main_navigation_shell.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/navigation/presentation/widgets/navigation_menu_sections.h"
#include "features/navigation/presentation/widgets/navigation_sidebar.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/repairs/presentation/screens/repair_detail_screen.h"
#include "features/repairs/presentation/screens/workshop_inbox_screen.h"
#include "features/repairs/presentation/utils/workshop_queue_rules.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_header.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_detail_views.h"
#include "features/repairs/presentation/widgets/repair_location_pickers.h"
#include "features/repairs/presentation/widgets/workshop_inbox_screen/workshop_queue_list.h"

#include "core/widgets/app_icon_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "support/overlay_probe.h"

#include <QAction>
#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

namespace {

using namespace customerstest;
namespace Q = WorkshopQueue;

// Builds a job in memory, with its number made from the id in capitals and one device for each
// serial. Customer, branches and workshop stay unset, so a test sets only the ones its rule
// depends on.
RepairModel queueJob(const char* id, const char* status, QStringList serials = {}) {
  RepairModel job;
  job.id = QString::fromLatin1(id);
  job.repairNumber = QString::fromLatin1(id).toUpper();
  job.status = QString::fromLatin1(status);
  for (const QString& serial : serials) {
    RepairItemModel d;
    d.itemName = QStringLiteral("Device ") + serial;
    d.serialNumber = serial;
    job.items.append(d);
  }
  return job;
}

TEST(WorkshopQueueRules, TabsLabelsAndSelection) {
  struct TabCase {
    const char* status;
    // An empty value means that the status belongs to no tab of the queue.
    std::optional<Q::Tab> tab;
    const char* label;
  };
  // Case is ignored. Having a label does not imply having a tab: "under_repair" is named but not
  // queued. A status without a label of its own is shown in capitals with spaces for underscores.
  const TabCase tabs[] = {
      {"SENT_TO_WORKSHOP", Q::Tab::inbound, "Inbound to Workshop"},
      {"workshop_received", Q::Tab::workbench, "Received at Workshop"},
      {"waiting_for_parts", Q::Tab::workbench, "Waiting for Parts"},
      {"completed", Q::Tab::done, "Repaired"},
      {"sent_to_handover", Q::Tab::done, "Dispatched to Branch"},
      {"cancelled", std::nullopt, "CANCELLED"},
      {"received", std::nullopt, "RECEIVED"},
      {"under_repair", std::nullopt, "Under Repair"},
      {"on_hold_here", std::nullopt, "ON HOLD HERE"},
  };
  for (const TabCase& c : tabs) {
    EXPECT_EQ(Q::tabOf(c.status), c.tab) << c.status;
    EXPECT_EQ(Q::statusLabel(c.status), c.label) << c.status;
  }
  // Each of these is asked for in a request of its own, which is why openInbox waits until nine
  // different statuses have been seen.
  EXPECT_EQ(Q::statuses().size(), 9);

  // The jobs differ in how they relate to W: the first has it as its workshop, the second as its
  // current location, the third in neither place.
  RepairModel there = queueJob("r1", "sent_to_workshop", {"AA-1", "ZX-778"});
  there.workshopLocationId = QStringLiteral("W");
  RepairModel current = queueJob("r2", "in_progress", {"BB-2"});
  current.currentLocationId = QStringLiteral("W");
  RepairModel elsewhere = queueJob("r3", "repaired");
  elsewhere.workshopLocationId = QStringLiteral("X");
  elsewhere.currentLocationId = QStringLiteral("Y");
  const QList<RepairModel> jobs{there, current, elsewhere, queueJob("r4", "cancelled")};
  // Without a branch no job is left out for its location. Of the four jobs three are split one to
  // a tab, and the cancelled one drops out because its status has no tab.
  const Q::Split all = Q::select(jobs, std::nullopt, QString());
  EXPECT_EQ((std::array<qsizetype, 3>{all[0].size(), all[1].size(), all[2].size()}),
            (std::array<qsizetype, 3>{1, 1, 1}));
  // A job belongs to the queue of W if either its workshop or its current location is W.
  const Q::Split atW = Q::select(jobs, QStringLiteral("W"), QString());
  EXPECT_EQ(atW[2].size(), 0) << "a job neither worked on nor kept at the branch is not its queue's";
  // The second device's serial finds its job; the counts follow the search.
  const Q::Split found = Q::select(jobs, QStringLiteral("W"), QStringLiteral(" zx-77 "));
  // The search is trimmed, ignores case and matches part of a serial: " zx-77 " finds ZX-778, the
  // second device of r1. BB-2 does not match, so the workbench count falls to 0.
  EXPECT_EQ(found[0].size(), 1);
  EXPECT_EQ(found[1].size(), 0);
}

TEST(WorkshopQueueRules, CardChipsActionsAndNotices) {
  RepairModel job = queueJob("rep-1", "repaired", {"A", "B", "C"});
  // The chip counts the devices beyond the first: three devices give "+2 more", and a single one
  // gives no chip.
  EXPECT_EQ(Q::moreDevicesChip(job).value_or(QString()), "+2 more");
  EXPECT_FALSE(Q::moreDevicesChip(queueJob("r", "repaired", {"A"})));
  // A job without an intake name is shown as taken in at the Main Branch.
  EXPECT_EQ(Q::intakeChip(job), "INTAKE: Main Branch");
  EXPECT_EQ(Q::customerName(job), "Walk-in Client");
  job.handoverLocationName = QStringLiteral("City Branch");
  EXPECT_EQ(Q::handoverChip(job).value_or(QString()), "HANDOVER: City Branch") << "an absent intake name differs";
  job.intakeLocationName = QStringLiteral("City Branch");
  // With the same name on both sides the hand-over chip would say nothing new, so there is none.
  EXPECT_FALSE(Q::handoverChip(job));

  struct ActionCase {
    const char* name;
    const char* status;
    // Location ids, each of which may be absent; an absent one is written as {} in the table
    // below.
    std::optional<QString> intake, handover, workshop, current;
    Q::Action action;
  };
  // A finished job is dispatched when its target, the hand-over or intake branch, differs from
  // where it is now, and marked for pickup when they agree or there is no target. The workshop
  // counts as "now" before the current location: with target C, workshop W and current C, the job
  // is still dispatched. The last two rows give tags, as their status already settles the matter.
  const ActionCase cases[] = {
      {"no target", "repaired", {}, {}, {}, {}, Q::Action::markPickup},
      {"hand-over elsewhere", "completed", {}, QStringLiteral("B"), QStringLiteral("W"), {}, Q::Action::dispatch},
      {"intake is the workshop", "repaired", QStringLiteral("W"), {}, QStringLiteral("W"), {}, Q::Action::markPickup},
      {"no here at all", "repaired", QStringLiteral("A"), {}, {}, {}, Q::Action::dispatch},
      {"workshop before current",
       "repaired",
       QStringLiteral("C"),
       {},
       QStringLiteral("W"),
       QStringLiteral("C"),
       Q::Action::dispatch},
      {"on its way", "sent_to_handover", {}, QStringLiteral("B"), {}, {}, Q::Action::inTransitTag},
      {"ready", "ready_for_pickup", {}, {}, {}, {}, Q::Action::readyTag},
  };
  for (const ActionCase& c : cases) {
    RepairModel j = queueJob("r", c.status);
    j.intakeLocationId = c.intake;
    j.handoverLocationId = c.handover;
    j.workshopLocationId = c.workshop;
    j.currentLocationId = c.current;
    // All rows are asked on the done tab, because the tab takes part in the decision as well as
    // the job.
    EXPECT_EQ(Q::actionOf(Q::Tab::done, j), c.action) << c.name;
  }
  RepairModel tagged = queueJob("r", "sent_to_handover");
  // Without a hand-over name the text falls back to the plain word "Branch".
  EXPECT_EQ(Q::actionText(Q::Action::inTransitTag, tagged), "In-Transit to Branch");
  tagged.handoverLocationName = QStringLiteral("Main Branch");
  EXPECT_EQ(Q::actionText(Q::Action::readyTag, tagged), "Ready at Main Branch");
  // The same job on the inbound tab gets the receipt action, although its status alone would give
  // the in-transit tag.
  EXPECT_EQ(Q::actionOf(Q::Tab::inbound, tagged), Q::Action::confirmReceipt);

  RepairModel back = queueJob("r", "repaired");
  back.repairNumber = QStringLiteral("REP-0023");
  back.workshopLocationId = QStringLiteral("W");
  // M is the target and the job is still at W, so the notice speaks of a dispatch.
  EXPECT_EQ(Q::dispatchedNotice(back, "M", "Main Branch"), "Repair REP-0023 dispatched back to Main Branch.");
  // Now the job counts as being at M, the target itself, so the wording changes to pickup. This
  // order is the reverse of the one actionOf uses, so the two cannot share one "where is it" rule.
  back.currentLocationId = QStringLiteral("M");
  EXPECT_EQ(Q::dispatchedNotice(back, "M", "Main Branch"), "Repair REP-0023 marked ready for pickup at Main Branch.")
      << "the notice reads the current location before the workshop";
}

// Opens the queue over the demo back end and works its cards the way a user would, by clicking or
// typing, then compares the tabs, the notices and the recorded requests. A test sets the
// remembered branch and its own routes before openInbox, because the load starts there.
class WorkshopInboxTest : public CustomersScreenTest {
 protected:
  // Snack bars are recorded so that a test can read a notice's text and count the notices.
  WorkshopInboxTest() {
    installRepairRoutes(backend, demo);
    recordSnackBars = true;
    session = owner();
  }
  WorkshopInboxScreen* inbox() const { return page<WorkshopInboxScreen>(); }
  // The topmost overlay over the current page, which is where the branch picker appears.
  QWidget* top() const { return testui::overlayTop(router->currentPage()); }
  // The sidebar's entry of that label.
  NavigationDrawerItem* menuEntry(const QString& label) const {
    // Goes through the shells by object name and passes over one that is hidden or has no sidebar
    // or menu, so the entry found is one that can be clicked.
    for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("mainNavigationShell"))) {
      auto* shell = dynamic_cast<MainNavigationShell*>(w);
      if (!shell || !shell->isVisible() || !shell->sidebar() || !shell->sidebar()->menu()) continue;
      for (NavigationDrawerItem* item : shell->sidebar()->menu()->entries()) {
        if (item->label() == label) return item;
      }
    }
    return nullptr;
  }
  // Must return void, because the ASSERT macros leave the function with a plain return.
  void openInbox(int width = 1440, bool dark = false, bool byMenu = false) {
    // Starting on the repairs page makes the test reach the queue through the sidebar; otherwise
    // the route is opened directly.
    start(byMenu ? QStringLiteral("/repairs") : QStringLiteral("/repairs/workshop-inbox"), width, 900, dark);
    if (byMenu) {
      NavigationDrawerItem* entry = nullptr;
      ASSERT_TRUE(testui::waitUntil([&] { return (entry = menuEntry(QStringLiteral("Workshop Inbox"))) != nullptr; }));
      QTest::mouseClick(entry, Qt::LeftButton);
    }
    // Loading being over is not enough: each of the nine statuses must have been asked for, and
    // with a remembered branch the default hub name must have given way to the branch's own.
    ASSERT_TRUE(testui::waitUntil([&] {
      return inbox() && !inbox()->isLoading() && queueStatuses().size() == 9 &&
             (rememberedBranch.isEmpty() || inbox()->hubName() != QLatin1String("Central Workshop Hub"));
    }));
  }
  // The statuses the queue asked the job list for.
  std::set<QString> queueStatuses() const {
    // A set, so reloads that ask for the same status again do not raise the count.
    std::set<QString> out;
    for (const RecordedRequest& r : gets("/api/v1/repairs")) {
      // The repair list reads the same path. Its requests carry no single queue status, or none at
      // all, and must not count as the queue's.
      if (Q::statuses().contains(r.param("status"))) out.insert(r.param("status"));
    }
    return out;
  }
  QStringList numbers(Q::Tab tab) const {
    QStringList out;
    for (const RepairModel& j : inbox()->shown(tab)) out << j.repairNumber;
    return out;
  }
  // Clicks the action of the job's card in the tab shown.
  void clickAction(const QString& number) {
    // Works on the tab in front only, so the right tab has to be selected before the call.
    QListView* view = inbox()->list(inbox()->tab());
    const auto* model = static_cast<const WorkshopQueueModel*>(view->model());
    for (int row = 0; row < model->rowCount(); ++row) {
      if (model->jobAt(row).repairNumber != number) continue;
      // Brings the card into view first, since its rectangle is measured at the current scroll
      // position.
      view->scrollTo(model->index(row));
      const QRect rect = view->visualRect(model->index(row));
      // The button is painted by the delegate and is not a widget. The delegate is therefore asked
      // for its rectangle, and the click goes to the viewport at its centre.
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                        inbox()->delegate()->actionRect(rect, model->index(row)).center());
      return;
    }
    // A missing card is reported here, by number, instead of showing up later as a wait that ran
    // out.
    ADD_FAILURE() << "no card " << number.toStdString();
  }
};

TEST_F(WorkshopInboxTest, KandyWorkshopReceivesAndDispatches) {
  // Set before the inbox opens, as this branch decides whose queue is loaded and shown.
  rememberedBranch = kDemoWorkshop;
  openInbox(1440, false, true);
  EXPECT_EQ(router->location(), "/repairs/workshop-inbox");
  EXPECT_EQ(inbox()->hubName(), "Kandy Workshop");
  // Each tab lists its newest job first.
  EXPECT_EQ(numbers(Q::Tab::inbound), (QStringList{"REP-0021", "REP-0011"}));
  EXPECT_EQ(numbers(Q::Tab::workbench), (QStringList{"REP-0024", "REP-0015"}));
  EXPECT_EQ(numbers(Q::Tab::done), (QStringList{"REP-0023", "REP-0022"}));
  EXPECT_EQ(inbox()->chipTexts(), (QStringList{"Inbound 2", "On Workbench 2", "Completed 2"}));
  EXPECT_EQ(inbox()->badgeTexts(), (QStringList{"2", "2", "2"}));
  shot(QStringLiteral("workshop_inbox_filled"));

  // The search narrows the counts; a tab with none shows no badge.
  inbox()->setSearch(QStringLiteral("sn-21"));
  // The serial typed belongs to one inbound job, so the counts fall from 2, 2, 2 to 1, 0, 0. They
  // are read without a wait because the search works on the jobs already loaded.
  EXPECT_EQ(inbox()->chipTexts(), (QStringList{"Inbound 1", "On Workbench 0", "Completed 0"}));
  // The chips still write a 0 where the badges go blank.
  EXPECT_EQ(inbox()->badgeTexts(), (QStringList{"1", "", ""}));
  // Emptying the field itself must end the search as well, and the full counts return at once.
  inbox()->searchBar()->lineEdit()->clear();
  ASSERT_EQ(inbox()->chipTexts().at(0), "Inbound 2");

  // Confirm Receipt: the whole job in, at once.
  clickAction(QStringLiteral("REP-0021"));
  ASSERT_TRUE(testui::waitUntil([&] { return !snacks.texts().isEmpty(); }));
  EXPECT_EQ(snacks.texts().back(), "Device for repair REP-0021 received at workshop.");
  // The body is an empty object: the request names no devices, so the receipt covers the whole
  // job.
  EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/repairs/rep-demo-21/confirm-workshop-receipt").back().json().toObject(),
            QJsonObject());
  // The notice can come before the lists have changed, so the move to the workbench is waited for
  // on its own.
  ASSERT_TRUE(testui::waitUntil([&] { return numbers(Q::Tab::workbench).contains("REP-0021"); }));
  EXPECT_FALSE(numbers(Q::Tab::inbound).contains("REP-0021"));

  // The repaired job goes back to the Main Branch.
  QTest::mouseClick(inbox()->findChildren<QAbstractButton*>(QStringLiteral("workshopKpiChip")).at(2), Qt::LeftButton);
  // The third chip also works as a tab switch. This has to hold before the next line, because
  // clickAction looks only in the tab shown.
  ASSERT_EQ(inbox()->tab(), Q::Tab::done);
  clickAction(QStringLiteral("REP-0023"));
  RepairLocationPickerSheet* picker = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    picker = dynamic_cast<RepairLocationPickerSheet*>(top());
    // The sheet can be up before its branches have loaded, so the wait also asks for rows.
    return picker && !picker->shownRows().isEmpty();
  }));
  QAbstractButton* main = nullptr;
  for (int i = 0; i < picker->shownRows().size(); ++i) {
    // The rows and their widgets run in parallel, so the index of the matching location is also
    // that of its button.
    if (picker->shownRows().at(i).location.name == QLatin1String("Main Branch")) {
      main = qobject_cast<QAbstractButton*>(picker->rowWidgets().at(i));
    }
  }
  ASSERT_NE(main, nullptr);
  QTest::mouseClick(main, Qt::LeftButton);
  // The receipt's notice is still on record, so the test waits for a second one rather than for
  // any.
  ASSERT_TRUE(testui::waitUntil([&] { return snacks.texts().size() == 2; }));
  EXPECT_EQ(snacks.texts().back(), "Repair REP-0023 dispatched back to Main Branch.");
  // Only the branch chosen in the picker is sent.
  EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/repairs/rep-demo-23/dispatch-to-handover").back().json().toObject(),
            (QJsonObject{{"handoverLocationId", kDemoMainBranch}}));
  // A dispatched job stays in the done tab and changes only its status, so the test looks at the
  // status and not for the job to vanish.
  ASSERT_TRUE(testui::waitUntil([&] {
    for (const RepairModel& j : inbox()->shown(Q::Tab::done)) {
      if (j.repairNumber == QLatin1String("REP-0023")) return j.status.wire() == QLatin1String("sent_to_handover");
    }
    return false;
  }));
  // The shared list took the returned job too.
  const RepairState& shared = container->read(repairProvider).state();
  // The test came in through the repairs page, which shows this shared list, so its copy of the
  // job must not keep the old status.
  for (const RepairModel& j : shared.repairs) {
    if (j.id == QLatin1String("rep-demo-23")) {
      EXPECT_EQ(j.status.wire(), "sent_to_handover");
    }
  }
}

TEST_F(WorkshopInboxTest, TheQueueIsWholeWhateverTheRepairListShows) {
  // 25 on their way: two pages of the inbound status alone.
  backend.on("GET", "/api/v1/repairs", [](const RecordedRequest& r) {
    // Stays empty for the other eight statuses, which leaves the inbound tab as the only one with
    // jobs.
    QList<QJsonObject> found;
    if (r.param("status") == QLatin1String("sent_to_workshop")) {
      for (int i = 1; i <= 25; ++i) {
        found.append(QJsonObject{{"_id", QStringLiteral("in-%1").arg(i)},
                                 {"repairNumber", QStringLiteral("IN-%1").arg(i, 2, 10, QLatin1Char('0'))},
                                 {"status", "sent_to_workshop"},
                                 {"items", QJsonArray{}}});
      }
    }
    // Cuts the list by the page and limit of the request, so the queue has to ask again to get all
    // 25.
    return ScriptedResponse::data(documentPage(found, r, [](QJsonObject j) { return j; }));
  });
  openInbox(500);
  ASSERT_TRUE(testui::waitUntil([&] { return inbox()->shownCount(Q::Tab::inbound) == 25; }));
  // No branch is remembered, so the hub keeps its default name, and jobs without any location are
  // still shown.
  EXPECT_EQ(inbox()->hubName(), "Central Workshop Hub");
  EXPECT_EQ(inbox()->tabBody(Q::Tab::inbound)->stateName(), "content");
  // A status filter on the shared repair list does not narrow the queue.
  QCoro::waitFor(container->read(repairProvider).updateFilters([] {
    // The filter is built in place, and the call around it waits for the update to finish, so the
    // reload below runs with the filter in force.
    RepairFilters f;
    f.statusFilter = QStringLiteral("received");
    return f;
  }()));
  QTest::keyClick(inbox(), Qt::Key_F5);
  ASSERT_TRUE(testui::waitUntil([&] { return !inbox()->isLoading(); }));
  // Still 25, not 50 and not 0: a reload replaces the queue's jobs, and the shared list's
  // "received" filter does not reach it.
  EXPECT_EQ(inbox()->shownCount(Q::Tab::inbound), 25);
  inbox()->selectTab(Q::Tab::workbench);
  // A tab with no jobs has its own empty state, even though the queue as a whole has 25.
  EXPECT_EQ(inbox()->tabBody(Q::Tab::workbench)->stateName(), "empty");
  shot(QStringLiteral("workshop_inbox_empty_narrow"));
}

TEST_F(WorkshopInboxTest, StatusesLoadedSideBySideMergeNewestFirstAndAFailureKeepsTheQueue) {
  // Two statuses of one tab: a tie keeps the statuses' order, a job without a
  // time goes last.
  bool failRepaired = false;
  // Captures the flag by reference, so that changing it later in the test makes the same handler
  // fail.
  backend.on("GET", "/api/v1/repairs", [&failRepaired](const RecordedRequest& r) {
    const auto job = [](const QString& number, const QString& status, const QString& at) {
      QJsonObject j{{"_id", number.toLower()}, {"repairNumber", number}, {"status", status}, {"items", QJsonArray{}}};
      // An empty time leaves the key out altogether, which gives a job without a creation time.
      if (!at.isEmpty()) j.insert("createdAt", at);
      return j;
    };
    const QString status = r.param("status");
    // Only this one status fails; the other eight still answer, so the reload is a partly failed
    // one.
    if (failRepaired && status == QLatin1String("repaired")) return ScriptedResponse::message(500, "Queue down");
    QList<QJsonObject> found;
    if (status == QLatin1String("workshop_received")) {
      found = {job("W1", status, "2026-03-01T10:00:00.000Z"), job("W2", status, QString())};
    } else if (status == QLatin1String("in_progress")) {
      found = {job("P2", status, "2026-03-01T11:00:00.000Z"), job("P1", status, "2026-03-01T10:00:00.000Z")};
    }
    return ScriptedResponse::data(documentPage(found, r, [](QJsonObject j) { return j; }));
  });
  openInbox(500);
  // P2 is newest at 11:00. W1 and P1 tie at 10:00, and W1 goes first because workshop_received is
  // listed before in_progress. W2 has no time and comes last.
  EXPECT_EQ(numbers(Q::Tab::workbench), (QStringList{"P2", "W1", "P1", "W2"}));

  failRepaired = true;
  QTest::keyClick(inbox(), Qt::Key_F5);
  ASSERT_TRUE(testui::waitUntil([&] { return !inbox()->isLoading(); }));
  // The failed status belongs to the done tab, yet the workbench must be unchanged too: one
  // failure does not empty the queue or reorder it.
  EXPECT_EQ(numbers(Q::Tab::workbench), (QStringList{"P2", "W1", "P1", "W2"}));
}

TEST_F(WorkshopInboxTest, AFailedConfirmIsShownAndChangesNothing) {
  // Replaces the demo receipt route with a refusal before the inbox opens; the other routes stay
  // as they were.
  backend.on("PUT", "/api/v1/repairs/:id/confirm-workshop-receipt",
             [](const RecordedRequest&) { return ScriptedResponse::message(409, "Already received elsewhere"); });
  rememberedBranch = kDemoWorkshop;
  openInbox(1440, true);
  // Taken after the first load has finished, so any later read would raise the number.
  const std::size_t loads = gets("/api/v1/repairs").size();
  // By keyboard: the card under the cursor, Space for its action.
  QListView* view = inbox()->list(Q::Tab::inbound);
  const auto* model = static_cast<const WorkshopQueueModel*>(view->model());
  // The test uses the second card, so an action that took the first row regardless of the cursor
  // would be noticed.
  ASSERT_EQ(model->jobAt(1).repairNumber, "REP-0011");
  // The card is painted, so a screen reader depends on this text: number, status, device, customer
  // and the action on offer.
  EXPECT_EQ(model->index(1).data(Qt::AccessibleTextRole).toString(),
            "REP-0011, Inbound to Workshop, Galaxy Tab S7, Malini Jayasinghe, Confirm Receipt");
  EXPECT_EQ(inbox()->findChildren<QAbstractButton*>(QStringLiteral("workshopKpiChip")).at(0)->accessibleName(),
            "Inbound: 2");
  // Space goes to the card that is current in the focused view, so both the focus and the current
  // index are set first.
  view->setFocus();
  view->setCurrentIndex(model->index(1));
  QTest::keyClick(view, Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([&] { return !snacks.texts().isEmpty(); }));
  // The notice shows the back end's own message, not a general one.
  EXPECT_EQ(snacks.texts().back(), "Already received elsewhere");
  EXPECT_TRUE(numbers(Q::Tab::inbound).contains("REP-0011"));
  EXPECT_EQ(gets("/api/v1/repairs").size(), loads) << "no reload after a refusal";
  shot(QStringLiteral("workshop_inbox_filled_dark"));
}

}  // namespace
