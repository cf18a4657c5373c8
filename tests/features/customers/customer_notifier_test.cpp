/*
 * Drives the customer list's notifier and repository against a scripted back end and checks the
 * state left after each call. A test first scripts the replies for a route, then awaits a fetch,
 * add, edit or removal, and finally reads the notifier's state or the recorded requests. The
 * provider container and the back end live in the fixture, which also holds a subscription so that
 * the list survives between calls. Paging, late replies and failed calls get the closest
 * attention, since each could corrupt a list already held.
 */
#include "features/customers/domain/customer_repository.h"
#include "features/customers/presentation/providers/customer_provider.h"

#include "support/task_result.h"
#include "support/test_scope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using tasktest::awaitTask;

QJsonObject customer(const QString& id, const QString& name) {
  return QJsonObject{{"_id", id}, {"customerName", name}};
}

// The index makes ids unique within a prefix; a different prefix for each page keeps them unique
// across pages too.
QJsonArray customers(int count, const QString& prefix) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) out.append(customer(prefix + QString::number(i), prefix + QString::number(i)));
  return out;
}

// Members are destroyed in reverse order, so m_watch, declared after env, lets go of its
// subscription while the container still exists. Swapping the two would break that.
class CustomerNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Held for the test: the list is disposed once nothing watches it.
    m_watch = env.container->listen(customerProvider, [] {});
  }

  testscope::BackendScope env{QStringLiteral("customers-store")};
  Subscription m_watch;
  CustomerNotifier& notifier() { return env.container->read(customerProvider); }
  CustomerRepository& repo() { return env.container->read(customerRepositoryProvider); }
};

// The reply's data may be the list itself or an object holding it under docs. A null docs or a
// plain text reads as an empty list, whereas a bad amount inside a record is an error.
TEST_F(CustomerNotifierTest, ListRepliesReadBothShapesAndABadAmountFailsThePage) {
  for (const QJsonValue& data : {QJsonValue(QJsonArray{customer("a", "Ann")}),
                                 QJsonValue(QJsonObject{{"docs", QJsonArray{customer("a", "Ann")}}})}) {
    env.backend.onJson("GET", "/api/v1/customers", 200, QJsonObject{{"data", data}});
    const QList<CustomerModel> list = awaitTask(repo().getCustomers(1, 500, QString()));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].customerName, "Ann");
  }
  for (const QJsonValue& data : {QJsonValue(QJsonObject{{"docs", QJsonValue::Null}}), QJsonValue("text")}) {
    env.backend.onJson("GET", "/api/v1/customers", 200, QJsonObject{{"data", data}});
    EXPECT_TRUE(awaitTask(repo().getCustomers(1, 500, QString())).isEmpty());
  }

  // The balance is a text, which the model refuses. One such record fails the entire fetch, so the
  // state carries an error and no customers.
  env.backend.onJson("GET", "/api/v1/customers", 200,
                     QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "x"}, {"outstandingBalance", "12500"}}}}});
  awaitTask(notifier().fetchCustomers());
  EXPECT_EQ(notifier().state().status, CustomerStatus::error);
  ASSERT_TRUE(notifier().state().errorMessage.has_value());
  EXPECT_TRUE(notifier().state().customers.isEmpty());
}

TEST_F(CustomerNotifierTest, PagesOf500AreAppendedUntilAShortPage) {
  // Page 1 is exactly full at 500 and page 2 is one short at 499, the closest a page can come to
  // full while still ending the list.
  env.backend.on("GET", "/api/v1/customers", [](const RecordedRequest& r) {
    const int page = r.param("page").toInt();
    return ScriptedResponse::data(QJsonObject{{"docs", customers(page == 1 ? 500 : 499, QString("p%1-").arg(page))}});
  });
  awaitTask(notifier().fetchCustomers());
  const auto first = env.backend.requestsTo("GET", "/api/v1/customers");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].query, "page=1&limit=500&search=");
  // No total comes with the reply: a full page is what says there may be more.
  EXPECT_TRUE(notifier().state().hasMore);

  awaitTask(notifier().fetchNextCustomers());
  // 500 + 499 = 999, so the second page was added to the first and did not replace it.
  EXPECT_EQ(notifier().state().customers.size(), 999);
  EXPECT_EQ(notifier().state().page, 2);
  EXPECT_FALSE(notifier().state().hasMore);
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/customers").back().query, "page=2&limit=500&search=");

  // With hasMore false this call must end without a request, so the count stays at 2.
  awaitTask(notifier().fetchNextCustomers());
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/customers").size(), 2u);
}

TEST_F(CustomerNotifierTest, AFailedNextPageKeepsListAndPage) {
  // Page 1 has to be full here, otherwise hasMore would be false and the failing page 2 would not
  // be requested.
  env.backend.on("GET", "/api/v1/customers", [](const RecordedRequest& r) {
    if (r.param("page") == "2") return ScriptedResponse::message(500, "Server busy");
    return ScriptedResponse::data(customers(500, "c"));
  });
  awaitTask(notifier().fetchCustomers());
  awaitTask(notifier().fetchNextCustomers());
  const CustomerState& s = notifier().state();
  // The failure shows only in errorMessage. The status goes back to loaded so the 500 rows stay
  // usable, and page stays 1 so that another try asks for page 2 again.
  EXPECT_EQ(s.status, CustomerStatus::loaded);
  EXPECT_EQ(s.customers.size(), 500);
  EXPECT_EQ(s.page, 1);
  EXPECT_FALSE(s.isLoadingMore);
  ASSERT_TRUE(s.errorMessage.has_value());
  // The message is meant for a person, so the exception's type name must not be in it.
  EXPECT_FALSE(s.errorMessage->contains("ApiException:"));
}

TEST_F(CustomerNotifierTest, AnOlderSearchAnsweredLastIsDropped) {
  // The 400 ms wait makes the reply for "ann" arrive after the one for "anna", although it was
  // asked for first. It carries two customers against one, so the size tells which reply won.
  env.backend.on("GET", "/api/v1/customers", [](const RecordedRequest& r) {
    const QString search = r.param("search");
    if (search == "ann") {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      return ScriptedResponse::data(QJsonArray{customer("1", "Ann Perera"), customer("2", "Anna Silva")});
    }
    if (search == "anna") return ScriptedResponse::data(QJsonArray{customer("2", "Anna Silva")});
    return ScriptedResponse::data(customers(500, "all"));
  });
  {
    // Both searches are under way before either is awaited; awaiting the first at once would
    // remove the overlap.
    auto older = notifier().fetchCustomers(QStringLiteral("ann"));
    auto newer = notifier().fetchCustomers(QStringLiteral("anna"));
    awaitTask(std::move(newer));
    // The older task is awaited as well, so its late reply has been dealt with before the state is
    // checked.
    awaitTask(std::move(older));
  }
  ASSERT_EQ(notifier().state().customers.size(), 1);
  EXPECT_EQ(notifier().state().customers[0].customerName, "Anna Silva");
  EXPECT_EQ(notifier().state().search, "anna");

  // A next page of the unfiltered list still running when a search starts never
  // lands on the search's list.
  awaitTask(notifier().fetchCustomers());
  // The unfiltered fetch just above used the earlier script and got 500 rows, so hasMore is true
  // and a next page can start. From here page 2 is slow and the search's page 1 answers at once.
  env.backend.on("GET", "/api/v1/customers", [](const RecordedRequest& r) {
    if (r.param("page") == "2") {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      return ScriptedResponse::data(customers(20, "late"));
    }
    return ScriptedResponse::data(QJsonArray{customer("2", "Anna Silva")});
  });
  {
    auto next = notifier().fetchNextCustomers();
    auto search = notifier().fetchCustomers(QStringLiteral("anna"));
    awaitTask(std::move(search));
    awaitTask(std::move(next));
  }
  // Had the late page been appended, this would be 1 + 20 = 21. The loading flag must be cleared
  // too, or the list would seem to be fetching for good.
  EXPECT_EQ(notifier().state().customers.size(), 1);
  EXPECT_FALSE(notifier().state().isLoadingMore);
}

TEST_F(CustomerNotifierTest, ChangesUpdateTheHeldList) {
  env.backend.onJson(
      "GET", "/api/v1/customers", 200,
      QJsonObject{
          {"data", QJsonArray{QJsonObject{
                       {"_id", "c1"}, {"customerName", "Ann"}, {"outstandingBalance", 50}, {"invoiceCount", 3}}}}});
  // The reply echoes the sent body with an id added, so the new list entry is built from what was
  // really posted.
  env.backend.on("POST", "/api/v1/customers", [](const RecordedRequest& r) {
    QJsonObject created = r.json().toObject();
    created.insert("_id", "new1");
    return ScriptedResponse::data(created);
  });
  // The echo holds no outstandingBalance or invoiceCount, which therefore read as zero, and adds a
  // totalPaid of 7. That gives the edit both a figure to keep and one to take.
  env.backend.on("PUT", "/api/v1/customers/:id", [](const RecordedRequest& r) {
    QJsonObject updated = r.json().toObject();
    updated.insert("_id", QString::fromStdString(r.pathParams.at("id")));
    updated.insert("totalPaid", 7);
    return ScriptedResponse::data(updated);
  });
  env.backend.on("DELETE", "/api/v1/customers/:id",
                 [](const RecordedRequest&) { return ScriptedResponse::message(200, "Deleted"); });
  // Loaded under a search on purpose: the add below has to clear it, and the empty search checked
  // afterwards would prove nothing without one.
  awaitTask(notifier().fetchCustomers(QStringLiteral("ann")));

  CustomerValues values;
  values.customerName = "Bob";
  values.nationality = "Sri Lanka";
  awaitTask(notifier().addCustomer(values));
  const auto posts = env.backend.requestsTo("POST", "/api/v1/customers");
  ASSERT_EQ(posts.size(), 1u);
  // The figures are left out of the body, as is vipPreferences, because none were set. The text
  // comparison pins the key order as well.
  EXPECT_EQ(posts[0].body,
            R"({"customerName":"Bob","email":"","phone":"","whatsAppNumber":"","address":"","notes":null,)"
            R"("idNumber":null,"passportNumber":null,"dob":null,"nationality":"Sri Lanka","idType":"passport"})");
  ASSERT_EQ(notifier().state().customers.size(), 2);
  // The new customer goes to the front of the list, ahead of c1.
  EXPECT_EQ(notifier().state().customers[0].id, "new1");
  EXPECT_EQ(notifier().state().status, CustomerStatus::success);
  EXPECT_EQ(notifier().state().search, "");

  values.customerName = "Ann Perera";
  awaitTask(notifier().editCustomer(QStringLiteral("c1"), values));
  const auto puts = env.backend.requestsTo("PUT", "/api/v1/customers/c1");
  ASSERT_EQ(puts.size(), 1u);
  const QJsonObject putBody = QJsonDocument::fromJson(QByteArray::fromStdString(puts[0].body)).object();
  // An edit sends twelve keys, one of them vipPreferences, written whole with its seven entries
  // even though the values hold none.
  EXPECT_EQ(putBody.keys().size(), 12);
  EXPECT_EQ(putBody.value("vipPreferences").toObject().size(), 7);
  const CustomerModel edited = *notifier().find("c1");
  EXPECT_EQ(edited.customerName, "Ann Perera");
  EXPECT_DOUBLE_EQ(edited.outstandingBalance, 50);  // zero in the reply: kept
  EXPECT_EQ(edited.invoiceCount, 3);
  EXPECT_DOUBLE_EQ(edited.totalPaid, 7);  // non-zero in the reply: taken

  // The scripted back end accepts this removal, yet no held customer has the id, so both stay and
  // the status is still success.
  awaitTask(notifier().removeCustomer(QStringLiteral("missing")));
  EXPECT_EQ(notifier().state().status, CustomerStatus::success);
  EXPECT_EQ(notifier().state().customers.size(), 2);
  awaitTask(notifier().removeCustomer(QStringLiteral("c1")));
  EXPECT_FALSE(notifier().find("c1").has_value());

  // This replaces the earlier PUT script. A refused edit sets the error status but keeps the one
  // remaining customer, new1.
  env.backend.onJson("PUT", "/api/v1/customers/:id", 400, QJsonObject{{"message", "Phone already used"}});
  awaitTask(notifier().editCustomer(QStringLiteral("new1"), values));
  EXPECT_EQ(notifier().state().status, CustomerStatus::error);
  EXPECT_EQ(notifier().state().customers.size(), 1);
}

TEST_F(CustomerNotifierTest, GetCustomerReadsOneById) {
  env.backend.on("GET", "/api/v1/customers/:id", [](const RecordedRequest& r) {
    return ScriptedResponse::data(customer(QString::fromStdString(r.pathParams.at("id")), "Loaded"));
  });
  // The space cannot stand as it is in a request path, so getting the same id back shows it was
  // encoded on the way out and decoded by the route.
  EXPECT_EQ(awaitTask(repo().getCustomer(QStringLiteral("c 9"))).id, "c 9");
}

}  // namespace
