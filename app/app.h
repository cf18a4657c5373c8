#pragma once

// The root view. From the outside in: the design size chosen from the first
// view (recorded for the views below, see core/utils/design_size.h), the idle
// watcher (120 s), the application frame (the themes in the mode of
// themeProvider, a change faded in over 200 ms, the title "Kavori", the locale English (United States), the
// root snack-bar host) and around the router's output, in this stacking order:
// the page, the in-window dialogs and sheets over it, the toasts above them (the
// router's view holds both), the rate-limit banner pinned to the top edge, and
// the app-lock overlay, whose lock screen covers all of them. Once a user is
// signed in it starts the offline sale queue's upload and names every sale the
// server refused ("Sale POS-0042 was refused by the server: " and the reason)
// once.

#include "core/providers/provider.h"
#include "core/utils/global_keys.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

class AppLockOverlay;
class AppRouter;
class IdleWatcher;
class PosHiveService;
class QLabel;
class RateLimitBanner;
class SnackBarQueue;

class TessaroApp : public QWidget, public SnackBarHost {
  Q_OBJECT

 public:
  // firstView: the view whose size decides the design size (none: no view yet).
  explicit TessaroApp(ProviderContainer& container, const QWidget* firstView = nullptr, QWidget* parent = nullptr);
  ~TessaroApp() override;

  [[nodiscard]] QSize designSize() const { return m_designSize; }
  [[nodiscard]] AppRouter& router() const { return *m_router; }
  [[nodiscard]] AppLockOverlay* lockOverlay() const { return m_overlay; }
  [[nodiscard]] RateLimitBanner* rateLimitBanner() const { return m_banner; }
  [[nodiscard]] IdleWatcher* idleWatcher() const { return m_idle; }
  // The layer that holds the page (the router's view), its toasts and the banner.
  [[nodiscard]] QWidget* pageStack() const { return m_stack; }
  [[nodiscard]] bool isDarkTheme() const { return m_dark; }

  void showSnackBar(const SnackBar& snackBar) override;
  void bottomNoticeShown(QObject* notice, bool shown) override;
  [[nodiscard]] SnackBarQueue* snackBars() const { return m_snackBars; }

  // The idle time before the idle action; KAVORI_IDLE_SECONDS replaces it at start.
  static constexpr int kIdleSeconds = 120;
  static constexpr int kThemeFadeMs = 200;

 private:
  void build();
  void applyTheme();
  void fadeFromCurrentLook();
  // Once signed in, the sale-queue upload runs (a sale queued before an exit goes
  // up now) and each sale the server refused is named once. The queue lives in
  // the POS store: until the store is open this waits for it.
  void followSaleQueue();
  static QCoro::Task<> followWhenOpen(QPointer<TessaroApp> app, std::shared_ptr<PosHiveService> hive);
  void showRefusedSales();

  ProviderContainer& m_container;
  const QWidget* m_firstView;
  std::shared_ptr<AppRouter> m_router;
  QSize m_designSize;
  bool m_dark = false;
  AppLockOverlay* m_overlay = nullptr;
  QWidget* m_stack = nullptr;
  QWidget* m_routerView = nullptr;
  bool m_themeApplied = false;  // the first theme is in place: a change builds the pages again
  RateLimitBanner* m_banner = nullptr;
  IdleWatcher* m_idle = nullptr;
  SnackBarQueue* m_snackBars = nullptr;
  Subscription m_theme;
  Subscription m_session;
  Subscription m_saleQueue;
  QSet<QString> m_refusalsShown;  // local ids of refused sales already named
  bool m_waitingForStore = false;
};
