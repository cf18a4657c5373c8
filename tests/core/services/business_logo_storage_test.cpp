/*
 * Runs the logo cache against a scripted back end and compares its copy in memory, its two files
 * on disk and the requests that reached the server. The fixture points the API base address at
 * that back end and clears the copy in memory before the test body runs. Downloads answer with
 * bytes that name the requested file, so the bytes alone tell which address they came from. The
 * service's coroutines are awaited by blocking, except where a test starts a background download
 * and polls for its result.
 */
#include "core/config/api_config.h"
#include "core/services/business_logo_storage_service.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/widget_fixture.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class LogoStorageTest : public ::testing::Test {
 protected:
  // The service keeps its logo in static memory, which outlives a fixture, so a logo from an
  // earlier test would otherwise be served here without a request.
  LogoStorageTest() {
    ApiConfig::setBaseUrl(backend.baseUrl());
    BusinessLogoStorageService::clearMemory();
    // The body repeats the last path segment: "/uploads/a.png" is answered with "PNG-a.png".
    backend.on("GET", "/uploads/:name", [](const RecordedRequest& r) {
      ScriptedResponse res;
      res.contentType = "image/png";
      res.body = "PNG-" + r.pathParams.at("name");
      return res;
    });
  }

  ~LogoStorageTest() override {
    // Lets the download clients go, so their connections close before the back end stops.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // waitFor runs an event loop until the coroutine ends, so network replies are still handled on
  // this thread while the test blocks.
  static std::optional<QByteArray> get(const std::optional<QString>& address) {
    return QCoro::waitFor(BusinessLogoStorageService::getLogoBytes(address));
  }
  static QString dir() { return BusinessLogoStorageService::folderPath(); }

  TestBackend backend;
};

TEST_F(LogoStorageTest, DownloadsOnceThenServesTheCachedCopyForTheSameOrNoAddress) {
  const QString a = backend.baseUrl() + QStringLiteral("/uploads/a.png");
  EXPECT_EQ(get(a), QByteArray("PNG-a.png"));
  EXPECT_EQ(backend.count("GET", "/uploads/a.png"), 1);
  EXPECT_EQ(testenv::readFile(dir() + QStringLiteral("/current_business_logo.png")), QByteArray("PNG-a.png"));
  EXPECT_EQ(testenv::readFile(dir() + QStringLiteral("/business_logo_url.txt")), a.toUtf8());
  EXPECT_TRUE(dir().startsWith(testenv::root()));

  // The address is trimmed before it is compared with the cached one, and no address or a blank
  // one means "whatever is cached". The request count therefore stays at 1 after all three calls.
  EXPECT_EQ(get(QStringLiteral("  ") + a + QStringLiteral(" ")), QByteArray("PNG-a.png"));
  EXPECT_EQ(get(std::nullopt), QByteArray("PNG-a.png"));
  EXPECT_EQ(get(QStringLiteral("   ")), QByteArray("PNG-a.png"));
  EXPECT_EQ(backend.count("GET", "/uploads/a.png"), 1);
  // No token and no other header of the back-end client.
  EXPECT_FALSE(backend.requestsTo("GET", "/uploads/a.png")[0].hasHeader("authorization"));
}

TEST_F(LogoStorageTest, OfflineFallsBackToTheOldLogoAndOnlineReplacesIt) {
  // Seeds memory and disk without a download, so the old logo is there before the back end stops.
  QCoro::waitFor(BusinessLogoStorageService::saveLogo("PNG-old", QStringLiteral("/uploads/old.png")));
  backend.stop();
  // The address differs from the cached one, so a download is tried and fails. The old address
  // must stay beside the old bytes: storing the new one would make the next call take the old logo
  // for the new one and skip the download.
  EXPECT_EQ(get(QStringLiteral("/uploads/new.png")), QByteArray("PNG-old"));
  EXPECT_EQ(BusinessLogoStorageService::memoryAddress(), QStringLiteral("/uploads/old.png"));

  backend.start();
  EXPECT_EQ(get(QStringLiteral("/uploads/new.png")), QByteArray("PNG-new.png"));
  EXPECT_EQ(BusinessLogoStorageService::memoryBytes(), QByteArray("PNG-new.png"));
  EXPECT_EQ(testenv::readFile(dir() + QStringLiteral("/current_business_logo.png")), QByteArray("PNG-new.png"));
  // The address is stored as the caller gave it, not in its resolved form.
  EXPECT_EQ(testenv::readFile(dir() + QStringLiteral("/business_logo_url.txt")), QByteArray("/uploads/new.png"));

  // An error status is a failed download too.
  backend.onJson("GET", "/uploads/missing.png", 404, QJsonObject{{"message", "no"}});
  EXPECT_EQ(get(QStringLiteral("/uploads/missing.png")), QByteArray("PNG-new.png"));
}

TEST_F(LogoStorageTest, DiskCopyIsPreloadedAndAnEmptyFileIsNoLogo) {
  QDir().mkpath(dir());
  {
    // Opening for writing creates a file of zero bytes, and the inner scope closes it before
    // init() looks at it.
    QFile f(dir() + QStringLiteral("/current_business_logo.png"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QCoro::waitFor(BusinessLogoStorageService::init());
  EXPECT_FALSE(BusinessLogoStorageService::memoryBytes().has_value());
  EXPECT_FALSE(QCoro::waitFor(BusinessLogoStorageService::loadLocalCachedLogo()).has_value());

  {
    // The scope matters: both files are flushed and closed by their destructors, so init() reads
    // the complete bytes and address.
    QFile f(dir() + QStringLiteral("/current_business_logo.png"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PNG-disk");
    QFile u(dir() + QStringLiteral("/business_logo_url.txt"));
    ASSERT_TRUE(u.open(QIODevice::WriteOnly));
    u.write("/uploads/disk.png");
  }
  QCoro::waitFor(BusinessLogoStorageService::init());
  EXPECT_EQ(BusinessLogoStorageService::memoryBytes(), QByteArray("PNG-disk"));
  EXPECT_EQ(BusinessLogoStorageService::memoryAddress(), QStringLiteral("/uploads/disk.png"));
  // The address matches the one preloaded from disk, so the bytes come from the cache and the
  // count below stays 0.
  EXPECT_EQ(get(QStringLiteral("/uploads/disk.png")), QByteArray("PNG-disk"));
  EXPECT_EQ(backend.count("GET", "/uploads/disk.png"), 0);
}

TEST_F(LogoStorageTest, EnsureLogoCachedStartsADownloadForANonBlankAddressOnly) {
  BusinessLogoStorageService::ensureLogoCached(QStringLiteral("  "));
  BusinessLogoStorageService::ensureLogoCached(std::nullopt);
  BusinessLogoStorageService::ensureLogoCached(QStringLiteral("/uploads/e.png"));
  // ensureLogoCached() returns before the download ends, so the test polls until the bytes appear.
  // The single recorded request then shows that the blank and the absent address started nothing.
  ASSERT_TRUE(testui::waitUntil([] { return BusinessLogoStorageService::memoryBytes().has_value(); }));
  EXPECT_EQ(BusinessLogoStorageService::memoryBytes(), QByteArray("PNG-e.png"));
  EXPECT_EQ(backend.requests().size(), 1u);
}

TEST_F(LogoStorageTest, ResolvesRelativeAddressesAgainstTheBaseAddress) {
  ApiConfig::setBaseUrl(QStringLiteral("https://api.example.test"));
  // A path joins the base with exactly one slash, whether or not it starts with one; an address
  // with its own scheme and host is returned unchanged.
  EXPECT_EQ(BusinessLogoStorageService::resolveImageUrl(QStringLiteral("/uploads/logo.png")),
            QStringLiteral("https://api.example.test/uploads/logo.png"));
  EXPECT_EQ(BusinessLogoStorageService::resolveImageUrl(QStringLiteral("uploads/logo.png")),
            QStringLiteral("https://api.example.test/uploads/logo.png"));
  EXPECT_EQ(BusinessLogoStorageService::resolveImageUrl(QStringLiteral("http://cdn.test/x.png")),
            QStringLiteral("http://cdn.test/x.png"));
}

TEST_F(LogoStorageTest, OnlyTheCachedLogoAddressCountsAsTheBusinessLogo) {
  // Nothing cached: an address that merely mentions "logo" is not the business logo.
  EXPECT_FALSE(BusinessLogoStorageService::isBusinessLogoUrl(QStringLiteral("/uploads/Logo.png")));
  EXPECT_FALSE(BusinessLogoStorageService::isBusinessLogoUrl(std::nullopt));
  EXPECT_FALSE(BusinessLogoStorageService::isBusinessLogoUrl(QStringLiteral(" ")));

  QCoro::waitFor(BusinessLogoStorageService::saveLogo("PNG", QStringLiteral("/uploads/biz/logo.png")));
  const QString absolute = BusinessLogoStorageService::resolveImageUrl(QStringLiteral("/uploads/biz/logo.png"));
  EXPECT_TRUE(BusinessLogoStorageService::isBusinessLogoUrl(QStringLiteral("/uploads/biz/logo.png")));
  EXPECT_TRUE(BusinessLogoStorageService::isBusinessLogoUrl(QStringLiteral(" /uploads/biz/logo.png ")));
  EXPECT_TRUE(BusinessLogoStorageService::isBusinessLogoUrl(absolute));
  EXPECT_TRUE(BusinessLogoStorageService::isBusinessLogoUrl(QStringLiteral("uploads/biz/logo.png")));
  // The host does not count: the same path on another server still matches the cached relative
  // address.
  EXPECT_TRUE(BusinessLogoStorageService::isBusinessLogoUrl(QStringLiteral("https://cdn.test/uploads/biz/logo.png")));
  // Another business's or product's image is not.
  EXPECT_FALSE(BusinessLogoStorageService::isBusinessLogoUrl(QStringLiteral("/uploads/other/logo.png")));
  EXPECT_FALSE(BusinessLogoStorageService::isBusinessLogoUrl(QStringLiteral("/uploads/products/logo-mug.png")));
  // "go.png" is the tail of "/uploads/biz/logo.png", so a bare ends-with comparison would wrongly
  // accept it.
  EXPECT_FALSE(BusinessLogoStorageService::isBusinessLogoUrl(QStringLiteral("go.png")));
}

}  // namespace
