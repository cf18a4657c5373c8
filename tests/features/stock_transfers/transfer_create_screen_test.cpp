// A new transfer against the demo back end: the source choices by role, the
// product search on the back end (typed, scanned, or the product asked for by
// its id), the lines' checks and dialog, leaving with lines, and the body of
// the save.

#include "features/stock_transfers/presentation/screens/transfer_create_screen.h"

#include "features/products/presentation/providers/product_provider.h"
#include "features/stock_transfers/presentation/widgets/transfer_add_product_card.h"
#include "features/stock_transfers/presentation/widgets/transfer_create_cards.h"
#include "features/stock_transfers/presentation/widgets/transfer_item_cards.h"

#include "core/providers/clock_provider.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/on_screen_editor_list.h"
#include "core/widgets/toast_card.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "shared/widgets/grn_item_input_field.h"
#include "support/manual_clock.h"
#include "transfer_screens_fixture.h"

#include <QComboBox>

namespace {

using namespace transfertest;

// Drives the new-transfer page inside a started app: requests are recorded, replies come from
// scripted handlers, and time is moved by hand. A test opens the route, waits in `opened()` until
// the source and its products are there, then clicks and types as a user would. Results are read
// from three places: the toast, the page's lines, and the requests the back end recorded. The
// page, the session, the container and the back end are shared through the base fixture, so the
// session and scripted replies have to be set before `start()` builds the page that uses them.
class TransferCreateScreenTest : public TransferScreensTest {
 protected:
  // Sets the clock and the override in the constructor so that both are in place before a test
  // calls `start()`. `manual` is declared further down, but its initialiser still runs before this
  // body, so the pointer is already filled.
  TransferCreateScreenTest() {
    clock = manual;
    // The catalogue writes through the point of sale's store.
    extraOverrides = {posHiveProvider.overrideWithValue(testscope::posStore(QStringLiteral("transfer-pos")))};
  }
  TransferCreateScreen* screen() const { return page<TransferCreateScreen>(); }
  TransferAddProductCard* picker() const { return screen()->addCard(); }
  // Open once the products at the source reach the picker.
  bool opened() {
    // The order of the conditions matters: the page and its source are checked before they are
    // dereferenced. Comparing the location of the loaded products with the source keeps out a list
    // read for another location, and the last condition waits until the picker itself has been
    // fed.
    return testui::waitUntil([&] {
      return screen() && screen()->sourceId() &&
             container->read(productProvider).state().status == ProductStatus::loaded &&
             !container->read(productProvider).state().products.isEmpty() &&
             container->read(productProvider).state().locationId == screen()->sourceId() &&
             !picker()->matches().isEmpty();
    });
  }
  // Picks an entry by its visible text as a user would. The assertion returns from this helper
  // alone, so after a missing entry the failure is recorded and the calling test goes on with the
  // old choice.
  void choose(CustomDropdownField<QString>* field, const QString& text) {
    QComboBox* combo = field->comboBox();
    const int at = combo->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    combo->setCurrentIndex(at);
    // Qt emits `activated` for a user's choice but not for `setCurrentIndex`, so it is sent by
    // hand; without it a field listening for that signal would not report the new value.
    emit combo->activated(at);
    settle();
  }
  // Keeps the product requests that carry a non-empty search text, so the plain load of the
  // source's products is not taken for a search. The key is counted first because `at()` throws
  // when it is missing.
  std::vector<RecordedRequest> productSearches() const {
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : gets("/api/v1/products")) {
      if (r.params.count("search") && !r.params.at("search").empty()) out.push_back(r);
    }
    return out;
  }
  // The product of that name among those the picker holds.
  ProductModel held(const QString& name) const {
    for (const ProductModel& p : picker()->matches()) {
      if (p.name == name) return p;
    }
    // `ADD_FAILURE` marks the test as failed without returning, which is allowed in a function
    // with a return value where the `ASSERT` macros are not. The empty product then lets the test
    // run on.
    ADD_FAILURE() << name.toStdString() << " is not held";
    return {};
  }
  std::shared_ptr<ManualClock> manual = std::make_shared<ManualClock>();
  // Gives null while the row has no card, so callers wait for it before reading. The card is
  // looked up anew at each use instead of being kept across changes to the lines.
  TransferItemCard* lineCard(int row) const {
    return qobject_cast<TransferItemCard*>(screen()->lineList()->editorOf(row));
  }
};

// The owner's draft: Main Branch as the default source, "smart" found on the
// back end after the pause, picked by keys, added twice (merged), saved as a
// draft with the body in its key order; leaving with lines asked first.
TEST_F(TransferCreateScreenTest, TheOwnersDraftBySearchKeysAndTheBody) {
  start(QStringLiteral("/stock-transfers"));
  // Pushed on top of the list, so the page has somewhere to return to when the save closes it.
  push(QStringLiteral("/stock-transfers/create"));
  ASSERT_TRUE(opened());
  EXPECT_EQ(*screen()->sourceId(), kMain) << "the default location";
  EXPECT_EQ(screen()->locationsCard()->sourceBadge(), "REQUIRED");
  EXPECT_EQ(gets("/api/v1/products").back().params.at("locationId"), kMain.toStdString());
  choose(screen()->locationsCard()->destinationField(), QStringLiteral("North Warehouse"));
  EXPECT_EQ(*screen()->destinationId(), kNorth);

  QLineEdit* search = picker()->searchField()->lineEdit();
  search->setFocus();
  QTest::keyClicks(search, QStringLiteral("smart"));
  // The clock has not moved since the typing, so however long the machine takes, the pause cannot
  // have run out here.
  EXPECT_TRUE(productSearches().empty()) << "nothing before the pause";
  manual->advance(std::chrono::milliseconds(200));
  ASSERT_TRUE(testui::waitUntil([&] { return !productSearches().empty(); }));
  EXPECT_EQ(productSearches().back().params.at("search"), "smart");
  EXPECT_EQ(productSearches().back().params.at("locationId"), kMain.toStdString());
  // The request being recorded does not mean its reply has been shown, hence a second wait until
  // the picker has narrowed to the one match.
  ASSERT_TRUE(testui::waitUntil([&] { return picker()->floatingList() && picker()->matches().size() == 1; }));
  shot(QStringLiteral("transfer_create_search_list"));
  // Down moves to the one row of the floating list and Return picks it; both keys go to the search
  // field, which keeps the focus.
  QTest::keyClick(search, Qt::Key_Down);
  QTest::keyClick(search, Qt::Key_Return);
  ASSERT_TRUE(picker()->selected().has_value());
  EXPECT_EQ(picker()->selected()->name, "Smartphone X10");
  // The stock at the source is waited for, since the banner and the checks below depend on the 3
  // pcs it gives.
  ASSERT_TRUE(testui::waitUntil([&] { return picker()->sourceStockText() == QLatin1String("3 pcs"); }));
  EXPECT_EQ(picker()->bannerText(), "Available at Main Branch: 3 pcs");
  EXPECT_TRUE(picker()->tagText().contains("MRP: Rs. 85,000.00")) << picker()->tagText().toStdString();

  QTest::mouseClick(picker()->addButton(), Qt::LeftButton);
  EXPECT_EQ(toast(), "Added Smartphone X10 (1 pcs) to transfer");
  picker()->selectProduct(held(QStringLiteral("Smartphone X10")));
  // Adds 2 to the 1 already held: the product merges into its line, the toast names the new total
  // of 3, and the transfer still has one line.
  picker()->quantityField()->setText(QStringLiteral("2"));
  QTest::mouseClick(picker()->addButton(), Qt::LeftButton);
  EXPECT_EQ(toast(), "Smartphone X10 quantity updated: 3");
  ASSERT_EQ(screen()->lines().size(), 1);
  EXPECT_DOUBLE_EQ(screen()->lines()[0].quantity, 3);
  // Over the stock: refused, counting what the transfer holds.
  picker()->selectProduct(held(QStringLiteral("Smartphone X10")));
  // The 4 in the refusal is the 3 held plus 1, so the quantity stands at 1 again although 2 was
  // typed for the previous add.
  QTest::mouseClick(picker()->addButton(), Qt::LeftButton);
  EXPECT_EQ(toast(), "Transfer quantity (4 pcs) exceeds available stock at \"Main Branch\" (3 pcs).");
  picker()->clearSelection();
  ASSERT_TRUE(testui::waitUntil([&] { return lineCard(0) != nullptr; }));
  EXPECT_EQ(lineCard(0)->serialChip()->text(), QStringLiteral("Assign Serials (0/3) \u26A0"));
  // One line, three units, and the mark because none of the three serials has been assigned.
  EXPECT_EQ(screen()->summaryText(), QStringLiteral("1 Products|3 Units|Missing Serials \u26A0"));
  shot(QStringLiteral("transfer_create_wide_light"));

  // Leaving with a line asks; "Keep Editing" stays.
  router->maybePop();
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }));
  EXPECT_EQ(host->topPanel()->accessibleName(), "Unsaved Changes");
  // Escape counts as the answer that stays: the question goes away and the page is still there
  // with its line.
  QTest::keyClick(host->topContent(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  ASSERT_NE(screen(), nullptr);

  // Empty notes are sent on purpose: the body below must still carry the key with an empty text,
  // which is part of the eight keys counted.
  screen()->notesField()->setText(QString());
  // Typed with blanks at both ends to show that the body gets the trimmed "ref-7".
  QTest::keyClicks(screen()->referenceField()->lineEdit(), QStringLiteral(" ref-7 "));
  QTest::mouseClick(screen()->draftButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen() == nullptr; }));
  EXPECT_EQ(toast(), "Transfer draft TRF-0007 saved!");
  const QJsonObject body = backend.requestsTo("POST", "/api/v1/stock-transfers").front().json().toObject();
  EXPECT_EQ(body.keys().size(), 8);
  // The order of the keys is read from the raw text, because `QJsonObject` keeps its keys sorted
  // and so loses the order they were sent in.
  const std::string raw = backend.requestsTo("POST", "/api/v1/stock-transfers").front().body;
  // A missing key gives `npos`, which is greater than any position. A missing key in the middle
  // then fails as the left side of the next comparison; a missing last key is caught by the count
  // of keys and the item read below.
  const auto at = [&raw](const char* key) { return raw.find(std::string("\"") + key + "\""); };
  EXPECT_LT(at("fromLocationId"), at("toLocationId"));
  EXPECT_LT(at("toLocationId"), at("notes"));
  EXPECT_LT(at("notes"), at("referenceNumber"));
  EXPECT_LT(at("referenceNumber"), at("priority"));
  EXPECT_LT(at("priority"), at("autoDispatch"));
  EXPECT_LT(at("autoDispatch"), at("transferDate"));
  EXPECT_LT(at("transferDate"), at("items"));
  EXPECT_EQ(body.value("notes").toString(), "");
  EXPECT_EQ(body.value("referenceNumber").toString(), "ref-7");
  EXPECT_FALSE(body.value("autoDispatch").toBool());
  EXPECT_TRUE(body.value("transferDate").toString().endsWith("Z"));
  EXPECT_EQ(body.value("items").toArray().at(0).toObject().value("productId").toString(), "prd12");
}

// The source a user may choose: an employee's one branch locked and
// "ASSIGNED"; a manager every location, "REQUIRED", and no dispatch without
// the right.
TEST_F(TransferCreateScreenTest, TheSourceByRole) {
  // The session is replaced before `start()`, so the page is built for the storekeeper. The route
  // asks for Main Branch, which is not theirs, and the page falls back to North Warehouse.
  session = testscope::signedIn(storekeeper());
  start(QStringLiteral("/stock-transfers/create?fromLocationId=") + kMain);
  ASSERT_TRUE(opened());
  EXPECT_EQ(*screen()->sourceId(), kNorth) << "a location outside the employee's branches gives way";
  EXPECT_EQ(screen()->locationsCard()->sourceBadge(), "ASSIGNED");
  EXPECT_TRUE(screen()->locationsCard()->sourceLocked());
  EXPECT_TRUE(screen()->dispatchButton()->isVisible());
  QStringList destinations;
  // Reads the choices from the combo box itself: the source, North Warehouse, must be missing from
  // them while the other two locations stay.
  for (int i = 0; i < screen()->locationsCard()->destinationField()->comboBox()->count(); ++i)
    destinations << screen()->locationsCard()->destinationField()->comboBox()->itemText(i);
  EXPECT_EQ(destinations, QStringList({"Main Branch", "Kandy Workshop"}));
  shot(QStringLiteral("transfer_create_storekeeper_narrow"));

  session = testscope::signedIn(employeeWith(QJsonObject{{"stock_transfers_view", true}}, {}));
  // Has to follow the assignment above, which replaces the whole session. The result is a manager
  // with the right to view but not to dispatch, so the dispatch button is hidden.
  session.user->role = QStringLiteral("manager");
  start(QStringLiteral("/stock-transfers/create"), 500, 900, true);
  ASSERT_TRUE(opened());
  EXPECT_EQ(screen()->locationsCard()->sourceBadge(), "REQUIRED");
  EXPECT_FALSE(screen()->locationsCard()->sourceLocked());
  EXPECT_FALSE(screen()->dispatchButton()->isVisible());
  // A manager without branches is still offered the three locations, unlike the storekeeper, who
  // is held to one.
  EXPECT_EQ(screen()->locationsCard()->sourceField()->comboBox()->count(), 3);
  shot(QStringLiteral("transfer_create_narrow_dark"));
  // Saving without a destination marks it.
  QTest::mouseClick(screen()->draftButton(), Qt::LeftButton);
  EXPECT_EQ(toast(), "Please select both source and destination locations");
  EXPECT_TRUE(screen()->locationsCard()->hasDestinationError());
}

// The line cards: plus refused at the stock, the red mark over the stock, the
// amber serial chip, "kg" on the card and "pcs" in the dialog, which refuses a
// fraction for a serialised line.
TEST_F(TransferCreateScreenTest, LineCardsTheirStockAndTheQuantityDialog) {
  // Builds a reply giving one branch's stock. The number is captured by value because the handler
  // runs long after this call has returned.
  const auto distribution = [](double stock) {
    return [stock](const RecordedRequest&) {
      return ScriptedResponse::data(QJsonObject{
          {"branches", QJsonArray{QJsonObject{{"locationId", "64c000000000000000000001"}, {"stock", stock}}}}});
    };
  };
  backend.on("GET", "/api/v1/products/p45/stock-across-branches", distribution(4.5));
  backend.on("GET", "/api/v1/products/p5/stock-across-branches", distribution(5));
  backend.on("GET", "/api/v1/products/ph/stock-across-branches", distribution(9));
  start(QStringLiteral("/stock-transfers/create"));
  ASSERT_TRUE(opened());
  ProductModel dhal;
  dhal.id = QStringLiteral("p45");
  dhal.name = QStringLiteral("Red Dhal (loose)");
  // Weighed but without a unit of its own, which is the case where the card and the dialog differ:
  // "kg" on the card, "pcs" in the dialog.
  dhal.isWeighted = true;
  dhal.measurementUnit = QString();
  ProductModel five;
  five.id = QStringLiteral("p5");
  five.name = QStringLiteral("Tea");
  ProductModel phone;
  phone.id = QStringLiteral("ph");
  phone.name = QStringLiteral("X");
  phone.trackingMethod = QStringLiteral("SERIALIZED");
  screen()->addProductToTransfer(five, 5, false);
  // Six are put in although the source holds 4.5: adding through the page directly does not
  // refuse, which gives the over-stock line needed below.
  screen()->addProductToTransfer(dhal, 6, false);
  screen()->addProductToTransfer(phone, 3, false);
  // The stock values arrive by separate requests, so the wait covers all three cards. The expected
  // 9, 4.5 and 5 also prove the order of the lines, the reverse of the adding.
  ASSERT_TRUE(testui::waitUntil([&] {
    return lineCard(0) && lineCard(1) && lineCard(2) && lineCard(0)->view().sourceStock == 9 &&
           lineCard(1)->view().sourceStock == 4.5 && lineCard(2)->view().sourceStock == 5;
  }));
  // Newest first: the phone, the dhal, the tea.
  EXPECT_TRUE(lineCard(1)->view().overStock());
  EXPECT_EQ(lineCard(1)->view().stockBadge(), "Source Stock: 4.50 kg");
  EXPECT_FALSE(lineCard(2)->view().overStock());
  // The tea stands at 5 with 5 in stock, so one more would make 6 and is refused. The minus button
  // then takes it to 4, as checked below.
  QTest::mouseClick(lineCard(2)->plusButton(), Qt::LeftButton);
  EXPECT_EQ(toast(), "Cannot exceed source stock (5 pcs available).");
  QTest::mouseClick(lineCard(2)->minusButton(), Qt::LeftButton);
  settle();
  EXPECT_DOUBLE_EQ(screen()->lines()[2].quantity, 4);
  screen()->setLineSerials(0, {QStringLiteral("S1"), QStringLiteral("S2")});
  ASSERT_TRUE(testui::waitUntil([&] {
    return lineCard(0) && lineCard(0)->serialChip()->text() == QStringLiteral("Assign Serials (2/3) \u26A0");
  }));
  shot(QStringLiteral("transfer_create_line_cards"));

  // The dialog of the weighed line: "pcs"; of the serialised line: no fraction.
  QTest::mouseClick(lineCard(1)->quantityButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<TransferQuantityDialog>() != nullptr; }));
  // The dialog cuts 4.5 down to 4, where the badge on the card shows 4.50.
  EXPECT_TRUE(testui::shownText(host->topContent(), QStringLiteral("Available at source: 4 pcs")) != nullptr);
  QTest::keyClick(host->topContent(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<TransferQuantityDialog>() == nullptr; }));
  QTest::mouseClick(lineCard(0)->quantityButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<TransferQuantityDialog>() != nullptr; }));
  TransferQuantityDialog* dialog = overlay<TransferQuantityDialog>();
  dialog->field()->setText(QStringLiteral("2.5"));
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  EXPECT_EQ(toast(), "Serialized products require a whole integer quantity.");
  ASSERT_NE(overlay<TransferQuantityDialog>(), nullptr) << "the dialog stays open";
  dialog->field()->setText(QStringLiteral("2"));
  // Confirms 2 for a line of 3 that has two serials: both are kept, and the line is now complete.
  // That matters below, where a missing serial would be a reason of its own to refuse the
  // dispatch.
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->lines()[0].quantity == 2; }))
      << "quantity " << screen()->lines()[0].quantity << ", toast \"" << toast().toStdString() << "\", dialog "
      << (overlay<TransferQuantityDialog>() ? "open" : "closed");
  EXPECT_EQ(screen()->lines()[0].serialsDispatched, QStringList({"S1", "S2"}));

  // Dispatch refused by the stock; a changed source empties the serials.
  QTest::mouseClick(screen()->dispatchButton(), Qt::LeftButton);
  EXPECT_EQ(toast(), "Please select both source and destination locations");
  choose(screen()->locationsCard()->destinationField(), QStringLiteral("North Warehouse"));
  QTest::mouseClick(screen()->dispatchButton(), Qt::LeftButton);
  // The phone has its 2 of 2 serials, so the refusal comes from the dhal: 6 is over 4.5, which the
  // text shows as 4.
  EXPECT_EQ(toast(), "Cannot dispatch: \"Red Dhal (loose)\" quantity (6 kg) exceeds source stock (4 kg).");
  // The new source equals the chosen destination, so the destination is emptied. Serials belong to
  // the stock of the old source and go too, while the quantities stay.
  choose(screen()->locationsCard()->sourceField(), QStringLiteral("North Warehouse"));
  EXPECT_TRUE(screen()->lines()[0].serialsDispatched.isEmpty());
  EXPECT_DOUBLE_EQ(screen()->lines()[0].quantity, 2);
  EXPECT_FALSE(screen()->destinationId().has_value()) << "the new source was the destination";
}

// Every product can be found: an unmatched scan searches the back end, and the
// product asked for by its id is read when the held page lacks it.
TEST_F(TransferCreateScreenTest, AnUnmatchedScanAndAProductAskedForById) {
  // The product named in the route becomes a line on opening. The count of one request below shows
  // that it was read by its id, and not read twice.
  start(QStringLiteral("/stock-transfers/create?productId=prd27"));
  ASSERT_TRUE(opened());
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->lines().size() == 1; }));
  EXPECT_EQ(screen()->lines()[0].product.name, "Basmati Rice 5kg");
  EXPECT_EQ(backend.count("GET", "/api/v1/products/prd27"), 1);
  EXPECT_TRUE(toast().isEmpty()) << "the initial product is added without a toast";

  // This code belongs to a product the picker already holds, so it is selected at once and no wait
  // is needed.
  picker()->scanned(QStringLiteral("8800000000101"));
  ASSERT_TRUE(picker()->selected().has_value());
  EXPECT_EQ(picker()->selected()->name, "Smartphone X10");
  picker()->clearSelection();
  // The blanks around the code are dropped before the search. The reply's one product becomes the
  // only match.
  picker()->scanned(QStringLiteral(" 4790003000019 "));
  ASSERT_TRUE(testui::waitUntil([&] { return !productSearches().empty(); }));
  EXPECT_EQ(productSearches().back().params.at("search"), "4790003000019");
  ASSERT_TRUE(testui::waitUntil([&] { return picker()->matches().size() == 1; }));
  EXPECT_EQ(picker()->matches().front().name, "Biscuits Assorted 200g");
}

}  // namespace
