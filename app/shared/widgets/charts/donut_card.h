#pragma once

// A card of one tapped donut and its legend: a header (title, a date badge the
// caller gives, a hint while anything is drawn), the ring (RingChart) beside
// the legend when the card is wide or above it when narrow, and an empty state
// (a thick empty ring round an icon, a title and a line) when there is nothing
// to draw. A legend row (a dot, the label, the amount over its share) or a
// segment selects an item; the selected row is tinted, its label bold, its
// amount stands in the ring's hole and the other segments fade. A row can carry
// a received / outstanding box under it while selected. Rows take the focus
// and answer Enter and Space.
//
// The legend lists `items`; the ring draws the items of `drawn` (positions in
// `items`) against `whole`; the selection is a position in `items`, -1 for none.

#include "core/widgets/line_icon.h"
#include "shared/widgets/charts/donut_ring.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QVBoxLayout;
class RingChart;

struct DonutCardItem {
  QString label;
  double amount = 0;
  QColor color;
  QString share;  // "66.7%"
  // Shown under the row while it is selected (received, outstanding).
  std::optional<std::pair<double, double>> breakdown;
};

struct DonutCardLook {
  QString title;
  QString hint;
  QString totalLabel;  // the hole's label without a selection ("Total Revenue")
  QString emptyTitle;
  QString emptyText;
  LineIcon emptyIcon = LineIcon::barChart;
  double wideFrom = 550;
  double wideCap = 180;
  DonutRing::TapRule rule;
  bool dark = false;
  QString objectName;
};

class DonutCard : public QWidget {
 public:
  explicit DonutCard(DonutCardLook look, QWidget* parent = nullptr);

  // The header's badge (the card takes it, replacing the one before), beside
  // the title.
  void setBadge(QWidget* badge);
  // What the card shows; the chart shows when `whole` is not 0 and something is
  // drawn. `total` is the hole's amount without a selection.
  void setContent(QList<DonutCardItem> items, QList<int> drawn, double whole, double total, QString currencySymbol);
  void setSelected(int index);
  void setOnSelect(std::function<void(int)> onSelect) { m_onSelect = std::move(onSelect); }

  [[nodiscard]] int selected() const { return m_selected; }
  [[nodiscard]] bool chartShown() const;
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] RingChart* ring() const { return m_ring; }
  [[nodiscard]] QList<QWidget*> legendRows() const { return m_rows; }
  [[nodiscard]] QLabel* hint() const { return m_hint; }
  // Whether the hint stands under the title (the header's line cannot hold it whole).
  [[nodiscard]] bool hintBelow() const { return m_hintBelow; }
  [[nodiscard]] QString centreLabel() const;
  [[nodiscard]] QString centreAmount() const;
  // The ring's selected segment (a position in `drawn`), -1 for none.
  [[nodiscard]] int drawnSelection() const;
  // The shares of the legend rows, in order.
  [[nodiscard]] QStringList shares() const;
  // The selected row's breakdown texts (received, outstanding), empty without one.
  [[nodiscard]] QStringList breakdownTexts() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void choose(int index);
  void showSelection();
  void buildLegend();
  void relayout();
  void placeHint(double available);

  DonutCardLook m_look;
  QList<DonutCardItem> m_items;
  QList<int> m_drawn;
  double m_whole = 0;
  double m_total = 0;
  QString m_symbol = QStringLiteral("Rs.");
  int m_selected = -1;
  bool m_wide = false;
  bool m_placed = false;
  QVBoxLayout* m_column;
  QBoxLayout* m_headRow;
  QHBoxLayout* m_hintRow;
  QLabel* m_title;
  QLabel* m_hint;
  bool m_hintBelow = false;
  QWidget* m_badge = nullptr;
  QWidget* m_chartArea;
  QBoxLayout* m_chartLayout;
  RingChart* m_ring;
  QWidget* m_legend;
  QList<QWidget*> m_rows;
  QWidget* m_empty;
  std::function<void(int)> m_onSelect;
};
