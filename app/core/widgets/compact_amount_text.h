#pragma once

// An amount that shortens millions ("Rs. 2M+") and shows the full amount in a
// tooltip above it (bold white on a dark box) while hovered or long-pressed.
// Below a million it shows the full amount and has no tooltip.

#include "core/theme/app_text_styles.h"

#include <QLabel>

#include <optional>

class CompactAmountText : public QLabel {
  Q_OBJECT

 public:
  CompactAmountText(double amount, const QString& currencySymbol, std::optional<TextStyle> style = std::nullopt,
                    std::optional<Qt::Alignment> textAlign = std::nullopt, QWidget* parent = nullptr);

  // The full amount when the tooltip applies, else empty.
  [[nodiscard]] QString fullAmountTip() const { return m_tip; }
  [[nodiscard]] bool isTipShown() const;

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void showTip();
  void hideTip();

  QString m_tip;
  class QTimer* m_longPress = nullptr;
  QLabel* m_bubble = nullptr;
};
