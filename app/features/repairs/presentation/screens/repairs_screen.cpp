/*
 * Shows the repair list page with its app bar, its filters from the route and a floating button
 * for a new repair. build() makes either the whole page or a denied notice, depending on the
 * "repairs" feature, and runs again when that right changes. Other pages open through
 * openThenReload(), which reads the list again after the intake page. The session and business
 * listeners start a load when either becomes ready while the list has nothing. The child pointers
 * are null while access is denied, so code that uses them checks first.
 */
#include "features/repairs/presentation/screens/repairs_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/repairs/presentation/widgets/repairs_screen/repair_export_sheet.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/routes/route_state.h"
#include "core/services/localization_notifier.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/feature_gates.h"

#include <QLayoutItem>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The listeners are registered before the first build(). They are kept in members, so they last as
// long as the screen.
RepairsScreen::RepairsScreen(ProviderContainer& container, AppRouter& router, RepairRouteFilters filters,
                             QWidget* parent)
    : RecordListScreen(parent), m_container(container), m_router(router), m_filters(std::move(filters)) {
  setObjectName(QStringLiteral("repairsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The page follows the right to see repairs.
  m_permission = container.listen(featureProvider(QStringLiteral("repairs")), [this] {
    // m_allowed is the right the current page was built with. Comparing against it skips
    // notifications that change nothing.
    if (m_container.read(featureProvider(QStringLiteral("repairs"))) != m_allowed) {
      // The rebuild waits for the next turn of the event loop, so widgets are not replaced in the
      // middle of the notification. With this screen as the timer's context, the call is dropped
      // if the screen is destroyed first.
      QTimer::singleShot(0, this, [this] { build(); });
    }
  });
  // A session or a profile that becomes ready loads the list when it has nothing.
  m_auth = container.listenState(authProvider, [this](const AuthState& before, const AuthState& now) {
    // Just the step into authenticated counts; later changes within a signed-in session do not ask
    // for a load.
    if (now.status == AuthStatus::authenticated && before.status != AuthStatus::authenticated) reloadIfIdle();
  });
  m_business = container.listenState(businessProvider, [this](const BusinessState& before, const BusinessState& now) {
    if (now.status == BusinessStatus::loaded && before.status != BusinessStatus::loaded) reloadIfIdle();
  });
  build();
}

RepairsScreen::~RepairsScreen() = default;

RepairRouteFilters RepairsScreen::filtersOf(const RouteState& state) {
  RepairRouteFilters f;
  f.statusFilter = state.queryParameter(QStringLiteral("statusFilter"));
  f.paymentStatusFilter = state.queryParameter(QStringLiteral("paymentStatusFilter"));
  f.dateFrom = state.queryParameter(QStringLiteral("dateFrom"));
  f.dateTo = state.queryParameter(QStringLiteral("dateTo"));
  return f;
}

// Takes new query parameters into the page that is already open. Equal filters return early and
// leave the list alone. While access is denied there is no list, but the filters are kept and the
// next build() passes them on.
void RepairsScreen::takeRouteState(const RouteState& state) {
  const RepairRouteFilters next = filtersOf(state);
  if (next == m_filters) return;
  m_filters = next;
  if (m_list) m_list->setRouteFilters(m_filters);
}

// Clears the page and builds it for the current right. It serves both the first build and later
// ones, so it must leave no widget or pointer from the previous round.
void RepairsScreen::build() {
  m_allowed = m_container.read(featureProvider(QStringLiteral("repairs")));
  // A change of the right builds the page again.
  while (QLayoutItem* item = layout()->takeAt(0)) {
    // takeAt() hands over the layout item but does not delete its widget, so the two are released
    // separately. The widget goes through deleteLater() because events for it may still be
    // pending.
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  // The floating button is not in the layout, so the loop above does not reach it.
  if (m_fab) m_fab->deleteLater();
  m_fab = nullptr;
  m_list = nullptr;
  // Reset before the early return below, so a denied page holds no pointers to widgets about to be
  // deleted. The workshop button also stays null when multi-branch is off.
  m_workshop = m_export = m_settings = nullptr;
  if (!m_allowed) {
    buildDeniedPage(m_container, new IconView(LineIcon::padlock, TextColors::error(m_dark), 64),
                    QStringLiteral("You do not have permission to view Repairs."), m_dark);
    return;
  }

  const QColor iconColour = PanelParts::strongText(m_dark);
  std::vector<AppBarWidgetBuilder> actions;
  // Read during the build and not listened to here, so a change of this setting shows at the next
  // build().
  if (m_container.read(isMultiBranchEnabledProvider)) {
    // The builder makes the button when it is called and sets the member then; until that moment
    // the pointer is null.
    actions.emplace_back([this, iconColour]() -> QWidget* {
      m_workshop =
          PanelParts::iconButton(LineIcon::wrench, QStringLiteral("Workshop Inbox"), iconColour, 40, 20, nullptr);
      m_workshop->setToolTip(QStringLiteral("Workshop Inbox"));
      connect(m_workshop, &QPushButton::clicked, this, [this] {
        runDetached(openThenReload(QPointer<RepairsScreen>(this), QStringLiteral("/repairs/workshop-inbox")),
                    "RepairsScreen.inbox");
      });
      return m_workshop;
    });
  }
  actions.emplace_back([this, iconColour]() -> QWidget* {
    m_export = PanelParts::iconButton(LineIcon::document, QStringLiteral("Export Repairs Report"), iconColour, 40, 20,
                                      nullptr);
    m_export->setToolTip(QStringLiteral("Export Repairs Report"));
    connect(m_export, &QPushButton::clicked, this, [this] { openExportSheet(); });
    return m_export;
  });
  actions.emplace_back([this, iconColour]() -> QWidget* {
    m_settings =
        PanelParts::iconButton(LineIcon::gear, QStringLiteral("Repair Configurations"), iconColour, 40, 20, nullptr);
    m_settings->setToolTip(QStringLiteral("Repair Configurations"));
    connect(m_settings, &QPushButton::clicked, this, [this] {
      runDetached(openThenReload(QPointer<RepairsScreen>(this), QStringLiteral("/repairs/config")),
                  "RepairsScreen.config");
    });
    return m_settings;
  });
  CustomAppBarOptions bar;
  bar.title = LocalizationRefExtension::tr(m_container, QStringLiteral("repairs"));
  bar.actions = makeAppBarActions(std::move(actions));
  layout()->addWidget(new CustomAppBar(m_container, bar, this));

  m_list = new RepairJobList(m_container, m_router, m_dark, m_filters, this);
  layout()->addWidget(m_list);

  AppFloatingButtonOptions fab;
  fab.label = LocalizationRefExtension::tr(m_container, QStringLiteral("new_repair"));
  fab.icon = LineIcon::plus;
  fab.isDark = m_dark;
  fab.onPressed = [this] {
    runDetached(openThenReload(QPointer<RepairsScreen>(this), QStringLiteral("/repairs/create")), "RepairsScreen.new");
  };
  // A direct child of the screen, placed by hand over the list and not by the layout.
  auto* button = new AppFloatingButton(std::move(fab), this);
  button->setAccessibleName(button->text());
  m_fab = button;
  // Qt keeps a child hidden when it is added to a parent that is already visible. Without this
  // call the button would be missing after a rebuild.
  m_fab->show();
  placeFab();
}

QWidget* RepairsScreen::newRepairButton() const { return m_fab; }

// Works through the QPointer and not through this, because the screen can be destroyed while the
// pushed page is open. The page's result is ignored.
QCoro::Task<> RepairsScreen::openThenReload(QPointer<RepairsScreen> self, QString path) {
  if (!self) co_return;
  // Decided before the path is moved into push(). "/repairs/create" gives true; "/repairs/config"
  // and "/repairs/workshop-inbox" give false, so returning from them starts no load here.
  const bool reload = path == QLatin1String("/repairs/create");
  QCoro::Task<std::any> page = self->m_router.push(std::move(path));
  co_await std::move(page);
  // Whatever the intake's outcome, page 1 is read again.
  if (!self || !reload) co_return;
  runDetached(self->m_container.read(repairProvider).fetchRepairs(), "RepairsScreen.reload");
}

void RepairsScreen::openExportSheet() {
  runDetached(RepairExportSheet::show(this, m_container, m_dark), "RepairsScreen.export");
}

// Loads just from the initial or error status; in any other status the list is left as it is. For
// example, a session that becomes ready after a failed load tries again, while a list already
// loaded is not fetched twice.
void RepairsScreen::reloadIfIdle() {
  // Reads the right afresh and not from m_allowed, which can lag behind until the delayed rebuild
  // has run. Without the right no request is made.
  if (!m_container.read(featureProvider(QStringLiteral("repairs")))) return;
  const RepairStatus status = m_container.read(repairProvider).state().status;
  if (status == RepairStatus::initial || status == RepairStatus::error) {
    runDetached(m_container.read(repairProvider).fetchRepairs(), "RepairsScreen.ready");
  }
}

// The button's place depends on the screen's size, so it is set again when the screen appears and
// at each resize.
void RepairsScreen::showEvent(QShowEvent* event) {
  RecordListScreen::showEvent(event);
  placeFab();
}

void RepairsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeFab();
}

void RepairsScreen::placeFab() {
  // There is no button on the denied page, and show and resize events still arrive there.
  if (m_fab) ResponsiveExtensions::placeFloatingButton(this, m_fab);
}
