/*
 * Pins how amounts of money become text and whole cents. Tables of amounts and expected texts
 * cover grouping, symbols and the short form for millions, and two sweeps compare the results with
 * QString::number over many values. The rule that ties the tests together is that rounding follows
 * the exact binary value of the double, so the cents of an amount are the cents its two-decimal
 * text shows. The random sweep uses a fixed seed and therefore repeats the same amounts on each
 * run.
 */
#include "core/utils/currency_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

struct NumberCase {
  double number;
  const char* text;
};

TEST(CurrencyUtils, FormatNumberRoundsTheExactBinaryValueAndGroups) {
  // 1.005 and 2.675 look like ties but are stored just below them, so they round down, while 0.125
  // is an exact tie and rounds away from zero. -0.001 keeps its sign as "-0.00". 1e60 prints the
  // digits of the nearest double, not a one followed by zeros.
  const NumberCase cases[] = {
      {1234567.891, "1,234,567.89"},
      {0.125, "0.13"},
      {2.675, "2.67"},
      {1.005, "1.00"},
      {0, "0.00"},
      {999, "999.00"},
      {1000, "1,000.00"},
      {-1234.5, "-1,234.50"},
      {-0.001, "-0.00"},
      {100000, "100,000.00"},
      {12.3456, "12.35"},
      {999999.995, "999,999.99"},
      {999.995, "1,000.00"},  // just above the tie: the carry reaches a new group
      {-0.005, "-0.01"},
      {1e20, "100,000,000,000,000,000,000.00"},
      {1e60, "999,999,999,999,999,949,387,135,297,074,018,866,963,645,011,013,410,073,083,904.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CurrencyUtils::formatNumber(c.number), QString::fromUtf8(c.text)) << c.number;
    EXPECT_EQ(CurrencyNumExt::toCurrencyFormat(c.number), QString::fromUtf8(c.text)) << c.number;
  }
}

// The grouping of QString::number's own rounding, the text formatNumber gives.
TEST(CurrencyUtils, FormatNumberAgreesWithQtsRoundingOverManyAmounts) {
  // A second, simpler grouping serves as the reference. The sign is taken off first, or "-123"
  // would count as four characters and become "-,123".
  const auto grouped = [](double number) {
    const QString text = QString::number(number, 'f', 2);
    const bool negative = text.startsWith(QLatin1Char('-'));
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString digits = text.mid(negative ? 1 : 0, point - (negative ? 1 : 0));
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
      // A comma goes before a digit when the digits left, itself included, are a multiple of
      // three. In 1234567 that is at index 1 (six left) and index 4 (three left), giving
      // 1,234,567.
      if (i > 0 && (digits.size() - i) % 3 == 0) out += QLatin1Char(',');
      out += digits.at(i);
    }
    return (negative ? QStringLiteral("-") : QString()) + out + text.mid(point);
  };
  // Every thousandth around zero (the ties among them), then amounts of every size.
  for (int i = -300000; i <= 300000; i += 7) {
    // The step of 7 shares no factor with 10, so the last digit of i runs through all ten values.
    // Half cents, where it is 5, are therefore among the amounts.
    const double number = i / 1000.0;
    if (number == 0) continue;
    ASSERT_EQ(CurrencyUtils::formatNumber(number), grouped(number)) << number;
  }
  // Multiplying by -1.37 flips the sign at each step and grows the size from about a
  // ten-thousandth to more than 1e50, so short and very long digit groups of both signs are
  // compared.
  double number = 0.000123;
  for (int i = 0; i < 400; ++i, number *= -1.37)
    ASSERT_EQ(CurrencyUtils::formatNumber(number), grouped(number)) << number;
}

struct DisplayCase {
  double number;
  const char* symbol;
  const char* text;
};

TEST(CurrencyUtils, AmountsWithSymbolCarrySignBeforeTheSymbol) {
  // -0.001 keeps its minus although its digits round to zero, but negative zero is shown without
  // one. A blank stands between symbol and digits.
  const DisplayCase cases[] = {
      {-1500, "Rs.", "-Rs. 1,500.00"},      {-0.001, "Rs.", "-Rs. 0.00"},   {-0.0, "Rs.", "Rs. 0.00"},
      {1234567.891, "$", "$ 1,234,567.89"}, {10, "\u20AC", "\u20AC 10.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CurrencyNumExt::toCurrencyDisplay(c.number, QString::fromUtf8(c.symbol)), QString::fromUtf8(c.text));
  }
}

TEST(CurrencyUtils, CompactAmountsShowWholeMillions) {
  // Millions are cut, not rounded, and "+" marks a remainder: 2,500,000 gives 2M+, and 1,000,000.5
  // gives 1M+ for half a unit. Below one million the full two-decimal text is used, so 999,999.99
  // does not become 1M.
  const DisplayCase cases[] = {
      {3000000, "Rs.", "Rs. 3M"},    {2500000, "Rs.", "Rs. 2M+"},          {-1200000, "Rs.", "-Rs. 1M+"},
      {1000000.5, "Rs.", "Rs. 1M+"}, {999999.99, "Rs.", "Rs. 999,999.99"}, {-2000000, "$", "-$ 2M"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CurrencyNumExt::toCompactCurrencyDisplay(c.number, QString::fromUtf8(c.symbol)),
              QString::fromUtf8(c.text));
  }
}

TEST(CurrencyUtils, SymbolsByCodeAndTheFallbacks) {
  EXPECT_EQ(CurrencyUtils::getSymbol(QStringLiteral("lkr")), QStringLiteral("Rs."));
  EXPECT_EQ(CurrencyUtils::getSymbol(QStringLiteral("LKR ")), QStringLiteral("Rs."));
  EXPECT_EQ(CurrencyUtils::getSymbol(QStringLiteral("xyz")), QStringLiteral("XYZ"));
  // The lookup ignores outer blanks, as "LKR " above shows, but an unknown code comes back as it
  // was given, only in capitals, with its blanks kept.
  EXPECT_EQ(CurrencyUtils::getSymbol(QStringLiteral(" xyz ")), QStringLiteral(" XYZ "));
  EXPECT_EQ(CurrencyUtils::getSymbol(QStringLiteral("AED")), QString::fromUtf8("\u062F.\u0625"));
  EXPECT_EQ(CurrencyUtils::getSymbol(QStringLiteral("CNH")), QString::fromUtf8("\u00A5"));

  EXPECT_EQ(CurrencyUtils::format(10, QStringLiteral("usd")), QStringLiteral("$ 10.00"));
  EXPECT_EQ(CurrencyUtils::format(-99.5, QStringLiteral("GBP")), QString::fromUtf8("-\u00A3 99.50"));
  EXPECT_EQ(CurrencyUtils::format(5, QStringLiteral("NOK")), QStringLiteral("NOK 5.00"));
  // format takes a currency code and looks up the symbol, while formatCurrency takes the symbol
  // itself. An empty symbol falls back to "Rs.".
  EXPECT_EQ(CurrencyUtils::formatCurrency(50, QString()), QStringLiteral("Rs. 50.00"));
  EXPECT_EQ(CurrencyUtils::formatCurrency(50, QStringLiteral("RM")), QStringLiteral("RM 50.00"));
}

TEST(CurrencyUtils, CatalogueHoldsSeventeenCurrenciesWithFlags) {
  const auto& list = CurrencyUtils::supportedCurrencies();
  ASSERT_EQ(list.size(), 17);
  EXPECT_EQ(list.first().code, QStringLiteral("USD"));
  // The position counts as well as the content: the list order is pinned at both ends and at
  // indexes 1 and 3.
  EXPECT_EQ(list.at(3), (CurrencyInfo{QStringLiteral("LKR"), QStringLiteral("Rs."), QStringLiteral("Sri Lankan Rupee"),
                                      QString::fromUtf8("\U0001F1F1\U0001F1F0")}));
  EXPECT_EQ(list.at(1).flag, QString::fromUtf8("\U0001F1EA\U0001F1FA"));  // EU
  EXPECT_EQ(list.last().code, QStringLiteral("SAR"));
  EXPECT_EQ(list.last().symbol, QString::fromUtf8("\uFDFC"));
}

TEST(CurrencyUtils, CentsAreTheCentsOfTheShownTwoDecimalText) {
  // Every amount's cents read back from its two-decimal text, over amounts that
  // sit on, just under and just over half cents and a spread of sizes.
  std::mt19937_64 rng(7);
  // The numbers are thousandths of a unit, so amounts reach two thousand million either way.
  std::uniform_int_distribution<qint64> mills(-2'000'000'000'000, 2'000'000'000'000);
  // Dropping the sign and the point leaves the cents: "-12.35" becomes 1235 and then -1235.
  // "-0.00" gives plain 0, since integers have no negative zero.
  auto textCents = [](double amount) {
    QString fixed = QString::number(amount, 'f', 2);
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    fixed.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    return negative ? -fixed.toLongLong() : fixed.toLongLong();
  };
  for (int i = 0; i < 200'000; ++i) {
    // The shift shrinks the number by up to 39 bits, which takes the largest, 2,000,000,000,000,
    // down to 3, so small amounts are tried as often as large ones.
    const qint64 m = mills(rng) >> (i % 40);
    // Each number gives four amounts: the thousandths themselves, the nearest double on the side
    // of zero, the next double upwards, and a whole amount plus 0.005. The neighbours show whether
    // rounding is decided by the last bit.
    for (const double amount : {double(m) / 1000.0, std::nextafter(double(m) / 1000.0, 0.0),
                                std::nextafter(double(m) / 1000.0, 1e300), double(m) + 0.5 / 100.0}) {
      // Seventeen significant digits identify a double uniquely, so a failing amount can be
      // reproduced from the message.
      ASSERT_EQ(CurrencyUtils::toCents(amount), textCents(amount)) << qPrintable(QString::number(amount, 'g', 17));
    }
  }
}

TEST(CurrencyUtils, WholeCentsMakeSumsAndDifferencesExact) {
  // In doubles 1000.10 - 1000.09 is 0.0099999... and 100.10 + 200.20 is 300.2999...
  EXPECT_EQ(CurrencyUtils::toCents(1000.10) - CurrencyUtils::toCents(1000.09), 1);
  // The sum is made in integers, 10010 + 20020 = 30030, so it can be compared with == where the
  // doubles could not.
  EXPECT_EQ(CurrencyUtils::toCents(100.10) + CurrencyUtils::toCents(200.20), CurrencyUtils::toCents(300.30));
  EXPECT_EQ(CurrencyUtils::toCents(-15.5), -1550);
  EXPECT_EQ(CurrencyUtils::toCents(0.125), 13);  // rounded as the amount is shown
  EXPECT_EQ(CurrencyUtils::toCents(10000.004), 1000000);
  EXPECT_EQ(CurrencyUtils::toCents(1500000), 150000000);
  EXPECT_EQ(CurrencyUtils::toCents(std::nan("")), 0);
  // Amounts whose binary value lies just under a half cent round down, as shown.
  EXPECT_EQ(CurrencyUtils::toCents(2.675), 267);
  EXPECT_EQ(CurrencyUtils::toCents(-2.675), -267);
  EXPECT_EQ(CurrencyUtils::toCents(1.005), 100);
  EXPECT_EQ(CurrencyUtils::toCents(-0.125), -13);
  EXPECT_EQ(CurrencyUtils::toCents(-0.001), 0);
  // 1e17 would be 1e19 cents, more than a signed 64-bit integer holds (about 9.22e18). It gives 0,
  // as NaN does.
  EXPECT_EQ(CurrencyUtils::toCents(1e17), 0);  // beyond what cents can count
  // The comparison is exact, so fromCents has to give the same double as the literal -0.01, not
  // merely a close one.
  EXPECT_EQ(CurrencyUtils::fromCents(-1), -0.01);
  EXPECT_EQ(CurrencyUtils::fromCents(435000), 4350.0);
}

// Only whole values gain ".0". The others keep their short text, so 0.1 does not spell out the
// digits of its binary value.
TEST(NumberText, WholeDoublesKeepPointZero) {
  EXPECT_EQ(NumberText::keepingPointZero(15.0), QStringLiteral("15.0"));
  EXPECT_EQ(NumberText::keepingPointZero(-3.0), QStringLiteral("-3.0"));
  EXPECT_EQ(NumberText::keepingPointZero(2.5), QStringLiteral("2.5"));
  EXPECT_EQ(NumberText::keepingPointZero(0.1), QStringLiteral("0.1"));
}

}  // namespace
