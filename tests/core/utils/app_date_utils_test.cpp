/*
 * Feeds the date helpers texts, QDateTime values, JSON values and empty variants and compares the
 * English texts they return. A fixture swaps the default locale around its tests, so a format that
 * followed the default would show German names. Values with a known zone are moved to Sri Lanka
 * time before their day is taken, while bare dates keep theirs. What cannot be read parses to
 * nothing and formats as an empty string, and the range labels build on that rule.
 */
#include "core/utils/app_date_utils.h"

#include <QJsonValue>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Every case runs under a German default locale: texts stay English.
class AppDateUtilsTest : public ::testing::Test {
 protected:
  // The old default must be read before the new one is set, since QLocale() returns whatever is
  // the default at that moment.
  void SetUp() override {
    m_saved = QLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  }
  // The default locale belongs to the whole process, so leaving the German one in place would
  // change the tests that follow.
  void TearDown() override { QLocale::setDefault(m_saved); }

 private:
  QLocale m_saved;
};

TEST_F(AppDateUtilsTest, FormatsInEnglishWhateverTheSystemLocale) {
  // Without a German default the expectations below would hold for the wrong reason, so the test
  // stops here if the swap did not work.
  ASSERT_EQ(QLocale().language(), QLocale::German);
  // A value in local time is printed with the clock time it carries and is not moved to another
  // zone, so 14:30 stays 02:30 PM on any machine.
  const QDateTime afternoon(QDate(2025, 3, 5), QTime(14, 30), Qt::LocalTime);
  EXPECT_EQ(AppDateUtils::formatDate(afternoon), QStringLiteral("05 Mar 2025"));
  EXPECT_EQ(AppDateUtils::formatDateTime(afternoon), QStringLiteral("05 Mar 2025, 02:30 PM"));
  EXPECT_EQ(AppDateUtils::formatShortDate(afternoon), QStringLiteral("05 Mar"));
  // Five past midnight belongs to hour 12 on the twelve-hour clock, and the day stays the 31st.
  EXPECT_EQ(AppDateUtils::formatDateTime(QDateTime(QDate(2025, 12, 31), QTime(0, 5), Qt::LocalTime)),
            QStringLiteral("31 Dec 2025, 12:05 AM"));
  // A German month name would read "Okt." or "Mai"; these must not.
  EXPECT_EQ(AppDateUtils::formatDate(QDateTime(QDate(2024, 10, 1), QTime(9, 0), Qt::LocalTime)),
            QStringLiteral("01 Oct 2024"));
  EXPECT_EQ(AppDateUtils::formatShortDate(QStringLiteral("2024-05-09")), QStringLiteral("09 May"));
}

TEST_F(AppDateUtilsTest, ReadsBackEndTextsAsSriLankaTimeAndBareDatesUnshifted) {
  // A time without a zone is UTC: 20:00 UTC is 01:30 the next day in Sri Lanka.
  EXPECT_EQ(AppDateUtils::formatDateTime(QStringLiteral("2024-03-01T20:00:00")),
            QStringLiteral("02 Mar 2024, 01:30 AM"));
  EXPECT_EQ(AppDateUtils::formatDateTime(QStringLiteral("2024-03-01T20:00:00.000Z")),
            QStringLiteral("02 Mar 2024, 01:30 AM"));
  // This text already carries the shop's offset, so neither the hour nor the day moves.
  EXPECT_EQ(AppDateUtils::formatDateTime(QStringLiteral("2024-03-01T20:00:00+05:30")),
            QStringLiteral("01 Mar 2024, 08:00 PM"));
  // A UTC date-time value reads the same as its text.
  EXPECT_EQ(AppDateUtils::formatDateTime(QDateTime(QDate(2024, 3, 1), QTime(20, 0), Qt::UTC)),
            QStringLiteral("02 Mar 2024, 01:30 AM"));
  // Spaces around the text are dropped. A bare date has no time to convert, so its day cannot
  // slip.
  EXPECT_EQ(AppDateUtils::formatDate(QStringLiteral("  2024-03-01 ")), QStringLiteral("01 Mar 2024"));
  EXPECT_EQ(AppDateUtils::formatDate(QJsonValue(QStringLiteral("2024-03-01")).toVariant()),
            QStringLiteral("01 Mar 2024"));
}

TEST_F(AppDateUtilsTest, UnreadableValuesGiveNothing) {
  // The words "undefined" and "null" are treated like missing values, and a month 13 is refused,
  // not rolled over into the next year.
  for (const QVariant& v :
       {QVariant(QStringLiteral("undefined")), QVariant(QStringLiteral("null")), QVariant(QStringLiteral("   ")),
        QVariant(QStringLiteral("not a date")), QVariant(), QVariant(QStringLiteral("2024-13-45"))}) {
    EXPECT_FALSE(AppDateUtils::parse(v).has_value()) << v.toString().toStdString();
    EXPECT_EQ(AppDateUtils::formatDate(v), QString()) << v.toString().toStdString();
  }
  EXPECT_FALSE(AppDateUtils::parse(QJsonValue()).has_value());
}

TEST_F(AppDateUtilsTest, PeriodLabels) {
  using S = std::optional<QString>;
  const S none;
  auto s = [](const char* t) { return S(QString::fromUtf8(t)); };
  struct Case {
    // The first pair of dates comes before a second pair that fills in for it. In the "From" case
    // the first start is missing and the first end unreadable, so start2 alone makes the label.
    S key, start, end, start2, end2;
    const char* label;
  } cases[] = {
      {none, s("2025-03-05"), s("2025-03-12"), none, none, "05 \u2013 12 Mar 2025"},
      {none, s("2025-02-28"), s("2025-03-03"), none, none, "28 Feb \u2013 03 Mar 2025"},
      {none, s("2024-12-30"), s("2025-01-02"), none, none, "30 Dec 2024 \u2013 02 Jan 2025"},
      {none, s("2025-03-05"), s("2025-03-05"), none, none, "05 Mar 2025"},
      {none, none, none, none, s("2025-03-05"), "Until 05 Mar 2025"},
      {none, none, s("undefined"), s("2025-03-01"), none, "From 01 Mar 2025"},
      {s("all"), none, none, none, none, "All Time"},
      {s("month"), none, none, none, none, ""},
      {s("all"), s("2025-03-05"), s("2025-03-12"), none, none, "All Time: 05 \u2013 12 Mar 2025"},
      {s("all"), s("2025-03-05"), s("2025-03-05"), none, none, "All Time: 05 Mar 2025"},
      {none, s("2025-03-12"), s("2025-03-05"), none, none, "12 \u2013 05 Mar 2025"},
  };
  // The first date drops what it shares with the second: month and year within a month, only the
  // year across months, nothing across years. Equal dates collapse into one. Reversed dates are
  // kept in the order given, and a key without a known label gives an empty text when there are no
  // dates.
  for (const auto& c : cases) {
    EXPECT_EQ(AppDateUtils::formatDateRange(c.key, c.start, c.end, c.start2, c.end2), QString::fromUtf8(c.label));
  }
}

TEST_F(AppDateUtilsTest, FromToRangeDefaultsToTodayAndNow) {
  const auto [from, to] = AppDateUtils::formatFromToRange(QVariant(), false, QVariant());
  // Today is the shop's (Sri Lanka) day, whatever the machine's.
  const QString today =
      QLocale(QLocale::English)
          .toString(QDateTime::currentDateTimeUtc().addSecs(19800).date(), QStringLiteral("dd MMM yyyy"));
  EXPECT_EQ(from, today);
  EXPECT_EQ(to, today);

  const auto [withTimeFrom, withTimeTo] =
      AppDateUtils::formatFromToRange(QVariant(), true, QStringLiteral("2025-03-05"));
  // With times asked for, a missing start becomes today's midnight. A bare end date is also shown
  // at midnight, not at the end of its day.
  EXPECT_EQ(withTimeFrom, today + QStringLiteral(", 12:00 AM"));
  EXPECT_EQ(withTimeTo, QStringLiteral("05 Mar 2025, 12:00 AM"));
}

TEST(AppDatePattern, AmPmMarkerMapsToQt) {
  EXPECT_EQ(AppDateUtils::qtPattern(QStringLiteral("dd MMM yyyy, hh:mm a")), QStringLiteral("dd MMM yyyy, hh:mm AP"));
  EXPECT_EQ(AppDateUtils::qtPattern(QStringLiteral("h:mm a")), QStringLiteral("h:mm AP"));
  // Letters inside quotes are literal text, so the a in 'at' must not turn into a marker.
  EXPECT_EQ(AppDateUtils::qtPattern(QStringLiteral("'at' hh")), QStringLiteral("'at' hh"));
}

}  // namespace
