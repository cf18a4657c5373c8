// The appointments walked as the demo owner uses them, through the real root
// view against the demo back end: the menu's "Appointments" with its first
// page of cards, the month grid and today's timeline with its three
// overlapping appointments, a client's appointments on the customer page (the
// shared list narrowed to the client and widened again on the way back), and
// home's upcoming appointments with their countdowns, whose "View Calendar"
// leads back to the desk.

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/appointments/presentation/screens/appointments_screen.h"
#include "features/appointments/presentation/widgets/agenda_list_view.h"
#include "features/appointments/presentation/widgets/appointment_list_model.h"
#include "features/appointments/presentation/widgets/day_timeline_view.h"
#include "features/customers/presentation/screens/customer_detail_screen.h"
#include "features/customers/presentation/screens/customers_screen.h"
#include "features/customers/presentation/widgets/customer_list_model.h"
#include "features/dashboard/presentation/screens/dashboard_screen.h"

#include "core/services/time_sync_service.h"
#include "core/widgets/calendar/day_timeline.h"
#include "pos_flow_support.h"

#include <QListView>
#include <QPushButton>
#include <QScrollArea>

namespace {

using posflow::DemoPosFlow;

// Drives one signed-in session from page to page and judges the shared appointment list mainly by
// the requests it sends. The helper returns a fresh copy of the recorded GETs on each call, oldest
// first, so front() is the desk's first load and back() the latest one. Each view change is
// followed by a wait on the latest query, and only then are the widgets checked. The steps share
// one back end and one provider container, so their order matters: the filters left by one page
// are what the next has to replace.
std::vector<RecordedRequest> appointmentsWalkGets(const DemoPosFlow& flow) {
  return flow.backend.requestsTo("GET", "/api/v1/appointments");
}

TEST(AppointmentsWalkTest, TheDeskItsViewsTheCustomerPageAndHome) {
  DemoPosFlow flow(QStringLiteral("walk-appointments"));
  installAppointmentRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  // The menu's "Appointments": the first page, oldest first, as cards.
  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Appointments"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/appointments"));
  AppointmentsScreen* desk = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    desk = flow.currentPage<AppointmentsScreen>();
    // Twenty is the page limit in the query below, so the wait ends on a full first page and the
    // demo store must hold at least that many appointments.
    return desk && desk->agenda()->listModel()->recordCount() == 20;
  }));
  // The whole query is compared as text, so the order of its parameters counts too.
  EXPECT_EQ(appointmentsWalkGets(flow).front().query, "page=1&limit=20&sortBy=oldest");
  EXPECT_TRUE(desk->agenda()->listModel()->recordAt(0).appointmentNumber.startsWith("APT-"));
  testui::saveScreenshot(flow.root, QStringLiteral("appointments_walk_agenda"));

  // "Month Grid", then "Day Timeline" on today: the three that overlap.
  QTest::mouseClick(desk->segment(AppointmentViewMode::month), Qt::LeftButton);
  // The first list request carried no date range, as the query checked above shows, so a dateFrom
  // on the latest one marks the month's own load.
  ASSERT_TRUE(testui::waitUntil([&] { return !appointmentsWalkGets(flow).back().param("dateFrom").isEmpty(); }));
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  EXPECT_EQ(desk->selectedDay(), today);
  QTest::mouseClick(desk->segment(AppointmentViewMode::dayTimeline), Qt::LeftButton);
  // The day's range starts at local midnight, written without an offset, for example
  // "2030-03-02T00:00:00.000". Asking for at least three items as well keeps the at() calls below
  // within the list.
  const QString dayStart = today.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000");
  ASSERT_TRUE(testui::waitUntil([&] {
    return appointmentsWalkGets(flow).back().param("dateFrom") == dayStart && desk->timelineView()->items().size() >= 3;
  }));
  const QList<AppointmentLayoutItem>& blocks = desk->timelineView()->items();
  // Minutes are counted from midnight: 9:00 is 540, 9:30 is 570 and 10:00 is 600.
  EXPECT_EQ(blocks.at(0).startMinute, 9 * 60);
  EXPECT_EQ(blocks.at(1).startMinute, 9 * 60 + 30);
  EXPECT_EQ(blocks.at(2).startMinute, 10 * 60);
  // Two columns are enough for the three blocks. The one at 570 overlaps the first and moves to
  // column 1, while the one at 600 goes back to column 0, which is free again by then.
  EXPECT_EQ(blocks.at(0).columnCount, 2);
  EXPECT_EQ(blocks.at(1).column, 1);
  EXPECT_EQ(blocks.at(2).column, 0);
  EXPECT_NE(desk->timelineView()->timeline()->blockButton(0), nullptr);
  testui::saveScreenshot(flow.root, QStringLiteral("appointments_walk_timeline"));

  // Customers, then Nimal Perera: the appointments tab, over the list narrowed
  // to the client; back, the list is widened again.
  ASSERT_TRUE(
      testui::waitUntil([&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Customers"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/customers"));
  CustomersScreen* directory = nullptr;
  // Minus one stands for not found yet. The row number is needed later for both the scroll and the
  // click.
  int nimal = -1;
  ASSERT_TRUE(testui::waitUntil([&] {
    directory = flow.currentPage<CustomersScreen>();
    if (!directory || directory->shownBody() != QLatin1String("list")) return false;
    for (int i = 0; i < directory->listModel()->customerCount(); ++i) {
      if (directory->listModel()->customerAt(i).customerName == QLatin1String("Nimal Perera")) nimal = i;
    }
    return nimal >= 0;
  }));
  QListView* list = directory->listView();
  // The row has to be scrolled into view first, since the rectangle of a row outside the viewport
  // would put the click where the list receives nothing.
  list->scrollTo(directory->listModel()->index(nimal));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(directory->listModel()->index(nimal)).center());
  ASSERT_TRUE(flow.at("/customers/cust-demo-1"));
  CustomerDetailScreen* client = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    client = flow.currentPage<CustomerDetailScreen>();
    return client && client->tabKeys().contains(QStringLiteral("appointments"));
  }));
  // Both halves are needed. The desk's earlier load may have left the status at loaded, and a
  // request just sent does not mean that its answer is in the state yet.
  ASSERT_TRUE(testui::waitUntil([&] {
    return appointmentsWalkGets(flow).back().param("customerId") == QLatin1String("cust-demo-1") &&
           flow.container->read(appointmentProvider).state().status == AppointmentStatus::loaded;
  }));
  // The tab's count is checked against what the shared list now holds, not a fixed number: with 3
  // held, the label must read "Appointments (3)".
  const qsizetype held = flow.container->read(appointmentProvider).state().appointments.size();
  ASSERT_TRUE(
      testui::waitUntil([&] { return client->tabLabels().contains(QStringLiteral("Appointments (%1)").arg(held)); }));
  // Counted just before going back, so that the next request can be told from those the customer
  // page made.
  const std::size_t before = appointmentsWalkGets(flow).size();
  flow.root->router().maybePop();
  ASSERT_TRUE(testui::waitUntil([&] {
    // Objects released with deleteLater live until their delete event is delivered, and
    // processEvents does not do that when no event loop is running. Each try therefore sends these
    // events itself, so that the popped page can really go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return appointmentsWalkGets(flow).size() > before;
  }));
  EXPECT_TRUE(appointmentsWalkGets(flow).back().param("customerId").isEmpty());

  // Home: the upcoming appointments with their countdowns; "View Calendar".
  ASSERT_TRUE(
      testui::waitUntil([&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Home"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/"));
  QWidget* upcoming = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        upcoming = flow.root->findChild<QWidget*>(QStringLiteral("upcomingAppointmentsCard"));
        // The card may be there before its rows are, so a visible card with at least one row is
        // waited for. The loop below then has something to check.
        return upcoming && upcoming->isVisible() &&
               !upcoming->findChildren<QWidget*>(QStringLiteral("upcomingRow")).isEmpty();
      },
      10000));
  const QList<QWidget*> rows = upcoming->findChildren<QWidget*>(QStringLiteral("upcomingRow"));
  EXPECT_LE(rows.size(), 4);
  for (QWidget* row : rows) {
    // A countdown still running has text after "In", so it is looked for anywhere in the name,
    // while "Now" has to end it.
    EXPECT_TRUE(row->accessibleName().contains(QStringLiteral(", In ")) ||
                row->accessibleName().endsWith(QStringLiteral(", Now")))
        << row->accessibleName().toStdString();
  }
  // Climbs to the nearest scroll area around the card and brings the card into view. This serves
  // the picture alone; without a scroll area the loop simply runs out at the top.
  for (QWidget* up = upcoming->parentWidget(); up; up = up->parentWidget()) {
    if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
      scroll->ensureWidgetVisible(upcoming);
      break;
    }
  }
  // Lets the scroll take effect and repaint before the picture is taken.
  QApplication::processEvents();
  testui::saveScreenshot(flow.root, QStringLiteral("appointments_walk_home"));
  QPushButton* calendar = nullptr;
  for (QPushButton* b : upcoming->findChildren<QPushButton*>()) {
    if (b->text() == QLatin1String("View Calendar")) calendar = b;
  }
  ASSERT_NE(calendar, nullptr);
  QTest::mouseClick(calendar, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/appointments"));
}

}  // namespace
