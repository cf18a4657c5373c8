#include "core/routes/modules/auth_routes.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "core/providers/provider.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"

namespace {

// The first frame of the application: the product name on the themed page. It
// stands on "/splash" until the splash screen takes the route over.
class FirstFramePage : public QWidget {
 public:
  explicit FirstFramePage(ProviderContainer& container) {
    setObjectName(QStringLiteral("firstFramePage"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Kavori"), this);
    title->setObjectName(QStringLiteral("rootTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto apply = [title, &container] {
      AppTextStyles::h1(AppTheme::isDark(container.read(themeProvider).state())).withSize(36).applyTo(title);
    };
    apply();
    m_theme = container.listen(themeProvider, apply);
  }

 private:
  Subscription m_theme;
};

}  // namespace

// One row per sign-in screen, in this order: "/splash", "/select-language",
// "/welcome", "/login", "/register", "/otp", "/first-login-change-password",
// "/forgot-password", "/review", "/suspended". A row is added here with its
// screen; until then its path shows the error page.
RouteList getAuthRoutes() {
  RouteList routes;
  routes.emplace_back(QStringLiteral("/splash"),
                      [](const PageContext& context) -> QWidget* { return new FirstFramePage(context.container); });
  return routes;
}
