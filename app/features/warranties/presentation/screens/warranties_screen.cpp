/*
 * Builds the hub page and keeps it in step with the shared claim list. The constructor subscribes
 * to the permission, the session, the business profile and the list, then build() lays out either
 * the denied page or the full one, and render() copies the figures, tab counts and busy state into
 * it. Loads are started without waiting for them; their outcome comes back through the list
 * subscription. On the denied page the widget pointers are null, so the methods that touch widgets
 * test them first.
 */
#include "features/warranties/presentation/screens/warranties_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/warranties/presentation/providers/warranty_provider.h"
#include "features/warranties/presentation/widgets/hub/warranty_claim_rows.h"
#include "features/warranties/presentation/widgets/hub/warranty_hub_lists.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/localization_notifier.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_tab_bar.h"
#include "core/widgets/busy_icon_button.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/feature_gates.h"

#include <QLayoutItem>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Counts only the claims loaded so far, so the figures grow as further pages arrive. Each
// comparison adds 0 or 1, and a claim can count under a status and as defective stock at once.
// With "pending", "APPROVED" and "Rejected", the second being defective stock, the result is total
// 3, pending 1, approved 1, resolved 0 and defectiveStock 1.
WarrantyHubFigures warrantyFiguresOf(const WarrantyState& s) {
  WarrantyHubFigures f;
  f.total = int(s.claims.size());
  for (const WarrantyClaimModel& c : s.claims) {
    const QString status = c.status.toUpper();
    f.pending += status == QLatin1String("PENDING");
    f.approved += status == QLatin1String("APPROVED");
    f.resolved += status == QLatin1String("RESOLVED");
    f.defectiveStock += WarrantyClaimTexts::isDefectiveStock(c);
  }
  return f;
}

}  // namespace

WarrantiesScreen::WarrantiesScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : RecordListScreen(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("warrantiesScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_permission = container.listen(featureProvider(QStringLiteral("warranties")), [this] {
    // A notification that leaves the right as it was must not rebuild the page, which would put
    // the user back on the first tab.
    if (m_container.read(featureProvider(QStringLiteral("warranties"))) != m_allowed) {
      // Rebuilt from the event loop, not inside the notification. With the screen as the timer's
      // context, the call is dropped if the screen goes first.
      QTimer::singleShot(0, this, [this] { build(); });
    }
  });
  // Only the step into authenticated counts; later changes within a running session load nothing.
  m_auth = container.listenState(authProvider, [this](const AuthState& before, const AuthState& now) {
    if (now.status == AuthStatus::authenticated && before.status != AuthStatus::authenticated) reloadIfIdle();
  });
  m_business = container.listenState(businessProvider, [this](const BusinessState& before, const BusinessState& now) {
    if (now.status == BusinessStatus::loaded && before.status != BusinessStatus::loaded) reloadIfIdle();
  });
  m_list = container.listen(warrantyStateProvider, [this] { render(); });
  build();
  // Page 1 once the page is set up, each time the hub opens.
  QTimer::singleShot(0, this, [this] {
    // The right is tested when the timer fires, so a denied page asks for no claims.
    if (m_allowed) runDetached(m_container.read(warrantyStateProvider).fetchClaims(), "WarrantiesScreen.open");
  });
}

WarrantiesScreen::~WarrantiesScreen() = default;

// Runs at construction and again when the permission changes, each time reading the right afresh
// and choosing between the two pages.
void WarrantiesScreen::build() {
  m_allowed = m_container.read(featureProvider(QStringLiteral("warranties")));
  while (QLayoutItem* item = layout()->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  // The floating button is a direct child of the screen and not in the layout, so the loop above
  // does not meet it.
  if (m_fab) m_fab->deleteLater();
  m_fab = nullptr;
  // Cleared before the right is tested: a null m_claims is what isDenied() reports, and render()
  // and showTab() rely on null to do nothing.
  m_claims = nullptr;
  m_ledger = nullptr;
  m_card = nullptr;
  m_tabs = nullptr;
  m_pages = nullptr;
  m_refresh = nullptr;
  if (!m_allowed) {
    buildDeniedPage(m_container, new IconView(LineIcon::padlock, TextColors::error(m_dark), 64),
                    QStringLiteral("You do not have permission to view Warranty Claims."), m_dark);
    return;
  }

  std::vector<AppBarWidgetBuilder> actions;
  actions.emplace_back([this]() -> QWidget* {
    m_refresh = new BusyIconButton(QStringLiteral("Refresh warranty claims"), LineIcon::refresh,
                                   PanelParts::strongText(m_dark), 40, 20);
    m_refresh->setToolTip(QStringLiteral("Refresh warranty claims"));
    connect(m_refresh, &QAbstractButton::clicked, this, [this] {
      if (m_refresh->isBusy()) return;
      runDetached(m_container.read(warrantyStateProvider).fetchClaims(), "WarrantiesScreen.refresh");
    });
    return m_refresh;
  });
  CustomAppBarOptions bar;
  bar.title = LocalizationRefExtension::tr(m_container, QStringLiteral("warranties"));
  bar.actions = makeAppBarActions(std::move(actions));
  layout()->addWidget(new CustomAppBar(m_container, bar, this));

  // The body at most 1920 wide, centred at the top.
  auto* body = new QWidget(this);
  body->setMaximumWidth(1920);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  m_card = new WarrantyHubCard(m_dark, body);
  column->addWidget(m_card);
  m_tabs = AppTabBar::create({QStringLiteral("Customer Claims"), QStringLiteral("Defective Stock Ledger")},
                             QStringLiteral("Warranty lists"), m_dark, body);
  // Both tabs stay in view on a narrow window, their labels cut if need be.
  m_tabs->setUsesScrollButtons(false);
  m_tabs->setElideMode(Qt::ElideRight);
  auto* tabRow = new QWidget(body);
  auto* tabLayout = new QHBoxLayout(tabRow);
  tabLayout->setContentsMargins(16, 4, 16, 0);
  tabLayout->addWidget(m_tabs);
  column->addWidget(tabRow);
  m_pages = new QStackedWidget(body);
  m_claims = new CustomerClaimsTabView(m_container, m_router, m_dark, m_pages);
  // The ledger is handed the claims tab's rows, so the claims tab has to be made first.
  m_ledger = new DefectiveLedgerTabView(m_container, m_router, m_claims->rows(), m_dark, m_pages);
  m_pages->addWidget(m_claims);
  m_pages->addWidget(m_ledger);
  column->addWidget(m_pages, 1);
  // The tab index is used directly as the page index, so the pages must be added in the order of
  // the tab titles.
  connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { m_pages->setCurrentIndex(index); });
  auto* centre = new QHBoxLayout;
  centre->setContentsMargins(0, 0, 0, 0);
  centre->addStretch(0);
  // The body takes the width up to its maximum and the stretches share the rest: in a 2400 wide
  // window it gets 1920, with 240 on either side.
  centre->addWidget(body, 1);
  centre->addStretch(0);
  static_cast<QVBoxLayout*>(layout())->addLayout(centre, 1);

  AppFloatingButtonOptions fab;
  fab.label = LocalizationRefExtension::tr(m_container, QStringLiteral("new_warranty_claim"));
  fab.icon = LineIcon::plus;
  fab.isDark = m_dark;
  fab.onPressed = [this] { runDetached(openWizard(QPointer<WarrantiesScreen>(this)), "WarrantiesScreen.new"); };
  auto* button = new AppFloatingButton(std::move(fab), this);
  button->setAccessibleName(button->text());
  m_fab = button;
  // A child made after its parent is on screen stays hidden until shown, which is the case when a
  // permission change rebuilds the page.
  m_fab->show();
  placeFab();
  // The shared list may already hold claims from another screen, so the new widgets are filled
  // without waiting for its next change.
  render();
}

// Also called by the list subscription while the page is denied, hence the guard. The figures are
// counted anew each time, not adjusted.
void WarrantiesScreen::render() {
  if (!m_allowed || !m_card) return;
  const WarrantyState& s = m_container.read(warrantyStateProvider).state();
  m_figures = warrantyFiguresOf(s);
  m_card->setFigures(m_figures);
  m_tabs->setTabText(0, QStringLiteral("Customer Claims (%1)").arg(m_figures.total));
  m_tabs->setTabText(1, QStringLiteral("Defective Stock Ledger (%1)").arg(m_figures.defectiveStock));
  if (m_refresh) m_refresh->setBusy(s.status == WarrantyStatus::loading);
}

void WarrantiesScreen::showTab(int index) {
  if (m_tabs) m_tabs->setCurrentIndex(index);
}

// Waits until the wizard closes, which may be after this screen is gone. It is therefore static,
// holds a guarded pointer and tests that again after the wait.
QCoro::Task<> WarrantiesScreen::openWizard(QPointer<WarrantiesScreen> self) {
  if (!self) co_return;
  QCoro::Task<std::any> page = self->m_router.push(QStringLiteral("/warranties/create"));
  co_await std::move(page);
  // Whether or not a claim was filed, page 1 is read again.
  if (!self) co_return;
  runDetached(self->m_container.read(warrantyStateProvider).fetchClaims(), "WarrantiesScreen.reload");
}

// A list that is loading or already loaded is left alone. The right is read from its provider
// because m_allowed changes only when the deferred build() has run.
void WarrantiesScreen::reloadIfIdle() {
  if (!m_container.read(featureProvider(QStringLiteral("warranties")))) return;
  const WarrantyStatus status = m_container.read(warrantyStateProvider).state().status;
  if (status == WarrantyStatus::initial || status == WarrantyStatus::error) {
    runDetached(m_container.read(warrantyStateProvider).fetchClaims(), "WarrantiesScreen.ready");
  }
}

void WarrantiesScreen::showEvent(QShowEvent* event) {
  RecordListScreen::showEvent(event);
  placeFab();
}

void WarrantiesScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeFab();
}

void WarrantiesScreen::placeFab() {
  if (m_fab) ResponsiveExtensions::placeFloatingButton(this, m_fab);
}
