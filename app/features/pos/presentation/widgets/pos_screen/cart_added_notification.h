#pragma once

// The short notice at the bottom of the sale screen that confirms each change
// of the cart's lines: "Added <name> (x1) to cart". It shows for 2.5 s; a new
// notice while one is visible first hides it and shows 150 ms later. A close
// button hides it at once. It lies above the screen's layout and takes no clicks
// while hidden. While it is up the window's snack bars wait their turn.

#include "core/providers/provider.h"

#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QTimer;
class QToolButton;
struct CartNotificationState;

class CartAddedNotification final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kShownMs = 2500;
  static constexpr int kReplaceGapMs = 150;

  explicit CartAddedNotification(ProviderContainer& container, QWidget* parent);
  ~CartAddedNotification() override;

  // The text of a notice: " (0.250 kg)" for weighed or fractional quantities,
  // " (x3)" otherwise.
  [[nodiscard]] static QString quantityText(const CartNotificationState& notice);
  [[nodiscard]] bool isShown() const { return m_visible; }
  // The notice's text as shown (plain, without the bold and colours).
  [[nodiscard]] QString text() const;
  // The distance from the bottom edge: 24, or 76 above the phone layout's button.
  void setBottomOffset(int offset);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void showNotification(const CartNotificationState& notice);
  void present(const CartNotificationState& notice);
  void hideNotice();
  void announce(bool shown);
  void place();

  ProviderContainer& m_container;
  Subscription m_subscription;
  QLabel* m_label;
  QToolButton* m_close;
  QTimer* m_hide;
  QTimer* m_gap;
  QGraphicsOpacityEffect* m_opacity;
  QPropertyAnimation* m_fade;
  std::optional<CartNotificationState>* m_pending;
  QString m_plain;
  bool m_visible = false;
  int m_bottom = 24;
};
