// The trash bin as the router shows it, against the demo back end's records.

#include "features/trash/presentation/screens/trash_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/trash/data/models/trash_item_model.h"
#include "features/trash/presentation/providers/trash_provider.h"
#include "features/trash/presentation/widgets/trash_list.h"

#include "core/providers/data_changed_notice.h"
#include "core/providers/detached_task.h"
#include "core/utils/json_reader.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/overlay_host.h"
#include "support/notice_recorder.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The demo owner's account, signed in with the role.
AuthState userOf(const QString& role, std::optional<QJsonObject> permissions = std::nullopt) {
  // The account is built as the owner and only then given the role, so an employee made here
  // differs from the owner in the role alone unless permissions are passed.
  UserModel user = testscope::demoUser(QStringLiteral("business_owner"), std::move(permissions));
  user.role = role;
  return testscope::signedIn(user);
}

// Leaves out amount and metadata, which the reader takes as optional. The subtitle is derived from
// the title: "Ann" gives "Ann line".
QJsonObject record(const QString& id, const QString& type, const QString& title) {
  return QJsonObject{{"id", id},
                     {"type", type},
                     {"displayTitle", title},
                     {"displaySubtitle", title + " line"},
                     {"deletedAt", "2026-12-01T10:00:00.000Z"}};
}

// Opens the trash page as the demo owner and reaches into it for the tests. The usual order is
// start(), then shows("list"), and only then the row and button helpers, because these use the
// screen without a null check. Rows are positions in the shown, filtered list, so they go stale
// after a reload or a filter change.
class TrashBinTest : public testscope::ShellScreenTest {
 protected:
  TrashBinTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    // A test may replace one of these routes with backend.on; calling this again brings the demo's
    // answers back, because the later registration wins.
    installTrashRoutes(backend, demo);
    // Read when the page is opened, so a test that needs another user must assign the session
    // before start().
    session = userOf(QStringLiteral("business_owner"));
  }

  void start(int width = 1440, int height = 900, bool dark = false) {
    open(QStringLiteral("/trash"), QSize(width, height), dark);
  }

  // Looks only at the router's current page, so it finds nothing before start() or once another
  // page has been opened.
  TrashBinScreen* screen() const {
    return testui::findOnPage<TrashBinScreen>(router ? router->currentPage() : nullptr);
  }
  const TrashState& state() const { return container->read(trashProvider).state(); }
  // Polls until the screen exists and names the wanted body, and returns false when the time runs
  // out. Wrap it in ASSERT_TRUE, since the helpers below need the screen.
  bool shows(const char* body, int ms = 8000) {
    return testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String(body); }, ms);
  }
  int shownCount() const { return screen()->shownRecords()->rowCount(); }
  QModelIndex shown(int row) const { return screen()->shownRecords()->index(row, 0); }
  // Finds the row by id, as positions change with each filter and reload. It gives -1 when the
  // record is not shown, which the tests also use to prove that a record has gone.
  int shownRowOf(const QString& id) const {
    for (int i = 0; i < shownCount(); ++i) {
      if (shown(i).data(TrashListModel::IdRole).toString() == id) return i;
    }
    return -1;
  }
  // Clicks a painted button of a shown row.
  void clickButton(int row, TrashButton button) {
    // The row's buttons are painted by the delegate and are no widgets, so there is no child to
    // look up. The click goes to the viewport at the centre of the rectangle the delegate reports
    // for that button.
    QListView* view = screen()->listView();
    // Scroll first: visualRect depends on the scroll position, and a row outside the viewport
    // could not be hit.
    view->scrollTo(shown(row));
    const QRect rect = screen()->delegate()->buttonRect(view->visualRect(shown(row)), button);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  }
  // The content of the topmost overlay, or null when none is open, so waiting for null means
  // waiting until the sheet has closed.
  QWidget* sheet() const {
    OverlayHost* host = OverlayHost::of(root.get());
    return host && host->count() > 0 ? host->topContent() : nullptr;
  }
  // Null both without a sheet and without such a button, so a single wait on it covers the opening
  // of the sheet.
  QPushButton* sheetButton(const char* name) const {
    return sheet() ? sheet()->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
  }
  void chooseChip(const QString& label) {
    QTest::mouseClick(screen()->chip(label), Qt::LeftButton);
    settle();
  }
  void type(const QString& text) {
    // Keys are added to what the box already holds; a test that wants a fresh search clears the
    // box itself.
    QLineEdit* edit = screen()->searchBar()->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, text);
  }
  static QString toast() { return testui::toastText(); }
  std::vector<RecordedRequest> sent(const std::string& method) const {
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : backend.requests()) {
      // rfind with position 0 matches only at the start of the path. This takes in the list, the
      // restore and the permanent delete calls, and leaves out requests to other routes, such as
      // the locations.
      if (r.method == method && r.path.rfind("/api/v1/trash", 0) == 0) out.push_back(r);
    }
    return out;
  }
};

// Covers the reader's choices one by one: "id" before "_id", a null "id" passed over, defaults for
// an empty object, and a JsonReadError for a value of the wrong kind.
TEST(TrashItemModelTest, ReadsIdsDatesAndAmountsAndFailsOnWrongKinds) {
  const TrashItemModel both = TrashItemModel::fromJson(
      QJsonObject{{"id", "a"}, {"_id", "b"}, {"deletedAt", "2026-12-09T21:15:00Z"}, {"amount", 1000}});
  EXPECT_EQ(both.id, "a");
  EXPECT_EQ(both.deletedAt, QDateTime(QDate(2026, 12, 9), QTime(21, 15), Qt::UTC));
  EXPECT_EQ(both.amount, 1000.0);
  EXPECT_EQ(TrashItemModel::fromJson(QJsonObject{{"id", QJsonValue::Null}, {"_id", "b"}}).id, "b");
  const TrashItemModel bare = TrashItemModel::fromJson(QJsonObject{});
  EXPECT_EQ(bare.id, "");
  EXPECT_FALSE(bare.amount.has_value());
  // A missing deletedAt becomes the current time. The clock moves between the read and the check,
  // so up to a minute of difference is accepted.
  EXPECT_LT(std::abs(bare.deletedAt.secsTo(QDateTime::currentDateTimeUtc())), 60);
  // Each object holds one wrong value. Metadata must be text, so even a JSON object is refused
  // there, and a date that cannot be parsed fails instead of falling back to the current time.
  for (const QJsonObject& wrong : {QJsonObject{{"amount", "10"}}, QJsonObject{{"metadata", QJsonObject{}}},
                                   QJsonObject{{"deletedAt", "yesterday"}}, QJsonObject{{"displayTitle", 7}}}) {
    EXPECT_THROW((void)TrashItemModel::fromJson(wrong), JsonReadError) << QJsonDocument(wrong).toJson().constData();
  }
  // The text is compared whole, so the key order counts. Strings that were missing are written as
  // "", an absent optional as null, the time gains its milliseconds and 1000.0 is written as 1000.
  EXPECT_EQ(both.toJson(),
            R"({"id":"a","type":"","displayTitle":"","displaySubtitle":"","deletedAt":"2026-12-09T21:15:00.000Z",)"
            R"("amount":1000,"metadata":null})");
}

TEST(TrashTextsTest, SubtitlesKindsPathsAndTheSheetText) {
  TrashItemModel invoice;
  invoice.id = QStringLiteral("a/b");
  // The capital is deliberate: the kind is found whatever the case of the type, as with "CUSTOMER"
  // in the table below.
  invoice.type = QStringLiteral("Invoice");
  invoice.displayTitle = QStringLiteral("INV-7");
  invoice.displaySubtitle = QStringLiteral("Walk-in");
  invoice.amount = 1000;
  invoice.deletedAt = QDateTime(QDate(2026, 12, 9), QTime(21, 15), Qt::UTC);
  // The metadata is the customer's name on an invoice; without it the line ends in "Unknown".
  EXPECT_EQ(TrashTexts::subtitle(invoice, QStringLiteral("LKR")), "Grand Total: Rs. 1,000.00 • Unknown");
  // Sri Lanka is five and a half hours ahead: the UTC evening is the next day.
  EXPECT_EQ(TrashTexts::deletedDate(invoice), "Dec 10, 2026");
  // The slash in the id is encoded, otherwise "a/b" would become two path segments and lead to
  // another route.
  EXPECT_EQ(TrashTexts::detailPath(invoice), "/invoices/a%2Fb");
  EXPECT_EQ(TrashTexts::purgeQuestion(invoice),
            "Are you sure you want to permanently delete this Invoice: \"INV-7\"?\n"
            "This action CANNOT be undone and all associated records will be purged.");

  struct Case {
    const char* type;
    std::optional<double> amount;
    std::optional<QString> metadata;
    const char* subtitle;
    const char* label;
    const char* path;
  };
  // The amount decides first: without it a quotation or a product shows its stored subtitle, even
  // if metadata is there. A product with an amount but no metadata puts "Product" in its place. A
  // customer's amount is ignored. A kind outside the table is labelled "Item" and has an empty
  // path, so it cannot be opened.
  const Case cases[] = {
      {"quotation", 250.5, QStringLiteral("Kamal"), "Grand Total: Rs. 250.50 • Kamal", "Quotation", "/quotations/x"},
      {"quotation", std::nullopt, QStringLiteral("Kamal"), "sub", "Quotation", "/quotations/x"},
      {"product", 1250, std::nullopt, "Product • Rs. 1,250.00", "Product", "/products/x"},
      {"product", 1250, QStringLiteral("Beverages"), "Beverages • Rs. 1,250.00", "Product", "/products/x"},
      {"product", std::nullopt, std::nullopt, "sub", "Product", "/products/x"},
      {"CUSTOMER", 5, std::nullopt, "sub", "Customer", "/customers/x"},
      {"vendor", std::nullopt, std::nullopt, "sub", "Vendor", "/vendors/edit/x"},
      {"expense", 9, std::nullopt, "sub", "Item", ""},
  };
  for (const Case& c : cases) {
    TrashItemModel item;
    item.id = QStringLiteral("x");
    item.type = QString::fromLatin1(c.type);
    // A fixed marker, so a case that expects "sub" proves that the stored subtitle was used and
    // not a composed one.
    item.displaySubtitle = QStringLiteral("sub");
    item.amount = c.amount;
    item.metadata = c.metadata;
    EXPECT_EQ(TrashTexts::subtitle(item, QStringLiteral("LKR")), QString::fromUtf8(c.subtitle)) << c.type;
    EXPECT_EQ(TrashKind::of(item.type).label, c.label) << c.type;
    EXPECT_EQ(TrashTexts::detailPath(item), c.path) << c.type;
  }
}

TEST_F(TrashBinTest, ListsTheRecordsNumberedDownAndOpensThem) {
  start();
  ASSERT_TRUE(shows("list"));
  // Opening the page must read the list exactly once.
  EXPECT_EQ(sent("GET").size(), 1U);
  ASSERT_EQ(shownCount(), 6);
  EXPECT_TRUE(screen()->isWide());
  // A valid rectangle for each of the six rows shows that the view has laid all of them out.
  for (int i = 0; i < 6; ++i) {
    const QRect rect = screen()->listView()->visualRect(shown(i));
    EXPECT_TRUE(rect.isValid());
  }
  EXPECT_EQ(shown(0).data(TrashListModel::SubtitleRole).toString(), "Grand Total: Rs. 1,000.00 • Unknown");
  EXPECT_NE(testui::shownText(router->currentPage(), QStringLiteral("Workspace Trash Bin")), nullptr);
  EXPECT_NE(testui::shownText(router->currentPage(), QStringLiteral("Item / Record")), nullptr);
  shot(QStringLiteral("trash_table_wide_light"));

  // A customer opens its page; an expense opens nothing.
  const QString before = router->location();
  // Aims 200 pixels left of the row's centre, at the row itself and not at one of its buttons.
  QTest::mouseClick(screen()->listView()->viewport(), Qt::LeftButton, {},
                    screen()->listView()->visualRect(shown(shownRowOf("trash-exp-1"))).center() - QPoint(200, 0));
  settle();
  // The detail path of an expense is empty, so the click must leave the location as it was.
  EXPECT_EQ(router->location(), before);
  QTest::mouseClick(screen()->listView()->viewport(), Qt::LeftButton, {},
                    screen()->listView()->visualRect(shown(shownRowOf("trash-cust-1"))).center() - QPoint(200, 0));
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/customers/trash-cust-1"); }));
}

TEST_F(TrashBinTest, ChipsAndSearchFilterTheShownRecords) {
  start();
  ASSERT_TRUE(shows("list"));
  // The chips carry the plural label, and each narrows the loaded records to one kind; "All" lifts
  // the filter again.
  chooseChip(QStringLiteral("Customers"));
  ASSERT_EQ(shownCount(), 1);
  EXPECT_EQ(shown(0).data(TrashListModel::IdRole).toString(), "trash-cust-1");
  chooseChip(QStringLiteral("All"));
  EXPECT_EQ(shownCount(), 6);

  // One or two characters change nothing; the subtitle is searched too.
  type(QStringLiteral("Gr"));
  // The search acts with a delay, so the unchanged count means something only after this wait.
  QTest::qWait(600);
  EXPECT_EQ(shownCount(), 6);
  // The box now reads "Grand total". The shown subtitles write "Grand Total", so the match must
  // not depend on case, and only the invoice and the quotation have such a line.
  type(QStringLiteral("and total"));
  ASSERT_TRUE(testui::waitUntil([&] { return shownCount() == 2; }));
  EXPECT_EQ(shown(0).data(TrashListModel::IdRole).toString(), "trash-inv-7");
  EXPECT_EQ(shown(1).data(TrashListModel::IdRole).toString(), "trash-qt-3");
  shot(QStringLiteral("trash_search_wide_light"));
  screen()->searchBar()->lineEdit()->clear();
  ASSERT_TRUE(testui::waitUntil([&] { return shownCount() == 6; }));
  // Chips, search and clearing work on the records already loaded, so the count of list requests
  // is still one.
  EXPECT_EQ(sent("GET").size(), 1U);

  // No vendor left: the kind shows the empty view although others exist.
  backend.on("GET", "/api/v1/trash", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonArray{record("c1", "customer", "Ann")});
  });
  // Reads again through the notifier and blocks until the reply is in, so the chip below filters
  // the new one-customer list.
  QCoro::waitFor(container->read(trashProvider).fetchTrashItems());
  chooseChip(QStringLiteral("Vendors"));
  ASSERT_TRUE(shows("empty"));
  EXPECT_NE(testui::shownText(router->currentPage(), QStringLiteral("Trash is Clean!")), nullptr);
  shot(QStringLiteral("trash_empty_wide_light"));
}

TEST_F(TrashBinTest, RestoreSendsOneRequestAndDropsTheRecord) {
  start();
  ASSERT_TRUE(shows("list"));
  // Forgets the requests made while opening, so the counts below belong to the restore alone.
  backend.clearRequests();
  const int row = shownRowOf("trash-cust-1");
  clickButton(row, TrashButton::restore);
  // The status turns to success only after the server's answer, so the request is on record by
  // then.
  ASSERT_TRUE(testui::waitUntil([&] { return state().status == TrashStatus::success; }));
  const auto posts = sent("POST");
  ASSERT_EQ(posts.size(), 1U);
  // The kind and the id both travel in the path, in this order.
  EXPECT_EQ(posts[0].rawPath, "/api/v1/trash/restore/customer/trash-cust-1");
  EXPECT_EQ(toast(), "Item restored successfully!");
  EXPECT_EQ(shownRowOf("trash-cust-1"), -1);
  EXPECT_EQ(shownCount(), 5);
}

// A restored record is announced on its kind's topic, so the lists that show it
// read it again; a kind no list of another feature shows announces nothing.
TEST_F(TrashBinTest, ARestoreAnnouncesTheTopicOfItsKind) {
  start();
  ASSERT_TRUE(shows("list"));
  std::vector<DataTopic> heard;
  // Each notice adds its topic to the list, so repeats are kept, and comparing whole lists also
  // catches a topic announced twice.
  const Subscription notices = container->listen(
      dataChangedNoticeProvider, [&] { heard.push_back(container->read(dataChangedNoticeProvider).topic()); });
  struct Case {
    const char* type;
    const char* id;
    std::vector<DataTopic> topics;
  };
  // Invoices and quotations share the documents topic. The vendor's empty list means that no
  // notice at all may come.
  const Case cases[] = {
      {"invoice", "trash-inv-7", {DataTopic::documents}},
      {"quotation", "trash-qt-3", {DataTopic::documents}},
      {"product", "trash-prod-1", {DataTopic::products}},
      {"customer", "trash-cust-1", {DataTopic::customers}},
      {"vendor", "trash-vend-1", {}},
  };
  for (const Case& c : cases) {
    heard.clear();
    // Calls the notifier directly and waits for its end, so the notices of this restore have been
    // heard before they are compared.
    QCoro::waitFor(container->read(trashProvider).restoreItem(QString::fromLatin1(c.type), QString::fromLatin1(c.id)));
    EXPECT_EQ(state().status, TrashStatus::success) << c.type;
    EXPECT_EQ(heard, c.topics) << c.type;
  }
}

// Takes the purge sheet through Cancel, Escape and Yes. Only Yes may send a DELETE, and it must
// name the record the sheet was opened for, even after the rows have moved.
TEST_F(TrashBinTest, PurgeHappensOnlyAfterYesAndForTheRecordTheSheetOpenedWith) {
  start();
  ASSERT_TRUE(shows("list"));
  backend.clearRequests();
  clickButton(shownRowOf("trash-inv-7"), TrashButton::purge);
  ASSERT_TRUE(testui::waitUntil([&] { return sheetButton("confirmPurge") != nullptr; }));
  auto* question = sheet()->findChild<QLabel*>(QStringLiteral("purgeQuestion"));
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->text(),
            "Are you sure you want to permanently delete this Invoice: \"INV-7\"?\n"
            "This action CANNOT be undone and all associated records will be purged.");
  EXPECT_EQ(sheetButton("cancelPurge")->text(), "Cancel");
  shot(QStringLiteral("trash_sheet_wide_light"));
  QTest::mouseClick(sheetButton("cancelPurge"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet() == nullptr; }));
  // Escape dismisses without purging too.
  clickButton(shownRowOf("trash-inv-7"), TrashButton::purge);
  ASSERT_TRUE(testui::waitUntil([&] { return sheetButton("confirmPurge") != nullptr; }));
  // The key is sent to the confirm button, the place where a mistaken press would do the most
  // harm; it must close the sheet and not confirm.
  QTest::keyClick(sheetButton("confirmPurge"), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet() == nullptr; }));
  // Leaves time for a stray request to arrive, so that the empty list below covers both
  // dismissals.
  settle(200);
  EXPECT_TRUE(sent("DELETE").empty());

  // The sheet opens for the product; a reload meanwhile moves the rows about.
  clickButton(shownRowOf("trash-prod-1"), TrashButton::purge);
  ASSERT_TRUE(testui::waitUntil([&] { return sheetButton("confirmPurge") != nullptr; }));
  // After this reload the product stands in row 2, below two new records. A sheet that remembered
  // a row number would purge the wrong record.
  backend.on("GET", "/api/v1/trash", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonArray{record("x1", "invoice", "INV-9"), record("x2", "vendor", "V"),
                                             record("trash-prod-1", "product", "Tea")});
  });
  QCoro::waitFor(container->read(trashProvider).fetchTrashItems());
  installTrashRoutes(backend, demo);  // the demo records again, for the purge and its reload
  QTest::mouseClick(sheetButton("confirmPurge"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return state().status == TrashStatus::success; }));
  settle(200);
  const auto deletes = sent("DELETE");
  ASSERT_EQ(deletes.size(), 1U);
  // The kind and id are those of the product, although the list changed while the sheet was open.
  EXPECT_EQ(deletes[0].rawPath, "/api/v1/trash/permanent/product/trash-prod-1");
  EXPECT_EQ(toast(), "Item permanently deleted.");
  EXPECT_EQ(shownRowOf("trash-prod-1"), -1);
  // The six demo records less the purged one.
  EXPECT_EQ(shownCount(), 5);
}

TEST_F(TrashBinTest, AnIdIsOneEncodedSegmentAndBusyRecordsTakeNoSecondAction) {
  backend.on("GET", "/api/v1/trash", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonArray{record("a/b", "invoice", "INV-7"), record("c1", "customer", "Ann")});
  });
  start();
  ASSERT_TRUE(shows("list"));
  backend.clearRequests();
  // The id "a/b" is no two segments: the back end knows no such record.
  QCoro::waitFor(
      container->read(trashProvider).permanentlyDeleteItem(QStringLiteral("invoice"), QStringLiteral("a/b")));
  auto deletes = sent("DELETE");
  ASSERT_EQ(deletes.size(), 1U);
  // The encoded slash keeps the id in one segment; raw, the path would have one segment too many
  // for the route.
  EXPECT_EQ(deletes[0].rawPath, "/api/v1/trash/permanent/invoice/a%2Fb");
  EXPECT_EQ(state().status, TrashStatus::error);

  // While the restore is out (held), the record's buttons are off.
  const std::shared_ptr<ReplyGate> restoring = ReplyGate::make();
  // The answer is a success, but the gate holds it back until open(), which keeps the record busy
  // for as long as the test needs.
  backend.on("POST", "/api/v1/trash/restore/:type/:id", [restoring](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::json(200, QJsonObject{{"success", true}});
    r.gate = restoring;
    return r;
  });
  const int row = shownRowOf("c1");
  clickButton(row, TrashButton::restore);
  // Wait for the busy mark before clicking again, as a click before it could still count as a
  // first action.
  ASSERT_TRUE(testui::waitUntil([&] { return shown(row).data(TrashListModel::BusyRole).toBool(); }));
  clickButton(row, TrashButton::restore);
  clickButton(row, TrashButton::purge);
  settle(100);
  // The purge click on a busy record must not even open the question.
  EXPECT_EQ(sheet(), nullptr);
  restoring->open();
  ASSERT_TRUE(testui::waitUntil([&] { return state().status == TrashStatus::success; }));
  // One POST for two restore clicks: the second was ignored, not queued.
  EXPECT_EQ(sent("POST").size(), 1U);
  // The busy mark must be taken off at the end, or the record's buttons would stay off.
  EXPECT_TRUE(state().busy.isEmpty());

  // A purge question answered "Yes" after the record turned busy sends nothing.
  const std::shared_ptr<ReplyGate> gate = ReplyGate::make();
  backend.on("POST", "/api/v1/trash/restore/:type/:id", [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::json(200, QJsonObject{{"success", true}});
    r.gate = gate;
    return r;
  });
  backend.clearRequests();
  // The scripted list still holds c1, so the reload after the restore shows it again and it can
  // serve for the second half.
  const int ann = shownRowOf("c1");
  ASSERT_GE(ann, 0);
  clickButton(ann, TrashButton::purge);
  ASSERT_TRUE(testui::waitUntil([&] { return sheetButton("confirmPurge") != nullptr; }));
  // Run detached, because waiting for it here would never end: its reply is held by the gate,
  // which opens only further down.
  runDetached(container->read(trashProvider).restoreItem(QStringLiteral("customer"), QStringLiteral("c1")),
              "test.restore");
  // One held reply means that the restore has reached the back end and c1 is busy, while the sheet
  // was opened before that.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  QTest::mouseClick(sheetButton("confirmPurge"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet() == nullptr; }));
  settle(100);
  EXPECT_TRUE(sent("DELETE").empty());
  gate->open();
  // Lets the restore finish before the count, so the test does not end with a reply still held.
  ASSERT_TRUE(testui::waitUntil([&] { return state().busy.isEmpty(); }));
  EXPECT_EQ(sent("POST").size(), 1U);
}

TEST_F(TrashBinTest, AnAcceptedActionWhoseReloadFailsIsReportedDoneWithAWarning) {
  start();
  ASSERT_TRUE(shows("list"));
  // The restore's own handler turns the list route to a failure. So the first load and the restore
  // succeed, and only the reload that follows fails.
  backend.on("POST", "/api/v1/trash/restore/:type/:id", [this](const RecordedRequest&) {
    backend.onJson("GET", "/api/v1/trash", 500, QJsonObject{{"success", false}, {"message", "Server busy"}});
    return ScriptedResponse::json(200, QJsonObject{{"success", true}});
  });
  clickButton(shownRowOf("trash-vend-1"), TrashButton::restore);
  ASSERT_TRUE(testui::waitUntil([&] { return state().status == TrashStatus::success; }));
  EXPECT_EQ(toast(), "Item restored successfully!");
  // No fresh list came, so the record was taken out of the loaded ones: six less one leaves five.
  EXPECT_EQ(shownRowOf("trash-vend-1"), -1);
  EXPECT_EQ(shownCount(), 5);
  settle();
  // The failed reload is shown as a warning with the server's message and does not turn the
  // finished restore into an error.
  EXPECT_EQ(screen()->warningText(), "The list could not be reloaded: Server busy");
  shot(QStringLiteral("trash_reload_warning_wide_light"));
}

TEST_F(TrashBinTest, AFailedFirstLoadShowsTheErrorAndRetry) {
  // Set before start(), because the page reads the list as soon as it opens.
  backend.onJson("GET", "/api/v1/trash", 500, QJsonObject{{"success", false}, {"message", "Server busy"}});
  start(375, 812);
  ASSERT_TRUE(shows("error"));
  EXPECT_EQ(screen()->errorText(), "Server busy");
  // A failed load must not look like an empty bin.
  EXPECT_EQ(testui::shownText(router->currentPage(), QStringLiteral("Trash is Clean!")), nullptr);
  shot(QStringLiteral("trash_error_narrow_light"));
  // The server recovers, so the retry button can bring up the list.
  installTrashRoutes(backend, demo);
  auto* retry = router->currentPage()->findChild<QPushButton*>(QStringLiteral("trashRetry"));
  ASSERT_NE(retry, nullptr);
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(shows("list"));
  // At 375 pixels the records are shown as cards, not as the wide table.
  EXPECT_FALSE(screen()->isWide());
  shot(QStringLiteral("trash_cards_narrow_light"));
}

TEST_F(TrashBinTest, LoadingAndDarkForms) {
  // The list is held until the loading form has been looked at.
  const std::shared_ptr<ReplyGate> held = ReplyGate::make();
  // The held reply is an empty list, so the same request gives the loading form first and the
  // empty view once the gate opens.
  backend.on("GET", "/api/v1/trash", [held](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonArray{});
    r.gate = held;
    return r;
  });
  start(1440, 900, true);
  // A short limit will do, since loading shows at once and lasts until the gate opens.
  ASSERT_TRUE(shows("loading", 1000));
  shot(QStringLiteral("trash_loading_wide_dark"));
  held->open();
  ASSERT_TRUE(shows("empty"));
  installTrashRoutes(backend, demo);
  // Opens the page anew, so the list is read again, now from the demo's records.
  start(1440, 900, true);
  ASSERT_TRUE(shows("list"));
  shot(QStringLiteral("trash_table_wide_dark"));
  start(375, 812, true);
  ASSERT_TRUE(shows("list"));
  shot(QStringLiteral("trash_cards_narrow_dark"));
  clickButton(0, TrashButton::purge);
  ASSERT_TRUE(testui::waitUntil([&] { return sheetButton("confirmPurge") != nullptr; }));
  shot(QStringLiteral("trash_sheet_narrow_dark"));
}

TEST_F(TrashBinTest, EmployeesAndUsersWithoutDeleteAreTurnedAwayAndNothingIsSent) {
  // Each user fails one condition only: the first has the wrong role, the second is an owner whose
  // delete permission is off.
  for (const AuthState& who :
       {userOf(QStringLiteral("employee")), userOf(QStringLiteral("business_owner"), QJsonObject{{"delete", false}})}) {
    session = who;
    start();
    // Cleared after start(), so whatever is counted below was sent by the screen built here.
    backend.clearRequests();
    // Built directly: the route guard would turn these users away before it.
    auto* direct = new TrashBinScreen(*container, *router, root.get());
    direct->resize(800, 600);
    direct->show();
    settle(300);
    EXPECT_EQ(direct->shownBody(), "denied");
    EXPECT_NE(testui::shownText(direct, QStringLiteral("Access Denied")), nullptr);
    // The refusal must come before the read: a denied user sends no list request.
    EXPECT_TRUE(sent("GET").empty());
    // Its parent is the root widget, so it is removed by hand before the next round opens the page
    // again.
    delete direct;
  }
}

}  // namespace
