// End to end: the demo owner signs in to the real root view and opens
// "/business-setup" through the route table, against the demo back end's routes.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "features/auth/presentation/screens/splash_screen.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/business/presentation/screens/business_setup_screen.h"
#include "features/business/presentation/widgets/billing_step_widget.h"
#include "features/business/presentation/widgets/branding_step_widget.h"
#include "features/business/presentation/widgets/company_info_step_widget.h"
#include "features/business/presentation/widgets/setup_progress_stepper.h"

#include "app.h"
#include "core/config/api_config.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/routes/app_router.h"
#include "core/storage/secure_storage_service.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/toast_card.h"
#include "support/dev_backend/demo_store.h"
#include "support/fake_plugins.h"
#include "support/notice_recorder.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the whole application widget against a test back end whose routes work on a seeded store:
// sign-in through the login form, the setup page opened by its route, then two values that the
// back end refuses. The fixture prepares the store and routes first, then the provider container,
// and last the root widget built on that container; the destructor takes the last two down in the
// opposite order. The test is one sequence, where each stage needs the session and page left by
// the stage before. A refusal is checked twice, by the toast on screen and by the value still in
// the store.
class BusinessSetupDemoTest : public ::testing::Test {
 protected:
  BusinessSetupDemoTest() {
    seedDemoStore(demo);
    installCoreRoutes(backend, demo);
    installAuthRoutes(backend, demo);
    installBusinessRoutes(backend, demo);
    // The splash sets the address again from the environment.
    qputenv("KAVORI_API_BASE_URL", backend.baseUrl().toUtf8());
    ApiConfig::setBaseUrl(backend.baseUrl());
    store = testscope::secureStore();
    registry = std::make_shared<PluginRegistry>();
    dialog = std::make_shared<FakeFileOpenDialog>();
    // Registered under the name of the file dialog plugin, the fake answers a pick with
    // dialog->nextImage, so the logo upload needs no native window.
    registry->add(FileOpenDialogApi::kRegistrarName, dialog);
    // The splash at a quick pace: the test only goes past it.
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        secureStorageServiceProvider.overrideWithValue(store), pluginRegistryProvider.overrideWithValue(registry),
        splashPacingProvider.overrideWithValue(
            std::make_shared<SplashPacing>(SplashPacing{.step = std::chrono::milliseconds(1), .handOver = {}}))});
    firstView.resize(1280, 900);
    root = new TessaroApp(*container, &firstView);
    root->resize(1280, 900);
    root->show();
  }
  ~BusinessSetupDemoTest() override {
    // The widget was built on a reference to the container, so it has to go first. The event pass
    // then runs what its deletion left queued while the container still exists.
    delete root;
    QApplication::processEvents();
    container.reset();
  }

  // The current page may be the screen itself or a page that contains it, so the cast is tried
  // before the search below it. Null means that the screen is not up yet, which lets a wait poll
  // this method.
  BusinessSetupScreen* screen() {
    QWidget* current = root->router().currentPage();
    if (auto* s = dynamic_cast<BusinessSetupScreen*>(current)) return s;
    return current ? WidgetLookup::find<BusinessSetupScreen>(current) : nullptr;
  }
  static QString toast() { return testui::toastText(); }
  static void tap(QWidget* target) { QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center()); }

  // Declared before backend, so it is destroyed after it: the installed routes work on this store
  // and must not outlive it.
  DemoStore demo;
  TestBackend backend;
  std::shared_ptr<SecureStorageService> store;
  std::shared_ptr<PluginRegistry> registry;
  std::shared_ptr<FakeFileOpenDialog> dialog;
  std::unique_ptr<ProviderContainer> container;
  QWidget firstView;
  TessaroApp* root = nullptr;
};

TEST_F(BusinessSetupDemoTest, TheDemoProfileOpensAndTheDemoBackEndRefusesBadValues) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
  // The splash moves to "/welcome" by itself. Waiting for that keeps its navigation from arriving
  // after the go to "/login" and taking the login page away again.
  ASSERT_TRUE(testui::waitUntil([&] { return root->router().location() == "/welcome"; }, 10000));
  root->router().go(QStringLiteral("/login"));
  LoginScreen* login = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    // Assigned anew on each poll, so the pointer used below belongs to the page that met the
    // condition, with both fields already built.
    login = dynamic_cast<LoginScreen*>(root->router().currentPage());
    return login && login->identifierField() && login->passwordField();
  }));
  login->identifierField()->lineEdit()->setFocus();
  QTest::keyClicks(login->identifierField()->lineEdit(), QStringLiteral("demo@kavori.app"));
  login->passwordField()->lineEdit()->setFocus();
  QTest::keyClicks(login->passwordField()->lineEdit(), QStringLiteral("Demo@1234"));
  QTest::mouseClick(login->signInButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return root->router().location() == "/"; }, 10000));
  // Reaching "/" does not show that the profile has arrived, and the texts checked on the setup
  // page come from it.
  ASSERT_TRUE(testui::waitUntil([&] { return container->read(businessProvider).state().business.has_value(); }));

  root->router().go(QStringLiteral("/business-setup"));
  ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr && screen()->companyStep != nullptr; }));
  QTest::qWait(400);
  EXPECT_EQ(screen()->companyStep->companyName->text(), "Demo Shop");
  EXPECT_EQ(screen()->companyStep->whatsapp->text(), "0771234567");
  ASSERT_NE(screen()->statusBanner, nullptr);
  EXPECT_EQ(screen()->statusBanner->findChild<QLabel*>(QStringLiteral("setupBannerTitle"))->text(), "Profile approved");
  testui::saveScreenshot(root, QStringLiteral("business_setup_demo_shell"));

  // Positions count from 0, so 2 is Billing. The jump forward works because the seeded profile
  // already fills the steps before it.
  tap(screen()->stepper->tapTargets(2).first());
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->billingStep != nullptr; }));
  CustomTextField* tax = screen()->billingStep->taxRate;
  EXPECT_EQ(tax->text(), "10.0");
  tax->lineEdit()->setFocus();
  // With the old text selected, typing replaces it; without this the digits would be added to
  // "10.0".
  tax->lineEdit()->selectAll();
  // 150 reads as a number, so the form lets it through to the review. The range of 0 to 100 comes
  // from the back end's answer.
  QTest::keyClicks(tax->lineEdit(), QStringLiteral("150"));
  QTest::mouseClick(screen()->primaryButton, Qt::LeftButton);
  OverlayHost* host = OverlayHost::of(screen());
  ASSERT_TRUE(testui::waitUntil([&] { return host && host->count() == 1; }));
  for (QPushButton* b : host->topContent()->findChildren<QPushButton*>()) {
    if (b->text() == PanelParts::shownText(QStringLiteral("Confirm & Save"))) QTest::mouseClick(b, Qt::LeftButton);
  }
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == "Default tax rate must be between 0 and 100"; }));
  EXPECT_EQ(demo.business.value("defaultTaxRate").toDouble(), 10.0);

  // An image over 2 MB is refused by the demo back end.
  const QString big = testenv::makeDir(QStringLiteral("pictures")) + QStringLiteral("/big.png");
  QFile file(big);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // 3 * 1024 * 1024 is 3145728 bytes, more than the 2 MB allowed. The content is no picture, but
  // the form goes by the ".png" in the name and sends it.
  file.write(QByteArray(3 * 1024 * 1024, 'x'));
  file.close();
  dialog->nextImage = big.toStdString();
  // Read before the upload, so the later comparison holds whatever the seed contains, even if it
  // has no logo.
  const QJsonValue logoBefore = demo.business.value("logoUrl");
  tap(screen()->stepper->tapTargets(3).first());
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->brandingStep && screen()->brandingStep->logoCard; }));
  tap(screen()->brandingStep->logoCard);
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == "File too large. Max 2 MB"; }, 15000));
  EXPECT_EQ(demo.business.value("logoUrl"), logoBefore);
}

}  // namespace
