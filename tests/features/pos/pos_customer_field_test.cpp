// The cart's customer field, its anchored suggestion list, the picker sheet and
// quick add, driven offscreen over a POS store of the test's own and the test
// back end's customer routes. Screenshots of each state.

#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/pos_customer_source.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/providers/quick_add_customer_flow.h"
#include "features/pos/presentation/widgets/customer/pos_customer_candidate_model.h"
#include "features/pos/presentation/widgets/customer/pos_customer_dropdown_field.h"
#include "features/pos/presentation/widgets/customer/pos_customer_picker_modal.h"
#include "features/pos/presentation/widgets/customer/quick_add_customer_dialog.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_theme.h"
#include "core/widgets/anchored_floating_list.h"
#include "core/widgets/app_search_bar.h"
#include "pos_screen_test_support.h"
#include "support/widget_fixture.h"

#include <QAccessible>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using postest::toastText;

QString text(const char* s) { return QString::fromUtf8(s); }

// `at` is read as an ISO time and matters more than it looks: candidates are listed newest first,
// so it decides the row a customer gets. The phone is set even when the text passed is empty.
PosCustomer cachedCustomer(const QString& id, const QString& name, const QString& phone, const QString& at) {
  PosCustomer c;
  c.serverId = id;
  c.name = name;
  c.phone = phone;
  c.cachedAt = QDateTime::fromString(at, Qt::ISODate);
  return c;
}

// Puts two customer fields on one page over one container: one built with false, which drops the
// anchored list, and one built with true, which opens the picker sheet. Both read the same cart
// and the same candidates, so a choice made through one shows in the other.
class PosCustomerFieldTest : public ::testing::Test {
 protected:
  void SetUp() override { start(false); }

  // The cache and the customers route are filled before the fields are built, so the first read of
  // either finds its data. Building the fields is enough to make the directory request awaited at
  // the end; nothing has to be opened first.
  void start(bool dark, QSize size = QSize(900, 640)) {
    fx = std::make_unique<postest::PosScreenFixture>(size);
    AppTheme::apply(fx->root.get(), dark ? AppTheme::darkTheme(fx->root.get()) : AppTheme::lightTheme(fx->root.get()));
    // The warm-up's cache: Kasun, and Nimal under the directory's id with an older name.
    LocalStoreEntries entries;
    // The times fix the order the tests expect. Kasun's is 3 January; Nimal's is 1 January from
    // the cache and 2 January once the directory answers. Kasun stays first either way, so the
    // directory's arrival shows in Nimal's name and not in the row order.
    for (const PosCustomer& c :
         {cachedCustomer("cust-k", "Kasun", "+94 77 123 4567", "2026-01-03T00:00:00Z"),
          cachedCustomer("cust-demo-1", "Nimal (cached)", "+94771234567", "2026-01-01T00:00:00Z")}) {
      entries.emplace_back(c.serverId, c.toJson().toQJson());
    }
    fx->hive->customersBox().putAllNow(entries);
    fx->backend.on("GET", "/api/v1/customers", [](const RecordedRequest&) {
      return ScriptedResponse::data(QJsonArray{QJsonObject{{"_id", "cust-demo-1"},
                                                           {"customerName", "Nimal Perera"},
                                                           {"phone", "+94771234567"},
                                                           {"createdAt", "2026-01-02T00:00:00Z"}}});
    });
    auto* column = new QVBoxLayout(fx->page);
    column->setContentsMargins(24, 24, 24, 24);
    // A place for the focus to go, so that a test can take it away from the customer field and its
    // list.
    other = new QLineEdit(fx->page);
    other->setObjectName(QStringLiteral("elsewhere"));
    column->addWidget(other);
    inlineField = new PosCustomerDropdownField(*fx->container, false, fx->page);
    column->addWidget(inlineField);
    pickerField = new PosCustomerDropdownField(*fx->container, true, fx->page);
    column->addWidget(pickerField);
    column->addStretch(1);
    fx->root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fx->root.get()));
    // This shows that the request went out, not that its answer has been merged. Tests that need
    // the directory's name therefore wait for "Nimal Perera" themselves. A failed ASSERT in the
    // set-up keeps the test body from running.
    ASSERT_TRUE(testui::waitUntil([&] { return !fx->backend.requestsTo("GET", "/api/v1/customers").empty(); }));
  }
  // The three widget pointers below belong to the fixture's page, not to this class, so they must
  // not be used after this reset.
  void TearDown() override { fx.reset(); }

  CartNotifier& cart() const { return fx->container->read(cartNotifierProvider); }
  // Gives null both when no overlay is open and when the top one has another type, so it can be
  // polled until the expected dialog or sheet is on top.
  template <class T>
  T* top() const {
    return dynamic_cast<T*>(fx->overlays->topContent());
  }
  // The field takes the focus first and the list's search box takes it over once the list is up.
  // Waiting for the box to have it keeps the keys typed next from going to the field.
  void openList() {
    inlineField->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(
        testui::waitUntil([&] { return inlineField->overlaySearch() && inlineField->overlaySearch()->hasFocus(); }));
  }
  // Needs an open list, as the search box belongs to it. The old text is selected so that the
  // first key replaces it; an empty search needs the Backspace, because keyClicks with no text
  // sends no key and would leave the old search in place.
  void search(const QString& s) const {
    inlineField->overlaySearch()->selectAll();
    if (s.isEmpty()) {
      QTest::keyClick(inlineField->overlaySearch(), Qt::Key_Backspace);
    } else {
      QTest::keyClicks(inlineField->overlaySearch(), s);
    }
  }

  std::unique_ptr<postest::PosScreenFixture> fx;
  QLineEdit* other = nullptr;
  PosCustomerDropdownField* inlineField = nullptr;
  PosCustomerDropdownField* pickerField = nullptr;
};

TEST_F(PosCustomerFieldTest, ReadsWalkInThenTheCustomerAndClearsIt) {
  EXPECT_EQ(inlineField->text(), "Walk-in Customer (Default)");
  EXPECT_FALSE(inlineField->clearButton()->isVisible());
  testui::saveScreenshot(fx->root.get(), QStringLiteral("pos_customer_field_walk_in"));
  // The customer is set on the cart directly, not through a field. The checks that follow do not
  // wait, so both fields have to update within this call.
  cart().setCustomer(cachedCustomer("cust-k", "Kasun", "0771234567", "2026-01-01T00:00:00Z"));
  EXPECT_EQ(inlineField->text(), "Kasun (0771234567)");
  EXPECT_EQ(pickerField->text(), "Kasun (0771234567)");
  EXPECT_TRUE(inlineField->clearButton()->isVisible());
  testui::saveScreenshot(fx->root.get(), QStringLiteral("pos_customer_field_set"));
  // The button empties the cart's customer, and the field's text follows from the cart.
  QTest::mouseClick(inlineField->clearButton(), Qt::LeftButton);
  EXPECT_FALSE(cart().state().customer);
  EXPECT_EQ(inlineField->text(), "Walk-in Customer (Default)");
}

TEST_F(PosCustomerFieldTest, FocusOpensTheAnchoredListThatSearchesDigitsAndChooses) {
  openList();
  AnchoredFloatingList* list = inlineField->overlay();
  ASSERT_NE(list, nullptr);
  // A child of the page's window, never a window of its own, 38 below the field's top, as wide.
  EXPECT_FALSE(list->isWindow());
  // The list hangs on the root and not on the field, so its position is in the root's coordinates;
  // that is why the field's corner is mapped to the root before the two are compared.
  EXPECT_EQ(list->parentWidget(), fx->root.get());
  EXPECT_EQ(list->geometry().topLeft(), inlineField->mapTo(fx->root.get(), QPoint(0, 38)));
  EXPECT_EQ(list->width(), inlineField->width());
  EXPECT_LE(list->height(), 320);
  // The id in both sources is one candidate with the directory's name.
  ASSERT_TRUE(testui::waitUntil([&] {
    // Until the directory's page is merged this row reads "Nimal (cached)". Two rows and not three
    // show that the shared id "cust-demo-1" was joined.
    return inlineField->candidates()->names() == QStringList({"Kasun", "Nimal Perera"});
  })) << inlineField->candidates()->names().join(", ").toStdString();
  testui::saveScreenshot(fx->root.get(), QStringLiteral("pos_customer_list_open"));

  // The search comes down to the digits 771234. Both phones come down to 94771234567, which
  // contains them, although one is stored with spaces and the other without.
  search(QStringLiteral("771 234"));
  EXPECT_EQ(inlineField->candidates()->names(), (QStringList{"Kasun", "Nimal Perera"}));
  // Neither 94771234567 nor the stored texts contain 0771, since the phones carry the country code
  // where the local form has its 0. This gives the empty state that offers quick add.
  search(QStringLiteral("0771"));
  EXPECT_TRUE(inlineField->candidates()->names().isEmpty());
  EXPECT_TRUE(inlineField->emptyText()->isVisible());
  EXPECT_EQ(inlineField->emptyText()->text(), text("No customer found for \"0771\""));
  EXPECT_EQ(inlineField->emptyQuickAdd()->text(), text("Quick Add \"0771\""));
  testui::saveScreenshot(fx->root.get(), QStringLiteral("pos_customer_list_no_match"));
  search(QStringLiteral("nimal"));
  ASSERT_EQ(inlineField->candidates()->names(), QStringList{"Nimal Perera"});
  // Down and Enter in the search box take the row.
  QTest::keyClick(inlineField->overlaySearch(), Qt::Key_Down);
  // The keys go to the search box, which keeps the focus, and act on the list's rows. One row is
  // left after "nimal", so Down can land on no other.
  QTest::keyClick(inlineField->overlaySearch(), Qt::Key_Return);
  ASSERT_TRUE(cart().state().customer);
  EXPECT_EQ(cart().state().customer->serverId, "cust-demo-1");
  EXPECT_EQ(cart().state().customer->name, "Nimal Perera");
  EXPECT_FALSE(inlineField->isOverlayOpen());
  // A choice empties the search, so the next opening lists everyone. Leaving through quick add
  // keeps the text instead, which a later test relies on.
  EXPECT_TRUE(inlineField->searchText().isEmpty());
  EXPECT_EQ(inlineField->text(), "Nimal Perera (+94771234567)");

  // Open again: the walk-in row clears the customer.
  openList();
  // The row counts as selected while the cart has no customer; here Nimal is still set.
  EXPECT_FALSE(inlineField->walkInRow()->property("selected").toBool());
  QTest::mouseClick(inlineField->walkInRow(), Qt::LeftButton);
  EXPECT_FALSE(cart().state().customer);
  EXPECT_FALSE(inlineField->isOverlayOpen());
}

TEST_F(PosCustomerFieldTest, TheListClosesOnLostFocusOnCloseAllAndStaysShutUnderADialog) {
  openList();
  other->setFocus();
  EXPECT_TRUE(inlineField->isOverlayOpen());  // the 250 ms check first
  // The limit is well above the 250 ms delay, so a slow machine does not fail the test, while a
  // list that stays open still does.
  ASSERT_TRUE(testui::waitUntil([&] { return !inlineField->isOverlayOpen(); }, 1000));

  // The focus back within the 250 ms keeps it open.
  openList();
  other->setFocus();
  // The focus is away for 100 ms and then back for 300 ms. The 400 ms together run past the 250 ms
  // check, so a check that ignored the returned focus would have closed the list by the time it is
  // looked at.
  QTest::qWait(100);
  inlineField->overlaySearch()->setFocus();
  QTest::qWait(300);
  EXPECT_TRUE(inlineField->isOverlayOpen());

  // Escape closes the list and leaves the keys on the field, which opens it again on Down.
  QTest::keyClick(inlineField->overlaySearch(), Qt::Key_Escape);
  EXPECT_FALSE(inlineField->isOverlayOpen());
  EXPECT_TRUE(inlineField->hasFocus());
  // Escape puts the focus on the field, and focus is what opens the list elsewhere. Waiting past
  // 250 ms shows that this return of the focus does not open it again, at once or late.
  QTest::qWait(300);
  EXPECT_FALSE(inlineField->isOverlayOpen());
  QTest::keyClick(inlineField, Qt::Key_Down);
  ASSERT_TRUE(inlineField->isOverlayOpen());
  ASSERT_TRUE(testui::waitUntil([&] { return inlineField->overlaySearch()->hasFocus(); }));

  // Unlike lost focus, this closes the list without the delay, so the next line checks straight
  // away.
  fx->container->read(posFocusControllerProvider).closeAllOverlays();
  EXPECT_FALSE(inlineField->isOverlayOpen());

  // A dialog over the page: focusing the field opens nothing.
  other->setFocus();
  // Started detached because the test has to go on while the dialog is open; the wait below
  // notices when it is on top.
  runDetached(QuickAddCustomerDialog::show(fx->page, *fx->container, QString()), "test.dialog");
  ASSERT_TRUE(testui::waitUntil([&] { return top<QuickAddCustomerDialog>() != nullptr; }));
  inlineField->setFocus(Qt::OtherFocusReason);
  // Nothing is expected to happen, so there is no condition to wait for. The pause gives a wrongly
  // opened list time to appear.
  QTest::qWait(50);
  EXPECT_FALSE(inlineField->isOverlayOpen());
}

TEST_F(PosCustomerFieldTest, QuickAddFromTheListPassesTheQueryLowerCasedOrTheTextAsTyped) {
  openList();
  search(QStringLiteral("Ann X"));
  ASSERT_TRUE(inlineField->emptyQuickAdd()->isVisible());
  QTest::mouseClick(inlineField->emptyQuickAdd(), Qt::LeftButton);
  QuickAddCustomerDialog* dialog = nullptr;
  // The condition also stores the dialog, so the pointer is ready for the checks once the wait
  // succeeds.
  ASSERT_TRUE(testui::waitUntil([&] { return (dialog = top<QuickAddCustomerDialog>()) != nullptr; }));
  EXPECT_FALSE(inlineField->isOverlayOpen());
  // The button of the empty state hands over the query in the form the search compares, in lower
  // case. The footer's button further down hands over the box's own text.
  EXPECT_EQ(dialog->nameField()->text(), "ann x");
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 0; }));

  // The search text stayed; the footer passes it with its case.
  openList();
  EXPECT_EQ(inlineField->overlaySearch()->text(), "Ann X");
  QTest::mouseClick(inlineField->footerQuickAdd(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return (dialog = top<QuickAddCustomerDialog>()) != nullptr; }));
  EXPECT_EQ(dialog->nameField()->text(), "Ann X");
}

TEST_F(PosCustomerFieldTest, ThePickerSheetSearchesFromThreeCharactersAndChooses) {
  QTest::mouseClick(pickerField, Qt::LeftButton);
  PosCustomerPickerModal* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = top<PosCustomerPickerModal>()) != nullptr; }));
  EXPECT_FALSE(pickerField->isOverlayOpen());
  EXPECT_LE(fx->overlays->topPanel()->width(), 540);
  EXPECT_TRUE(sheet->walkInTile()->property("selected").toBool());
  ASSERT_TRUE(testui::waitUntil([&] {
    return sheet->candidates()->names() == QStringList({"Kasun", "Nimal Perera"});
  }));
  QLineEdit* box = sheet->searchBar()->lineEdit();
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("nim"));
  // Read right after the third key, so the old two rows must still be there. The wait that follows
  // allows 1500 ms for the delayed search to take effect.
  EXPECT_EQ(sheet->candidates()->rowCount(), 2);  // not before 400 ms
  ASSERT_TRUE(testui::waitUntil([&] { return sheet->candidates()->names() == QStringList{"Nimal Perera"}; }, 1500));
  QTest::keyClick(box, Qt::Key_Backspace);  // two characters: the last search stays
  // Longer than the 400 ms delay, so a search for "ni" would have run by now if two characters
  // were enough. The single row alone would not tell, but "ni" is also not shown as everyone,
  // which a reset would give.
  QTest::qWait(500);
  EXPECT_EQ(sheet->candidates()->names(), QStringList{"Nimal Perera"});
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);  // cleared: everyone at once
  // No wait here: clearing the box skips the delay that typing has.
  EXPECT_EQ(sheet->candidates()->rowCount(), 2);
  QTest::keyClicks(box, QStringLiteral("zzz"));
  ASSERT_TRUE(testui::waitUntil([&] { return sheet->emptyText()->isVisible(); }, 1500));
  EXPECT_EQ(sheet->emptyText()->text(), text("No customer found for \"zzz\""));
  EXPECT_EQ(sheet->emptyButton()->text(), text("Add \"zzz\" as Customer"));
  testui::saveScreenshot(fx->root.get(), QStringLiteral("pos_customer_sheet_no_match"));
  // The header's button opens quick add over the sheet, which stays.
  QTest::mouseClick(sheet->quickAddButton(), Qt::LeftButton);
  QuickAddCustomerDialog* dialog = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (dialog = top<QuickAddCustomerDialog>()) != nullptr; }));
  EXPECT_EQ(fx->overlays->count(), 2);
  EXPECT_EQ(dialog->nameField()->text(), "zzz");
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  // Compared with the pointer from before, so this is the same sheet uncovered again and not a new
  // one.
  ASSERT_TRUE(testui::waitUntil([&] { return top<PosCustomerPickerModal>() == sheet; }));

  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QListView* view = sheet->listView();
  // The search was cleared just above, so both customers are listed and index 1 is Nimal Perera,
  // behind the newer Kasun. visualRect gives viewport coordinates, which is why the click goes to
  // the viewport and not to the view.
  const QRect row = view->visualRect(sheet->candidates()->index(1));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_TRUE(cart().state().customer);
  EXPECT_EQ(cart().state().customer->serverId, "cust-demo-1");
  ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 0; }));
}

TEST_F(PosCustomerFieldTest, ThePickerSheetChoosesByKeysFromItsSearch) {
  QTest::mouseClick(pickerField, Qt::LeftButton);
  PosCustomerPickerModal* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = top<PosCustomerPickerModal>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] {
    return sheet->candidates()->names() == QStringList({"Kasun", "Nimal Perera"});
  }));
  QLineEdit* box = sheet->searchBar()->lineEdit();
  box->setFocus();
  ASSERT_TRUE(testui::waitUntil([&] { return box->hasFocus(); }));
  // Two Ups are more than a list of two rows has above any row. The Down after them must still end
  // on row 1, so running past the top may not lose the position.
  for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}) QTest::keyClick(box, key);
  EXPECT_TRUE(box->hasFocus()) << "the keys leave the focus in the search";
  EXPECT_EQ(sheet->listView()->currentIndex().row(), 1);
  // The focus stays in the search box, so the row's selected state is what tells a screen reader
  // which customer Return will take. The interface belongs to Qt and is not deleted here.
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(sheet->listView());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  EXPECT_EQ(list->text(QAccessible::Name), "Customers");
  ASSERT_NE(list->child(1), nullptr);
  EXPECT_TRUE(list->child(1)->state().selected);
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 0; }));
  ASSERT_TRUE(cart().state().customer);
  EXPECT_EQ(cart().state().customer->serverId, "cust-demo-1");
}

TEST_F(PosCustomerFieldTest, TheCacheIsDecodedOnceAndKeptInStepRecordByRecord) {
  ASSERT_TRUE(testui::waitUntil([&] {
    return inlineField->candidates()->names() == QStringList({"Kasun", "Nimal Perera"});
  }));
  PosCustomerSource& source = fx->container->read(posCustomerSourceProvider);
  // The first load has already decoded records, so the test counts from here and looks at the
  // difference.
  const qint64 before = source.decodedCount();
  const PosCustomer ann = cachedCustomer("cust-a", "Ann", "0712", "2026-02-01T00:00:00Z");
  fx->hive->customersBox().putNow(ann.serverId, ann.toJson().toQJson());
  // One put decodes one record. Reading the whole box again would add three, and a removal,
  // checked below, adds none.
  EXPECT_EQ(source.decodedCount(), before + 1);
  EXPECT_EQ(source.state().size(), 3);
  fx->hive->customersBox().removeNow(QStringLiteral("cust-k"));
  EXPECT_EQ(source.decodedCount(), before + 1);
  ASSERT_EQ(source.state().size(), 2);
  // Ann's time, 1 February, is the newest, so the new record moves to the front instead of being
  // appended.
  EXPECT_EQ(source.state()[0].name, "Ann");
  // Both fields' models followed without reading the store themselves.
  EXPECT_EQ(inlineField->candidates()->names(), (QStringList{"Ann", "Nimal Perera"}));
}

// Quick add ----------------------------------------------------------------

TEST(QuickAddCustomerRules, PhonesAreNormalisedAndPrefillsLandInTheirInput) {
  // Punctuation is dropped before the rules apply: "(077) 123-4567" becomes 0771234567, whose
  // leading 0 gives way to +94. In these rows nine digits get +94 in front, and the other lengths
  // from seven up get a plus alone. Six digits or fewer, and text that already starts with a plus,
  // come back exactly as typed, punctuation included.
  const struct {
    const char* typed;
    const char* sent;
  } phones[] = {
      {"771234567", "+94771234567"},
      {"12345678", "+12345678"},
      {"0771234567", "+94771234567"},
      {"(077) 123-4567", "+94771234567"},
      {"77 123 4567", "+94771234567"},
      {"1234567890", "+1234567890"},
      {"123456789012", "+123456789012"},
      {"1234567", "+1234567"},
      {"123456", "123456"},
      {"12-34", "12-34"},
      {"+94 77 123", "+94 77 123"},
      {"", ""},
  };
  for (const auto& p : phones) EXPECT_EQ(quick_add::normalisePhone(text(p.typed)), text(p.sent)) << p.typed;
  // The query lands in one input and leaves the other empty. Digits with spaces, dashes, brackets
  // or a plus make a phone, but "12345" is too short for one and the letter in "077a1234567" makes
  // it a name. The text is trimmed and otherwise kept; normalising is a separate step.
  const struct {
    const char* query;
    const char* name;
    const char* phone;
  } prefills[] = {
      {"  077 123-4567 ", "", "077 123-4567"},
      {"+94 (77) 1234", "", "+94 (77) 1234"},
      {"12345", "12345", ""},
      {"077a1234567", "077a1234567", ""},
      {" Ann ", "Ann", ""},
      {"", "", ""},
  };
  for (const auto& p : prefills) {
    const quick_add::Prefill prefill = quick_add::Prefill::of(text(p.query));
    EXPECT_EQ(prefill.name, text(p.name)) << p.query;
    EXPECT_EQ(prefill.phone, text(p.phone)) << p.query;
  }
}

// Runs the dialog alone, with an empty cache and an empty directory. No customer field is on the
// page, so a customer found in the cart or the box can only come from the dialog's save.
class QuickAddDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx = std::make_unique<postest::PosScreenFixture>(QSize(900, 640));
    fx->backend.on("GET", "/api/v1/customers",
                   [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{}); });
    fx->root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fx->root.get()));
  }
  void TearDown() override { fx.reset(); }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. On a timeout it
  // returns null, so callers check the pointer before using it.
  QuickAddCustomerDialog* open(const QString& query) {
    runDetached(QuickAddCustomerDialog::show(fx->page, *fx->container, query), "test.quickAdd");
    QuickAddCustomerDialog* dialog = nullptr;
    EXPECT_TRUE(testui::waitUntil(
        [&] { return (dialog = dynamic_cast<QuickAddCustomerDialog*>(fx->overlays->topContent())) != nullptr; }));
    return dialog;
  }
  void createdReplies(const QJsonObject& data) {
    // The data is captured by value, since the handler runs later, when the caller's object may be
    // gone.
    fx->backend.on("POST", "/api/v1/customers", [data](const RecordedRequest&) {
      return ScriptedResponse::json(201, QJsonObject{{"data", data}});
    });
  }
  // The disk refuses every new record of "pos_customers".
  void refuseLocalWrites() const {
    sqlite3* db = nullptr;
    // Opens the store's own file through a second connection. The trigger becomes part of the
    // database's schema, so it also stops inserts made through the store's connection and stays
    // after this one is closed.
    ASSERT_EQ(sqlite3_open(fx->hive->store().filePath().toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON c_pos_customers "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  CartNotifier& cart() const { return fx->container->read(cartNotifierProvider); }
  // Counts overlays without looking at their type, which is enough here as these tests open
  // nothing but the dialog.
  [[nodiscard]] bool dialogOpen() const { return fx->overlays->count() == 1; }

  std::unique_ptr<postest::PosScreenFixture> fx;
};

TEST_F(QuickAddDialogTest, OnlineTheCustomerIsCreatedKeptUnderItsIdAndSelected) {
  createdReplies(QJsonObject{{"_id", "c-new"}, {"customerName", "Ann"}, {"phone", "+94771234567"}});
  QuickAddCustomerDialog* dialog = open(QStringLiteral("Ann"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->nameField()->text(), "Ann");
  EXPECT_TRUE(dialog->phoneField()->text().isEmpty());
  dialog->phoneField()->setFocus();
  // Nine digits without a leading 0, which the request has to carry as +94771234567.
  QTest::keyClicks(dialog->phoneField(), QStringLiteral("771234567"));
  testui::saveScreenshot(fx->root.get(), QStringLiteral("pos_quick_add_filled"));
  // A picker's list, which reads the customer directory, is open meanwhile.
  const PosCustomerCandidateModel pickerList(*fx->container);
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return toastText() == text("Customer \"Ann\" saved & selected!"); }))
      << toastText().toStdString();
  EXPECT_EQ(AppToast::current()->type(), ToastType::info);
  ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 0; }));
  const auto posts = fx->backend.requestsTo("POST", "/api/v1/customers");
  // One request exactly, as a second one could create the customer twice.
  ASSERT_EQ(posts.size(), 1u);
  const QJsonObject body = posts[0].json().toObject();
  EXPECT_EQ(body.value("customerName").toString(), "Ann");
  EXPECT_EQ(body.value("phone").toString(), "+94771234567");
  // The two loops tell empty text from null, and both from a missing key: a key that is not in the
  // body reads as undefined, which equals neither. Inputs left blank go out as "" and the second
  // group as null.
  for (const char* empty : {"email", "whatsAppNumber", "address", "nationality"}) {
    EXPECT_EQ(body.value(empty), QJsonValue(QString())) << empty;
  }
  for (const char* null : {"notes", "idNumber", "passportNumber", "dob"})
    EXPECT_TRUE(body.value(null).isNull()) << null;
  EXPECT_EQ(body.value("idType").toString(), "passport");
  ASSERT_TRUE(cart().state().customer);
  // The id comes from the reply, and the same id is the key of the local record, so the cached
  // customer and the directory's entry merge into one.
  EXPECT_EQ(cart().state().customer->serverId, "c-new");
  EXPECT_FALSE(cart().state().customer->isLocalOnly());
  EXPECT_TRUE(fx->hive->customersBox().containsKey("c-new"));
  // The directory the picker holds is asked again (the quick add announces the
  // new customer), so the pickers list the new customer from it too.
  EXPECT_TRUE(testui::waitUntil([&] { return !fx->backend.requestsTo("GET", "/api/v1/customers").empty(); }));
}

TEST_F(QuickAddDialogTest, WithTheBackEndStoppedTheCustomerIsKeptOnTheDeviceAndSelected) {
  QuickAddCustomerDialog* dialog = open(QStringLiteral("12345678"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->nameField()->text().isEmpty());
  EXPECT_EQ(dialog->phoneField()->text(), "12345678");
  // Stopped after the dialog is open and before the save, so it is the create request that finds
  // no server.
  fx->backend.stop();
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  // The long limit leaves time for the failed connection to be given up before the local save and
  // its toast.
  ASSERT_TRUE(testui::waitUntil([&] { return toastText() == "Customer saved locally to business list!"; }, 15000))
      << toastText().toStdString();
  ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 0; }));
  ASSERT_TRUE(cart().state().customer);
  const PosCustomer& c = *cart().state().customer;
  EXPECT_TRUE(c.isLocalOnly());
  EXPECT_EQ(c.name, "12345678");    // the phone as typed
  EXPECT_EQ(c.phone, "+12345678");  // normalised
  // The record lies under the id made on the device, the one the cart's customer carries.
  EXPECT_TRUE(fx->hive->customersBox().containsKey(c.serverId));
}

TEST_F(QuickAddDialogTest, ARefusalShowsTheServersMessageAndTheDialogStays) {
  // A refusal is an answer, so it is not treated like an unreachable back end: nothing is kept on
  // the device and nothing is selected, as the checks at the end show.
  fx->backend.on("POST", "/api/v1/customers", [](const RecordedRequest&) {
    return ScriptedResponse::message(409, QStringLiteral("A customer with this phone already exists"));
  });
  QuickAddCustomerDialog* dialog = open(QString());
  ASSERT_NE(dialog, nullptr);
  // Nothing typed: asked for a name or phone, nothing sent.
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return toastText() == "Please enter at least Customer Name or Phone Number."; }));
  // The check for a name or phone comes before the request, so the refusing route has not been
  // reached yet.
  EXPECT_TRUE(fx->backend.requestsTo("POST", "/api/v1/customers").empty());
  dialog->nameField()->setFocus();
  QTest::keyClicks(dialog->nameField(), QStringLiteral("Ann"));
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return toastText() == "A customer with this phone already exists"; }))
      << toastText().toStdString();
  EXPECT_EQ(AppToast::current()->type(), ToastType::error);
  EXPECT_TRUE(dialogOpen());
  EXPECT_TRUE(dialog->saveButton()->isEnabled());
  // The doubled ampersand is how Qt shows a single one on a button; text() returns it doubled. The
  // button has its resting label back and is enabled, so the save can be tried again.
  EXPECT_EQ(dialog->saveButton()->text(), "Save && Select");
  EXPECT_FALSE(cart().state().customer);
  EXPECT_TRUE(fx->hive->customersBox().isEmpty());
  testui::saveScreenshot(fx->root.get(), QStringLiteral("pos_quick_add_refused"));
}

TEST_F(QuickAddDialogTest, ACreatedCustomerKeepsItsIdWhenTheLocalCopyFails) {
  createdReplies(QJsonObject{{"_id", "c-new"}, {"customerName", "Ann"}});
  // In place before the save, so the server creates the customer and the insert of the local copy
  // is what fails.
  refuseLocalWrites();
  QuickAddCustomerDialog* dialog = open(QStringLiteral("Ann"));
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 0; }));
  ASSERT_TRUE(cart().state().customer);
  // The customer exists on the server, so the failed copy must not turn it into a device-only one
  // with another id.
  EXPECT_EQ(cart().state().customer->serverId, "c-new");
  // Only the start is compared, because the warning may say more after the usual text; the toast's
  // type is what sets it apart from a full success.
  EXPECT_TRUE(toastText().startsWith(text("Customer \"Ann\" saved & selected!"))) << toastText().toStdString();
  EXPECT_EQ(AppToast::current()->type(), ToastType::warning);
  EXPECT_EQ(fx->backend.requestsTo("POST", "/api/v1/customers").size(), 1u);
}

TEST_F(QuickAddDialogTest, AFailedLocalCopyOfflineIsShownAsAnErrorAndTheDialogStays) {
  refuseLocalWrites();
  // With the server stopped and the trigger set, neither place can keep the customer. Selecting it
  // would put a customer in the cart that is stored nowhere, so the cart stays empty.
  fx->backend.stop();
  QuickAddCustomerDialog* dialog = open(QStringLiteral("Ann"));
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(
      testui::waitUntil([&] { return toastText().startsWith("Customer could not be saved on this device"); }, 15000))
      << toastText().toStdString();
  EXPECT_EQ(AppToast::current()->type(), ToastType::error);
  EXPECT_TRUE(dialogOpen());
  // The saving state has to end on failure too, or the open dialog would stay busy.
  EXPECT_FALSE(dialog->isSaving());
  EXPECT_FALSE(cart().state().customer);
}

}  // namespace
