/*
 * Reads customer records from JSON text, writes them back and compares copies, pinning what the
 * model accepts, refuses and leaves out. Each test turns a literal into an object with the local
 * parse helper and hands it to CustomerModel::fromJson; the writing tests then parse or compare
 * the text from toJson. Texts are read leniently, while amounts given as text throw JsonReadError.
 * Equality rests on the id alone, which the hash has to follow. The tests share no state and can
 * run in any order.
 */
#include "features/customers/data/models/customer_model.h"

#include "core/utils/json_reader.h"

#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Malformed text yields an empty object instead of a failure, so a slip in a literal looks like a
// record with no keys.
QJsonObject parse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(CustomerModelTest, IdsComeFromUnderscoreIdThenId) {
  struct Case {
    const char* json;
    const char* id;
  };
  // A null _id counts as absent and falls back to id, a numeric one becomes text, and a record
  // with neither gets an empty id without an error.
  for (const Case& c :
       {Case{R"({"id":"plain"})", "plain"}, Case{R"({"id":"plain","_id":"wins"})", "wins"},
        Case{R"({"_id":null,"id":"fallback"})", "fallback"}, Case{R"({"_id":42})", "42"}, Case{R"({})", ""}}) {
    EXPECT_EQ(CustomerModel::fromJson(parse(c.json)).id, QString::fromUtf8(c.id)) << c.json;
  }
}

TEST(CustomerModelTest, NumbersAreStrictTextsLenient) {
  const CustomerModel c = CustomerModel::fromJson(parse(
      R"({"invoiceCount":3.7,"outstandingBalance":12,"totalPaid":0.5,"phone":771234567,"address":{"city":"Kandy"},
          "notes":null,"bouncedChequeCount":2})"));
  // A fractional count is cut, not rounded: 3.7 becomes 3.
  EXPECT_EQ(c.invoiceCount, 3);
  EXPECT_DOUBLE_EQ(c.outstandingBalance, 12.0);
  EXPECT_DOUBLE_EQ(c.totalPaid, 0.5);
  EXPECT_EQ(c.phone, "771234567");
  // An object where text is expected is kept as its compact JSON, so no data is lost and nothing
  // throws.
  EXPECT_EQ(c.address, R"({"city":"Kandy"})");
  EXPECT_FALSE(c.notes.has_value());
  // The key is missing from the input, so this is the default.
  EXPECT_EQ(c.idType, "passport");
  EXPECT_EQ(c.bouncedChequeCount, 2);

  // A number inside quotes is refused, not converted. Fractions differ by field: 1.5 throws for
  // bouncedChequeCount, though invoiceCount above accepts 3.7.
  for (const char* wrong : {R"({"outstandingBalance":"12500"})", R"({"totalInvoiced":"1"})", R"({"invoiceCount":"3"})",
                            R"({"bouncedChequeCount":1.5})", R"({"vipPreferences":"window seat"})"}) {
    EXPECT_THROW((void)CustomerModel::fromJson(parse(wrong)), JsonReadError) << wrong;
  }
}

TEST(CustomerModelTest, BareDobIsLocalMidnightAndGoesBackWithoutZone) {
  const CustomerModel c =
      CustomerModel::fromJson(parse(R"({"dob":"1990-05-17","createdAt":"2026-02-01T04:30:00.000Z"})"));
  ASSERT_TRUE(c.dob.has_value());
  // A date without a zone must stay on its calendar day. Read as UTC, 17 May could show as the
  // 16th west of Greenwich.
  EXPECT_EQ(c.dob->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(c.dob->date(), QDate(1990, 5, 17));
  EXPECT_EQ(c.dob->time(), QTime(0, 0));
  ASSERT_TRUE(c.createdAt.has_value());
  EXPECT_EQ(c.createdAt->toUTC(), QDateTime(QDate(2026, 2, 1), QTime(4, 30), Qt::UTC));

  const QJsonObject out = QJsonDocument::fromJson(c.toJson().toJson()).object();
  EXPECT_EQ(out.value("dob").toString(), "1990-05-17T00:00:00.000");
  // createdAt is read but not written back.
  EXPECT_FALSE(out.contains("createdAt"));

  // An unreadable date is dropped quietly and goes out as null, unlike a wrongly typed amount.
  const CustomerModel notADate = CustomerModel::fromJson(parse(R"({"dob":"soon"})"));
  EXPECT_FALSE(notADate.dob.has_value());
  EXPECT_TRUE(QJsonDocument::fromJson(notADate.toJson().toJson()).object().value("dob").isNull());
}

TEST(CustomerModelTest, ToJsonKeepsTheKeyOrderAndWritesPreferencesOnlyWhenHeld) {
  CustomerModel c = CustomerModel::fromJson(parse(R"({"id":"c1","customerName":"Ann","invoiceCount":2})"));
  // Compared as raw text because QJsonObject sorts its keys, so a parsed comparison could not see
  // the order. The id arrives as "id" and leaves as "_id".
  EXPECT_EQ(c.toJson().toJson(),
            R"({"_id":"c1","customerName":"Ann","email":"","phone":"","whatsAppNumber":"","address":"","notes":null,)"
            R"("outstandingBalance":0,"totalInvoiced":0,"totalPaid":0,"invoiceCount":2,"idNumber":null,)"
            R"("passportNumber":null,"dob":null,"nationality":"","idType":"passport","bouncedChequeCount":0})");
  c.vipPreferences = VipPreferencesModel::fromJson(parse(R"({"bedType":"King"})"));
  const QJsonObject prefs = QJsonDocument::fromJson(c.toJson().toJson()).object().value("vipPreferences").toObject();
  // Once held, preferences are written whole: the six not given go out too, pillowType as an empty
  // text.
  EXPECT_EQ(prefs.size(), 7);
  EXPECT_EQ(prefs.value("bedType").toString(), "King");
  EXPECT_EQ(prefs.value("pillowType").toString(), "");
}

TEST(CustomerModelTest, CopyWithReplacesOnlyFiguresAndEqualityIsById) {
  const CustomerModel c = CustomerModel::fromJson(
      parse(R"({"_id":"c1","customerName":"Ann","createdAt":"2026-01-01T00:00:00Z","vipPreferences":{"bedType":"Twin"},
               "outstandingBalance":10,"invoiceCount":1})"));
  // Only the figures set here replace the old ones; the unset outstandingBalance keeps its 10.
  CustomerModel::Figures f;
  f.invoiceCount = 4;
  f.totalPaid = 99;
  const CustomerModel copy = c.copyWith(f);
  EXPECT_EQ(copy.invoiceCount, 4);
  EXPECT_DOUBLE_EQ(copy.totalPaid, 99);
  EXPECT_DOUBLE_EQ(copy.outstandingBalance, 10);
  EXPECT_EQ(copy.customerName, "Ann");
  EXPECT_EQ(copy.createdAt, c.createdAt);
  EXPECT_EQ(copy.vipPreferences, c.vipPreferences);

  CustomerModel renamed = c;
  renamed.customerName = "Someone else";
  EXPECT_EQ(renamed, c);
  // Equal records must hash alike, or the set below could hold the same customer twice.
  EXPECT_EQ(qHash(renamed), qHash(c));
  const QSet<CustomerModel> set{c, renamed};
  EXPECT_EQ(set.size(), 1);
  CustomerModel other = c;
  other.id = "c2";
  EXPECT_NE(other, c);
}

}  // namespace
