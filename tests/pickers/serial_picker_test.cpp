// The serial picker opened over a page of the running app, against the test
// back end: what it asks for, the capped selection, the search-bar scan, units
// carried in that are no longer in stock, a failed load, continuous scanning
// with a hand scanner, and its serial-text form.

#include "features/products/catalogue_screen_fixture.h"

#include "core/widgets/app_search_bar.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/mobile_scanner_sheet.h"
#include "core/widgets/short_notice.h"
#include "pickers/select_serial_bottom_sheet.h"
#include "pickers/serial_unit_list.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

using namespace cataloguetest;

// Sets the serials and nothing else, just as serialsReply() sends nothing else. The tests compare
// whole entries, so a unit built here can be matched with one the picker read from the reply.
GrnSerialEntry unit(std::initializer_list<const char*> serials) {
  GrnSerialEntry u;
  for (const char* s : serials) u.serials.append(QString::fromLatin1(s));
  return u;
}

// Wraps the units in the success/data envelope of the back end. No units give an empty `data`
// array, a successful reply that the picker shows as "Out of Stock!".
QJsonObject serialsReply(const QList<GrnSerialEntry>& units) {
  QJsonArray data;
  for (const GrnSerialEntry& u : units)
    data.append(QJsonObject{{"serialNumbers", QJsonArray::fromStringList(u.serials)}});
  return QJsonObject{{"success", true}, {"data", data}};
}

// The P1 in this path has to stay the product id that request() and the serial-text test use;
// otherwise no scripted reply answers the picker.
const std::string kSerialsPath = "/api/v1/products/P1/serials";

// Runs the app on a page, opens the picker over it and keeps its outcome. open() or openTexts()
// starts a detached coroutine that waits for the sheet's result; the test then works the sheet
// through picker(), and confirm() returns once the coroutine has stored the result and set
// `closed`.
class SerialPickerTest : public CatalogueScreenTest {
 protected:
  // Has to come before open(), since the picker loads its units while opening. A later call sets
  // the reply for the next load, which is how the failed load gets its second chance.
  void serve(const QList<GrnSerialEntry>& units) { backend.onJson("GET", kSerialsPath, 200, serialsReply(units)); }

  // The sheet's task ends only when the sheet closes, so it runs detached and the test goes on
  // beside it. Two waits follow: first for the sheet to be on top, then for its load to end,
  // whether with units, without any or with an error.
  void open(SerialUnitsRequest request, int width = 1440, int height = 900, bool dark = false) {
    start(QStringLiteral("/categories"), width, height, dark);
    runDetached(pickUnits(this, std::move(request)), "test.pickSerials");
    ASSERT_TRUE(testui::waitUntil([&] { return sheet() != nullptr; }));
    ASSERT_TRUE(testui::waitUntil([&] { return !sheet()->loading(); }));
    settle();
  }
  // The same steps as open(), for the form that returns plain serial texts; its result lands in
  // `pickedTexts`.
  void openTexts(SerialTextsRequest request, int width = 1440, int height = 900, bool dark = false) {
    start(QStringLiteral("/categories"), width, height, dark);
    runDetached(pickTexts(this, std::move(request)), "test.pickSerialTexts");
    ASSERT_TRUE(testui::waitUntil([&] { return sheet() != nullptr; }));
    ASSERT_TRUE(testui::waitUntil([&] { return !sheet()->loading(); }));
    settle();
  }
  // Names the product P1 to match kSerialsPath. A test varies just the count, the units carried in
  // and the invoice.
  static SerialUnitsRequest request(int required, QList<GrnSerialEntry> initial = {},
                                    std::optional<QString> invoiceId = std::nullopt) {
    SerialUnitsRequest r;
    r.productId = QStringLiteral("P1");
    r.productName = QStringLiteral("Smartphone X10");
    r.requiredQuantity = required;
    r.initialSelection = std::move(initial);
    r.invoiceId = std::move(invoiceId);
    return r;
  }
  // Takes the request by value, so the coroutine owns it and does not depend on the variables of
  // open(), which returns while the sheet is still up.
  static QCoro::Task<> pickUnits(SerialPickerTest* self, SerialUnitsRequest request) {
    QWidget* page = self->router->currentPage();
    auto task = SelectSerialBottomSheet::show(page, *self->container, std::move(request));
    self->picked = co_await std::move(task);
    // Set after the result, so whoever waits for `closed` can read `picked` straight away.
    self->closed = true;
  }
  static QCoro::Task<> pickTexts(SerialPickerTest* self, SerialTextsRequest request) {
    QWidget* page = self->router->currentPage();
    auto task = SelectSerialBottomSheet::showSerials(page, *self->container, std::move(request));
    self->pickedTexts = co_await std::move(task);
    self->closed = true;
  }
  // Gives the picker only while it is the top content of the overlay. The result is null before
  // the app has an overlay host, while nothing is open, and while another sheet lies on top.
  SelectSerialBottomSheet* sheet() const {
    OverlayHost* host = appOverlayHostKey.current();
    return host ? qobject_cast<SelectSerialBottomSheet*>(host->topContent()) : nullptr;
  }
  // Looks through everything under the host, so the picker is still found with the scanner sheet
  // above it. The helpers below use the result without a null check and therefore need a
  // successful open() first.
  SelectSerialBottomSheet* picker() const {
    OverlayHost* host = appOverlayHostKey.current();
    return host ? host->findChild<SelectSerialBottomSheet*>() : nullptr;
  }
  // Reads each row's accessible text, which holds the serials, the tick and the stock tag in one
  // string, such as "imei1 / imei1b, not selected, IN STOCK". The rows come in the order shown,
  // after filtering.
  QStringList rows() const {
    QStringList out;
    QAbstractItemModel* m = picker()->model();
    for (int i = 0; i < m->rowCount(); ++i) out << m->index(i, 0).data(Qt::AccessibleTextRole).toString();
    return out;
  }
  // `row` counts in the list as it stands now, so the same number can mean another unit after a
  // search. The click goes to the viewport because visualRect() is given in its coordinates; a row
  // that does not exist has an invalid rectangle and fails here.
  void tapRow(int row) {
    QListView* list = picker()->listView();
    const QRect r = list->visualRect(list->model()->index(row, 0));
    ASSERT_TRUE(r.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    settle();
  }
  // Looks for a label or button whose whole text equals `text`. Hidden widgets are passed over, so
  // a message that exists but is not on display does not count.
  bool shows(const QString& text) const {
    for (QWidget* w : picker()->findChildren<QWidget*>()) {
      if (!w->isVisible()) continue;
      if (auto* l = qobject_cast<QLabel*>(w); l && l->text() == text) return true;
      if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->text() == text) return true;
    }
    return false;
  }
  // Replaces what is in the field and ends with Return. The text is typed as given, spaces
  // included, so any trimming seen in a test is the picker's own doing.
  void typeAndReturn(const QString& text) {
    QLineEdit* field = picker()->searchBar()->lineEdit();
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
  }
  // A click on a disabled button does nothing, so this also fails when the picker does not allow
  // confirming. `closed` must be false beforehand, or the wait is over before the sheet has
  // answered.
  void confirm() {
    QTest::mouseClick(picker()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(testui::waitUntil([&] { return closed; }));
  }

  // Having no value and holding an empty list are different outcomes: confirming with a required
  // quantity of 0 gives a list with nothing in it.
  std::optional<QList<GrnSerialEntry>> picked;
  std::optional<QStringList> pickedTexts;
  bool closed = false;
};

TEST_F(SerialPickerTest, AsksForTheUnitsInStockWithTheInvoiceWhenGiven) {
  // The query is compared as one string, so the order of the parameters counts too. Without an
  // invoice the parameter is absent, not sent empty.
  const struct {
    std::optional<QString> invoiceId;
    const char* query;
  } cases[] = {{std::nullopt, "status=IN_STOCK"}, {QStringLiteral("INV1"), "status=IN_STOCK&invoiceId=INV1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    // Drops what the pass before asked for, so the single request expected below belongs to this
    // opening.
    backend.clearRequests();
    serve({unit({"imei1"})});
    open(request(1, {}, c.invoiceId));
    const std::vector<RecordedRequest> asked = backend.requestsTo("GET", kSerialsPath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().query, c.query);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("imei1, not selected, IN STOCK")});
  }
}

TEST_F(SerialPickerTest, TheBandAndConfirmFollowTheCappedSelection) {
  serve({});
  // With 0 required, 0 chosen is already complete: the band says so and confirm works although
  // there is nothing to tick.
  open(request(0));
  EXPECT_EQ(picker()->statusText()->text(), QStringLiteral("Required selection completed!"));
  EXPECT_TRUE(shows(QStringLiteral("Out of Stock!")));
  EXPECT_FALSE(picker()->searchBar()->isVisible()) << "no search without units";
  confirm();
  ASSERT_TRUE(picked);
  EXPECT_TRUE(picked->isEmpty()) << "required 0 confirms an empty list";

  // The first round left both set. Without the reset the second confirm() would return at once and
  // the old empty list would be read as its result.
  closed = false;
  picked.reset();
  serve({unit({"imei1", "imei1b"}), unit({"imei2"}), unit({"imei3"})});
  open(request(2));
  EXPECT_EQ(picker()->statusText()->text(), QStringLiteral("Please select exactly 2 units."));
  EXPECT_EQ(picker()->countText()->text(), QStringLiteral("0 / 2"));
  EXPECT_EQ(rows().value(0), QStringLiteral("imei1 / imei1b, not selected, IN STOCK"));
  EXPECT_FALSE(picker()->confirmButton()->isEnabled());
  // Confirm is off at 0 of 2 and comes on when the second tap makes the count exact.
  tapRow(0);
  tapRow(2);
  EXPECT_EQ(picker()->statusText()->text(), QStringLiteral("Required selection completed!"));
  EXPECT_EQ(picker()->countText()->text(), QStringLiteral("2 / 2"));
  EXPECT_TRUE(picker()->confirmButton()->isEnabled());
  tapRow(1);
  EXPECT_EQ(toastText(), QStringLiteral("You have already selected the required 2 units."));
  EXPECT_EQ(picker()->selection().size(), 2) << "a third of two is refused";
  shot(QStringLiteral("serial_picker_complete"));
  confirm();
  ASSERT_TRUE(picked);
  // Ticking a row takes the whole unit, so the first one comes back with both its serials.
  EXPECT_EQ(*picked, (QList<GrnSerialEntry>{unit({"imei1", "imei1b"}), unit({"imei3"})}));
}

TEST_F(SerialPickerTest, SearchBarScanFiltersAtAnyLengthAndChoosesOnlyAnExactMatch) {
  serve({unit({"IMEI10"}), unit({"other", "imei1"}), unit({"imei2"}), unit({"zzz"})});
  open(request(2));
  QLineEdit* field = picker()->searchBar()->lineEdit();
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("zz"));
  // Leaves time for a filter to appear, so that four rows mean the letters were ignored and not
  // merely that the list had yet to change.
  settle(600);
  EXPECT_EQ(rows().size(), 4) << "two typed letters filter nothing";

  // Return lifts the limit on length. "imei" is found in IMEI10, imei1 and imei2 whatever the
  // case, but it equals no serial, so nothing is ticked.
  typeAndReturn(QStringLiteral("imei"));
  EXPECT_EQ(rows().size(), 3) << "a partial code filters";
  EXPECT_EQ(picker()->selection().size(), 0) << "and chooses nothing";

  // The spaces are trimmed before matching. IMEI10 stays listed because it contains the code,
  // while only the unit with a serial equal to "imei1" is ticked; the match may be the unit's
  // second serial.
  typeAndReturn(QStringLiteral(" imei1 "));
  EXPECT_EQ(rows(), (QStringList{QStringLiteral("IMEI10, not selected, IN STOCK"),
                                 QStringLiteral("other / imei1, selected, IN STOCK")}));
  EXPECT_EQ(picker()->selection().units(), QList<GrnSerialEntry>{unit({"other", "imei1"})});

  // The scanner button's code goes the same way, and the field then shows it.
  picker()->searchBarScan(QStringLiteral("ZZZ"));
  settle();
  EXPECT_EQ(field->text(), QStringLiteral("ZZZ"));
  // "ZZZ" equals "zzz" when case is ignored. The unit ticked by the scan before still counts
  // although the filter no longer lists it.
  EXPECT_EQ(picker()->selection().size(), 2);
  shot(QStringLiteral("serial_picker_scanned"));
}

TEST_F(SerialPickerTest, TheSameSerialsInAnotherOrderAreAnotherUnit) {
  serve({unit({"a", "b"}), unit({"b", "a"})});
  // Units are matched by their serials in order, so the carried-in b / a ticks the second row and
  // leaves a / b alone.
  open(request(2, {unit({"b", "a"})}));
  EXPECT_EQ(rows(), (QStringList{QStringLiteral("a / b, not selected, IN STOCK"),
                                 QStringLiteral("b / a, selected, IN STOCK")}));
  tapRow(0);
  // The selection keeps the order of choosing, not that of the list: the carried-in unit comes
  // first and the tapped one after it.
  EXPECT_EQ(picker()->selection().units(), (QList<GrnSerialEntry>{unit({"b", "a"}), unit({"a", "b"})}));
}

TEST_F(SerialPickerTest, CarriedInUnitsNoLongerInStockAreTaggedAndUntickLikeAnyOther) {
  serve({unit({"s1"}), unit({"s2"}), unit({"s4"})});
  // Of the three carried in, s3 is missing from the reply. It is still shown, above the units in
  // stock, so that it can be unticked. Three units for a requirement of two are all kept rather
  // than cut down, which leaves confirm off at 3 / 2.
  open(request(2, {unit({"s1"}), unit({"s3"}), unit({"s2"})}), 500, 900);
  EXPECT_EQ(rows(),
            (QStringList{QStringLiteral("s3, selected, NOT IN STOCK"), QStringLiteral("s1, selected, IN STOCK"),
                         QStringLiteral("s2, selected, IN STOCK"), QStringLiteral("s4, not selected, IN STOCK")}));
  EXPECT_EQ(picker()->countText()->text(), QStringLiteral("3 / 2"));
  EXPECT_FALSE(picker()->confirmButton()->isEnabled());
  shot(QStringLiteral("serial_picker_not_in_stock_narrow"));
  // Row 0 is s3. Unticking it brings the count to 2 / 2 and confirm comes on.
  tapRow(0);
  EXPECT_EQ(picker()->countText()->text(), QStringLiteral("2 / 2"));
  ASSERT_TRUE(picker()->confirmButton()->isEnabled());
  confirm();
  ASSERT_TRUE(picked);
  // The remaining units keep the order in which they were carried in.
  EXPECT_EQ(*picked, (QList<GrnSerialEntry>{unit({"s1"}), unit({"s2"})}));
}

TEST_F(SerialPickerTest, AFailedLoadSaysWhyAndTriesAgain) {
  // The picker puts the message from this body behind its own text, so the user sees the back
  // end's reason.
  backend.onJson("GET", kSerialsPath, 500, QJsonObject{{"message", "Stock service down"}});
  open(request(1));
  EXPECT_TRUE(shows(QStringLiteral("Failed to load available serial numbers: Stock service down")));
  EXPECT_FALSE(picker()->searchBar()->isVisible());
  // The good reply has to be in place before the button is clicked, since the click starts the
  // load at once.
  serve({unit({"imei1"})});
  QAbstractButton* retry = nullptr;
  for (QPushButton* b : picker()->findChildren<QPushButton*>())
    if (b->isVisible() && b->text() == QLatin1String("Try Again")) retry = b;
  ASSERT_NE(retry, nullptr);
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return picker()->model()->rowCount() == 1; }));
  // One request from opening and one from the button: the picker does not repeat a failed load by
  // itself.
  EXPECT_EQ(backend.count("GET", kSerialsPath), 2);
  EXPECT_TRUE(picker()->searchBar()->isVisible());
}

// A hand scanner types into the open continuous scanner: keys, then Return.
TEST_F(SerialPickerTest, ContinuousScanningAnswersEachCodeWithAShortNotice) {
  serve({unit({"imei1"}), unit({"imei2"}), unit({"imei3"})});
  open(request(2));
  QTest::mouseClick(picker()->scanButton(), Qt::LeftButton);
  MobileScannerSheet* scanner = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    OverlayHost* host = appOverlayHostKey.current();
    // The top content may wrap the scanner, so it is searched for inside. From here on sheet() is
    // null, while picker() still finds the picker underneath.
    scanner = host && host->topContent() ? WidgetLookup::find<MobileScannerSheet>(host->topContent()) : nullptr;
    return scanner != nullptr;
  }));
  settle();
  ASSERT_TRUE(testui::waitUntil([&] { return scanner->hasFocus(); })) << "the open scanner takes the keys";
  qint64 now = 0;
  // Puts the scanner's time in the test's hands. The clock refers to the local `now`, so moving
  // that variable is enough.
  scanner->setClock([&now] { return now; });
  // The cases build on one another and must stay in this order: the count goes 0, 1, 1, 2, 2.
  // "IMEI1 " is trimmed and matches imei1 whatever its case, so it is a repeat and adds nothing;
  // imei2 is in stock but comes when both places are taken.
  const struct {
    const char* code;
    const char* notice;
    const char* ground;
    int chosen;
  } cases[] = {
      {"nope9", "Serial not found in stock: nope9", "#ffef4444", 0}, {"imei1", "Selected: imei1", "#ff212121", 1},
      {"IMEI1 ", "Already selected: IMEI1", "#fff59e0b", 1},         {"imei3", "Selected: imei3", "#ff212121", 2},
      {"imei2", "Already selected required units!", "#ffef4444", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Lets three seconds pass on the scanner's clock before each code, the first included, so no
    // two codes arrive at the same moment.
    now += 3000;
    QTest::keyClicks(scanner, QString::fromLatin1(c.code));
    QTest::keyClick(scanner, Qt::Key_Return);
    settle();
    // The notice is looked up on the picker, not on the scanner that received the keys.
    QLabel* notice = ShortNotice::current(picker());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QString::fromLatin1(c.notice));
    // The colour tells the kinds apart: red for a code that is unknown or one too many, dark grey
    // for a unit just chosen, amber for a repeat.
    EXPECT_TRUE(notice->styleSheet().contains(QString::fromLatin1(c.ground))) << notice->styleSheet().toStdString();
    EXPECT_EQ(picker()->selection().size(), c.chosen);
  }
  shot(QStringLiteral("serial_picker_continuous_notice"));
  EXPECT_TRUE(picker()->searchBar()->text().isEmpty()) << "continuous scanning leaves the search alone";
  // All three units are still listed, so the scanned codes did not filter the picker.
  EXPECT_EQ(picker()->model()->rowCount(), 3);
}

TEST_F(SerialPickerTest, TheSerialTextFormTakesListedTypedAndScannedSerials) {
  serve({unit({"356-A", "356-A9"}), unit({"357-B"})});
  SerialTextsRequest r;
  // OLD-1 is given twice and belongs to no served unit. It counts once, and being unknown to the
  // stock does not remove it.
  r.preselectedSerials = {QStringLiteral("OLD-1"), QStringLiteral("OLD-1")};
  r.productId = QStringLiteral("P1");
  r.productName = QStringLiteral("Smartphone X10");
  r.requiredCount = 3;
  r.locationId = QStringLiteral("loc-main");
  openTexts(r);
  EXPECT_EQ(picker()->countText()->text(), QStringLiteral("1 / 3")) << "repeats dropped";
  // In this form each serial is a row of its own: 356-A, 356-A9 and 357-B. OLD-1 gets no row, so
  // row 2, tapped below, is 357-B.
  EXPECT_EQ(rows().size(), 3) << "every serial text of the product's units";
  EXPECT_EQ(picker()->confirmButton()->text(), QStringLiteral("Confirm (1/3 Serials)"));
  tapRow(2);
  // New-7 is not in stock either, yet Return adds it: this form accepts serials that are not
  // listed. The spaces go, the capital letter stays.
  typeAndReturn(QStringLiteral(" New-7 "));
  EXPECT_EQ(picker()->selection().texts(),
            (QStringList{QStringLiteral("OLD-1"), QStringLiteral("357-B"), QStringLiteral("New-7")}));
  EXPECT_EQ(picker()->countText()->text(), QStringLiteral("3 / 3"));
  EXPECT_TRUE(picker()->countText()->styleSheet().contains(QStringLiteral("#10b981")));
  // At 3 / 3 another serial is turned away, typed ones too.
  typeAndReturn(QStringLiteral("EXTRA"));
  EXPECT_EQ(picker()->selection().size(), 3) << "the fourth is refused";

  // A search that matches nothing offers its lower-case form.
  QLineEdit* field = picker()->searchBar()->lineEdit();
  // Starts the search from an empty field and types without Return, so that the text only filters
  // and is not added.
  field->clear();
  QTest::keyClicks(field, QStringLiteral("Zed"));
  ASSERT_TRUE(testui::waitUntil([&] { return shows(QStringLiteral("No matching serials for \"zed\"")); }));
  EXPECT_TRUE(shows(QStringLiteral("Add \"zed\"")));
  shot(QStringLiteral("serial_texts_no_match"));
  // Removing a chip needs no count check; confirm is always allowed.
  QAbstractButton* chip = nullptr;
  // The chip is found by its accessible name, which carries the serial, so the right one is
  // removed when several are shown.
  for (QPushButton* b : picker()->findChildren<QPushButton*>())
    if (b->accessibleName() == QLatin1String("Remove OLD-1")) chip = b;
  ASSERT_NE(chip, nullptr);
  QTest::mouseClick(chip, Qt::LeftButton);
  settle();
  // Removing the chip takes the count from 3 to 2. Unlike the form that picks units, this one can
  // be confirmed below the required number.
  EXPECT_EQ(picker()->confirmButton()->text(), QStringLiteral("Confirm (2/3 Serials)"));
  confirm();
  ASSERT_TRUE(pickedTexts);
  // What is left comes back in the order it was added, without the removed OLD-1.
  EXPECT_EQ(*pickedTexts, (QStringList{QStringLiteral("357-B"), QStringLiteral("New-7")}));
}

// Each state in both themes, wide and narrow.
TEST_F(SerialPickerTest, Screenshots) {
  // Two units have two serials and two have one, so the pictures show both kinds of row.
  const QList<GrnSerialEntry> filled{unit({"356000000000001", "3560000000000019"}), unit({"356000000000002"}),
                                     unit({"356000000000003", "3560000000000039"}), unit({"356000000000004"})};
  const struct {
    const char* state;
    int status;
  } states[] = {{"filled", 200}, {"empty", 200}, {"failed", 500}};
  // Three states, two themes and two widths make twelve pictures, each from a newly opened picker.
  for (const auto& s : states) {
    for (const bool dark : {false, true}) {
      for (const QSize size : {QSize(1440, 900), QSize(500, 900)}) {
        // Every picture needs a name of its own, for example "serial_picker_filled_dark_500".
        const QString name = QStringLiteral("serial_picker_%1_%2_%3")
                                 .arg(QLatin1String(s.state), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                 .arg(size.width());
        SCOPED_TRACE(name.toStdString());
        if (s.status == 500) {
          backend.onJson("GET", kSerialsPath, 500, QJsonObject{{"message", "Stock service down"}});
        } else {
          // "filled" and "empty" are both answered with 200; they differ only in whether the reply
          // holds units.
          serve(QLatin1String(s.state) == QLatin1String("filled") ? filled : QList<GrnSerialEntry>{});
        }
        const bool withUnits = QLatin1String(s.state) == QLatin1String("filled");
        // The filled state opens with one of two units ticked, so it shows a selection half done.
        // The other states carry nothing in, because a carried-in unit missing from the stock
        // would be listed as a row of its own.
        open(request(2, withUnits ? QList<GrnSerialEntry>{unit({"356000000000002"})} : QList<GrnSerialEntry>{}),
             size.width(), size.height(), dark);
        shot(name);
      }
    }
  }
}

}  // namespace
