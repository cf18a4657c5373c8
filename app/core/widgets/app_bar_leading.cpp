#include "core/widgets/app_bar_leading.h"

#include "core/routes/app_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_icon_button.h"

#include <QPointer>
#include <QString>
#include <QToolButton>

#include <array>
#include <stdexcept>

namespace {

enum class Test { startsWith, is };

struct ParentRow {
  Test test;
  const char* path;
  const char* parent;
};

// Tested from top to bottom; the first match wins. The prefixes of the list pages
// end with "/", so a list page itself ("/customers") has no parent.
constexpr std::array<ParentRow, 25> kParents{{
    {Test::startsWith, "/invoices/", "/documents?tab=invoices"},
    {Test::startsWith, "/quotations/", "/documents?tab=quotations"},
    {Test::startsWith, "/customers/", "/customers"},
    {Test::startsWith, "/repairs/", "/repairs"},
    {Test::startsWith, "/products/", "/products"},
    {Test::startsWith, "/reports/view/", "/reports"},
    {Test::startsWith, "/categories/", "/categories"},
    {Test::startsWith, "/vendors/", "/vendors"},
    {Test::startsWith, "/expenses/", "/expenses"},
    {Test::startsWith, "/grns/", "/grns"},
    {Test::startsWith, "/warranties/", "/warranties"},
    {Test::startsWith, "/employees/", "/employees"},
    {Test::startsWith, "/stock-transfers/", "/stock-transfers"},
    {Test::startsWith, "/locations/", "/locations"},
    {Test::startsWith, "/pos/history", "/analytics?tab=pl"},
    {Test::startsWith, "/pos/analytics", "/pos/history"},
    {Test::startsWith, "/pos/", "/"},
    {Test::is, "/analytics", "/"},
    {Test::startsWith, "/analytics/branch/", "/locations"},
    {Test::is, "/cash-drawer/history", "/cash-drawer"},
    {Test::is, "/cash-drawer", "/"},
    {Test::is, "/notifications", "/"},
    {Test::startsWith, "/cash-accounts/banks/", "/cash-accounts/banks"},
    {Test::is, "/cash-accounts/banks", "/cash-drawer"},
    {Test::is, "/cash-accounts/safe", "/cash-drawer"},
}};

// The route path of the page holding the widget: the page's own location, or,
// for a frame around the pages (the shell's bar), the location on screen.
std::optional<QString> routePathOf(const QWidget* context) {
  AppRouter* router = AppRouter::of(context);
  if (!router) return std::nullopt;
  try {
    return AppRouter::pathOf(context);
  } catch (const std::logic_error&) {
    return router->state().matchedLocation;
  }
}

}  // namespace

std::optional<QString> AppBarLeading::getParentPath(const QString& path) {
  for (const ParentRow& row : kParents) {
    const QString test = QString::fromLatin1(row.path);
    const bool match = row.test == Test::startsWith ? path.startsWith(test) : path == test;
    if (match) return QString::fromLatin1(row.parent);
  }
  return std::nullopt;
}

QAbstractButton* AppBarLeading::build(QWidget* context, std::optional<QColor> color, std::function<void()> onPressed) {
  AppRouter* router = AppRouter::of(context);
  const bool canPop = router && router->canPop();
  const std::optional<QString> path = routePathOf(context);
  const std::optional<QString> parent = path ? getParentPath(*path) : std::nullopt;
  if (!canPop && !parent) return nullptr;

  const bool dark = ThemeBrightness::isDark(context);
  const QColor iconColor = color ? *color : (Tokens::of(dark).text);
  auto* button = new AppIconButton(QStringLiteral("Back"), LineIcon::chevronLeft, iconColor);
  button->setObjectName(QStringLiteral("appBarBack"));
  QPointer<QWidget> where(context);
  QObject::connect(button, &QToolButton::clicked, button, [where, onPressed] {
    if (onPressed) {
      onPressed();
      return;
    }
    AppRouter* r = where ? AppRouter::of(where) : nullptr;
    if (!r) return;
    // Decided at the moment of the tap: back on the stack when possible (through
    // the page's close guard), else to the parent by replacing the location.
    if (r->canPop()) {
      r->maybePop();
      return;
    }
    const std::optional<QString> current = routePathOf(where);
    const std::optional<QString> target = current ? getParentPath(*current) : std::nullopt;
    if (target) r->go(*target);
  });
  return button;
}
