/*
 * Builds the home page of a signed-in user and keeps it in step with the shared state it listens
 * to. Providers for the figures, the business, the sign-in and the cheque register call
 * scheduleRender(), which folds their changes into one render() on the next turn of the event
 * loop. render() picks the bar for the window width and the loading, error or content page, and
 * renderBody() then builds a whole new body and swaps it in. Loading starts at the first show or
 * at a later sign-in, so m_started must be set before sign-in changes count. The search drop-down,
 * the bell and the update dialog run beside this path and cause no rebuild of the body.
 */
#include "features/dashboard/presentation/screens/dashboard_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/cheques/presentation/providers/cheque_provider.h"
#include "features/dashboard/domain/dashboard_figures.h"
#include "features/dashboard/presentation/providers/dashboard_provider.h"
#include "features/dashboard/presentation/providers/search_provider.h"
#include "features/dashboard/presentation/widgets/app_lock_promotion_sheet.h"
#include "features/dashboard/presentation/widgets/dashboard_activity_cards.h"
#include "features/dashboard/presentation/widgets/dashboard_cards.h"
#include "features/dashboard/presentation/widgets/dashboard_palette.h"
#include "features/dashboard/presentation/widgets/dashboard_search_overlay.h"
#include "features/dashboard/presentation/widgets/quick_actions_grid.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/services/update_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/network_indicator.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/shown_watch.h"
#include "core/widgets/unread_notifications_source.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/startup_update_dialog.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace {

using namespace dashboardpalette;

// Compared with the width of the window, not of this widget: 959 gives the narrow form, 960 the
// wide one.
constexpr int kWideFrom = 960;
constexpr int kMaxContentWidth = 1280;

// Drops the page's result so that a push can be handed to runDetached as a plain task. The task is
// taken by value, so the coroutine's own frame keeps it alive while it waits.
QCoro::Task<> awaitPage(QCoro::Task<std::any> page) { (void)co_await std::move(page); }

bool isAuthenticated(const AuthState& s) { return s.status == AuthStatus::authenticated; }

// The gates of the sections, read once per build.
struct Gates {
  bool pos = false;
  bool invoices = false;
  // Opens the charts and the recent documents; the point of sale alone is enough, without the
  // dashboard feature.
  bool dashboardOrPos = false;
  bool financials = false;
  // Profit and loss needs both a way into the dashboard and a right to the financial figures.
  bool financialView = false;
  bool repairs = false;
  bool employee = false;
  bool appointments = false;
  bool bookings = false;
};

// Reads the gates without listening to them, so a changed gate shows at the next build of the
// body. A permission refresh brings one about through the auth listener, which schedules a render.
Gates gatesOf(ProviderContainer& c) {
  const auto f = [&c](const char* key) { return c.read(featureProvider(QString::fromLatin1(key))); };
  const auto m = [&c](const char* key) { return c.read(businessModuleProvider(QString::fromLatin1(key))); };
  Gates g;
  // A module gate belongs to the business and a feature gate to the user; both must be open. With
  // the module on but the feature off, pos stays false.
  g.pos = m("module_pos") && f("pos");
  g.invoices = m("module_invoices") && f("invoices");
  g.dashboardOrPos = f("dashboard") || g.pos;
  g.financials = f("business_financials") || f("dashboard_financials");
  g.financialView = g.dashboardOrPos && g.financials;
  g.repairs = f("repairs");
  g.appointments = m("module_appointments") && f("appointments");
  // Needs the hotel module, either one of the two booking features, and the front desk feature of
  // the hotel.
  g.bookings = m("module_hotel") && (f("bookings") || f("hotel_manage_bookings")) &&
               c.read(hotelFeatureProvider(QStringLiteral("frontDesk")));
  const AuthState& auth = c.read(authProvider).state();
  // Without a user this is false, so a signed-out state never counts as an employee.
  g.employee = auth.user && auth.user->role == QLatin1String("employee");
  return g;
}

}  // namespace

// The theme switch: a sun (amber) while dark, a moon while light.
class ThemeToggleButton : public QPushButton {
 public:
  // The look is fixed at construction: the button does not follow a later theme change by itself.
  ThemeToggleButton(bool dark, QWidget* parent) : QPushButton(parent), m_dark(dark) {
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hasFocus() || underMouse()) {
      p.setPen(Qt::NoPen);
      p.setBrush(m_dark ? ThemeColors::glow(24) : ThemeColors::scrim(14));
      p.drawEllipse(rect().adjusted(2, 2, -2, -2));
    }
    const QPointF c = QRectF(rect()).center();
    if (m_dark) {
      const QColor& amber = Tokens::dark().warning;
      p.setPen(QPen(amber, 2, Qt::SolidLine, Qt::RoundCap));
      // Eight rays, 45 degrees apart, each from radius 8 to radius 11. For i = 2 the angle is 90
      // degrees, and since y grows downwards that ray points straight down, from (0, 8) to (0, 11)
      // off the centre.
      for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        p.drawLine(c + QPointF(std::cos(a) * 8, std::sin(a) * 8), c + QPointF(std::cos(a) * 11, std::sin(a) * 11));
      }
      p.setPen(Qt::NoPen);
      p.setBrush(amber);
      // The disc ends at radius 5, which leaves a clear ring before the rays begin at 8.
      p.drawEllipse(c, 5, 5);
    } else {
      QPainterPath moon;
      moon.addEllipse(c, 9, 9);
      QPainterPath bite;
      // The crescent is a circle of radius 9 less one of radius 8 moved 5 right and 4 up, so the
      // lit part lies at the lower left.
      bite.addEllipse(c + QPointF(5, -4), 8, 8);
      p.fillPath(moon.subtracted(bite), PanelParts::strongText(false));
    }
  }

 private:
  bool m_dark;
};

DashboardScreen::DashboardScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("dashboardScreen"));
  setFocusPolicy(Qt::StrongFocus);
  // Read once, before any child is made: the bars, the states and the field take their colours
  // from it while being built, and render() does not restyle them.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  m_layout = new QVBoxLayout(this);
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(0);

  CustomAppBarOptions bar;
  bar.showNetworkIndicator = true;
  bar.automaticallyImplyLeading = true;
  // The narrow form has no search field: its action opens the search screen.
  bar.actions = makeAppBarActions({[this]() -> QWidget* {
    // Made without a parent, so whoever calls this factory has to place the button in a widget
    // tree.
    QPushButton* search = PanelParts::iconButton(LineIcon::search, QStringLiteral("Search"),
                                                 PanelParts::strongText(m_dark), 40, 20, nullptr);
    search->setObjectName(QStringLiteral("dashboardSearchAction"));
    connect(search, &QPushButton::clicked, this,
            [this] { runDetached(awaitPage(m_router.push(QStringLiteral("/search"))), "[DashboardScreen] search"); });
    return search;
  }});
  m_appBar = new CustomAppBar(container, bar, this);
  m_layout->addWidget(m_appBar);
  // Must come before the listeners and the first render(): updateBell() uses the bell and its
  // badge, and render() shows or hides the top bar.
  buildTopBar();

  AsyncView::Options states;
  states.isDark = m_dark;
  states.errorHeading = QStringLiteral("Unable to Load Dashboard Data");
  states.errorStyle = AppTextStyles::bodyMedium(m_dark, true);
  states.retryLabel = QStringLiteral("Retry Connection");
  states.errorObjectName = QStringLiteral("dashboardErrorText");
  // Only the figures: permissions and notifications stay as they are.
  states.onRetry = [this] {
    runDetached(m_container.read(dashboardProvider).fetchDashboardData(), "[DashboardScreen] retry");
  };
  m_states = new AsyncView(std::move(states), this);
  // The dashboard's own loading line: a thin bar across the middle.
  auto* loadingPage = new QWidget(m_states);
  auto* loading = new QVBoxLayout(loadingPage);
  loading->setAlignment(Qt::AlignCenter);
  auto* spinner = new QProgressBar(loadingPage);
  // An empty range puts the bar in Qt's busy mode, which moves without showing a share done.
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedSize(160, 6);
  spinner->setAccessibleName(QStringLiteral("Loading dashboard"));
  loading->addWidget(spinner);
  m_states->setLoadingPage(loadingPage);
  m_states->errorPage()->setObjectName(QStringLiteral("dashboardError"));

  m_scroll = new QScrollArea(m_states);
  m_scroll->setFrameShape(QFrame::NoFrame);
  // The body follows the width of the viewport. With the horizontal bar off, whatever is wider
  // than the viewport could not be scrolled to.
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->viewport()->setAutoFillBackground(false);
  m_states->setContentPage(m_scroll);
  m_layout->addWidget(m_states, 1);

  m_dashboard = container.listen(dashboardProvider, [this] { scheduleRender(); });
  // A change of the figures made while home lies under other pages rebuilds
  // them when home shows again.
  watchShown(this, container, dashboardProvider);
  m_business = container.listen(businessProvider, [this] { scheduleRender(); });
  m_unread = container.listen(unreadNotificationsProvider, [this] { updateBell(); });
  m_updates = container.listen(updateServiceProvider, [this] { maybeShowStartupUpdate(); });
  // Taken before listening, so that the first change is compared with the state at construction
  // and a user already signed in does not look like a new sign-in.
  m_wasAuthenticated = isAuthenticated(container.read(authProvider).state());
  m_auth = container.listen(authProvider, [this] {
    const bool now = isAuthenticated(m_container.read(authProvider).state());
    // Signing in loads; an authenticated state replaced by another one (a
    // permission refresh) does not.
    if (now && !m_wasAuthenticated && m_started) {
      // Before the first show m_started is false and this is skipped; showEvent() then makes the
      // same two calls, so a sign-in in between does not load twice.
      loadAllData();
      runDetached(AppLockPromotionSheet::checkAndPrompt(QPointer<QWidget>(this), &m_container),
                  "[DashboardScreen] app lock offer");
    }
    // Also stored on sign-out, which is what lets the next sign-in count as a change again.
    m_wasAuthenticated = now;
    scheduleRender();
  });
  // Set before the first render(), which chooses the bar and the layout from it.
  m_wide = ResponsiveUtils::windowSize(this).width() >= kWideFrom;
  // Runs directly rather than through the timer, so the screen has a page before it is first
  // shown.
  render();
}

DashboardScreen::~DashboardScreen() = default;

void DashboardScreen::buildTopBar() {
  m_topBar = new QWidget(this);
  m_topBar->setObjectName(QStringLiteral("dashboardDesktopTopBar"));
  // The wide form's bar never holds the window wide: below its width the
  // narrow form (and its app bar) takes over.
  m_topBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(m_topBar);
  row->setContentsMargins(24, 12, 24, 4);
  row->setSpacing(12);
  m_searchField = new QLineEdit(m_topBar);
  m_searchField->setObjectName(QStringLiteral("dashboardSearchField"));
  m_searchField->setPlaceholderText(QStringLiteral("Search invoices, quotations, customers..."));
  m_searchField->setAccessibleName(QStringLiteral("Search your business"));
  m_searchField->setClearButtonEnabled(true);
  // Up to the drop-down's width; it never holds the window wider than it is.
  m_searchField->setMaximumWidth(DashboardSearchOverlay::kWidth);
  m_searchField->setMinimumWidth(120);
  m_searchField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_searchField->setMinimumHeight(40);
  m_searchField->setStyleSheet(PanelParts::inputStyle(m_dark));
  m_searchField->addAction(LineIcons::icon(LineIcon::search, PanelParts::mutedText(m_dark), 18),
                           QLineEdit::LeadingPosition);
  // Focus changes, Escape and the drop-down's keys reach this screen through eventFilter(), before
  // the field handles them.
  m_searchField->installEventFilter(this);
  connect(m_searchField, &QLineEdit::textChanged, this, &DashboardScreen::onSearchTextChanged);
  row->addWidget(m_searchField);
  row->addStretch(1);
  row->addWidget(new NetworkIndicator(m_topBar));
  const QColor icons = PanelParts::strongText(m_dark);
  auto* refresh = PanelParts::iconButton(LineIcon::refresh, QStringLiteral("Refresh"), icons, 40, 20, m_topBar);
  // The explicit this-> is needed: the local button named refresh hides the method of the same
  // name.
  connect(refresh, &QPushButton::clicked, this, [this] { runDetached(this->refresh(), "[DashboardScreen] refresh"); });
  row->addWidget(refresh);
  m_themeToggle = new ThemeToggleButton(m_dark, m_topBar);
  m_themeToggle->setObjectName(QStringLiteral("themeToggle"));
  m_themeToggle->setAccessibleName(m_dark ? QStringLiteral("Switch to light theme")
                                          : QStringLiteral("Switch to dark theme"));
  m_themeToggle->setToolTip(m_themeToggle->accessibleName());
  // Asks for the opposite of the theme this screen was built with.
  connect(m_themeToggle, &QPushButton::clicked, this,
          [this] { runDetached(m_container.read(themeProvider).toggleTheme(!m_dark), "[DashboardScreen] theme"); });
  row->addWidget(m_themeToggle);
  m_bell = PanelParts::iconButton(LineIcon::bell, QStringLiteral("Notifications"), icons, 40, 22, m_topBar);
  m_bell->setObjectName(QStringLiteral("notificationsBell"));
  connect(m_bell, &QPushButton::clicked, this, [this] {
    runDetached(awaitPage(m_router.push(QStringLiteral("/notifications"))), "[DashboardScreen] bell");
  });
  m_bellBadge = new QLabel(m_bell);
  m_bellBadge->setObjectName(QStringLiteral("bellBadge"));
  m_bellBadge->setAlignment(Qt::AlignCenter);
  // The badge covers part of the bell, so clicks on it must go through to the button.
  m_bellBadge->setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont badge = AppTextStyles::bodySmall(true).withSize(9).withWeight(700).font();
  m_bellBadge->setFont(badge);
  // The arguments go by number, not by place in the text: the error colour fills %1, the
  // background, and the accent's text colour fills %2.
  m_bellBadge->setStyleSheet(QStringLiteral("color: %2; background: %1; border-radius: 8px; padding: 0 3px;")
                                 .arg(TextColors::error(false).name(), Tokens::css(ThemeColors::kOnAccent)));
  row->addWidget(m_bell);
  m_layout->addWidget(m_topBar);
  // Sets the first count by hand, as the listener for it is added later and only runs on a change.
  updateBell();
}

// Null while no drop-down is open.
DashboardSearchOverlay* DashboardScreen::searchOverlay() const { return m_searchOverlay.data(); }

void DashboardScreen::onSearchTextChanged() {
  const QString text = m_searchField->text();
  // The holder lives while the field may use it.
  if (!m_searchHeld) {
    // The empty callback is intended: this subscription only keeps the search's holder alive, and
    // the screen itself redraws nothing on a reply. It is taken at the first change of the text
    // and kept from then on.
    m_search = m_container.listen(searchProvider, [] {});
    m_searchHeld = true;
  }
  // Passes the text on even when it is blank, because that is what resets the search and drops a
  // request still waiting for its pause.
  m_container.read(searchProvider).onQueryChanged(text);
  // The focus test keeps a text set by code from opening the drop-down over a field nobody is
  // typing in.
  if (!text.trimmed().isEmpty() && m_searchField->hasFocus()) {
    showSearchOverlay();
  } else {
    hideSearchOverlay();
  }
}

void DashboardScreen::showSearchOverlay() {
  // One drop-down at a time: further typing keeps the open one instead of stacking another on it.
  if (m_searchOverlay) return;
  const QString symbol = CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode());
  m_searchOverlay =
      new DashboardSearchOverlay(m_container, m_router, m_searchField, symbol, m_dark, [this] { closeSearch(); });
}

void DashboardScreen::hideSearchOverlay() {
  // Deleted later, not at once, because the drop-down can be the caller: it is given closeSearch()
  // as its callback. Clearing the pointer right away lets a new one open before the old one is
  // gone.
  if (m_searchOverlay) m_searchOverlay->deleteLater();
  m_searchOverlay.clear();
}

void DashboardScreen::closeSearch() {
  // Clearing a filled field emits textChanged, which resets the search and hides the drop-down
  // through onSearchTextChanged(). The call at the end covers a field that was already empty,
  // where no signal comes.
  m_searchField->clear();
  m_searchField->clearFocus();
  hideSearchOverlay();
}

// Returning true keeps the key from the field; whatever is not used here goes on to it as usual.
bool DashboardScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_searchField) {
    // Coming back to a field that still holds text opens the drop-down again without a new change
    // of the text.
    if (event->type() == QEvent::FocusIn && !m_searchField->text().trimmed().isEmpty()) showSearchOverlay();
    if (event->type() == QEvent::FocusOut) {
      // A tap on a result moves the focus first: the drop-down waits for it.
      QTimer::singleShot(250, this, [this] {
        // Judged when the 250 ms are over, not when the focus left: if the focus is back in the
        // field by then, the drop-down stays.
        if (isVisible() && !m_searchField->hasFocus()) hideSearchOverlay();
      });
    }
    // Escape is taken only while the drop-down is open; otherwise the field gets it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        m_searchOverlay) {
      closeSearch();
      return true;
    }
    // The drop-down sees each remaining key first, and a key it declines is typed into the field.
    if (event->type() == QEvent::KeyPress && m_searchOverlay &&
        m_searchOverlay->handleFieldKey(static_cast<QKeyEvent*>(event)->key())) {
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

QString DashboardScreen::bellBadgeText() const {
  // Asks for visibility relative to the bell, so the answer holds even while the narrow form hides
  // the whole top bar. With nothing unread the badge is hidden and the result is empty.
  return m_bellBadge->isVisibleTo(m_bell) ? m_bellBadge->text() : QString();
}

void DashboardScreen::updateBell() {
  const int unread = m_container.read(unreadNotificationsProvider).unreadCount();
  // 9 shows as "9"; 10 and above show as "9+", which keeps the badge small.
  m_bellBadge->setText(unread >= 10 ? QStringLiteral("9+") : QString::number(unread));
  m_bellBadge->adjustSize();
  m_bellBadge->setMinimumWidth(16);
  // Placed last, since it needs the final width: a badge 16 wide on a bell 40 wide starts at x =
  // 22, 2 short of the right edge.
  m_bellBadge->move(m_bell->width() - m_bellBadge->width() - 2, 2);
  m_bellBadge->setVisible(unread > 0);
  m_bell->setAccessibleName(unread > 0 ? QStringLiteral("Notifications, %1 unread").arg(unread)
                                       : QStringLiteral("Notifications"));
}

void DashboardScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Catches up at once, not through the timer, so the page does not come back with its old
  // figures. The widget already counts as visible here, so render() gets past its own visibility
  // test.
  if (m_bodyStale) render();
  // The rest is for the first show only; the page is shown again each time the user returns to it.
  if (m_started) return;
  m_started = true;
  // After the first frame: a signed-in user's loads; a signed-out one waits for
  // the sign-in.
  QTimer::singleShot(0, this, [this] {
    // Tested when the timer fires, so the sign-in state of that moment decides.
    if (!isAuthenticated(m_container.read(authProvider).state())) return;
    loadAllData();
    runDetached(AppLockPromotionSheet::checkAndPrompt(QPointer<QWidget>(this), &m_container),
                "[DashboardScreen] app lock offer");
  });
}

void DashboardScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = ResponsiveUtils::windowSize(this).width() >= kWideFrom;
  // Only crossing the limit rebuilds; resizing within one form is left to the layouts.
  if (wide != m_wide) {
    m_wide = wide;
    scheduleRender();
  }
}

void DashboardScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5) {
    runDetached(refresh(), "[DashboardScreen] refresh");
    return;
  }
  QWidget::keyPressEvent(event);
}

// Starts the three loads side by side and waits for none, unlike refresh(), which brings the
// permissions in before it asks for the figures.
void DashboardScreen::loadAllData() {
  runDetached(m_container.read(authProvider).syncPermissions(), "[DashboardScreen] permissions");
  runDetached(m_container.read(dashboardProvider).fetchDashboardData(), "[DashboardScreen] load");
  // The bell's count: the inbox's holder loads behind the unread source.
  m_container.read(unreadNotificationsProvider).refresh();
}

QCoro::Task<> DashboardScreen::refresh() {
  // The screen can be destroyed while the coroutine waits, so members may be touched after a wait
  // only once this pointer has been checked.
  QPointer<DashboardScreen> self(this);
  {
    QCoro::Task<> permissions = m_container.read(authProvider).syncPermissions();
    co_await std::move(permissions);
  }
  if (!self) co_return;
  QCoro::Task<> load = m_container.read(dashboardProvider).fetchDashboardData();
  // No check is needed after this wait, since nothing of the screen is used any more.
  co_await std::move(load);
}

void DashboardScreen::scheduleRender() {
  // Several changes in one turn give one render: if the figures and the business both change, the
  // second call finds the flag set and returns.
  if (m_renderPending) return;
  m_renderPending = true;
  // On the next turn of the loop: a tap whose handler changed the state must not
  // delete its own widget while it runs.
  QTimer::singleShot(0, this, [this] {
    // Cleared before render(), so that a change made during the render schedules another one
    // instead of being lost.
    m_renderPending = false;
    render();
  });
}

// Can be called at any time, with or without data. The title and the bars are brought up to date
// on every call, even when the body is left for later.
void DashboardScreen::render() {
  const std::optional<BusinessModel>& business = m_container.read(businessProvider).state().business;
  // Changes a copy of the current options, so the actions and the network indicator set in the
  // constructor stay.
  CustomAppBarOptions bar = m_appBar->options();
  bar.title =
      business && !business->businessName.isEmpty() ? business->businessName : QStringLiteral("Partner Console");
  m_appBar->setOptions(bar);
  PanelParts::showWhen(m_appBar, !m_wide);
  PanelParts::showWhen(m_topBar, m_wide);

  DashboardNotifier& notifier = m_container.read(dashboardProvider);
  const DashboardState& state = notifier.state();
  // Passes only once, at the first load that ends, whether well or badly. The dialog is asked for
  // on the next turn, when this render is over.
  if (!m_updatePrompt.hasFirstLoadEnded() &&
      (state.status == DashboardStatus::loaded || state.status == DashboardStatus::error)) {
    m_updatePrompt.firstLoadEnded();
    QTimer::singleShot(0, this, [this] { maybeShowStartupUpdate(); });
  }
  // A holder replaced after a change of cash figures starts empty: load it once
  // while signed in.
  if (state.status == DashboardStatus::initial && m_started &&
      isAuthenticated(m_container.read(authProvider).state())) {
    runDetached(notifier.fetchDashboardData(), "[DashboardScreen] reload");
  }
  // The error and loading pages appear only while there are no figures at all. A reload that fails
  // with older figures still held keeps them on screen.
  if (!state.dashboardData) {
    if (state.status == DashboardStatus::error) {
      m_states->showError(state.errorMessage && !state.errorMessage->isEmpty()
                              ? *state.errorMessage
                              : QStringLiteral("A server error occurred. Please try again."));
    } else {
      m_states->showLoading();
    }
    return;
  }
  // A page the user has left (a pushed page or another menu entry lies over it)
  // keeps its last body until it shows again: rebuilding what nobody sees on
  // every change would cost each page above it.
  if (m_started && !isVisible()) {
    m_bodyStale = true;
    return;
  }
  m_bodyStale = false;
  // The body is built before the content page is shown, so that page never appears with an
  // outdated body.
  renderBody();
  m_states->showContent();
}

void DashboardScreen::renderBody() {
  // Requires loaded data: the optional is read without a test, and render() returns early when it
  // is empty.
  const DashboardDataModel& data = *m_container.read(dashboardProvider).state().dashboardData;
  const std::optional<BusinessModel>& business = m_container.read(businessProvider).state().business;
  // The LKR default applies only when there is no business; a business with an empty currency
  // passes that empty text on.
  const QString symbol = CurrencyUtils::getSymbol(business ? business->currency : QStringLiteral("LKR"));
  const Gates g = gatesOf(m_container);
  const bool wide = m_wide;
  const int gap = wide ? 24 : 16;
  const QDate today = TimeSyncService::instance().nowSriLanka().date();

  // Has no parent until setWidget() takes it over at the end; the old body stays on screen until
  // then.
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("dashboardPage"));
  page->setAutoFillBackground(false);
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(gap, gap, gap, gap);
  outer->setSpacing(0);
  auto* column = new QWidget(page);
  column->setObjectName(QStringLiteral("dashboardContent"));
  if (wide) column->setMaximumWidth(kMaxContentWidth);
  auto* sections = new QVBoxLayout(column);
  sections->setContentsMargins(0, 0, 0, 0);
  sections->setSpacing(gap);
  // Wide: at most 1280 and centred; the column fills the width up to that.
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // On a page 1600 wide the two margins of 24 leave 1552. The column stops at 1280 and the spacers
  // share the other 272, 136 on each side.
  if (wide) outer->addStretch(1);
  outer->addWidget(column, 100);
  if (wide) outer->addStretch(1);

  // Added for every user; the card itself is told whether the user may see cheques.
  sections->addWidget(chequeAlert(column));
  if (g.pos && !g.invoices) sections->addWidget(new PosTerminalHeroBanner(m_router, m_dark, wide, column));
  DashboardMetricsSection::Options metrics;
  metrics.metrics = data.metrics;
  metrics.currencySymbol = symbol;
  metrics.isDark = m_dark;
  metrics.wide = wide;
  metrics.mobile = ResponsiveExtensions::isMobile(this);
  metrics.invoicesAllowed = g.invoices;
  metrics.posAllowed = g.pos;
  metrics.todayLabel = dashboard_figures::todayRangeLabel(today);
  metrics.monthLabel = dashboard_figures::monthRangeLabel(today);
  sections->addWidget(new DashboardMetricsSection(metrics, column));

  // Charts: the quick actions and cash position beside the trend and profit and
  // loss when wide; narrow, the quick actions always, then the trend and profit
  // and loss, without the cash position.
  TimelineChartCard::Options trend;
  trend.monthlySales = data.monthlySales;
  trend.weeklySales = data.weeklySales;
  trend.dailySales = data.dailySales;
  trend.currencySymbol = symbol;
  trend.isDark = m_dark;
  trend.showOutsource = g.repairs;
  trend.isEmployee = g.employee;
  // Tests business_financials alone, so a user who has only dashboard_financials gets the profit
  // and loss card but a restricted trend.
  trend.restricted = !m_container.read(featureProvider(QStringLiteral("business_financials")));
  trend.showLegend = ResponsiveExtensions::isTabletLandscape(this) || ResponsiveExtensions::isDesktop(this);
  trend.compact = !wide;
  CashFlowOverview::Options cash;
  cash.cashFlow = data.cashFlow;
  cash.metrics = data.metrics;
  cash.currencySymbol = symbol;
  cash.isDark = m_dark;
  // Without a right to the financial figures the cash card is put in its today mode.
  cash.todayMode = !g.financials;
  const auto quickActions = [this, column] {
    auto* grid = new QuickActionsGrid(m_container, m_router, m_dark, column);
    // The grid goes away with the next rebuild, so its sheets are given the screen, which stays.
    grid->setSheetContext(this);
    return grid;
  };
  // A wide window without this gate gets neither charts nor quick actions, while the narrow form
  // keeps its quick actions for everyone.
  if (wide && g.dashboardOrPos) {
    auto* charts = new QHBoxLayout;
    charts->setSpacing(24);
    auto* left = new QVBoxLayout;
    left->setSpacing(24);
    left->addWidget(quickActions());
    left->addWidget(new CashFlowOverview(m_router, cash, column));
    left->addStretch(1);
    // Shares of 4 and 7: a column 1280 wide less the gap of 24 leaves 1256, about 457 for the left
    // side and 799 for the right.
    charts->addLayout(left, 4);
    auto* right = new QVBoxLayout;
    right->setSpacing(24);
    right->addWidget(new TimelineChartCard(m_container, trend, column));
    if (g.financialView) right->addWidget(new ProfitLossCard(m_router, data.metrics, symbol, m_dark, false, column));
    right->addStretch(1);
    charts->addLayout(right, 7);
    sections->addLayout(charts);
  } else if (!wide) {
    sections->addWidget(quickActions());
    if (g.dashboardOrPos) sections->addWidget(new TimelineChartCard(m_container, trend, column));
    if (g.financialView) sections->addWidget(new ProfitLossCard(m_router, data.metrics, symbol, m_dark, true, column));
  }

  // Activity: the latest point-of-sale bills, invoices and quotations and the
  // upcoming appointments and bookings; wide, the bills beside the upcoming
  // cards (7 : 4, the upcoming column alone 11) and the documents in a row
  // below; narrow, stacked.
  const bool showRecent = g.dashboardOrPos;
  const bool showUpcoming = g.appointments || g.bookings;
  // These builders hold references to local data, so they may only be called within this method. A
  // builder that is not called creates no card.
  const auto upcomingAppointments = [&data, this, column] {
    QList<UpcomingAppointmentRow> rows;
    for (const AppointmentModel& a : data.upcomingAppointments) {
      rows.append(
          {a.appointmentDate, a.title, a.customer ? std::optional<QString>(a.customer->customerName) : std::nullopt});
    }
    // The time is taken at the build and stays with the card until the next rebuild.
    return new UpcomingAppointmentsCard(m_router, rows, m_dark, QDateTime::currentDateTimeUtc(), column);
  };
  const auto upcomingBookings = [&data, this, column] {
    QList<UpcomingBookingRow> rows;
    for (const BookingModel& b : data.upcomingBookings) {
      rows.append({b.startDateTime, b.title,
                   b.customer ? std::optional<QString>(b.customer->customerName) : std::nullopt, b.resourceName});
    }
    return new UpcomingBookingsCard(m_router, rows, m_dark, QDateTime::currentDateTimeUtc(), column);
  };
  // The latest invoices and quotations, as their cards read them.
  const auto documentRows = [](const auto& documents, const auto& numberOf, const auto& statusOf) {
    QList<RecentDocumentRow> rows;
    for (const auto& d : documents) {
      rows.append({d.id, numberOf(d), d.customer ? std::optional<QString>(d.customer->customerName) : std::nullopt,
                   d.grandTotal, statusOf(d), std::optional<QDateTime>(d.issueDate)});
    }
    return rows;
  };
  const auto recentInvoices = [&] {
    return new RecentInvoicesCard(m_router,
                                  documentRows(
                                      data.recentInvoices, [](const InvoiceModel& i) { return i.invoiceNumber; },
                                      [](const InvoiceModel& i) { return i.paymentStatus.wire(); }),
                                  symbol, m_dark, column);
  };
  const auto recentQuotations = [&] {
    return new RecentQuotationsCard(
        m_router,
        documentRows(
            data.recentQuotations, [](const QuotationModel& q) { return q.quotationNumber; },
            [](const QuotationModel& q) { return q.status.wire(); }),
        symbol, m_dark, column);
  };
  if (!wide) {
    if (showRecent && g.pos)
      sections->addWidget(new RecentPosSalesCard(m_router, data.recentPosSales, symbol, m_dark, column));
    if (showRecent && g.invoices) {
      sections->addWidget(recentInvoices());
      sections->addWidget(recentQuotations());
    }
    if (g.appointments) sections->addWidget(upcomingAppointments());
    if (g.bookings) sections->addWidget(upcomingBookings());
  } else if (showRecent || showUpcoming) {
    auto* activity = new QHBoxLayout;
    activity->setSpacing(24);
    if (showRecent) {
      auto* recent = new QHBoxLayout;
      recent->setSpacing(24);
      if (g.pos) {
        recent->addWidget(new RecentPosSalesCard(m_router, data.recentPosSales, symbol, m_dark, column), 1,
                          Qt::AlignTop);
      } else {
        recent->addStretch(1);  // the region stays, empty, beside the upcoming cards
      }
      activity->addLayout(recent, 7);
      // With no upcoming cards the bills keep 7 of 12 parts instead of stretching across the whole
      // column.
      if (!showUpcoming) activity->addStretch(5);
    }
    if (showUpcoming) {
      auto* upcoming = new QVBoxLayout;
      upcoming->setSpacing(24);
      if (g.appointments) upcoming->addWidget(upcomingAppointments());
      if (g.bookings) upcoming->addWidget(upcomingBookings());
      upcoming->addStretch(1);
      activity->addLayout(upcoming, showRecent ? 4 : 11);
    }
    sections->addLayout(activity);
    // The latest invoices and quotations side by side in a row of their own:
    // three cards in the bills' share of a desktop window leave each too
    // narrow to read a document number.
    if (showRecent && g.invoices) {
      auto* documents = new QHBoxLayout;
      documents->setSpacing(24);
      documents->addWidget(recentInvoices(), 1, Qt::AlignTop);
      documents->addWidget(recentQuotations(), 1, Qt::AlignTop);
      sections->addLayout(documents);
    }
  }
  sections->addStretch(1);

  // Taken out first because setWidget() would delete the previous body at once, possibly while a
  // handler of one of its buttons is still running. After takeWidget() this method owns the old
  // body and has to delete it.
  QWidget* old = m_scroll->takeWidget();
  m_scroll->setWidget(page);
  // Set after setWidget, which turns the fill on: the page colour shows through.
  page->setAutoFillBackground(false);
  m_content = column;
  if (old) old->deleteLater();
}

// Always returns a new card. Its row stays empty when the user may not see cheques or the summary
// has not arrived.
QWidget* DashboardScreen::chequeAlert(QWidget* parent) {
  // The register is read (and so loaded) only for a user who may see it.
  const bool allowed = m_container.read(featureProvider(QStringLiteral("cheques")));
  std::optional<ChequeMaturitySummaryRow> row;
  if (allowed) {
    // Runs at every build of the body, so it subscribes only once. It does so before asking for
    // the summary, so that the arriving summary schedules the render that shows it.
    if (!m_cheques.isActive()) {
      m_cheques = m_container.listen(chequeProvider, [this] { scheduleRender(); });
    }
    ChequeNotifier& cheques = m_container.read(chequeProvider);
    cheques.ensureSummary();
    if (const std::optional<ChequeSummaryModel>& s = cheques.state().summary) {
      const std::optional<BusinessModel>& business = m_container.read(businessProvider).state().business;
      // Falls back to LKR for an empty currency as well as for a missing business.
      row = ChequeMaturitySummaryRow{
          s->maturingTodayCount, s->maturingTodayAmount,
          business && !business->currency.isEmpty() ? business->currency : QStringLiteral("LKR")};
    }
  } else {
    // Lets the register go when the right is withdrawn; if it is granted again, the branch above
    // subscribes anew.
    m_cheques.reset();
  }
  return new ChequeMaturityAlertCard(m_router, allowed, row, m_dark, parent);
}

// Reached from a change of the update state, from the end of the first load and after a dialog
// closes; shouldOpen() decides each time whether a dialog is due.
void DashboardScreen::maybeShowStartupUpdate() {
  const AppUpdateInfo info = m_container.read(updateServiceProvider).state();
  if (!m_updatePrompt.shouldOpen(info)) return;
  QPointer<DashboardScreen> self(this);
  ProviderContainer* container = &m_container;
  // Fixed now from this copy, so the dialog opens by the terms of the update that was accepted,
  // even if the state changes before the timer fires.
  const bool dismissible = !info.mandatory;
  QTimer::singleShot(0, this, [self, container, dismissible] {
    if (self) runDetached(openUpdate(self, container, dismissible), "[DashboardScreen] update");
  });
}

// Works without a this pointer, since the dialog can outlive the screen; the container is handed
// over separately for the same reason.
QCoro::Task<> DashboardScreen::openUpdate(QPointer<DashboardScreen> self, ProviderContainer* container,
                                          bool dismissible) {
  QCoro::Task<> dialog = StartupUpdateDialog::open(self, *container, dismissible);
  co_await std::move(dialog);
  if (!self) co_return;
  // Recorded before asking again, so that shouldOpen() judges with this dialog already closed.
  self->m_updatePrompt.closed();
  // A release or phase that arrived while this dialog was open (or closing) is
  // offered now rather than lost.
  self->maybeShowStartupUpdate();
}
