/*
 * Frames the cash drawer tab with an app bar and a notice of pending handovers, and keeps the page
 * colour in step with the theme. The figures are not handled here: refresh() only asks
 * drawerProvider to fetch and handoverProvider to check, and passes no results to the widgets
 * itself. Pushes and reloads run as detached coroutines that hold the router or the container
 * instead of the screen, so they do not depend on the page staying open.
 */
#include "features/cash_drawer/presentation/screens/cash_drawer_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/providers/handover_provider.h"
#include "features/cash_drawer/presentation/widgets/cash_drawer_tab.h"
#include "features/cash_drawer/presentation/widgets/pending_handover_banner.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_bar_leading.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/shown_watch.h"
#include "session/providers/branch_context_provider.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The route is held by value in the coroutine's frame, and the pushed page's result is awaited and
// dropped.
QCoro::Task<> pushRoute(AppRouter* router, QString route) {
  QCoro::Task<std::any> page = router->push(std::move(route));
  (void)co_await std::move(page);
}

// Date and branch are copies, so a change of either while the fetch is running does not alter the
// request under way.
QCoro::Task<> reload(ProviderContainer* container, QDateTime date, std::optional<QString> location) {
  co_await container->read(drawerProvider).fetchDrawer(std::move(date), std::move(location));
}

}  // namespace

CashDrawerScreen::CashDrawerScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("cashDrawerScreen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The theme's page colour behind everything below the app bar, followed when
  // the theme changes while the page is open.
  setAttribute(Qt::WA_StyledBackground);
  // Called once directly, since the subscription below is there for later changes.
  applyTheme();
  m_theme = container.listen(themeProvider, [this] { applyTheme(); });
  AppRouter::keepWhenRebuilt(this);
  // The drawer's figures are this page's: a change made elsewhere while it lies
  // under another page is read when it shows again.
  watchShown(this, container, drawerProvider);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Cash Drawer");
  bar.automaticallyImplyLeading = false;
  bar.showNetworkIndicator = false;
  QPointer<CashDrawerScreen> self(this);
  // The bar may call this builder later, so it checks that the screen still exists and otherwise
  // gives no widget.
  bar.leading = makeAppBarElement([self]() -> QWidget* { return self ? AppBarLeading::build(self.data()) : nullptr; });
  // The first two actions capture only these pointers and need no check for the screen; the router
  // and the container must therefore outlive the bar. The refresh action calls the screen and does
  // check.
  AppRouter* routerPtr = &router;
  ProviderContainer* containerPtr = &container;
  // The bar builds its actions again when the theme changes: each takes the
  // theme's colour then.
  const auto iconColor = [containerPtr] {
    return PanelParts::strongText(AppTheme::isDark(containerPtr->read(themeProvider).state()));
  };
  bar.actions = makeAppBarActions({
      [routerPtr, iconColor]() -> QWidget* {
        auto* button = new AppIconButton(QStringLiteral("Owner Handovers"), LineIcon::swapArrows, iconColor(), 40, 22);
        QObject::connect(button, &QAbstractButton::clicked, button, [routerPtr] {
          runDetached(pushRoute(routerPtr, QStringLiteral("/cash-drawer/owner-handovers")), "[CashDrawerScreen]");
        });
        return button;
      },
      [routerPtr, iconColor]() -> QWidget* {
        auto* button = new AppIconButton(QStringLiteral("History & Analytics"), LineIcon::clock, iconColor(), 40, 22);
        QObject::connect(button, &QAbstractButton::clicked, button, [routerPtr] {
          runDetached(pushRoute(routerPtr, QStringLiteral("/cash-drawer/history")), "[CashDrawerScreen]");
        });
        return button;
      },
      [self, iconColor]() -> QWidget* {
        auto* button = new AppIconButton(QStringLiteral("Refresh"), LineIcon::refresh, iconColor(), 40, 22);
        QObject::connect(button, &QAbstractButton::clicked, button, [self] {
          if (self) self->refresh();
        });
        return button;
      },
  });
  m_appBar = new CustomAppBar(container, bar, this);
  layout->addWidget(m_appBar);
  // The notice of a handover waiting for the signed-in user stands above the tab.
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("cashDrawerBody"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The symbol is read once, while the page is being built, and handed to the banner as plain
  // text.
  const QString symbol = CurrencyUtils::getSymbol(container.read(businessProvider).state().currencyCode());
  m_handoverBanner = new PendingHandoverBanner(container, router, symbol, body);
  // Lined up with the tab's cards; hidden, it takes no space.
  m_handoverBanner->setContentsMargins(16, 12, 16, 0);
  column->addWidget(m_handoverBanner);
  m_tab = new CashDrawerTab(container, router, body);
  // The stretch factor gives the tab all the height the banner leaves.
  column->addWidget(m_tab, 1);
  layout->addWidget(new ResponsiveContentWrapper(body, {}, this), 1);
}

CashDrawerScreen::~CashDrawerScreen() = default;

// Runs from the constructor and on each theme change. It stops early when the brightness is the
// one already styled, because setting a style sheet makes Qt restyle the whole widget tree below.
void CashDrawerScreen::applyTheme() {
  const bool dark = AppTheme::isDark(m_container.read(themeProvider).state());
  if (m_styledDark == dark) return;
  m_styledDark = dark;
  // The selector names this widget's object name, so the background is not passed on to the
  // children. Renaming the object without changing the selector would lose the colour.
  setStyleSheet(
      QStringLiteral("#cashDrawerScreen { background: %1; }")
          .arg((dark ? AppTheme::darkTheme(nullptr) : AppTheme::lightTheme(nullptr)).scaffoldBackground.name()));
}

void CashDrawerScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events recur whenever the page comes back, but this check is made on the first one only;
  // refresh() repeats it on demand.
  if (m_checked) return;
  m_checked = true;
  // After the first frame: is a handover waiting for the signed-in user?
  QTimer::singleShot(0, this, [this] {
    runDetached(m_container.read(handoverProvider).checkPendingHandover(), "[CashDrawerScreen] handover check");
  });
}

// Fetches the drawer again for the date already selected, not for today, and for the branch in use
// at this moment. The handover check is started alongside and does not wait for the fetch.
void CashDrawerScreen::refresh() {
  const DrawerState& state = m_container.read(drawerProvider).state();
  std::optional<QString> location = m_container.read(branchContextProvider).state().currentLocationId;
  // An empty id is turned into no id, so the fetch sees a single form of "no branch".
  if (location && location->isEmpty()) location.reset();
  runDetached(reload(&m_container, state.selectedDate, location), "[CashDrawerScreen] refresh");
  runDetached(m_container.read(handoverProvider).checkPendingHandover(), "[CashDrawerScreen] handover check");
}
