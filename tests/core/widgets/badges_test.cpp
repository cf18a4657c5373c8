/*
 * Checks small display widgets (amounts, payment methods, date badges and a network indicator)
 * mainly by the text, colour and size they report, and then draws them together in both themes.
 * The two date badges are linked: PLDateBadge turns its own options into an AppDateBadgeRange, so
 * the range rules are tested on both levels. Most tests are tables in which an empty expected
 * string means that nothing is shown. The network service is a single instance for the process, so
 * what its test sets up can still be in effect for tests that run later.
 */
#include "core/services/network_service.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/global_keys.h"
#include "core/widgets/app_date_badge.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/network_indicator.h"
#include "core/widgets/payment_method_chip.h"
#include "core/widgets/pl_date_badge.h"
#include "support/scripted_reachability.h"
#include "support/text_audit.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Amounts of a million or more in size are cut to whole millions, never rounded up, and a plus
// marks a remainder: 1,999,999 reads "1M+" and 2,500,000 reads "2M+". The sign goes before the
// currency. The full amount moves to the tip, and an amount shown in full, such as 999,999.99, has
// an empty one.
TEST(CompactAmountTextTest, ShortensMillionsAndTipsTheFullAmount) {
  struct Case {
    double amount;
    const char* shown;
    const char* tip;  // empty: no tooltip
  };
  const std::vector<Case> cases = {
      {999999.99, "Rs. 999,999.99", ""},        {1000000, "Rs. 1M", "Rs. 1,000,000.00"},
      {2500000, "Rs. 2M+", "Rs. 2,500,000.00"}, {-3000000, "-Rs. 3M", "-Rs. 3,000,000.00"},
      {1999999, "Rs. 1M+", "Rs. 1,999,999.00"},
  };
  for (const auto& c : cases) {
    CompactAmountText text(c.amount, QStringLiteral("Rs."));
    EXPECT_EQ(text.text(), QString::fromUtf8(c.shown)) << c.amount;
    EXPECT_EQ(text.fullAmountTip(), QString::fromUtf8(c.tip)) << c.amount;
  }
  CompactAmountText big(1000000, QStringLiteral("Rs."));
  big.show();
  // Enter and leave are sent straight to the widget, so the test doesn't depend on where the real
  // mouse pointer is.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(&big, &enter);
  EXPECT_TRUE(big.isTipShown());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&big, &leave);
  EXPECT_FALSE(big.isTipShown());
  CompactAmountText small(10, QStringLiteral("Rs."));
  small.show();
  QApplication::sendEvent(&small, &enter);
  // Nothing was shortened here, so hovering has no fuller text to offer and must not open an empty
  // tip.
  EXPECT_FALSE(small.isTipShown());
}

// Case, outer spaces and the choice between underscore and space don't matter: "  CASH " gives
// "Cash", and both spellings of a bank transfer give one look. A name without its own look keeps
// its words with underscores turned into spaces, and an empty one reads "Unknown".
TEST(PaymentMethodChipTest, KnownMethodsGetTheirLookOthersAreGrey) {
  struct Case {
    const char* method;
    const char* text;
    QColor color;
  };
  const QColor grey(0x9E, 0x9E, 0x9E);
  const std::vector<Case> cases = {
      {"  CASH ", "Cash", QColor(0x4C, 0xAF, 0x50)},
      {"card", "Card", QColor(0x21, 0x96, 0xF3)},
      {"Cheque", "Cheque", QColor(0xFF, 0x98, 0x00)},
      {"BANK_TRANSFER", "Bank Transfer", QColor(0x00, 0x96, 0x88)},
      {"bank transfer", "Bank Transfer", QColor(0x00, 0x96, 0x88)},
      {"bank", "Bank Transfer", QColor(0x00, 0x96, 0x88)},
      // Pay later reads as such whichever wire spelling came in, never "credit" or "PAY_LATER".
      {"credit", "Pay Later", grey},
      {" credit ", "Pay Later", grey},
      {"PAY_LATER", "Pay Later", grey},
      {"mobile_wallet", "mobile wallet", grey},
      {"", "Unknown", grey},
  };
  for (const auto& c : cases) {
    const auto look = PaymentMethodChip::lookFor(QString::fromUtf8(c.method));
    EXPECT_EQ(look.text, QString::fromUtf8(c.text)) << c.method;
    EXPECT_EQ(look.color, c.color) << c.method;
  }
  // An unrecognised method gets the question mark as its icon, besides the grey colour checked
  // above.
  EXPECT_EQ(PaymentMethodChip::lookFor(QStringLiteral("x")).icon, LineIcon::questionCircle);
}

// The period key gives a text of its own only for "all". With another key and no dates the badge
// takes no space, and a prefix alone doesn't bring it back. A start that can't be read as a date
// gives way to fallbackStart.
TEST(AppDateBadgeTest, RangeLabelFallsBackAndEmptyShowsNothing) {
  AppDateBadgeRange all;
  all.period = QStringLiteral("all");
  AppDateBadge allTime(all);
  EXPECT_EQ(allTime.shownTexts(), QStringList{QStringLiteral("All Time")});

  AppDateBadgeRange none;
  none.period = QStringLiteral("month");
  none.prefix = QStringLiteral("Period:");
  AppDateBadge nothing(none);
  // The list still holds one entry, an empty string, so callers shouldn't test for an empty list
  // to find out whether anything is shown.
  EXPECT_EQ(nothing.shownTexts(), QStringList{QString()});
  EXPECT_EQ(nothing.sizeHint(), QSize(0, 0));
  EXPECT_TRUE(nothing.isHidden());

  AppDateBadgeRange fallback;
  fallback.startDate = QStringLiteral("not a date");
  fallback.fallbackStart = QStringLiteral("2025-03-05");
  fallback.endDate = QStringLiteral("2025-03-12");
  fallback.prefix = QStringLiteral("Showing");
  AppDateBadge period(fallback);
  EXPECT_EQ(period.shownTexts(), QStringList{QStringLiteral("Showing ") +
                                             AppDateUtils::formatDateRange(std::nullopt, QStringLiteral("2025-03-05"),
                                                                           QStringLiteral("2025-03-12"))});
  // The expected text above comes from the formatter itself, so this line pins the result by hand:
  // the 05 can only come from the fallback start, 2025-03-05.
  EXPECT_TRUE(period.shownTexts().first().startsWith(QStringLiteral("Showing 05")));
}

// startDate and endDate win over dateFrom and dateTo, which step in when the first pair is absent
// or unreadable. The text then leaves out what both ends share: one month gives "05 – 12 Mar
// 2025", one year gives "05 Feb – 12 Mar 2025", and different years are written in full on both
// sides.
TEST(PLDateBadgeTest, ReportedDatesWinAndTheRangeReadsByItsSpan) {
  struct Case {
    const char* name;
    PLDateBadgeOptions options;
    const char* shown;  // empty: no pill at all
  };
  // Fills only the first pair of dates and the period key. The other options keep their defaults,
  // so each case below sets just the one it is about.
  const auto with = [](std::optional<QString> start, std::optional<QString> end, std::optional<QString> period = {}) {
    PLDateBadgeOptions o;
    o.startDate = std::move(start);
    o.endDate = std::move(end);
    o.periodKey = std::move(period);
    return o;
  };
  // Each end falls back by itself: "soon" is no date, so the start becomes 1 March from dateFrom,
  // while the readable end, 20 March, stays.
  PLDateBadgeOptions unreadable = with(QStringLiteral("soon"), QStringLiteral("2025-03-20"));
  unreadable.dateFrom = QStringLiteral("2025-03-01");
  // All four dates are readable and the pairs lie in different months, so the result shows which
  // pair was used: March, not February.
  PLDateBadgeOptions reported = with(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31"));
  reported.dateFrom = QStringLiteral("2025-02-01");
  reported.dateTo = QStringLiteral("2025-02-28");
  // The key "custom" adds no words of its own; the text comes from the dates alone.
  PLDateBadgeOptions asked = with(std::nullopt, std::nullopt, QStringLiteral("custom"));
  asked.dateFrom = QStringLiteral("2025-02-01");
  asked.dateTo = QStringLiteral("2025-02-28");
  PLDateBadgeOptions labelled = with(QStringLiteral("2025-03-05"), QStringLiteral("2025-03-12"));
  labelled.label = QStringLiteral("Range:");
  const std::vector<Case> cases = {
      {"no dates, all time", with(std::nullopt, std::nullopt, QStringLiteral("all")), "All Time"},
      {"no dates, another key", with(std::nullopt, std::nullopt, QStringLiteral("this_month")), ""},
      {"only an end", with(std::nullopt, QStringLiteral("2025-03-12")), "Until 12 Mar 2025"},
      {"only a start", with(QStringLiteral("2025-03-05"), std::nullopt), "From 05 Mar 2025"},
      {"one day", with(QStringLiteral("2025-03-05"), QStringLiteral("2025-03-05")), "05 Mar 2025"},
      {"one month", with(QStringLiteral("2025-03-05"), QStringLiteral("2025-03-12")), "05 \u2013 12 Mar 2025"},
      {"one year", with(QStringLiteral("2025-02-05"), QStringLiteral("2025-03-12")), "05 Feb \u2013 12 Mar 2025"},
      {"across years", with(QStringLiteral("2024-12-29"), QStringLiteral("2025-01-04")),
       "29 Dec 2024 \u2013 04 Jan 2025"},
      {"all time with dates", with(QStringLiteral("2025-03-05"), QStringLiteral("2025-03-12"), QStringLiteral("all")),
       "All Time: 05 \u2013 12 Mar 2025"},
      {"an unreadable start takes the asked one", unreadable, "01 \u2013 20 Mar 2025"},
      {"reported dates over asked ones", reported, "01 \u2013 31 Mar 2025"},
      {"asked dates alone", asked, "01 \u2013 28 Feb 2025"},
      {"a label and one space", labelled, "Range: 05 \u2013 12 Mar 2025"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PLDateBadge badge(c.options);
    EXPECT_EQ(badge.type(), BadgeType::range);
    // The dashes in the table are beyond ASCII, so the strings are read as UTF-8; reading them as
    // Latin-1 would split each dash into several characters.
    const QString shown = QString::fromUtf8(c.shown);
    EXPECT_EQ(badge.shownTexts(), QStringList{shown});
    if (shown.isEmpty()) {
      EXPECT_EQ(badge.sizeHint(), QSize(0, 0));
      EXPECT_TRUE(badge.isHidden());
    } else {
      // A screen reader has to get the same words as the eye, label and "All Time" included.
      EXPECT_EQ(badge.accessibleName(), shown);
      EXPECT_GT(badge.sizeHint().width(), 0);
    }
  }
  // The sizes and inset reach the badge unchanged; none gives 8 across, 3 down.
  PLDateBadgeOptions sized = with(QStringLiteral("2025-03-05"), QStringLiteral("2025-03-12"));
  sized.fontSize = 9.5;
  sized.iconSize = 10.5;
  sized.accentColor = QColor(0x10, 0xB9, 0x81);
  const AppDateBadgeRange range = PLDateBadge::rangeOptions(sized);
  EXPECT_EQ(range.fontSize, 9.5);
  EXPECT_EQ(range.iconSize, 10.5);
  // The accent travels under another name: accentColor here becomes color in the badge's own
  // options.
  EXPECT_EQ(range.color, sized.accentColor);
  // The temporary badge lives until the end of the statement, so its layout can still be read in
  // the comparison.
  EXPECT_EQ(PLDateBadge(sized).layout()->contentsMargins(), QMargins(8, 3, 8, 3));
  sized.inset = QMargins(6, 2, 6, 2);
  EXPECT_EQ(PLDateBadge(sized).layout()->contentsMargins(), QMargins(6, 2, 6, 2));
}

// With neither end given, the badge runs from today's midnight to the present moment and shows two
// texts instead of one.
TEST(AppDateBadgeTest, FromToDefaultsToTodayAndNow) {
  AppDateBadgeFromTo o;
  o.showTime = true;
  AppDateBadge badge(o);
  // Read after the badge was built, so it can be slightly later than the moment the badge itself
  // used.
  const QDateTime now = QDateTime::currentDateTime();
  const QString start =
      AppDateUtils::formatWith(QDateTime(now.date(), QTime(0, 0)), QStringLiteral("dd MMM yyyy, hh:mm a"));
  ASSERT_EQ(badge.shownTexts().size(), 2);
  EXPECT_EQ(badge.shownTexts()[0], QStringLiteral("From: ") + start);
  // Only the date is compared, since the minute may change between building the badge and reading
  // the clock. The start is a fixed midnight and can be compared in full.
  EXPECT_TRUE(badge.shownTexts()[1].startsWith(QStringLiteral("To: ") +
                                               AppDateUtils::formatWith(now, QStringLiteral("dd MMM yyyy"))));
  EXPECT_EQ(badge.type(), BadgeType::fromTo);
}

// An indicator has to be right from the moment it is built, not only after the next change, so the
// flag is set to offline before the first one exists.
TEST(NetworkIndicatorTest, StartsFromTheCurrentFlagAndFollowsTheStream) {
  auto checker = std::make_shared<testenv::ScriptedChecker>();
  ScaffoldMessengerKey key;
  // The test keeps its own pointer to the checker, through which it later plays the part of the
  // network.
  NetworkService::instance().initialize(key, checker);
  checker->report(false);
  NetworkIndicator offline;
  EXPECT_FALSE(offline.isOnline());
  EXPECT_EQ(offline.accessibleName(), QStringLiteral("Offline"));
  checker->report(true);
  EXPECT_TRUE(offline.isOnline());
  { NetworkIndicator gone; }
  // Had the indicator destroyed above stayed subscribed, this report would be delivered to an
  // object that no longer exists.
  checker->report(false);  // a removed indicator no longer listens
  EXPECT_FALSE(offline.isOnline());
}

// Puts the badges, chips, amounts and indicator on one page per theme, saves a picture and then
// checks what can be read from the widgets without looking at it.
TEST(BadgesLookTest, ScreenshotsInBothThemes) {
  for (bool dark : {false, true}) {
    // The width of 520 has to match the one the theme is requested for further down, because the
    // themes are made for a width. The widgets get h as their parent, which owns them.
    auto host = widgettest::themedHost(dark, QSize(520, 300), [&](QWidget* h, QVBoxLayout* layout) {
      AppDateBadgeFromTo fromTo;
      fromTo.from = QStringLiteral("2025-03-05T08:30:00");
      fromTo.to = QStringLiteral("2025-03-12T18:00:00");
      fromTo.showTime = true;
      fromTo.isDark = dark;
      auto* a = new AppDateBadge(fromTo, h);
      layout->addWidget(a, 0, Qt::AlignLeft);
      AppDateBadgeRange range;
      range.startDate = QStringLiteral("2025-03-05");
      range.endDate = QStringLiteral("2025-03-12");
      range.isDark = dark;
      layout->addWidget(new AppDateBadge(range, h), 0, Qt::AlignLeft);
      // The same options struct is used again, so whatever isn't changed carries over. The dates
      // have to be cleared for this badge to show the plain "All Time" text.
      range.color = QColor(0x16, 0xA3, 0x4A);
      range.period = QStringLiteral("all");
      range.startDate.reset();
      range.endDate.reset();
      layout->addWidget(new AppDateBadge(range, h), 0, Qt::AlignLeft);
      PLDateBadgeOptions pl;
      pl.startDate = QStringLiteral("2025-03-01");
      pl.endDate = QStringLiteral("2025-03-31");
      pl.label = QStringLiteral("Range:");
      pl.isDark = dark;
      pl.fontSize = 9.5;
      pl.iconSize = 10.5;
      layout->addWidget(new PLDateBadge(pl, h), 0, Qt::AlignLeft);
      // The label goes, but the smaller font and icon sizes set above still apply to this second
      // badge, which adds its own accent and inset.
      pl.label.reset();
      pl.accentColor = QColor(0xEF, 0x44, 0x44);
      pl.inset = QMargins(6, 2, 6, 2);
      layout->addWidget(new PLDateBadge(pl, h), 0, Qt::AlignLeft);
      auto* chips = new QHBoxLayout();
      for (const char* m : {"cash", "card", "cheque", "bank_transfer", "voucher"}) {
        chips->addWidget(new PaymentMethodChip(QString::fromLatin1(m), dark, h));
      }
      chips->addStretch(1);
      layout->addLayout(chips);
      TextStyle amount = AppTextStyles::h2(dark);
      // One amount above a million and one below it, so that the picture shows both the shortened
      // and the full form.
      layout->addWidget(new CompactAmountText(2500000, QStringLiteral("Rs."), amount, std::nullopt, h));
      layout->addWidget(new CompactAmountText(125000.5, QStringLiteral("Rs."), amount, std::nullopt, h));
      auto* net = new QHBoxLayout();
      net->addWidget(new NetworkIndicator(h));
      net->addStretch(1);
      layout->addLayout(net);
    });
    widgettest::shoot(host.get(), QStringLiteral("badges"), dark);
    // What the picture shows: the page colour of the theme, the shortened amounts,
    // and no text cut off.
    const ThemeData theme = dark ? AppTheme::darkThemeForWidth(520) : AppTheme::lightThemeForWidth(520);
    EXPECT_EQ(textaudit::backgroundBehind(host.get()), theme.scaffoldBackground) << dark;
    const QList<CompactAmountText*> amounts = host->findChildren<CompactAmountText*>();
    // The count is asserted before the list is indexed. Siblings are found in the order they were
    // added, so the first entry is the 2,500,000 one.
    ASSERT_EQ(amounts.size(), 2);
    EXPECT_EQ(amounts[0]->text(), QStringLiteral("Rs. 2M+"));
    EXPECT_EQ(amounts[1]->text(), QStringLiteral("Rs. 125,000.50"));
    EXPECT_EQ(host->findChildren<PaymentMethodChip*>().size(), 5);
    // On failure the message lists the texts that were cut off, which saves searching the picture
    // for them.
    EXPECT_TRUE(textaudit::clippedTexts(host.get()).isEmpty())
        << textaudit::describe(textaudit::clippedTexts(host.get())).toStdString();
  }
}

}  // namespace
