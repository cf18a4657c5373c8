// The return screen at "/invoices/:id/return" over the real invoice holder and
// the demo back end: the refund limit and its suggestion, net prices, the
// stepper's limit on lines sold in fractions, serial units, the checks, a return
// the back end accepted but whose reply does not read, and the invoice read by
// id when the path alone opens the screen.

#include "features/customers/customers_screen_fixture.h"
#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/screens/invoice_return_screen.h"
#include "features/invoices/presentation/widgets/return_serial_bottom_sheet.h"

#include "core/errors/app_exception.h"
#include "core/utils/app_toast.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/toast_card.h"
#include "support/notice_recorder.h"
#include "support/task_result.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <memory>

namespace {

using namespace customerstest;

// One invoice line as the back end sends it. The product id is made from the title, "Tea" giving
// "prod-Tea", so a line can be recognised in the request. Tests insert a discount or serial
// numbers afterwards.
QJsonObject lineJson(const QString& title, double qty, double price, double returned = 0,
                     const QString& tracking = QStringLiteral("NONE")) {
  return QJsonObject{{"title", title},
                     {"productId", "prod-" + title},
                     {"quantity", qty},
                     {"unitPrice", price},
                     {"discount", 0},
                     {"discountType", "fixed"},
                     {"trackingMethod", tracking},
                     {"returnedQuantity", returned},
                     {"returnedSerials", QJsonArray{}}};
}

// The total is fixed at 1,000 whatever the items are worth, and the balance follows from paid: 200
// paid leaves 800. The refund limit is thus set through paid and refunded alone. With no items the
// object serves as a readable reply to a return.
QJsonObject invoiceJson(const QJsonArray& items, double paid, double refunded, const QString& returnStatus = "none") {
  return QJsonObject{{"_id", "inv-r1"},           {"invoiceNumber", "INV-0042"},  {"items", items},
                     {"grandTotal", 1000},        {"paidAmount", paid},           {"balanceAmount", 1000 - paid},
                     {"totalRefunded", refunded}, {"returnStatus", returnStatus}, {"paymentStatus", "paid"},
                     {"isActive", true}};
}

// Runs the return screen over the demo back end's invoice routes, with the invoice itself written
// by the test where needed. The helpers work on the open page, so a page must be opened first;
// returns() shows what was posted for inv-r1.
class InvoiceReturnTest : public CustomersScreenTest {
 protected:
  InvoiceReturnTest() { installInvoiceRoutes(backend, demo); }
  InvoiceReturnScreen* screen() const { return page<InvoiceReturnScreen>(); }
  // Opens the screen by its path: it reads the invoice (served as given) first.
  bool openWith(const QJsonObject& invoice, int width = 1440, bool dark = false) {
    // Registered before start(), because the screen asks for the invoice as it opens. The handler
    // keeps its own copy, since it is called after this function may have returned.
    backend.on("GET", "/api/v1/invoices/:id",
               [invoice](const RecordedRequest&) { return ScriptedResponse::data(invoice); });
    start(QStringLiteral("/invoices/inv-r1/return"), width, 900, dark);
    return testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String("form"); });
  }
  static QString toast() { return testui::toastText(); }
  std::vector<RecordedRequest> returns() const { return backend.requestsTo("POST", "/api/v1/invoices/inv-r1/return"); }
  void confirm() { QTest::mouseClick(screen()->confirmButton(), Qt::LeftButton); }
  // The serial sheet on top of the overlay host, if one is open.
  ReturnSerialBottomSheet* openSheet() const {
    OverlayHost* host = OverlayHost::of(root.get());
    QWidget* top = host && host->count() > 0 ? host->topContent() : nullptr;
    if (top == nullptr) return nullptr;
    auto* sheet = qobject_cast<ReturnSerialBottomSheet*>(top);
    // The top content may be the sheet itself or a wrapper around it, so its children are searched
    // when the cast fails.
    return sheet ? sheet : top->findChild<ReturnSerialBottomSheet*>();
  }
};

TEST_F(InvoiceReturnTest, TheRefundIsSuggestedFromNetPricesAndCappedAtWhatWasPaidLessRefunded) {
  // 3 units worth 90 after a discount (net 30 each); 9 units of 90 (900 in all).
  QJsonObject discounted = lineJson(QStringLiteral("Tea"), 3, 40);
  // The discount belongs to the whole line, not to each unit: 3 × 40 − 30 = 90, and 90 / 3 gives
  // 30 net per unit.
  discounted.insert("discount", 30);
  ASSERT_TRUE(openWith(invoiceJson({discounted, lineJson(QStringLiteral("Rice"), 9, 100)}, 1000, 400, "partial")));
  EXPECT_EQ(screen()->netPriceText(0), QStringLiteral("Unit Price (Net): Rs. 30.00"));
  EXPECT_EQ(screen()->summaryBadge(), QStringLiteral("Partially returned"));
  EXPECT_EQ(screen()->refundField()->text(), QStringLiteral("0.0"));
  shot(QStringLiteral("invoice_return_wide_light"));

  QTest::mouseClick(screen()->plusButton(0), Qt::LeftButton);
  QTest::mouseClick(screen()->plusButton(0), Qt::LeftButton);
  EXPECT_EQ(screen()->quantityText(0), QStringLiteral("2"));
  EXPECT_EQ(screen()->refundField()->text(), QStringLiteral("60.00"));

  // Lines worth 60 + 900 fill the limit of 1,000 paid less 400 refunded.
  for (int i = 0; i < 9; ++i) QTest::mouseClick(screen()->plusButton(1), Qt::LeftButton);
  // Nine units at 100 add 900; 60 + 900 = 960 is over the limit, so the suggestion stops at
  // 600.00. Nine of nine units are now chosen, so the stepper is off.
  EXPECT_EQ(screen()->refundField()->text(), QStringLiteral("600.00"));
  EXPECT_FALSE(screen()->plusButton(1)->isEnabled());

  // Typed above the limit: refused on confirm, nothing sent.
  QLineEdit* amount = screen()->refundField()->lineEdit();
  amount->selectAll();
  QTest::keyClicks(amount, QStringLiteral("650"));
  confirm();
  EXPECT_EQ(screen()->refundField()->errorText().value_or(QString()),
            QStringLiteral("Exceeds max refund of Rs. 600.00"));
  shot(QStringLiteral("invoice_return_refund_refused"));
  // "Reset" restores the capped suggestion.
  QTest::mouseClick(screen()->resetButton(), Qt::LeftButton);
  // The refused amount leaves the chosen quantities alone, so the suggestion is again 960 capped
  // at 600.
  EXPECT_EQ(screen()->refundField()->text(), QStringLiteral("600.00"));
  QTest::qWait(300);
  EXPECT_TRUE(returns().empty());
}

// Paid is 0 here, so the limit is 0 and even 1 is too much. Nothing is chosen either, yet the loop
// sees messages of the amount field: the amount is checked first, and the missing items come up
// once it is valid.
TEST_F(InvoiceReturnTest, RefundFieldChecksAndNothingChosen) {
  ASSERT_TRUE(openWith(invoiceJson({lineJson(QStringLiteral("Rice"), 2, 100)}, 0, 0)));
  QLineEdit* amount = screen()->refundField()->lineEdit();
  const std::pair<QString, QString> cases[] = {{QString(), QStringLiteral("Required")},
                                               {QStringLiteral("abc"), QStringLiteral("Invalid number")},
                                               {QStringLiteral("nan"), QStringLiteral("Invalid number")},
                                               {QStringLiteral("-5"), QStringLiteral("Cannot be negative")},
                                               {QStringLiteral("1"), QStringLiteral("Exceeds max refund of Rs. 0.00")}};
  for (const auto& [typed, message] : cases) {
    amount->clear();
    QTest::keyClicks(amount, typed);
    confirm();
    EXPECT_EQ(screen()->refundField()->errorText().value_or(QString()), message) << typed.toStdString();
  }
  // An unpaid invoice refunds nothing, yet the return itself still goes: but
  // only with something chosen.
  amount->clear();
  QTest::keyClicks(amount, QStringLiteral("0"));
  confirm();
  EXPECT_EQ(toast(), QStringLiteral("Please select at least one item to return."));
  QTest::qWait(300);
  EXPECT_TRUE(returns().empty());
}

// What may come back is the quantity sold less the quantity returned, rounded down: 2.5 − 0 gives
// 2, and 3 − 3 gives 0, which turns the plus button off from the start.
TEST_F(InvoiceReturnTest, ALineSoldInAFractionReturnsOnlyWholeUnitsItStillHas) {
  // 2.5 sold: two whole units may come back, never a third (the back end would
  // refuse it: more than was sold).
  ASSERT_TRUE(openWith(
      invoiceJson({lineJson(QStringLiteral("Cloth"), 2.5, 100), lineJson(QStringLiteral("Done"), 3, 10, 3)}, 1000, 0)));
  EXPECT_EQ(screen()->maxReturnableText(0), QStringLiteral("Max Returnable: 2"));
  EXPECT_EQ(screen()->maxReturnableText(1), QStringLiteral("Max Returnable: 0"));
  EXPECT_FALSE(screen()->plusButton(1)->isEnabled());
  EXPECT_FALSE(screen()->minusButton(0)->isEnabled());
  QTest::mouseClick(screen()->plusButton(0), Qt::LeftButton);
  QTest::mouseClick(screen()->plusButton(0), Qt::LeftButton);
  EXPECT_FALSE(screen()->plusButton(0)->isEnabled());
  QTest::mouseClick(screen()->plusButton(0), Qt::LeftButton);
  EXPECT_EQ(screen()->quantityText(0), QStringLiteral("2"));
  EXPECT_TRUE(screen()->minusButton(0)->isEnabled());

  int posts = 0;
  backend.on("POST", "/api/v1/invoices/:id/return", [&posts](const RecordedRequest&) {
    ++posts;
    return ScriptedResponse::data(invoiceJson({}, 1000, 200, "partial"));
  });
  confirm();
  ASSERT_TRUE(testui::waitUntil([&] { return returns().size() == 1; }));
  const QJsonObject body = returns().front().json().toObject();
  // Two lines are on the screen, but only the one with a chosen quantity is sent.
  EXPECT_EQ(body.value("items").toArray().size(), 1);
  EXPECT_EQ(body.value("items").toArray().at(0).toObject().value("quantity").toInt(), 2);
  EXPECT_EQ(body.value("items").toArray().at(0).toObject().value("productId").toString(), "prod-Cloth");
  EXPECT_EQ(body.value("paymentMethod").toString(), "CASH");
}

// Once the back end has accepted the return, an unreadable reply must not look like a failure, or
// a second try could return the goods twice. Hence the warning, the fresh read of the list and the
// button that stays off.
TEST_F(InvoiceReturnTest, AnAcceptedReturnWhoseReplyDoesNotReadIsDoneWithAWarningAndNotSentTwice) {
  QJsonObject invoice = invoiceJson({lineJson(QStringLiteral("Rice"), 2, 100)}, 200, 0);
  ASSERT_TRUE(openWith(invoice));
  // The back end took the return; its reply carries no invoice.
  backend.on("POST", "/api/v1/invoices/:id/return", [](const RecordedRequest&) {
    // "data" is a string where an invoice object is expected; the status alone tells that the
    // return was taken.
    return ScriptedResponse::json(200, QJsonObject{{"data", "done"}});
  });
  // Counted beforehand, as the list may have been read already; only a higher number proves a new
  // read.
  const size_t listReads = backend.requestsTo("GET", "/api/v1/invoices").size();
  QTest::mouseClick(screen()->plusButton(0), Qt::LeftButton);
  QPushButton* button = screen()->confirmButton();
  // The page may close after a finished return and take its button along. The QPointer turns null
  // then, so the button is touched further down only while its page lives.
  QPointer<InvoiceReturnScreen> shown(screen());
  confirm();
  ASSERT_TRUE(testui::waitUntil([&] { return toast().startsWith(QStringLiteral("Return processed")); }));
  EXPECT_TRUE(toast().startsWith(QStringLiteral("Return processed, but its reply could not be read")));
  // Never reported as failed; the invoices are read again; the button stays off
  // while the page goes.
  EXPECT_FALSE(toast().contains(QStringLiteral("Failed")));
  ASSERT_TRUE(testui::waitUntil([&] { return backend.requestsTo("GET", "/api/v1/invoices").size() > listReads; }));
  EXPECT_NE(container->read(invoiceProvider).state().status, InvoiceStatus::error);
  if (shown) {
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
  }
  QTest::qWait(300);
  EXPECT_EQ(returns().size(), 1u);
}

// The back end's reason is put behind "Failed to process return:". The quantity stays and the
// button comes back on, so the user can try again without choosing anew.
TEST_F(InvoiceReturnTest, ARefusedReturnKeepsEveryChoiceForAnotherTry) {
  ASSERT_TRUE(openWith(invoiceJson({lineJson(QStringLiteral("Rice"), 2, 100)}, 200, 0)));
  backend.on("POST", "/api/v1/invoices/:id/return", [](const RecordedRequest&) {
    return ScriptedResponse::message(400, QStringLiteral("Return window closed"));
  });
  QTest::mouseClick(screen()->plusButton(0), Qt::LeftButton);
  confirm();
  ASSERT_TRUE(testui::waitUntil([&] { return !toast().isEmpty(); }));
  EXPECT_EQ(toast(), QStringLiteral("Failed to process return: Return window closed"));
  EXPECT_EQ(screen()->quantityText(0), QStringLiteral("1"));
  EXPECT_TRUE(screen()->confirmButton()->isEnabled());
}

// A serialized line has no stepper: units are picked on a sheet, and the number picked becomes the
// quantity.
TEST_F(InvoiceReturnTest, SerialUnitsAreChosenOnTheSheetAndSentJoined) {
  QJsonObject phones = lineJson(QStringLiteral("Phone"), 3, 1000, 1, QStringLiteral("SERIALIZED"));
  // One entry is one unit, even with two serials: the first has IMEI-1 and IMEI-1B, which are
  // handled and sent as the single text "IMEI-1, IMEI-1B".
  phones.insert("serialNumbers", QJsonArray{QJsonObject{{"serials", QJsonArray{"IMEI-1", "IMEI-1B"}}},
                                            QJsonObject{{"serials", QJsonArray{"IMEI-2"}}},
                                            QJsonObject{{"serials", QJsonArray{"IMEI-3"}}}});
  // IMEI-2 is back already, so two of the three units are left to choose.
  phones.insert("returnedSerials", QJsonArray{"IMEI-2"});
  ASSERT_TRUE(openWith(invoiceJson({phones}, 1000, 0)));
  EXPECT_EQ(screen()->plusButton(0), nullptr);
  EXPECT_EQ(screen()->quantityText(0), QStringLiteral("Selected: 0"));

  QTest::mouseClick(screen()->serialButton(0), Qt::LeftButton);
  ReturnSerialBottomSheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = openSheet()) != nullptr; }));
  ASSERT_EQ(sheet->list()->count(), 3);
  EXPECT_TRUE(sheet->list()->item(1)->text().contains(QStringLiteral("Already Returned")));
  EXPECT_TRUE(sheet->list()->item(1)->font().strikeOut());
  shot(QStringLiteral("invoice_return_serial_sheet"));
  // An already returned unit cannot be chosen; the other two can, in that order.
  sheet->list()->itemClicked(sheet->list()->item(1));
  // The signal is raised directly, so no item has to be hit with the mouse. Picking the third
  // before the first shows that the selection keeps the order of the clicks, not that of the list.
  sheet->list()->itemClicked(sheet->list()->item(2));
  sheet->list()->itemClicked(sheet->list()->item(0));
  EXPECT_EQ(sheet->selection(), (QStringList{"IMEI-3", "IMEI-1, IMEI-1B"}));
  // The search hides the rows but does not undo the choice: Confirm, pressed with nothing listed,
  // still takes over both units.
  QTest::keyClicks(sheet->searchField(), QStringLiteral("zz"));
  EXPECT_TRUE(sheet->showsNothingFound());
  QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->quantityText(0) == QLatin1String("Selected: 2"); }));
  // 2 × 1,000 = 2,000, capped at the 1,000 that was paid.
  EXPECT_EQ(screen()->refundField()->text(), QStringLiteral("1000.00"));

  // Closing the sheet by its cross keeps the earlier choice.
  ASSERT_TRUE(testui::waitUntil([&] { return openSheet() == nullptr; }));
  QTest::mouseClick(screen()->serialButton(0), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = openSheet()) != nullptr; }));
  QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return openSheet() == nullptr; }));
  EXPECT_EQ(screen()->quantityText(0), QStringLiteral("Selected: 2"));

  backend.on("POST", "/api/v1/invoices/:id/return",
             [](const RecordedRequest&) { return ScriptedResponse::data(invoiceJson({}, 1000, 0, "partial")); });
  confirm();
  ASSERT_TRUE(testui::waitUntil([&] { return returns().size() == 1; }));
  const QJsonObject item = returns().front().json().toObject().value("items").toArray().at(0).toObject();
  // Two units, though three serials are named: the quantity counts units.
  EXPECT_EQ(item.value("quantity").toInt(), 2);
  EXPECT_EQ(item.value("serialNumbers").toArray(), (QJsonArray{"IMEI-3", "IMEI-1, IMEI-1B"}));
}

// Uses the demo back end's own invoices instead of openWith(): first an id it does not know, then
// one it does. The end checks what was stored, not only what the screen says.
TEST_F(InvoiceReturnTest, OpenedByPathItReadsTheInvoiceFirstAndOffersRetry) {
  // The demo invoice INV-0002: 4 bags of rice, part paid 5,000.
  start(QStringLiteral("/invoices/no-such-invoice/return"), 500);
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String("error"); }));
  EXPECT_NE(shownText(QStringLiteral("Invoice not found")), nullptr);
  shot(QStringLiteral("invoice_return_error_narrow"));

  start(QStringLiteral("/invoices/inv-demo-2/return"), 500);
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String("form"); }));
  EXPECT_EQ(screen()->lineCount(), 1);
  EXPECT_EQ(screen()->maxReturnableText(0), QStringLiteral("Max Returnable: 4"));
  shot(QStringLiteral("invoice_return_narrow_light"));
  QTest::mouseClick(screen()->plusButton(0), Qt::LeftButton);
  QTest::mouseClick(screen()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QLatin1String("Return processed successfully!"); }));
  // Read again through the repository, so the values come from the back end. One of four bags is
  // back, hence "partial" with a returned quantity of 1.
  const InvoiceModel stored =
      tasktest::awaitTask(container->read(invoiceRepositoryProvider).getInvoiceDetail(QStringLiteral("inv-demo-2")));
  EXPECT_EQ(stored.returnStatus, QStringLiteral("partial"));
  ASSERT_EQ(stored.items.size(), 1);
  EXPECT_EQ(stored.items.at(0).returnedQuantity, 1.0);
}

// Calls the repository directly, since the screen's own limits would keep such values from being
// sent.
TEST_F(InvoiceReturnTest, TheDemoBackEndRefusesMoreThanWasSoldOrPaid) {
  start(QStringLiteral("/"));
  InvoiceRepository& repo = container->read(invoiceRepositoryProvider);
  auto items = [](double quantity) {
    OrderedJson list = OrderedJson::array();
    OrderedJson o = OrderedJson::object();
    o.insert(QStringLiteral("title"), QStringLiteral("Basmati Rice 5kg"));
    o.insert(QStringLiteral("quantity"), quantity);
    list.append(o);
    return list;
  };
  // Each case breaks a single rule, just past its limit: 5 units of 4 sold with no refund, then 1
  // unit with 5,000.01 against 5,000 paid.
  const struct {
    double quantity;
    double refund;
    const char* message;
  } cases[] = {{5, 0, "Return quantity exceeds the quantity sold"}, {1, 5000.01, "Refund exceeds the amount paid"}};
  for (const auto& c : cases) {
    try {
      tasktest::awaitTask(repo.returnInvoice("inv-demo-2", items(c.quantity), "CASH", c.refund));
      ADD_FAILURE() << c.message;
    } catch (const ApiException& e) {
      EXPECT_EQ(e.statusCode(), 400);
      EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
    }
  }
}

// The invoice mixes a counted and a serialized line, so the stepper and the serial button appear
// together. One unit is chosen before the picture is taken.
TEST_F(InvoiceReturnTest, ScreenshotsAcrossThemesAndWidths) {
  QJsonObject phones = lineJson(QStringLiteral("Phone"), 2, 1000, 0, QStringLiteral("SERIALIZED"));
  phones.insert("serialNumbers", QJsonArray{QJsonObject{{"serials", QJsonArray{"IMEI-1"}}},
                                            QJsonObject{{"serials", QJsonArray{"IMEI-2"}}}});
  const QJsonObject invoice = invoiceJson({lineJson(QStringLiteral("Basmati Rice 5kg"), 4, 2400), phones}, 1000, 0);
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      ASSERT_TRUE(openWith(invoice, width, dark));
      QTest::mouseClick(screen()->plusButton(0), Qt::LeftButton);
      // Content too wide for 500 could force the window wider than asked; the picture would then
      // not show the narrow layout.
      EXPECT_EQ(root->width(), width);
      shot(QStringLiteral("invoice_return_%1_%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
}

}  // namespace
