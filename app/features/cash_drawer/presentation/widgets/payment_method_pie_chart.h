#pragma once

// The day's receipts per payment method as a donut with a legend. A tap on a
// slice or a legend row selects that method (its name and amount then stand in
// the hole); a second tap, a tap in the hole or outside the ring clears it.
// The ring is the chart kit's tapped donut (RingChart), with its rules. PaymentBreakdownSection puts the donut card
// beside (wide) or above the day's receipt summary.

#include "features/cash_drawer/data/models/drawer_model.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QLabel;

// One slice.
struct PaymentMethodChartItem {
  QString method;
  double amount = 0;
  int count = 0;
  QColor color;
};

class RingChart;

class PaymentMethodPieChart : public QWidget {
 public:
  PaymentMethodPieChart(QMap<QString, double> amountsByMethod, QMap<QString, int> countsByMethod,
                        QString currencySymbol, bool isDark, QWidget* parent = nullptr);

  // The slices: "Cash", "Card", "Cheque", "Bank Transfer", "Other" in this order
  // (exact keys), each with an amount or a count above 0.
  [[nodiscard]] static QList<PaymentMethodChartItem> getAllItems(const QMap<QString, double>& amounts,
                                                                 const QMap<QString, int>& counts);
  // Green cash, blue card, orange cheque, teal bank transfer, grey otherwise.
  [[nodiscard]] static QColor getColorForMethod(const QString& method);
  // The donut's side for the card's width: 0.35 of it above 550, else 0.55, at most 180.
  [[nodiscard]] static double donutSide(double width);
  // "25.0% (4 tx)".
  [[nodiscard]] static QString shareText(const PaymentMethodChartItem& item, double total);

  void setData(QMap<QString, double> amountsByMethod, QMap<QString, int> countsByMethod);
  void select(int index);

  [[nodiscard]] int selectedIndex() const { return m_selected; }
  [[nodiscard]] const QList<PaymentMethodChartItem>& items() const { return m_items; }
  [[nodiscard]] double total() const { return m_total; }
  // The ring, 2 pixels larger on every side than the donut's square for the
  // selected slice's wider stroke.
  [[nodiscard]] RingChart* donut() const { return m_donut; }
  [[nodiscard]] QLabel* emptyLabel() const { return m_emptyText; }
  [[nodiscard]] QLabel* hint() const { return m_hint; }
  [[nodiscard]] QList<QWidget*> legendRows() const { return m_legendRows; }
  // The texts in the hole: the label line and the amount line.
  [[nodiscard]] QString centreLabel() const;
  [[nodiscard]] QString centreAmount() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuildLegend();
  void showSlices();
  void relayout();

  QString m_symbol;
  bool m_dark;
  QList<PaymentMethodChartItem> m_items;
  double m_total = 0;
  int m_selected = -1;
  QLabel* m_hint = nullptr;
  QWidget* m_chartArea = nullptr;
  QBoxLayout* m_chartLayout = nullptr;
  RingChart* m_donut = nullptr;
  int m_side = 0;
  QWidget* m_legend = nullptr;
  QList<QWidget*> m_legendRows;
  QWidget* m_empty = nullptr;
  QLabel* m_emptyText = nullptr;
  bool m_wide = false;
};

class PaymentBreakdownSection : public QWidget {
 public:
  PaymentBreakdownSection(const TodayDrawerModel& data, QMap<QString, double> amountsByMethod,
                          QMap<QString, int> countsByMethod, const QString& currencySymbol, bool isDark, bool isWide,
                          QWidget* parent = nullptr);

  [[nodiscard]] PaymentMethodPieChart* chart() const { return m_chart; }
  [[nodiscard]] bool isSideBySide() const { return m_sideBySide; }

 private:
  PaymentMethodPieChart* m_chart = nullptr;
  bool m_sideBySide = false;
};
