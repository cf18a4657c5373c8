#pragma once

// The checkout page at "/pos/checkout": the bill preview beside the payment
// panel (one above the other below 600 logical pixels of width). The keys the
// page shows act here as on the sale screen, through the same key map: F3 the
// bill discount, F4 the cash received, F5 cash, F6 card, F7 the discounts on
// and off, F8 exact cash, F11 the drawer, F12 and Ctrl+Enter pay. A completed
// sale goes back to the sale screen. A cash sale opens with the cash field
// focused.

#include "core/providers/provider.h"

#include <QWidget>

class AppRouter;
class PosKeyDispatcher;
class QKeyEvent;
class CheckoutSummaryPanel;
class PosBillPreviewCard;
class QBoxLayout;

class CheckoutScreen final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPhoneWidth = 600;

  CheckoutScreen(ProviderContainer& container, AppRouter* router, QWidget* parent = nullptr);
  ~CheckoutScreen() override;

  [[nodiscard]] CheckoutSummaryPanel* panel() const { return m_panel; }
  [[nodiscard]] PosBillPreviewCard* preview() const { return m_preview; }
  [[nodiscard]] bool isNarrow() const { return m_narrow; }

  // The keys this page acts on (the ones it shows).
  [[nodiscard]] static bool isPageKey(const QKeyEvent& event);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The first showing puts the cursor in the cash field for a cash sale, so the
  // amount can be typed straight away.
  void showEvent(QShowEvent* event) override;

 private:
  void goBack();
  bool handleKey(const QKeyEvent& event);
  void refresh();
  void applyLayout();

  ProviderContainer& m_container;
  AppRouter* m_router;
  PosKeyDispatcher* m_dispatcher = nullptr;
  Subscription m_cartSub;
  Subscription m_businessSub;
  QWidget* m_body = nullptr;
  PosBillPreviewCard* m_preview = nullptr;
  CheckoutSummaryPanel* m_panel = nullptr;
  bool m_narrow = false;
  bool m_built = false;
  bool m_shown = false;
};
