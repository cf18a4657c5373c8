// The customers a cart may take: the cached ones merged with the directory's
// page, their order, the search over names and phones, and the texts the field
// and rows show.

#include "features/pos/domain/services/pos_customer_candidates.h"

#include <gtest/gtest.h>

namespace {

using namespace pos_customers;

PosCustomer cached(const QString& id, const QString& name, std::optional<QString> phone = std::nullopt,
                   const QString& at = QStringLiteral("2026-01-01T00:00:00Z")) {
  PosCustomer c;
  c.serverId = id;
  c.name = name;
  c.phone = std::move(phone);
  c.cachedAt = QDateTime::fromString(at, Qt::ISODate);
  return c;
}

CustomerModel listed(const QString& id, const QString& name, const QString& phone = {},
                     std::optional<QString> createdAt = std::nullopt) {
  CustomerModel c;
  c.id = id;
  c.customerName = name;
  c.phone = phone;
  if (createdAt) c.createdAt = QDateTime::fromString(*createdAt, Qt::ISODate);
  return c;
}

QStringList namesFor(const CandidateList& list, const QString& search) {
  QStringList out;
  for (int i : list.filter(search)) out << list.all()[static_cast<std::size_t>(i)].customer.name;
  return out;
}

TEST(PosCustomerCandidates, TheSearchComparesTextAndFromThreeDigitsOnTheDigitsAlone) {
  const CandidateList list({cached("a", "Kasun", QStringLiteral("+94 77 123 4567")),
                            cached("b", "Ann 12 Shop", QStringLiteral("011-2345678")),
                            cached("c", "Nimal Perera", QStringLiteral("+94771234567"))});
  const struct {
    const char* search;
    QStringList names;
  } cases[] = {
      {"771 234", {"Kasun", "Nimal Perera"}},   // spaces typed, spaces stored: only digits compared
      {"0771", {}},                             // the local form's leading 0 is not in "+94 77..."
      {"34", {"Ann 12 Shop", "Nimal Perera"}},  // two digits: plain text only, not Kasun's digits
      {"3 4", {"Kasun"}},                       // the same as text
      {"234 5678", {"Ann 12 Shop"}},            // the digits of "011-2345678"
      {"  NIMAL ", {"Nimal Perera"}},           // trimmed, any case
      {"+94 77", {"Kasun", "Nimal Perera"}},    // as text, and by its digits
      {"", {"Ann 12 Shop", "Kasun", "Nimal Perera"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(namesFor(list, QString::fromUtf8(c.search)), c.names) << c.search;
  }
}

TEST(PosCustomerCandidates, OneEntryPerIdWithTheDirectorysNameAndItsTimeOnlyWhenGiven) {
  const QDateTime now = QDateTime::fromString(QStringLiteral("2026-06-01T00:00:00Z"), Qt::ISODate);
  const QList<PosCustomer> local{
      cached("cust-1", "Nimal (old)", QStringLiteral("0771"), QStringLiteral("2026-01-05T00:00:00Z")),
      cached("cust-2", "Sunil", std::nullopt, QStringLiteral("2026-01-04T00:00:00Z")),
      cached("", "Walk-up"),  // keyed by its name
      cached("", ""),         // neither id nor name: never listed
      cached("cust-2", "Sunil K", std::nullopt, QStringLiteral("2026-01-03T00:00:00Z")),  // a later record wins
  };
  const QList<CustomerModel> directory{
      listed("cust-1", "  Nimal Perera ", " +94771234567 ", QStringLiteral("2026-02-01T00:00:00Z")),
      listed("cust-2", "Sunil Silva"),  // no creation time: keeps the cached time
      listed("", "", "0112345678"),     // no id, no name: named and keyed by the phone
      listed("cust-9", ""),             // nothing at all: "Unnamed Customer", now
  };
  const QList<PosCustomer> merged = merge(local, directory, now);
  ASSERT_EQ(merged.size(), 5);
  EXPECT_EQ(merged[0].serverId, "cust-1");
  EXPECT_EQ(merged[0].name, "Nimal Perera");
  EXPECT_EQ(merged[0].phone, "+94771234567");
  EXPECT_EQ(merged[0].cachedAt, QDateTime::fromString(QStringLiteral("2026-02-01T00:00:00Z"), Qt::ISODate));
  EXPECT_EQ(merged[1].name, "Sunil Silva");
  EXPECT_EQ(merged[1].cachedAt, QDateTime::fromString(QStringLiteral("2026-01-03T00:00:00Z"), Qt::ISODate));
  EXPECT_EQ(merged[2].name, "Walk-up");
  EXPECT_EQ(merged[3].name, "0112345678");
  EXPECT_TRUE(merged[3].serverId.isEmpty());
  EXPECT_EQ(merged[4].name, "Unnamed Customer");
  EXPECT_EQ(merged[4].cachedAt, now);
  EXPECT_FALSE(merged[4].phone);
}

TEST(PosCustomerCandidates, NewestFirstThenNamesInCharacterCodeOrder) {
  const CandidateList list({cached("1", "bob"), cached("2", "Bob"), cached("3", "alice"),
                            cached("4", "Zed", std::nullopt, QStringLiteral("2026-03-01T00:00:00Z"))});
  EXPECT_EQ(namesFor(list, {}), (QStringList{"Zed", "Bob", "alice", "bob"}));
}

TEST(PosCustomerCandidates, TheFieldTextAndTheBadges) {
  EXPECT_EQ(displayText(std::nullopt), "Walk-in Customer (Default)");
  EXPECT_EQ(displayText(cached("1", "Ann", QStringLiteral("0771234567"))), "Ann (0771234567)");
  EXPECT_EQ(displayText(cached("1", "0771234567", QStringLiteral("0771234567"))), "0771234567");
  EXPECT_EQ(displayText(cached("1", "Ann", QString())), "Ann");
  EXPECT_EQ(subtitle(cached("1", "0771234567", QStringLiteral("0771234567"))), "");
  EXPECT_EQ(badgeLetter(QString()), "?");
  EXPECT_EQ(badgeLetter(QStringLiteral("nimal")), "N");
  EXPECT_EQ(badgeInitials(QStringLiteral("  nimal  perera silva ")), "NP");
  EXPECT_EQ(badgeInitials(QStringLiteral("Ann")), "A");
  EXPECT_EQ(badgeInitials(QStringLiteral("   ")), "?");
}

TEST(PosCustomerCandidates, OnlyAnIdMadeOnTheDeviceCountsAsLocal) {
  EXPECT_TRUE(cached(PosCustomer::makeLocalId(), "Ann").isLocalOnly());
  for (const char* id : {"cust-demo-1", "65f1c0ffee0123456789abcd", "", "{not-a-uuid}",
                         "6ba7b810-9dad-11d1-80b4-00c04fd430c8"}) {  // a version 1 UUID is no id of ours
    EXPECT_FALSE(cached(QString::fromLatin1(id), "Ann").isLocalOnly()) << id;
  }
}

}  // namespace
