#pragma once

// The net profit or loss of the period in green or red, its margin and a
// verdict, the change of the last month from the one before (with what it is
// compared with), and the profit line over the months in a band along the
// card's right 45 %. Pointing at the band picks the month under the pointer;
// the card tells the tab, which hands the month back here and to the key
// figures. Left and Right step through the months once the card has the
// focus; Escape lets the month go.

#include "features/analytics/presentation/widgets/pl/pl_card_data.h"
#include "features/analytics/presentation/widgets/pl/pl_sparkline_painters.h"

#include "core/widgets/pl_date_badge.h"

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class ElidedLabel;
class QLabel;
class QHBoxLayout;
class PLProfitBand;
class PLComparisonBadge;

class PLNetProfitCard : public QFrame {
 public:
  PLNetProfitCard(bool dark, std::function<void(std::optional<int>)> onHighlight, QWidget* parent = nullptr);

  void setData(const PLCardData& data, std::optional<int> highlighted);

  // The pointer at x (in the card) as a hover: the month it picks, if any.
  void hoverAt(double x);
  // The pointer left the card.
  void pointerLeft();

  // What the card shows now (for tests).
  [[nodiscard]] QString title() const;
  [[nodiscard]] QString amountText() const;
  [[nodiscard]] QString marginText() const;
  [[nodiscard]] QString verdict() const;
  [[nodiscard]] QColor statusColor() const { return m_status; }
  // The badge's change and label; empty while the badge is hidden.
  [[nodiscard]] QString badgeText() const;
  [[nodiscard]] QColor badgeColor() const;
  [[nodiscard]] bool showsRangeBadge() const;
  [[nodiscard]] const NetProfitSparklinePainter& bandPainter() const;
  [[nodiscard]] QRect bandRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void report(std::optional<int> month);
  void placeOverlays();

  bool m_dark;
  std::function<void(std::optional<int>)> m_onHighlight;
  PLCardData m_data;
  std::optional<int> m_highlighted;
  QColor m_status;
  bool m_styled = false;
  QColor m_styledStatus;
  QLabel* m_title;
  QHBoxLayout* m_titleRow;
  PLDateBadge* m_range = nullptr;
  PLDateBadgeOptions m_rangeShown;
  QLabel* m_amount;
  QLabel* m_margin;
  QLabel* m_verdict;
  PLProfitBand* m_band;
  PLComparisonBadge* m_badge;
};
