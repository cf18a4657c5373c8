#pragma once

// The cashier's sale screen at "/pos/main": behind its access gate (the POS
// module and the "pos" right), the header and, below 600 logical pixels of width,
// the product grid with a button that opens the cart in a sheet; otherwise the
// grid beside the cart panel (7 : 3 on a compact desktop, else 3 : 2), with the
// item-added notice above. The whole page sits inside the wedge scanner, and one
// key dispatcher serves the screen while it exists.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppRouter;
class BarcodeScannerWrapper;
class CartAddedNotification;
class CartPanel;
class CheckoutSummaryPanel;
class FocusedCartPanel;
class PosKeyDispatcher;
class QKeyEvent;
class ProductGrid;
class QBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
struct PosSaleActions;

class PosScreen final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPhoneWidth = 600;
  static constexpr int kCartSheetHeight = 600;

  PosScreen(ProviderContainer& container, AppRouter* router, QWidget* parent = nullptr);
  ~PosScreen() override;

  [[nodiscard]] bool accessGranted() const { return m_granted; }
  [[nodiscard]] ProductGrid* grid() const { return m_grid; }
  [[nodiscard]] CartPanel* cartPanel() const { return m_cart; }
  // The direct-checkout layout's two halves while it is shown, else none.
  [[nodiscard]] FocusedCartPanel* focusedPanel() const { return m_focused; }
  [[nodiscard]] CheckoutSummaryPanel* summaryPanel() const { return m_summary; }
  [[nodiscard]] CartAddedNotification* notice() const { return m_notice; }
  [[nodiscard]] PosKeyDispatcher* keyDispatcher() const { return m_dispatcher; }
  // The grid's and the cart's stretch in the wide layout (0 : 0 on the phone layout).
  [[nodiscard]] std::pair<int, int> split() const;
  [[nodiscard]] QPushButton* viewCartButton() const { return m_viewCart; }

  // The window has the focus again (also after the print dialog).
  void handleWindowRegainedFocus();
  // The key map, first among the dispatcher's handlers: inactive below 600
  // logical pixels of width and while a dialog or sheet lies above the screen.
  // True when the press was consumed.
  bool handleGlobalKeyEvent(const QKeyEvent& event);
  // F9, the header's strip and button (F10), F11: the held carts, the cheat
  // sheet and the drawer kick.
  void openHeldCarts();
  void openShortcuts();
  void kickDrawer();

  // Before checkout: with the cash drawer module, an open shift (asked again, and
  // the shift start dialog when there is none); true when the sale may go on.
  QCoro::Task<bool> ensureShift();
  // A sync the user asked for (the pending chip or the sync button).
  QCoro::Task<> syncNow(bool fromButton);
  // The header's refresh: a forced refill of the cached catalogue, with its toasts.
  QCoro::Task<> refreshProducts();

  [[nodiscard]] QPushButton* shiftChip() const { return m_shiftChip; }
  [[nodiscard]] QPushButton* drawerChip() const { return m_drawerChip; }
  [[nodiscard]] QPushButton* syncChip() const { return m_syncChip; }
  [[nodiscard]] QToolButton* syncButton() const { return m_syncButton; }
  // Disabled, with a spinning ring in place of its icon, while the catalogue warms.
  [[nodiscard]] QToolButton* refreshButton() const { return m_refreshButton; }
  [[nodiscard]] QWidget* shortcutStrip() const { return m_shortcutStrip; }
  [[nodiscard]] QPushButton* shortcutsGuideButton() const { return m_guide; }
  // The layout toggle shown for the current layout.
  [[nodiscard]] QToolButton* layoutToggle() const;

  // The user chip's initials: the first characters of the first two words,
  // upper-cased; "JD" when that gives nothing.
  [[nodiscard]] static QString initialsOf(const QString& name);

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void buildDenied();
  void buildSaleScreen();
  QWidget* buildHeader();
  void applyLayout();
  // Builds or drops the direct-checkout layout for the layout mode.
  void applyMode();
  // The focus ring's points of the layout on screen.
  void registerFocusPoints();
  void styleGuide(bool dark);
  void keepFocus();
  void syncCartView();
  [[nodiscard]] PosSaleActions saleActions();
  static QCoro::Task<> openCartSheet(QPointer<PosScreen> self);
  // The screen's text colour and see-through lists, on the screen or a sheet of it.
  static void styleScreenTexts(QWidget* widget, bool dark);
  void refreshSyncState();
  void refreshShiftChip();
  void refreshCacheState();
  [[nodiscard]] bool drawerModuleOn() const;
  [[nodiscard]] std::optional<QString> locationId() const;
  QCoro::Task<bool> promptShiftStart();
  QCoro::Task<> startupShiftCheck();

  ProviderContainer& m_container;
  AppRouter* m_router = nullptr;  // outlives its pages
  bool m_granted = false;
  bool m_phone = false;
  bool m_compactDesktop = false;
  PosKeyDispatcher* m_dispatcher = nullptr;
  BarcodeScannerWrapper* m_scanner = nullptr;
  QWidget* m_body = nullptr;
  QBoxLayout* m_row = nullptr;
  ProductGrid* m_grid = nullptr;
  CartPanel* m_cart = nullptr;
  QWidget* m_focusedRow = nullptr;
  FocusedCartPanel* m_focused = nullptr;
  CheckoutSummaryPanel* m_summary = nullptr;
  bool m_focusedShown = false;
  bool m_shownOnce = false;
  QWidget* m_cartColumn = nullptr;
  QPushButton* m_viewCart = nullptr;
  CartAddedNotification* m_notice = nullptr;
  Subscription m_cartSub;
  QPushButton* m_shiftChip = nullptr;
  QPushButton* m_drawerChip = nullptr;
  QPushButton* m_syncChip = nullptr;
  QLabel* m_syncRing = nullptr;
  QToolButton* m_syncButton = nullptr;
  Subscription m_syncSub;
  Subscription m_drawerSub;
  QToolButton* m_refreshButton = nullptr;
  Subscription m_cacheSub;
  bool m_shiftChecked = false;
  // Header parts left out of the phone layout.
  QList<QPointer<QWidget>> m_wideOnly;
  QWidget* m_shortcutStrip = nullptr;
  QPushButton* m_guide = nullptr;
  QToolButton* m_toStandard = nullptr;
  QToolButton* m_toFocused = nullptr;
  Subscription m_layoutSub;
};
