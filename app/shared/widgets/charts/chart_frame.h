#pragma once

// The one frame every chart sits in. It holds the categories and the series,
// the scale, the y axis (dashed gridlines with their amounts), the category
// labels, the selection (by pointer and by keys), the tooltip, the empty state
// and the accessible description of each series; a ChartView draws the data
// inside the plot. Repaints happen on new data, a new selection and during a
// view's move to new data, nothing else.
//
// Keys, once the chart has the focus: Left and Right move the selection, Home
// and End go to the first and last item, Escape clears it.

#include "shared/widgets/charts/chart_series.h"
#include "shared/widgets/charts/chart_style.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ChartTooltip;
class ChartView;
class QVariantAnimation;
struct ChartCanvas;
struct ChartTooltipContent;

struct ChartTick {
  double value = 0;
  double y = 0;
  QString text;
};

class ChartFrame : public QWidget {
  Q_OBJECT

 public:
  // How the pointer selects: `hover` follows it (leaving clears), `toggle`
  // selects on a click and clears on a second click or one beside the data,
  // `tooltip` only shows the item's text under it, `pick` selects on a click
  // and keeps the selection on a second click, a click beside the data and
  // Escape.
  enum class Pointer { none, hover, toggle, tooltip, pick };
  // Where category labels go: under each point, or centred in each slot.
  enum class Labels { none, atPoints, inSlots };

  ChartFrame(std::unique_ptr<ChartView> view, bool dark, QWidget* parent = nullptr);
  ~ChartFrame() override;

  void setData(QStringList categories, QList<ChartSeries> series);
  // The top of the scale; the largest value (or 1) when not given.
  void setMaximum(std::optional<double> maximum);
  // Gridlines at `divisions` equal steps from 0 to the maximum (none for 0),
  // each labelled with its amount.
  void setAxis(int divisions, std::function<QString(double)> format);
  void setLabels(Labels labels);
  // What stands in the plot when there is nothing to draw (nothing when empty).
  void setEmptyText(const QString& text);
  void setPointer(Pointer pointer);
  // The text of item i: its tooltip under `tooltip`, and the chart's accessible
  // description (the items' texts) when given.
  void setItemText(std::function<QString(int)> text);
  // A value as the description reads it (two decimals when not given).
  void setValueText(std::function<QString(double)> text);
  // A tooltip panel `width` wide for the selected item, and where it stands
  // (its top left, given the item's anchor); beside the anchor when not given.
  void setTooltipPanel(int width, std::function<ChartTooltipContent(int)> content,
                       std::function<QPointF(int item, const QPointF& anchor)> place = {});
  // How long views take to move to new data (0: at once).
  void setTransitionDuration(int milliseconds);

  // -1 clears.
  void select(int index);
  [[nodiscard]] int selected() const { return m_selected; }
  [[nodiscard]] int itemCount() const;
  [[nodiscard]] bool hasData() const;
  [[nodiscard]] const QStringList& categories() const { return m_categories; }
  [[nodiscard]] const QList<ChartSeries>& series() const { return m_series; }
  [[nodiscard]] double maximum() const;
  [[nodiscard]] QRectF plotRect() const;
  [[nodiscard]] QList<ChartTick> ticks() const;
  [[nodiscard]] QString itemText(int index) const;
  [[nodiscard]] ChartTooltip* tooltipPanel() const { return m_panel; }
  [[nodiscard]] ChartView& view() const { return *m_view; }
  [[nodiscard]] const ChartStyle& style() const { return m_style; }
  [[nodiscard]] bool isTransitioning() const;
  // Repaints so far (a test counts them against pointer moves).
  [[nodiscard]] int paintCount() const { return m_paints; }
  // The pointer at a point, as a mouse move or click would give it.
  void pointAt(const QPointF& at);

 signals:
  void selectionChanged(int index);
  // The pointer tapped an item (`toggle`): after the selection changed, also
  // when the tap cleared it.
  void itemTapped(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  [[nodiscard]] ChartCanvas canvas() const;
  void placeTooltip();
  void describe();
  void paintAxis(QPainter& painter, const ChartCanvas& canvas) const;
  void paintLabels(QPainter& painter, const ChartCanvas& canvas) const;

  std::unique_ptr<ChartView> m_view;
  ChartStyle m_style;
  QStringList m_categories;
  QList<ChartSeries> m_series;
  std::optional<double> m_maximum;
  int m_divisions = 0;
  std::function<QString(double)> m_axisText;
  Labels m_labels = Labels::none;
  QString m_emptyText;
  Pointer m_pointer = Pointer::none;
  std::function<QString(int)> m_itemText;
  std::function<QString(double)> m_valueText;
  std::function<ChartTooltipContent(int)> m_panelContent;
  std::function<QPointF(int, const QPointF&)> m_panelPlace;
  ChartTooltip* m_panel = nullptr;
  std::optional<QRectF> m_panelRect;
  int m_duration = 300;
  QVariantAnimation* m_transition = nullptr;
  double m_progress = 1;
  int m_selected = -1;
  int m_paints = 0;
  bool m_keyFocus = false;
};
