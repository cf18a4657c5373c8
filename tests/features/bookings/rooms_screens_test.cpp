// The rooms list, the room form and the available-room picker as the router
// shows them, against the demo back end's 14 rooms or scripted replies.

#include "features/bookings/presentation/providers/room_provider.h"
#include "features/bookings/presentation/screens/room_create_edit_screen.h"
#include "features/bookings/presentation/screens/rooms_list_screen.h"
#include "features/bookings/presentation/utils/booking_display_helpers.h"
#include "features/bookings/presentation/utils/room_directory.h"
#include "features/bookings/presentation/utils/room_form_record.h"
#include "features/bookings/presentation/widgets/room_list_model.h"
#include "features/bookings/presentation/widgets/select_room_bottom_sheet.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_field.h"
#include "core/widgets/toast_card.h"
#include "support/accessibility_tree.h"
#include "support/manual_clock.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <set>

namespace {

using namespace std::chrono_literals;

// Builds a room as the back end would send it. The rate and the housekeeping state are fixed, so a
// filter on "available" matches each room made here; tests vary only the id, number, category and
// name.
QJsonObject scriptedRoom(const QString& id, const QString& number, const QString& category,
                         const QString& name = QString()) {
  return QJsonObject{{"_id", id},
                     {"roomNumber", number},
                     {"roomName", name},
                     {"roomCategory", category},
                     {"ratePerNight", 9000},
                     {"housekeepingStatus", "available"}};
}

RoomModel roomOf(const QJsonObject& json) { return RoomModel::fromJson(json); }

// A page of the tests' own that opens the picker, as the booking form will.
class RoomPickerTestPage : public QWidget {
 public:
  RoomPickerTestPage(ProviderContainer& container, QList<RoomModel> chosen) : m_container(container) {
    auto* col = new QVBoxLayout(this);
    auto* open = new QPushButton(QStringLiteral("Choose Rooms"), this);
    col->addWidget(open);
    col->addStretch();
    // The slot keeps its own copy of the chosen rooms, so each press starts a new pick from the
    // same selection. The pick runs detached because a clicked slot cannot wait for the sheet to
    // close.
    connect(open, &QPushButton::clicked, this, [this, chosen] { runDetached(pick(this, chosen), "test.pick"); });
  }
  // Empty both while the sheet is open and after it was left without confirming; answered tells
  // the two apart, so tests wait on that flag before they read this.
  std::optional<QList<RoomModel>> answer;
  bool answered = false;
  // Filled by the confirm callback and not by the awaited result, which lets a test check that
  // both routes deliver the same rooms.
  QList<RoomModel> confirmed;

 private:
  // Static, with the page held in a QPointer, because the coroutine stays suspended for as long as
  // the sheet is open. The parameters are taken by value and so live in the coroutine frame, where
  // the pointer turns null if the page is deleted meanwhile.
  static QCoro::Task<> pick(QPointer<RoomPickerTestPage> self, QList<RoomModel> chosen) {
    RoomPickerTestPage* page = self;
    QCoro::Task<std::optional<QList<RoomModel>>> open = SelectRoomBottomSheet::open(
        page, page->m_container, std::move(chosen), QStringLiteral("2030-05-01T08:30:00.000Z"),
        QStringLiteral("2030-05-03T06:00:00.000Z"), [page](const QList<RoomModel>& rooms) { page->confirmed = rooms; });
    std::optional<QList<RoomModel>> result = co_await std::move(open);
    // The page may have been destroyed while the sheet was open, so its members are touched only
    // after this check.
    if (!self) co_return;
    self->answer = std::move(result);
    self->answered = true;
  }
  ProviderContainer& m_container;
};

// Gives each test the demo back end, the room routes and a clock that moves only by hand. A test
// that needs other replies calls backend.on for the same method and path, and that handler answers
// from then on.
class RoomsScreenTest : public testscope::ShellScreenTest {
 protected:
  RoomsScreenTest() {
    serveDemo();
    installRoomRoutes(backend, demo);
    clock = manual;
    // The hotel gates read the business profile: it is in before the first page.
    beforeView = [](ProviderContainer& c) { QCoro::waitFor(c.read(businessProvider).loadCachedBusiness()); };
  }

  // The defaults give a light window of 1440 by 900, wide enough for the table and for the
  // two-column form. Tests of the narrow layouts pass 500.
  void start(const QString& location, int width = 1440, bool dark = false, int height = 900) {
    open(location, QSize(width, height), dark);
  }
  RoomsListScreen* list() const { return page<RoomsListScreen>(); }
  RoomCreateEditScreen* form() const { return page<RoomCreateEditScreen>(); }
  SelectRoomBottomSheet* sheet() const { return overlay<SelectRoomBottomSheet>(); }
  // Polls until the list page reports the given body. The page may not be there yet on the first
  // tries, hence the pointer test before the body is read.
  bool showing(const QString& body) {
    return testui::waitUntil([&] { return list() && list()->shownBody() == body; });
  }
  // Reads the rooms in model order, so comparing the result checks which rooms a filter left and
  // also their order.
  QStringList shownNumbers() const {
    QStringList out;
    for (int i = 0; i < list()->listModel()->roomCount(); ++i) out << list()->listModel()->roomAt(i).roomNumber;
    return out;
  }
  // Reads the number a row displays, which is not its index: with 14 rooms, row 0 shows 14 and row
  // 13 shows 1.
  QList<int> rowNumbers() const {
    QList<int> out;
    RoomListModel* model = list()->listModel();
    for (int i = 0; i < model->roomCount(); ++i) out << model->index(i).data(RoomListModel::RowNumberRole).toInt();
    return out;
  }
  // Sends real key presses, which add to the text already in the field. Typing "10" and later "1"
  // leaves "101"; a test that wants to replace the text has to use setText or clear.
  void type(QWidget* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
  }
  // Text and kind must match on the same toast at the same moment, so an earlier toast that is
  // still up does not satisfy the wait.
  bool toastSays(const QString& text, ToastType kind) {
    return testui::waitUntil([&] {
      return AppToast::current() && AppToast::current()->message() == text && AppToast::current()->type() == kind;
    });
  }
  // Stores the pushed page's result once that page closes. The outer optional is empty until then,
  // so even a page that closes with an empty value can be told from one that is still open. The
  // shared pointer is a by-value parameter, which keeps the slot alive for as long as the
  // coroutine waits.
  static QCoro::Task<> keep(QCoro::Task<std::any> page, std::shared_ptr<std::optional<std::any>> out) {
    *out = co_await std::move(page);
  }
  // Returns at once with a slot that keep fills later, so the test can go on driving the pushed
  // page and look at the result after it closes.
  std::shared_ptr<std::optional<std::any>> pushForResult(const QString& location, std::any extra = {}) {
    auto result = std::make_shared<std::optional<std::any>>();
    runDetached(keep(router->push(location, std::move(extra)), result), "test.push");
    return result;
  }
  // Takes the newest matching request. At least one must have been recorded, as back() on an empty
  // container is undefined; callers first wait for the request or for its outcome. A body that is
  // not an object reads as an empty one.
  QJsonObject lastBody(const std::string& method, const std::string& path) const {
    return backend.requestsTo(method, path).back().json().toObject();
  }

  // Shared with the base fixture's clock. Member initialisers run before the constructor body, so
  // the object exists by the time the constructor hands it over.
  std::shared_ptr<ManualClock> manual = std::make_shared<ManualClock>();
};

TEST(RoomDisplayTest, LabelsColoursAndTheDeviceFilters) {
  struct StatusCase {
    const char* status;
    const char* label;
    bool grey;
  };
  // A housekeeping state is compared exactly: "Ready" is no state the screens list.
  const StatusCase statuses[] = {{"available", "Available", false},
                                 {"ready", "Ready", false},
                                 {"dirty", "Dirty", false},
                                 {"cleaning", "Cleaning", false},
                                 {"out_of_order", "Out of Order", false},
                                 {"clean", "CLEAN", true},
                                 {"Ready", "READY", true}};
  // A state that is not listed falls back to its wire text in capitals with the neutral colour:
  // "clean" gives "CLEAN" and "Ready" gives "READY".
  for (const StatusCase& c : statuses) {
    SCOPED_TRACE(c.status);
    const WireStatus<HousekeepingStatus> status =
        WireStatus<HousekeepingStatus>::fromWire(QString::fromLatin1(c.status));
    EXPECT_EQ(bookings::housekeepingStatusLabel(status), c.label);
    // Compares two booleans, so the check works in both directions: unlisted states must be
    // neutral, and listed ones must not be.
    EXPECT_EQ(StatusLooks::colorOf(status.value()) == StatusLooks::color(StatusRole::neutral, false), c.grey);
  }
  EXPECT_EQ(bookings::roomCategoryLabel("family"), "Family Room");
  EXPECT_EQ(bookings::roomCategoryLabel("luxury_suite"), "Luxury Suite");
  // A category without a label of its own is shown in capitals, as an unlisted state is.
  EXPECT_EQ(bookings::roomCategoryLabel("bungalow"), "BUNGALOW");

  // The numbers and names are chosen so that "10" is found in two different fields: in the numbers
  // 101 and 310, and in the name "Bungalow 10" of room B1.
  const QList<RoomModel> rooms{roomOf(scriptedRoom("a", "101", "standard")), roomOf(scriptedRoom("b", "201", "deluxe")),
                               roomOf(scriptedRoom("c", "310", "luxury_suite")),
                               roomOf(scriptedRoom("d", "B1", "bungalow", "Bungalow 10")),
                               roomOf(scriptedRoom("e", "V1", "villa", "Ten Palms"))};
  const auto numbers = [](const QList<RoomModel>& list) {
    QStringList out;
    for (const RoomModel& r : list) out << r.roomNumber;
    return out;
  };
  // The arguments after the rooms are search text, category and housekeeping state, and an empty
  // one does not filter. The result keeps the order of the input.
  EXPECT_EQ(numbers(RoomDirectory::shown(rooms, "10", {}, {})), (QStringList{"101", "310", "B1"}));
  // The search ignores case: "palms" finds "Ten Palms".
  EXPECT_EQ(numbers(RoomDirectory::shown(rooms, "palms", {}, {})), (QStringList{"V1"}));
  EXPECT_EQ(numbers(RoomDirectory::shown(rooms, {}, "deluxe", {})), (QStringList{"201"}));
  EXPECT_EQ(numbers(RoomDirectory::shown(rooms, {}, {}, "available")).size(), 5);
  // The state filter, unlike the search, is exact, so a capital letter is enough to match nothing.
  EXPECT_TRUE(RoomDirectory::shown(rooms, {}, {}, "Available").isEmpty());
}

TEST(RoomFormRecordTest, TheBodyReadsItsNumbersAndNormalisesTheBedType) {
  struct Case {
    const char* floor;
    const char* guests;
    const char* rate;
    int sentFloor;
    int sentGuests;
    double sentRate;
  };
  // Text that does not read as a number falls back to floor 1, 2 guests and rate 0. "2.5" is no
  // whole floor, so it becomes 1, while " 3 " is trimmed and read as 3. A typed "0" for the guests
  // is a value and stays 0; it does not turn into the default 2.
  const Case cases[] = {{"-1", "4", "120.5", -1, 4, 120.5},
                        {"", "", "abc", 1, 2, 0},
                        {"2.5", "x", "9500", 1, 2, 9500},
                        {" 3 ", "0", "0", 3, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.floor);
    RoomFormInput in;
    in.roomNumber = " 105 ";
    in.roomName = "Garden View ";
    in.floor = c.floor;
    in.maxGuests = c.guests;
    in.rate = c.rate;
    const OrderedJson body = in.body();
    EXPECT_EQ(body.value("floorNumber").toDouble(), c.sentFloor);
    EXPECT_EQ(body.value("maxOccupancy").toDouble(), c.sentGuests);
    EXPECT_EQ(body.value("ratePerNight").toDouble(), c.sentRate);
    EXPECT_EQ(body.value("roomNumber").toString(), "105");
    // The keys are compared as an ordered list, so a field that is added, dropped or moved in the
    // body fails here.
    EXPECT_EQ(body.keys(), (QStringList{"roomNumber", "roomName", "roomCategory", "floorNumber", "maxOccupancy",
                                        "bedType", "ratePerNight", "amenities", "description", "housekeepingStatus"}));
  }
  // Spaces around the stored text and its case are ignored when it is matched to a bed type.
  // Unknown text and empty text both end up as "Other".
  const std::pair<const char*, const char*> beds[] = {
      {" queen ", "Queen"}, {"king", "King"}, {"SOFA BED", "Sofa Bed"}, {"Waterbed", "Other"}, {"", "Other"}};
  for (const auto& [stored, shown] : beds) {
    EXPECT_EQ(RoomCreateEditScreenState::normaliseBedType(QString::fromLatin1(stored)), shown) << stored;
  }
  RoomModel room;
  room.ratePerNight = 1500;
  room.bedType = "queen";
  // The rate is put in the field with a decimal even when it is whole, so 1500 reads "1500.0". The
  // edit form test below expects the same text.
  EXPECT_EQ(RoomFormInput::of(room).rate, "1500.0");
  EXPECT_EQ(RoomFormInput::of(room).bedType, "Queen");
}

// Runs as one long session, so each block has to undo its own filter before the next one counts
// rooms.
TEST_F(RoomsScreenTest, TheListFiltersTheSeedOnTheDeviceAndNumbersItsRowsDownwards) {
  start(QStringLiteral("/rooms"));
  ASSERT_TRUE(showing(QStringLiteral("list")));
  EXPECT_NE(shownText(QStringLiteral("Hotel Rooms")), nullptr);
  ASSERT_EQ(list()->listModel()->roomCount(), 14);
  EXPECT_EQ(rowNumbers().first(), 14);
  EXPECT_EQ(rowNumbers().last(), 1);
  EXPECT_TRUE(list()->showsTable());
  EXPECT_TRUE(list()->tableHeader()->isVisible());
  EXPECT_EQ(list()->statusChip("clean")->text(), "CLEAN");
  shot(QStringLiteral("rooms_list_seed_1440_light"));

  // "Deluxe" narrows to its three rooms, numbered 3, 2, 1; B1's category is
  // under no chip but "All Categories".
  QTest::mouseClick(list()->categoryChip("deluxe"), Qt::LeftButton);
  EXPECT_EQ(shownNumbers(), (QStringList{"201", "202", "203"}));
  EXPECT_EQ(rowNumbers(), (QList<int>{3, 2, 1}));
  EXPECT_TRUE(list()->categoryChip("deluxe")->isSelected());
  EXPECT_FALSE(list()->categoryChip({})->isSelected());
  // Sets the category directly, without a click. The loop ends with the last category still
  // selected, which the click on the "All Categories" chip below clears.
  for (const QString& category : bookings::roomCategories()) {
    list()->setCategory(category);
    EXPECT_FALSE(shownNumbers().contains("B1")) << category.toStdString();
  }
  QTest::mouseClick(list()->categoryChip({}), Qt::LeftButton);
  EXPECT_TRUE(shownNumbers().contains("B1"));
  QTest::mouseClick(list()->statusChip("clean"), Qt::LeftButton);
  EXPECT_EQ(shownNumbers(), (QStringList{"103"}));
  // Clears the state filter so that the searches below start from all 14 rooms and not from 103
  // alone.
  QTest::mouseClick(list()->statusChip({}), Qt::LeftButton);

  // Two typed characters change nothing; the third filters 400 ms after the last key.
  QLineEdit* search = list()->searchBar()->lineEdit();
  type(search, QStringLiteral("10"));
  // A full second is well past the search delay, so the unchanged count shows that two characters
  // are ignored for their length and not merely still waiting.
  manual->advance(1000ms);
  EXPECT_EQ(list()->listModel()->roomCount(), 14);
  type(search, QStringLiteral("1"));
  // The two steps of 399 ms and 1 ms pin the delay exactly: a shorter one would filter too early,
  // a longer one would leave 14 rooms after the second step.
  manual->advance(399ms);
  EXPECT_EQ(list()->listModel()->roomCount(), 14);
  manual->advance(1ms);
  EXPECT_EQ(shownNumbers(), (QStringList{"101"}));
  // Back to two characters the three-letter search stays until the field is emptied.
  QTest::keyClick(search, Qt::Key_Backspace);
  manual->advance(1000ms);
  // Had "10" been searched for, 102 and 103 would match as well, so the single row shows that the
  // earlier search is still in force.
  EXPECT_EQ(shownNumbers(), (QStringList{"101"}));
  search->clear();
  // The clock is not advanced here: emptying the field takes effect at once, without the delay.
  EXPECT_EQ(list()->listModel()->roomCount(), 14);

  // Tab walks the search, every chip, the list and "Add Room".
  {
    std::set<QWidget*> reached;
    search->setFocus();
    // Thirty is an upper bound on the Tab stops and not their count. It must stay large enough to
    // pass the last wanted widget, so adding many chips may call for more presses. The focused
    // widget is looked up again each time because every press moves it.
    for (int i = 0; i < 30; ++i) {
      reached.insert(QApplication::focusWidget());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QList<QWidget*> wanted{list()->listView(), list()->addRoomButton(), list()->categoryChip({}),
                           list()->statusChip({})};
    for (const QString& category : bookings::roomCategories()) wanted << list()->categoryChip(category);
    for (const QString& status : RoomDirectory::statusFilters()) wanted << list()->statusChip(status);
    for (QWidget* w : wanted) EXPECT_TRUE(reached.count(w)) << w->accessibleName().toStdString();
  }

  // The table from a window of 800, the cards below it.
  root->resize(800, 900);
  // The layout follows the resize through events, so it is waited for. 800 and 799 are the two
  // sides of the switch.
  ASSERT_TRUE(testui::waitUntil([&] { return list()->showsTable(); }));
  root->resize(799, 900);
  ASSERT_TRUE(testui::waitUntil([&] { return !list()->showsTable(); }));
  EXPECT_EQ(list()->listView()->viewMode(), QListView::IconMode);
  EXPECT_FALSE(list()->tableHeader()->isVisible());
  EXPECT_LE(list()->listView()->gridSize().width(), RoomCard::kMaxWidth);

  // A row opens the room's page with the room handed along.
  QListView* view = list()->listView();
  view->setFocus();
  view->setCurrentIndex(list()->listModel()->index(0));
  // Copied before Return is pressed, because the press leaves the list and the row can no longer
  // be relied on afterwards.
  const QString id = list()->listModel()->roomAt(0).id;
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QStringLiteral("/rooms/detail/") + id; }));
  // The room travels as the route's extra, beside the id in the path.
  EXPECT_NE(router->state().extraAs<RoomModel>(), nullptr);
}

TEST_F(RoomsScreenTest, EachListStateInBothThemesAndWidths) {
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      const QString tag = QStringLiteral("_%1_%2").arg(width).arg(dark ? "dark" : "light");
      SCOPED_TRACE(tag.toStdString());
      // A held failure first ("3" sent as text fails the list), then an empty list, then the seed.
      auto gate = ReplyGate::make();
      // Made anew in each pass, so the counter starts again and the replies come in the same order
      // for each theme and width. The handler goes in before start because opening the page sends
      // the first request.
      auto calls = std::make_shared<int>(0);
      backend.on("GET", "/api/v1/rooms", [gate, calls](const RecordedRequest&) {
        const int call = ++*calls;
        if (call == 1) {
          ScriptedResponse bad = ScriptedResponse::data(QJsonArray{QJsonObject{{"_id", "x"}, {"floorNumber", "3"}}});
          bad.gate = gate;
          return bad;
        }
        if (call == 2) return ScriptedResponse::data(QJsonArray{});
        return ScriptedResponse::data(QJsonArray{scriptedRoom("r1", "101", "standard", "Garden Standard"),
                                                 scriptedRoom("r2", "B1", "bungalow", "Bungalow 10")});
      });
      start(QStringLiteral("/rooms"), width, dark);
      // Waiting until the gate holds the request makes the loading state stable: it cannot end
      // before the screenshot is taken.
      ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
      ASSERT_TRUE(showing(QStringLiteral("loading")));
      shot(QStringLiteral("rooms_list_loading") + tag);
      gate->open();
      ASSERT_TRUE(showing(QStringLiteral("error")));
      EXPECT_TRUE(list()->body()->errorLabel()->text().contains(QStringLiteral("floorNumber")));
      shot(QStringLiteral("rooms_list_failed") + tag);
      // Retry makes the second request and F5 the third. The states depend on that count, so one
      // extra request from the page would skip a state and fail the test.
      QTest::mouseClick(list()->body()->retryButton(), Qt::LeftButton);
      ASSERT_TRUE(showing(QStringLiteral("empty")));
      EXPECT_NE(shownText(QStringLiteral("No Rooms Found")), nullptr);
      shot(QStringLiteral("rooms_list_empty") + tag);
      QTest::keyClick(list(), Qt::Key_F5);
      ASSERT_TRUE(showing(QStringLiteral("list")));
      EXPECT_EQ(list()->showsTable(), width >= 800);
      shot(QStringLiteral("rooms_list_filled") + tag);
    }
  }
}

TEST_F(RoomsScreenTest, AFailedReloadKeepsTheRoomsAndSaysSoInAToast) {
  start(QStringLiteral("/rooms"));
  ASSERT_TRUE(showing(QStringLiteral("list")));
  // Replaced only after the first load has succeeded. The same failure on a first load would show
  // the error body, as there would be no rooms to keep.
  backend.on("GET", "/api/v1/rooms", [](const RecordedRequest&) {
    return ScriptedResponse::message(500, QStringLiteral("Rooms are resting"));
  });
  QTest::keyClick(list(), Qt::Key_F5);
  ASSERT_TRUE(toastSays(QStringLiteral("Rooms are resting"), ToastType::error));
  ASSERT_TRUE(showing(QStringLiteral("list")));
  EXPECT_EQ(list()->listModel()->roomCount(), 14);
}

TEST_F(RoomsScreenTest, TheFormChecksWhenSavedSendsOnceAndKeepsAFailedSaveForAnotherTry) {
  start(QStringLiteral("/rooms"));
  // Pushed on top of the list, so that saving can close the form and hand its result back.
  const auto created = pushForResult(QStringLiteral("/rooms/create"));
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("form"); }));
  EXPECT_NE(shownText(QStringLiteral("Add Room")), nullptr);
  EXPECT_TRUE(form()->showsTwoColumns());
  EXPECT_EQ(form()->rateField()->findChild<QLabel*>(QStringLiteral("ratePrefix"))->text(), "Rs. ");

  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  EXPECT_EQ(form()->numberField()->errorText(), "Room number is required");
  EXPECT_EQ(form()->nameField()->errorText(), "Room name is required");
  EXPECT_EQ(form()->rateField()->errorText(), "Rate is required");
  // Nothing is checked as it is typed: the message stays until the next press.
  type(form()->rateField()->lineEdit(), QStringLiteral("abc"));
  EXPECT_EQ(form()->rateField()->errorText(), "Rate is required");
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  EXPECT_EQ(form()->rateField()->errorText(), "Enter a valid rate");
  // The form's own check is what stops "abc" here. The request body would have turned it into a
  // rate of 0, as the record test above shows.
  EXPECT_EQ(backend.count("POST", "/api/v1/rooms"), 0);

  type(form()->numberField()->lineEdit(), QStringLiteral("105"));
  type(form()->nameField()->lineEdit(), QStringLiteral("Garden View"));
  // Replaces the "abc" left in the field; typing would have made it "abc9500".
  form()->rateField()->setText(QStringLiteral("9500"));
  form()->floorField()->setText(QStringLiteral("-1"));
  // An emptied guests field is allowed by the form and is sent as 2, which the body check at the
  // end confirms.
  form()->guestsField()->setText(QString());
  QTest::mouseClick(form()->amenityChip("Balcony"), Qt::LeftButton);
  EXPECT_EQ(form()->amenitiesLine(), "1 amenities selected");
  QTest::mouseClick(form()->statusTile("dirty"), Qt::LeftButton);
  EXPECT_TRUE(form()->statusTile("dirty")->isChecked());
  // The status tiles exclude each other: choosing "dirty" releases "available".
  EXPECT_FALSE(form()->statusTile("available")->isChecked());
  shot(QStringLiteral("room_form_1440_light"));

  // A refused save keeps the form; a double press sends one request.
  backend.on("POST", "/api/v1/rooms", [](const RecordedRequest&) {
    return ScriptedResponse::message(409, QStringLiteral("Room number already exists"));
  });
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(toastSays(QStringLiteral("Room number already exists"), ToastType::error));
  EXPECT_EQ(form()->numberField()->text(), "105");
  // The button must come back after a refusal, or the second try below could not be made.
  EXPECT_TRUE(form()->saveButton()->isEnabled());

  auto gate = ReplyGate::make();
  backend.on("POST", "/api/v1/rooms", [gate](const RecordedRequest&) {
    // The status says the room was created, but the reply carries no room, so it counts as a
    // success that cannot be read.
    ScriptedResponse r = ScriptedResponse::json(201, QJsonObject{{"success", true}});
    r.gate = gate;
    return r;
  });
  // Forgets the refused request, so that the count of 1 below measures only the double press.
  backend.clearRequests();
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  // Both presses have been handled while the reply is still held, so the second one met a save in
  // progress.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  EXPECT_FALSE(form()->saveButton()->isEnabled());
  gate->open();
  // The back end stored it though its reply does not read: done, with a warning.
  ASSERT_TRUE(toastSays(QStringLiteral("Room saved, but the server's reply could not be read."), ToastType::warning));
  ASSERT_TRUE(testui::waitUntil([&] { return created->has_value(); }));
  // The pointer form of the cast gives null when the page returned something other than a bool, so
  // a wrong type fails the check instead of throwing from the second cast.
  EXPECT_TRUE(std::any_cast<bool>(&**created) && std::any_cast<bool>(**created));
  EXPECT_EQ(backend.count("POST", "/api/v1/rooms"), 1);
  const QJsonObject body = lastBody("POST", "/api/v1/rooms");
  EXPECT_EQ(body.value("floorNumber").toInt(), -1);
  EXPECT_EQ(body.value("maxOccupancy").toInt(), 2);
  EXPECT_EQ(body.value("housekeepingStatus").toString(), "dirty");
  EXPECT_EQ(body.value("amenities").toArray(), QJsonArray{"Balcony"});
}

TEST_F(RoomsScreenTest, AnEditOpenedByItsIdAloneLoadsTheRoomFirstAndSendsItsValues) {
  auto gate = ReplyGate::make();
  auto calls = std::make_shared<int>(0);
  // The category and the housekeeping state are values the form has no choice for, and the bed
  // type has stray spaces. Saving must send back the first two untouched and the third tidied.
  const QJsonObject stored{{"_id", "r7"},
                           {"roomNumber", "707"},
                           {"roomName", "Hill Top"},
                           {"roomCategory", "treehouse"},
                           {"bedType", " queen "},
                           {"ratePerNight", 1500},
                           {"housekeepingStatus", "inspected"},
                           {"floorNumber", 7},
                           {"amenities", QJsonArray{"Hammock"}}};
  // The first load fails and the retry gets the room. Both replies use the same gate, which is
  // opened once below and has to let the second through as well.
  backend.on("GET", "/api/v1/rooms/:id", [gate, calls, stored](const RecordedRequest&) {
    ScriptedResponse r =
        ++*calls == 1 ? ScriptedResponse::message(503, QStringLiteral("Try again")) : ScriptedResponse::data(stored);
    r.gate = gate;
    return r;
  });
  backend.on("PUT", "/api/v1/rooms/:id", [stored](const RecordedRequest&) { return ScriptedResponse::data(stored); });
  // Opened by location only, with no room handed along, so the form has nothing to show until its
  // own request is answered.
  start(QStringLiteral("/rooms/r7/edit"), 500);
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("loading"); }));
  // Pressed while the room is still loading. It must do nothing, since saving now would overwrite
  // the stored room with blank values; the PUT count of 0 below checks that.
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return form()->shownBody() == QLatin1String("error"); }));
  EXPECT_EQ(backend.count("PUT", "/api/v1/rooms/r7"), 0);
  QTest::mouseClick(form()->body()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return form()->shownBody() == QLatin1String("form"); }));
  EXPECT_FALSE(form()->showsTwoColumns());
  EXPECT_EQ(form()->rateField()->text(), "1500.0");
  EXPECT_EQ(form()->bedTypeChoice()->value(), "Queen");
  // A category outside the choices shows as blank and no status tile is checked, yet the body
  // below still carries "treehouse" and "inspected". Without this, merely opening and saving a
  // room would change it.
  EXPECT_EQ(form()->categoryChoice()->value(), "");
  for (const QString& status : RoomCreateEditScreenState::statuses())
    EXPECT_FALSE(form()->statusTile(status)->isChecked());
  shot(QStringLiteral("room_form_500_light"));

  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  // The body may only be read after this wait, as lastBody needs a recorded request.
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("PUT", "/api/v1/rooms/r7") == 1; }));
  const QJsonObject body = lastBody("PUT", "/api/v1/rooms/r7");
  EXPECT_EQ(body.value("roomCategory").toString(), "treehouse");
  EXPECT_EQ(body.value("housekeepingStatus").toString(), "inspected");
  EXPECT_EQ(body.value("bedType").toString(), "Queen");
  EXPECT_EQ(body.value("ratePerNight").toDouble(), 1500.0);
  EXPECT_EQ(body.value("amenities").toArray(), QJsonArray{"Hammock"});
  EXPECT_FALSE(body.contains("_id") || body.contains("isActive"));
}

TEST_F(RoomsScreenTest, TheFormInTheDarkThemeAndItsKeys) {
  for (const int width : {1440, 500}) {
    start(QStringLiteral("/rooms/create"), width, true);
    ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("form"); }));
    shot(QStringLiteral("room_form_%1_dark").arg(width));
  }
  // Opened again in the wide light window, as the loop above ended on the narrow dark one.
  start(QStringLiteral("/rooms/create"), 1440);
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("form"); }));
  std::set<QWidget*> reached;
  form()->numberField()->lineEdit()->setFocus();
  // As in the list test, the number of presses is an upper bound and must cover every stop of the
  // form.
  for (int i = 0; i < 40; ++i) {
    reached.insert(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  // The fields are compound widgets, and the focus lands on the input inside them. The set
  // therefore has to be compared with that inner widget and not with the field.
  QList<QWidget*> wanted{form()->nameField()->lineEdit(),         form()->rateField()->lineEdit(),
                         form()->floorField()->lineEdit(),        form()->guestsField()->lineEdit(),
                         form()->categoryChoice()->focusTarget(), form()->bedTypeChoice()->focusTarget(),
                         form()->descriptionField()->input(),     form()->saveButton()};
  for (const QString& status : RoomCreateEditScreenState::statuses()) wanted << form()->statusTile(status);
  for (const QString& amenity : RoomCreateEditScreenState::amenities()) wanted << form()->amenityChip(amenity);
  for (QWidget* w : wanted)
    EXPECT_TRUE(reached.count(w)) << w->objectName().toStdString() << " " << w->accessibleName().toStdString();
  // Space chooses the focused tile.
  form()->statusTile("cleaning")->setFocus();
  QTest::keyClick(form()->statusTile("cleaning"), Qt::Key_Space);
  EXPECT_TRUE(form()->statusTile("cleaning")->isChecked());
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
  // The accessible names are the visible labels, including the asterisk of the required fields.
  for (const char* name : {"Room Number *", "Room Name *", "Rate Per Night *", "Floor Number", "Max Guests"}) {
    EXPECT_NE(testui::findNode(tree, QAccessible::EditableText, QString::fromUtf8(name)), nullptr) << name;
  }
  // A status tile is announced as a check box even though only one of them can be chosen.
  EXPECT_NE(testui::findNode(tree, QAccessible::CheckBox, QStringLiteral("Out of Order")), nullptr);
}

class RoomPickerTest : public RoomsScreenTest {
 protected:
  RoomPickerTest() {
    // The route reads preChosen when the page is built and not when the route is added, so a test
    // can set it in its body as long as it does so before openSheet.
    extraRoutes.push_back(AppRoute(QStringLiteral("/test/room-picker"), [this](const PageContext& c) -> QWidget* {
      return new RoomPickerTestPage(c.container, preChosen);
    }));
  }
  RoomPickerTestPage* picker() const { return page<RoomPickerTestPage>(); }
  void openSheet(int width = 1440, bool dark = false) {
    start(QStringLiteral("/test/room-picker"), width, dark);
    ASSERT_TRUE(testui::waitUntil([&] { return picker() != nullptr; }));
    // The page has a single push button, so it can be found without a name.
    QTest::mouseClick(picker()->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(testui::waitUntil([&] { return sheet() != nullptr; }));
  }
  QStringList shownRooms() const {
    QStringList out;
    for (int i = 0; i < sheet()->listModel()->roomCount(); ++i) out << sheet()->listModel()->roomAt(i).roomNumber;
    return out;
  }
  QStringList numbersOf(const QList<RoomModel>& rooms) const {
    QStringList out;
    for (const RoomModel& r : rooms) out << r.roomNumber;
    return out;
  }
  QList<RoomModel> preChosen;
};

TEST_F(RoomPickerTest, ChosenRoomsCountAtOnceStayChosenWhenHiddenAndComeBackOnConfirm) {
  // The first room is one the demo offers as free, so it is ticked when that list arrives. The
  // second is in no reply at all and checks that a chosen room is kept even if it is never listed.
  preChosen = {roomOf(scriptedRoom("64d000000000000000000005", "201", "deluxe", "Deluxe Ocean View")),
               roomOf(scriptedRoom("gone", "999", "villa", "Closed Villa"))};
  auto gate = ReplyGate::make();
  backend.on("GET", "/api/v1/rooms/availability", [gate](const RecordedRequest&) {
    ScriptedResponse out = ScriptedResponse::data(QJsonArray{});
    out.gate = gate;
    return out;
  });
  openSheet();
  // Before the reply, the confirm button counts the booking's two rooms.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  EXPECT_EQ(sheet()->shownBody(), "loading");
  EXPECT_TRUE(sheet()->confirmButton()->isVisible());
  EXPECT_EQ(sheet()->confirmButton()->text(), "Confirm Selection (2 Rooms)");
  shot(QStringLiteral("room_picker_loading_1440_light"));
  const RecordedRequest asked = backend.requestsTo("GET", "/api/v1/rooms/availability").at(0);
  EXPECT_EQ(asked.param("dateFrom"), "2030-05-01T08:30:00.000Z");
  // Without a chosen category the parameter is left out altogether, not sent empty.
  EXPECT_EQ(asked.params.count("category"), 0u);
  gate->open();
  EXPECT_TRUE(testui::waitUntil([&] { return sheet()->shownBody() == QLatin1String("empty"); }));
  // Leaving by Escape ends the pick without an answer and without a call to the confirm callback,
  // even though two rooms were chosen.
  QTest::keyClick(sheet()->searchBar()->lineEdit(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return picker()->answered; }));
  EXPECT_FALSE(picker()->answer.has_value());
  EXPECT_TRUE(picker()->confirmed.isEmpty());

  // Against the demo's free rooms: tick by a click and by Space, search, confirm by Enter.
  installRoomRoutes(backend, demo);
  openSheet();
  ASSERT_TRUE(testui::waitUntil([&] { return sheet()->shownBody() == QLatin1String("list"); }));
  EXPECT_FALSE(shownRooms().contains("501"));
  EXPECT_TRUE(shownRooms().contains("103"));
  // The row is looked up by room number, so the test does not depend on where the demo places 103.
  const int row103 = int(shownRooms().indexOf("103"));
  EXPECT_EQ(sheet()->listModel()->index(row103).data().toString(), "Room 103 - Standard");
  EXPECT_EQ(sheet()->listModel()->index(row103).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(sheet()->listModel()->index(int(shownRooms().indexOf("201"))).data(Qt::CheckStateRole).toInt(),
            Qt::Checked);
  shot(QStringLiteral("room_picker_1440_light"));
  QListView* view = sheet()->listView();
  // A list view receives its mouse events on its viewport, and visualRect gives positions in the
  // viewport's coordinates.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(sheet()->listModel()->index(row103)).center());
  EXPECT_EQ(sheet()->confirmButton()->text(), "Confirm Selection (3 Rooms)");
  view->setFocus();
  view->setCurrentIndex(sheet()->listModel()->index(row103));
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_EQ(sheet()->confirmButton()->text(), "Confirm Selection (2 Rooms)");
  // Space unticked 103 just before, taking the count from 3 to 2. This press ticks it again, so it
  // is chosen when the search hides it.
  QTest::keyClick(view, Qt::Key_Space);
  type(sheet()->searchBar()->lineEdit(), QStringLiteral("Garden"));
  manual->advance(400ms);
  // Neither 103 nor 201 is in the searched list, so both are chosen but hidden when Return
  // confirms.
  EXPECT_EQ(shownRooms(), (QStringList{"101", "102", "202"}));
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return picker()->answered; }));
  ASSERT_TRUE(picker()->answer.has_value());
  // The rooms of the booking come first in their given order, followed by the newly ticked one.
  // The room no reply contained and the rooms hidden by the search are all still there.
  EXPECT_EQ(numbersOf(*picker()->answer), (QStringList{"201", "999", "103"}));
  EXPECT_EQ(numbersOf(picker()->confirmed), (QStringList{"201", "999", "103"}));
}

TEST_F(RoomPickerTest, ACategoryAsksAgainAndAReplyForAnEarlierChoiceIsDropped) {
  auto deluxeGate = ReplyGate::make();
  // The reply depends on the category: deluxe is held back, villa fails, and any other request
  // gets all three rooms.
  backend.on("GET", "/api/v1/rooms/availability", [deluxeGate](const RecordedRequest& r) {
    const QString category = r.param("category");
    if (category == "deluxe") {
      ScriptedResponse late = ScriptedResponse::data(QJsonArray{scriptedRoom("d1", "201", "deluxe")});
      late.gate = deluxeGate;
      return late;
    }
    if (category == "villa") return ScriptedResponse::message(500, QStringLiteral("ApiException: No villas today"));
    return ScriptedResponse::data(QJsonArray{scriptedRoom("s1", "101", "standard"), scriptedRoom("d1", "201", "deluxe"),
                                             scriptedRoom("v1", "V1", "villa")});
  });
  preChosen = {roomOf(scriptedRoom("s1", "101", "standard"))};
  openSheet(500, true);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet()->shownBody() == QLatin1String("list"); }));
  // One room takes the singular, where the test above has "Rooms".
  EXPECT_EQ(sheet()->confirmButton()->text(), "Confirm Selection (1 Room)");
  shot(QStringLiteral("room_picker_500_dark"));

  QTest::mouseClick(sheet()->categoryChip("deluxe"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return deluxeGate->held() == 1; }));
  // Chosen while the deluxe request is still held, so the newer request is answered first and the
  // older one becomes the late reply.
  QTest::mouseClick(sheet()->categoryChip({}), Qt::LeftButton);
  ASSERT_TRUE(
      testui::waitUntil([&] { return sheet()->shownBody() == QLatin1String("list") && shownRooms().size() == 3; }));
  deluxeGate->open();
  // The three requests are the opening one, the held deluxe one and the one for all categories
  // again.
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("GET", "/api/v1/rooms/availability") == 3; }));
  // Gives the released reply a chance to be delivered. Without these rounds the check below could
  // pass simply because the late reply had not arrived yet.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  // If the late reply were applied, only 201 would be left.
  EXPECT_EQ(shownRooms(), (QStringList{"101", "201", "V1"}));
  EXPECT_TRUE(sheet()->categoryChip({})->isSelected());

  QTest::mouseClick(sheet()->categoryChip("villa"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet()->shownBody() == QLatin1String("error"); }));
  // The "ApiException: " in front of the message is removed before it is shown.
  EXPECT_EQ(sheet()->errorText(), "No villas today");
  // Unticking the last room hides the button; the sheet is left by its cross.
  sheet()->toggle(preChosen.first());
  EXPECT_FALSE(sheet()->confirmButton()->isVisible());
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
  EXPECT_NE(testui::findNode(tree, QAccessible::Dialog, QStringLiteral("Select Available Room")), nullptr);
  EXPECT_NE(testui::findNode(tree, QAccessible::EditableText, QStringLiteral("Search available rooms")), nullptr);
  QTest::mouseClick(sheet()->findChild<QPushButton*>(QStringLiteral("selectRoomClose")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return picker()->answered; }));
  EXPECT_FALSE(picker()->answer.has_value());
}

TEST_F(RoomPickerTest, ThePickerInTheOtherThemeAndWidth) {
  // These are the two pairings that the picker tests above do not capture; they take 1440 light
  // and 500 dark. Nothing is chosen beforehand, and the rooms come from the demo.
  for (const auto& [width, dark] : {std::pair{500, false}, std::pair{1440, true}}) {
    openSheet(width, dark);
    ASSERT_TRUE(testui::waitUntil([&] { return sheet()->shownBody() == QLatin1String("list"); }));
    shot(QStringLiteral("room_picker_%1_%2").arg(width).arg(dark ? "dark" : "light"));
  }
}

}  // namespace
