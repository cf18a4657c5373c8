// The quotation record, its repository and the shared quotation list, over the
// test back end and the demo back end (with its conversion into an invoice).

#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/quotations/data/models/quotation_model.h"
#include "features/quotations/domain/repositories/quotation_repository.h"
#include "features/quotations/presentation/providers/quotation_provider.h"

#include "core/utils/json_reader.h"
#include "shared/models/document_totals.h"
#include "support/dev_backend/demo_store.h"
#include "support/task_result.h"
#include "support/test_scope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using tasktest::awaitTask;

// Builds bare records whose id and number are the prefix plus an index, so quotations(2, "a")
// gives a0 and a1. Everything else is left to the model's defaults. A different prefix for each
// page keeps the ids apart when pages are joined.
QJsonArray quotations(int count, const QString& prefix) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) {
    out.append(QJsonObject{{"_id", prefix + QString::number(i)}, {"quotationNumber", prefix + QString::number(i)}});
  }
  return out;
}

// A body that is not a JSON object comes back as an empty one, so a check for a value fails on it,
// while a check that a key is absent would pass.
QJsonObject bodyOf(const RecordedRequest& r) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
}

// Sets only what a line needs to have a value; discount, warranty and the rest keep the model's
// defaults.
DocumentItemModel plainLine(const QString& title, double qty, double price) {
  DocumentItemModel m;
  m.title = title;
  m.quantity = qty;
  m.unitPrice = price;
  return m;
}

TEST(QuotationModel, AnIdAloneReadsWithTheDefaults) {
  // The dates default to the current time when the JSON has none. The second of slack keeps the
  // comparison from turning on the clock's resolution.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  const QuotationModel q = QuotationModel::fromJson(QJsonObject{{"id", "q1"}});
  EXPECT_EQ(q.id, "q1");
  EXPECT_TRUE(q.quotationNumber.isEmpty());
  EXPECT_FALSE(q.customerId);
  EXPECT_FALSE(q.customer);
  EXPECT_TRUE(q.items.isEmpty());
  EXPECT_EQ(q.status, "draft");
  EXPECT_TRUE(q.isActive);
  EXPECT_EQ(q.discountType, "fixed");
  EXPECT_TRUE(q.applyServiceCharge);
  // One sum covers the six amounts, all of which are expected to default to 0.
  EXPECT_EQ(q.taxRate + q.discount + q.subtotal + q.taxAmount + q.grandTotal + q.serviceCharge, 0);
  EXPECT_GE(q.issueDate, before);
  EXPECT_GE(q.expiryDate, before);
  EXPECT_FALSE(q.foreignCurrency || q.exchangeRate || q.foreignGrandTotal);
}

TEST(QuotationModel, KeysInTheirOrderOfPreferenceAndValuesOfTheWrongKind) {
  // Where two keys can supply the same field, both are given with different values, so the result
  // shows which one wins: "_id" over "id", "tax" over "taxAmount" and "grandTotal" over "total".
  const QuotationModel q = QuotationModel::fromJson(QJsonObject{{"_id", "a"},
                                                                {"id", "b"},
                                                                {"tax", 7},
                                                                {"taxAmount", 9},
                                                                {"grandTotal", 107},
                                                                {"total", 99},
                                                                {"exchangeRate", 300},
                                                                {"notes", QJsonObject{{"k", 1}}},
                                                                {"issueDate", "2025-03-14T08:35:00.000Z"},
                                                                {"customerId", 42}});
  EXPECT_EQ(q.id, "a");
  EXPECT_EQ(q.taxAmount, 7);
  EXPECT_EQ(q.grandTotal, 107);
  EXPECT_EQ(q.exchangeRate, 300.0);
  // An object in place of the notes is kept as compact JSON text and does not make the read fail.
  EXPECT_EQ(q.notes, QStringLiteral("{\"k\":1}"));
  EXPECT_EQ(q.issueDate, QDateTime(QDate(2025, 3, 14), QTime(8, 35), Qt::UTC));
  // A customer that is neither a text nor an object is read as no customer at all, in contrast to
  // the strict fields below.
  EXPECT_FALSE(q.customerId || q.customer);
  // A reference may arrive as the whole record: the id is then taken from inside it, and for the
  // customer the record itself is kept too.
  const QuotationModel populated = QuotationModel::fromJson(QJsonObject{
      {"customerId", QJsonObject{{"_id", "c7"}, {"customerName", "Ann"}}}, {"createdBy", QJsonObject{{"_id", "u1"}}}});
  EXPECT_EQ(populated.customerId, QStringLiteral("c7"));
  EXPECT_EQ(populated.customer->customerName, "Ann");
  EXPECT_EQ(populated.createdBy, QStringLiteral("u1"));

  // Each object has one value of the wrong kind, and that alone must refuse the whole record: "8"
  // is not turned into a number, nor "yes" into a flag.
  for (const QJsonObject& bad :
       {QJsonObject{{"taxRate", "8"}}, QJsonObject{{"_id", 5}}, QJsonObject{{"isActive", "yes"}},
        QJsonObject{{"items", QJsonObject{}}}, QJsonObject{{"items", QJsonArray{1}}},
        QJsonObject{{"expiryDate", "soon"}}, QJsonObject{{"quotationNumber", 12}}}) {
    EXPECT_THROW((void)QuotationModel::fromJson(bad), JsonReadError) << QJsonDocument(bad).toJson().toStdString();
  }
}

TEST(QuotationModel, WrittenWithItsFixedKeysAndNoneAsNull) {
  QuotationModel q;
  q.id = QStringLiteral("q1");
  q.taxAmount = 5;
  q.grandTotal = 55;
  // 19800 seconds are five and a half hours, so 14:05 local time must be written as 08:35 UTC.
  q.issueDate = QDateTime(QDate(2025, 3, 14), QTime(14, 5), QTimeZone(19800));
  const QJsonObject o = q.toJson().toQJson().toObject();
  const QStringList keys{
      "_id",      "quotationNumber", "customerId",   "issueDate",          "expiryDate",    "items",
      "taxRate",  "discount",        "discountType", "discountPercentage", "serviceCharge", "applyServiceCharge",
      "notes",    "terms",           "subtotal",     "taxAmount",          "total",         "status",
      "isActive", "createdBy"};
  // The order is checked on the ordered JSON and not on o, because QJsonObject sorts its keys; o
  // serves for looking up values.
  EXPECT_EQ(q.toJson().keys(), keys);
  // These keys stay in the output with null when nothing is set, unlike the optional ones at the
  // end of this test.
  for (const char* k : {"notes", "terms", "customerId", "createdBy"}) EXPECT_TRUE(o.value(k).isNull()) << k;
  EXPECT_EQ(o.value("issueDate").toString(), "2025-03-14T08:35:00.000Z");
  EXPECT_EQ(o.value("total").toDouble(), 55);
  q.repairId = QStringLiteral("r1");
  q.foreignCurrency = QStringLiteral("USD");
  // The fixed keys number twenty, so everything from index 20 on is optional. The exchange rate is
  // not set, and its key is therefore missing here.
  EXPECT_EQ(q.toJson().keys().mid(20), (QStringList{"repairId", "foreignCurrency"}));
}

TEST(QuotationHistoryModel, TheStaffNameAndItsFallbacks) {
  struct Case {
    QJsonValue user;
    const char* name;
  };
  // A full name is preferred to a name. It is preferred even when it is empty, which leads to
  // "Staff" and not to the name beside it; a bare user id has no name to show.
  const Case cases[] = {
      {QJsonValue("u1"), "Staff"},
      {QJsonObject{{"name", "Ravi"}}, "Ravi"},
      {QJsonObject{{"fullName", "Ann Perera"}, {"name", "Ann"}}, "Ann Perera"},
      {QJsonObject{{"fullName", ""}, {"name", "Ann"}}, "Staff"},
      {QJsonValue(), "Staff"},
  };
  for (const Case& c : cases) {
    QJsonObject entry{{"createdAt", "2025-03-14T08:35:00Z"}};
    // The null row stands for an entry without the "userId" key, not for one that holds null.
    if (!c.user.isNull()) entry.insert("userId", c.user);
    const QuotationHistoryModel h = QuotationHistoryModel::fromJson(entry);
    EXPECT_EQ(h.userName, c.name);
    // The entry names no action, so this is the default.
    EXPECT_EQ(h.action, "UPDATED");
  }
}

// Tests either script single routes on env.backend or call useDemoBackend() for a seeded store
// behind all the routes. They then work through notifier() for the shared list state, or through
// repo() to ask the back end without touching that state.
class QuotationListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Holds a listener on the provider for the whole test. The callback is empty because the tests
    // read the state directly.
    m_watch = env.container->listen(quotationProvider, [] {});
  }

  // All three groups of routes work on the same store, which is what lets a conversion made
  // through a quotation route turn up among the invoices.
  void useDemoBackend() {
    seedDemoStore(store);
    installCustomerRoutes(env.backend, store);
    installInvoiceRoutes(env.backend, store);
    installQuotationRoutes(env.backend, store);
  }

  testscope::BackendScope env{QStringLiteral("quotations-store")};
  DemoStore store;
  // Declared after env so that it is destroyed first and the subscription ends while the container
  // still exists.
  Subscription m_watch;
  QuotationNotifier& notifier() { return env.container->read(quotationProvider); }
  QuotationRepository& repo() { return env.container->read(quotationRepositoryProvider); }
};

TEST_F(QuotationListTest, PagesOfTwentyUntilAnEmptyPageAndTheListShapes) {
  env.backend.on("GET", "/api/v1/quotations", [](const RecordedRequest& r) {
    // The first page is full with 20 records and the second is empty, which is how the list learns
    // that it has reached the end.
    const int page = r.param("page").toInt();
    return ScriptedResponse::data(QJsonObject{{"docs", quotations(page == 1 ? 20 : 0, QString("p%1-").arg(page))}});
  });
  awaitTask(notifier().fetchQuotations());
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/quotations").back().query, "page=1&limit=20&sortBy=newest");
  EXPECT_TRUE(notifier().state().hasMore);
  awaitTask(notifier().fetchNextQuotations());
  EXPECT_EQ(notifier().state().quotations.size(), 20);
  // The empty page still counts as fetched, so the page number moves to 2 while the list stays at
  // 20.
  EXPECT_EQ(notifier().state().page, 2);
  EXPECT_FALSE(notifier().state().hasMore);
  awaitTask(notifier().fetchNextQuotations());
  // The second call for a next page sent nothing, since hasMore was already false: two requests
  // for three calls.
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/quotations").size(), 2u);

  // "data" as a bare list, with "docs", with "docs" null and without it.
  const std::pair<QJsonValue, int> shapes[] = {{quotations(2, "a"), 2},
                                               {QJsonObject{{"docs", quotations(3, "b")}}, 3},
                                               {QJsonObject{{"docs", QJsonValue()}}, 0},
                                               {QJsonObject{{"items", quotations(1, "c")}}, 0}};
  for (const auto& [data, count] : shapes) {
    // Each pass replaces the route's answer. The payload is captured by value because the handler
    // is stored and called later.
    env.backend.on("GET", "/api/v1/quotations",
                   [data](const RecordedRequest&) { return ScriptedResponse::data(data); });
    EXPECT_EQ(awaitTask(repo().getQuotations(PagedListQuery{})).size(), count);
  }
}

TEST_F(QuotationListTest, AFailedNextPageKeepsTheListAndTriesTheSamePageAgain) {
  // Shared with the handler, so the test can let page 2 succeed later on without installing the
  // route again.
  auto failing = std::make_shared<std::atomic<bool>>(true);
  env.backend.on("GET", "/api/v1/quotations", [failing](const RecordedRequest& r) {
    if (r.param("page") == "2" && *failing) return ScriptedResponse::message(500, QStringLiteral("Server busy"));
    return ScriptedResponse::data(quotations(20, "p" + r.param("page")));
  });
  awaitTask(notifier().fetchQuotations());
  awaitTask(notifier().fetchNextQuotations());
  EXPECT_EQ(notifier().state().quotations.size(), 20);
  // The page number stays at the last page that arrived. Together with hasMore still being true,
  // this makes the next call ask for page 2 again and not skip to page 3.
  EXPECT_EQ(notifier().state().page, 1);
  // The failure shows only in errorMessage; the status stays loaded, because the 20 records
  // already held are still good to show.
  EXPECT_EQ(notifier().state().status, QuotationStatus::loaded);
  EXPECT_EQ(notifier().state().errorMessage, QStringLiteral("Server busy"));
  EXPECT_TRUE(notifier().state().hasMore);
  *failing = false;
  awaitTask(notifier().fetchNextQuotations());
  // The 20 records kept from page 1 plus the 20 of the repeated page 2.
  EXPECT_EQ(notifier().state().quotations.size(), 40);
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/quotations").back().query, "page=2&limit=20&sortBy=newest");
}

TEST_F(QuotationListTest, ACreateSendsTheWorkedOutDiscountAndComesFirstUnderAnySort) {
  useDemoBackend();
  QuotationFilters oldest;
  // Sorted this way a new quotation would belong at the end, so finding it first later on shows
  // that a create puts it there whatever the sort.
  oldest.sortBy = QStringLiteral("oldest");
  awaitTask(notifier().applyFilters(oldest));
  ASSERT_EQ(notifier().state().quotations.size(), 8);
  EXPECT_EQ(notifier().state().quotations.first().quotationNumber, "QT-0001");

  QuotationValues v;
  v.customerId = QStringLiteral("cust-demo-2");
  // 150 + 2 x 50 = 250; 10 % off leaves 225, and 8 % tax adds 18, giving the 243 expected below.
  v.items = {plainLine("Design", 1, 150), plainLine("Print run", 2, 50)};
  v.discountType = QStringLiteral("percentage");
  v.discountPercentage = 10;
  v.taxRate = 8;
  v.terms = QStringLiteral("Valid for 14 days");
  const std::optional<QuotationModel> created = awaitTask(notifier().addQuotation(v));
  ASSERT_TRUE(created) << notifier().state().errorMessage.value_or(QString()).toStdString();
  EXPECT_EQ(created->quotationNumber, "QT-0009");
  EXPECT_EQ(created->status, "draft");
  EXPECT_EQ(created->grandTotal, 243);  // 250 less 25, plus 8 %
  EXPECT_EQ(notifier().state().quotations.first().id, created->id);
  EXPECT_EQ(notifier().state().lastCreated->id, created->id);
  EXPECT_EQ(notifier().state().status, QuotationStatus::success);
  const QJsonObject body = bodyOf(env.backend.requestsTo("POST", "/api/v1/quotations").back());
  // The percentage travels together with the amount worked out from it, 10 % of 250.
  EXPECT_EQ(body.value("discount").toDouble(), 25);
  EXPECT_EQ(body.value("discountPercentage").toDouble(), 10);
  EXPECT_EQ(body.value("discountType").toString(), "percentage");
  EXPECT_TRUE(body.value("issueDate").toString().endsWith(".000Z") || body.value("issueDate").toString().endsWith('Z'));
  // Left out when not set; the refused create at the end of this test sets it and finds it in the
  // body.
  EXPECT_FALSE(body.contains("repairId"));
  // The number, the status and the totals are left to the back end and come back in its answer, as
  // the checks on the created quotation show.
  for (const char* never : {"_id", "quotationNumber", "status", "subtotal", "total", "serviceCharge"})
    EXPECT_FALSE(body.contains(never)) << never;

  // The percentage is worked out as the forms show it: 10 % of 99.99 is 10.00.
  QuotationValues odd;
  odd.items = {plainLine("Service", 1, 99.99)};
  odd.discountType = QStringLiteral("percentage");
  odd.discountPercentage = 10;
  // 10 % of 99.99 is 9.999, rounded to cents. A fixed discount, checked next, is passed on as
  // typed, even with a third decimal.
  EXPECT_EQ(QuotationNotifier::discountAmount(odd), 10.00);
  odd.discountType = QStringLiteral("fixed");
  odd.discount = 12.345;
  EXPECT_EQ(QuotationNotifier::discountAmount(odd), 12.345);

  // A refused create is reported through the state, not thrown.
  v.items.clear();
  v.repairId = QStringLiteral("rep-1");
  EXPECT_FALSE(awaitTask(notifier().addQuotation(v)));
  EXPECT_EQ(notifier().state().status, QuotationStatus::error);
  EXPECT_EQ(notifier().state().errorMessage, QStringLiteral("Add at least one item"));
  // The request was recorded although it was refused, so its body can still be checked.
  EXPECT_EQ(bodyOf(env.backend.requestsTo("POST", "/api/v1/quotations").back()).value("repairId").toString(), "rep-1");
}

TEST_F(QuotationListTest, TheDemoQuotationsStatusChangesAndDeletion) {
  useDemoBackend();
  awaitTask(notifier().fetchQuotations());
  const QList<QuotationModel> held = notifier().state().quotations;
  ASSERT_EQ(held.size(), 8);
  QStringList statuses;
  int inactive = 0;
  for (const QuotationModel& q : held) {
    statuses << q.status;
    inactive += !q.isActive;
    ASSERT_TRUE(q.customer) << q.quotationNumber.toStdString();
    if (q.isForeignBilled()) {
      EXPECT_EQ(*q.exchangeRate, 300);
      // The foreign total is the base total divided by the rate and rounded to cents, so the
      // expected value has to be rounded in the same way.
      EXPECT_EQ(q.foreignGrandTotal, CurrencyUtils::roundToCents(q.grandTotal / 300));
    }
  }
  for (const char* s : {"draft", "sent", "accepted", "rejected"}) EXPECT_TRUE(statuses.contains(s)) << s;
  EXPECT_EQ(inactive, 1);

  QuotationFilters deactivated;
  // This filter value goes by isActive and not by the status text: it finds the one inactive
  // record counted above.
  deactivated.statusFilter = QStringLiteral("deactivated");
  awaitTask(notifier().applyFilters(deactivated));
  ASSERT_EQ(notifier().state().quotations.size(), 1);
  EXPECT_FALSE(notifier().state().quotations[0].isActive);
  // Back to the full list, so that the steps below do not act on the single deactivated record.
  awaitTask(notifier().clearFilters());

  const QString id = QStringLiteral("qt-demo-1");
  const std::optional<QuotationModel> sent = awaitTask(notifier().changeQuotationStatus(id, QStringLiteral("sent")));
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->status, "sent");
  EXPECT_EQ(bodyOf(env.backend.requestsTo("PATCH", "/api/v1/quotations/qt-demo-1/status").back()),
            (QJsonObject{{"status", "sent"}}));
  // An unknown status is refused by the back end: the call returns nothing and the reason is left
  // in the state.
  EXPECT_FALSE(awaitTask(notifier().changeQuotationStatus(id, QStringLiteral("lost"))));
  EXPECT_EQ(notifier().state().errorMessage, QStringLiteral("Invalid status"));
  const QList<QuotationHistoryModel> history = awaitTask(repo().getQuotationHistory(id));
  // The newest entry comes first, and the refused change just before has left no entry.
  ASSERT_EQ(history.size(), 2);
  EXPECT_EQ(history[0].action, "STATUS_CHANGED");
  EXPECT_EQ(history[0].userName, "Demo Owner");

  EXPECT_TRUE(awaitTask(notifier().removeQuotation(id)));
  for (const QuotationModel& q : notifier().state().quotations) EXPECT_NE(q.id, id);
  // Removing only deactivates: the quotation leaves the held list, but its record can still be
  // fetched and is activated again below.
  EXPECT_FALSE(awaitTask(repo().getQuotationDetail(id)).isActive);
  awaitTask(notifier().activateQuotation(id));
  EXPECT_TRUE(awaitTask(repo().getQuotationDetail(id)).isActive);
  // Activating and editing report a failure by throwing, unlike a create or a status change, which
  // return nothing. A failed edit also leaves its message in the state.
  EXPECT_THROW(awaitTask(notifier().activateQuotation(QStringLiteral("missing"))), std::exception);
  EXPECT_THROW((void)awaitTask(notifier().editQuotation(QStringLiteral("missing"), OrderedJson::object())),
               std::exception);
  EXPECT_EQ(notifier().state().errorMessage, QStringLiteral("Quotation not found"));
  EXPECT_EQ(awaitTask(repo().shareQuotation(id)), "https://share.kavori.app/q/qt-demo-1");
}

TEST_F(QuotationListTest, AConversionCopiesEveryLineIntoANewInvoiceWithTheSameTotal) {
  useDemoBackend();
  const QuotationModel quoted = awaitTask(repo().getQuotationDetail(QStringLiteral("qt-demo-5")));  // USD at 300
  ASSERT_TRUE(quoted.isForeignBilled());
  // One line with every field the conversion carries, through an edit.
  DocumentItemModel rich = plainLine("Workshop", 3, 1999.99);
  rich.description = QStringLiteral("Half-day session");
  rich.discount = 12.5;
  rich.discountType = QStringLiteral("percentage");
  rich.productId = QStringLiteral("prod-demo-lentils");
  rich.trackingMethod = QStringLiteral("NONE");
  rich.warrantyDuration = QStringLiteral("1 Year");
  rich.applyServiceCharge = true;
  rich.serviceChargePercentage = 7.5;
  OrderedJson fields = OrderedJson::object();
  // "items" carries the whole list of lines, so the existing ones are written first and the new
  // one is added after them.
  OrderedJson lines = OrderedJson::array();
  for (const DocumentItemModel& l : quoted.items) lines.append(l.toJson());
  lines.append(rich.toJson());
  fields.insert(QStringLiteral("items"), lines);
  fields.insert(QStringLiteral("discount"), 150.5);
  fields.insert(QStringLiteral("taxRate"), 12);
  const QuotationModel edited = *awaitTask(notifier().editQuotation(quoted.id, fields));

  EXPECT_EQ(awaitTask(notifier().convertToInvoice(edited.id)), QuotationConversion::converted);
  EXPECT_EQ(notifier().state().status, QuotationStatus::loaded);
  InvoiceRepository& invoices = env.container->read(invoiceRepositoryProvider);
  // Relies on the newest invoice being listed first; the number check below confirms that it is
  // the new one.
  const InvoiceModel invoice = awaitTask(invoices.getInvoices(InvoiceQuery{})).first();
  EXPECT_EQ(invoice.invoiceNumber, "INV-0013");
  EXPECT_EQ(invoice.customerId, edited.customerId);
  ASSERT_EQ(invoice.items.size(), edited.items.size());
  for (qsizetype i = 0; i < invoice.items.size(); ++i) {
    // Comparing the lines in their written form covers every field they write at once, so a field
    // added to that form is checked here without a change to the test.
    EXPECT_EQ(invoice.items[i].toJson().toJson(), edited.items[i].toJson().toJson()) << i;
  }
  EXPECT_EQ(invoice.discount, 150.5);
  EXPECT_EQ(invoice.taxRate, 12);
  EXPECT_EQ(invoice.applyServiceCharge, edited.applyServiceCharge);
  EXPECT_EQ(invoice.foreignCurrency, QStringLiteral("USD"));
  EXPECT_EQ(invoice.exchangeRate, 300.0);
  // The totals must be exactly equal, in the base currency and in the foreign one, so the customer
  // owes what was quoted.
  EXPECT_EQ(invoice.grandTotal, edited.grandTotal);
  EXPECT_EQ(invoice.foreignGrandTotal, edited.foreignGrandTotal);
  EXPECT_EQ(invoice.paymentStatus, "unpaid");
  // The conversion is recorded in the history of the quotation it came from.
  EXPECT_EQ(awaitTask(repo().getQuotationHistory(edited.id)).first().action, "CONVERTED_TO_INVOICE");
}

TEST_F(QuotationListTest, AConversionIsTheConvertCallsAnswerNotTheReloadsAfterIt) {
  // The conversion succeeds while the list request fails, which separates the result of the call
  // from that of the reload after it.
  env.backend.onJson("POST", "/api/v1/quotations/q1/convert", 200, QJsonObject{{"success", true}});
  env.backend.onJson("GET", "/api/v1/quotations", 500, QJsonObject{{"message", "List unavailable"}});
  // Converted, though the list could not be reloaded: no invitation to convert again.
  EXPECT_EQ(awaitTask(notifier().convertToInvoice(QStringLiteral("q1"))),
            QuotationConversion::convertedListNotReloaded);
  // The failed reload must not lead to a second conversion, which would make another invoice.
  EXPECT_EQ(env.backend.requestsTo("POST", "/api/v1/quotations/q1/convert").size(), 1u);

  env.backend.onJson("POST", "/api/v1/quotations/q2/convert", 400, QJsonObject{{"message", "Already converted"}});
  // Here the conversion itself is refused. The list would still fail as well, so the message below
  // also shows that the reported reason is the conversion's own.
  EXPECT_EQ(awaitTask(notifier().convertToInvoice(QStringLiteral("q2"))), QuotationConversion::failed);
  EXPECT_EQ(notifier().state().status, QuotationStatus::error);
  EXPECT_EQ(notifier().state().errorMessage, QStringLiteral("Already converted"));
}

}  // namespace
