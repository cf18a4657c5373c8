#include "app.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/providers/sync_provider.h"

#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/localization_notifier.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/design_size.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/snack_bar_queue.h"
#include "shared/widgets/app_network_image.h"
#include "shell/widgets/app_lock_overlay.h"
#include "shell/widgets/idle_update_action.h"
#include "shell/widgets/idle_watcher.h"
#include "shell/widgets/rate_limit_banner.h"

#include <QApplication>
#include <QByteArray>
#include <QDebug>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Holds the page and lays every child over the whole area; the banner places
// itself along the top edge.
class PageStack : public QWidget {
 public:
  explicit PageStack(QWidget* parent = nullptr) : QWidget(parent) { setObjectName(QStringLiteral("pageStack")); }
  void setPage(QWidget* page) {
    m_page = page;
    page->setParent(this);
    page->setGeometry(rect());
    page->lower();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (m_page) m_page->setGeometry(rect());
  }

 private:
  QPointer<QWidget> m_page;
};

// The idle time: KAVORI_IDLE_SECONDS when it holds a whole number of seconds
// above 0 (read once at start, so an end-to-end test need not sit through two
// minutes), else kIdleSeconds.
std::chrono::seconds idleTimeAtStart() {
  bool ok = false;
  const int fromEnvironment = qEnvironmentVariableIntValue("KAVORI_IDLE_SECONDS", &ok);
  return std::chrono::seconds(ok && fromEnvironment > 0 ? fromEnvironment : TessaroApp::kIdleSeconds);
}

}  // namespace

TessaroApp::TessaroApp(ProviderContainer& container, const QWidget* firstView, QWidget* parent)
    : QWidget(parent), m_container(container), m_firstView(firstView) {
  setObjectName(QStringLiteral("rootView"));
  setWindowTitle(QStringLiteral("Kavori"));
  setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  AppFonts::install();
  // The language holder first, so the translations request goes out now; the
  // router's refresh signal then creates the session and business holders.
  container.read(localizationProvider);
  // The images of the run are dropped at sign-out.
  container.read(networkImageCacheProvider);
  m_router = container.readShared(routerProvider);
  // Listening before any page exists makes the frame's new theme land before
  // the pages re-style themselves for it (replacing the frame's style sheet
  // resets the palettes beneath it).
  m_theme = container.listen(themeProvider, [this] { applyTheme(); });
  build();
  scaffoldMessengerKey.attach(this);
  m_session = container.listen(authProvider, [this] { followSaleQueue(); });
  followSaleQueue();
}

QCoro::Task<> TessaroApp::followWhenOpen(QPointer<TessaroApp> app, std::shared_ptr<PosHiveService> hive) {
  // The wait holds no share of the store: a quit meanwhile closes it.
  QCoro::Task<> opening = hive->whenOpen();
  hive.reset();
  co_await std::move(opening);
  if (!app) co_return;
  app->m_waitingForStore = false;
  app->followSaleQueue();
}

void TessaroApp::followSaleQueue() {
  if (m_saleQueue.isActive()) return;
  if (m_container.read(authProvider).state().status != AuthStatus::authenticated) return;
  try {
    const std::shared_ptr<PosHiveService> hive = m_container.readShared(posHiveProvider);
    if (!hive->isOpen()) {
      if (m_waitingForStore) return;
      m_waitingForStore = true;
      runDetached(followWhenOpen(QPointer<TessaroApp>(this), hive), "[TessaroApp] sale queue after the store opened");
      return;
    }
    m_saleQueue = m_container.listen(
        syncNotifierProvider, [this] { showRefusedSales(); }, true);
  } catch (const std::exception& e) {
    qWarning().noquote() << "[TessaroApp] The sale queue's upload did not start:" << e.what();
  }
}

void TessaroApp::showRefusedSales() {
  for (const RejectedSale& sale : m_container.read(syncNotifierProvider).state().rejectedSales) {
    if (m_refusalsShown.contains(sale.localId)) continue;
    m_refusalsShown.insert(sale.localId);
    AppToast::showError(QStringLiteral("Sale ") + sale.saleNumber + QStringLiteral(" was refused by the server: ") +
                        sale.message);
  }
}

TessaroApp::~TessaroApp() { scaffoldMessengerKey.detach(this); }

void TessaroApp::build() {
  m_designSize = DesignSize::forLongestSide(DesignSize::longestSideOf(m_firstView));
  DesignSize::record(this, m_designSize);

  auto* stack = new PageStack();
  m_stack = stack;
  // On the page stack: above the page, beneath the lock screen.
  m_snackBars = new SnackBarQueue(m_stack, this);
  m_snackBars->setOnShown([this](QWidget*) {
    if (m_banner && !m_banner->isHidden()) m_banner->raise();
  });
  m_routerView = m_router->createView(m_container);
  stack->setPage(m_routerView);
  // In-window dialogs and bottom sheets over the page; the toasts (on the
  // router's view too) stay above them.
  appOverlayHostKey.attach(new OverlayHost(m_routerView));
  m_banner = new RateLimitBanner(m_container, stack);

  m_overlay = new AppLockOverlay(m_container, stack, {}, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_overlay);

  m_idle = new IdleWatcher(this, idleTimeAtStart(), m_container.readShared(clockProvider), this);
  m_idle->setIdleAction(IdleUpdate::action(m_container));
  applyTheme();
}

void TessaroApp::applyTheme() {
  const ThemeMode mode = m_container.read(themeProvider).state();
  const bool wasDark = m_dark;
  m_dark = AppTheme::isDark(mode);
  if (m_overlay && isVisible() && wasDark != m_dark) fadeFromCurrentLook();
  // The design size is chosen again whenever the frame is rebuilt.
  m_designSize = DesignSize::forLongestSide(DesignSize::longestSideOf(m_firstView));
  DesignSize::record(this, m_designSize);
  ThemeBrightness::setWindowDefault(m_dark);
  AppTheme::apply(this, m_dark ? AppTheme::darkTheme(this) : AppTheme::lightTheme(this));
  // Most pages take their colours when they are built: they are built again in
  // the new theme (under the fading picture of the old look), once every holder
  // of the theme has heard of the change.
  if (m_themeApplied && m_routerView && wasDark != m_dark) {
    QTimer::singleShot(0, this, [router = std::weak_ptr<AppRouter>(m_router)] {
      if (auto alive = router.lock()) alive->rebuildPages();
    });
  }
  m_themeApplied = true;
}

void TessaroApp::fadeFromCurrentLook() {
  // A picture of the old look over everything fades out over 200 ms while the
  // new theme is already in place beneath it; it lets every click through.
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("themeFade"));
  picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  picture->setPixmap(grab());
  picture->setGeometry(rect());
  auto* opacity = new QGraphicsOpacityEffect(picture);
  picture->setGraphicsEffect(opacity);
  picture->show();
  picture->raise();
  auto* fade = new QPropertyAnimation(opacity, "opacity", picture);
  fade->setDuration(kThemeFadeMs);
  fade->setStartValue(1.0);
  fade->setEndValue(0.0);
  connect(fade, &QPropertyAnimation::finished, picture, &QObject::deleteLater);
  fade->start();
}

void TessaroApp::showSnackBar(const SnackBar& snackBar) { m_snackBars->enqueue(snackBar); }

void TessaroApp::bottomNoticeShown(QObject* notice, bool shown) { m_snackBars->noticeShown(notice, shown); }
