#pragma once

// The period's expenses by category as a donut with a legend of amounts and
// shares (DonutCard). The whole ring stands for the given total (not the sum of
// the categories, so a ring can stay open); only categories above 0 are drawn
// and listed, coloured by their position from a palette of ten. A tap on a
// segment selects it (a second tap keeps it), a tap on the ring's open part or
// outside it clears; a legend row toggles. A new list of another length clears
// the selection. The profit-and-loss tab and the expenses page both show it.

#include "shared/models/pl_expense_category_model.h"
#include "shared/widgets/charts/donut_ring.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class DonutCard;

struct ExpensesCategoryPieChartInputs {
  QList<PLExpenseCategoryModel> categories;
  double total = 0;
  QString currencySymbol = QStringLiteral("Rs.");
  // The date badge's (none: no badge).
  QWidget* badge = nullptr;
};

class ExpensesCategoryPieChart : public QWidget {
 public:
  static constexpr double kWideFrom = 500;
  static constexpr double kWideCap = 200;
  static constexpr DonutRing::TapRule kRule{.segmentToggles = false, .missClears = true};

  ExpensesCategoryPieChart(bool dark, QWidget* parent = nullptr);

  // New inputs: the selection clears when the number of categories changes.
  void setInputs(ExpensesCategoryPieChartInputs inputs);

  // The categories above 0, in the given order.
  [[nodiscard]] static QList<PLExpenseCategoryModel> drawnCategories(const QList<PLExpenseCategoryModel>& categories);
  // The colour of the drawn category at position p (by position, not by name).
  [[nodiscard]] static QColor paletteColor(int position);
  // "66.7%": the amount's share of the total.
  [[nodiscard]] static QString shareText(double amount, double total);
  // The selection after a tap at (x, y) in a square of `side`.
  [[nodiscard]] static int handleTap(double x, double y, double side, const QList<PLExpenseCategoryModel>& drawn,
                                     double total, int selected);

  [[nodiscard]] DonutCard* card() const { return m_card; }
  [[nodiscard]] int selectedIndex() const;

 private:
  DonutCard* m_card;
  int m_count = -1;
};
