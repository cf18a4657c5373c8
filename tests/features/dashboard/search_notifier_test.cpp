// The global search's reading rules and its holder's pause and stale-reply
// rules, against the test back end.

#include "features/dashboard/data/models/global_search_result_model.h"
#include "features/dashboard/presentation/providers/search_provider.h"

#include "core/providers/clock_provider.h"
#include "core/providers/sign_out_notice.h"
#include "core/utils/json_reader.h"
#include "support/manual_clock.h"
#include "support/reply_gate.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>

namespace {

// Reads hand-written reply rows into result items and groups, then drives the search notifier
// through typing, pauses, late replies and sign-out. The fixture holds a subscription to the
// provider, types through onQueryChanged and ends the pause by advancing a manual clock. The reply
// itself arrives in real time, so the tests then wait for the state to change. Each scripted reply
// carries its query as an expense title, which makes the title shown tell which request was
// applied. A gate can hold a chosen reply so that replies land out of order.
SearchResultItem one(const char* kind, const QJsonObject& json) {
  return SearchResultItem::fromJson(json, QString::fromLatin1(kind));
}

TEST(SearchResultItemTest, EachKindBecomesItsLine) {
  struct Case {
    const char* kind;
    QJsonObject json;
    const char* title;
    const char* subtitle;
  };
  // The rows pair each field with its fallbacks. A customerId that is a bare string has no name to
  // show and reads as Walk-in. An object with an empty name gives Walk-in for an invoice but an
  // empty subtitle for a quotation. An empty phone, SKU or serial list counts as absent, and an
  // unknown kind such as "warranty" yields "Unknown" instead of throwing.
  const Case cases[] = {
      {"invoice", {{"invoiceNumber", "INV-1"}, {"customerId", "64c0"}}, "INV-1", "Walk-in"},
      {"invoice",
       {{"invoiceNumber", "INV-2"}, {"customerId", QJsonObject{{"customerName", "Ann"}, {"phone", "077"}}}},
       "INV-2",
       "Ann · 077"},
      {"invoice", {{"invoiceNumber", "INV-3"}, {"customerId", QJsonObject{{"customerName", ""}}}}, "INV-3", "Walk-in"},
      {"quotation", {{"quotationNumber", "Q-1"}, {"customerId", QJsonObject{{"customerName", ""}}}}, "Q-1", ""},
      {"quotation", {{"quotationNumber", "Q-2"}}, "Q-2", "Walk-in"},
      {"customer", {{"whatsAppNumber", "071"}, {"phone", ""}}, "Unnamed Customer", "071"},
      {"customer", {{"customerName", "Bo"}, {"email", "b@x.lk"}}, "Bo", "b@x.lk"},
      {"product", {{"name", "Tea"}, {"sku", "T1"}, {"barcode", "479"}}, "Tea", "SKU: T1 · 479"},
      {"product", {{"name", "Tea"}, {"sku", ""}, {"barcode", "479"}}, "Tea", "Barcode: 479"},
      {"product", {{"name", "Tea"}}, "Tea", "No SKU"},
      {"serial",
       {{"serialNumbers", QJsonArray{"S1", "S2"}},
        {"productId", QJsonObject{{"_id", "p1"}, {"name", "Phone"}, {"sku", "PH"}}},
        {"invoiceId", QJsonObject{{"invoiceNumber", "INV-9"}}}},
       "S1 · S2",
       "Phone · SKU: PH · 🧾 INV-9"},
      {"serial",
       {{"serialNumbers", QJsonArray{}}, {"repairId", QJsonObject{{"repairNumber", "R-4"}}}},
       "Serial #",
       "Unknown Product · 🔧 R-4"},
      {"repair", {{"repairNumber", "R-1"}}, "R-1", "Walk-in"},
      {"expense", {{"title", "Rent"}}, "Rent", "Other"},
      {"vendor", {{"phone", "011"}}, "Unnamed Vendor", "011"},
      {"vendor", {{"name", "Acme"}, {"contactPerson", "Sam"}, {"phone", "011"}}, "Acme", "Sam · 011"},
      {"warranty", {{"name", "x"}}, "Unknown", ""},
  };
  for (const Case& c : cases) {
    const SearchResultItem item = one(c.kind, c.json);
    // The expected texts hold multi-byte characters such as the middle dot, so they are decoded as
    // UTF-8.
    EXPECT_EQ(item.title, QString::fromUtf8(c.title)) << c.kind << " " << c.title;
    EXPECT_EQ(item.subtitle, QString::fromUtf8(c.subtitle)) << c.kind << " " << c.title;
    EXPECT_EQ(item.type, c.kind);
  }
  // An item without a badge reads as "none", so a missing badge fails with a readable text.
  const auto badge = [](const QJsonObject& json) { return one("product", json).badge.value_or("none"); };
  // The stock level is cut to a whole number, not rounded: 4.7 shows as 4. Only serial tracking
  // shows the count; with "NONE" or no method at all, a level of 4 still gives "No Track".
  EXPECT_EQ(badge({{"trackingMethod", "SERIAL"}, {"stockLevel", 4.7}}), "4 in stock");
  EXPECT_EQ(badge({{"trackingMethod", "NONE"}, {"stockLevel", 4}}), "No Track");
  EXPECT_EQ(badge({{"stockLevel", 4}}), "No Track");
  const SearchResultItem serial =
      one("serial", {{"productId", QJsonObject{{"_id", "p1"}}}, {"status", "SOLD"}, {"_id", "s1"}});
  EXPECT_EQ(serial.productId, "p1");
  EXPECT_EQ(serial.status, "SOLD");
  // The product id is taken only from a populated object; a bare id string leaves it unset.
  EXPECT_EQ(one("serial", {{"productId", "p1"}}).productId, std::nullopt);
  const SearchResultItem invoice =
      one("invoice", {{"grandTotal", 1500}, {"paymentStatus", "PAID"}, {"issueDate", "2026-12-01T10:00:00Z"}});
  EXPECT_EQ(invoice.amount, 1500.0);
  EXPECT_EQ(invoice.date, QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC));
  // A number sent as a string is not converted: it fails the read, for a price as for a grand
  // total.
  EXPECT_THROW((void)one("product", {{"price", "12"}}), JsonReadError);
  EXPECT_THROW((void)one("invoice", {{"grandTotal", "12"}}), JsonReadError);
}

TEST(GlobalSearchResultModelTest, GroupsAreReadOrFailTheReply) {
  // A null group and the groups left out both read as empty lists.
  const GlobalSearchResultModel empty = GlobalSearchResultModel::fromJson(QJsonObject{{"invoices", QJsonValue::Null}});
  EXPECT_TRUE(empty.isEmpty());
  const GlobalSearchResultModel some =
      GlobalSearchResultModel::fromJson(QJsonObject{{"expenses", QJsonArray{QJsonObject{{"title", "Rent"}}}}});
  EXPECT_FALSE(some.isEmpty());
  ASSERT_EQ(some.expenses.size(), 1);
  EXPECT_EQ(some.expenses[0].type, "expense");
  // One malformed group fails the whole reply, whether the group is not an array or one of its
  // elements is not an object.
  EXPECT_THROW((void)GlobalSearchResultModel::fromJson(QJsonObject{{"vendors", QJsonObject{}}}), JsonReadError);
  EXPECT_THROW((void)GlobalSearchResultModel::fromJson(QJsonObject{{"vendors", QJsonArray{1}}}), JsonReadError);
}

using namespace std::chrono_literals;

class SearchNotifierTest : public ::testing::Test {
 protected:
  SearchNotifierTest() {
    // The callback is empty because the tests read the state themselves; the subscription keeps
    // the provider watched between those reads.
    m_watch = env.container->listen(searchProvider, [] {});
  }
  SearchNotifier& notifier() { return env.container->read(searchProvider); }
  const SearchState& state() { return notifier().state(); }
  std::vector<RecordedRequest> searches() const { return env.backend.requestsTo("GET", "/api/v1/dashboard/search"); }
  // Each query is answered with one expense titled after it; a reply `held`
  // says to hold (its query and how many times it was asked) waits behind `gate`.
  void answer(std::function<bool(const QString&, int)> held = {}, std::shared_ptr<ReplyGate> gate = {}) {
    // The handler outlives this call, so it shares ownership of the counter. Each call to answer()
    // starts a new count, so the next "ab" is number 1 again even if "ab" was asked earlier in the
    // test.
    auto asked = std::make_shared<std::atomic<int>>(0);
    env.backend.on("GET", "/api/v1/dashboard/search", [held, gate, asked](const RecordedRequest& request) {
      const QString q = request.param("q");
      // Only "ab" is counted, being the query a test repeats: its first reply is titled "ab", its
      // second "ab2". Other queries keep 0 and so get no suffix.
      const int n = q == QLatin1String("ab") ? ++*asked : 0;
      ScriptedResponse r =
          ScriptedResponse::data(QJsonObject{{"expenses", QJsonArray{QJsonObject{{"title", q + suffix(n)}}}}});
      if (held && held(q, n)) r.gate = gate;
      return r;
    });
  }
  static QString suffix(int n) { return n > 1 ? QString::number(n) : QString(); }
  // The pause ends: the search goes out.
  void endThePause() { clock->advance(std::chrono::milliseconds(SearchNotifier::kDebounceMs)); }
  // Gives an empty string until a result with an expense is there, so it can be polled while a
  // search is still loading.
  QString shownTitle() {
    return state().results && !state().results->expenses.isEmpty() ? state().results->expenses[0].title : QString();
  }

  // The clock must be declared before env, whose initializer passes it to the provider override.
  // m_watch comes last so that it is destroyed before the container it listens to.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  testscope::BackendScope env{QStringLiteral("search-store"), {clockProvider.overrideWithValue(clock)}};
  Subscription m_watch;
};

TEST_F(SearchNotifierTest, KeysWithinThePauseSendOneRequestForTheWholeText) {
  answer();
  notifier().onQueryChanged(QStringLiteral("a"));
  // The state turns to loading with the first key, before any request is sent.
  EXPECT_EQ(state().status, SearchStatus::loading);
  clock->advance(200ms);
  notifier().onQueryChanged(QStringLiteral("ab"));
  // The second key came at 200 ms, so this brings the clock to 549 ms. Had the pause still counted
  // from the first key, "a" would have gone out by now; the last millisecond completes 350 ms
  // since "ab".
  clock->advance(349ms);
  EXPECT_EQ(state().status, SearchStatus::loading);
  EXPECT_EQ(clock->runningTimers(), 1) << "the pause starts again with each key";
  clock->advance(1ms);
  ASSERT_TRUE(testui::waitUntil([&] { return state().status == SearchStatus::loaded; }));
  ASSERT_EQ(searches().size(), 1U);
  EXPECT_EQ(searches()[0].query, "q=ab");
  EXPECT_EQ(shownTitle(), "ab");

  // Blanks reset at once and send nothing; a padded text goes as typed.
  notifier().onQueryChanged(QStringLiteral("   "));
  EXPECT_EQ(state().status, SearchStatus::initial);
  EXPECT_EQ(state().query, "");
  EXPECT_FALSE(state().results.has_value());
  EXPECT_EQ(clock->runningTimers(), 0);
  // Longer than the pause, so a timer left over from the earlier text would have fired.
  clock->advance(450ms);
  EXPECT_EQ(searches().size(), 1U);
  notifier().onQueryChanged(QStringLiteral(" tea "));
  endThePause();
  ASSERT_TRUE(testui::waitUntil([&] { return state().status == SearchStatus::loaded; }));
  EXPECT_EQ(searches().back().param("q"), " tea ");
  EXPECT_EQ(state().query, " tea ");
}

TEST_F(SearchNotifierTest, OnlyTheLatestRequestApplies) {
  // "ab" is answered after "abc": its reply is dropped.
  auto late = ReplyGate::make();
  answer([](const QString& q, int) { return q == QLatin1String("ab"); }, late);
  notifier().onQueryChanged(QStringLiteral("ab"));
  endThePause();
  // The "ab" request must have reached the back end before the next text is typed, or there would
  // be no late reply to drop.
  ASSERT_TRUE(testui::waitForValue(
      "held replies", [&] { return late->held(); }, 1));
  notifier().onQueryChanged(QStringLiteral("abc"));
  endThePause();
  ASSERT_TRUE(testui::waitUntil([&] { return state().status == SearchStatus::loaded; }));
  EXPECT_EQ(shownTitle(), "abc");
  late->open();
  // A dropped reply changes nothing that could be waited for, so the event loop runs for a fixed
  // time in which it could land.
  testui::runFor(200);
  EXPECT_EQ(shownTitle(), "abc");

  // "ab", "abc", "ab": the first "ab" reply comes last and is still dropped,
  // though its text equals the field's again.
  auto first = ReplyGate::make();
  answer([](const QString& q, int n) { return q == QLatin1String("ab") && n == 1; }, first);
  notifier().onQueryChanged(QStringLiteral("ab"));
  endThePause();
  ASSERT_TRUE(testui::waitForValue(
      "held replies", [&] { return first->held(); }, 1));
  notifier().onQueryChanged(QStringLiteral("abc"));
  endThePause();
  notifier().onQueryChanged(QStringLiteral("ab"));
  endThePause();
  // Both "ab" requests have the same text, so only the suffix shows that the second one's reply
  // was applied. A holder comparing texts alone would accept the first reply too, and the title
  // would fall back to "ab".
  ASSERT_TRUE(testui::waitForValue(
      "the title shown", [&] { return shownTitle(); }, QStringLiteral("ab2")));
  first->open();
  testui::runFor(200);
  EXPECT_EQ(shownTitle(), "ab2");
}

TEST_F(SearchNotifierTest, FailuresNullDataAndSignOut) {
  env.backend.onJson("GET", "/api/v1/dashboard/search", 500, QJsonObject{{"message", "Search is down"}});
  notifier().onQueryChanged(QStringLiteral("tea"));
  endThePause();
  ASSERT_TRUE(testui::waitUntil([&] { return state().status == SearchStatus::error; }));
  ASSERT_TRUE(state().errorMessage.has_value());
  EXPECT_TRUE(state().errorMessage->contains(QStringLiteral("Search is down")));
  // The user sees the server's message without the exception's class name in front.
  EXPECT_FALSE(state().errorMessage->contains(QStringLiteral("ApiException:")));

  env.backend.onJson("GET", "/api/v1/dashboard/search", 200, QJsonObject{{"data", QJsonValue::Null}});
  notifier().onQueryChanged(QStringLiteral("teas"));
  endThePause();
  ASSERT_TRUE(testui::waitUntil([&] { return state().status == SearchStatus::loaded; }));
  // Null data in a successful reply counts as a loaded search with no hits, not as an error.
  EXPECT_TRUE(state().results->isEmpty());

  // A pause running at sign-out sends nothing.
  notifier().onQueryChanged(QStringLiteral("coffee"));
  const size_t before = searches().size();
  // The notice comes while the "coffee" pause is still running. It must both stop the timer and
  // clear the results that "teas" left behind.
  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_EQ(state().status, SearchStatus::initial);
  EXPECT_FALSE(state().results.has_value());
  clock->advance(500ms);
  EXPECT_EQ(searches().size(), before);
}

}  // namespace
