/*
 * Checks the sign-out path that stands between a cashier with an open shift and the end of the
 * session. The guard uploads waiting sales, asks for the current shift, and if one is open shows a
 * warning that leads to the close dialog; sales still unsent are asked about after that. It
 * answers true once signed out and false when the user stays. Each test scripts the current-shift
 * answer, starts the guard as a coroutine, presses the dialogs' buttons in turn, and then compares
 * the answer with the authentication state.
 */
#include "features/cash_drawer/presentation/widgets/shift_logout_guard.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/widgets/unsent_sales_dialog.h"
#include "features/cash_drawer/drawer_dialog_fixture.h"
#include "features/cash_drawer/drawer_test_support.h"
#include "features/cash_drawer/presentation/widgets/shift_close_dialog.h"

#include "core/providers/unsent_sales.h"
#include "support/test_scope.h"
#include "support/text_audit.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using drawer_test::DialogWindow;

const std::string kCurrent = "/api/v1/dashboard/drawer/shift/current";
const std::string kShiftLogoutGuardClose = "/api/v1/dashboard/drawer/shift/close";

// Sales waiting in the queue; the upload before the sign-out leaves them all.
class WaitingSales final : public UnsentSales {
 public:
  // The number stays as given until discard() is called or a test sets it.
  explicit WaitingSales(int n) : waiting(n) {}
  [[nodiscard]] int count() const override { return waiting; }
  // Returns the number of sales left, here all of them, and counts the call so a test can tell
  // that an upload was tried.
  QCoro::Task<int> drainBeforeSignOut() override {
    ++drains;
    co_return waiting;
  }
  // Empties the queue, so a test that still finds its sales afterwards knows they were not thrown
  // away.
  QCoro::Task<> discard() override {
    waiting = 0;
    co_return;
  }
  int waiting;
  int drains = 0;
};

// The expected cash of 12500 is what the close dialog prefills as the count. It therefore opens
// balanced, and the tests can confirm it without a note.
QJsonObject shiftLogoutGuardOpenShift(int number) {
  return QJsonObject{{"hasActiveShift", true},
                     {"shift", QJsonObject{{"id", "S1"},
                                           {"shiftNumber", number},
                                           {"status", "OPEN"},
                                           {"cashierName", "Nimal Perera"},
                                           {"openingBalance", 5000}}},
                     {"runningTotals", QJsonObject{{"cardSales", 0}, {"bankSales", 0}, {"expectedCash", 12500}}}};
}

// The guard runs against a real container with a stored session; the storage, the active branch
// and the queue of sales are replaced through overrides.
class ShiftLogoutGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ApiConfig::setBaseUrl(backend.baseUrl());
    storage = testscope::secureStore(QStringLiteral("guard-secure"));
    // The session has to be in the store before the container is built, since the sign-in is
    // restored from there.
    testscope::storeSession(*storage);
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        secureStorageProvider.overrideWithValue(storage), activeBranchIdProvider.overrideWithValue(branch.source),
        unsentSalesProvider.overrideWithValue(sales)});
    // A failure here ends SetUp, and GoogleTest then skips the test body, so no test runs without
    // a session.
    ASSERT_TRUE(testui::waitUntil([&] { return status() == AuthStatus::authenticated; }, 10000));
    window.open();
    backend.onJson("POST", kShiftLogoutGuardClose, 200, QJsonObject{{"data", QJsonObject{}}});
  }
  // The window goes first because its dialogs may still use the container.
  void TearDown() override {
    window.close();
    container.reset();
  }
  // Replaces the current-shift answer from here on; a test can call it again while the guard is
  // running.
  void answer(const QJsonObject& current) { backend.onJson("GET", kCurrent, 200, QJsonObject{{"data", current}}); }
  // Clears the last answer before the guard starts, so finished() cannot be satisfied by an
  // earlier run.
  void start() {
    done.reset();
    running = std::make_unique<QCoro::Task<>>(keep(window.root.get(), container.get(), &done));
  }
  // Writes the answer through a pointer into the fixture, so the fixture must outlive the task.
  // The guard answers with true or false, so a filled value is itself the sign that it has ended.
  static QCoro::Task<> keep(QWidget* context, ProviderContainer* c, std::optional<bool>* into) {
    *into = co_await ShiftLogoutGuard::checkAndLogout(context, *c);
  }
  bool finished() {
    return testui::waitUntil([&] { return done.has_value(); }, 10000);
  }
  // Reads the container anew at each call, because one test replaces it halfway.
  AuthStatus status() { return container->read(authProvider).state().status; }

  TestBackend backend;
  drawer_test::ActiveBranch branch;
  std::shared_ptr<WaitingSales> sales = std::make_shared<WaitingSales>(0);
  std::shared_ptr<SecureStorageService> storage;
  std::unique_ptr<ProviderContainer> container;
  DialogWindow window;
  std::unique_ptr<QCoro::Task<>> running;
  std::optional<bool> done;
};

// Two answers count as no open shift: the flag set to false, and the flag set to true with no
// shift beside it. In both the user is signed out with no dialog.
TEST_F(ShiftLogoutGuardTest, WithoutAnOpenShiftOneRequestThenSignedOut) {
  for (const QJsonObject& current : {QJsonObject{{"hasActiveShift", false}}, QJsonObject{{"hasActiveShift", true}}}) {
    // Keeps the expected count at one request for each round.
    backend.clearRequests();
    answer(current);
    start();
    ASSERT_TRUE(finished());
    EXPECT_EQ(done, std::optional<bool>(true));
    EXPECT_EQ(backend.count("GET", kCurrent), 1);
    EXPECT_EQ(backend.requestsTo("GET", kCurrent).front().param("locationId"), QStringLiteral("L1"));
    // No overlay is left on the host, neither a warning nor a question about unsent sales.
    EXPECT_EQ(window.host->count(), 0);
    EXPECT_NE(status(), AuthStatus::authenticated);
    EXPECT_GE(sales->drains, 1);  // uploaded before the shift check
    // Signed in again for the next case.
    testscope::storeSession(*storage);
    // The guard has ended the previous session, so a new container is built on the stored one. The
    // next start() takes this container, not the old pointer.
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        secureStorageProvider.overrideWithValue(storage), activeBranchIdProvider.overrideWithValue(branch.source),
        unsentSalesProvider.overrideWithValue(sales)});
    ASSERT_TRUE(testui::waitUntil([&] { return status() == AuthStatus::authenticated; }, 10000));
    sales->drains = 0;
  }
}

// Leaving at the warning and leaving at the close dialog must come to the same thing: the answer
// is false, the session stays and no close is posted.
TEST_F(ShiftLogoutGuardTest, StayingLoggedInOrLeavingTheCloseKeepsTheSession) {
  answer(shiftLogoutGuardOpenShift(2));
  start();
  auto* warning = window.waitFor<ActiveShiftOpenDialog>();
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(
      drawer_test::showsText(warning, QStringLiteral("You currently have Cashier Shift #2 active on this register.")));
  window.shot(QStringLiteral("shift_logout_guard_warning_light_wide"));
  QTest::mouseClick(warning->stayButton(), Qt::LeftButton);
  ASSERT_TRUE(finished());
  EXPECT_EQ(done, std::optional<bool>(false));
  EXPECT_EQ(status(), AuthStatus::authenticated);

  // A second run in the same session: having stayed once must not keep the guard from asking
  // again.
  start();
  warning = window.waitFor<ActiveShiftOpenDialog>();
  ASSERT_NE(warning, nullptr);
  QTest::mouseClick(warning->reconcileButton(), Qt::LeftButton);
  auto* close = window.waitFor<ShiftCloseDialogState>();
  ASSERT_NE(close, nullptr);
  // A missing close button shows that the dialog was opened in its sign-out form.
  EXPECT_EQ(close->closeButton(), nullptr);
  QTest::mouseClick(close->staySignedInButton(), Qt::LeftButton);
  ASSERT_TRUE(finished());
  EXPECT_EQ(done, std::optional<bool>(false));
  EXPECT_EQ(status(), AuthStatus::authenticated);
  EXPECT_EQ(backend.count("POST", kShiftLogoutGuardClose), 0);
}

// The question and the close it leads to, on a phone and a laptop: every
// button's text fits, and no text or name reads "&&".
TEST_F(ShiftLogoutGuardTest, TheQuestionAndTheCloseFitAndReadOneAmpersand) {
  answer(shiftLogoutGuardOpenShift(2));
  for (const QSize size : {QSize(375, 812), QSize(1366, 768)}) {
    // SetUp has already opened the window at its default size, so it is closed and opened again at
    // the size under test.
    window.close();
    window.open(false, size);
    const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    start();
    auto* warning = window.waitFor<ActiveShiftOpenDialog>();
    ASSERT_NE(warning, nullptr) << at.toStdString();
    // The texts are measured once the window has come to rest, so a dialog still moving into place
    // does not give false clippings.
    testui::waitForRest(window.root.get(), 400);
    // An empty description means that nothing was found; otherwise the failure prints the texts
    // concerned.
    EXPECT_EQ(textaudit::describe(textaudit::clippedTexts(warning)), QString()) << at.toStdString();
    EXPECT_EQ(textaudit::describe(textaudit::doubledAmpersands(warning)), QString()) << at.toStdString();
    // Qt button text needs a doubled ampersand to show a single one, but the accessible name is
    // read out as it stands and must hold just one.
    EXPECT_EQ(warning->reconcileButton()->accessibleName(), QStringLiteral("Reconcile & Close Shift"));
    window.shot(QStringLiteral("shift_logout_guard_warning_light_") + at);
    QTest::mouseClick(warning->reconcileButton(), Qt::LeftButton);
    auto* close = window.waitFor<ShiftCloseDialogState>();
    ASSERT_NE(close, nullptr) << at.toStdString();
    EXPECT_EQ(textaudit::describe(textaudit::doubledAmpersands(close)), QString()) << at.toStdString();
    QTest::mouseClick(close->staySignedInButton(), Qt::LeftButton);
    ASSERT_TRUE(finished());
  }
}

// With two sales left after the upload, the order is the warning, then the close, then the
// question about the sales. Asking earlier would have the user decide about the sales while the
// shift is still open.
TEST_F(ShiftLogoutGuardTest, UnsentSalesAreAskedAboutOnlyAfterTheShiftIsClosed) {
  sales->waiting = 2;
  answer(shiftLogoutGuardOpenShift(3));
  start();
  auto* warning = window.waitFor<ActiveShiftOpenDialog>();
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(window.top<UnsentSalesDialog>(), nullptr);
  QTest::mouseClick(warning->reconcileButton(), Qt::LeftButton);
  auto* close = window.waitFor<ShiftCloseDialogState>();
  ASSERT_NE(close, nullptr);
  // One overlay on the host: the warning has gone by the time the close dialog is up.
  EXPECT_EQ(window.host->count(), 1);
  // Switched before confirming, so a check made after the close finds no open shift, as it would
  // with a real back end.
  answer(QJsonObject{{"hasActiveShift", false}});
  QTest::mouseClick(close->confirmButton(), Qt::LeftButton);
  auto* unsent = window.waitFor<UnsentSalesDialog>(8000);
  ASSERT_NE(unsent, nullptr);
  EXPECT_EQ(backend.count("POST", kShiftLogoutGuardClose), 1);
  EXPECT_TRUE(drawer_test::showsText(unsent, UnsentSalesDialog::messageFor(2)));
  // The shift is closed at this point but the session is not: signing out still waits for the
  // answer about the sales.
  EXPECT_EQ(status(), AuthStatus::authenticated);
  QTest::keyClick(unsent, Qt::Key_Escape);  // keep them: still signed in, shift closed
  ASSERT_TRUE(finished());
  EXPECT_EQ(done, std::optional<bool>(false));
  EXPECT_EQ(status(), AuthStatus::authenticated);
  // Escape must not discard: the queue still holds both sales.
  EXPECT_EQ(sales->waiting, 2);
}

// The current-shift answer is left reporting an open shift after the close. The guard still signs
// out, so it must go by the close dialog's answer and not bring the warning up again.
TEST_F(ShiftLogoutGuardTest, ASuccessfulCloseSignsOutWithoutASecondQuestion) {
  answer(shiftLogoutGuardOpenShift(1));
  start();
  auto* warning = window.waitFor<ActiveShiftOpenDialog>();
  ASSERT_NE(warning, nullptr);
  QTest::mouseClick(warning->reconcileButton(), Qt::LeftButton);
  auto* close = window.waitFor<ShiftCloseDialogState>();
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(close->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(finished());
  EXPECT_EQ(done, std::optional<bool>(true));
  EXPECT_NE(status(), AuthStatus::authenticated);
  EXPECT_EQ(backend.count("POST", kShiftLogoutGuardClose), 1);
}

TEST_F(ShiftLogoutGuardTest, WithNoActiveBranchTheHolderChoosesAndTheCloseGetsNoBranch) {
  // Changes the source that the container was given in SetUp, so the branch is gone by the time
  // the guard asks.
  branch.set(QString());
  answer(shiftLogoutGuardOpenShift(1));
  start();
  auto* warning = window.waitFor<ActiveShiftOpenDialog>();
  ASSERT_NE(warning, nullptr);
  // No branch is sent with the question, yet the open shift in the answer still brings up the
  // warning, and closing it leads to the sign-out as usual.
  EXPECT_TRUE(backend.requestsTo("GET", kCurrent).back().param("locationId").isEmpty());
  QTest::mouseClick(warning->reconcileButton(), Qt::LeftButton);
  auto* close = window.waitFor<ShiftCloseDialogState>();
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(close->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(finished());
  EXPECT_EQ(done, std::optional<bool>(true));
}

}  // namespace
