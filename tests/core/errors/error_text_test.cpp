#include "core/errors/error_text.h"

#include "core/errors/app_exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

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
  EXPECT_EQ(ErrorText::withoutApiPrefix("ApiException: a ApiException: b"), " a  b");
}

TEST(ErrorTextTest, UserMessageIsTheCarriedMessageOfTheClientErrors) {
  EXPECT_EQ(ErrorText::userMessage(ApiException("Email already in use", 400)), "Email already in use");
  EXPECT_EQ(ErrorText::userMessage(RateLimitedException("Too many requests.", 30)), "Too many requests.");
  EXPECT_EQ(ErrorText::userMessage(std::runtime_error("ApiException: Server busy")), "Server busy");
  EXPECT_EQ(ErrorText::userMessage(std::make_exception_ptr(NetworkException("offline"))), "offline");
  EXPECT_EQ(ErrorText::userMessage(std::exception_ptr()), "Something went wrong");
  EXPECT_EQ(ErrorText::userMessage(std::make_exception_ptr(42)), "Something went wrong");
}

TEST(ErrorTextTest, TextFormOfAFailure) {
  EXPECT_EQ(ErrorText::of(std::make_exception_ptr(ApiException("Server busy"))), "ApiException: Server busy");
  EXPECT_EQ(ErrorText::of(std::make_exception_ptr(42)), "Unknown error");
}

}  // namespace
