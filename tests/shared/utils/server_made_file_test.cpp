// Handing on a file the back end made: saved to the app's own temporary folder
// (an earlier file of the name replaced), opened through the URL launcher with
// its file URL, else (or when asked) given to the share sheet with its subject
// and anchor; the failures it raises and the export pages' failure texts.

#include "shared/utils/server_made_file.h"

#include "core/errors/app_exception.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/providers/provider.h"
#include "core/utils/app_temp_files.h"
#include "support/fake_plugins.h"
#include "support/task_result.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// A file that cannot be opened gives the same empty array as an empty file. The comparisons below
// expect non-empty bytes, so either case fails them.
QByteArray readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Each test gets its own container, with the fakes registered under the names the delivery code
// looks up. The file on disk is not per test: every delivery here uses the same name in the
// temporary folder.
class ServerMadeFileTest : public ::testing::Test {
 protected:
  ServerMadeFileTest() {
    // Taken by reference, so the fakes land in the registry that the container hands to the code
    // under test, not in a copy.
    PluginRegistry& registry = container.read(pluginRegistryProvider);
    registry.add(UrlLaunchingApi::kRegistrarName, launcher);
    registry.add(SharingApi::kRegistrarName, sharing);
  }
  // Removes the one file name the tests share, so that bytes of one test cannot satisfy the next.
  ~ServerMadeFileTest() override { QFile::remove(AppTempFiles::filePath(QStringLiteral("products_export_t.xlsx"))); }

  // Runs the delivery to its end before returning, which keeps the captured fixture alive for the
  // stage callback. Stages add up over several calls in one test, as nothing empties the list.
  ServerMadeFile::Outcome deliver(ServerMadeFile::Delivery delivery) {
    QCoro::Task<ServerMadeFile::Outcome> task = ServerMadeFile::deliver(
        container, std::move(delivery), [this](ServerMadeFile::Stage s) { stages.push_back(s); });
    return tasktest::awaitTask(std::move(task), "the hand-on");
  }

  // Leaves handOn and anchor at their defaults, so such a delivery tries the launcher first; tests
  // that want the share sheet at once set both themselves.
  static ServerMadeFile::Delivery workbook(QByteArray bytes) {
    ServerMadeFile::Delivery d;
    d.bytes = std::move(bytes);
    d.fileName = QStringLiteral("products_export_t.xlsx");
    d.subject = QStringLiteral("Products Export (products_export_t.xlsx)");
    return d;
  }

  ProviderContainer container;
  std::shared_ptr<FakeUrlLaunching> launcher = std::make_shared<FakeUrlLaunching>();
  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
  std::vector<ServerMadeFile::Stage> stages;
};

TEST_F(ServerMadeFileTest, SavesOverAnEarlierFileAndOpensItsFileUrl) {
  const QString path = AppTempFiles::filePath(QStringLiteral("products_export_t.xlsx"));
  {
    // The inner block ends this handle's life, which flushes and closes it before the delivery
    // writes to the same path.
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    // 4096 bytes against the 10 of the new content: writing without truncating would leave 4086 of
    // them behind.
    earlier.write(QByteArray(4096, 'x'));
  }
  const ServerMadeFile::Outcome outcome = deliver(workbook("PK\x03\x04 sheet"));

  EXPECT_EQ(outcome.path, path);
  EXPECT_EQ(QFileInfo(path).path(), AppTempFiles::folder());
  EXPECT_EQ(readAll(path), QByteArray("PK\x03\x04 sheet"));  // replaced whole, nothing of the longer file left
  EXPECT_TRUE(outcome.opened);
  ASSERT_EQ(launcher->launched.size(), 1u);
  EXPECT_EQ(launcher->launched[0], ("file://" + path).toStdString());
  EXPECT_TRUE(sharing->shares.empty());
  EXPECT_FALSE(outcome.shared);
  EXPECT_EQ(stages, (std::vector{ServerMadeFile::Stage::saving, ServerMadeFile::Stage::opening}));
}

TEST_F(ServerMadeFileTest, SharesWithSubjectAndAnchorWhenNothingOpensItOrWhenAskedTo) {
  // The fake still records the attempt when it refuses, which is why the launch count below stands
  // at one after this delivery.
  launcher->opens = false;
  ServerMadeFile::Delivery refused = workbook("one");
  ServerMadeFile::Outcome outcome = deliver(refused);
  EXPECT_FALSE(outcome.opened);
  // Asserted, not expected, because the next line dereferences the optional.
  ASSERT_TRUE(outcome.shared);
  EXPECT_EQ(outcome.shared->outcome, SharingApi::Outcome::shared);
  ASSERT_EQ(sharing->shares.size(), 1u);
  EXPECT_EQ(sharing->shares[0].paths, std::vector<std::string>{outcome.path.toStdString()});
  EXPECT_EQ(sharing->shares[0].subject, "Products Export (products_export_t.xlsx)");
  // The delivery set no anchor, so the sheet gets the stand-by rectangle of 10 by 10 at the
  // origin.
  const SharingApi::Anchor none = sharing->shares[0].anchor;
  EXPECT_EQ(std::tuple(none.x, none.y, none.width, none.height), std::tuple(0, 0, 10, 10));

  // Shared straight away: the launcher is never asked, the anchor is the page's.
  ServerMadeFile::Delivery direct = workbook("two");
  direct.handOn = ServerMadeFile::HandOn::share;
  direct.anchor = {120, 40, 300, 200};
  sharing->answer = {SharingApi::Outcome::cancelled, {}};
  outcome = deliver(direct);
  // Still the one attempt of the first delivery; a second entry would mean the share request had
  // gone through the launcher.
  EXPECT_EQ(launcher->launched.size(), 1u);
  ASSERT_EQ(sharing->shares.size(), 2u);
  const SharingApi::Anchor page = sharing->shares[1].anchor;
  EXPECT_EQ(std::tuple(page.x, page.y, page.width, page.height), std::tuple(120, 40, 300, 200));
  ASSERT_TRUE(outcome.shared);
  EXPECT_EQ(outcome.shared->outcome, SharingApi::Outcome::cancelled);  // closing the sheet is no failure
  EXPECT_EQ(readAll(outcome.path), QByteArray("two"));
}

TEST_F(ServerMadeFileTest, AFailedShareOrNoShareSheetFailsAfterTheFileIsWritten) {
  launcher->opens = false;
  sharing->answer = {SharingApi::Outcome::failed, {}};
  // Calls the delivery directly, not through the fixture's helper, because the error itself is
  // wanted: run hands it back in the result for failureText to read.
  QCoro::Task<ServerMadeFile::Outcome> failing = ServerMadeFile::deliver(container, workbook("kept"));
  tasktest::Result<ServerMadeFile::Outcome> failed = tasktest::run(std::move(failing), "the failing share");
  ASSERT_TRUE(failed.error);
  EXPECT_EQ(ServerMadeFile::failureText(failed.error), "Exception: The file could not be shared.");
  EXPECT_EQ(readAll(AppTempFiles::filePath(QStringLiteral("products_export_t.xlsx"))), "kept");

  // With both names gone there is neither an opener nor a sheet, so the hand-on has to end in an
  // error.
  container.read(pluginRegistryProvider).remove(SharingApi::kRegistrarName);
  container.read(pluginRegistryProvider).remove(UrlLaunchingApi::kRegistrarName);
  QCoro::Task<ServerMadeFile::Outcome> bare = ServerMadeFile::deliver(container, workbook("bare"));
  tasktest::Result<ServerMadeFile::Outcome> missing = tasktest::run(std::move(bare), "the hand-on without plug-ins");
  EXPECT_EQ(ServerMadeFile::failureText(missing.error), "Exception: Sharing is not available on this device.");
}

TEST(ServerMadeFileText, BackEndFailuresGiveTheirMessageOthersTheExceptionWord) {
  // The status code stays out of the text: 503 does not appear in it.
  EXPECT_EQ(ServerMadeFile::failureText(ApiException(QStringLiteral("Server busy"), 503)), "Server busy");
  EXPECT_EQ(ServerMadeFile::failureText(NetworkException(QStringLiteral("Offline"))), "Offline");
  EXPECT_EQ(ServerMadeFile::failureText(std::runtime_error("Export returned 0 bytes")),
            "Exception: Export returned 0 bytes");
  // A thrown int is no std::exception and has no what(), so the fixed words stand in for it.
  EXPECT_EQ(ServerMadeFile::failureText(std::make_exception_ptr(42)), "Exception: Unknown error");
}

}  // namespace
