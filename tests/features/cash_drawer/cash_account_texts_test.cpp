// The texts the safe, bank and statement screens share, from tables of cases.

#include "features/cash_drawer/presentation/utils/cash_account_texts.h"

#include <gtest/gtest.h>

namespace {

using namespace CashAccountTexts;

TEST(CashAccountTextsTest, PeriodsEndOnTodayAndWeeksStartOnMonday) {
  const struct {
    const char* today;
    const char* key;
    const char* from;  // null: no dates
    const char* to;
  } cases[] = {
      {"2025-03-12", "week", "2025-03-10", "2025-03-12"},  // a Wednesday
      {"2025-03-10", "week", "2025-03-10", "2025-03-10"},  // a Monday
      {"2025-03-16", "week", "2025-03-10", "2025-03-16"},  // a Sunday
      {"2025-03-12", "today", "2025-03-12", "2025-03-12"},
      {"2025-03-12", "month", "2025-03-01", "2025-03-12"},
      {"2025-03-12", "all", nullptr, nullptr},
  };
  // The week runs back to Monday: Wednesday the 12th goes back two days, Sunday the 16th six, and
  // a Monday none. The end is today even when the week or month has days left.
  for (const auto& c : cases) {
    const Period p = preset(QString::fromLatin1(c.key), QDate::fromString(QString::fromLatin1(c.today), Qt::ISODate));
    SCOPED_TRACE(std::string(c.key) + " on " + c.today);
    EXPECT_EQ(p.key, QString::fromLatin1(c.key));
    // The null test comes before fromLatin1, which would turn a null pointer into a null QString;
    // an optional holding that is not equal to nullopt.
    EXPECT_EQ(p.dateFrom, c.from ? std::optional<QString>(QString::fromLatin1(c.from)) : std::nullopt);
    EXPECT_EQ(p.dateTo, c.to ? std::optional<QString>(QString::fromLatin1(c.to)) : std::nullopt);
  }
  EXPECT_EQ(rangeLabel(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-15")), "01 Mar – 15 Mar");
  const std::optional<QString> first = QStringLiteral("2025-03-01");
  const std::optional<QString> last = QStringLiteral("2025-03-15");
  // Dates are named only for a custom period with both ends; with one missing the text turns
  // general, and week ignores the dates it is given.
  EXPECT_EQ(emptyEntriesText(QStringLiteral("custom"), first, last), "No safe transactions between 01 Mar and 15 Mar");
  EXPECT_EQ(emptyEntriesText(QStringLiteral("custom"), first, std::nullopt),
            "No safe transactions in selected date range");
  EXPECT_EQ(emptyEntriesText(QStringLiteral("all"), std::nullopt, std::nullopt), "No safe transactions recorded yet");
  EXPECT_EQ(emptyEntriesText(QStringLiteral("week"), first, last), "No safe transactions recorded this week");
  EXPECT_EQ(recordCount(1), "1 record");
  EXPECT_EQ(recordCount(53), "53 records");
}

TEST(CashAccountTextsTest, AnEntryLeadsToItsDocument) {
  const struct {
    const char* type;
    const char* journal;
    const char* description;
    const char* referenceId;
    const char* route;  // null: nowhere
  } cases[] = {
      {"", "GRN-0042", "", "grn-9", "/grns/GRN-0042"},  // the journal's number wins over the id
      {"", "", "Payment for grn-7", "g7", "/grns/g7"},  // no case-sensitive match: the id
      {"GRN_PAYOUT", "", "Settled GRN-0031 and GRN-0032", "", "/grns/GRN-0031"},
      {"VENDOR_PAYMENT", "VP-0007", "", "", "/grns/VP-0007"},
      {"INVOICE_PAYMENT", "", "", "", nullptr},
      {"", "INV-0005", "Payment", "inv-demo-5", "/invoices/inv-demo-5"},
      {"REPAIR_PAYMENT", "REP-0012", "", "rep-12", "/repairs/rep-12"},
      {"SAFE_DROP", "SD-0001", "Shift #1 safe drop", "x", nullptr},
  };
  // With no type, the document is found from the journal or the description. GRN routes prefer a
  // number over the id and take the first of two (GRN-0031), while invoices and repairs use the id
  // although the journal has a number. An invoice payment without an id gives no route, and
  // neither does a safe drop that has one.
  for (const auto& c : cases) {
    SafeTransactionModel entry;
    entry.referenceType = QString::fromLatin1(c.type);
    entry.journalRef = QString::fromLatin1(c.journal);
    entry.description = QString::fromLatin1(c.description);
    entry.referenceId = QString::fromLatin1(c.referenceId);
    EXPECT_EQ(entryRoute(entry), c.route ? std::optional<QString>(QString::fromLatin1(c.route)) : std::nullopt)
        << c.journal << c.description;
  }
  EXPECT_EQ(entryTime(QDateTime(QDate(2026, 3, 8), QTime(1, 45))), "Mar 08, 2026 • 01:45 AM");
}

TEST(CashAccountTextsTest, AmountsAndWhatPassesAsOne) {
  // The minus goes before the currency code, not between code and figure.
  EXPECT_EQ(money(12500, QStringLiteral("LKR")), "LKR 12,500.00");
  EXPECT_EQ(money(-25000, QStringLiteral("LKR")), "-LKR 25,000.00");
  EXPECT_EQ(money(1250, QStringLiteral("USD")), "USD 1,250.00");
  EXPECT_EQ(plainMoney(25000, QStringLiteral("LKR")), "LKR 25000.00");
  // Zero and negatives are refused as well as non-numbers; 1e999 is well formed but beyond the
  // range of a double, so it must not pass as infinity.
  for (const char* refused : {"0", "-5", "abc", "inf", "-inf", "nan", "1e999", ""}) {
    EXPECT_FALSE(positiveAmount(QString::fromLatin1(refused)).has_value()) << refused;
  }
  EXPECT_EQ(positiveAmount(QStringLiteral(" 12.5 ")), 12.5);
  // An amount equal to the balance does not exceed it; only more does, here by 0.01.
  EXPECT_FALSE(exceeds(82500.5, 82500.5));
  EXPECT_TRUE(exceeds(82500.51, 82500.5));
}

}  // namespace
