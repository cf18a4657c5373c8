#pragma once

// The top bar of nearly every page: back button (or the page's own leading
// element), title, the page's actions and, on a top-level page (one that cannot
// go back on its page stack), the notifications bell with its unread count and,
// in a mobile-width window, the menu button that opens the shell's drawer.
//
// The bar is 56 logical pixels high plus the preferred height of its bottom strip.
// It rebuilds its parts when it is shown, when the router navigates and when the
// window crosses the mobile width.

#include "core/providers/provider.h"
#include "core/widgets/app_bar_config.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QToolButton;
class AppRouter;

struct CustomAppBarOptions {
  std::optional<QString> title;
  AppBarActions actions;
  AppBarBottom bottom;
  AppBarElement leading;                  // replaces the back button
  std::optional<bool> centerTitle;        // none: the theme decides (centred from 600 px of window width)
  std::optional<QColor> backgroundColor;  // none: #202021 dark, white light
  // Lets the default back button stand in when leading yields nothing; the back
  // button of AppBarLeading already covers every page that can go back.
  bool automaticallyImplyLeading = false;
  bool showNetworkIndicator = false;

  // The options the shell draws from a published entry.
  [[nodiscard]] static CustomAppBarOptions fromConfig(const AppBarConfig& config);
};

class CustomAppBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kToolbarHeight = 56;

  CustomAppBar(ProviderContainer& container, CustomAppBarOptions options = {}, QWidget* parent = nullptr);
  ~CustomAppBar() override;

  void setOptions(CustomAppBarOptions options);
  [[nodiscard]] const CustomAppBarOptions& options() const { return m_options; }

  // Unbounded in width; 56 plus the bottom strip's preferred height.
  [[nodiscard]] QSize preferredSize() const;
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

  // The bell's badge text for a count: digits up to 9, "9+" from 10; empty for 0.
  [[nodiscard]] static QString badgeText(int unreadCount);

  [[nodiscard]] QColor backgroundColor() const;
  [[nodiscard]] bool isTopLevelPage() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void rebuild();
  void placeTitle();
  void updateBadge();
  void chainFocus();
  void watchRouterAndWindow();

  ProviderContainer& m_container;
  CustomAppBarOptions m_options;
  QWidget* m_row = nullptr;
  QHBoxLayout* m_rowLayout = nullptr;
  QWidget* m_leadingBox = nullptr;
  QWidget* m_actionsBox = nullptr;
  QLabel* m_title = nullptr;
  QPointer<QToolButton> m_bell;
  QPointer<QLabel> m_badge;
  QPointer<QWidget> m_bottom;
  Subscription m_unread;
  QPointer<QWidget> m_watchedWindow;
  AppRouter* m_router = nullptr;
  std::weak_ptr<bool> m_routerAlive;
  int m_routerListener = 0;
  bool m_wasMobile = false;
  bool m_restylePending = false;
  // The brightness the bar's parts were last drawn in: a style or palette change
  // that keeps it leaves them as they are.
  std::optional<bool> m_builtDark;
};
