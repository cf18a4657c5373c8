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
  EXPECT_TRUE(body.toJson().contains("\"big\":9007199254740993"));
}
