// The one reader of the back end's reply envelope: every reply shape a
// repository meets, read as an object, as a strict list and as a lenient list.

#include "core/network/api_reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// fromJson gives a null document for text it cannot parse, so neither test below holds and the
// input falls through to the last return.
QJsonValue body(const char* json) {
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json));
  if (doc.isObject()) return doc.object();
  if (doc.isArray()) return doc.array();
  return QJsonValue(QString::fromUtf8(json));  // a reply that is not JSON arrives as its text
}

// The ids of the records read, or the shape error's text.
std::string outcome(const std::function<QList<QJsonObject>()>& read) {
  // Only a runtime_error is turned into text to compare. An exception of another type leaves this
  // function and fails the test. A record without a text "id" adds an empty string, so one such
  // record on its own also reads as "[]".
  try {
    std::string ids;
    for (const QJsonObject& o : read()) ids += (ids.empty() ? "" : ",") + o.value("id").toString().toStdString();
    return "[" + ids + "]";
  } catch (const std::runtime_error& e) {
    return e.what();
  }
}

// Stands before each shape error's text, so the expectations below add only the part that differs.
const std::string kPrefix = "Unexpected reply from the server: ";

}  // namespace

TEST(ApiReplyTest, EveryReplyShapeReadsAsAnObjectAStrictListAndALenientList) {
  struct Case {
    const char* name;
    const char* body;
    std::string object;  // dataObject(): the "id" read, or the error
    std::string list;    // dataList("items", "a line")
    std::string orNone;  // dataListOrNone("items", "a line")
  };
  // These texts are compared whole, prefix included, so a change of wording in the reader has to
  // be made here too. The last one starts with the "a line" that the test passes in as the name of
  // a record.
  const std::string notObject = kPrefix + "the body is not an object";
  const std::string dataNotObject = kPrefix + "\"data\" is not an object";
  const std::string notList = kPrefix + "\"data\" is not a list";
  const std::string lineNotObject = kPrefix + "a line is not an object";
  // The two list columns differ where the shape is wrong: a text under "items" is an error to the
  // strict list but "[]" to the lenient one. Null or missing data is an empty list to both. A
  // record that is not an object, such as the 7 after {"id":"a"}, fails both, so the lenient list
  // does not skip bad records.
  const std::vector<Case> cases = {
      {"data object", R"({"data":{"id":"o1"}})", "o1", "[]", "[]"},
      {"data list", R"({"data":[{"id":"a"},{"id":"b"}]})", dataNotObject, "[a,b]", "[a,b]"},
      {"list under the key", R"({"data":{"id":"o2","items":[{"id":"c"}]}})", "o2", "[c]", "[c]"},
      {"key holds no list", R"({"data":{"items":"none"}})", "", notList, "[]"},
      {"key null", R"({"data":{"items":null}})", "", "[]", "[]"},
      {"data missing", R"({"success":true})", dataNotObject, "[]", "[]"},
      {"data null", R"({"data":null})", dataNotObject, "[]", "[]"},
      {"data a text", R"({"data":"ok"})", dataNotObject, notList, "[]"},
      {"data a number", R"({"data":3})", dataNotObject, notList, "[]"},
      {"a record not an object", R"({"data":[{"id":"a"},7]})", dataNotObject, lineNotObject, lineNotObject},
      {"body a list", R"([{"id":"a"}])", notObject, notObject, "[]"},
      {"body not JSON", "<html>gateway</html>", notObject, notObject, "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ApiReply reply(body(c.body));
    // Stays empty when the object is read but holds no "id", which is what the two rows with an
    // empty first expectation check.
    std::string object;
    try {
      object = reply.dataObject().value("id").toString().toStdString();
    } catch (const std::runtime_error& e) {
      object = e.what();
    }
    EXPECT_EQ(object, c.object);
    EXPECT_EQ(outcome([&] { return reply.dataList(QStringLiteral("items"), "a line"); }), c.list);
    EXPECT_EQ(outcome([&] { return reply.dataListOrNone(QStringLiteral("items"), "a line"); }), c.orNone);
  }
}

TEST(ApiReplyTest, WithoutAListKeyAnObjectDataIsNoListAndTheRawDataIsAsSent) {
  // The same shape gives "[c]" above when "items" is named; without a key the reader does not go
  // looking for a list inside the object.
  const ApiReply wrapped(body(R"({"data":{"items":[{"id":"c"}]}})"));
  EXPECT_EQ(outcome([&] { return wrapped.dataList(); }), kPrefix + "\"data\" is not a list");
  EXPECT_EQ(outcome([&] { return wrapped.dataListOrNone(); }), "[]");
  EXPECT_TRUE(wrapped.data().isObject());
  // The two kinds of absence stay apart: a body that is not an object gives null, an object
  // without "data" gives undefined.
  EXPECT_TRUE(ApiReply(body("[1]")).data().isNull());
  EXPECT_TRUE(ApiReply(body(R"({"success":true})")).data().isUndefined());
  EXPECT_EQ(outcome([] { return ApiReply::listOf(QJsonValue(QJsonArray{QJsonObject{{"id", "z"}}})); }), "[z]");
  EXPECT_EQ(outcome([] { return ApiReply::listOf(QJsonValue(false), "an entry"); }),
            kPrefix + "\"data\" is not a list");
  EXPECT_EQ(outcome([] { return ApiReply::listOf(QJsonValue(QJsonArray{1}), "an entry"); }),
            kPrefix + "an entry is not an object");
}
