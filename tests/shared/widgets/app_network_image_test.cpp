// The network image view against the test back end: relative addresses, the
// fallback, a new address, the run's cache and the business logo's cache.

#include "shared/widgets/app_network_image.h"

#include "core/config/api_config.h"
#include "core/services/business_logo_storage_service.h"
#include "support/test_backend.h"
#include "support/widget_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray appNetworkImagePng(const QColor& color, int width) {
  QImage image(width, 10, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

ScriptedResponse image(const QByteArray& bytes) {
  ScriptedResponse r;
  r.body = bytes.toStdString();
  r.contentType = "image/png";
  return r;
}

class AppNetworkImageTest : public ::testing::Test {
 protected:
  AppNetworkImageTest() {
    ApiConfig::setBaseUrl(backend.baseUrl());
    AppNetworkImage::clearCache();
    BusinessLogoStorageService::clearMemory();
  }

  std::unique_ptr<AppNetworkImage> view(std::optional<QString> address) {
    AppNetworkImage::Options o;
    o.address = std::move(address);
    o.width = 120;
    o.height = 80;
    o.fallback = [](QWidget* parent) { return new QLabel(QStringLiteral("no image"), parent); };
    auto v = std::make_unique<AppNetworkImage>(std::move(o));
    v->show();
    return v;
  }
  static bool settledOn(AppNetworkImage& v, AppNetworkImage::Phase phase) {
    return testui::waitUntil([&] { return v.phase() == phase; }, 10000);
  }

  TestBackend backend;
};

TEST_F(AppNetworkImageTest, RelativeAddressLoadsThenANewAddressReplacesIt) {
  backend.on("GET", "/uploads/a.png", [](const RecordedRequest&) { return image(appNetworkImagePng(Qt::red, 30)); });
  backend.on("GET", "/uploads/b.png", [](const RecordedRequest&) { return image(appNetworkImagePng(Qt::blue, 40)); });
  auto v = view(QStringLiteral("/uploads/a.png"));
  EXPECT_EQ(v->phase(), AppNetworkImage::Phase::loading);
  ASSERT_TRUE(settledOn(*v, AppNetworkImage::Phase::image));
  EXPECT_EQ(v->pixmap().width(), 30);

  v->setAddress(QStringLiteral("uploads/b.png"));
  ASSERT_TRUE(testui::waitUntil([&] { return v->pixmap().width() == 40; }));
  EXPECT_EQ(v->fallbackView(), nullptr);

  // The run keeps the bytes: a second view of the first address asks nothing.
  auto again = view(QStringLiteral("/uploads/a.png"));
  EXPECT_EQ(again->phase(), AppNetworkImage::Phase::image);
  EXPECT_EQ(backend.count("GET", "/uploads/a.png"), 1);
}

TEST_F(AppNetworkImageTest, MissingOrBrokenImagesShowTheFallback) {
  backend.on("GET", "/uploads/text.png", [](const RecordedRequest&) {
    ScriptedResponse r;
    r.body = "not an image";
    r.contentType = "image/png";
    return r;
  });
  for (const std::optional<QString>& address :
       {std::optional<QString>(QStringLiteral("/uploads/missing.png")),
        std::optional<QString>(QStringLiteral("/uploads/text.png")), std::optional<QString>(QStringLiteral("  ")),
        std::optional<QString>()}) {
    auto v = view(address);
    ASSERT_TRUE(settledOn(*v, AppNetworkImage::Phase::fallback)) << address.value_or("none").toStdString();
    ASSERT_NE(v->fallbackView(), nullptr);
    EXPECT_TRUE(v->fallbackView()->isVisible());
  }
}

TEST_F(AppNetworkImageTest, TheBusinessLogoComesFromTheLogoCacheFirst) {
  const QByteArray logo = appNetworkImagePng(Qt::green, 24);
  QCoro::waitFor(BusinessLogoStorageService::saveLogo(logo, QStringLiteral("/uploads/logo.png")));
  auto v = view(QStringLiteral("/uploads/logo.png"));
  ASSERT_TRUE(settledOn(*v, AppNetworkImage::Phase::image));
  EXPECT_EQ(v->pixmap().width(), 24);
}

}  // namespace
