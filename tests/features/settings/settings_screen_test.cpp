// The settings hub and its PIN sheets on a router of their own, over the real
// holders (session stand-in, business profile from the test back end, app lock
// on a real secure store), clicked and typed offscreen.

#include "features/settings/presentation/screens/settings_screen.h"

#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/navigation/presentation/screens/unavailable_screen_page.h"
#include "features/settings/presentation/providers/security_provider.h"
#include "features/settings/presentation/widgets/pin_sheets.h"
#include "features/settings/settings_screen_fixture.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/routes/app_router.h"
#include "core/services/localization_notifier.h"
#include "core/services/network_service.h"
#include "core/storage/secure_storage_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/global_keys.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/pin_pad.h"
#include "core/widgets/toast_card.h"
#include "support/fake_plugins.h"
#include "support/notice_recorder.h"
#include "support/reply_gate.h"
#include "support/router_window.h"
#include "support/scripted_reachability.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope_core.h"
#include "support/unreachable_keychain.h"
#include "support/widget_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <atomic>

namespace {

using tasktest::awaitTask;

// A session holder that starts signed in as the test says, over the real
// repository (the permission refresh the hub starts goes to the test back end).
class HubAuth : public AuthNotifier {
 public:
  // Sets the state while constructing, so the screen finds the user at its first read and no
  // sign-in request is needed.
  HubAuth(Ref ref, AuthState state, std::shared_ptr<AuthRepository> repository)
      : AuthNotifier(std::move(repository), ref) {
    setState(std::move(state));
  }
  // Lets a test change the user while the screen is open, without going through the repository.
  void set(AuthState state) { setState(std::move(state)); }
};

// The two sizes sit on either side of the 600 px layout change: 1440 gives two columns with
// margins of 80, 375 gives one column with margins of 10.
const QSize kWide(1440, 900);
const QSize kPhone(375, 812);

// The id is built from the role, so two users of one role have the same id and a different role
// makes a different user. The default business is the one whose address the fixture answers.
UserModel user(const QString& role, const QString& name, std::optional<QString> businessId = QStringLiteral("b1")) {
  UserModel u;
  u.id = QStringLiteral("u-") + role;
  u.fullName = name;
  u.role = role;
  u.businessId = std::move(businessId);
  return u;
}

// The empty `modules` object switches nothing off; the module test replaces it with its own.
QJsonObject profileJson() {
  return QJsonObject{{"_id", "b1"},   {"businessName", "Perera Stores"}, {"currency", "LKR"}, {"status", "approved"},
                     {"logoUrl", ""}, {"modules", QJsonObject{}}};
}

// Order of use: set the members that steer the set-up (`biometrics`, `securityStore`, `profile`,
// `businessFails`), then signIn, then open. signIn reads the first three while it builds the
// container, so changing `biometrics` or `securityStore` later has no effect on the holder already
// made.
class SettingsScreenTest : public settingstest::SettingsScreenFixture {
 protected:
  SettingsScreenTest() : SettingsScreenFixture(QStringLiteral("settings_")) {
    registry = std::make_shared<PluginRegistry>();
    // The handler reads the flags and the profile when a request arrives, not when it is
    // registered, so a test can change the next answer at any time before the request.
    backend.on("GET", "/api/v1/business/b1", [this](const RecordedRequest&) {
      ScriptedResponse r =
          businessFails ? ScriptedResponse::message(500, "Server error") : ScriptedResponse::data(profile);
      // The gate is attached to the answer, so the request is already counted while its reply is
      // held back.
      if (holdBusiness) r.gate = businessGate;
      return r;
    });
  }
  // The security holder points at the test's verifier and clock.
  ~SettingsScreenTest() override { close(); }

  // The security holder is made outside the container and handed in as a value, so the test can
  // drive the very object the screen listens to.
  void makeContainer(const AuthState& auth, bool withProfile = true) {
    // A null verifier stands for a device without biometrics, in which case the hub has no
    // biometric card. The clock reads `now` of the fixture.
    security = std::make_shared<SecurityNotifier>(securityStore ? securityStore : store,
                                                  biometrics ? &verifier : nullptr, [this] { return now; });
    // Loaded to the end before the screen exists, so the page starts from the stored flags and not
    // from a holder still reading.
    awaitTask(security->load());
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        secureStorageProvider.overrideWithValue(store),
        pluginRegistryProvider.overrideWithValue(registry),
        securityProvider.overrideWithValue(security),
        authProvider.overrideWith([auth, this](Ref& ref) {
          // The repository is the real one, over the container's API client and the good store,
          // even when `securityStore` is a failing one.
          return std::make_shared<HubAuth>(
              ref, auth, std::make_shared<AuthRepositoryImpl>(ref.readShared(apiClientProvider), store));
        }),
    });
    // Puts the profile into its holder before the page is built. Tests that pass false make the
    // hub ask the back end instead.
    if (withProfile) container->read(businessProvider).updateBusinessState(BusinessModel::fromJson(profile));
  }
  void signIn(const UserModel& u, bool withProfile = true) {
    makeContainer(AuthState{.user = u, .status = AuthStatus::authenticated}, withProfile);
  }

  // A failed ASSERT in this helper or in openOn ends that helper alone; the calling test goes on.
  void open(QSize size = kWide, bool dark = false) {
    RouteTable routes;
    routes.push_back(AppRoute(QStringLiteral("/settings"), [](const PageContext& c) -> QWidget* {
      return new SettingsScreen(c.container, c.router);
    }));
    // The targets of the cards are placeholder pages that report their own path, so a test can
    // tell where a tap led. The lambda keeps the bare pointer `path`, which is valid because it
    // points at a string literal.
    for (const char* path : {"/pdf-settings", "/settings/currency", "/support-tickets", "/trash", "/business-setup"}) {
      routes.push_back(AppRoute(QString::fromLatin1(path), [path](const PageContext& c) -> QWidget* {
        return new UnavailableScreenPage(c.container, QString::fromLatin1(path));
      }));
    }
    openOn(QStringLiteral("/settings"), std::move(routes), size, dark);
    // The router may need a few turns of the event loop before the hub is its current page; the
    // pause after it lets the layout settle before sizes are read.
    ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
    QTest::qWait(50);
  }

  // Null while another page is current, so it must not be dereferenced after a card has led away
  // from the hub.
  SettingsScreen* screen() const { return dynamic_cast<SettingsScreen*>(router->currentPage()); }
  // Keeps the height and runs the event loop briefly, so that the new layout is in place when the
  // caller measures it.
  void resizeTo(int width) {
    root->resize(width, root->height());
    QTest::qWait(60);
  }
  template <class Sheet>
  Sheet* sheet() const {
    // Null both with no overlay and with one of another type. Waiting for a given sheet type
    // therefore also works while one sheet gives way to the next.
    return host->topContent() ? dynamic_cast<Sheet*>(host->topContent()) : nullptr;
  }
  // Takes digits only: digitValue() is -1 for other characters and there is no such key.
  static void type(PinPad* pad, const QString& digits) {
    for (QChar d : digits) QTest::mouseClick(pad->key(d.digitValue()), Qt::LeftButton);
  }
  // Looks the card up by its visible title. The ASSERT leaves just this helper, so after a missing
  // card the test runs on without the tap.
  void tapCard(const QString& title) {
    QWidget* card = screen()->card(title);
    ASSERT_NE(card, nullptr) << title.toStdString();
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(40, card->height() / 2));
    QTest::qWait(30);
  }
  // The marker tells an absent key from one that holds an empty text.
  QString storedText(const QString& key) { return awaitTask(store->read(key)).value_or(QStringLiteral("<none>")); }

  // Null means the security holder shares `store`. Set it before signIn to give that holder a
  // store of its own.
  std::shared_ptr<SecureStorageService> securityStore;
  std::shared_ptr<PluginRegistry> registry;
  FakeUserVerification verifier;
  bool biometrics = false;
  // Stands still unless a test changes it, so a wait of 30 s is still exactly 30 s when it is
  // checked some real seconds later.
  QDateTime now = QDateTime::currentDateTimeUtc();
  // Serves as the back end's answer and as the profile signIn puts in place.
  QJsonObject profile = profileJson();
  bool businessFails = false;
  // The profile's answers wait behind businessGate while holdBusiness is set.
  std::atomic<bool> holdBusiness{false};
  std::shared_ptr<ReplyGate> businessGate = ReplyGate::make();
  std::shared_ptr<SecurityNotifier> security;
};

// Compared as a whole list, so the order of the cards counts as much as their titles.
const QStringList kOwnerCards = {
    "Edit Business Profile",   "Booking Configurations", "Multi-Currency Settings", "PDF Edit Settings",
    "SMS Notification Engine", "Manage Employees",       "Locations & Branches",    "Trash Bin",
    "Dark Interface Theme",    "Language / Translation"};

TEST_F(SettingsScreenTest, TheHubInTheOtherThemeAndSize) {
  // An employee sees only the theme and language cards, in both themes.
  signIn(user(QStringLiteral("employee"), QStringLiteral("Sunil")));
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    open(kPhone, dark);
    EXPECT_EQ(screen()->gridColumns(), 1);
    // Nothing on the page is wider than the phone's window (the update card's
    // titles wrap rather than push every card past the edge).
    auto* update = screen()->findChild<QWidget*>(QStringLiteral("updateSection"));
    ASSERT_NE(update, nullptr);
    // Maps the card's right edge into window coordinates, so the offsets of all its parents are
    // included.
    EXPECT_LE(update->mapTo(root.get(), QPoint(update->width(), 0)).x(), root->width());
    shot(dark ? QStringLiteral("employee_narrow_dark") : QStringLiteral("employee_narrow_light"));
    // The window goes before the next open because openOn replaces the router first, and the old
    // window was built on that router. The container stays and serves both themes.
    root.reset();
  }
  open(kWide, true);
  shot(QStringLiteral("employee_wide_dark"));
  root.reset();
  // The signed-in user is fixed when the container is made, so another user needs a new one; the
  // window that read from the old container is already gone.
  container.reset();
  signIn(user(QStringLiteral("business_owner"), QStringLiteral("Nimal Perera")));
  open(kPhone, true);
  EXPECT_EQ(screen()->preferenceCardTitles(), kOwnerCards);
  shot(QStringLiteral("owner_narrow_dark"));
}

TEST_F(SettingsScreenTest, TheOwnerSeesTheTenCardsInOrderAndTheUpdateCard) {
  signIn(user(QStringLiteral("business_owner"), QStringLiteral("Nimal Perera")));
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    open(kWide, dark);
    EXPECT_EQ(screen()->preferenceCardTitles(), kOwnerCards);
    // The lock card stands alone: the fixture has no verifier, so no biometric card, and no PIN is
    // stored, so none for changing it.
    EXPECT_EQ(screen()->securityCardTitles(), QStringList{"App Lock Access"});
    EXPECT_EQ(screen()->helpCardTitles(), (QStringList{"Cloud Sync Status", "Workspace Support Tickets"}));
    EXPECT_EQ(screen()->profileTitle(), QStringLiteral("Nimal Perera"));
    EXPECT_EQ(screen()->profileSubtitle(), QStringLiteral("Perera Stores"));
    EXPECT_EQ(screen()->avatarLetter(), QStringLiteral("N"));
    ASSERT_NE(screen()->updateSection(), nullptr);
    EXPECT_TRUE(screen()->updateSection()->isVisible());
    EXPECT_EQ(screen()->gridColumns(), 2);
    EXPECT_EQ(screen()->sideMargin(), 80);
    shot(dark ? QStringLiteral("owner_wide_dark") : QStringLiteral("owner_wide_light"));
    root.reset();
  }
  open(kPhone);
  EXPECT_EQ(screen()->gridColumns(), 1);
  EXPECT_EQ(screen()->sideMargin(), 10);
  shot(QStringLiteral("owner_narrow_light"));
}

// The delete permission brings the Trash Bin to a manager, placed ahead of the base cards, but
// does not bring it to an employee.
TEST_F(SettingsScreenTest, OtherRolesSeeOnlyTheirPreferences) {
  struct Case {
    const char* role;
    bool deletePermission;
    QStringList cards;
  };
  const QStringList base = {"Dark Interface Theme", "Language / Translation"};
  const Case cases[] = {
      {"manager", false, base},
      {"manager", true, QStringList{"Trash Bin"} + base},
      {"employee", true, base},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.role) + (c.deletePermission ? " with delete" : ""));
    UserModel u = user(QString::fromLatin1(c.role), QStringLiteral("Kamal"));
    u.permissions = QJsonObject{{"delete", c.deletePermission}};
    signIn(u);
    open();
    EXPECT_EQ(screen()->preferenceCardTitles(), c.cards);
    // The next signIn replaces the container, so the window that reads from it has to go first.
    root.reset();
  }
}

TEST_F(SettingsScreenTest, TheProfileCardNamesWhoIsSignedIn) {
  // A name of two spaces counts as no name. The letter expected below is "U" and not the "W" of
  // the replacement title, so the two fallbacks are separate.
  signIn(user(QStringLiteral("business_owner"), QStringLiteral("  ")), false);
  open();
  EXPECT_EQ(screen()->profileTitle(), QStringLiteral("Workspace Partner"));
  EXPECT_EQ(screen()->avatarLetter(), QStringLiteral("U"));
  root.reset();

  // An employee while the profile loads, then after the load failed (no copy
  // of a profile in the store).
  container.reset();
  // The first part loaded the profile, and a stored copy of it could stand in for the answer that
  // is meant to fail.
  awaitTask(store->clearAll());
  // The first part has already asked the back end, so the check at the end counts from here.
  const int before = backend.count("GET", "/api/v1/business/b1");
  businessFails = true;
  // Set before open, since building the page sends the request. The held reply keeps the
  // "Connecting" text in place long enough to be checked and photographed.
  holdBusiness = true;
  signIn(user(QStringLiteral("employee"), QStringLiteral("Sunil")), false);
  open(kWide);
  EXPECT_TRUE(testui::waitUntil(
      [&] { return screen()->profileSubtitle() == QStringLiteral("Connecting to workspace..."); }, 2000));
  shot(QStringLiteral("employee_loading_light"));
  // Lets the 500 answer through, which turns the subtitle from loading to the staff fallback.
  businessGate->open();
  EXPECT_TRUE(
      testui::waitUntil([&] { return screen()->profileSubtitle() == QStringLiteral("Workspace Staff"); }, 4000));
  // The page does not ask again for a profile that failed to load.
  QTest::qWait(300);
  // Each resize lays the page out again, which must not start another load.
  resizeTo(1200);
  resizeTo(1440);
  QTest::qWait(300);
  // Checked at both ends: one request reached the back end, and the page counted one load asked
  // for.
  EXPECT_EQ(backend.count("GET", "/api/v1/business/b1") - before, 1);
  EXPECT_EQ(screen()->businessLoadsAsked(), 1);
  shot(QStringLiteral("employee_wide_light"));
}

TEST_F(SettingsScreenTest, AChangeOfUserAsksForTheProfileOnceMore) {
  signIn(user(QStringLiteral("business_owner"), QStringLiteral("Nimal")), false);
  open();
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("GET", "/api/v1/business/b1") == 1; }));
  // The cast holds because makeContainer overrides the provider with a HubAuth.
  auto& auth = static_cast<HubAuth&>(container->read(authProvider));
  // A new state with the same user: the role gives the same id and the business is "b1" again, so
  // no load may follow.
  auth.set(AuthState{.user = user(QStringLiteral("business_owner"), QStringLiteral("Nimal")),
                     .status = AuthStatus::authenticated});
  // There is no event for a request that must not come, so the test gives it 200 ms to appear.
  QTest::qWait(200);
  EXPECT_EQ(screen()->businessLoadsAsked(), 1);
  // The id becomes "u-manager" while the business stays "b1", so the second request comes from the
  // change of user and not from a change of business.
  UserModel other = user(QStringLiteral("manager"), QStringLiteral("Ruwan"));
  auth.set(AuthState{.user = other, .status = AuthStatus::authenticated});
  EXPECT_TRUE(testui::waitUntil([&] { return backend.count("GET", "/api/v1/business/b1") == 2; }));
  EXPECT_EQ(screen()->businessLoadsAsked(), 2);
}

TEST_F(SettingsScreenTest, ASwitchedOffModuleOpensTheDialogInsteadOfThePage) {
  // Must come before signIn, which copies the profile into its holder. One module is off and one
  // is on, so the same page shows both outcomes.
  profile.insert("modules", QJsonObject{{"module_pdf_settings", false}, {"module_multi_currency", true}});
  signIn(user(QStringLiteral("business_owner"), QStringLiteral("Nimal")));
  open();
  tapCard(QStringLiteral("PDF Edit Settings"));
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }));
  const QList<QLabel*> labels = host->topContent()->findChildren<QLabel*>();
  bool named = false;
  // The dialog calls the module "PDF Settings". The card's title, "PDF Edit Settings", does not
  // contain that text, so a label repeating the card's title would not satisfy the check.
  for (QLabel* l : labels) named = named || l->text().contains(QStringLiteral("PDF Settings"));
  EXPECT_TRUE(named);
  EXPECT_EQ(router->currentPage(), screen());
  shot(QStringLiteral("module_off_light"));
  OverlayHost::dismiss(host->topContent());
  // The second tap waits until the dialog has gone, so it starts from the bare page.
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  tapCard(QStringLiteral("Multi-Currency Settings"));
  EXPECT_TRUE(testui::waitUntil([&] {
    auto* page = dynamic_cast<UnavailableScreenPage*>(router->currentPage());
    return page && page->screenName() == QStringLiteral("/settings/currency");
  }));
}

// The second argument maps codes to names and wins over the built-in ones: "si" is Sinhala with an
// empty map and Sinhalese with the entry. A code found in neither, such as "fr", gives English.
TEST_F(SettingsScreenTest, TheLanguageCardNamesTheLanguage) {
  EXPECT_EQ(SettingsScreen::currentLanguageName(QStringLiteral("si"), {}), QStringLiteral("Sinhala"));
  EXPECT_EQ(SettingsScreen::currentLanguageName(QStringLiteral("ta"), {}), QStringLiteral("Tamil"));
  EXPECT_EQ(SettingsScreen::currentLanguageName(QStringLiteral("fr"), {}), QStringLiteral("English"));
  EXPECT_EQ(SettingsScreen::currentLanguageName(QStringLiteral("si"), {{"si", "Sinhalese"}}),
            QStringLiteral("Sinhalese"));
  // The general form is the name with the code in capitals. "si" has a fixed label in its own
  // script, so the name "x" passed below is ignored.
  EXPECT_EQ(SettingsScreen::languageRowLabel(QStringLiteral("de"), QStringLiteral("German")),
            QStringLiteral("German (DE)"));
  EXPECT_EQ(SettingsScreen::languageRowLabel(QStringLiteral("si"), QStringLiteral("x")),
            QStringLiteral("සිංහල (Sinhala)"));

  signIn(user(QStringLiteral("business_owner"), QStringLiteral("Nimal")));
  open(kPhone);
  tapCard(QStringLiteral("Language / Translation"));
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }));
  shot(QStringLiteral("language_sheet_narrow_light"));
}

TEST_F(SettingsScreenTest, TheSyncChipFollowsTheNetwork) {
  signIn(user(QStringLiteral("business_owner"), QStringLiteral("Nimal")));
  open();
  EXPECT_EQ(screen()->syncChipText(), QStringLiteral("Online"));
  auto checker = std::make_shared<testenv::ScriptedChecker>();
  // Replaces the real reachability check with one the test speaks for. The chip already reads
  // Online before this, so that is its starting state.
  NetworkService::instance().initialize(scaffoldMessengerKey, checker);
  checker->report(false);
  // Read straight after the report with no wait: the chip must change within the report call
  // itself.
  EXPECT_EQ(screen()->syncChipText(), QStringLiteral("Offline"));
  shot(QStringLiteral("offline_wide_light"));
  // Also leaves the service, a single instance for the whole process, online for the tests that
  // run after this one.
  checker->report(true);
  EXPECT_EQ(screen()->syncChipText(), QStringLiteral("Online"));
}

TEST_F(SettingsScreenTest, TheWindowWidthDecidesColumnsMarginsAndTheLogOutButton) {
  signIn(user(QStringLiteral("business_owner"), QStringLiteral("Nimal")));
  open();
  struct Case {
    int width;
    int columns;
    int margin;
  };
  // 599 and 600 lie on either side of the change from one column to two, where the margin jumps
  // from 10 to 40. The wider cases keep two columns while the margin grows to 60 and 80.
  for (const Case& c : {Case{599, 1, 10}, Case{600, 2, 40}, Case{960, 2, 60}, Case{1280, 2, 80}}) {
    SCOPED_TRACE(c.width);
    resizeTo(c.width);
    EXPECT_EQ(screen()->gridColumns(), c.columns);
    EXPECT_EQ(screen()->sideMargin(), c.margin);
    if (c.width == 599) {
      // In one column the button stretches: 599 less two margins of 10 leaves 579, hence more than
      // 500. From 600 up it is fixed at 300.
      EXPECT_GT(screen()->logoutButton()->width(), 500);
    } else {
      EXPECT_EQ(screen()->logoutButton()->width(), 300);
    }
  }
}

TEST_F(SettingsScreenTest, TheBiometricCardIsHalfTransparentWhileTheLockIsOff) {
  // Has to be set before signIn, which decides there whether the holder gets the verifier.
  biometrics = true;
  signIn(user(QStringLiteral("business_owner"), QStringLiteral("Nimal")));
  open();
  EXPECT_EQ(screen()->securityCardTitles(), (QStringList{"App Lock Access", "Biometric Unlock"}));
  EXPECT_DOUBLE_EQ(screen()->biometricOpacity(), 0.5);
  EXPECT_FALSE(screen()->biometricSwitch()->isEnabled());
  EXPECT_FALSE(screen()->biometricSwitch()->isChecked());
  // Goes to the holder directly, with no sheet. The page listens to it, so opacity, switch and the
  // extra card are checked without a wait.
  awaitTask(security->setPin(QStringLiteral("1234")));
  EXPECT_DOUBLE_EQ(screen()->biometricOpacity(), 1.0);
  EXPECT_TRUE(screen()->biometricSwitch()->isEnabled());
  EXPECT_EQ(screen()->securityCardTitles(), (QStringList{"App Lock Access", "Biometric Unlock", "Change PIN Code"}));
}

TEST_F(SettingsScreenTest, ChoosingAPinTwiceSwitchesTheLockOn) {
  signIn(user(QStringLiteral("business_owner"), QStringLiteral("Nimal")));
  open(kPhone);
  QTest::mouseClick(screen()->lockSwitch(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet<PinSetupBottomSheet>() != nullptr; }));
  // The switch follows the holder only: still off while the sheet is open.
  EXPECT_FALSE(screen()->lockSwitch()->isChecked());
  PinSetupBottomSheet* setup = sheet<PinSetupBottomSheet>();
  EXPECT_EQ(setup->titleLabel()->text(), QStringLiteral("Set a PIN Code"));
  type(setup->pad(), QStringLiteral("1234"));
  // The fourth digit ends the first entry without a confirm key; the step is awaited so that the
  // next digits count towards the confirmation.
  ASSERT_TRUE(testui::waitUntil([&] { return setup->entry().step() == 2; }));
  EXPECT_EQ(setup->titleLabel()->text(), QStringLiteral("Confirm your PIN"));
  type(setup->pad(), QStringLiteral("1235"));
  // A mismatch goes back to the first step, so both entries have to be made again. The dots are
  // empty but still marked wrong until the next digit.
  EXPECT_EQ(setup->entry().step(), 1);
  EXPECT_EQ(setup->subtitleLabel()->text(), QStringLiteral("PINs do not match, please start over"));
  EXPECT_EQ(setup->dots()->entered(), 0);
  EXPECT_TRUE(setup->dots()->isWrong());
  shot(QStringLiteral("pin_mismatch_narrow_light"));
  type(setup->pad(), QStringLiteral("1"));
  EXPECT_EQ(setup->subtitleLabel()->text(), QStringLiteral("Create a secure 4-digit code"));
  // Takes back the "1" typed to clear the message. Left in, it would complete the entry as "1123"
  // before the last key.
  QTest::mouseClick(setup->pad()->backspace(), Qt::LeftButton);
  // The number keys work as the on-screen ones.
  for (Qt::Key k : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4}) QTest::keyClick(setup, k);
  ASSERT_TRUE(testui::waitUntil([&] { return setup->entry().step() == 2; }));
  type(setup->pad(), QStringLiteral("1234"));
  // The sheet closes by itself after the second matching entry; the toast, the stored values and
  // the switch are checked after that.
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  EXPECT_EQ(toast(), QStringLiteral("App Lock enabled successfully!"));
  EXPECT_EQ(storedText(QStringLiteral("app_lock_pin")), QStringLiteral("1234"));
  EXPECT_EQ(storedText(QStringLiteral("app_lock_enabled")), QStringLiteral("true"));
  EXPECT_TRUE(screen()->lockSwitch()->isChecked());
  EXPECT_TRUE(screen()->securityCardTitles().contains(QStringLiteral("Change PIN Code")));
}

TEST_F(SettingsScreenTest, APinThatCannotBeSavedSaysSo) {
  // A store whose keychain cannot be reached: every write fails.
  awaitTask(store->saveAppLockEnabled(false));
  // Only the security holder gets the failing store. Its load fails too, which leaves the app
  // locked but the lock flag off, so the switch is off and a click opens the setup sheet.
  securityStore = std::make_shared<SecureStorageService>(std::make_shared<UnreachableKeychain>(), folder);
  signIn(user(QStringLiteral("business_owner"), QStringLiteral("Nimal")));
  open();
  QTest::mouseClick(screen()->lockSwitch(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet<PinSetupBottomSheet>() != nullptr; }));
  PinSetupBottomSheet* setup = sheet<PinSetupBottomSheet>();
  type(setup->pad(), QStringLiteral("1234"));
  ASSERT_TRUE(testui::waitUntil([&] { return setup->entry().step() == 2; }));
  type(setup->pad(), QStringLiteral("1234"));
  // The two entries match, so the error can come only from the save.
  ASSERT_TRUE(testui::waitUntil([&] { return !setup->entry().error().isEmpty(); }));
  EXPECT_TRUE(setup->subtitleLabel()->text().startsWith(QStringLiteral("The PIN could not be saved: ")))
      << setup->subtitleLabel()->text().toStdString();
  // A failed save, unlike a mismatch, keeps the second step and its four dots. The sheet stays
  // open and the switch stays off, so nothing looks as if it had been saved.
  EXPECT_EQ(setup->entry().step(), 2);
  EXPECT_EQ(setup->dots()->entered(), 4);
  EXPECT_EQ(host->count(), 1);
  EXPECT_FALSE(screen()->lockSwitch()->isChecked());
  shot(QStringLiteral("pin_save_failed_wide_light"));
}

TEST_F(SettingsScreenTest, TheCheckSheetRefusesAWrongPinAndChangesThePin) {
  // The PIN and the flag are both needed: a stored lock without a PIN loads as off.
  awaitTask(store->saveAppLockPin(QStringLiteral("4821")));
  awaitTask(store->saveAppLockEnabled(true));
  signIn(user(QStringLiteral("business_owner"), QStringLiteral("Nimal")));
  // With a stored lock the holder starts locked; this brings it to the state after the lock screen
  // has been passed.
  security->unlock();
  open(kWide, true);
  tapCard(QStringLiteral("Change PIN Code"));
  ASSERT_TRUE(testui::waitUntil([&] { return sheet<PinVerifyBottomSheet>() != nullptr; }));
  PinVerifyBottomSheet* verify = sheet<PinVerifyBottomSheet>();
  EXPECT_EQ(verify->subtitleLabel()->text(), QStringLiteral("Enter your 4-digit security code"));
  type(verify->pad(), QStringLiteral("0000"));
  ASSERT_TRUE(testui::waitUntil([&] { return verify->hasError(); }));
  EXPECT_EQ(verify->subtitleLabel()->text(), QStringLiteral("Invalid PIN, please try again"));
  EXPECT_EQ(verify->enteredPin(), QString());
  // The expected colour is the light theme's, although this window is dark.
  EXPECT_EQ(verify->dots()->dotColor(0), Tokens::light().danger);
  EXPECT_EQ(verify->shakeCount(), 1);
  shot(QStringLiteral("pin_check_error_wide_dark"));
  // The first new digit clears the error and already counts, so "821" completes the PIN 4821.
  type(verify->pad(), QStringLiteral("4"));
  EXPECT_FALSE(verify->hasError());
  type(verify->pad(), QStringLiteral("821"));
  // Closed, then the follow-up: the setup sheet for the new PIN.
  ASSERT_TRUE(testui::waitUntil([&] { return sheet<PinSetupBottomSheet>() != nullptr; }));
  // One overlay, not two: the check sheet has closed and is not lying under the setup sheet.
  EXPECT_EQ(host->count(), 1);
  PinSetupBottomSheet* setup = sheet<PinSetupBottomSheet>();
  type(setup->pad(), QStringLiteral("5555"));
  ASSERT_TRUE(testui::waitUntil([&] { return setup->entry().step() == 2; }));
  type(setup->pad(), QStringLiteral("5555"));
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  // The same setup sheet reports a change here, whereas the first choice of a PIN reports that the
  // lock was enabled.
  EXPECT_EQ(toast(), QStringLiteral("PIN changed successfully!"));
  EXPECT_EQ(storedText(QStringLiteral("app_lock_pin")), QStringLiteral("5555"));
}

// The sheet and the lock screen share one count of misses in the holder, so guesses made here
// cannot get round the wait there.
TEST_F(SettingsScreenTest, WrongPinsInTheCheckSheetCountTowardsTheLockScreensWait) {
  awaitTask(store->saveAppLockPin(QStringLiteral("4821")));
  awaitTask(store->saveAppLockEnabled(true));
  signIn(user(QStringLiteral("business_owner"), QStringLiteral("Nimal")));
  security->unlock();
  open();
  QTest::mouseClick(screen()->lockSwitch(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet<PinVerifyBottomSheet>() != nullptr; }));
  PinVerifyBottomSheet* verify = sheet<PinVerifyBottomSheet>();
  for (int miss = 1; miss <= 5; ++miss) {
    SCOPED_TRACE(miss);
    type(verify->pad(), QStringLiteral("0000"));
    // Each entry is checked asynchronously. The shake shows that the check has ended, so the
    // digits of the next try do not run into the last one.
    ASSERT_TRUE(testui::waitUntil([&] { return verify->shakeCount() == miss; }));
  }
  // Five misses give the first wait, 30 s, as in SecurityNotifier::waitSecondsAfter(5).
  ASSERT_TRUE(testui::waitUntil([&] { return verify->waitSeconds() == 30; }));
  EXPECT_EQ(verify->subtitleLabel()->text(), PinPad::waitText(30));
  // One key stands for the pad, which is disabled while the wait runs.
  EXPECT_FALSE(verify->pad()->key(4)->isEnabled());
  // The lock screen waits the same 30 s.
  EXPECT_EQ(awaitTask(security->pinRetryWaitSeconds()), 30);
  shot(QStringLiteral("pin_check_wait_wide_light"));
  // The right PIN typed during the wait changes nothing.
  type(verify->pad(), QStringLiteral("4821"));
  EXPECT_TRUE(security->state().isLockEnabled);
  EXPECT_EQ(host->count(), 1);
}

TEST_F(SettingsScreenTest, TheRightPinSwitchesTheLockOffAndLogOutAsks) {
  awaitTask(store->saveAppLockPin(QStringLiteral("4821")));
  awaitTask(store->saveAppLockEnabled(true));
  signIn(user(QStringLiteral("business_owner"), QStringLiteral("Nimal")));
  security->unlock();
  open();
  QTest::mouseClick(screen()->lockSwitch(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet<PinVerifyBottomSheet>() != nullptr; }));
  type(sheet<PinVerifyBottomSheet>()->pad(), QStringLiteral("4821"));
  // Waits on the holder and not on the sheet; the count is then read at once, so the sheet must be
  // gone by the time the lock is off.
  ASSERT_TRUE(testui::waitUntil([&] { return !security->state().isLockEnabled; }));
  EXPECT_EQ(host->count(), 0);
  // The key is removed and not just emptied, as the marker from storedText shows.
  EXPECT_EQ(storedText(QStringLiteral("app_lock_pin")), QStringLiteral("<none>"));
  EXPECT_FALSE(screen()->securityCardTitles().contains(QStringLiteral("Change PIN Code")));

  QTest::mouseClick(screen()->logoutButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }));
  shot(QStringLiteral("logout_sheet_wide_light"));
  auto* cancel = host->topContent()->findChild<QPushButton*>(QStringLiteral("logoutCancel"));
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  // Cancelling the sheet must leave the session alone, so the user is still there.
  EXPECT_TRUE(container->read(authProvider).state().user.has_value());
}

}  // namespace
