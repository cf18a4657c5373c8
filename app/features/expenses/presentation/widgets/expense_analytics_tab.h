#pragma once

// The analytics of the chosen period: four key figures (total, average per
// expense, top category, count), the trend chart and the category donut. The
// last analytics stay on show through a later load or failure.

#include "features/expenses/data/models/expense_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class AsyncView;
class ExpensesCategoryPieChart;
class QGridLayout;
class QLabel;
class QScrollArea;
struct ExpenseState;

// The trend as bars in slots: one painted widget, its measures pure functions.
class ExpenseTrendChart : public QWidget {
 public:
  static constexpr double kMinSlot = 44;
  static constexpr int kAxisWidth = 50;
  static constexpr int kPlotHeight = 180;

  explicit ExpenseTrendChart(bool isDark, QWidget* parent = nullptr);
  void setData(QList<ExpenseTrendModel> points, QString title, QString symbol);
  [[nodiscard]] int selected() const { return m_selected; }
  void clearSelection();
  void select(int slot);
  void setOnSelected(std::function<void(int)> onSelected) { m_onSelected = std::move(onSelected); }

  struct Slots {
    double width = 0;
    bool scrolls = false;
  };
  // The slot width over a bar area `width` wide: an equal share, or 44 and a
  // sideways scroll when the share would be smaller.
  [[nodiscard]] static Slots slotsFor(double width, int count);
  // Whether the slot at `index` of `count` shows its label.
  [[nodiscard]] static bool showsLabel(int index, int count);
  // "Rs.2.5M", "Rs.833.3k", "Rs.999".
  [[nodiscard]] static QString axisValue(double value, const QString& symbol);
  // The four axis texts, top to bottom.
  [[nodiscard]] static QStringList axisLabels(double maximum, const QString& symbol);
  // The bar's share of the plot: amount over maximum within 0.02 and 1.
  [[nodiscard]] static double barFraction(double amount, double maximum);
  // The slot under x (from the bar area's left, scroll included); -1 outside.
  [[nodiscard]] static int slotAt(double x, double slotWidth, int count);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  [[nodiscard]] QRectF barArea() const;
  bool m_dark;
  QList<ExpenseTrendModel> m_points;
  QString m_title;
  QString m_symbol = QStringLiteral("Rs.");
  int m_selected = -1;
  double m_scroll = 0;
  std::function<void(int)> m_onSelected;
};

class ExpenseAnalyticsTab : public QWidget {
 public:
  explicit ExpenseAnalyticsTab(bool isDark, QWidget* parent = nullptr);
  void setState(const ExpenseState& state, const QString& symbol);
  void clearSelection();

  // The figure of a card by its title ("Total Expenses", ...).
  [[nodiscard]] QString figure(const QString& title) const;
  [[nodiscard]] ExpenseTrendChart* trendChart() const { return m_trend; }
  [[nodiscard]] ExpensesCategoryPieChart* pieChart() const { return m_pie; }
  [[nodiscard]] QWidget* breakdownCard() const { return m_breakdown; }
  [[nodiscard]] AsyncView* body() const { return m_body; }
  // The details row under the chart: the selected point's label and amount.
  [[nodiscard]] QString detailsText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeCards();
  void updateDetails();
  bool m_dark;
  AsyncView* m_body = nullptr;
  QGridLayout* m_grid = nullptr;
  QList<QWidget*> m_cards;
  QList<QLabel*> m_figures;
  ExpenseTrendChart* m_trend = nullptr;
  QWidget* m_trendCard = nullptr;
  QLabel* m_details = nullptr;
  QWidget* m_breakdown = nullptr;
  ExpensesCategoryPieChart* m_pie = nullptr;
  QList<ExpenseTrendModel> m_points;
  QString m_symbol;
};
