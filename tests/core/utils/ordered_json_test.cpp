/*
 * Builds objects and arrays by chained calls and compares their text byte for byte, then parses
 * text and looks at it by key before writing it again. One case reads the output back through
 * QJsonDocument, so the writer is held to a second parser as well. Key order, escaping and number
 * form all count in the byte comparisons.
 */
#include "core/utils/ordered_json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

TEST(OrderedJson, KeepsInsertionOrderAndReplacesInPlace) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("zeta"), 1)
      .insert(QStringLiteral("alpha"), QStringLiteral("a\"b\\c\n"))
      .insert(QStringLiteral("mid"), OrderedJson::array().append(true).append(nullptr).append(2.5));
  body.insert(QStringLiteral("zeta"), 2);
  // A default-built value counts as null, so no "skip" key appears, while the nullptr appended to
  // the array above is written as null.
  body.insertIfNotNull(QStringLiteral("skip"), OrderedJson());
  EXPECT_EQ(body.toJson(), QByteArray(R"({"zeta":2,"alpha":"a\"b\\c\n","mid":[true,null,2.5]})"));
  EXPECT_EQ(body.keys(), (QStringList{"zeta", "alpha", "mid"}));
}

TEST(OrderedJson, WritesTextAndNumbersAsJsonReadsThem) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("name"), QStringLiteral("ශ්‍රී ලංකා"))
      .insert(QStringLiteral("ctl"), QString(QChar(0x01)))
      .insert(QStringLiteral("price"), 1234.5)
      .insert(QStringLiteral("qty"), 0.1 + 0.2)
      .insert(QStringLiteral("big"), qint64(9007199254740993LL));
  const QJsonObject back = QJsonDocument::fromJson(body.toJson()).object();
  EXPECT_EQ(back.value(QStringLiteral("name")).toString(), QStringLiteral("ශ්‍රී ලංකා"));
  EXPECT_EQ(back.value(QStringLiteral("ctl")).toString(), QString(QChar(0x01)));
  EXPECT_EQ(back.value(QStringLiteral("qty")).toDouble(), 0.1 + 0.2);  // shortest form round-trips
  EXPECT_TRUE(body.toJson().contains("\"price\":1234.5"));
  // 9007199254740993 is 2^53 + 1, which a double can't hold, so the check is on the text and not
  // on a number read back.
  EXPECT_TRUE(body.toJson().contains("\"big\":9007199254740993"));
}

TEST(OrderedJson, ParsesTextKeepingEveryObjectsKeyOrder) {
  const QByteArray text =
      R"( {"z":1,"a":{"y":[true,null,-2.5e1],"b":"x\"\\\/\u00e9\ud83d\ude00"},"m":0, "z":9007199254740993} )";
  const std::optional<OrderedJson> parsed = OrderedJson::parse(text);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->keys(), (QStringList{"z", "a", "m"}));  // a repeated key keeps its place
  EXPECT_EQ(parsed->value("a").keys(), (QStringList{"y", "b"}));
  EXPECT_EQ(parsed->value("a").value("b").toString(), QString::fromUtf8("x\"\\/\u00e9\U0001F600"));
  EXPECT_EQ(parsed->toJson(), QByteArray(R"({"z":9007199254740993,"a":{"y":[true,null,-25],"b":"x\"\\/)") +
                                  "\xC3\xA9\xF0\x9F\x98\x80" + R"("},"m":0})");
  // In "[]]" a whole value is followed by one character too many: the parser has to reach the end
  // of the text, not just the end of a value.
  for (const char* bad : {"", "{", R"({"a":1,})", "[1 2]", "01", "1.", R"("\x")", "{\"a\":\"\n\"}", "nul", "[]]"}) {
    EXPECT_FALSE(OrderedJson::parse(QByteArray(bad)).has_value()) << bad;
  }
  EXPECT_EQ(OrderedJson::parse("[]")->size(), 0);
}
