/*
 * Shows the cache warm-up as a card with a message and a progress bar, then routes to the next
 * page. The constructor subscribes to the cache state before it queues start(), so the warm-up's
 * changes reach render(). A finished warm-up and the skip button both lead to proceed(), which
 * lets one of them through. From there a static coroutine takes over: it holds the page by a
 * QPointer and the container and router by plain pointers, since the page may be gone before the
 * shift check ends.
 */
#include "features/pos/presentation/screens/pos_loading_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/providers/shift_gate.h"
#include "features/pos/presentation/providers/pos_cache_notifier.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/active_branch_id.h"
#include "session/providers/feature_gates.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kSaleScreen = QStringLiteral("/pos/main");

// No branch and an empty branch id both come back as nullopt, so the shift request is not given an
// empty string as a branch.
std::optional<QString> activeBranch(ProviderContainer& container) {
  const QString id = container.read(activeBranchIdProvider).currentLocationId().value_or(QString());
  return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

bool drawerModuleOn(ProviderContainer& container) {
  return container.read(businessModuleProvider(QStringLiteral("module_cash_drawer")));
}

}  // namespace

PosLoadingScreen::PosLoadingScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("posLoadingScreen"));
  const bool dark = Tokens::of(this).isDark;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 24, 24, 24);
  auto* card = new SurfacePanel(PanelParts::surface(dark), 20, false, this);
  m_card = card;
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(32, 32, 32, 28);
  layout->setSpacing(0);
  QColor tint = Tokens::light().brand;
  tint.setAlphaF(0.12);
  layout->addWidget(new IconBadge(LineIcon::swapArrows, Tokens::light().brand, tint, 72, 34, true, card), 0,
                    Qt::AlignHCenter);
  layout->addSpacing(20);
  m_title = PanelParts::label(QStringLiteral("Preparing POS Environment"), AppTextStyles::h2(dark), card,
                              Qt::AlignCenter, true);
  layout->addWidget(m_title);
  layout->addSpacing(10);
  m_message = PanelParts::label({}, AppTextStyles::bodyMedium(dark, true), card, Qt::AlignCenter, true);
  m_message->setObjectName(QStringLiteral("posLoadingMessage"));
  layout->addWidget(m_message);
  layout->addSpacing(20);
  m_progress = new QProgressBar(card);
  m_progress->setTextVisible(false);
  m_progress->setFixedHeight(8);
  layout->addWidget(m_progress);
  layout->addSpacing(24);
  m_skip = PanelParts::outlinedButton(QStringLiteral("Skip to Offline Mode"), Tokens::light().brand,
                                      Tokens::light().brand, card);
  connect(m_skip, &QPushButton::clicked, this, [this] { proceed(); });
  layout->addWidget(m_skip);
  outer->addStretch(1);
  outer->addWidget(card, 0, Qt::AlignHCenter);
  outer->addStretch(1);

  m_cacheSubscription = container.listenState<PosCacheNotifier>(
      posCacheNotifierProvider, [this](const PosCacheState&, const PosCacheState& next) {
        render();
        // A success state that still reports warming does not count as the end: the page waits for
        // a state in which both flags agree.
        if (next.isSuccess && !next.isWarming) proceed();
      });
  render();
  // Runs from the event loop, after the constructor has returned: a warm-up that ends at once
  // could otherwise navigate away from a page still being built.
  QTimer::singleShot(0, this, [this] { start(); });
}

PosLoadingScreen::~PosLoadingScreen() = default;

void PosLoadingScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // 48 is the two 24-pixel outer margins. A page 400 wide gives a card of 352, one 1000 wide stops
  // at 440, and one 280 wide is held at 260 rather than 232.
  m_card->setFixedWidth(qBound(260, width() - 48, 440));
}

// The page is built before it is placed in the themed window: the colours follow
// the theme once it is shown.
void PosLoadingScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  const bool dark = Tokens::of(this).isDark;
  static_cast<SurfacePanel*>(m_card)->setFill(PanelParts::surface(dark));
  m_title->setStyleSheet(QStringLiteral("color: %1;").arg(PanelParts::strongText(dark).name()));
  m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                                           "QProgressBar::chunk { background: %2; border-radius: 4px; }")
                                .arg(PanelParts::neutralBorder(dark).name(), Tokens::light().brand.name()));
}

void PosLoadingScreen::render() {
  const PosCacheState& s = m_container.read(posCacheNotifierProvider).state();
  m_message->setText(s.message);
  // Progress is a fraction scaled to thousandths: 0.25 becomes 250 of 1000. The range is set again
  // here because the other branch leaves it at 0 to 0, which Qt draws as a moving busy bar.
  if (s.progress > 0) {
    m_progress->setRange(0, 1000);
    m_progress->setValue(static_cast<int>(s.progress * 1000));
  } else {
    m_progress->setRange(0, 0);  // indeterminate
  }
}

void PosLoadingScreen::start() {
  // The drawer's current shift loads early, so the shift check finds it ready. It
  // starts first: a warm-up that ends at once (offline) starts the shift check,
  // whose own newer request then decides.
  if (drawerModuleOn(m_container)) {
    runDetached(m_container.read(drawerProvider).fetchCurrentShift(activeBranch(m_container)),
                "[PosLoadingScreen] current shift");
  }
  runDetached(m_container.read(posCacheNotifierProvider).warmCache(), "[PosLoadingScreen] warm-up");
}

void PosLoadingScreen::proceed() {
  if (m_proceeded) return;
  // Set before the coroutine starts, so a skip click followed by the end of the warm-up, or the
  // reverse, cannot navigate twice.
  m_proceeded = true;
  runDetached(proceedInternal(QPointer<PosLoadingScreen>(this), &m_container, &m_router), "[PosLoadingScreen] proceed");
}

QCoro::Task<> PosLoadingScreen::proceedInternal(QPointer<PosLoadingScreen> self, ProviderContainer* container,
                                                AppRouter* router) {
  if (!drawerModuleOn(*container)) {
    if (self) router->go(kSaleScreen);
    co_return;
  }
  QCoro::Task<bool> gate = ShiftGate::ensureOpenShift(self.data(), *container, ShiftGate::Refresh::always);
  const bool started = co_await std::move(gate);
  // The page may have been left while the check waited; routing now would pull the cashier away
  // from where they went.
  if (!self) co_return;
  router->go(started ? kSaleScreen : QStringLiteral("/"));
}
