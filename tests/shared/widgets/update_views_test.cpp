// The update card, the start-up dialog and the idle action, driven through their
// real widgets against a real update client talking to the test back end.
// Screenshots of each state land in test-artifacts (light and dark).

#include "core/config/api_config.h"
#include "core/providers/provider.h"
#include "core/services/update_service.h"
#include "core/storage/preferences.h"
#include "core/theme/app_theme.h"
#include "core/widgets/overlay_host.h"
#include "shared/widgets/startup_update_dialog.h"
#include "shared/widgets/update_section.h"
#include "shell/widgets/idle_update_action.h"
#include "shell/widgets/idle_watcher.h"
#include "support/manual_clock.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/update_server.h"
#include "support/widget_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

// Takes the addresses the views open in the browser.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // Addresses stay in the order they came, repeats included, so a test can compare the whole list
  // and notice a missing or an extra opening.
  QList<QUrl> opened;

 public slots:
  // QDesktopServices calls this through the meta-object system by the name given as the string
  // "open". It has to stay a slot, and a new name must be changed in the setUrlHandler() call too,
  // because the compiler does not check that string.
  void open(const QUrl& url) { opened << url; }
};

// The real update client, with a way to put a state on screen directly for the
// views' tables of states.
class ShownUpdateService : public UpdateService {
 public:
  using UpdateService::UpdateService;
  // Replaces the whole state without a check or a download having led to it. A case built from a
  // default AppUpdateInfo therefore carries nothing over from the case before it.
  void show(const AppUpdateInfo& info) { setState(info); }
};

// A release with its optional values filled in, offered to an installed 1.0.27. Cases start from
// this and call reset() on what they want missing, so each one differs from a complete release
// only in the lines that follow.
AppUpdateInfo offered(UpdatePhase phase) {
  AppUpdateInfo info;
  info.appVersion = QStringLiteral("1.0.27");
  info.buildNumber = QStringLiteral("27");
  info.phase = phase;
  info.releaseId = QStringLiteral("rel_1028");
  info.latestVersion = QStringLiteral("1.0.28");
  info.latestBuildNumber = 28;
  info.releaseType = QStringLiteral("minor");
  info.releaseNotes = QStringLiteral("Faster receipts.\nFixes for the stock report.");
  info.downloadUrl = QStringLiteral("http://127.0.0.1:1/downloads/setup.exe");
  info.assetName = QStringLiteral("setup.exe");
  info.sha256 = QString(64, QLatin1Char('a'));
  // 50 * 1024 * 1024 is 52,428,800 bytes, which the card is expected to write as "50.0 MB", so a
  // megabyte here is 1024 * 1024 bytes and not a million.
  info.packageSize = 50LL * 1024 * 1024;
  return info;
}

class UpdateViewsTest : public ::testing::Test {
 protected:
  // The order matters: the back end's address is set before the service exists, and the service
  // has finished starting before any view can read it through the container.
  void SetUp() override {
    ApiConfig::setBaseUrl(m_backend.baseUrl());
    m_prefs =
        std::make_shared<Preferences>(testenv::makeDir(QStringLiteral("prefs")) + QStringLiteral("/preferences.ini"));
    m_service = std::make_shared<ShownUpdateService>(m_prefs);
    // Runs an event loop until the service's start-up is over. Otherwise that work could still be
    // going on when a test puts its own state in with show().
    QCoro::waitFor(m_service->whenInitialized());
    // The container hands the views the very object that m_service points to. That is why show()
    // reaches the widgets, and why a click on a widget can be checked in m_service->state().
    m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
        updateServiceProvider.overrideWithValue(std::static_pointer_cast<UpdateService>(m_service))});
    m_root = std::make_unique<QWidget>();
    m_root->resize(760, 620);
    new QVBoxLayout(m_root.get());
    m_host = new OverlayHost(m_root.get());
    // 300,000 / 1,048,576 is about 0.286, so the dialog test expects a download size of "0.3 MB".
    // Changing this length changes that text.
    m_release.installer = QByteArray(300000, 'k');
  }

  // Taken down from the users to the used: the widgets hold on to the container, and the container
  // to the service. m_root also deletes its child m_host, so that pointer must not be used after
  // this.
  void TearDown() override {
    m_root.reset();
    m_container.reset();
    m_service.reset();
    // Objects given to deleteLater() go only when their event is handled, and no event loop runs
    // between tests. The null receiver means the pending deletions of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void theme(bool dark) {
    AppTheme::apply(m_root.get(), dark ? AppTheme::darkTheme(m_root.get()) : AppTheme::lightTheme(m_root.get()));
    m_root->setAutoFillBackground(true);
  }

  // Shows the card and leaves it owned by m_root. The window has to be shown here because
  // isVisible() is false for any child of a hidden window, which would make the visibility checks
  // meaningless.
  UpdateSection* card() {
    auto* section = new UpdateSection(*m_container, m_root.get());
    m_root->layout()->addWidget(section);
    // The stretch takes the spare height of the 620 pixel window, so the card stays at the top at
    // its own height instead of being pulled to fill the page.
    static_cast<QVBoxLayout*>(m_root->layout())->addStretch(1);
    theme(false);
    m_root->show();
    QApplication::processEvents();
    return section;
  }

  // Searches the whole tree below the widget for an object name together with a type, and gives
  // null when either does not match. Callers that use the result directly depend on the object
  // names set in the views.
  template <class T = QLabel>
  T* child(QWidget* in, const char* name) {
    return in->findChild<T*>(QString::fromLatin1(name));
  }

  // A label that does not exist reads as an empty string, so a comparison with real text fails in
  // the ordinary way instead of following a null pointer.
  QString text(QWidget* in, const char* name) {
    auto* label = child<QLabel>(in, name);
    return label ? label->text() : QString();
  }

  // Screenshots in light and dark.
  void shoot(QWidget* widget, const QString& name) {
    theme(false);
    QTest::qWait(30);  // the views take the new colours once the switch has settled
    testui::saveScreenshot(widget, name + QStringLiteral("_light"));
    theme(true);
    QTest::qWait(30);
    testui::saveScreenshot(widget, name + QStringLiteral("_dark"));
    // Back to light, the theme card() starts with, and settled again, so the checks after a
    // screenshot run under the same theme as those before it.
    theme(false);
    QTest::qWait(30);
  }

  // Members are built in the order written and destroyed in reverse. m_server takes a reference to
  // m_backend, so m_backend has to stand first.
  TestBackend m_backend;
  UpdateServer m_server{m_backend};
  // Tests change this description first and pass it to m_server.offer() afterwards; the pause test
  // offers it a second time after changing the delay.
  OfferedRelease m_release;
  std::shared_ptr<Preferences> m_prefs;
  std::shared_ptr<ShownUpdateService> m_service;
  std::unique_ptr<ProviderContainer> m_container;
  std::unique_ptr<QWidget> m_root;
  OverlayHost* m_host = nullptr;
};

TEST_F(UpdateViewsTest, TheCardChecksDownloadsAndOffersTheInstall) {
  // With this decision the check stops at updateAvailable, which leaves time to look at the offer
  // before the click. The idle test keeps the default and sees the release run on to
  // readyToInstall without one.
  m_release.decision = QStringLiteral("available");
  UpdateSection* section = card();
  EXPECT_EQ(text(section, "updateVersion"), QStringLiteral("v1.0.27 (Build 27)"));
  EXPECT_EQ(text(section, "updatePhase"), QStringLiteral("Ready to check"));
  // The release box exists from the start and is merely hidden, so it can be looked up before any
  // release is known.
  EXPECT_FALSE(child<QWidget>(section, "releaseBox")->isVisible());
  shoot(section, QStringLiteral("update_card_idle"));

  m_server.offer(m_release);
  QTest::mouseClick(child<QPushButton>(section, "checkNow"), Qt::LeftButton);
  // The answer arrives through the event loop, which waitUntil keeps running. It is an ASSERT
  // because the checks below only make sense in this phase.
  ASSERT_TRUE(testui::waitUntil([&] { return m_service->state().phase == UpdatePhase::updateAvailable; }));
  EXPECT_EQ(text(section, "updatePhase"), QStringLiteral("Update available"));
  EXPECT_EQ(text(section, "releaseVersion"), QStringLiteral("Version 1.0.28 (Build 28)"));
  EXPECT_EQ(text(section, "releaseType"), QStringLiteral("MINOR"));
  EXPECT_EQ(text(section, "releaseNotes"), QStringLiteral("Faster receipts.\nFixes for the stock report."));
  // The pointer is kept across the download on purpose: the same button later reads "Restart and
  // Update", so the card has to change its widgets in place and not rebuild them.
  auto* action = child<QPushButton>(section, "releaseAction");
  EXPECT_EQ(action->text(), QStringLiteral("Download Now"));
  shoot(section, QStringLiteral("update_card_available"));

  QTest::mouseClick(action, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return m_service->state().phase == UpdatePhase::readyToInstall; }));
  EXPECT_EQ(text(section, "updatePhase"), QStringLiteral("Update ready to install"));
  EXPECT_EQ(action->text(), QStringLiteral("Restart and Update"));
  EXPECT_TRUE(action->isEnabled());
  EXPECT_FALSE(child<QWidget>(section, "progressText")->isVisible());
  shoot(section, QStringLiteral("update_card_ready"));

  // The switch stores the setting.
  auto* toggle = child<QAbstractButton>(section, "autoDownload");
  EXPECT_TRUE(toggle->isChecked());
  // One click has to show in three places: the stored preference, the switch itself and the
  // service's state. The switch was checked as on just before, so "off" can only come from this
  // click.
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_EQ(m_prefs->windowsUpdateAutoDownload(), false);
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_FALSE(m_service->state().autoDownloadEnabled);
}

TEST_F(UpdateViewsTest, TheCardPausesAndResumesARunningDownload) {
  // Holds the answer back for 1.5 s, so the download is still running during the checks and the
  // pause below.
  m_release.downloadDelayMs = 1500;
  m_server.offer(m_release);
  UpdateSection* section = card();
  // After this call the release is only on offer, as the dialog test also relies on, so the click
  // that follows is what starts the download.
  QCoro::waitFor(m_service->checkForUpdates(false));
  QTest::mouseClick(child<QPushButton>(section, "releaseAction"), Qt::LeftButton);
  // Waits for the request to reach the back end and not just for the phase, so that the pause
  // interrupts a transfer that has really begun.
  ASSERT_TRUE(testui::waitUntil([&] { return m_backend.count("GET", "/downloads/kavori-setup-1.0.28.exe") == 1; }));

  EXPECT_EQ(text(section, "updatePhase"), QStringLiteral("Downloading update…"));
  auto* action = child<QPushButton>(section, "releaseAction");
  EXPECT_EQ(action->text(), QStringLiteral("Preparing…"));
  EXPECT_FALSE(action->isEnabled());
  auto* pauseResume = child<QPushButton>(section, "pauseResume");
  EXPECT_EQ(pauseResume->text(), QStringLiteral("Pause"));
  // "Check Now" stays, and does nothing while downloading.
  QTest::mouseClick(child<QPushButton>(section, "checkNow"), Qt::LeftButton);
  // A second check sent by mistake needs a moment to arrive. Counting straight after the click
  // would pass even if one were on its way. The single check counted below is the one made at the
  // start.
  QTest::qWait(50);
  EXPECT_EQ(m_backend.count("GET", "/api/v1/app-updates/check"), 1);

  QTest::mouseClick(pauseResume, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return m_service->state().phase == UpdatePhase::paused; }));
  EXPECT_EQ(text(section, "updatePhase"), QStringLiteral("Download paused"));
  EXPECT_EQ(pauseResume->text(), QStringLiteral("Resume"));

  // Without the delay the request made by Resume is answered at once. It has to be offered again
  // before the click, because the click is what sends that request.
  m_release.downloadDelayMs = 0;
  m_server.offer(m_release);
  QTest::mouseClick(pauseResume, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return m_service->state().phase == UpdatePhase::readyToInstall; }));
}

TEST_F(UpdateViewsTest, TheCardShowsEachStateAsItsTableSays) {
  // One card goes through all the states in turn, so each case also proves that the spinner,
  // progress row, release box or error of the case before has been hidden again.
  UpdateSection* section = card();
  // One row of the table. When action is empty, the loop skips actionEnabled and kind, so their
  // values in such rows have no effect.
  struct Case {
    const char* name;
    AppUpdateInfo info;
    QString phase;
    bool spinner;
    QString progress;  // empty: no progress row
    QString action;    // empty: no release box
    bool actionEnabled;
    QString kind;
  };
  // Half of the 50 MB package. The byte counts and the fraction are separate fields, so both are
  // set to agree: 25 of 50 MB and 0.5 give "25.0 MB / 50.0 MB (50%)".
  AppUpdateInfo half = offered(UpdatePhase::downloading);
  half.downloadedBytes = 25LL * 1024 * 1024;
  half.downloadProgress = 0.5;
  AppUpdateInfo paused = half;
  paused.phase = UpdatePhase::paused;
  // With the size unknown and no bytes received, the row still appears, and zero is written as "0
  // MB" without a decimal place.
  AppUpdateInfo nothing = offered(UpdatePhase::downloading);
  nothing.packageSize.reset();
  // Without a release type the label falls back to "UPDATE", and a mandatory release adds "•
  // REQUIRED" to it.
  AppUpdateInfo required = offered(UpdatePhase::manualMajor);
  required.mandatory = true;
  required.releaseType.reset();
  AppUpdateInfo bare = offered(UpdatePhase::updateAvailable);
  bare.latestVersion.reset();
  bare.latestBuildNumber.reset();
  bare.releaseNotes.reset();
  // Starts from a default value and not from offered(), so there is an error message but no
  // release, and the release box is expected to be hidden.
  AppUpdateInfo failed;
  failed.phase = UpdatePhase::failed;
  failed.errorMessage = QStringLiteral("Update download කිරීම අසාර්ථකයි.");
  AppUpdateInfo noUpdate;
  noUpdate.phase = UpdatePhase::noUpdate;
  AppUpdateInfo checking;
  checking.phase = UpdatePhase::checking;
  // The installing row carries a complete release and still expects no box, so the phase decides
  // about the box and not only the presence of a release.
  const std::vector<Case> cases = {
      {"checking", checking, QStringLiteral("Checking for updates…"), true, {}, {}, false, {}},
      {"no_update", noUpdate, QStringLiteral("You are up to date"), false, {}, {}, false, {}},
      {"downloading", half, QStringLiteral("Downloading update…"), false, QStringLiteral("25.0 MB / 50.0 MB (50%)"),
       QStringLiteral("Preparing…"), false, QStringLiteral("MINOR")},
      {"paused", paused, QStringLiteral("Download paused"), false, QStringLiteral("25.0 MB / 50.0 MB (50%)"),
       QStringLiteral("Preparing…"), false, QStringLiteral("MINOR")},
      {"unknown_size", nothing, QStringLiteral("Downloading update…"), false, QStringLiteral("0 MB / 0 MB (0%)"),
       QStringLiteral("Preparing…"), false, QStringLiteral("MINOR")},
      {"verifying",
       offered(UpdatePhase::verifying),
       QStringLiteral("Verifying downloaded installer…"),
       true,
       {},
       QStringLiteral("Verifying…"),
       false,
       QStringLiteral("MINOR")},
      {"manual_major",
       required,
       QStringLiteral("New major version available"),
       false,
       {},
       QStringLiteral("Download Major Version"),
       true,
       QStringLiteral("UPDATE • REQUIRED")},
      {"installing",
       offered(UpdatePhase::installing),
       QStringLiteral("Starting Windows updater…"),
       true,
       {},
       {},
       false,
       {}},
      {"no_version",
       bare,
       QStringLiteral("Update available"),
       false,
       {},
       QStringLiteral("Download Now"),
       true,
       QStringLiteral("MINOR")},
      {"failed", failed, QStringLiteral("Update action failed"), false, {}, {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_service->show(c.info);
    // Lets updates that the views may have queued run before their labels are read.
    QApplication::processEvents();
    EXPECT_EQ(text(section, "updatePhase"), c.phase);
    EXPECT_EQ(child<QWidget>(section, "updateSpinner")->isVisible(), c.spinner);
    // The spinner and "Check Now" take turns: exactly one of them is visible in every state of the
    // table.
    EXPECT_EQ(child<QWidget>(section, "checkNow")->isVisible(), !c.spinner);
    EXPECT_EQ(child<QWidget>(section, "progressText")->isVisible(), !c.progress.isEmpty());
    if (!c.progress.isEmpty()) {
      EXPECT_EQ(text(section, "progressText"), c.progress);
    }
    EXPECT_EQ(child<QWidget>(section, "releaseBox")->isVisible(), !c.action.isEmpty());
    if (!c.action.isEmpty()) {
      EXPECT_EQ(child<QPushButton>(section, "releaseAction")->text(), c.action);
      EXPECT_EQ(child<QPushButton>(section, "releaseAction")->isEnabled(), c.actionEnabled);
      EXPECT_EQ(text(section, "releaseType"), c.kind);
    }
    // The error line follows the presence of a message, not the phase.
    EXPECT_EQ(child<QWidget>(section, "updateError")->isVisible(), c.info.errorMessage.has_value());
    if (c.info.errorMessage) {
      EXPECT_EQ(text(section, "updateError"), *c.info.errorMessage);
    }
    shoot(section, QStringLiteral("update_card_") + QString::fromLatin1(c.name));
  }
  // The loop ended on another state, so this one is shown again. Missing version and build leave
  // gaps in the text, hence the two spaces, while missing notes hide their label.
  m_service->show(bare);
  QApplication::processEvents();
  EXPECT_EQ(text(section, "releaseVersion"), QStringLiteral("Version  (Build )"));
  EXPECT_FALSE(child<QWidget>(section, "releaseNotes")->isVisible());

  // Long notes stop after five lines with an ellipsis.
  AppUpdateInfo longNotes = offered(UpdatePhase::updateAvailable);
  longNotes.releaseNotes = QStringLiteral("Line one\nLine two\nLine three\nLine four\nLine five\nLine six\nLine seven");
  m_service->show(longNotes);
  QApplication::processEvents();
  const QString shown = text(section, "releaseNotes");
  // Seven lines go in. Five lines have four line breaks between them, and the ellipsis ends the
  // fifth, so "Line six" must be gone.
  EXPECT_EQ(shown.count(QLatin1Char('\n')), 4);
  EXPECT_TRUE(shown.endsWith(QStringLiteral("…")));
  EXPECT_FALSE(shown.contains(QStringLiteral("Line six")));
  shoot(section, QStringLiteral("update_card_long_notes"));
}

// Shared by the test and the coroutine below, which finishes only when the dialog closes. Shared
// ownership keeps the flag alive for whichever of the two ends last.
struct DialogRun {
  bool closed = false;
};

// Runs up to the co_await, then returns to the test while the dialog is open; the rest runs once
// the dialog has closed. Callers drop the returned task and watch run->closed instead. The shared
// pointer is passed by value so that the coroutine holds its own copy while it waits.
QCoro::Task<> openDialog(QWidget* page, ProviderContainer* container, bool outsideTap, std::shared_ptr<DialogRun> run) {
  co_await StartupUpdateDialog::open(page, *container, outsideTap);
  run->closed = true;
}

TEST_F(UpdateViewsTest, TheDialogDownloadsInPlaceAndInstallsLater) {
  m_server.offer(m_release);
  theme(false);
  m_root->show();
  QCoro::waitFor(m_service->checkForUpdates(false));
  auto run = std::make_shared<DialogRun>();
  openDialog(m_root.get(), m_container.get(), false, run);
  ASSERT_TRUE(testui::waitUntil([&] { return m_host->count() == 1; }));
  // This pointer is used again after the download has finished, so the dialog must pass from offer
  // to ready in place and not be replaced by another.
  QWidget* dialog = m_host->topContent();
  ASSERT_NE(dialog, nullptr);
  EXPECT_LE(dialog->width(), StartupUpdateDialog::kMaxWidth);
  EXPECT_EQ(text(dialog, "dialogTitle"), QStringLiteral("New Update Available"));
  EXPECT_EQ(text(dialog, "dialogVersion"), QStringLiteral("Version 1.0.28 (Build 28)"));
  EXPECT_EQ(text(dialog, "dialogSize"), QStringLiteral("Download size: 0.3 MB"));
  EXPECT_TRUE(child<QWidget>(dialog, "later")->isVisible());
  EXPECT_TRUE(child<QWidget>(dialog, "downloadUpdate")->isVisible());
  EXPECT_FALSE(child<QWidget>(dialog, "installNow")->isVisible());
  shoot(m_root.get(), QStringLiteral("update_dialog_available"));

  QTest::mouseClick(child<QPushButton>(dialog, "downloadUpdate"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return m_service->state().phase == UpdatePhase::readyToInstall; }));
  // The wait ended on the service's state; the dialog may still have to catch up with it.
  QApplication::processEvents();
  EXPECT_EQ(m_host->count(), 1);  // a finished download does not close it
  EXPECT_EQ(text(dialog, "dialogTitle"), QStringLiteral("Update Ready"));
  EXPECT_TRUE(child<QWidget>(dialog, "dialogReady")->isVisible());
  EXPECT_FALSE(child<QWidget>(dialog, "later")->isVisible());
  EXPECT_TRUE(child<QWidget>(dialog, "installLater")->isVisible());
  EXPECT_TRUE(child<QWidget>(dialog, "installNow")->isVisible());
  shoot(m_root.get(), QStringLiteral("update_dialog_ready"));

  // Clears whatever is stored by now, so the true checked at the end can only come from the
  // "installLater" click.
  m_prefs->removeWindowsUpdateInstallOnNextLaunch();
  QTest::mouseClick(child<QPushButton>(dialog, "installLater"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return run->closed; }));
  EXPECT_EQ(m_prefs->windowsUpdateInstallOnNextLaunch(), true);
}

TEST_F(UpdateViewsTest, TheDialogShowsEachStateAndAMandatoryReleaseStaysOpen) {
  theme(false);
  m_root->show();
  struct Case {
    const char* name;
    AppUpdateInfo info;
    QString progressText;  // empty: no progress
    QStringList buttons;   // visible, in order
  };
  AppUpdateInfo downloading = offered(UpdatePhase::downloading);
  // 42.6 % tells rounding from cutting off: the expected text says 43, where cutting off would
  // give 42.
  downloading.downloadProgress = 0.426;
  AppUpdateInfo mandatory = offered(UpdatePhase::updateAvailable);
  mandatory.mandatory = true;
  // No error message is set here, so the dialog has to supply its own sentence, which the loop
  // checks.
  AppUpdateInfo failed = offered(UpdatePhase::failed);
  AppUpdateInfo bare = offered(UpdatePhase::manualMajor);
  bare.latestVersion.reset();
  bare.latestBuildNumber.reset();
  bare.packageSize.reset();
  bare.releaseNotes.reset();
  const std::vector<Case> cases = {
      {"downloading", downloading, QStringLiteral("Downloading 43%"), {QStringLiteral("later")}},
      {"verifying", offered(UpdatePhase::verifying), QStringLiteral("Verifying installer…"), {QStringLiteral("later")}},
      {"failed", failed, {}, {QStringLiteral("later"), QStringLiteral("tryAgain")}},
      {"mandatory", mandatory, {}, {QStringLiteral("downloadUpdate")}},
      {"manual_major", bare, {}, {QStringLiteral("later"), QStringLiteral("openDownload")}},
  };
  // The visible names are collected in this order, so the lists in the table must follow it too.
  // Every button has to exist in every state, hidden or not, because each lookup is used without a
  // null check.
  const QStringList all = {QStringLiteral("later"),        QStringLiteral("installLater"),
                           QStringLiteral("tryAgain"),     QStringLiteral("downloadUpdate"),
                           QStringLiteral("openDownload"), QStringLiteral("installNow")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The state is set before the dialog opens, so this covers a dialog built in that state, where
    // the test above covers one that changes while open.
    m_service->show(c.info);
    auto run = std::make_shared<DialogRun>();
    // Clicks outside are allowed for every case, so when the mandatory one stays open, that is due
    // to the release and not to this argument.
    openDialog(m_root.get(), m_container.get(), true, run);
    ASSERT_TRUE(testui::waitUntil([&] { return m_host->count() == 1; }));
    QWidget* dialog = m_host->topContent();
    QStringList visible;
    for (const QString& name : all) {
      if (dialog->findChild<QWidget*>(name)->isVisible()) visible << name;
    }
    EXPECT_EQ(visible, c.buttons);
    EXPECT_EQ(child<QWidget>(dialog, "dialogProgressText")->isVisible(), !c.progressText.isEmpty());
    if (!c.progressText.isEmpty()) {
      EXPECT_EQ(text(dialog, "dialogProgressText"), c.progressText);
    }
    EXPECT_EQ(child<QWidget>(dialog, "dialogError")->isVisible(), c.info.phase == UpdatePhase::failed);
    if (c.info.phase == UpdatePhase::failed) {
      EXPECT_EQ(text(dialog, "dialogError"), QStringLiteral("The update could not be downloaded."));
    }
    if (c.info.phase == UpdatePhase::manualMajor) {
      EXPECT_EQ(text(dialog, "dialogVersion"), QStringLiteral("Version  (Build )"));
      EXPECT_FALSE(child<QWidget>(dialog, "dialogSize")->isVisible());
    }
    shoot(m_root.get(), QStringLiteral("update_dialog_") + QString::fromLatin1(c.name));

    // Escape is the back action: a mandatory release ignores it, others close.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QApplication::processEvents();
    if (c.info.mandatory) {
      EXPECT_EQ(m_host->count(), 1);
      EXPECT_FALSE(run->closed);
      // Nor does a click outside close it.
      QTest::mouseClick(m_host, Qt::LeftButton, {}, QPoint(5, 5));
      QApplication::processEvents();
      EXPECT_EQ(m_host->count(), 1);
      // Since the user cannot close this dialog, the test does. The wait below needs run->closed,
      // and the next case needs a host that holds just its own dialog.
      OverlayHost::dismiss(dialog);
    }
    ASSERT_TRUE(testui::waitUntil([&] { return run->closed; }));
  }
}

TEST_F(UpdateViewsTest, AMajorReleaseOpensInTheBrowserFromBothViews) {
  UrlCatcher catcher;
  // Qt keeps one handler per scheme for the whole process. While this one is set, http addresses
  // go to the catcher and no browser starts; it is removed below so that later tests do not
  // inherit it.
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
  UpdateSection* section = card();
  m_service->show(offered(UpdatePhase::manualMajor));
  QApplication::processEvents();
  QTest::mouseClick(child<QPushButton>(section, "releaseAction"), Qt::LeftButton);

  auto run = std::make_shared<DialogRun>();
  openDialog(m_root.get(), m_container.get(), false, run);
  ASSERT_TRUE(testui::waitUntil([&] { return m_host->count() == 1; }));
  QTest::mouseClick(m_host->topContent()->findChild<QPushButton*>(QStringLiteral("openDownload")), Qt::LeftButton);
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  // Two equal entries, one from the card and one from the dialog, both the downloadUrl from
  // offered(). One entry would mean that one of the views did not open it.
  EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:1/downloads/setup.exe")),
                                         QUrl(QStringLiteral("http://127.0.0.1:1/downloads/setup.exe"))}));
  EXPECT_EQ(m_host->count(), 1);  // opening the download leaves the dialog open
}

TEST_F(UpdateViewsTest, IdlenessDownloadsChecksOrWaitsByThePhase) {
  m_server.offer(m_release);
  m_root->show();
  auto clock = std::make_shared<ManualClock>();
  IdleWatcher watcher(m_root.get(), std::chrono::milliseconds(100), clock);
  // The action is set once and chooses by the service's phase each time it runs, so the steps
  // below only change the state and let another idle period pass.
  watcher.setIdleAction(IdleUpdate::action(*m_container));
  // One complete idle period. restart() is needed because the watcher does not begin another
  // period by itself after it has expired, and there is no input here to do it.
  const auto idle = [&] {
    watcher.restart();
    clock->advance(std::chrono::milliseconds(100));
  };

  // idle: a check, which downloads an automatic release by itself.
  idle();
  ASSERT_TRUE(testui::waitUntil([&] { return m_service->state().phase == UpdatePhase::readyToInstall; }));
  EXPECT_EQ(m_backend.count("GET", "/api/v1/app-updates/check"), 1);
  EXPECT_EQ(m_backend.count("GET", "/downloads/kavori-setup-1.0.28.exe"), 1);

  // readyToInstall: nothing to do.
  idle();
  // Shows that the action did get its turn. Without this, the unchanged counts below could also
  // mean that the period never ended.
  EXPECT_EQ(watcher.idleExpiries(), 2);
  // Unlike the idle period, this is time for the event loop, so that an unwanted request could
  // show up before the counts are read.
  testui::runFor(200);
  EXPECT_EQ(m_backend.count("GET", "/api/v1/app-updates/check"), 1);
  EXPECT_EQ(m_backend.count("GET", "/downloads/kavori-setup-1.0.28.exe"), 1);

  // paused: the download resumes.
  AppUpdateInfo paused = m_service->state();
  paused.phase = UpdatePhase::paused;
  m_service->show(paused);
  // With the finished installer gone, resuming cannot be settled from disk and has to send the
  // second download request.
  QFile::remove(*paused.downloadedPath);
  idle();
  ASSERT_TRUE(testui::waitUntil([&] { return m_backend.count("GET", "/downloads/kavori-setup-1.0.28.exe") == 2; }));
  ASSERT_TRUE(testui::waitUntil([&] { return m_service->state().phase == UpdatePhase::readyToInstall; }));

  // Automatic download switched off: nothing at all.
  AppUpdateInfo offeredAgain = m_service->state();
  offeredAgain.phase = UpdatePhase::updateAvailable;
  m_service->show(offeredAgain);
  m_service->setAutoDownloadEnabled(false);
  idle();
  // Four calls of idle(), four expiries: the last one ran as well and left the release at
  // updateAvailable.
  EXPECT_EQ(watcher.idleExpiries(), 4);
  testui::runFor(200);
  EXPECT_EQ(m_backend.count("GET", "/downloads/kavori-setup-1.0.28.exe"), 2);
  EXPECT_EQ(m_service->state().phase, UpdatePhase::updateAvailable);
}

}  // namespace

#include "update_views_test.moc"
