/*
 * Checks the helpers that turn a failure into text for the user: removing exception type names,
 * picking the message out of an exception, and cutting long texts. The helpers accept exceptions
 * directly or through an exception_ptr, and fall back to fixed wording when there is no message to
 * take. The length limit is checked on bounded() alone first and then on the other helpers, which
 * must apply it too.
 */
#include "core/errors/error_text.h"

#include "core/errors/app_exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Prefixes are removed repeatedly and anywhere in the text, so "ApiException: NetworkException:
// lost" ends as "lost". The outer blanks are trimmed as well.
TEST(ErrorTextTest, WithoutTypePrefixesStripsTheWholeTypeName) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"ApiException: Server busy", "Server busy"},
      {"ApiException:   Server busy ", "Server busy"},
      {"NetworkException: No Internet connection.", "No Internet connection."},
      {"UnauthorizedException: Session expired.", "Session expired."},
      {"RateLimitedException: Slow down (Retry in 30 seconds)", "Slow down (Retry in 30 seconds)"},
      {"Exception: word ", "word"},
      {"FormatException: bad input", "bad input"},
      {"ApiException: NetworkException: lost", "lost"},
      // Inside a sentence the prefix goes with its blanks.
      {"Failed to share: ApiException: Link down", "Failed to share: Link down"},
      {"Location holds inventory", "Location holds inventory"},
      // Only a word that ends the type name with a colon is a prefix.
      {"Exceptions happen", "Exceptions happen"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorText::withoutTypePrefixes(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
  }
}

TEST(ErrorTextTest, WithoutApiPrefixRemovesOnlyThatPrefixAndKeepsBlanks) {
  EXPECT_EQ(ErrorText::withoutApiPrefix("ApiException: Email taken"), " Email taken");
  EXPECT_EQ(ErrorText::withoutApiPrefix("NetworkException: offline"), "NetworkException: offline");
  // Both prefixes go but no blank does. The blank before the second prefix and the one after it
  // stay, which leaves two between a and b.
  EXPECT_EQ(ErrorText::withoutApiPrefix("ApiException: a ApiException: b"), " a  b");
}

TEST(ErrorTextTest, UserMessageIsTheCarriedMessageOfTheClientErrors) {
  EXPECT_EQ(ErrorText::userMessage(ApiException("Email already in use", 400)), "Email already in use");
  // The carried message is used rather than the text form, so the "(Retry in 30 seconds)" ending
  // does not appear.
  EXPECT_EQ(ErrorText::userMessage(RateLimitedException("Too many requests.", 30)), "Too many requests.");
  EXPECT_EQ(ErrorText::userMessage(std::runtime_error("ApiException: Server busy")), "Server busy");
  EXPECT_EQ(ErrorText::userMessage(std::make_exception_ptr(NetworkException("offline"))), "offline");
  // A null exception_ptr must be caught before any rethrow, since rethrowing null is undefined. A
  // thrown int has no message, so it gets the same wording.
  EXPECT_EQ(ErrorText::userMessage(std::exception_ptr()), "Something went wrong");
  EXPECT_EQ(ErrorText::userMessage(std::make_exception_ptr(42)), "Something went wrong");
}

TEST(ErrorTextTest, TextFormOfAFailure) {
  EXPECT_EQ(ErrorText::of(std::make_exception_ptr(ApiException("Server busy"))), "ApiException: Server busy");
  EXPECT_EQ(ErrorText::of(std::make_exception_ptr(42)), "Unknown error");
}

TEST(ErrorTextTest, ShownTextsAreBoundedAndEndWithAnEllipsis) {
  const QChar ellipsis(0x2026);
  const QString exact(300, QLatin1Char('a'));
  const QString longer = QStringLiteral("Server says: ") + QString(40 * 1024 * 1024, QLatin1Char('b'));
  // A character outside the basic plane where the cut falls: kept whole or left out.
  const QString pair = QString(298, QLatin1Char('c')) + QString::fromUcs4(U"\U0001F600") + QStringLiteral("tail");
  // A text of 300 characters passes unchanged, while the 301 characters of the exact text plus 'z'
  // below are cut.
  EXPECT_EQ(ErrorText::bounded(exact), exact);
  EXPECT_EQ(ErrorText::bounded(QStringLiteral("short")), QStringLiteral("short"));
  for (const QString& text : {longer, exact + QLatin1Char('z'), pair}) {
    const QString shown = ErrorText::bounded(text);
    EXPECT_LE(shown.size(), ErrorText::kMaxShownLength);
    // One short of the limit is allowed for the surrogate pair. With 299 units kept before the
    // ellipsis, the last would be the high half at index 298, so it is dropped and 298 letters
    // plus the ellipsis make 299.
    EXPECT_GE(shown.size(), ErrorText::kMaxShownLength - 1);
    EXPECT_TRUE(shown.endsWith(ellipsis));
    EXPECT_TRUE(text.startsWith(shown.chopped(1)));
    EXPECT_FALSE(shown.at(shown.size() - 2).isHighSurrogate());
  }
  // Every text the holders keep is bounded, whatever the failure carries.
  const std::string huge = "ApiException: " + std::string(5 * 1024 * 1024, 'd');
  for (const QString& kept :
       {ErrorText::userMessage(ApiException(longer)), ErrorText::userMessage(std::runtime_error(huge)),
        ErrorText::of(std::make_exception_ptr(std::runtime_error(huge))),
        ErrorText::withoutApiPrefix(QString::fromStdString(huge)),
        ErrorText::withoutTypePrefixes(QString::fromStdString(huge))}) {
    EXPECT_LE(kept.size(), ErrorText::kMaxShownLength);
    // A lower bound as well, so that a helper answering with little more than the ellipsis does
    // not pass.
    EXPECT_GT(kept.size(), 250);
    EXPECT_TRUE(kept.endsWith(ellipsis));
  }
}

}  // namespace
