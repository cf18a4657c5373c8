/*
 * Drives the invoice notifier and its repository against a test server, and checks both the state
 * they leave and the requests the server recorded. Some tests script the replies by hand to force
 * failures, page sizes or a late answer; others install the demo back end over a seeded store, so
 * that totals, statuses and history are worked out there. Notifier calls return tasks, which are
 * awaited before the state they change is checked. The fixture holds one container for the whole
 * test, so successive actions build on the same list and filters.
 */
#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/invoices/presentation/providers/invoice_provider.h"

#include "core/providers/data_changed_notice.h"
#include "shared/models/document_totals.h"
#include "support/dev_backend/demo_store.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// Builds records whose id and number are the prefix followed by the index, so a test can tell
// which reply a record came from: prefix "p2-" with count 19 gives p2-0 to p2-18.
QJsonArray invoices(int count, const QString& prefix) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) {
    out.append(QJsonObject{{"_id", prefix + QString::number(i)}, {"invoiceNumber", prefix + QString::number(i)}});
  }
  return out;
}

// A body that is not a JSON object comes back as an empty object, with no error.
QJsonObject bodyOf(const RecordedRequest& r) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
}

DocumentItemModel plainLine(const QString& title, double qty, double price) {
  DocumentItemModel m;
  m.title = title;
  m.quantity = qty;
  m.unitPrice = price;
  return m;
}

class InvoiceNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback does nothing; the subscription is kept so that the provider has a listener from
    // before the first action until the fixture is destroyed.
    m_watch = env.container->listen(invoiceProvider, [] {});
  }

  // The demo back end's customers and invoices on the test's server.
  void useDemoBackend() {
    // The store is filled before the routes that answer from it are installed.
    seedDemoStore(store);
    installCustomerRoutes(env.backend, store);
    installInvoiceRoutes(env.backend, store);
  }

  testscope::BackendScope env{QStringLiteral("invoices-store")};
  DemoStore store;
  // Declared after env, so it is destroyed first and lets go of the provider while the container
  // still exists.
  Subscription m_watch;
  InvoiceNotifier& notifier() { return env.container->read(invoiceProvider); }
  InvoiceRepository& repo() { return env.container->read(invoiceRepositoryProvider); }
};

TEST_F(InvoiceNotifierTest, TheDemoInvoicesArriveWithTheirFiguresAndCustomers) {
  useDemoBackend();
  awaitTask(notifier().fetchInvoices());
  const InvoiceState& s = notifier().state();
  const auto requests = env.backend.requestsTo("GET", "/api/v1/invoices");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].query, "page=1&limit=20&sortBy=newest");
  ASSERT_EQ(s.status, InvoiceStatus::loaded);
  ASSERT_EQ(s.invoices.size(), 12);
  // Twelve records are fewer than the limit of 20, so there is no further page to ask for.
  EXPECT_FALSE(s.hasMore);
  // The list is asked for newest first, which puts the lowest number at the end.
  EXPECT_EQ(s.invoices.back().invoiceNumber, "INV-0001");
  int paid = 0, partial = 0, unpaid = 0, inactive = 0, foreign = 0;
  for (const InvoiceModel& inv : s.invoices) {
    // Each comparison adds 1 or 0 to its counter.
    paid += inv.paymentStatus == QLatin1String("paid");
    partial += inv.paymentStatus == QLatin1String("partially_paid");
    unpaid += inv.paymentStatus == QLatin1String("unpaid");
    inactive += !inv.isActive;
    if (inv.isForeignBilled()) {
      ++foreign;
      EXPECT_EQ(inv.foreignCurrency, QStringLiteral("USD"));
      EXPECT_EQ(*inv.exchangeRate, 300);
      // The foreign total is the grand total divided by the rate and rounded to cents: at a rate
      // of 300, a total of 1000 gives 3.33.
      EXPECT_EQ(inv.foreignGrandTotal, CurrencyUtils::roundToCents(inv.grandTotal / 300));
    }
    // Stops the test when the customer is missing, because the next line reads through the
    // optional.
    ASSERT_TRUE(inv.customer.has_value()) << inv.invoiceNumber.toStdString();
    EXPECT_FALSE(inv.customer->customerName.isEmpty());
    EXPECT_EQ(inv.balanceAmount, CurrencyUtils::roundToCents(inv.grandTotal - inv.paidAmount));
  }
  EXPECT_GT(paid, 0);
  EXPECT_GT(partial, 0);
  EXPECT_GT(unpaid, 0);
  EXPECT_EQ(inactive, 1);
  EXPECT_EQ(foreign, 1);

  // A customer's filter narrows the list on the back end.
  InvoiceFilters mine;
  // Only the filter that is set is added to the query; the unset ones leave no empty parameters
  // behind.
  mine.customerId = QStringLiteral("cust-demo-1");
  awaitTask(notifier().applyFilters(mine));
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/invoices").back().query,
            "page=1&limit=20&sortBy=newest&customerId=cust-demo-1");
  ASSERT_EQ(notifier().state().invoices.size(), 4);
  for (const InvoiceModel& inv : notifier().state().invoices) EXPECT_EQ(inv.customerId, QStringLiteral("cust-demo-1"));
}

TEST_F(InvoiceNotifierTest, PagesOfTwentyUntilAShortPage) {
  // The first page is full with 20 records and the second is one short. The notifier takes a full
  // page as a sign that more may follow, and a short one as the end.
  env.backend.on("GET", "/api/v1/invoices", [](const RecordedRequest& r) {
    const int page = r.param("page").toInt();
    return ScriptedResponse::data(QJsonObject{{"docs", invoices(page == 1 ? 20 : 19, QString("p%1-").arg(page))}});
  });
  awaitTask(notifier().fetchInvoices());
  EXPECT_TRUE(notifier().state().hasMore);
  const GrowingList<InvoiceModel> firstPage = notifier().state().invoices;
  // The first record's address is kept, to show after the next fetch that the list grew in place.
  const InvoiceModel* firstRecord = &firstPage.at(0);
  awaitTask(notifier().fetchNextInvoices());
  EXPECT_EQ(notifier().state().invoices.size(), 39);
  // The second page joined the loaded records where they lie: the first page
  // was not copied, and a copy of it still holds its 20.
  EXPECT_EQ(&notifier().state().invoices.at(0), firstRecord);
  EXPECT_TRUE(notifier().state().invoices.extends(firstPage));
  EXPECT_EQ(firstPage.size(), 20);
  EXPECT_EQ(notifier().state().invoices.at(20).id, QStringLiteral("p2-0"));
  EXPECT_EQ(notifier().state().page, 2);
  EXPECT_FALSE(notifier().state().hasMore);
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/invoices").back().query, "page=2&limit=20&sortBy=newest");
  // With hasMore false this sends nothing, so the server's count stays at two requests.
  awaitTask(notifier().fetchNextInvoices());
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/invoices").size(), 2u);
}

TEST_F(InvoiceNotifierTest, AFailedFirstPageUnderNewFiltersAsksNoNextPageOfThemOntoTheOldList) {
  // Only requests with a search fail, so the plain list loads first and the error meets a list
  // that is already filled.
  env.backend.on("GET", "/api/v1/invoices", [](const RecordedRequest& r) {
    if (!r.param("search").isEmpty()) return ScriptedResponse::message(500, QStringLiteral("Search is down"));
    return ScriptedResponse::data(QJsonObject{{"docs", invoices(20, QStringLiteral("all-"))}});
  });
  awaitTask(notifier().fetchInvoices());
  ASSERT_TRUE(notifier().state().hasMore);
  InvoiceFilters search;
  search.searchQuery = QStringLiteral("nimal");
  awaitTask(notifier().applyFilters(search));
  EXPECT_EQ(notifier().state().status, InvoiceStatus::error);
  EXPECT_EQ(notifier().state().errorMessage.value_or(QString()), QStringLiteral("Search is down"));
  // The unfiltered list stays shown, but it is no first page of the search:
  // a second page of the search would land on it.
  EXPECT_EQ(notifier().state().invoices.size(), 20);
  // This was true before the failed search; had it stayed true, the next call would ask for page 2
  // under the new filters.
  EXPECT_FALSE(notifier().state().hasMore);
  awaitTask(notifier().fetchNextInvoices());
  // The two requests are the first list and the failed search; the call for a next page added
  // none.
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/invoices").size(), 2u);
  EXPECT_EQ(notifier().state().invoices.size(), 20);
}

TEST_F(InvoiceNotifierTest, FiltersMergeClearAndTheLatestRequestWins) {
  auto slowAnswer = ReplyGate::make();
  // The "slow" reply has three records and waits at the gate, while any other has one and returns
  // at once, so the length of the list tells which answer was kept. The records come as a bare
  // array here and under "docs" in the paging test; the notifier reads both.
  env.backend.on("GET", "/api/v1/invoices", [slowAnswer](const RecordedRequest& r) {
    ScriptedResponse reply = ScriptedResponse::data(invoices(r.param("search") == "slow" ? 3 : 1, r.param("search")));
    if (r.param("search") == "slow") reply.gate = slowAnswer;
    return reply;
  });
  InvoiceFilters first;
  first.searchQuery = QStringLiteral("slow");
  first.dateFrom = QStringLiteral("2026-01-01");
  first.sortBy = QStringLiteral("oldest");
  // The task starts running when it is called and is deliberately not awaited yet, so the second
  // search begins while this one is still open.
  QCoro::Task<> older = notifier().applyFilters(first);
  InvoiceFilters second;
  second.searchQuery = QStringLiteral("fast");
  QCoro::Task<> newer = notifier().applyFilters(second);
  awaitTask(std::move(newer));
  slowAnswer->open();
  // Awaiting the older task makes sure its late answer has been handled before the list is
  // checked.
  awaitTask(std::move(older));
  // The older search answered last, and was dropped.
  ASSERT_EQ(notifier().state().invoices.size(), 1);
  EXPECT_EQ(notifier().state().invoices[0].id, "fast0");
  // The two requests run side by side, so they may reach the server in either order.
  bool merged = false;
  for (const RecordedRequest& r : env.backend.requestsTo("GET", "/api/v1/invoices")) {
    // The second call set only the search text, yet its query also carries the sort order and
    // start date of the first: filters that are not set keep their earlier values.
    merged |= r.query == "page=1&limit=20&sortBy=oldest&search=fast&dateFrom=2026-01-01";
  }
  EXPECT_TRUE(merged);

  InvoiceFilters status;
  status.statusFilter = QStringLiteral("paid");
  awaitTask(notifier().applyFilters(status));
  EXPECT_EQ(notifier().state().searchQuery, "fast");
  EXPECT_EQ(notifier().state().dateFrom, "2026-01-01");
  EXPECT_TRUE(notifier().state().hasActiveFilters());

  // Cleared: the list stays on screen while the reload runs.
  bool keptWhileLoading = true;
  // The listener looks at the list on each change that leaves the status at loading. One record is
  // expected, because the server answers every search but "slow" with one.
  Subscription watch = env.container->listen(invoiceProvider, [this, &keptWhileLoading] {
    if (notifier().state().status == InvoiceStatus::loading)
      keptWhileLoading &= notifier().state().invoices.size() == 1;
  });
  awaitTask(notifier().clearFilters());
  EXPECT_TRUE(keptWhileLoading);
  EXPECT_FALSE(notifier().state().hasActiveFilters());
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/invoices").back().query, "page=1&limit=20&sortBy=newest");

  InvoiceState sorted;
  // A sort order other than the default counts as an active filter, even with nothing else set.
  sorted.sortBy = QStringLiteral("oldest");
  EXPECT_TRUE(sorted.hasActiveFilters());
}

TEST_F(InvoiceNotifierTest, CreateAndUpdateSendTheirBodiesAndTheBackEndWorksOutTheTotals) {
  useDemoBackend();
  awaitTask(notifier().fetchInvoices());
  InvoiceValues v;
  v.customerId = QStringLiteral("cust-demo-1");
  // The figures checked below follow from these values: 2 x 450 + 250 = 1150, less 5% (57.50)
  // leaves 1092.50, and 10% tax adds 109.25, which makes 1201.75.
  v.items = {plainLine("Red Lentils 1kg", 2, 450), plainLine("Delivery", 1, 250)};
  v.taxRate = 10;
  v.discountType = QStringLiteral("percentage");
  v.discountPercentage = 5;
  v.discount = 57.5;
  v.paymentStatus = QStringLiteral("unpaid");
  v.paymentMethod = QStringLiteral("Cash");
  const InvoiceModel created = awaitTask(notifier().addInvoice(v));
  EXPECT_EQ(created.invoiceNumber, "INV-0013");
  EXPECT_EQ(created.grandTotal, 1201.75);
  EXPECT_EQ(created.taxAmount, 109.25);
  EXPECT_EQ(created.customer->customerName, "Nimal Perera");
  EXPECT_EQ(notifier().state().status, InvoiceStatus::success);
  // The new invoice goes to the front of the held list, without another fetch, and takes it from
  // 12 entries to 13.
  EXPECT_EQ(notifier().state().invoices.first().id, created.id);
  EXPECT_EQ(notifier().state().invoices.size(), 13);
  QJsonObject body = bodyOf(env.backend.requestsTo("POST", "/api/v1/invoices").back());
  EXPECT_FALSE(body.contains("paymentDate"));
  EXPECT_FALSE(body.contains("paidAmount"));
  EXPECT_FALSE(body.contains("subtotal"));
  // The key must be present with a null value: reading an absent key gives an undefined value, for
  // which isNull() is false.
  EXPECT_TRUE(body.value("exchangeRate").isNull());

  // Part paid with nothing yet recorded: a payment date is sent, still no paid amount.
  v.paymentStatus = QStringLiteral("partially_paid");
  (void)awaitTask(notifier().addInvoice(v));
  body = bodyOf(env.backend.requestsTo("POST", "/api/v1/invoices").back());
  EXPECT_TRUE(body.value("paymentDate").toString().endsWith('Z'));
  EXPECT_FALSE(body.contains("paidAmount"));

  // An update replaces the held entry and never sends paid or balance amounts.
  v.items.append(plainLine("Gift wrap", 1, 100));
  v.paymentStatus = QStringLiteral("paid");
  // The last argument goes out as refundPaymentMethod, apart from the invoice's own payment
  // method.
  const InvoiceModel updated = awaitTask(notifier().updateInvoice(created.id, v, QStringLiteral("Cash")));
  body = bodyOf(env.backend.requestsTo("PUT", "/api/v1/invoices/" + created.id.toStdString()).back());
  for (const char* never : {"paidAmount", "balanceAmount", "repairId"}) EXPECT_FALSE(body.contains(never)) << never;
  EXPECT_EQ(body.value("refundPaymentMethod").toString(), "Cash");
  EXPECT_TRUE(body.contains("paymentDate"));
  EXPECT_EQ(updated.paymentStatus, "paid");
  // No paid amount was sent, so the back end itself sets it to the full total when the status
  // becomes "paid".
  EXPECT_EQ(updated.paidAmount, updated.grandTotal);
  bool replaced = false;
  for (const InvoiceModel& inv : notifier().state().invoices)
    replaced |= inv.id == created.id && inv.paymentStatus == "paid";
  EXPECT_TRUE(replaced);

  const QList<InvoiceHistoryModel> history = awaitTask(repo().getInvoiceHistory(created.id));
  ASSERT_EQ(history.size(), 2);
  // The history comes newest first, so the update stands before the creation.
  EXPECT_EQ(history[0].action, "UPDATED");
  EXPECT_EQ(history[1].action, "CREATED");
  EXPECT_EQ(history[0].userName, "Demo Owner");
}

// A payment or return tells the documents' readers; one in cash tells the
// cash's readers too, and a return the stock's (the goods go back on the
// shelf), whatever the method's case.
TEST_F(InvoiceNotifierTest, PaymentsAndReturnsTellTheCashAndTheStockTheyMove) {
  // Both routes return the same small invoice, since this test looks only at the notices and not
  // at the figures.
  const QJsonObject reply{{"data", QJsonObject{{"_id", "i1"}, {"invoiceNumber", "INV-1"}}}};
  env.backend.onJson("POST", "/api/v1/invoices/i1/pay", 200, reply);
  env.backend.onJson("POST", "/api/v1/invoices/i1/return", 200, reply);
  std::vector<DataTopic> heard;
  // The subscription is kept in a variable because it has to last through all the cases. Each
  // notice adds its topic, so heard records the order as well as the set.
  const Subscription notices = env.container->listen(
      dataChangedNoticeProvider, [&] { heard.push_back(env.container->read(dataChangedNoticeProvider).topic()); });
  using T = DataTopic;
  struct Case {
    bool isReturn;
    const char* method;
    double amount;
    std::vector<DataTopic> topics;
  };
  // The method is matched without regard to case or surrounding spaces, so " CASH " counts as
  // cash. A cash return of 0 moves no money and gives no cash notice, though the stock is still
  // told.
  const Case cases[] = {
      {false, "Card", 50, {T::documents}},
      {false, "Cash", 50, {T::documents, T::cash}},
      {false, " CASH ", 50, {T::documents, T::cash}},
      {true, "CASH", 20, {T::documents, T::stock, T::cash}},
      {true, "CASH", 0, {T::documents, T::stock}},
      {true, "BANK", 20, {T::documents, T::stock}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.isReturn ? "return " : "payment ") + c.method);
    // Topics from the case before would otherwise be counted in this one.
    heard.clear();
    if (c.isReturn) {
      OrderedJson items = OrderedJson::array();
      items.append(OrderedJson(QJsonObject{{"title", "Tea"}, {"quantity", 1}}));
      (void)awaitTask(notifier().processReturn(QStringLiteral("i1"), items, QString::fromLatin1(c.method), c.amount));
    } else {
      InvoicePayment payment;
      payment.amount = c.amount;
      payment.paymentMethod = QString::fromLatin1(c.method);
      EXPECT_EQ(awaitTask(notifier().payInvoice(QStringLiteral("i1"), payment)), InvoicePaymentResult::recorded);
    }
    EXPECT_EQ(heard, c.topics);
  }
}

TEST_F(InvoiceNotifierTest, APaymentFailureIsReadNotThrownAReturnFailureThrows) {
  env.backend.onJson("POST", "/api/v1/invoices/i1/pay", 400,
                     QJsonObject{{"message", "Payment exceeds the balance due"}});
  env.backend.onJson("POST", "/api/v1/invoices/i1/return", 400, QJsonObject{{"message", "Nothing to return"}});
  InvoicePayment payment;
  payment.amount = 50;
  payment.paymentMethod = QStringLiteral("Cash");
  // A refused payment is reported through the state, with the server's message, so a caller must
  // look there or at the returned result and not wait for an exception.
  EXPECT_NO_THROW(awaitTask(notifier().payInvoice(QStringLiteral("i1"), payment)));
  EXPECT_EQ(notifier().state().status, InvoiceStatus::error);
  EXPECT_EQ(notifier().state().errorMessage, QStringLiteral("Payment exceeds the balance due"));
  const QJsonObject sent = bodyOf(env.backend.requestsTo("POST", "/api/v1/invoices/i1/pay").back());
  // A cash source that was not set is left out of the body, whereas the payment date is sent
  // although the test gave none.
  EXPECT_EQ(QJsonDocument(sent).toJson(QJsonDocument::Compact).contains("cashSource"), false);
  EXPECT_TRUE(sent.value("paymentDate").isString());

  // A refused return does both: it throws to the caller and leaves the error and its message in
  // the state.
  EXPECT_THROW(awaitTask(notifier().processReturn(QStringLiteral("i1"), OrderedJson::array(), "Cash", 10)),
               std::exception);
  EXPECT_EQ(notifier().state().status, InvoiceStatus::error);
  EXPECT_EQ(notifier().state().errorMessage, QStringLiteral("Nothing to return"));
}

TEST_F(InvoiceNotifierTest, PaymentsRestoreAndSharingOnTheDemoBackEnd) {
  useDemoBackend();
  awaitTask(notifier().fetchInvoices());
  const QList<InvoiceModel> before = notifier().state().invoices;
  InvoiceModel open;
  for (const InvoiceModel& inv : before) {
    // Each match overwrites the one before, so the last unpaid, active invoice in the list is
    // used. If none matched, the id would stay empty and the check below would stop the test.
    if (inv.paymentStatus == QLatin1String("unpaid") && inv.isActive) open = inv;
  }
  ASSERT_FALSE(open.id.isEmpty());
  InvoicePayment part;
  part.amount = 100;
  part.paymentMethod = QStringLiteral("Cash");
  part.cashSource = QStringLiteral("TILL");
  awaitTask(notifier().payInvoice(open.id, part));
  EXPECT_EQ(notifier().state().status, InvoiceStatus::success);
  bool seen = false;
  // The list is not fetched again here, so the new status, paid amount and cash source show that
  // the payment's result was put into the held entry.
  for (const InvoiceModel& inv : notifier().state().invoices) {
    if (inv.id != open.id) continue;
    seen = true;
    EXPECT_EQ(inv.paymentStatus, "partially_paid");
    EXPECT_EQ(inv.paidAmount, 100);
    EXPECT_EQ(inv.cashSource, QStringLiteral("TILL"));
  }
  EXPECT_TRUE(seen);

  // A payment on an invoice the list does not hold leaves the list as it was.
  InvoiceFilters other;
  // Narrowing to another customer takes the paid invoice out of the held list before the second
  // payment.
  other.customerId = QStringLiteral("cust-demo-2");
  awaitTask(notifier().applyFilters(other));
  const QList<InvoiceModel> narrowed = notifier().state().invoices;
  awaitTask(notifier().payInvoice(open.id, part));
  EXPECT_EQ(notifier().state().status, InvoiceStatus::success);
  ASSERT_EQ(notifier().state().invoices.size(), narrowed.size());

  awaitTask(notifier().activateInvoice(QStringLiteral("inv-demo-8")));
  // The invoice is read from the back end and not from the held list, so this shows that the
  // activation was stored there.
  EXPECT_TRUE(awaitTask(repo().getInvoiceDetail(QStringLiteral("inv-demo-8"))).isActive);

  // The link points at the back end's own host, which serves the page.
  EXPECT_EQ(awaitTask(repo().shareInvoice(open.id)), env.backend.baseUrl() + "/share/invoices/" + open.id);
  // The caller names no period, so the repository itself supplies the 30 days.
  EXPECT_EQ(bodyOf(env.backend.requestsTo("POST", "/api/v1/invoices/" + open.id.toStdString() + "/share").back())
                .value("expiresInDays")
                .toInt(),
            30);
}

}  // namespace
