// The activity cards of records that later features bring, each on a test page
// of its own behind a small route table: the rows they are given, their texts
// and colours, their countdowns, and where their links lead.

#include "features/dashboard/presentation/widgets/dashboard_activity_cards.h"

#include "features/dashboard/presentation/widgets/dashboard_card_parts.h"

#include "core/providers/provider.h"
#include "core/routes/app_router.h"
#include "core/widgets/find_widget.h"
#include "shared/widgets/charts/meter_bar.h"
#include "support/router_window.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using dashboardui::CardPill;

// A fixed Sri Lanka morning (03:30 UTC is 09:00 there).
const QDateTime kNow(QDate(2025, 3, 5), QTime(3, 30), Qt::UTC);

// Builds one row, with defaults that the tests change afterwards. The issue time is 20:00 UTC on 4
// March, which is 01:30 on the 5th in Sri Lanka (UTC+5:30), so a card that printed the UTC date
// would fail on "5 Mar 2025". Leaving out `customer` gives the default name; a row without one
// needs an explicit std::nullopt.
RecentDocumentRow document(const QString& id, const QString& number, const QString& status,
                           std::optional<QString> customer = QStringLiteral("Perera Stores")) {
  RecentDocumentRow row;
  row.id = id;
  row.number = number;
  row.customerName = std::move(customer);
  row.grandTotal = 12500;
  row.status = status;
  row.issueDate = QDateTime(QDate(2025, 3, 4), QTime(20, 0), Qt::UTC);
  return row;
}

// Each test hands `open` a function that puts cards on the page, then looks widgets up by object
// name and clicks through the router. A test may call `open` many times; each call tears down the
// previous window and router, so widget pointers taken before it must not be used after it.
class ActivityCardsTest : public ::testing::Test {
 protected:
  using Fill = std::function<void(QWidget* page, QVBoxLayout* layout, AppRouter& router, bool dark)>;

  // The test page at "/" holds what `fill` puts in it; the other routes are
  // plain pages naming their location.
  void open(const Fill& fill, bool dark = false, QSize size = QSize(760, 900)) {
    // On the first call both pointers are still null and the reset does nothing. On later ones the
    // old window has to go before the router it was built on is replaced.
    close();
    RouterConfig config;
    config.initialLocation = QStringLiteral("/");
    // `fill` and `dark` are captured by value because the builder is stored in the route table and
    // outlives the parameters of this call. What a test's lambda captured by reference must still
    // live for as long as the page can be built.
    config.routes.push_back(AppRoute(QStringLiteral("/"), [fill, dark](const PageContext& c) -> QWidget* {
      auto* scroll = new QScrollArea;
      scroll->setObjectName(QStringLiteral("activityTestPage"));
      scroll->setFrameShape(QFrame::NoFrame);
      // The page follows the width of the viewport, so the cards are laid out for the window size
      // a test asks for instead of their own preferred width.
      scroll->setWidgetResizable(true);
      auto* page = new QWidget;
      auto* layout = new QVBoxLayout(page);
      layout->setContentsMargins(16, 16, 16, 16);
      layout->setSpacing(16);
      // The router comes from the page context, not from the member, so the builder does not
      // depend on `router` having been assigned yet.
      fill(page, layout, c.router, dark);
      // The stretch takes the spare height below the cards, which would otherwise be shared out
      // among them.
      layout->addStretch(1);
      // Comes after the layout is in place, as QScrollArea needs the layout set before the widget
      // is handed over. The scroll area owns the page from here on.
      scroll->setWidget(page);
      return scroll;
    }));
    for (const char* path :
         {"/documents", "/appointments", "/bookings", "/cheques", "/invoices/:id", "/quotations/:id"}) {
      // On the two routes with `:id` the label holds the id as the router read it from the path,
      // which lets a test check that an id survives the trip through the URL.
      config.routes.push_back(AppRoute(QString::fromLatin1(path), [](const PageContext& c) -> QWidget* {
        auto* label = new QLabel(c.state.pathParameter(QStringLiteral("id")));
        label->setObjectName(QStringLiteral("targetPage"));
        return label;
      }));
    }
    // The config is moved away here, so every route has to be added above this line.
    router = std::make_unique<AppRouter>(std::move(config));
    root = testui::routerWindow(*router, container, size, dark);
    root->show();
    settle();
  }
  // The window goes first because it was built on a reference to the router. The event round then
  // lets whatever the teardown queued run before the next page is built.
  void close() {
    root.reset();
    router.reset();
    QApplication::processEvents();
  }
  ~ActivityCardsTest() override { close(); }

  // Handling one event can post another, such as a layout request after a show, so several rounds
  // run. The wait that follows keeps the event loop going for 30 ms, for work that hangs on short
  // timers.
  static void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QTest::qWait(30);
  }
  // Looks only inside the page the router now shows, so after a navigation the same name may give
  // null or another widget. It is also null when the name exists but the type does not match.
  template <class T = QWidget>
  T* onPage(const char* name) const {
    QWidget* page = router->currentPage();
    return page ? page->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  // A missing label gives a marker instead of an empty string, so that expecting "" proves the
  // label is there and blank. `in` is dereferenced and must not be null.
  static QString textOf(QWidget* in, const char* name) {
    auto* label = in->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
  }
  // A failed ASSERT leaves only this helper, not the test that called it: the test goes on and its
  // next check of the location fails as well. The click is settled before returning, so callers
  // can read the new location at once.
  void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }

  // Members are destroyed in reverse order: the window, then the router, then the container both
  // were set up with. Keep the declarations in this order.
  ProviderContainer container;
  std::unique_ptr<AppRouter> router;
  std::unique_ptr<QWidget> root;
};

// The seven numbers run downwards, from INV-007 for i = 1 to INV-001 for i = 7. The five kept must
// be INV-007 to INV-003; a card that sorted by number or took the last five would show a different
// list.
TEST_F(ActivityCardsTest, RecentDocumentsShowTheFirstFiveAsSentWithTheirStatusColours) {
  QList<RecentDocumentRow> invoices;
  for (int i = 1; i <= 7; ++i) {
    invoices.append(
        document(QStringLiteral("inv%1").arg(i), QStringLiteral("INV-00%1").arg(8 - i), QStringLiteral("paid")));
  }
  // Rows 1 to 3 each get one peculiarity, all within the five that are shown: an upper-case older
  // status, no customer name, no issue date.
  invoices[1].status = QStringLiteral("PARTIAL");
  invoices[2].customerName.reset();  // the customer came as a bare id
  invoices[3].issueDate.reset();
  const QList<RecentDocumentRow> quotations = {document(QStringLiteral("q1"), QStringLiteral("QT-0001"),
                                                        QStringLiteral("ACCEPTED"), QStringLiteral("Silva & Sons"))};
  open([&](QWidget* page, QVBoxLayout* layout, AppRouter& r, bool dark) {
    layout->addWidget(new RecentInvoicesCard(r, invoices, QStringLiteral("Rs."), dark, page));
    layout->addWidget(new RecentQuotationsCard(r, quotations, QStringLiteral("Rs."), dark, page));
  });
  auto* invoiceCard = onPage("recentInvoicesCard");
  ASSERT_NE(invoiceCard, nullptr);
  const QList<QPushButton*> rows = invoiceCard->findChildren<QPushButton*>(QStringLiteral("recentDocumentRow"));
  // Stops the test here if rows are missing, since the checks below index up to rows[3].
  ASSERT_EQ(rows.size(), 5);
  QStringList numbers;
  for (QPushButton* row : rows) numbers << textOf(row, "documentNumber");
  EXPECT_EQ(numbers, (QStringList{"INV-007", "INV-006", "INV-005", "INV-004", "INV-003"}));
  EXPECT_EQ(textOf(rows[0], "documentClient"), "Perera Stores");
  EXPECT_EQ(textOf(rows[0], "documentTotal"), "Rs. 12,500.00");
  EXPECT_EQ(textOf(rows[0], "documentDate"), "5 Mar 2025");
  EXPECT_EQ(textOf(rows[2], "documentClient"), "Unknown Client");
  EXPECT_EQ(textOf(rows[3], "documentDate"), "");
  auto* partial = WidgetLookup::find<CardPill>(rows[1], QStringLiteral("documentStatus"));
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(partial->text(), "PARTIAL");
  EXPECT_EQ(partial->color(), QColor(0xF5, 0x9E, 0x0B));
  EXPECT_EQ(partial->width(), 75);
  auto* quotationCard = onPage("recentQuotationsCard");
  ASSERT_NE(quotationCard, nullptr);
  auto* accepted = WidgetLookup::find<CardPill>(quotationCard, QStringLiteral("documentStatus"));
  ASSERT_NE(accepted, nullptr);
  EXPECT_EQ(accepted->text(), "ACCEPTED");
  EXPECT_EQ(accepted->color(), QColor(0x10, 0xB9, 0x81));
  // Has to be taken before the loop below, whose first `open` destroys this window together with
  // the cards and rows looked up above.
  testui::saveScreenshot(root.get(), QStringLiteral("dashboard-recent-documents-light"));

  // Each pill takes the look of its kind's status table: an invoice's payment
  // status (any case, "partial" its older spelling), a quotation's status, and
  // the neutral grey or the unpaid red for a status outside the table.
  struct StatusCase {
    // One status string is tried on both kinds of card, with the colour each should give it.
    // "void", for example, is in neither table and comes out red on an invoice but grey on a
    // quotation.
    const char* status;
    QColor invoice;
    QColor quotation;
  };
  const QColor green(0x10, 0xB9, 0x81), red(0xEF, 0x44, 0x44), amber(0xF5, 0x9E, 0x0B), grey(0x9E, 0x9E, 0x9E),
      blue(0x10, 0x70, 0xC5);
  const std::vector<StatusCase> statuses = {
      {"paid", green, grey},           {"Unpaid", red, grey},  {"overdue", red, grey},
      {"partially_paid", amber, grey}, {"draft", red, amber},  {"sent", red, blue},
      {"expired", red, grey},          {"REJECTED", red, red}, {"void", red, grey},
  };
  for (const StatusCase& c : statuses) {
    // The same single row goes to both cards, so a difference in colour can come only from the
    // card's kind.
    const QList<RecentDocumentRow> one = {
        document(QStringLiteral("d1"), QStringLiteral("D-1"), QString::fromLatin1(c.status))};
    open([&](QWidget* page, QVBoxLayout* layout, AppRouter& r, bool dark) {
      layout->addWidget(new RecentInvoicesCard(r, one, QStringLiteral("Rs."), dark, page));
      layout->addWidget(new RecentQuotationsCard(r, one, QStringLiteral("Rs."), dark, page));
    });
    auto* invoicePill = WidgetLookup::find<CardPill>(onPage("recentInvoicesCard"), QStringLiteral("documentStatus"));
    auto* quotationPill =
        WidgetLookup::find<CardPill>(onPage("recentQuotationsCard"), QStringLiteral("documentStatus"));
    ASSERT_TRUE(invoicePill && quotationPill) << c.status;
    // The pill shows the raw status in capitals with its underscore kept: "partially_paid" reads
    // "PARTIALLY_PAID".
    EXPECT_EQ(invoicePill->text(), QString::fromLatin1(c.status).toUpper());
    EXPECT_EQ(invoicePill->color(), c.invoice) << c.status;
    EXPECT_EQ(quotationPill->color(), c.quotation) << c.status;
  }

  // Nothing sent: the empty texts, in both themes.
  for (const bool dark : {false, true}) {
    open(
        [&](QWidget* page, QVBoxLayout* layout, AppRouter& r, bool d) {
          layout->addWidget(new RecentInvoicesCard(r, {}, QStringLiteral("Rs."), d, page));
          layout->addWidget(new RecentQuotationsCard(r, {}, QStringLiteral("Rs."), d, page));
          // A filled card of the same class as the empty one. The checks below are meant for the
          // empty card, which is added first; keep that order, as the lookup by name takes a
          // single match.
          layout->addWidget(new RecentInvoicesCard(r, invoices, QStringLiteral("Rs."), d, page));
        },
        dark);
    EXPECT_EQ(textOf(onPage("recentInvoicesCard"), "emptyText"), "No recent invoices");
    EXPECT_EQ(textOf(onPage("recentQuotationsCard"), "emptyText"), "No recent quotations");
    testui::saveScreenshot(root.get(), dark ? QStringLiteral("dashboard-recent-documents-empty-dark")
                                            : QStringLiteral("dashboard-recent-documents-empty-light"));
  }
}

TEST_F(ActivityCardsTest, DocumentLinksOpenTheDocumentOrTheHubOnItsTab) {
  // The slash and the question mark would split a raw path into an extra segment and a query, so
  // it would no longer fit `/invoices/:id`.
  const QList<RecentDocumentRow> invoices = {
      document(QStringLiteral("inv/7?x=1"), QStringLiteral("INV-007"), QStringLiteral("paid"))};
  const QList<RecentDocumentRow> quotations = {
      document(QStringLiteral("q1"), QStringLiteral("QT-0001"), QStringLiteral("sent"))};
  const auto fill = [&](QWidget* page, QVBoxLayout* layout, AppRouter& r, bool dark) {
    layout->addWidget(new RecentInvoicesCard(r, invoices, QStringLiteral("Rs."), dark, page));
    layout->addWidget(new RecentQuotationsCard(r, quotations, QStringLiteral("Rs."), dark, page));
  };
  open(fill);
  // The id is one path segment, whatever it holds.
  click(onPage("recentInvoicesCard")->findChild<QPushButton*>(QStringLiteral("recentDocumentRow")));
  // The slash becomes %2F, the question mark %3F and the equals sign %3D. The target page below
  // then shows the id decoded again.
  EXPECT_EQ(router->location(), "/invoices/inv%2F7%3Fx%3D1");
  auto* target = qobject_cast<QLabel*>(router->currentPage());
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->text(), "inv/7?x=1");
  // A successful pop shows that the document was pushed on top of the page. It also brings the
  // cards back for the next click, which is why they are looked up afresh instead of kept in
  // variables.
  ASSERT_TRUE(router->pop());
  settle();
  click(onPage("recentQuotationsCard")->findChild<QPushButton*>(QStringLiteral("recentDocumentRow")));
  EXPECT_EQ(router->location(), "/quotations/q1");
  ASSERT_TRUE(router->pop());
  settle();
  click(onPage("recentQuotationsCard")->findChild<QPushButton*>(QStringLiteral("cardAction")));
  EXPECT_EQ(router->location(), "/documents?tab=quotations");
  EXPECT_FALSE(router->pop());  // the hub replaced the page
  // The hub took the place of the test page, so there is no going back to the cards; the page is
  // opened anew to try the other link.
  open(fill);
  click(onPage("recentInvoicesCard")->findChild<QPushButton*>(QStringLiteral("cardAction")));
  EXPECT_EQ(router->location(), "/documents?tab=invoices");
}

TEST_F(ActivityCardsTest, UpcomingCardsCountDownInTheirColoursAndOpenTheirLists) {
  QList<UpcomingAppointmentRow> appointments;
  // Six in no order: the four earliest show, earliest first.
  for (const qint64 ahead : {3 * 86400LL, 60 * 60LL, 30LL, 59 * 60LL + 59, 2 * 86400LL, -1LL}) {
    // Sorted, the offsets are -1, 30, 3599, 3600, 172800 and 259200 seconds, so the visits two and
    // three days ahead drop out. The title carries the offset to identify the row. Only the one at
    // 30 seconds has no customer; the explicit optional gives both branches of the conditional a
    // common type.
    appointments.append({kNow.addSecs(ahead), QStringLiteral("Visit %1").arg(ahead),
                         ahead == 30 ? std::nullopt : std::optional<QString>(QStringLiteral("Nimal Perera"))});
  }
  // The second booking starts first, so the card has to sort these too. Between them they cover a
  // missing title, a guest named alongside a room, a room alone, and neither guest nor room.
  const QList<UpcomingBookingRow> bookings = {
      {kNow.addSecs(3600), QString(), std::nullopt, QStringLiteral("Deluxe Room 12")},
      {kNow.addSecs(25 * 60), QStringLiteral("Late check-in"), QStringLiteral("Kamala"), QStringLiteral("Room 3")},
      {kNow.addSecs(49 * 3600), QString(), std::nullopt, std::nullopt},
  };
  const auto fill = [&](QWidget* page, QVBoxLayout* layout, AppRouter& r, bool dark) {
    layout->addWidget(new UpcomingAppointmentsCard(r, appointments, dark, kNow, page));
    layout->addWidget(new UpcomingBookingsCard(r, bookings, dark, kNow, page));
  };
  open(fill);
  struct Row {
    const char* time;
    const char* title;
    const char* person;
    const char* countdown;
    QColor color;
  };
  // Amber marks a start less than an hour away on both cards. Beyond that each card has its own
  // colour, blue for appointments and violet for bookings.
  const QColor amber(0xF5, 0x9E, 0x0B), blue(0x3B, 0x82, 0xF6), violet(0x8B, 0x5C, 0xF6);
  // Compares the rows in display order, including that chip and bar share one colour. A failed
  // ASSERT in here ends only the lambda, so the second card is still checked after a failure in
  // the first.
  const auto expectRows = [&](QWidget* card, const std::vector<Row>& want) {
    const QList<QWidget*> rows = card->findChildren<QWidget*>(QStringLiteral("upcomingRow"));
    // Also guards the indexing in the loop, which runs over the expected rows, not the found ones.
    ASSERT_EQ(rows.size(), qsizetype(want.size()));
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(textOf(rows[qsizetype(i)], "upcomingTime"), QString::fromLatin1(want[i].time));
      EXPECT_EQ(textOf(rows[qsizetype(i)], "upcomingTitle"), QString::fromLatin1(want[i].title));
      EXPECT_EQ(textOf(rows[qsizetype(i)], "upcomingPerson"), QString::fromLatin1(want[i].person));
      auto* chip = WidgetLookup::find<CardPill>(rows[qsizetype(i)], QStringLiteral("upcomingCountdown"));
      auto* bar = WidgetLookup::find<MeterBar>(rows[qsizetype(i)], QStringLiteral("upcomingBar"));
      ASSERT_TRUE(chip && bar);
      EXPECT_EQ(chip->text(), QString::fromLatin1(want[i].countdown));
      EXPECT_EQ(chip->color(), want[i].color);
      EXPECT_EQ(bar->fillColor(), want[i].color);
      EXPECT_EQ(bar->height(), 32);
    }
  };
  // Clock times are cut to the minute, not rounded: one second before 09:00 shows 08:59 AM, and
  // 3599 seconds after it shows 09:59 AM. The last two rows lie one second apart on either side of
  // the hour, where both the unit and the colour change.
  expectRows(onPage("upcomingAppointmentsCard"), {{"08:59 AM", "Visit -1", "Nimal Perera", "Now", amber},
                                                  {"09:00 AM", "Visit 30", "No Customer", "In 0 min", amber},
                                                  {"09:59 AM", "Visit 3599", "Nimal Perera", "In 59 min", amber},
                                                  {"10:00 AM", "Visit 3600", "Nimal Perera", "In 1h", blue}});
  // The last row starts 49 hours ahead, at 10:00 on 7 March: the time has no date with it, and two
  // days and one hour are cut to "In 2d".
  expectRows(onPage("upcomingBookingsCard"), {{"09:25 AM", "Late check-in", "Kamala", "In 25 min", amber},
                                              {"10:00 AM", "Room Booking", "Deluxe Room 12", "In 1h", violet},
                                              {"10:00 AM", "Room Booking", "No Guest Assigned", "In 2d", violet}});
  testui::saveScreenshot(root.get(), QStringLiteral("dashboard-upcoming-light"));

  // "View Bookings" opens over the page, so back returns to it; "View Calendar"
  // switches to the calendar.
  click(onPage("upcomingBookingsCard")->findChild<QPushButton*>(QStringLiteral("cardAction")));
  EXPECT_EQ(router->location(), "/bookings");
  // True because the bookings were pushed over the page. The calendar below replaces it instead,
  // so the same call gives false there.
  ASSERT_TRUE(router->pop());
  settle();
  EXPECT_EQ(router->location(), "/");
  click(onPage("upcomingAppointmentsCard")->findChild<QPushButton*>(QStringLiteral("cardAction")));
  EXPECT_EQ(router->location(), "/appointments");
  EXPECT_FALSE(router->pop());

  // Empty lists: the empty states, the buttons still there.
  for (const bool dark : {false, true}) {
    open(
        [&](QWidget* page, QVBoxLayout* layout, AppRouter& r, bool d) {
          layout->addWidget(new UpcomingAppointmentsCard(r, {}, d, kNow, page));
          layout->addWidget(new UpcomingBookingsCard(r, {}, d, kNow, page));
          // The filled card is there for the narrow picture. It follows the empty one of its
          // class, which the checks below are about.
          layout->addWidget(new UpcomingAppointmentsCard(r, appointments, d, kNow, page));
        },
        dark, QSize(375, 812));
    QWidget* none = onPage("upcomingAppointmentsCard");
    EXPECT_EQ(textOf(none, "emptyText"), "No upcoming appointments");
    EXPECT_EQ(textOf(none, "emptyHint"), "Tap the Quick-Add (+) button to schedule one");
    // isVisible also holds for a widget scrolled out of the viewport, so this proves the button is
    // not hidden, not that it is on screen.
    EXPECT_TRUE(none->findChild<QPushButton*>(QStringLiteral("cardAction"))->isVisible());
    QWidget* noBookings = onPage("upcomingBookingsCard");
    EXPECT_EQ(textOf(noBookings, "emptyText"), "No upcoming bookings");
    EXPECT_EQ(textOf(noBookings, "emptyHint"), "Create bookings from bookings section");
    EXPECT_TRUE(noBookings->findChild<QPushButton*>(QStringLiteral("cardAction"))->isVisible());
    testui::saveScreenshot(root.get(), dark ? QStringLiteral("dashboard-upcoming-375-dark")
                                            : QStringLiteral("dashboard-upcoming-375-light"));
  }
}

TEST_F(ActivityCardsTest, TheChequeAlertShowsOnlyForCheckedPermissionAndChequesMaturingToday) {
  struct Case {
    const char* name;
    bool allowed;
    std::optional<ChequeMaturitySummaryRow> summary;
  };
  // Each case breaks exactly one condition. The first has two cheques due and lacks only the
  // permission, so a card that looked at the summary alone would show itself there.
  const std::vector<Case> absent = {
      {"no permission", false, ChequeMaturitySummaryRow{2, 5000}},
      {"no summary yet", true, std::nullopt},
      {"nothing maturing", true, ChequeMaturitySummaryRow{0, 0}},
  };
  for (const Case& c : absent) {
    SCOPED_TRACE(c.name);
    open([&](QWidget* page, QVBoxLayout* layout, AppRouter& r, bool dark) {
      layout->addWidget(new ChequeMaturityAlertCard(r, c.allowed, c.summary, dark, page));
    });
    QWidget* card = onPage("chequeMaturityAlertCard");
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isVisible());
    // Hiding a widget does not by itself change its size, so the height is checked separately. The
    // absence of labels shows that the texts were never built, not merely hidden.
    EXPECT_EQ(card->height(), 0);
    EXPECT_TRUE(card->findChildren<QLabel*>().isEmpty());
  }

  for (const bool dark : {false, true}) {
    open(
        [&](QWidget* page, QVBoxLayout* layout, AppRouter& r, bool d) {
          // The summary's third member, the currency, is left out here, and its default gives the
          // "Rs." expected below.
          layout->addWidget(new ChequeMaturityAlertCard(r, true, ChequeMaturitySummaryRow{1, 48250.5}, d, page));
        },
        dark);
    QWidget* card = onPage("chequeMaturityAlertCard");
    ASSERT_TRUE(card && card->isVisible());
    EXPECT_NE(testui::shownText(card, QStringLiteral("CHEQUES MATURING TODAY")), nullptr);
    EXPECT_EQ(textOf(card, "chequeCount"), "1 Cheque(s) Maturing Today");
    EXPECT_EQ(textOf(card, "chequeAmount"), "Total amount: Rs. 48,250.50. Update status to clear payments.");
    testui::saveScreenshot(root.get(), dark ? QStringLiteral("dashboard-cheque-alert-dark")
                                            : QStringLiteral("dashboard-cheque-alert-light"));
  }
  // "Review" opens the register over the page.
  click(onPage<QPushButton>("reviewCheques"));
  // The click lands on the page left open by the last round of the loop, the dark one.
  EXPECT_EQ(router->location(), "/cheques");
  EXPECT_TRUE(router->pop());
}

// All five together as the home page's lower band would hold them, wide and
// narrow, light and dark, for a look at them side by side.
TEST_F(ActivityCardsTest, TheCardsSideBySideInBothThemes) {
  // The long name and, below, a total in the millions press on the width of a row, which matters
  // most at 375 pixels. The list is not const because that total is set afterwards.
  QList<RecentDocumentRow> invoices = {
      document(QStringLiteral("i1"), QStringLiteral("INV-0042"), QStringLiteral("paid")),
      document(QStringLiteral("i2"), QStringLiteral("INV-0041"), QStringLiteral("partially_paid"),
               QStringLiteral("A customer with a rather long registered business name")),
      document(QStringLiteral("i3"), QStringLiteral("INV-0040"), QStringLiteral("overdue"), std::nullopt)};
  invoices[1].grandTotal = 2450000;
  const QList<RecentDocumentRow> quotations = {
      document(QStringLiteral("q1"), QStringLiteral("QT-0007"), QStringLiteral("draft")),
      document(QStringLiteral("q2"), QStringLiteral("QT-0006"), QStringLiteral("expired"))};
  const QList<UpcomingAppointmentRow> appointments = {
      {kNow.addSecs(20 * 60), QStringLiteral("Screen replacement pickup"), QStringLiteral("Nimal Perera")},
      {kNow.addSecs(5 * 3600), QStringLiteral("Consultation"), std::nullopt}};
  const QList<UpcomingBookingRow> bookings = {
      {kNow.addSecs(26 * 3600), QString(), std::nullopt, QStringLiteral("Deluxe Room 12")}};
  for (const bool dark : {false, true}) {
    for (const QSize size : {QSize(1280, 820), QSize(375, 1500)}) {
      // Decides the grid's shape for both sizes tried: 1280 gives two columns of two cards, 375 a
      // single column of four in rows 0 to 3.
      const bool wide = size.width() > 960;
      open(
          [&](QWidget* page, QVBoxLayout* layout, AppRouter& r, bool d) {
            layout->addWidget(new ChequeMaturityAlertCard(r, true, ChequeMaturitySummaryRow{3, 125000}, d, page));
            auto* grid = new QGridLayout;
            grid->setSpacing(wide ? 24 : 20);
            grid->addWidget(new RecentInvoicesCard(r, invoices, QStringLiteral("Rs."), d, page), 0, 0);
            grid->addWidget(new RecentQuotationsCard(r, quotations, QStringLiteral("Rs."), d, page), wide ? 0 : 1,
                            wide ? 1 : 0);
            grid->addWidget(new UpcomingAppointmentsCard(r, appointments, d, kNow, page), wide ? 1 : 2, 0);
            grid->addWidget(new UpcomingBookingsCard(r, bookings, d, kNow, page), wide ? 1 : 3, wide ? 1 : 0);
            // The grid is created without a parent and belongs to the page's layout from here on.
            layout->addLayout(grid);
          },
          dark, size);
      // Nothing wider than the page: every card fits its column.
      for (const char* name : {"recentInvoicesCard", "recentQuotationsCard", "upcomingAppointmentsCard"}) {
        QWidget* card = onPage(name);
        ASSERT_NE(card, nullptr) << name;
        // The card's geometry is relative to the page, whose right margin is 16, so at 375 the
        // edge may lie at 359 at most. A card that cannot shrink enough would widen the page past
        // the viewport and fail here.
        EXPECT_LE(card->geometry().right(), size.width() - 16) << name << " at " << size.width();
      }
      // Width and theme are part of the name, as in dashboard-activity-cards-375-dark, so the four
      // pictures do not overwrite each other.
      testui::saveScreenshot(root.get(), QStringLiteral("dashboard-activity-cards-%1-%2")
                                             .arg(size.width())
                                             .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
  }
}

}  // namespace
