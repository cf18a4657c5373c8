// The network image view against the test back end: relative and absolute
// addresses, the fallback, a new address, the run's byte cache (by resolved
// address, served in the first frame, emptied at sign-out), the business logo's
// cache and its copy offline, and a late answer of an older address.

#include "shared/widgets/app_network_image.h"

#include "core/config/api_config.h"
#include "core/providers/sign_out_notice.h"
#include "core/services/business_logo_storage_service.h"
#include "support/log_capture.h"
#include "support/reply_gate.h"
#include "support/test_backend.h"
#include "support/widget_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The tests tell pictures apart by width alone, so each address in a test needs its own width; the
// height is 10 throughout.
QByteArray appNetworkImagePng(const QColor& color, int width) {
  QImage image(width, 10, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // QImage::save needs a device open for writing; the buffer writes straight into the array that
  // is returned.
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The conversion goes by length, so the zero bytes inside a PNG do not cut the body short.
ScriptedResponse image(const QByteArray& bytes) {
  ScriptedResponse r;
  r.body = bytes.toStdString();
  r.contentType = "image/png";
  return r;
}

// Each test has its own back end, but the base address, the byte cache and the logo memory are
// static and outlive a test, so the constructor sets them afresh.
class AppNetworkImageTest : public ::testing::Test {
 protected:
  AppNetworkImageTest() {
    ApiConfig::setBaseUrl(backend.baseUrl());
    // Without this, a picture kept by an earlier test could answer a request and spoil the request
    // counts and cache sizes checked below.
    AppNetworkImage::clearCache();
    BusinessLogoStorageService::clearMemory();
  }

  // Shows the view and returns without waiting for the network. A phase read straight after this
  // call is therefore that of the first frame; anything later has to be waited for.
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
  // Gives false when the phase is not reached within the limit, so callers assert on it before
  // reading the pixmap or the fallback.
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
  // Waits for the width and not for the phase, since the phase may already read image from the
  // first address.
  ASSERT_TRUE(testui::waitUntil([&] { return v->pixmap().width() == 40; }));
  EXPECT_EQ(v->fallbackView(), nullptr);

  // The run keeps the bytes: a second view of the first address asks nothing.
  auto again = view(QStringLiteral("/uploads/a.png"));
  // Read without waiting: the view has to be filled from the cache while it is being set up.
  EXPECT_EQ(again->phase(), AppNetworkImage::Phase::image);
  EXPECT_EQ(backend.count("GET", "/uploads/a.png"), 1);
}

TEST_F(AppNetworkImageTest, MissingOrBrokenImagesShowTheFallback) {
  // The content type claims a picture, but the bytes cannot be decoded, so success by status and
  // header is not enough.
  backend.on("GET", "/uploads/text.png", [](const RecordedRequest&) {
    ScriptedResponse r;
    r.body = "not an image";
    r.contentType = "image/png";
    return r;
  });
  // Four ways to have no picture: an address with no handler, a body that is no image, blanks, and
  // no address at all. The last one relies on no logo being kept, since a view without an address
  // can show that logo.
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
  // No handler answers for this address on the back end, so a picture of width 24 can have come
  // from the saved logo and nowhere else.
  QCoro::waitFor(BusinessLogoStorageService::saveLogo(logo, QStringLiteral("/uploads/logo.png")));
  auto v = view(QStringLiteral("/uploads/logo.png"));
  ASSERT_TRUE(settledOn(*v, AppNetworkImage::Phase::image));
  EXPECT_EQ(v->pixmap().width(), 24);
}

TEST_F(AppNetworkImageTest, AbsoluteAddressesGoAsTheyStandWithOnlyTheImageAccept) {
  backend.on("GET", "/files/abs.png", [](const RecordedRequest&) { return image(appNetworkImagePng(Qt::red, 12)); });
  const QString absolute = backend.baseUrl() + QStringLiteral("/files/abs.png");
  auto v = view(absolute);
  ASSERT_TRUE(settledOn(*v, AppNetworkImage::Phase::image));
  const auto sent = backend.requestsTo("GET", "/files/abs.png");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.front().header("accept"), QStringLiteral("image/*"));
  // The address points at the app's own back end, and still neither the session nor the location
  // goes along with an image request.
  EXPECT_FALSE(sent.front().hasHeader("authorization"));
  EXPECT_FALSE(sent.front().hasHeader("x-location-id"));
  // The key is the resolved address, so the relative spellings below find the same entry.
  EXPECT_TRUE(AppNetworkImage::isCached(absolute));

  // A relative path joins the base address with exactly one "/": both spellings
  // are one cache entry.
  EXPECT_EQ(AppNetworkImage::resolveUrl(QStringLiteral("files/abs.png")), absolute);
  EXPECT_EQ(AppNetworkImage::resolveUrl(QStringLiteral("/files/abs.png")), absolute);
  // No address resolves to nothing, not to the bare base address.
  EXPECT_EQ(AppNetworkImage::resolveUrl(QString()), std::nullopt);

  // A second view is drawn in its first frame: no request, no ring.
  auto again = view(QStringLiteral("files/abs.png"));
  EXPECT_EQ(again->phase(), AppNetworkImage::Phase::image);
  EXPECT_FALSE(again->showsRing());
  EXPECT_EQ(backend.count("GET", "/files/abs.png"), 1);
}

TEST_F(AppNetworkImageTest, FailuresAreLoggedEmptyBodiesCacheNothingAndAddressesComeBackFromTheCache) {
  backend.on("GET", "/uploads/empty.png", [](const RecordedRequest&) { return image(QByteArray()); });
  backend.on("GET", "/uploads/a.png", [](const RecordedRequest&) { return image(appNetworkImagePng(Qt::red, 30)); });
  backend.on("GET", "/uploads/b.png", [](const RecordedRequest&) { return image(appNetworkImagePng(Qt::blue, 40)); });
  auto empty = view(QStringLiteral("/uploads/empty.png"));
  ASSERT_TRUE(settledOn(*empty, AppNetworkImage::Phase::fallback));
  // The exact zero works because the fixture emptied the cache first; an empty body answered with
  // success must not become an entry.
  EXPECT_EQ(AppNetworkImage::cacheSize(), 0);

  // Starts after the empty picture has settled, so the log holds the failing load that follows.
  // The search below allows for other lines around the expected one.
  LogCapture log(true);
  auto missing = view(QStringLiteral("/uploads/none.png"));
  ASSERT_TRUE(settledOn(*missing, AppNetworkImage::Phase::fallback));
  const QString line = QStringLiteral("AppNetworkImage: Failed to load ") + backend.baseUrl() +
                       QStringLiteral("/uploads/none.png => HTTP status 404");
  const std::vector<QString> logged = log.messages();
  EXPECT_NE(std::find(logged.begin(), logged.end(), line), logged.end());

  // A, then B, then A again: A from the cache.
  auto v = view(QStringLiteral("/uploads/a.png"));
  ASSERT_TRUE(settledOn(*v, AppNetworkImage::Phase::image));
  v->setAddress(QStringLiteral("/uploads/b.png"));
  ASSERT_TRUE(testui::waitUntil([&] { return v->pixmap().width() == 40; }));
  v->setAddress(QStringLiteral("/uploads/a.png"));
  // No wait here: a cached address replaces the picture within setAddress itself.
  EXPECT_EQ(v->pixmap().width(), 30);
  EXPECT_EQ(backend.count("GET", "/uploads/a.png"), 1);
}

TEST_F(AppNetworkImageTest, AnOlderAddressesLateAnswerNeverReplacesTheCurrentImage) {
  // The gate holds back the slow answer until the test opens it, which fixes the order of the two
  // answers without relying on timing.
  auto gate = ReplyGate::make();
  backend.on("GET", "/uploads/slow.png", [gate](const RecordedRequest&) {
    ScriptedResponse r = image(appNetworkImagePng(Qt::red, 30));
    r.gate = gate;
    return r;
  });
  backend.on("GET", "/uploads/fast.png",
             [](const RecordedRequest&) { return image(appNetworkImagePng(Qt::blue, 40)); });
  auto v = view(QStringLiteral("/uploads/slow.png"));
  // The request must have reached the back end before the address changes; otherwise there might
  // be no late answer to test.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  EXPECT_TRUE(v->showsRing());
  v->setAddress(QStringLiteral("/uploads/fast.png"));
  ASSERT_TRUE(testui::waitUntil([&] { return v->pixmap().width() == 40; }));
  gate->open();
  // The late bytes go into the cache under their own address, the view keeps B.
  ASSERT_TRUE(testui::waitUntil([&] { return AppNetworkImage::isCached(backend.baseUrl() + "/uploads/slow.png"); }));
  EXPECT_EQ(v->pixmap().width(), 40);
}

TEST_F(AppNetworkImageTest, TheBusinessLogoShowsFromItsCopiesOfflineAndWithoutAnAddress) {
  const QByteArray logo = appNetworkImagePng(Qt::green, 24);
  QCoro::waitFor(BusinessLogoStorageService::saveLogo(logo, QStringLiteral("/uploads/logo.png")));
  // The next start: the copy on disk comes into memory; the back end is down.
  BusinessLogoStorageService::clearMemory();
  // Order matters: save, forget the memory, load again, and only then stop the back end, so that
  // the picture can come from the disk copy alone.
  QCoro::waitFor(BusinessLogoStorageService::init());
  backend.stop();
  auto v = view(QStringLiteral("/uploads/logo.png"));
  EXPECT_EQ(v->phase(), AppNetworkImage::Phase::image);  // in the first frame
  EXPECT_EQ(v->pixmap().width(), 24);
  // With the back end stopped, the entry can have come from the logo copy; it may follow the first
  // frame, hence the wait.
  EXPECT_TRUE(testui::waitUntil([&] { return AppNetworkImage::isCached(backend.baseUrl() + "/uploads/logo.png"); }));
  // No address at all: the logo kept on this device.
  auto none = view(std::nullopt);
  ASSERT_TRUE(settledOn(*none, AppNetworkImage::Phase::image));
  EXPECT_EQ(none->pixmap().width(), 24);
  // An empty address: the fallback from the first frame.
  auto blank = view(QString());
  EXPECT_EQ(blank->phase(), AppNetworkImage::Phase::fallback);
}

TEST_F(AppNetworkImageTest, TheSignOutNoticeEmptiesTheCache) {
  backend.on("GET", "/uploads/a.png", [](const RecordedRequest&) { return image(appNetworkImagePng(Qt::red, 30)); });
  ProviderContainer container;
  // Read for its effect, the value being dropped: the provider has to exist before the notice goes
  // out, or nothing would empty the cache.
  container.read(networkImageCacheProvider);
  auto v = view(QStringLiteral("/uploads/a.png"));
  ASSERT_TRUE(settledOn(*v, AppNetworkImage::Phase::image));
  ASSERT_EQ(AppNetworkImage::cacheSize(), 1);
  container.read(signOutNoticeProvider).signedOut();
  // Checked straight after the notice while the view is still open, so emptying happens at once
  // and does not wait for views to close.
  EXPECT_EQ(AppNetworkImage::cacheSize(), 0);
}

}  // namespace
