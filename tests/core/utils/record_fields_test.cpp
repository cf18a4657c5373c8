/*
 * Declares three small records with their field tables and checks how the tables read and write
 * them. A table turns a record into OrderedJson row by row, and reads a QJsonObject in two ways:
 * strict() throws a JsonReadError naming the key at fault, lenient() falls back to the member's
 * initial value. The row options under test cover second spellings, numbers given as text, and
 * rows that are required, left out when empty, or read but not written.
 */
#include "core/utils/record_fields.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Line {
  QString sku;
  // The initial value is 1 and not 0, so a quantity that fell back to its default can be told from
  // one read as zero.
  double qty = 1;
};

// The unnamed pointer only carries the type, so every record can have its own overload under one
// name. The static table is built on the first call and shared after that.
const RecordFields<Line>& recordFields(const Line*) {
  static const RecordFields<Line> table{
      field<&Line::sku>("sku", {}, required),
      field<&Line::qty>("qty", {.numberAsText = true}),
  };
  return table;
}

struct Order {
  QString id;
  int count = 0;
  bool paid = false;
  std::optional<QString> note;
  std::optional<QString> code;
  QString cachedLabel = QStringLiteral("none");
  QList<Line> lines;
  std::optional<Line> main;
  QStringList tags;
};

// The order of the rows is the order of the written keys. Two empty optionals differ here: note is
// written as null, while code is left out.
const RecordFields<Order>& recordFields(const Order*) {
  static const RecordFields<Order> table{
      field<&Order::id>("_id", {.alternate = "id"}),
      field<&Order::count>("count"),
      field<&Order::paid>("paid", {.forgiving = true}),
      field<&Order::note>("note"),
      field<&Order::code>("code", {}, omitNone),
      field<&Order::cachedLabel>("cachedLabel", {}, notWritten),
      field<&Order::lines>("lines"),
      field<&Order::main>("main"),
      field<&Order::tags>("tags", {}, omitEmpty),
  };
  return table;
}

// The text has to be valid JSON, as the parse result is dereferenced straight away.
QJsonObject orderedObject(const char* text) { return OrderedJson::parse(text)->toQJson().toObject(); }

TEST(RecordFieldsTest, WritesInTableOrderWithNullsOmissionsAndReadOnlyRows) {
  Order o;
  o.id = "O1";
  o.cachedLabel = "kept out";
  o.lines = {Line{"A", 2}};
  EXPECT_EQ(fieldsOf<Order>().write(o).toJson(),
            R"({"_id":"O1","count":0,"paid":false,"note":null,"lines":[{"sku":"A","qty":2}],"main":null})");
  o.code = "C";
  o.main = Line{"B", 0.5};
  o.tags = {"t"};
  // The keys follow the table and not the order of assignment: code lands between note and lines
  // although it was set after lines.
  EXPECT_EQ(fieldsOf<Order>().write(o).keys(),
            QStringList({"_id", "count", "paid", "note", "code", "lines", "main", "tags"}));
}

TEST(RecordFieldsTest, SpellingsAndDialects) {
  const RecordFields<Order>& t = fieldsOf<Order>();
  // The key wins over its other spelling when it holds a value; null does not hold one.
  EXPECT_EQ(t.strict(orderedObject(R"({"_id":"a","id":"b"})")).id, "a");
  EXPECT_EQ(t.strict(orderedObject(R"({"_id":null,"id":"b"})")).id, "b");
  // A forgiving row reads another kind as absent even in the strict read.
  EXPECT_FALSE(t.strict(orderedObject(R"({"paid":"yes"})")).paid);
  // Numbers as text where the dialect allows them; another text fails.
  EXPECT_EQ(fieldsOf<Line>().strict(orderedObject(R"({"sku":"A","qty":"2.5"})")).qty, 2.5);
  EXPECT_THROW((void)fieldsOf<Line>().strict(orderedObject(R"({"sku":"A","qty":"two"})")), JsonReadError);
  // The required sku is missing too, and the lenient read still returns a record, with qty at its
  // initial 1.
  EXPECT_EQ(fieldsOf<Line>().lenient(orderedObject(R"({"qty":"two"})")).qty, 1);
  // A row that is not written is still read.
  EXPECT_EQ(t.strict(orderedObject(R"({"cachedLabel":"x"})")).cachedLabel, "x");
}

TEST(RecordFieldsTest, StrictFailsNamingTheKeyLenientKeepsDefaults) {
  const RecordFields<Order>& t = fieldsOf<Order>();
  struct Case {
    const char* json;
    const char* key;
  };
  // 3000000000 is a whole number but lies above 2147483647, the largest 32-bit int. A wrong
  // element in a list is reported under the list's key, a fault inside a nested record under the
  // nested key.
  const Case cases[] = {
      {R"({"count":"3"})", "count"},
      {R"({"count":2.5})", "count"},
      {R"({"count":3000000000})", "count"},
      {R"({"note":4})", "note"},
      {R"({"lines":[{"sku":"A"},7]})", "lines"},
      {R"({"main":{"qty":2}})", "sku"},  // a nested record is read as strictly
      {R"({"main":{"sku":null}})", "sku"},
  };
  for (const Case& c : cases) {
    try {
      (void)t.strict(orderedObject(c.json));
      ADD_FAILURE() << c.json;
    } catch (const JsonReadError& e) {
      EXPECT_EQ(e.key(), c.key) << c.json;
    }
  }
  // Each fault costs only its own value: the 7 is dropped from lines and its neighbour stays, and
  // main is kept without its required sku.
  const Order lenient = t.lenient(orderedObject(R"({"count":"3","note":4,"lines":[{"sku":"A"},7],"main":{"qty":2}})"));
  EXPECT_EQ(lenient.count, 0);
  EXPECT_FALSE(lenient.note);
  ASSERT_EQ(lenient.lines.size(), 1);
  ASSERT_TRUE(lenient.main);
  EXPECT_EQ(lenient.main->sku, "");
  EXPECT_EQ(lenient.main->qty, 2);
}

// Rows with another spelling: the first spelling that holds a value is read
// (the key's, or with `alternateFirst` the other's); a required row fails on
// neither; a row read always is given the key itself when neither holds one.
struct Spelt {
  // The dash tells a row that was not read from one that read an empty string.
  QString a = QStringLiteral("-");
  QString b = QStringLiteral("-");
  QString c;
  QString dKey;
};

// The reader of row "d" stores the key it was handed, so dKey shows which spelling was picked.
const RecordFields<Spelt>& recordFields(const Spelt*) {
  static const RecordFields<Spelt> table{
      field<&Spelt::a>("a", {.alternate = "alt_a"}),
      field<&Spelt::b>("b", {.alternate = "alt_b", .alternateFirst = true}),
      field<&Spelt::c>("c", {.alternate = "alt_c"}, required),
      customField<Spelt>(
          "d", [](Spelt& s, const FieldInput& in) { s.dKey = in.key; }, nullptr, {.alternate = "alt_d"}, readAlways),
  };
  return table;
}

TEST(RecordFieldsTest, OtherSpellingsAreReadWhenTheFirstHoldsNoValue) {
  struct Case {
    const char* json;
    const char* a;
    const char* b;
    const char* dKey;
  };
  // In the second case every spelling is filled: a takes "1" from its own key, b takes "4" from
  // alt_b because that one goes first. The 0 under d counts as a value; only null or a missing key
  // sends the read on to the other spelling.
  const Case cases[] = {
      {R"({"c":"x"})", "-", "-", "d"},
      {R"({"a":"1","alt_a":"2","b":"3","alt_b":"4","alt_c":"x","d":0,"alt_d":0})", "1", "4", "d"},
      {R"({"alt_a":"2","b":"3","c":"x","alt_d":0})", "2", "3", "alt_d"},
      {R"({"a":null,"alt_a":"2","b":"3","alt_b":null,"c":"x","d":null,"alt_d":0})", "2", "3", "alt_d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const Spelt s = fieldsOf<Spelt>().strict(orderedObject(c.json));
    EXPECT_EQ(s.a, c.a);
    EXPECT_EQ(s.b, c.b);
    EXPECT_EQ(s.c, "x");
    EXPECT_EQ(s.dKey, c.dKey);
  }
  // The error names the row's key "c", not alt_c, whether both are missing or both null.
  for (const char* json : {R"({})", R"({"c":null,"alt_c":null})"}) {
    try {
      (void)fieldsOf<Spelt>().strict(orderedObject(json));
      ADD_FAILURE() << json;
    } catch (const JsonReadError& e) {
      EXPECT_EQ(e.key(), "c") << json;
    }
    EXPECT_EQ(fieldsOf<Spelt>().lenient(orderedObject(json)).dKey, "d") << json;
  }
}

}  // namespace
