/*
 * Turns a profit-and-loss summary into revenue sources and feeds them to a donut card. The static
 * helpers hold the arithmetic and the selection rules and touch no widget. Two numberings run side
 * by side: positions in the full source list, which a selection uses, and positions among the
 * drawn segments, which skip sources without positive revenue. setData runs the helpers in order
 * and hands the card its badge, rows and total.
 */
#include "features/analytics/presentation/widgets/pl/earning_sources_pie_chart.h"

#include "features/analytics/presentation/widgets/analytics_palette.h"
#include "features/analytics/presentation/widgets/pl/pl_card_data.h"

#include "core/widgets/pl_date_badge.h"
#include "shared/widgets/charts/donut_card.h"

#include <QVBoxLayout>

EarningSourcesPieChart::EarningSourcesPieChart(bool dark, QWidget* parent) : QWidget(parent), m_dark(dark) {
  setObjectName(QStringLiteral("earningSourcesPieChart"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  DonutCardLook look;
  look.title = QStringLiteral("EARNING SOURCES BREAKDOWN");
  look.hint = QStringLiteral("Tap segments to view details");
  look.totalLabel = QStringLiteral("Total Revenue");
  look.emptyTitle = QStringLiteral("No Earnings Found");
  look.emptyText = QStringLiteral("Sales and repair data will be displayed in this breakdown.");
  look.emptyIcon = LineIcon::dollarCircle;
  look.wideFrom = kWideFrom;
  look.wideCap = kWideCap;
  look.dark = dark;
  look.objectName = QStringLiteral("earningDonut");
  m_card = new DonutCard(std::move(look), this);
  col->addWidget(m_card);
}

// The first three sources are listed even at zero, so their positions stay fixed; the repair
// source comes last, so its presence shifts none of them.
QList<EarningSourceItem> EarningSourcesPieChart::getAllItems(const PLSummaryModel& s, bool repairsPermitted) {
  QList<EarningSourceItem> items{
      {QStringLiteral("Inventory Managed"), s.inventoryRevenue, s.inventoryReceived, s.inventoryOutstanding,
       analyticspalette::kGood},
      {QStringLiteral("Service Data"), s.serviceRevenue, s.serviceReceived, s.serviceOutstanding,
       ThemeColors::Palette::kIndigo500},
      {QStringLiteral("Not Saved Items"), s.notSavedItemRevenue, s.notSavedItemReceived, s.notSavedItemOutstanding,
       analyticspalette::kBad},
  };
  if (repairsPermitted || s.repairRevenue > 0) {
    items << EarningSourceItem{QStringLiteral("Repair Revenue"), s.repairRevenue, s.repairReceived, s.repairOutstanding,
                               ChartColors::kDodgerBlue};
  }
  return items;
}

double EarningSourcesPieChart::total(const QList<EarningSourceItem>& items) {
  double t = 0;
  for (const EarningSourceItem& i : items) t += i.amount;
  return t;
}

// Amounts 500, 0, 300 and 200 give {0, 2, 3}: the zero source has a row but no segment.
QList<int> EarningSourcesPieChart::drawn(const QList<EarningSourceItem>& items) {
  QList<int> out;
  for (int i = 0; i < items.size(); ++i) {
    if (items.at(i).amount > 0) out << i;
  }
  return out;
}

// Translates a list position into a segment position, the reverse of indexing drawn(). With drawn
// {0, 2, 3}, a selection of 2 gives 1, and a selection of 1 gives -1. Sources are matched by
// label, so labels have to be unique for the answer to be exact.
int EarningSourcesPieChart::drawnIndex(int selected, const QList<EarningSourceItem>& items) {
  if (selected < 0 || selected >= items.size()) return -1;
  const QList<int> d = drawn(items);
  for (int k = 0; k < d.size(); ++k) {
    if (items.at(d.at(k)).label == items.at(selected).label) return k;
  }
  return -1;
}

// Does the hit test on the positive amounts alone, then maps the segment back to a list position.
// With drawn {0, 2, 3}, a hit on segment 1 selects 2, or clears the selection to -1 if 2 was
// already selected. With nothing drawn the selection stays as it was.
int EarningSourcesPieChart::handleTap(double x, double y, double side, const QList<EarningSourceItem>& items,
                                      int selected) {
  const QList<int> d = drawn(items);
  if (d.isEmpty()) return selected;
  QList<double> values;
  for (int i : d) values << items.at(i).amount;
  const DonutRing::Hit hit = DonutRing::hitAt(x, y, side, values, total(items));
  // A tap that met no segment is left to the ring's shared rule, since there is no index to map.
  if (hit.kind != DonutRing::Hit::Kind::segment) return DonutRing::afterTap(hit, selected, DonutRing::TapRule{});
  // The first source of the hit one's label, toggled.
  int k = d.at(hit.index);
  for (int i = 0; i < items.size(); ++i) {
    if (items.at(i).label == items.at(k).label) {
      k = i;
      break;
    }
  }
  return selected == k ? -1 : k;
}

// 300 of 800 gives "37.5%"; the test on the total also avoids a division by zero.
QString EarningSourcesPieChart::shareText(double amount, double total) {
  return QString::number(total > 0 ? amount / total * 100 : 0, 'f', 1) + QStringLiteral("%");
}

void EarningSourcesPieChart::setData(const PLCardData& data) {
  PLDateBadgeOptions badge = data.rangeBadge(9, 10, QMargins(6, 2, 6, 2));
  // Dates the report did not give at the top level are taken from its summary, each end on its
  // own.
  if (!badge.startDate) badge.startDate = data.summary.startDate;
  if (!badge.endDate) badge.endDate = data.summary.endDate;
  m_card->setBadge(new PLDateBadge(badge));
  const QList<EarningSourceItem> sources = getAllItems(data.summary, data.gates.repairs);
  const double t = total(sources);
  QList<DonutCardItem> items;
  for (const EarningSourceItem& s : sources) {
    items << DonutCardItem{s.label, s.amount, s.color, shareText(s.amount, t), std::pair{s.received, s.outstanding}};
  }
  // The drawn positions are computed from sources but index items as well, because the loop above
  // adds one item per source in the same order.
  m_card->setContent(std::move(items), drawn(sources), t, t, data.symbol);
}

int EarningSourcesPieChart::selectedIndex() const { return m_card->selected(); }
