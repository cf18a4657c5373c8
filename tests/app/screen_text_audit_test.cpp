// The built screens as a new user and a cashier meet them: the real root view
// against the demo back end in a phone, a laptop and a desktop window, light
// and dark. On each page (and with its error texts shown, where a form has
// them) no visible text is cut, and every text keeps 4.5:1 against what is
// behind it, as painted. Each page leaves a screenshot.

#include "features/auth/presentation/screens/first_login_password_screen.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "features/pos/presentation/providers/cart_notifier.h"

#include "core/theme/theme_notifier.h"
#include "pos_flow_support.h"
#include "support/text_audit.h"

#include <QPushButton>

namespace {

const QList<QSize> kSizes{QSize(375, 812), QSize(1366, 768), QSize(1440, 900)};

// Every finding over the walk, named by the page, the window and the theme.
struct Walk {
  posflow::DemoPosFlow& flow;
  bool dark;
  bool contrast;
  QStringList findings;

  void setTheme() const {
    QCoro::waitFor(flow.container->read(themeProvider).setThemeMode(dark ? ThemeMode::dark : ThemeMode::light));
  }
  void resize(QSize size) const {
    flow.root->resize(size);
    testui::waitForRest(flow.root, 1000);
  }
  // Opens the location (when given) and checks what the window shows.
  void audit(const QString& name, const char* location = nullptr) {
    if (location) {
      flow.root->router().go(QString::fromLatin1(location));
      EXPECT_TRUE(flow.at(location)) << location;
    }
    const QString where = QStringLiteral("%1_%2x%3_%4")
                              .arg(name)
                              .arg(flow.root->width())
                              .arg(flow.root->height())
                              .arg(dark ? "dark" : "light");
    // What a user reads: the page once its transitions and fades have ended and
    // what it loads beside it (a badge's count) is painted.
    testui::saveRestingScreenshot(flow.root, QStringLiteral("audit_") + where, 3000);
    for (const textaudit::Finding& f : textaudit::clippedTexts(flow.root)) {
      findings << where + QStringLiteral(": cut: ") + f.widget + QStringLiteral(" ") + f.problem;
    }
    if (!contrast) return;
    for (const textaudit::Finding& f : textaudit::lowContrastTexts(flow.root)) {
      findings << where + QStringLiteral(": ") + f.widget + QStringLiteral(" ") + f.problem;
    }
  }
  void signIn(const QString& identifier, const QString& password) const {
    flow.root->router().go(QStringLiteral("/login"));
    LoginScreen* login = nullptr;
    ASSERT_TRUE(testui::waitUntil([&] { return (login = flow.currentPage<LoginScreen>()) != nullptr; }));
    login->identifierField()->lineEdit()->setFocus();
    QTest::keyClicks(login->identifierField()->lineEdit(), identifier);
    login->passwordField()->lineEdit()->setFocus();
    QTest::keyClicks(login->passwordField()->lineEdit(), password);
    QTest::mouseClick(login->signInButton(), Qt::LeftButton);
  }
};

TEST(ScreenTextAuditTest, SignInPagesAndTheFirstLoginPasswordPage) {
  for (const bool dark : {false, true}) {
    posflow::DemoPosFlow flow(QStringLiteral("audit-sign-in"));
    Walk walk{flow, dark, true, {}};
    walk.setTheme();
    ASSERT_TRUE(flow.at("/welcome"));
    for (const QSize size : kSizes) {
      walk.resize(size);
      walk.audit(QStringLiteral("welcome"), "/welcome");
      walk.audit(QStringLiteral("login"), "/login");
      // The form's error texts, shown by signing in with nothing typed.
      LoginScreen* login = flow.currentPage<LoginScreen>();
      ASSERT_NE(login, nullptr);
      QTest::mouseClick(login->signInButton(), Qt::LeftButton);
      walk.audit(QStringLiteral("login_errors"));
      walk.audit(QStringLiteral("register"), "/register");
      walk.audit(QStringLiteral("forgot_password"), "/forgot-password");
    }

    // The employee who must choose a password first.
    walk.resize(kSizes[1]);
    walk.signIn(QStringLiteral("staff@kavori.app"), QStringLiteral("Temp@1234"));
    ASSERT_TRUE(flow.at("/first-login-change-password"));
    for (const QSize size : kSizes) {
      walk.resize(size);
      walk.audit(QStringLiteral("first_login"));
      FirstLoginPasswordScreen* page = flow.currentPage<FirstLoginPasswordScreen>();
      ASSERT_NE(page, nullptr);
      QTest::mouseClick(page->activateButton(), Qt::LeftButton);
      walk.audit(QStringLiteral("first_login_errors"));
    }
    EXPECT_TRUE(walk.findings.isEmpty()) << walk.findings.join(QLatin1Char('\n')).toStdString();
  }
}

TEST(ScreenTextAuditTest, TheOwnersPagesTheSaleScreenAndTheCheckout) {
  for (const bool dark : {false, true}) {
    posflow::DemoPosFlow flow(QStringLiteral("audit-owner"));
    installLocationRoutes(flow.backend, flow.demo);
    installInvoiceRoutes(flow.backend, flow.demo);
    Walk walk{flow, dark, true, {}};
    walk.setTheme();
    flow.openPosWithShift(QStringLiteral("5000"));
    if (::testing::Test::HasFatalFailure()) return;
    // Two lines in the cart, so the sale screen and the checkout show a bill.
    CartNotifier& cart = flow.container->read(cartNotifierProvider);
    int lines = 0;
    for (const QString& key : flow.hive->productsBox().keys()) {
      const PosProduct product = PosProduct::fromJson(flow.hive->productsBox().get(key)->toObject());
      if (product.isWeighted || product.hasMultiplePrices() || product.currentStock < 1 || lines == 2) continue;
      cart.addProduct(product);
      ++lines;
    }
    ASSERT_EQ(lines, 2);
    for (const QSize size : kSizes) {
      walk.resize(size);
      walk.audit(QStringLiteral("home"), "/");
      walk.audit(QStringLiteral("locations"), "/locations");
      walk.audit(QStringLiteral("business_setup"), "/business-setup");
      walk.audit(QStringLiteral("documents_hub"), "/documents");
      walk.audit(QStringLiteral("invoice_history"), "/invoices/inv-demo-2/history");
      walk.audit(QStringLiteral("invoice_return"), "/invoices/inv-demo-2/return");
      walk.audit(QStringLiteral("sale_screen"), "/pos/main");
      flow.root->router().push(QStringLiteral("/pos/checkout"));
      EXPECT_TRUE(flow.at("/pos/checkout"));
      walk.audit(QStringLiteral("checkout"));
      flow.root->router().pop();
      EXPECT_TRUE(flow.at("/pos/main"));
    }
    EXPECT_TRUE(walk.findings.isEmpty()) << walk.findings.join(QLatin1Char('\n')).toStdString();
  }
}

}  // namespace
