/*
 * Shows the audit of one session as a column of cards, fed by a provider that is keyed by the
 * route's parameters. The constructor builds the app bar, the state pages and the scroll area, and
 * subscribes last. Provider changes pass through m_renderSoon to render(), which picks error,
 * content or loading, and showDetail() then rebuilds the column. The cash-in card is the one
 * widget carried over from one rebuild to the next. Reloading draws nothing itself: it invalidates
 * the provider and waits for the subscription.
 */
#include "features/cash_drawer/presentation/screens/cash_drawer_session_detail_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_audit_sign_off_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_cash_flow_waterfall_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_cash_in_transactions_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_cash_out_transactions_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_denominations_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_hero_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_non_cash_methods_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_short_reports_card.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/routes/route_state.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pull_to_refresh.h"

#include <QJsonObject>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The path is taken by value because a coroutine outlives the call that starts it, and a reference
// could dangle after the first wait. The page's result is awaited only to be dropped.
QCoro::Task<> sessionDetailPush(AppRouter* router, QString location) {
  QCoro::Task<std::any> page = router->push(std::move(location));
  (void)co_await std::move(page);
}

// The key's text in the navigation's map; none when the map lacks it or holds
// no text there.
std::optional<QString> sessionDetailExtra(const std::any& extra, const QString& key) {
  // The pointer form of any_cast gives null on another type instead of throwing, so the three map
  // types can be tried in turn. It matches the exact stored type, with no conversion.
  if (const auto* map = std::any_cast<QVariantMap>(&extra)) {
    const QVariant v = map->value(key);
    // A number converts as well, so an int 7 comes back as "7"; the JSON branch below takes
    // strings only.
    if (v.isValid() && !v.isNull() && v.canConvert<QString>()) return v.toString();
    return std::nullopt;
  }
  if (const auto* json = std::any_cast<QJsonObject>(&extra)) {
    const QJsonValue v = json->value(key);
    if (v.isString()) return v.toString();
    return std::nullopt;
  }
  if (const auto* nav = std::any_cast<NavigationMap>(&extra)) {
    const auto it = nav->constFind(key);
    if (it == nav->constEnd()) return std::nullopt;
    // A value of another type falls through to the shared nullopt at the end.
    if (const auto* text = std::any_cast<QString>(&it.value())) return *text;
  }
  return std::nullopt;
}

}  // namespace

// Looks each key up by itself, so one route may bring the date in its map and the shift id in its
// query.
SessionDetailParams CashDrawerSessionDetailScreen::paramsOf(const RouteState& state) {
  const auto one = [&state](const char* key) {
    const QString k = QString::fromLatin1(key);
    // An empty text in the map counts as found and hides the query parameter of the same name.
    if (auto fromMap = sessionDetailExtra(state.extra, k)) return fromMap;
    return state.queryParameter(k);
  };
  // The values fill the struct by position, so this order must follow the order of its fields.
  return {one("drawerDate"), one("locationId"), one("shiftId"), one("eodId")};
}

// Without a drawer date the brackets stay empty: "Day Drawer Audit ()".
QString CashDrawerSessionDetailScreen::titleFor(const SessionDetailParams& p) {
  if (p.shiftId) return QStringLiteral("Shift Session Audit");
  return QStringLiteral("Day Drawer Audit (") + p.drawerDate.value_or(QString()) + QLatin1Char(')');
}

CashDrawerSessionDetailScreen::CashDrawerSessionDetailScreen(ProviderContainer& container, AppRouter& router,
                                                             SessionDetailParams params, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_params(std::move(params)) {
  setObjectName(QStringLiteral("cashDrawerSessionDetailScreen"));
  // Read once and handed to the parts built here and in showDetail(); this class does not listen
  // for theme changes.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Callbacks given to other objects hold this guarded pointer, which turns null when the screen
  // is destroyed, so a late call does nothing.
  const QPointer<CashDrawerSessionDetailScreen> self(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = titleFor(m_params);
  bar.actions = auditui::refreshAction(this, QStringLiteral("Refresh"), "sessionRefresh", m_dark, [this] { reload(); });
  layout->addWidget(new CustomAppBar(container, bar, this));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading audit detail");
  states.errorHeading = QStringLiteral("Failed to load audit detail");
  states.errorObjectName = QStringLiteral("sessionError");
  states.retryObjectName = QStringLiteral("sessionRetry");
  states.onRetry = [self] {
    if (self) self->reload();
  };
  m_states = new AsyncView(std::move(states), this);
  m_cards = new QWidget;
  m_cards->setObjectName(QStringLiteral("sessionCards"));
  m_cardColumn = new QVBoxLayout(m_cards);
  m_cardColumn->setContentsMargins(16, 12, 16, 24);
  m_cardColumn->setSpacing(16);
  auto* scroll = auditui::scrollArea(m_cards, m_states);
  scroll->setObjectName(QStringLiteral("sessionScroll"));
  m_states->setContentPage(scroll);
  layout->addWidget(new ResponsiveContentWrapper(m_states, {}, this), 1);
  // The pull reloads at once; its indicator does not wait for the load.
  new PullToRefresh(
      scroll,
      [self] {
        if (self) self->reload();
      },
      this);
  auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
  // Limits F5 to the time when this screen or one of its children has the focus, so other pages in
  // the window do not react.
  f5->setContext(Qt::WidgetWithChildrenShortcut);
  connect(f5, &QShortcut::activated, this, [this] { reload(); });

  const auto schedule = [self] {
    if (self) self->m_renderSoon();
  };
  // Watching the detail loads it; leaving the screen drops it.
  m_detail = container.listen(sessionDetailProvider(m_params), schedule);
  // The amounts depend on the business's currency, so a change there must lead to a render too,
  // even when the detail is the same.
  m_business = container.listen(businessProvider, schedule);
  // Shows the state the provider has now, without waiting for a first notification.
  render();
}

CashDrawerSessionDetailScreen::~CashDrawerSessionDetailScreen() = default;

void CashDrawerSessionDetailScreen::reload() { m_container.invalidate(sessionDetailProvider(m_params)); }

QString CashDrawerSessionDetailScreen::shownState() const { return m_states->stateName(); }

// Tests for an error before a value, so a failed reload replaces the cards even if the state still
// carries an older detail.
void CashDrawerSessionDetailScreen::render() {
  const AsyncValue<CashDrawerSessionDetail>& value = m_container.read(sessionDetailProvider(m_params)).state();
  if (value.hasError()) {
    m_states->showError(value.error());
    return;
  }
  if (value.hasValue()) {
    showDetail(value.value());
    return;
  }
  // Loading: the last detail stays while a reload runs.
  if (m_shown && m_shownCode != auditui::currencyCode(m_container)) showDetail(*m_shown);
  // m_shown is never reset, so the loading page appears only before the first detail has arrived.
  if (!m_shown) m_states->showLoading();
}

// Rebuilds the whole column for one detail and the current currency code. The order of the
// addWidget calls is the order on screen.
void CashDrawerSessionDetailScreen::showDetail(const CashDrawerSessionDetail& d) {
  const QString code = auditui::currencyCode(m_container);
  // When render() redraws for a new currency, d refers to the value inside m_shown. The assignment
  // then works in place, and d stays valid for the cards below.
  m_shown = d;
  m_shownCode = code;
  // Taken out of the column before the clear, which would otherwise remove it along with the other
  // cards and lose its filter.
  if (m_cashIn) m_cashIn->setParent(nullptr);
  LayoutClear::clear(m_cardColumn);
  const auto open = [this](const QString& path) { this->open(path); };
  m_cardColumn->addWidget(new SessionHeroCard(d, code, m_dark, m_cards));
  m_cardColumn->addWidget(new SessionShortReportsCard(d, code, m_dark, m_cards));
  m_cardColumn->addWidget(new SessionCashFlowWaterfallCard(d, code, m_dark, m_cards));
  if (m_cashIn) {
    m_cashIn->setParent(m_cards);
    m_cashIn->setDetail(d, code);
  } else {
    // Only the first detail gets here; later ones go through setDetail(), so the callback and the
    // theme flag are passed once.
    m_cashIn = new SessionCashInTransactionsCard(d, code, m_dark, open, m_cards);
  }
  m_cardColumn->addWidget(m_cashIn);
  // setParent() hides a widget, so a card that was put back has to be shown again.
  m_cashIn->show();
  m_cardColumn->addWidget(new SessionCashOutTransactionsCard(d, code, m_dark, open, m_cards));
  // A session without counted notes gets no card at all, rather than an empty one.
  if (!d.denominations.isEmpty()) m_cardColumn->addWidget(new SessionDenominationsCard(d, code, m_dark, m_cards));
  m_cardColumn->addWidget(new SessionNonCashMethodsCard(d, code, m_dark, m_cards));
  m_cardColumn->addWidget(new SessionAuditSignOffCard(d, m_dark, m_cards));
  m_cardColumn->addStretch(1);
  m_states->showContent();
}

// Returns at once. The detached task holds the router and its own copy of the path, so it does not
// need this screen to stay alive.
void CashDrawerSessionDetailScreen::open(const QString& path) {
  runDetached(sessionDetailPush(&m_router, path), "[SessionDetail] open");
}
