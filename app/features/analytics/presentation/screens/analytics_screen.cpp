/*
 * Builds the finance page: an outer choice between the analytics hub and the profit-and-loss tab,
 * the hub's inner tabs, a filter bar on each outer tab and a veil while figures load.
 * resolveInputs turns the chosen period, range, customer and employee into m_inputs, from which
 * refreshFilteredData fills the requests and pushInputs feeds the tabs, so it has to run before
 * either. Provider notifications bring changes back and update the veil. A change in permissions
 * or role goes through syncTabs, which has rebuild make the content anew.
 */
#include "features/analytics/presentation/screens/analytics_screen.h"

#include "features/analytics/domain/analytics_periods.h"
#include "features/analytics/presentation/providers/payment_method_provider.h"
#include "features/analytics/presentation/providers/pl_overview_provider.h"
#include "features/analytics/presentation/widgets/analytics_filter_bar.h"
#include "features/analytics/presentation/widgets/pl/pl_tab.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"
#include "features/dashboard/presentation/providers/dashboard_provider.h"
#include "features/employees/presentation/providers/employees_provider.h"
#include "features/invoices/presentation/providers/invoice_provider.h"

#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/after_frame.h"
#include "core/widgets/app_bar_configurator.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/app_tab_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/shown_watch.h"
#include "session/providers/branch_context_provider.h"
#include "session/providers/feature_gates.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace {

// The translucent veil over the content while the tab in sight loads.
class AnalyticsVeil : public QWidget {
 public:
  // Has no place in its parent's layout, so its size must be set from outside: by updateVeil and
  // by the follower below. While visible it also takes the mouse clicks meant for the widgets
  // underneath.
  AnalyticsVeil(bool dark, QWidget* parent) : QWidget(parent), m_dark(dark) {
    setObjectName(QStringLiteral("analyticsVeil"));
    auto* col = new QVBoxLayout(this);
    col->addWidget(new ProgressRing(QStringLiteral("Loading"), this), 0, Qt::AlignCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Tokens::withAlpha(Tokens::of(m_dark).surface, 0.55));
  }

 private:
  bool m_dark;
};

// Keeps the veil over the area it covers.
class AnalyticsVeilFollower : public QObject {
 public:
  // Owned by the area it watches, so it needs no deletion of its own and ends together with both
  // widgets.
  AnalyticsVeilFollower(QWidget* area, QWidget* veil) : QObject(area), m_area(area), m_veil(veil) {
    area->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_area && event->type() == QEvent::Resize) {
      m_veil->setGeometry(m_area->rect());
      m_veil->raise();
    }
    // The event is passed on, because the area's own layout still has to react to the resize.
    return false;
  }

 private:
  QWidget* m_area;
  QWidget* m_veil;
};

// Returned without a parent; rebuild gives it one by adding it to the screen's layout.
QWidget* analyticsDenied(bool dark) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("analyticsAccessDenied"));
  auto* col = new QVBoxLayout(page);
  col->addStretch(1);
  col->addWidget(new IconView(LineIcon::padlock, PanelParts::mutedText(dark), 56, page), 0, Qt::AlignHCenter);
  col->addSpacing(12);
  col->addWidget(PanelParts::label(QStringLiteral("Access Denied"), AppTextStyles::h3(dark), page, Qt::AlignCenter));
  col->addWidget(PanelParts::label(QStringLiteral("You do not have permission to view Financial Hub."),
                                   AppTextStyles::bodyMedium(dark, true), page, Qt::AlignCenter, true));
  col->addStretch(1);
  return page;
}

}  // namespace

// Holds the subscriptions whose callbacks reach into the screen. The dashboard, invoices, payments
// and pl entries belong to the built content and are reset by rebuild; the others are taken once
// in the constructor.
struct AnalyticsScreen::Watches {
  std::vector<Subscription> gates;
  Subscription business;
  Subscription customers;
  Subscription employees;
  Subscription dashboard;
  Subscription invoices;
  Subscription payments;
  Subscription pl;
  Subscription branch;
  // The branch the figures were last loaded for.
  std::optional<QString> branchId;
  bool allBranches = false;
};

// The caller passes in today, so one date serves the whole calculation; resolveInputs supplies it
// from the synchronised clock.
std::pair<QString, QString> AnalyticsScreen::resolvedDates(const QString& period,
                                                           const std::optional<std::pair<QDate, QDate>>& range,
                                                           const QDate& today) {
  const AnalyticsPeriods::DateWindow w = AnalyticsPeriods::windowOf(period, today, range);
  return {w.dateFrom, w.dateTo};
}

AnalyticsScreen::AnalyticsScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> tab,
                                 QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_watches(std::make_unique<Watches>()) {
  setObjectName(QStringLiteral("analyticsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  m_layout = new QVBoxLayout(this);
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(0);
  // Callbacks capture this guarded pointer, which turns null once the screen is destroyed, so a
  // late click, notification or frame callback does nothing.
  const QPointer<AnalyticsScreen> self(this);
  const QColor iconColor = PanelParts::strongText(m_dark);
  AppBarSettings bar;
  bar.title = QStringLiteral("Finance Control Center");
  bar.actions = makeAppBarActions({[self, iconColor]() -> QWidget* {
    auto* refresh = new AppIconButton(QStringLiteral("Refresh"), LineIcon::refresh, iconColor, 40, 22);
    // The button is the connection's context object, so the connection goes away with it.
    QObject::connect(refresh, &QAbstractButton::clicked, refresh, [self] {
      if (self) self->refreshFilteredData();
    });
    return refresh;
  }});
  m_bar = new AppBarConfigurator(container, std::move(bar), this);
  m_layout->addWidget(m_bar);

  // The first tab: "pl" and "financials" name Profit & Loss, anything else the hub.
  m_outer = grantedTabs();
  // indexOf gives -1 for a tab that is not granted, and max turns that into 0. With only the hub
  // granted, "pl" therefore opens the hub at index 0.
  const auto positionOf = [this](FinanceTab t) { return std::max(0, int(m_outer.indexOf(t))); };
  if (tab == QLatin1String("pl") || tab == QLatin1String("financials")) {
    m_outerIndex = positionOf(FinanceTab::businessFinancials);
  } else {
    m_outerIndex = positionOf(FinanceTab::analyticsHub);
  }
  // Starting equal, the two indexes keep the opening tab from counting as a switch; its first load
  // comes from the frame callback below.
  m_lastOuterIndex = m_outerIndex;
  m_innerCount = grantedInnerCount();

  // Permissions, the role and the pages decide the tabs: followed after the next frame.
  const auto onGate = [self] {
    if (self)
      AfterFrame::run(self, [self] {
        // Checked a second time because the screen may have gone between the notification and the
        // next frame.
        if (!self) return;
        self->syncTabs();
        self->loadReportIfNotAskedYet();
      });
  };
  for (const char* key : {"analytics", "business_financials", "quotations", "invoices"}) {
    m_watches->gates.push_back(container.listen(featureProvider(QString::fromLatin1(key)), onGate));
  }
  m_watches->gates.push_back(container.listen(authProvider, onGate));
  // The currency symbol is read from the business, so the inputs are worked out again and handed
  // to the tabs when it changes.
  m_watches->business = container.listen(businessProvider, [self] {
    if (!self) return;
    self->resolveInputs();
    self->pushInputs();
    self->loadReportIfNotAskedYet();
  });
  // Another branch (or the all-branches view) loads the tab in sight again with
  // the filters, after the holders' own reloads (the dashboard's is without them).
  // Another branch (or the all-branches view) makes the dashboard load its own
  // figures again, without the hub's filters: the analytics tab in sight loads
  // its filtered ones once more, after that.
  {
    const BranchContextState& branch = container.read(branchContextProvider).state();
    m_watches->branchId = branch.currentLocationId;
    m_watches->allBranches = branch.isMultiBranchView;
  }
  m_watches->branch = container.listen(branchContextProvider, [self] {
    if (!self) return;
    const BranchContextState& now = self->m_container.read(branchContextProvider).state();
    // The context also notifies when neither the branch nor the all-branches view has changed;
    // such a notification must not start a load.
    if (now.currentLocationId == self->m_watches->branchId && now.isMultiBranchView == self->m_watches->allBranches) {
      return;
    }
    // Recorded before the tab is looked at, so a change that arrives behind the profit-and-loss
    // tab counts as seen as well.
    self->m_watches->branchId = now.currentLocationId;
    self->m_watches->allBranches = now.isMultiBranchView;
    if (self->activeTab() != FinanceTab::analyticsHub) return;
    // A zero timer fires only when control is back in the event loop, after the listeners now
    // being notified have run.
    QTimer::singleShot(0, self, [self] {
      if (self) self->refreshFilteredData();
    });
  });
  m_watches->customers = container.listen(customerProvider, [self] {
    if (self) self->renderFilters();
  });
  // The hub's figures are a view of home's holder: a change made while this page
  // lies under others rebuilds them when it shows again.
  watchShown(this, container, dashboardProvider);
  if (ownerOrAdmin()) {
    // Has to be asked before listen, which would itself bring the holder into being. Only a holder
    // that already existed is told to load its employees again.
    const bool held = container.exists(employeesProvider);
    m_watches->employees = container.listen(employeesProvider, [] {});
    if (held) runDetached(container.read(employeesProvider).loadEmployees(), "[AnalyticsScreen] employees");
  }
  // The load after the first frame runs before the tabs' own decisions, so the
  // profit-and-loss tab finds its report already asked for.
  AfterFrame::run(this, [this] {
    syncTabs();
    runDetached(m_container.read(customerProvider).fetchCustomers(), "[AnalyticsScreen] customers");
    refreshFilteredData();
  });
  // rebuild ends by pushing m_inputs to the new tabs, so they must be filled in before it runs.
  resolveInputs();
  rebuild();
}

// Defined here, where Watches is a complete type, as the unique_ptr that owns it requires.
AnalyticsScreen::~AnalyticsScreen() = default;

// False while nobody is signed in. Decides both the "Employee Data" tab and whether the employee
// list is followed.
bool AnalyticsScreen::ownerOrAdmin() const {
  const std::optional<UserModel>& user = m_container.read(authProvider).state().user;
  return user && (user->role == QLatin1String("business_owner") || user->role == QLatin1String("admin"));
}

// The order matters: the hub comes before profit and loss, and rebuild relies on that for the tab
// titles and the stack positions. The hub needs its page maker as well as the permission.
QList<AnalyticsScreen::FinanceTab> AnalyticsScreen::grantedTabs() const {
  QList<FinanceTab> out;
  if (m_container.read(featureProvider(QStringLiteral("analytics"))) &&
      m_container.read(analyticsHubPagesProvider).make) {
    out << FinanceTab::analyticsHub;
  }
  if (m_container.read(featureProvider(QStringLiteral("business_financials")))) out << FinanceTab::businessFinancials;
  return out;
}

// Must follow the same conditions as the tab list in buildHub. Financials and Leaderboards make 2;
// an owner who also has quotations gets 2 + 1 + 1 = 4.
int AnalyticsScreen::grantedInnerCount() const {
  return 2 + (m_container.read(featureProvider(QStringLiteral("quotations"))) ? 1 : 0) + (ownerOrAdmin() ? 1 : 0);
}

// Empty when no tab is granted: the index is then 0 and the list size 0, so callers must handle
// the missing value.
std::optional<AnalyticsScreen::FinanceTab> AnalyticsScreen::activeTab() const {
  if (m_outerIndex < 0 || m_outerIndex >= m_outer.size()) return std::nullopt;
  return m_outer.at(m_outerIndex);
}

void AnalyticsScreen::syncTabs() {
  const QList<FinanceTab> outer = grantedTabs();
  const int inner = grantedInnerCount();
  // Permission and role notifications often leave the tabs as they were; returning here spares the
  // widgets and their scroll or input state.
  if (outer == m_outer && inner == m_innerCount) return;
  const bool outerChanged = outer != m_outer;
  m_outer = outer;
  m_innerCount = inner;
  // Keeps the position if it still exists. With index 1 and one tab left the upper bound is 0, so
  // the index becomes 0; the inner max keeps the bound from being -1 for an empty list.
  m_outerIndex = std::clamp(m_outerIndex, 0, std::max(0, int(m_outer.size()) - 1));
  if (outerChanged) m_lastOuterIndex = m_outerIndex;
  m_innerIndex = std::clamp(m_innerIndex, 0, std::max(0, m_innerCount - 1));
  rebuild();
}

// Translates the selections into the form the requests and tabs use, with an unset customer or
// employee as an empty text. Relative periods are counted from the current date in Sri Lanka, not
// from the device's own date.
void AnalyticsScreen::resolveInputs() {
  const auto [from, to] = resolvedDates(m_period, m_customRange, TimeSyncService::instance().nowSriLanka().date());
  m_inputs.isDark = m_dark;
  m_inputs.currencySymbol = CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode());
  m_inputs.dateFrom = from;
  m_inputs.dateTo = to;
  m_inputs.customerId = m_customerId.value_or(QString());
  m_inputs.employeeId = m_employeeId.value_or(QString());
  m_inputs.periodKey = m_period;
}

// Either target may be absent: the profit-and-loss pointer is null without that permission, and
// the page list is empty without the hub.
void AnalyticsScreen::pushInputs() {
  if (m_plTab) m_plTab->setInputs(m_inputs);
  for (AnalyticsTabPage* page : m_innerPages) page->setInputs(m_inputs);
}

void AnalyticsScreen::rebuild() {
  // Deletes the old content at once with its child widgets. The pointers cleared next all led into
  // it and would dangle otherwise.
  delete m_content;
  m_content = nullptr;
  m_outerBar = nullptr;
  m_innerBar = nullptr;
  m_outerStack = nullptr;
  m_innerStack = nullptr;
  m_veil = nullptr;
  m_plTab = nullptr;
  m_innerPages.clear();
  m_filterSections.clear();
  // Ending these subscriptions matters for what follows: updateVeil takes the hub's three again
  // only when the dashboard one is inactive, and buildFinancials renews the one for the report.
  m_watches->dashboard.reset();
  m_watches->invoices.reset();
  m_watches->payments.reset();
  m_watches->pl.reset();
  m_denied = m_outer.isEmpty();
  if (m_denied) {
    m_content = analyticsDenied(m_dark);
    m_layout->addWidget(m_content, 1);
    return;
  }
  m_content = new QWidget(this);
  auto* col = new QVBoxLayout(m_content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // A single granted tab is shown without a bar; selectOuterTab allows for that.
  if (m_outer.size() == 2) {
    m_outerBar = AppTabBar::create({QStringLiteral("Analytics Hub"), QStringLiteral("Profit & Loss")},
                                   QStringLiteral("Finance"), m_dark, m_content);
    m_outerBar->setObjectName(QStringLiteral("financeTabs"));
    // Set before the signal is connected, so restoring the position does not run outerChanged and
    // start a load.
    m_outerBar->setCurrentIndex(m_outerIndex);
    connect(m_outerBar, &QTabBar::currentChanged, this, [this](int index) { outerChanged(index); });
    col->addWidget(m_outerBar);
  }
  auto* area = new QWidget;
  auto* areaCol = new QVBoxLayout(area);
  areaCol->setContentsMargins(0, 0, 0, 0);
  m_outerStack = new QStackedWidget(area);
  areaCol->addWidget(m_outerStack);
  const QPointer<AnalyticsScreen> self(this);
  // Pages are added in the order of m_outer, so a tab index is also the index in the stack.
  for (FinanceTab t : m_outer) {
    m_outerStack->addWidget(t == FinanceTab::analyticsHub ? buildHub() : buildFinancials());
  }
  m_outerStack->setCurrentIndex(m_outerIndex);
  // Created after the stack and with the same parent, so that it lies on top of it.
  m_veil = new AnalyticsVeil(m_dark, area);
  new AnalyticsVeilFollower(area, m_veil);
  col->addWidget(new ResponsiveContentWrapper(area, {}, m_content), 1);
  m_layout->addWidget(m_content, 1);
  // The filter sections are still empty layouts at this point. Filling them and pushing the inputs
  // has to wait until both kinds of page exist.
  renderFilters();
  pushInputs();
  updateVeil();
}

QWidget* AnalyticsScreen::buildFinancials() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("financialsContent"));
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* filters = new QVBoxLayout;
  filters->setSpacing(0);
  col->addLayout(filters);
  // Only the layout is registered here; renderFilters fills it and later replaces what it holds.
  m_filterSections << filters;
  const QPointer<AnalyticsScreen> self(this);
  m_plTab = new PLTab(
      m_container, m_router,
      [self] {
        if (self) self->refreshFilteredData();
      },
      page);
  col->addWidget(m_plTab, 1);
  // The veil over this tab depends on the report's status, so each change of the report state
  // updates it.
  m_watches->pl = m_container.listen(plOverviewProvider, [self] {
    if (self) self->updateVeil();
  });
  return page;
}

QWidget* AnalyticsScreen::buildHub() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("hubContent"));
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  QStringList names{QStringLiteral("Financials"), QStringLiteral("Leaderboards")};
  QList<AnalyticsInnerTab> tabs{AnalyticsInnerTab::financials, AnalyticsInnerTab::leaderboards};
  if (m_container.read(featureProvider(QStringLiteral("quotations")))) {
    names << QStringLiteral("Quotations");
    tabs << AnalyticsInnerTab::quotations;
  }
  if (ownerOrAdmin()) {
    names << QStringLiteral("Employee Data");
    tabs << AnalyticsInnerTab::employeeData;
  }
  m_innerBar = AppTabBar::create(names, QStringLiteral("Analytics"), m_dark, page);
  m_innerBar->setObjectName(QStringLiteral("analyticsTabs"));
  // The signal is connected further down, so putting back the earlier position after a rebuild
  // triggers nothing.
  m_innerBar->setCurrentIndex(m_innerIndex);
  col->addWidget(m_innerBar);
  auto* filters = new QVBoxLayout;
  filters->setSpacing(0);
  col->addLayout(filters);
  m_filterSections << filters;
  m_innerStack = new QStackedWidget(page);
  const QPointer<AnalyticsScreen> self(this);
  // Lets a hub page pick an employee without knowing the screen: the call ends in chooseEmployee,
  // which filters and reloads.
  const AnalyticsHubPageContext context{m_container, m_router, [self](const QString& id, const QString& name) {
                                          if (self) self->chooseEmployee(id, name);
                                        }};
  const AnalyticsHubPages& pages = m_container.read(analyticsHubPagesProvider);
  for (AnalyticsInnerTab t : tabs) {
    AnalyticsTabPage* inner = pages.make ? pages.make(t, context) : nullptr;
    // An empty widget takes the place of a page that could not be made, so later tabs keep the
    // stack index that matches their bar index.
    QWidget* shown = inner ? static_cast<QWidget*>(inner) : new QWidget;
    if (inner) m_innerPages << inner;
    m_innerStack->addWidget(shown);
  }
  m_innerStack->setCurrentIndex(m_innerIndex);
  // Changing the inner tab only shows another page. No request is sent, as the hub's figures are
  // loaded together by refreshFilteredData.
  connect(m_innerBar, &QTabBar::currentChanged, this, [this](int index) {
    m_innerIndex = index;
    if (m_innerStack) m_innerStack->setCurrentIndex(index);
  });
  col->addWidget(m_innerStack, 1);
  return page;
}

namespace {

// The shown widget of that kind in the filter section of the tab in sight (one
// replaced is hidden until it is deleted).
template <class T>
T* analyticsShownPart(QStackedWidget* stack, const char* objectName) {
  // No stack exists while access is denied, and the lookup then yields null.
  if (!stack || !stack->currentWidget()) return nullptr;
  for (QWidget* w : stack->currentWidget()->findChildren<QWidget*>(QString::fromLatin1(objectName))) {
    // isHidden looks at the widget's own flag, not at its ancestors, which is what tells a
    // replaced bar from its successor.
    if (auto* part = dynamic_cast<T*>(w); part && !w->isHidden()) return part;
  }
  return nullptr;
}

}  // namespace

AnalyticsFilterBar* AnalyticsScreen::filterBar() const {
  return analyticsShownPart<AnalyticsFilterBar>(m_outerStack, "analyticsFilterBar");
}

AnalyticsEmployeeFilterIndicator* AnalyticsScreen::employeeIndicator() const {
  return analyticsShownPart<AnalyticsEmployeeFilterIndicator>(m_outerStack, "employeeFilterIndicator");
}

// Replaces the filter widgets in every section with ones showing the current selections. The bar's
// callbacks lead to filtersChanged, which comes back here, so a bar can be replaced during its own
// signal.
void AnalyticsScreen::renderFilters() {
  const QPointer<AnalyticsScreen> self(this);
  for (QVBoxLayout* section : m_filterSections) {
    // The bar being tapped may be the one replaced: it goes once its event is done.
    while (QLayoutItem* item = section->takeAt(0)) {
      // takeAt hands over the layout item but not its widget, so each is disposed of separately:
      // the widget later, the item right away.
      if (QWidget* old = item->widget()) {
        old->hide();
        old->deleteLater();
      }
      delete item;
    }
    AnalyticsFilterBarOptions bar;
    bar.isDark = m_dark;
    bar.customers = m_container.read(customerProvider).state().customers;
    bar.customerId = m_customerId;
    bar.onCustomer = [self](std::optional<QString> id) {
      if (self) self->selectCustomer(std::move(id));
    };
    bar.period = m_period;
    bar.onPeriod = [self](const QString& key) {
      if (self) self->selectPeriod(key);
    };
    bar.customRange = m_customRange;
    bar.onCustomRange = [self](const QDate& from, const QDate& to) {
      if (self) self->selectCustomRange(from, to);
    };
    bar.employeeId = m_employeeId;
    bar.onClearAll = [self] {
      if (self) self->clearAll();
    };
    // Shared ownership is passed on, so the bar can keep the clock for as long as it lives.
    bar.clock = m_container.readShared(clockProvider);
    section->addWidget(new AnalyticsFilterBar(std::move(bar)));
    if (m_employeeId) {
      section->addWidget(new AnalyticsEmployeeFilterIndicator(m_container, m_dark, *m_employeeId, [self] {
        if (self) self->clearEmployee();
      }));
    }
  }
}

void AnalyticsScreen::updateVeil() {
  if (!m_veil) return;
  // The hub's holders live from the first time its tab is in sight (held
  // earlier, the dashboard would load by itself on a branch change behind the
  // profit-and-loss tab).
  if (activeTab() == FinanceTab::analyticsHub && !m_watches->dashboard.isActive()) {
    const QPointer<AnalyticsScreen> self(this);
    m_watches->dashboard = m_container.listen(dashboardProvider, [self] {
      if (self) self->updateVeil();
    });
    if (m_container.read(featureProvider(QStringLiteral("invoices")))) {
      m_watches->invoices = m_container.listen(invoiceProvider, [] {});
    }
    if (m_container.read(featureProvider(QStringLiteral("business_financials")))) {
      // The callback is empty because the subscription is there to hold the holder, which is
      // auto-disposed and would go without a watcher.
      m_watches->payments = m_container.listen(paymentMethodProvider, [] {});
    }
  }
  // Only the tab in sight counts: a report still loading behind the hub does not veil the hub.
  bool loading = false;
  if (const std::optional<FinanceTab> t = activeTab()) {
    if (*t == FinanceTab::businessFinancials) {
      loading = m_container.read(plOverviewProvider).state().status == PLStatus::loading;
    } else {
      loading = m_container.read(dashboardProvider).state().status == DashboardStatus::loading;
    }
  }
  // Sized here too, since a resize event may not have come yet for a veil that was just created.
  m_veil->setGeometry(m_veil->parentWidget()->rect());
  m_veil->setVisible(loading);
  m_veil->raise();
}

// Asks relative to the screen, so the answer also holds while the screen itself is not on display.
bool AnalyticsScreen::isVeiled() const { return m_veil && m_veil->isVisibleTo(this); }

// Starts the loads of the tab in sight and returns without waiting for them. The dates and ids
// come from m_inputs as last resolved, the period from m_period. On the hub this means the
// dashboard, plus invoices and payment methods where the permissions allow them.
void AnalyticsScreen::refreshFilteredData() {
  const std::optional<FinanceTab> t = activeTab();
  if (!t) return;
  if (*t == FinanceTab::analyticsHub) {
    DashboardQuery query;
    query.customerId = m_inputs.customerId;
    query.dateFrom = m_inputs.dateFrom;
    query.dateTo = m_inputs.dateTo;
    query.employeeId = m_inputs.employeeId;
    runDetached(m_container.read(dashboardProvider).fetchDashboardData(query), "[AnalyticsScreen] dashboard");
    if (m_container.read(featureProvider(QStringLiteral("invoices")))) {
      InvoiceFilters filters;
      filters.dateFrom = m_inputs.dateFrom;
      filters.dateTo = m_inputs.dateTo;
      filters.customerId = m_inputs.customerId;
      filters.createdBy = m_inputs.employeeId;
      runDetached(m_container.read(invoiceProvider).applyFilters(filters), "[AnalyticsScreen] invoices");
    }
    if (m_container.read(featureProvider(QStringLiteral("business_financials")))) {
      PaymentMethodFetch payments;
      payments.dateFrom = m_inputs.dateFrom;
      payments.dateTo = m_inputs.dateTo;
      payments.employeeId = m_inputs.employeeId;
      // The period goes along even when dates are given; the fetch uses it only if one of the two
      // dates is missing.
      payments.period = AnalyticsPeriods::serverPeriod(m_period);
      runDetached(m_container.read(paymentMethodProvider).fetch(payments), "[AnalyticsScreen] payment methods");
    }
    return;
  }
  if (!m_container.read(featureProvider(QStringLiteral("business_financials")))) return;
  PLOverviewNotifier& pl = m_container.read(plOverviewProvider);
  PLOverviewFetch filters;
  // The basis is not one of this screen's filters. Taking it from the holder keeps a report on
  // "cash" on that basis through a refresh or a filter change.
  filters.basis = pl.state().basis;
  filters.customerId = m_inputs.customerId;
  filters.dateFrom = m_inputs.dateFrom;
  filters.dateTo = m_inputs.dateTo;
  filters.employeeId = m_inputs.employeeId;
  filters.period = AnalyticsPeriods::serverPeriod(m_period);
  runDetached(pl.fetch(filters), "[AnalyticsScreen] profit and loss");
}

// Covers the case where profit and loss comes into sight without a tab switch, for example after a
// permission arrives. Only the initial status qualifies, so a report that is loading, loaded or
// failed is not requested again from here.
void AnalyticsScreen::loadReportIfNotAskedYet() {
  if (activeTab() != FinanceTab::businessFinancials) return;
  if (!m_container.read(featureProvider(QStringLiteral("business_financials")))) return;
  if (m_container.read(plOverviewProvider).state().status != PLStatus::initial) return;
  refreshFilteredData();
}

void AnalyticsScreen::outerChanged(int index) {
  if (index < 0 || index >= m_outer.size()) return;
  m_outerIndex = index;
  if (m_outerStack) m_outerStack->setCurrentIndex(index);
  // Before the load, so that the hub's holders are already being followed when their requests
  // start.
  updateVeil();
  // Returning to the index that was loaded last sends nothing; a real switch loads the new tab
  // with the current filters.
  if (index != m_lastOuterIndex) {
    m_lastOuterIndex = index;
    refreshFilteredData();
  }
}

// With a bar, its signal leads to outerChanged, and only if the index really differs. Without one,
// outerChanged is called directly and checks the range itself.
void AnalyticsScreen::selectOuterTab(int index) {
  if (m_outerBar) {
    m_outerBar->setCurrentIndex(index);
  } else {
    outerChanged(index);
  }
}

void AnalyticsScreen::selectInnerTab(int index) {
  // Without the hub there is no inner bar, and the call has no effect.
  if (m_innerBar) m_innerBar->setCurrentIndex(index);
}

// Each filter change: the new inputs, the load, then the tabs told (the
// profit-and-loss tab then finds its report asked for and sends nothing more).
void AnalyticsScreen::filtersChanged() {
  // The selections were just changed by the caller, while the load reads m_inputs; in another
  // order it would ask with the previous filters.
  resolveInputs();
  refreshFilteredData();
  renderFilters();
  pushInputs();
}

// No value means no customer filter, which resolveInputs turns into an empty id.
void AnalyticsScreen::selectCustomer(std::optional<QString> customerId) {
  m_customerId = std::move(customerId);
  filtersChanged();
}

void AnalyticsScreen::selectPeriod(const QString& key) {
  m_period = key;
  // A range belongs to the "custom" period only; dropping it keeps the filter bar and the date
  // calculation from seeing an old one.
  m_customRange.reset();
  filtersChanged();
}

void AnalyticsScreen::selectCustomRange(const QDate& from, const QDate& to) {
  // The key and the range are set together, since resolvedDates receives both: for 1 to 15 March
  // it gets "custom" and that pair of dates.
  m_period = QStringLiteral("custom");
  m_customRange = std::make_pair(from, to);
  filtersChanged();
}

// Returns to the current week without customer or employee. The selected tabs stay, and so does
// the report's basis, which lives in its holder.
void AnalyticsScreen::clearAll() {
  m_period = QStringLiteral("this_week");
  m_customRange.reset();
  m_customerId.reset();
  m_employeeId.reset();
  filtersChanged();
}

void AnalyticsScreen::clearEmployee() {
  m_employeeId.reset();
  filtersChanged();
}

// The name is not needed, as the indicator is built from the id alone. Ends on the first inner
// tab, Financials, where the filtered figures appear; the load has already started by then.
void AnalyticsScreen::chooseEmployee(const QString& id, const QString&) {
  m_employeeId = id;
  filtersChanged();
  selectInnerTab(0);
}
