#pragma once

// The home screen ("/"): the business's key figures, the quick actions, cash
// position, sales trend, profit and loss and the latest point-of-sale bills,
// each shown only as far as the user's modules and permissions allow. From 960 logical pixels of
// window width it carries its own top bar (network state, theme switch,
// notifications bell) and keeps its content at most 1280 wide; narrower it has
// the common app bar with the business's name.
//
// It loads after its first frame when signed in, again whenever the user signs
// in, and on the refresh button or F5 (permissions first, then the figures).
// While no record is held it shows a progress indicator, or the error view with
// "Retry Connection", which reloads the figures only. A holder replaced after a
// change of cash figures is loaded again once while signed in.

#include "features/dashboard/domain/startup_update_prompt.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class AppRouter;
class DashboardSearchOverlay;
class QLineEdit;
class CustomAppBar;
class QLabel;
class QPushButton;
class QScrollArea;
class AsyncView;
class QVBoxLayout;

class DashboardScreen : public QWidget {
  Q_OBJECT

 public:
  DashboardScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~DashboardScreen() override;

  [[nodiscard]] bool isWide() const { return m_wide; }
  // The wide form's top bar and its bell badge ("" when hidden).
  [[nodiscard]] QWidget* topBar() const { return m_topBar; }
  [[nodiscard]] QString bellBadgeText() const;
  [[nodiscard]] QWidget* content() const { return m_content; }
  // The top bar's search field and the drop-down under it (null while hidden).
  [[nodiscard]] QLineEdit* searchField() const { return m_searchField; }
  [[nodiscard]] DashboardSearchOverlay* searchOverlay() const;

  // Pull-to-refresh: permissions, then the figures.
  QCoro::Task<> refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildTopBar();
  void onSearchTextChanged();
  void showSearchOverlay();
  void hideSearchOverlay();
  void closeSearch();
  void render();
  void renderBody();
  // The maturing-cheques alert, first in the column.
  QWidget* chequeAlert(QWidget* parent);
  void updateBell();
  void loadAllData();
  void scheduleRender();
  void maybeShowStartupUpdate();
  static QCoro::Task<> openUpdate(QPointer<DashboardScreen> self, ProviderContainer* container, bool dismissible);

  ProviderContainer& m_container;
  AppRouter& m_router;
  Subscription m_dashboard;
  Subscription m_auth;
  Subscription m_business;
  Subscription m_cheques;  // only while "cheques" is granted
  Subscription m_unread;
  Subscription m_updates;
  StartupUpdatePrompt m_updatePrompt;
  QVBoxLayout* m_layout = nullptr;
  CustomAppBar* m_appBar = nullptr;
  QWidget* m_topBar = nullptr;
  QLineEdit* m_searchField = nullptr;
  QPointer<DashboardSearchOverlay> m_searchOverlay;
  Subscription m_search;
  bool m_searchHeld = false;
  QPushButton* m_bell = nullptr;
  QLabel* m_bellBadge = nullptr;
  QPushButton* m_themeToggle = nullptr;
  AsyncView* m_states = nullptr;  // loading, the load error, the figures
  QScrollArea* m_scroll = nullptr;
  QPointer<QWidget> m_content;
  bool m_wide = false;
  bool m_dark = false;
  bool m_started = false;
  bool m_wasAuthenticated = false;
  bool m_renderPending = false;
  // The figures changed while the page was hidden under another one: their body
  // is built again once the page shows.
  bool m_bodyStale = false;
};
