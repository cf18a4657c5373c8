/*
 * Pins down the text forms of the client's exception types and shows that the types stay
 * distinguishable behind a base pointer. The text matters because callers cut the type name off it
 * before display, so its exact shape is a contract.
 */
#include "core/errors/app_exception.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// What state holders do before showing an error.
QString stripped(const AppException& e, const QString& prefix) {
  // Removes the prefix, then the blank left after its colon: "ApiException: Invoice not found"
  // becomes " Invoice not found" and then "Invoice not found".
  return e.toString().replace(prefix, QString()).trimmed();
}

TEST(AppExceptionTest, TextFormsStartWithTheTypeName) {
  const ApiException api(QStringLiteral("Invoice not found"), 404);
  const NetworkException network(QStringLiteral("offline"));
  const UnauthorizedException unauthorized(QStringLiteral("Session expired. Please log in again."));
  const RateLimitedException limited(QStringLiteral("Slow down"), 30);

  EXPECT_EQ(api.toString(), QStringLiteral("ApiException: Invoice not found"));
  EXPECT_EQ(network.toString(), QStringLiteral("NetworkException: offline"));
  EXPECT_EQ(unauthorized.toString(), QStringLiteral("UnauthorizedException: Session expired. Please log in again."));
  // The wait is part of the text form only; message() carries the server's words without it.
  EXPECT_EQ(limited.toString(), QStringLiteral("RateLimitedException: Slow down (Retry in 30 seconds)"));
  EXPECT_STREQ(limited.what(), "RateLimitedException: Slow down (Retry in 30 seconds)");
  EXPECT_EQ(limited.retryAfterSeconds(), 30);
  EXPECT_EQ(api.statusCode(), 404);

  EXPECT_EQ(stripped(api, QStringLiteral("ApiException:")), QStringLiteral("Invoice not found"));
}

TEST(AppExceptionTest, TypesAreToldApartWhenCaughtThroughTheBase) {
  const std::unique_ptr<AppException> errors[] = {std::make_unique<ApiException>(QStringLiteral("a")),
                                                  std::make_unique<NetworkException>(QStringLiteral("b")),
                                                  std::make_unique<UnauthorizedException>(QStringLiteral("c")),
                                                  std::make_unique<RateLimitedException>(QStringLiteral("d"), 1)};
  // Each cast that must succeed is matched by others that must fail, so a type deriving from the
  // wrong sibling would show up, such as a rate limit error passing as an unauthorized one.
  EXPECT_NE(dynamic_cast<ApiException*>(errors[0].get()), nullptr);
  EXPECT_EQ(dynamic_cast<ApiException*>(errors[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<NetworkException*>(errors[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<UnauthorizedException*>(errors[2].get()), nullptr);
  EXPECT_EQ(dynamic_cast<UnauthorizedException*>(errors[3].get()), nullptr);
  // what() reflects the dynamic type even when read through the base.
  EXPECT_STREQ(errors[2]->what(), "UnauthorizedException: c");
}

}  // namespace
