/*
 * Checks how the next sale number is worked out from the last one, and how the last one is found
 * and kept. The plain test feeds fixed inputs to the pure functions. The fixture tests open a
 * local store and fill the two places the helper reads there: one value in the sync meta box and
 * the entries of the unsynced invoices box. Steps within a test build on what earlier steps left
 * in those boxes, so their order matters.
 */
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/models/pos_sale_model.h"
#include "features/pos/domain/services/pos_sale_number_helper.h"

#include "support/test_env.h"

#include <QCoroTask>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using Helper = PosSaleNumberHelper;

PosSaleModel posSaleNumberSale(const QString& number) {
  PosSaleModel s;
  s.saleNumber = number;
  return s;
}

class PosSaleNumberTest : public ::testing::Test {
 protected:
  std::shared_ptr<PosHiveService> hive =
      QCoro::waitFor(PosHiveService::init(testenv::makeDir(QStringLiteral("numbering"))));

  // Writes past the helper's own comparison, so a case can start from a lower number or from text
  // without a sequence.
  void store(const QString& number) {
    hive->syncMetaBox().putNow(QString::fromLatin1(Helper::kLastSaleNumberKey), number);
  }
  void queue(const QString& key, const QString& number) {
    hive->unSyncedInvoicesBox().putNow(key, QJsonObject{{"localId", key}, {"saleNumber", number}});
  }
  // Empty means the key is absent. A stored value that is not text would come back as an empty
  // string instead.
  [[nodiscard]] std::optional<QString> stored() const {
    const auto v = hive->syncMetaBox().get(QString::fromLatin1(Helper::kLastSaleNumberKey));
    return v ? std::optional<QString>(v->toString()) : std::nullopt;
  }
};

TEST(PosSaleNumberHelper, NextNumberFollowsTheLastNumbersHeadAndWidth) {
  struct Case {
    const char* prefix;
    std::optional<QString> last;
    const char* next;
  };
  // The trailing digits go up by one and keep their width, growing when needed: 0099 gives 0100,
  // 999 gives 1000. The prefix counts only when the last number is missing, has no digits or is a
  // TEMP one. It is then trimmed, falls back to POS when blank, and gets a hyphen unless it
  // already ends in a separator.
  const Case cases[] = {
      {"POS", std::nullopt, "POS-1"},
      {"POS-", std::nullopt, "POS-1"},
      {"INV/", std::nullopt, "INV/1"},
      {"  ", std::nullopt, "POS-1"},
      {"POS", "POS-0041", "POS-0042"},
      {"POS", "POS-0099", "POS-0100"},
      {"POS", "POS-999", "POS-1000"},
      {"POS", "2024/B2/007", "2024/B2/008"},
      {"POS", "00123", "00124"},
      {"POS", "SHOP-12", "SHOP-13"},
      {"POS", "TEMP-17", "POS-1"},
      {"POS", "temp5", "POS-1"},
      {"POS", "ABC", "POS-1"},
      {" KT ", " ", "KT-1"},
      {"POS", " POS-0009 ", "POS-0010"},
      // Twenty nines are past the 64-bit range: counted as 0, at the run's width.
      {"POS", "X-99999999999999999999", "X-00000000000000000001"},
      {"POS", "X-9223372036854775807", "X-9223372036854775808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Helper::getNextSaleNumber(QString::fromLatin1(c.prefix), c.last), QString::fromLatin1(c.next))
        << c.prefix << " / " << c.last.value_or("none").toStdString();
  }
  EXPECT_EQ(Helper::extractSequence(QStringLiteral("POS-0041")), 41);
  EXPECT_EQ(Helper::extractSequence(QStringLiteral("X-9223372036854775807")), 9223372036854775807LL);
  // One past the largest signed 64-bit value has no sequence; it must not wrap to a negative
  // number.
  for (const char* none : {"", "  ", "TEMP-3", "ABC", "X-9223372036854775808"}) {
    EXPECT_FALSE(Helper::extractSequence(QString::fromLatin1(none)).has_value()) << none;
  }
}

TEST_F(PosSaleNumberTest, ResolvingKeepsTheHighestSequenceAndTheFirstOnATie) {
  EXPECT_FALSE(Helper::resolveLastSaleNumber({}, *hive).has_value());
  store(QStringLiteral("SHOP-7"));
  // 100 from the passed list beats the stored 7, so the series continues with the head of the
  // winner, not of the stored number.
  EXPECT_EQ(Helper::getNextSaleNumber("POS", Helper::resolveLastSaleNumber({posSaleNumberSale("POS-0100")}, *hive)),
            "POS-0101");

  // Three numbers now tie at 50 under different heads. TEMP-99 would win if it were counted.
  store(QStringLiteral(" POS-0050 "));
  queue(QStringLiteral("a"), QStringLiteral("KT-0050"));
  queue(QStringLiteral("b"), QStringLiteral("TEMP-99"));
  EXPECT_EQ(Helper::resolveLastSaleNumber({posSaleNumberSale("X-50"), posSaleNumberSale("")}, *hive),
            "POS-0050");  // stored first, trimmed
  // Sequences are compared without regard to the head, so 51 under KT beats 50 under POS.
  queue(QStringLiteral("c"), QStringLiteral("KT-0051"));
  EXPECT_EQ(Helper::resolveLastSaleNumber({posSaleNumberSale("X-50")}, *hive), "KT-0051");
  hive->syncMetaBox().putNow(QString::fromLatin1(Helper::kLastSaleNumberKey), 5);  // unreadable: skipped
  EXPECT_EQ(Helper::resolveLastSaleNumber({}, *hive), "KT-0051");
}

TEST_F(PosSaleNumberTest, OfflineNumbersAreStoredAndConfirmationsOnlyMoveTheSeriesOn) {
  EXPECT_EQ(QCoro::waitFor(Helper::generateAndPersistNextOfflineSaleNumber(" POS ", {}, *hive)), "POS-1");
  EXPECT_EQ(QCoro::waitFor(Helper::generateAndPersistNextOfflineSaleNumber("POS", {}, *hive)), "POS-2");
  EXPECT_EQ(stored(), "POS-2");

  // The day of the worked example.
  QCoro::waitFor(Helper::recordConfirmedSaleNumber(*hive, QStringLiteral("POS-0041")));
  // The number is generated and stored before it is queued, so 42 is now in both places. It still
  // counts once: the next is 0043.
  queue(QStringLiteral("q1"), QCoro::waitFor(Helper::generateAndPersistNextOfflineSaleNumber("POS", {}, *hive)));
  EXPECT_EQ(stored(), "POS-0042");
  EXPECT_EQ(QCoro::waitFor(Helper::generateAndPersistNextOfflineSaleNumber("POS", {}, *hive)), "POS-0043");
  // Confirmations can arrive late or out of order. An equal or lower one must not pull the stored
  // number back, or numbers would be given out twice.
  QCoro::waitFor(Helper::recordConfirmedSaleNumber(*hive, QStringLiteral("POS-0043")));
  QCoro::waitFor(Helper::recordConfirmedSaleNumber(*hive, QStringLiteral("POS-0042")));
  EXPECT_EQ(stored(), "POS-0043");

  struct Confirm {
    std::optional<QString> before;
    QString confirmed;
    std::optional<QString> after;
  };
  // A confirmed number replaces the stored one when its sequence is higher or when the stored one
  // has none, as with ABC and DEF. It is stored untrimmed.
  for (const Confirm& c :
       {Confirm{"POS-0050", "POS-0049", "POS-0050"}, Confirm{"POS-0050", "POS-0050", "POS-0050"},
        Confirm{"POS-0050", "ABC", "POS-0050"}, Confirm{"ABC", "DEF", "DEF"}, Confirm{"POS-0050", "", "POS-0050"},
        Confirm{"POS-0050", "temp-900", "POS-0050"}, Confirm{std::nullopt, " KT-3 ", " KT-3 "}}) {
    // This leaves q1 with POS-0042 in the queue. KT-3 is stored all the same, so a confirmation is
    // weighed against the stored number alone.
    hive->syncMetaBox().clearNow();
    if (c.before) store(*c.before);
    QCoro::waitFor(Helper::recordConfirmedSaleNumber(*hive, c.confirmed));
    EXPECT_EQ(stored(), c.after) << c.confirmed.toStdString();
  }
}

}  // namespace
