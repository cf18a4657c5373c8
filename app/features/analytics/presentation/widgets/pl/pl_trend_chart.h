#pragma once

// The monthly trend as grouped columns (revenue, expenses, outsourced cost,
// product cost) on the chart kit, with the scale's four labels at the left, the
// legend under it and, for the selected column, a detail card whose rows lead to
// the lists behind each figure for that column's days. Columns are at least 56
// pixels wide and scroll sideways when they do not fit. Clicking a column or
// Left and Right on the chart select it; the selection lives in the tab. An
// empty trend shows nothing.

#include "features/analytics/presentation/widgets/pl/pl_card_data.h"

#include "core/widgets/pl_date_badge.h"

#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class ChartFrame;
class GroupedColumnsView;
class MouseHorizontalScroll;
class QLabel;
class QVBoxLayout;

struct PLTrendChartActions {
  // A column was chosen.
  std::function<void(int)> onSelect;
  // A detail row was chosen: the list to go to.
  std::function<void(const QString&)> onLink;
  // Whether a permission is granted ("pos", "invoices", "repairs", ...).
  std::function<bool(const QString&)> allowed;
};

class PLTrendChart : public QWidget {
 public:
  PLTrendChart(bool dark, PLTrendChartActions actions, QWidget* parent = nullptr);

  // The title is written in upper case; `selected` outside the trend is none.
  void setData(const PLCardData& data, const QString& title, int selected);

  [[nodiscard]] ChartFrame* chart() const { return m_frame; }
  [[nodiscard]] MouseHorizontalScroll* scroller() const { return m_scroll; }
  [[nodiscard]] QString title() const;
  [[nodiscard]] QStringList scaleLabels() const;
  [[nodiscard]] QStringList columnLabels() const;
  // Each column's width now.
  [[nodiscard]] double columnWidth() const;
  // The detail card's rows (label and amount), net and margin; empty without one.
  struct DetailRow {
    QString label;
    QString amount;
    QString link;  // empty without one
  };
  [[nodiscard]] QList<DetailRow> detailRows() const;
  [[nodiscard]] QString detailHeader() const;
  [[nodiscard]] QPushButton* detailButton(const QString& label) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutColumns();
  void placeLegend(int perRow);
  void buildDetail(int index);

  bool m_dark;
  PLTrendChartActions m_actions;
  PLCardData m_data;
  int m_selected = -1;
  QLabel* m_title;
  QWidget* m_headRow;
  PLDateBadge* m_range = nullptr;
  PLDateBadgeOptions m_rangeShown;
  QList<QLabel*> m_scale;
  ChartFrame* m_frame;
  GroupedColumnsView* m_view;
  MouseHorizontalScroll* m_scroll;
  QWidget* m_detail = nullptr;
  QVBoxLayout* m_column;
  QList<DetailRow> m_rows;
  QWidget* m_legend;
  QList<QWidget*> m_legendEntries;
  int m_legendPerRow = 0;
  QStringList m_labels;
};
