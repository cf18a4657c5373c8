#pragma once

// The period's revenue split by where it was earned (stock-managed items,
// services, items without a catalogue record and, where the user may see them
// or they earned something, repair jobs) as a donut with a legend (DonutCard).
// The whole ring is the sum of the sources; only sources above 0 are drawn, all
// are listed, and the selected one opens its received / outstanding box. A tap
// on a segment or a row toggles it; the selection survives new figures.

#include "features/analytics/data/models/pl_overview_model.h"

#include "shared/widgets/charts/donut_ring.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class DonutCard;
class PLDateBadge;
struct PLCardData;

struct EarningSourceItem {
  QString label;
  double amount = 0;
  double received = 0;
  double outstanding = 0;
  QColor color;
};

class EarningSourcesPieChart : public QWidget {
 public:
  static constexpr double kWideFrom = 550;
  static constexpr double kWideCap = 180;

  EarningSourcesPieChart(bool dark, QWidget* parent = nullptr);

  void setData(const PLCardData& data);

  // The sources in their order; the repair source when permitted or earning.
  [[nodiscard]] static QList<EarningSourceItem> getAllItems(const PLSummaryModel& summary, bool repairsPermitted);
  // T: the sum of every source, zero and negative ones included.
  [[nodiscard]] static double total(const QList<EarningSourceItem>& items);
  // The positions of the sources above 0.
  [[nodiscard]] static QList<int> drawn(const QList<EarningSourceItem>& items);
  // The drawn position of the selected source: -1 without one, or when it is
  // outside the items or not drawn.
  [[nodiscard]] static int drawnIndex(int selected, const QList<EarningSourceItem>& items);
  // The selection (a position in the items) after a tap at (x, y) in a square of
  // `side`.
  [[nodiscard]] static int handleTap(double x, double y, double side, const QList<EarningSourceItem>& items,
                                     int selected);
  // The share of T with one decimal and "%" (0.0% when T is not above 0).
  [[nodiscard]] static QString shareText(double amount, double total);

  [[nodiscard]] DonutCard* card() const { return m_card; }
  [[nodiscard]] int selectedIndex() const;

 private:
  DonutCard* m_card;
  bool m_dark;
};
