/*
 * Pins how JsonReader takes typed values out of a JSON object in its two dialects. A value of the
 * wrong kind throws JsonReadError in a strict reader and reads as absent in a lenient one, while a
 * missing or null value gives the default in both. Small JSON texts are parsed and read through
 * one accessor at a time, and the results are compared with the defaults or with what QJsonObject
 * itself holds. Separate tests cover ids, the text form of arbitrary values, and instants, which
 * are normalised to UTC.
 */
#include "core/utils/json_reader.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace {

// Text that is not a JSON object gives an empty object rather than an error, so a typo in a test's
// JSON would look like missing keys.
QJsonObject parse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Reads "k" with one accessor; true when it gave its default (none or empty).
using Read = std::function<bool(const JsonReader&)>;

// One row serves both dialects: the same read must throw when strict and return true when lenient.
struct WrongKind {
  const char* json;
  const char* what;
  Read readsDefault;
};

TEST(JsonReaderTest, WrongKindThrowsNamingTheKeyWhenStrictAndReadsAsAbsentWhenLenient) {
  // The defaults passed in differ from the stored values, so a converted value cannot pass for the
  // default: "12" read as a number must give 3.0, not 12. In lists only the bad entries are
  // dropped, so ["a",1,"b"] gives a and b, and [{},1] keeps one object.
  const WrongKind cases[] = {
      {R"({"k":5})", "text", [](const JsonReader& r) { return r.text("k", "d") == "d"; }},
      {R"({"k":"true"})", "flag", [](const JsonReader& r) { return r.flag("k", true); }},
      {R"({"k":"12"})", "number", [](const JsonReader& r) { return r.number("k", 3.0) == 3.0; }},
      {R"({"k":2.5})", "integer", [](const JsonReader& r) { return r.integer("k", 9) == 9; }},
      // Never wrapped: 5,000,000,000 would read 705,032,704 as an int.
      {R"({"k":5000000000})", "integer in range", [](const JsonReader& r) { return r.integer("k", 9) == 9; }},
      {R"({"k":-2147483649})", "integer in range below", [](const JsonReader& r) { return r.integer("k", 9) == 9; }},
      {R"({"k":"7"})", "truncated", [](const JsonReader& r) { return r.truncated("k", 9) == 9; }},
      {R"({"k":"a"})", "text list", [](const JsonReader& r) { return r.textList("k").isEmpty(); }},
      {R"({"k":["a",1,"b"]})", "text list entry",
       [](const JsonReader& r) {
         return r.textList("k") == QStringList({"a", "b"});
       }},
      {R"({"k":[]})", "object", [](const JsonReader& r) { return !r.optObject("k"); }},
      {R"({"k":{}})", "list", [](const JsonReader& r) { return !r.optArray("k"); }},
      {R"({"k":[{},1]})", "object list", [](const JsonReader& r) { return r.objectList("k").size() == 1; }},
      {R"({"k":true})", "id or record", [](const JsonReader& r) { return !r.optIdOf("k"); }},
      {R"({"k":"2024-13-01T10:00:00Z"})", "instant", [](const JsonReader& r) { return !r.optInstant("k"); }},
      {R"({"k":1709323200})", "instant as number", [](const JsonReader& r) { return !r.optInstant("k"); }},
  };
  for (const WrongKind& c : cases) {
    SCOPED_TRACE(c.what);
    const QJsonObject object = parse(c.json);
    try {
      // The returned value does not matter here. Reaching the next line at all means that the
      // wrong kind was accepted.
      c.readsDefault(JsonReader::strict(object));
      ADD_FAILURE() << "strict read did not throw";
    } catch (const JsonReadError& e) {
      EXPECT_EQ(e.key(), "k");
      // The message has to name the key as well as the expected kind, so that a bad record can be
      // traced from the text alone.
      EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(R"(Invalid value under "k": expected )")) << e.what();
    }
    EXPECT_TRUE(c.readsDefault(JsonReader::lenient(object)));
  }
}

// Every key of an object gives what the object holds under it, whether the
// object was parsed or built, whatever its keys' letters, and a missing key
// gives undefined, also between two held keys asked for one after another.
TEST(JsonReaderTest, ValuesAreThoseTheObjectHolds) {
  // The keys are chosen to be easily confused: they differ only in case, one is the beginning of
  // another, some are outside Latin-1 or ASCII, and one is empty.
  QJsonObject built;
  built.insert(QStringLiteral("zeta"), 1);
  built.insert(QStringLiteral("Zeta"), QStringLiteral("upper"));
  built.insert(QStringLiteral("ze"), QJsonArray{1, 2});
  built.insert(QStringLiteral("straße"), QStringLiteral("non-latin key"));
  built.insert(QStringLiteral("日付"), QJsonObject{{"a", 1}});
  built.insert(QString(), QStringLiteral("empty key"));
  const QJsonObject objects[] = {
      parse(R"({"_id":"a1","id":"b2","idx":null,"i":true,"status":"x","startDateTime":"2024-01-01T00:00:00Z",)"
            R"("nested":{"_id":"n"},"list":[1,"two"],"n":2.5,"straße":"s","ключ":"k"})"),
      built,
      QJsonObject(),
  };
  // Near misses of held keys: "zet" is cut short, "zetas" runs on, "ID" differs in case.
  // "nested.x" shows that a dot is not a path into an inner object.
  const QStringList missing{"ID", "id_", "zet", "zetas", "stras", "statu", " ", "nested.x"};
  for (const QJsonObject& object : objects) {
    const JsonReader reader = JsonReader::lenient(object);
    for (const QString& key : object.keys() + missing) {
      SCOPED_TRACE(key.toStdString());
      // For a missing key both sides are undefined, which QJsonValue keeps apart from null.
      EXPECT_EQ(reader.value(key), object.value(key));
      // A key holding null, such as "idx", is in the object but does not count as present.
      EXPECT_EQ(reader.has(key), object.contains(key) && !object.value(key).isNull());
    }
  }
}

TEST(JsonReaderTest, AbsentAndNullGiveTheDefaultsInBothDialects) {
  for (const char* text : {R"({})", R"({"k":null})"}) {
    // Four combinations run through the same checks, {} and {"k":null} in each dialect, because
    // null is not a wrong kind even for a strict reader.
    for (const JsonReader& r : {JsonReader::strict(parse(text)), JsonReader::lenient(parse(text))}) {
      SCOPED_TRACE(text);
      EXPECT_FALSE(r.has("k"));
      EXPECT_EQ(r.text("k", "d"), "d");
      EXPECT_FALSE(r.optText("k"));
      EXPECT_FALSE(r.optAnyText("k"));
      EXPECT_TRUE(r.flag("k", true));
      EXPECT_EQ(r.number("k"), 0.0);
      EXPECT_EQ(r.integer("k", 4), 4);
      EXPECT_TRUE(r.textList("k").isEmpty());
      EXPECT_FALSE(r.optIdOf("k"));
      EXPECT_FALSE(r.optInstant("k"));
    }
  }
  // requiredText has no default to fall back on, so it throws in the lenient dialect too.
  EXPECT_THROW((void)JsonReader::lenient(parse(R"({"k":null})")).requiredText("k"), JsonReadError);
  EXPECT_EQ(JsonReader::strict(parse(R"({"k":"x"})")).requiredText("k"), "x");
}

TEST(JsonReaderTest, NumbersOfAnyKindWholeNumbersAndTruncation) {
  const JsonReader r = JsonReader::strict(parse(R"({"whole":7,"point":4.0,"frac":2.9,"neg":-2.9,"big":1e300})"));
  EXPECT_EQ(r.number("whole"), 7.0);
  EXPECT_EQ(r.number("frac"), 2.9);
  // The parser stores 4.0 as the integer 4: it reads as a JSON integer.
  EXPECT_TRUE(r.holdsInteger("point"));
  EXPECT_EQ(r.optInteger("point"), 4);
  EXPECT_FALSE(r.holdsInteger("frac"));
  EXPECT_EQ(r.truncated("frac"), 2);
  // Truncation goes towards zero, so -2.9 gives -2 and not -3.
  EXPECT_EQ(r.truncated("neg"), -2);
  EXPECT_EQ(r.truncated("whole"), 7);
  // 1e300 does not fit an integer. The strict reader refuses it instead of returning a wrapped or
  // clamped number.
  EXPECT_THROW((void)r.truncated("big"), JsonReadError);
}

TEST(JsonReaderTest, TextOfAnyValue) {
  const QJsonObject o = parse(
      R"({"t":"a b","i":12,"f":12.5,"tenth":0.1,"huge":1e20,"yes":true,"no":false,"n":null,
          "list":[1,"a",null],"obj":{"b":1}})");
  struct Case {
    const char* key;
    const char* text;
  };
  for (const Case& c : {Case{"t", "a b"}, Case{"i", "12"}, Case{"f", "12.5"}, Case{"tenth", "0.1"},
                        Case{"huge", "1e+20"}, Case{"yes", "true"}, Case{"no", "false"}, Case{"n", "null"},
                        Case{"list", R"([1,"a",null])"}, Case{"obj", R"({"b":1})"}}) {
    // Texts come back without quotes, lists and objects as compact JSON, and numbers in their
    // short form, so 1e20 is written 1e+20. Null becomes the word "null".
    EXPECT_EQ(JsonReader::textOf(o.value(c.key)), QString::fromUtf8(c.text)) << c.key;
    // A reader gives the same text from its reference into the object, and
    // none for null.
    const std::optional<QString> read = JsonReader::strict(o).optAnyText(c.key);
    // The key is compared as a string_view, since == on two char pointers would compare addresses
    // instead of letters.
    EXPECT_EQ(read, c.key == std::string_view("n") ? std::nullopt : std::optional<QString>(c.text)) << c.key;
  }
  // Inside a list null becomes the text "null", so positions are kept, whereas a null member reads
  // as none.
  EXPECT_EQ(JsonReader::strict(o).anyTextList("list"), QStringList({"1", "a", "null"}));
}

TEST(JsonReaderTest, IdsAndIdOrRecord) {
  struct Case {
    const char* json;
    const char* id;
  };
  // "_id" wins over "id" unless it is missing or null. A number is turned into text, but an object
  // under "_id" gives an empty id and does not fall through to "id".
  for (const Case& c :
       {Case{R"({"_id":"a","id":"b"})", "a"}, Case{R"({"id":"b"})", "b"}, Case{R"({"_id":null,"id":"b"})", "b"},
        Case{R"({"_id":42})", "42"}, Case{R"({"_id":{"x":1},"id":"b"})", ""}, Case{R"({})", ""}}) {
    EXPECT_EQ(JsonReader::strict(parse(c.json)).id(), QString::fromUtf8(c.id)) << c.json;
  }
  const JsonReader r = JsonReader::strict(
      parse(R"({"plain":"g1","number":123,"populated":{"_id":"g2","grnNumber":"GRN-9"},"empty":""})"));
  EXPECT_EQ(r.optIdOf("plain"), "g1");
  EXPECT_EQ(r.optIdOf("number"), "123");
  EXPECT_EQ(r.optIdOf("populated"), "g2");
  // An empty text is a present value: the result holds "" and differs from the none that a missing
  // key gives.
  EXPECT_EQ(r.optIdOf("empty"), "");

  // Text only: a number under "_id" is of the wrong kind, and a present "_id"
  // decides over "id".
  EXPECT_EQ(JsonReader::strict(parse(R"({"_id":"a","id":"b"})")).textId(), "a");
  EXPECT_EQ(JsonReader::strict(parse(R"({"_id":null,"id":"b"})")).textId(), "b");
  EXPECT_THROW((void)JsonReader::strict(parse(R"({"_id":42})")).textId(), JsonReadError);
  // The lenient reader turns the number into an empty id. It does not move on to "id", because
  // "_id" is present.
  EXPECT_EQ(JsonReader::lenient(parse(R"({"_id":42,"id":"b"})")).textId(), "");
}

TEST(JsonReaderTest, InstantsAreReadLeniently) {
  // Most rows spell this one moment in different ways, so they can share a single expected value.
  const QDateTime eight(QDate(2024, 3, 1), QTime(20, 0), Qt::UTC);
  struct Case {
    const char* text;
    std::optional<QDateTime> expected;
  };
  // Fractions are cut to milliseconds, so .123456 gives 123. Offsets are subtracted: 01:30 at
  // +05:30 is 20:00 UTC on the day before, and 03:00 on 1 January 2025 becomes 21:30 on 31
  // December 2024. Dates and times that do not exist, such as 30 February or 24:30, give none and
  // are not rolled over.
  const Case cases[] = {
      {"2024-03-01T20:00:00Z", eight},
      {"2024-03-01T20:00:00.000Z", eight},
      {"2024-03-01T20:00:00.5Z", eight.addMSecs(500)},
      {"2024-03-01T20:00:00.123456z", eight.addMSecs(123)},
      {"2024-03-01T20:00:00.Z", std::nullopt},
      {"2024-03-01T20:00:00.1xZ", std::nullopt},
      {"2024-03-01T24:30:00Z", std::nullopt},
      {"2024-03-01T2a:00:00Z", std::nullopt},
      {"2024-03-02T01:30:00+05:30", eight},
      {"2024-03-01 20:00", eight},  // a blank for "T", no seconds, no zone: UTC
      {"20240301T200000.5z", eight.addMSecs(500)},
      {"2024-03-01", QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC)},
      {"2024-02-30T10:00:00Z", std::nullopt},
      {"yesterday", std::nullopt},
      // The ends of the four-digit years, and an offset that crosses the year.
      {"0001-01-01T00:00:00Z", QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)},
      {"9999-12-31T23:59:59.999Z", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC)},
      {"1969-12-31T23:59:59.999Z", QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::UTC)},
      {"2025-01-01T03:00:00+05:30", QDateTime(QDate(2024, 12, 31), QTime(21, 30), Qt::UTC)},
  };
  for (const Case& c : cases) {
    const std::optional<QDateTime> read = JsonReader::parseInstant(c.text);
    EXPECT_EQ(read, c.expected) << c.text;
    if (read) {
      // QDateTime compares moments, so an equal value could still be held in local time. The time
      // spec needs a check of its own.
      EXPECT_EQ(read->timeSpec(), Qt::UTC) << c.text;
    }
  }
  // Blanks around the text are ignored, even by the strict reader.
  EXPECT_EQ(JsonReader::strict(parse(R"({"at":" 2024-03-01T20:00:00Z "})")).optInstant("at"), eight);
}

}  // namespace
