#pragma once

// A note of the cash tender (its value, and how many of it were tapped) or the
// exact-amount chip (the grand total). Highlighted while selected or counted.
// A tap reports tapped(); a note chip held for half a second, or right-clicked,
// reports longPressed() instead (the panel takes one of that note back). It
// never takes the focus, so the cash input keeps it.

#include "features/pos/presentation/widgets/checkout_screen/money_formatter.h"

#include <QAbstractButton>

class CompactHeightWatch;
class QTimer;

class PosCashNoteChip final : public QAbstractButton {
  Q_OBJECT

 public:
  // How long a press is held before it counts as a long press.
  static constexpr int kLongPressMs = 500;

  PosCashNoteChip(double noteValue, MoneyFormatter formatMoney, bool isExact, QWidget* parent = nullptr);

  // The exact chip follows the grand total.
  void setNoteValue(double value);
  void setNoteCount(int count);
  void setSelectedNote(bool selected);
  [[nodiscard]] double noteValue() const { return m_value; }
  [[nodiscard]] int noteCount() const { return m_count; }
  [[nodiscard]] bool isExact() const { return m_exact; }
  // "Rs. 1,000.00", or "Exact Amount [F8] (Rs. 1,500.00)" for the exact chip.
  [[nodiscard]] QString labelText() const;
  // "x3"; empty while the count is 0.
  [[nodiscard]] QString badgeText() const;
  [[nodiscard]] bool isHighlighted() const { return m_selected || m_count >= 1; }

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 signals:
  void tapped();
  void longPressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  [[nodiscard]] int chipHeight() const;

  double m_value;
  MoneyFormatter m_formatMoney;
  bool m_exact;
  int m_count = 0;
  bool m_selected = false;
  QTimer* m_hold = nullptr;
  // The press in progress became a long press: its release is no tap.
  bool m_holdFired = false;
  CompactHeightWatch* m_compactWatch = nullptr;
};
