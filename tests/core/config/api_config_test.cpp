/*
 * Checks that record ids are percent-encoded when request paths are built from them, and that the
 * base URL is taken from the environment before the build-time default. The path test is a plain
 * table of built and expected strings. The base URL test changes process-wide state, so it sets or
 * clears the variable before each initialize() and clears it again at the end.
 */
#include "core/config/api_config.h"

#include <gtest/gtest.h>

namespace {

// Reserved characters are the point here. In "x?y=1#z" a bare '?' would start a query and a bare
// '#' a fragment, so the id must come out as x%3Fy%3D1%23z. In "../admin" only the slash is
// encoded, which is enough to keep it one segment.
TEST(ApiConfigTest, PathBuildersEncodeEachIdAsOneSegment) {
  struct Case {
    QString path;
    QString expected;
  };
  const Case cases[] = {
      {ApiConfig::locationStock(QStringLiteral("abc")), QStringLiteral("/api/v1/locations/abc/stock")},
      {ApiConfig::locationStock(QStringLiteral("a/b")), QStringLiteral("/api/v1/locations/a%2Fb/stock")},
      {ApiConfig::locationDetail(QStringLiteral("x?y=1#z")), QStringLiteral("/api/v1/locations/x%3Fy%3D1%23z")},
      {ApiConfig::businessDetail(QStringLiteral("../admin")), QStringLiteral("/api/v1/business/..%2Fadmin")},
      {ApiConfig::updatePdfSettings(QStringLiteral("b1")), QStringLiteral("/api/v1/business/b1/pdf-settings")},
      {ApiConfig::updateRepairConfig(QStringLiteral("b1")), QStringLiteral("/api/v1/business/b1/repair-config")},
      {ApiConfig::pdfTemplateDetail(QStringLiteral("t 1")), QStringLiteral("/api/v1/pdf-templates/t%201")},
      {ApiConfig::employeeDetail(QStringLiteral("e1")), QStringLiteral("/api/v1/employees/e1")},
      {ApiConfig::locationDefault(QStringLiteral("l1")), QStringLiteral("/api/v1/locations/l1/default")},
      {ApiConfig::readNotification(QStringLiteral("n1")), QStringLiteral("/api/v1/notification/n1/read")},
      {ApiConfig::stockTransferDetail(QStringLiteral("s1")), QStringLiteral("/api/v1/stock-transfers/s1")},
      {ApiConfig::stockTransferDispatch(QStringLiteral("s1")), QStringLiteral("/api/v1/stock-transfers/s1/dispatch")},
      {ApiConfig::stockTransferConfirmTransit(QStringLiteral("s1")),
       QStringLiteral("/api/v1/stock-transfers/s1/confirm-transit")},
      {ApiConfig::stockTransferReceive(QStringLiteral("s1")), QStringLiteral("/api/v1/stock-transfers/s1/receive")},
      {ApiConfig::stockTransferCancel(QStringLiteral("s1")), QStringLiteral("/api/v1/stock-transfers/s1/cancel")},
      {ApiConfig::path({QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("invoices"),
                        QStringLiteral("in/v 7"), QStringLiteral("payments")}),
       QStringLiteral("/api/v1/invoices/in%2Fv%207/payments")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.path, c.expected);
}

TEST(ApiConfigTest, BaseUrlComesFromTheEnvironmentElseTheBuild) {
  qunsetenv("KAVORI_API_BASE_URL");
  QCoro::waitFor(ApiConfig::initialize());
  EXPECT_EQ(ApiConfig::baseUrl(), QStringLiteral(KAVORI_DEFAULT_API_BASE_URL));

  // The trailing slash has to go: the built paths start with one, so joining the two would give a
  // double slash.
  qputenv("KAVORI_API_BASE_URL", "http://127.0.0.1:4567/");
  QCoro::waitFor(ApiConfig::initialize());
  EXPECT_EQ(ApiConfig::baseUrl(), QStringLiteral("http://127.0.0.1:4567"));
  qunsetenv("KAVORI_API_BASE_URL");
}

}  // namespace
