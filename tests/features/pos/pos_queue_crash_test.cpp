// The offline queue across crashes: a sale is on disk the moment
// recordOfflineSale returns, and a sale whose upload reached the server before
// the process died is held there once.

#include "features/pos/pos_test_support.h"

#include "support/reply_gate.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>

namespace {

using pos_test::SignedInPosEnv;
using PosQueueCrashRoute = PosSalesServer::Route;

class PosQueueCrashTest : public ::testing::Test {
 protected:
  QString storeFolder = testenv::freshDir(QStringLiteral("crash-store"));
  QString secureFolder = testenv::freshDir(QStringLiteral("crash-secure"));
  TestBackend backend;
  PosSalesServer server{backend};

  // The helper opens the secure store over the same folder and fixed key.
  void SetUp() override { testscope::storeSession(*testscope::openSecureStore(secureFolder)); }

  // Starts the helper; `kill` ends it with SIGKILL once the condition holds.
  struct Run {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::NormalExit;
    QString output;
  };
  Run runProcess(const QStringList& args, const std::function<bool()>& killWhen = {}) {
    QProcess process;
    process.start(QStringLiteral(KAVORI_POS_QUEUE_PROCESS), args);
    EXPECT_TRUE(process.waitForStarted(10000));
    if (killWhen) {
      EXPECT_TRUE(testui::waitUntil(killWhen, 30000));
      ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    }
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.exitStatus(), QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
  }
  Run start() { return runProcess({"start", storeFolder, secureFolder, backend.baseUrl()}); }
};

TEST_F(PosQueueCrashTest, ASaleKilledRightAfterRecordingGoesUpOnceAfterTheRestart) {
  const Run recorded = runProcess({"record", storeFolder, secureFolder, backend.baseUrl(), "K1"});
  EXPECT_EQ(recorded.status, QProcess::CrashExit);
  EXPECT_EQ(recorded.output, "recorded POS-1");
  EXPECT_EQ(server.requestsCarrying("K1"), 0);

  EXPECT_EQ(start().output, "left 0");
  EXPECT_EQ(server.requestsCarrying("K1"), 1);
  EXPECT_EQ(server.salesWithLocalId("K1"), 1);
  EXPECT_EQ(start().output, "left 0");
  EXPECT_EQ(server.requestsCarrying("K1"), 1);  // the second start sends nothing
}

TEST_F(PosQueueCrashTest, AnUploadCutOffBeforeItsReplyLeavesOneSaleOnTheServer) {
  (void)runProcess({"record", storeFolder, secureFolder, backend.baseUrl(), "K2"});
  // The batch is stored, then its reply is held; the process dies meanwhile.
  const auto held = ReplyGate::make();
  server.script(PosQueueCrashRoute::batch, {.status = 200, .storeFirst = true, .gate = held});
  const Run killed = runProcess({"start", storeFolder, secureFolder, backend.baseUrl()},
                                [this] { return server.salesWithLocalId("K2") == 1; });
  EXPECT_EQ(killed.status, QProcess::CrashExit);
  EXPECT_TRUE(testui::waitUntil([&] { return held->held() == 1; }));
  held->open();  // to a process that is gone

  EXPECT_EQ(start().output, "left 0");
  EXPECT_EQ(server.salesWithLocalId("K2"), 1);
  EXPECT_EQ(server.saleCount(), 1);
  EXPECT_GE(server.requestsCarrying("K2"), 2);
}

}  // namespace
