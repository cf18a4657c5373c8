/*
 * Turns two maps keyed by payment method into a list of slices, and shows that list as a ring and
 * as a legend drawn from the same items. setData() refills the items and the total, picks the
 * chart or the empty state, then refreshes ring, legend and layout in that order. A pick in the
 * ring or on a legend row goes through select(), which keeps m_selected as the one index both
 * views follow, with -1 for none. Legend rows are not updated in place but made anew on each
 * change. PaymentBreakdownSection sets this card next to the receipt summary.
 */
#include "features/cash_drawer/presentation/widgets/payment_method_pie_chart.h"

#include "features/cash_drawer/presentation/widgets/daily_receipt_summary_card.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/payment_method_chip.h"
#include "shared/widgets/charts/ring_chart.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// These are the map keys getAllItems() looks up, letter for letter, and their order is the order
// of slices and legend rows. An amount under another key gets no slice and does not count towards
// m_total.
constexpr const char* kMethods[] = {"Cash", "Card", "Cheque", "Bank Transfer", "Other"};
// One legend row: dot, method, amount over its share; a click (or Enter and
// Space once focused) selects the slice.
class LegendRow : public QWidget {
 public:
  // The row takes a snapshot of its item, the total and its selected state, so a change in any of
  // them needs a new row, which rebuildLegend() makes. The index is the slice's place in the
  // chart's items and is what toggle() passes on.
  LegendRow(PaymentMethodPieChart* chart, int index, const PaymentMethodChartItem& item, double total, bool selected,
            const QString& symbol, bool isDark)
      : QWidget(chart), m_chart(chart), m_index(index), m_selected(selected), m_dark(isDark) {
    setObjectName(QStringLiteral("legendRow"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(44);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 4, 8, 4);
    auto* dot = new QLabel(this);
    // The radius of 5 is half the fixed 10 px side, which makes the square label a round dot.
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(item.color.name()));
    line->addWidget(dot);
    TextStyle name = AppTextStyles::bodyMedium(isDark);
    if (selected) name = name.withWeight(700);
    line->addWidget(PanelParts::label(item.method, name, this), 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(PanelParts::label(CurrencyUtils::formatCurrency(item.amount, symbol),
                                       AppTextStyles::bodyMedium(isDark).withWeight(700), this, Qt::AlignRight));
    m_share = PanelParts::label(PaymentMethodPieChart::shareText(item, total), AppTextStyles::bodySmall(isDark, true),
                                this, Qt::AlignRight);
    right->addWidget(m_share);
    line->addLayout(right);
    // Put together last because it reads the text of m_share. A selected row is read out as
    // method, amount, share and the word "selected", so the state is not told by colour and weight
    // alone.
    setAccessibleName(item.method + QStringLiteral(", ") + CurrencyUtils::formatCurrency(item.amount, symbol) +
                      QStringLiteral(", ") + m_share->text() + (selected ? QStringLiteral(", selected") : QString()));
  }

 protected:
  // Selection outranks focus: a row with both gets the 0.08 tint, a row with focus only the
  // fainter 0.05. The fill stops short of the bottom edge so that the divider drawn after it on
  // the last pixel row stays clear.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_selected || hasFocus()) {
      QColor fill = Tokens::light().brand;
      fill.setAlphaF(m_selected ? 0.08 : 0.05);
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      p.drawRoundedRect(rect().adjusted(0, 1, 0, -2), 8, 8);
    }
    p.setPen(PanelParts::neutralBorder(m_dark));
    p.drawLine(0, height() - 1, width(), height() - 1);
  }
  // Qt sends the release to the widget that took the press, even when the pointer has left it. The
  // bounds check lets the user cancel by dragging off the row before letting go.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (rect().contains(event->position().toPoint())) toggle();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
      toggle();
      return;
    }
    // Other keys go to the base class, which leaves them unaccepted so that a parent widget can
    // still handle them.
    QWidget::keyPressEvent(event);
  }

 private:
  // With slice 2 selected, row 2 passes -1 and clears the selection, while row 0 passes 0 and
  // moves it. The call ends in rebuildLegend(), which schedules this very row for deletion, so
  // nothing here may rely on the row staying in use afterwards.
  void toggle() { m_chart->select(m_chart->selectedIndex() == m_index ? -1 : m_index); }

  PaymentMethodPieChart* m_chart;
  int m_index;
  bool m_selected;
  bool m_dark;
  QLabel* m_share = nullptr;
};

}  // namespace

// Builds both the chart area and the empty state once; setData() only switches between them. It
// has to run last here, as it uses the hint, ring, legend, empty widget and chart layout made
// above it.
PaymentMethodPieChart::PaymentMethodPieChart(QMap<QString, double> amountsByMethod, QMap<QString, int> countsByMethod,
                                             QString currencySymbol, bool isDark, QWidget* parent)
    : QWidget(parent), m_symbol(std::move(currencySymbol)), m_dark(isDark) {
  setObjectName(QStringLiteral("paymentMethodPieChart"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new drawerui::DrawerCardFrame("paymentMethodFrame", isDark, this);
  outer->addWidget(card);
  auto* header = new QHBoxLayout;
  header->addWidget(drawerui::caption(QStringLiteral("REVENUE BY PAYMENT METHOD"), isDark, card), 1);
  m_hint = PanelParts::label(QStringLiteral("Tap segments to view"), AppTextStyles::bodySmall(isDark, true), card);
  header->addWidget(m_hint);
  card->column()->addLayout(header);

  m_chartArea = new QWidget(card);
  // The layout stays empty here. relayout() puts the ring and the legend in, and takes its count
  // of 0 as the sign that this is the first pass.
  m_chartLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_chartArea);
  m_chartLayout->setContentsMargins(0, 4, 0, 0);
  m_chartLayout->setSpacing(16);
  m_donut = new RingChart(isDark, DonutRing::TapRule{}, m_chartArea);
  m_donut->setObjectName(QStringLiteral("paymentDonut"));
  m_donut->setAccessibleName(QStringLiteral("Revenue by payment method"));
  // Both callbacks capture this, which holds because the ring is a descendant of this widget and
  // is destroyed along with it.
  m_donut->setValueText([this](double v) { return CurrencyUtils::formatCurrency(v, m_symbol); });
  m_donut->setOnSelect([this](int index) { select(index); });
  m_legend = new QWidget(m_chartArea);
  auto* legendColumn = new QVBoxLayout(m_legend);
  legendColumn->setContentsMargins(0, 0, 0, 0);
  legendColumn->setSpacing(0);
  card->column()->addWidget(m_chartArea);

  m_empty = new QWidget(card);
  auto* emptyColumn = new QVBoxLayout(m_empty);
  emptyColumn->setContentsMargins(0, 12, 0, 12);
  auto* ring = new QLabel(m_empty);
  ring->setFixedSize(80, 80);
  ring->setStyleSheet(
      QStringLiteral("border: 3px solid %1; border-radius: 40px;").arg(PanelParts::neutralBorder(isDark).name()));
  auto* ringIcon = new IconView(LineIcon::creditCard, PanelParts::mutedText(isDark), 28, ring);
  // Centres the 28 px icon in the 80 px circle: (80 - 28) / 2 = 26 on both axes.
  ringIcon->move(26, 26);
  emptyColumn->addWidget(ring, 0, Qt::AlignHCenter);
  m_emptyText = PanelParts::label(QStringLiteral("No Payments Recorded"), AppTextStyles::bodyMedium(isDark, true),
                                  m_empty, Qt::AlignCenter);
  emptyColumn->addWidget(m_emptyText);
  card->column()->addWidget(m_empty);

  setData(std::move(amountsByMethod), std::move(countsByMethod));
}

QList<PaymentMethodChartItem> PaymentMethodPieChart::getAllItems(const QMap<QString, double>& amounts,
                                                                 const QMap<QString, int>& counts) {
  QList<PaymentMethodChartItem> items;
  for (const char* name : kMethods) {
    const QString method = QLatin1String(name);
    const double amount = amounts.value(method, 0);
    const int count = counts.value(method, 0);
    // A method with payments but no amount is still listed: amount 0 with count 2 gives an item,
    // amount 0 with count 0 does not. Methods missing from a map read as 0.
    if (amount > 0 || count > 0) items.push_back({method, amount, count, getColorForMethod(method)});
  }
  return items;
}

// Case and outer spaces do not matter here, unlike the exact keys of getAllItems(): " CASH " is
// looked up as "cash". Names outside the list are sent to the "other" look instead of being passed
// through.
QColor PaymentMethodPieChart::getColorForMethod(const QString& method) {
  const QString m = method.trimmed().toLower();
  if (m == QLatin1String("cash") || m == QLatin1String("card") || m == QLatin1String("cheque") ||
      m == QLatin1String("bank transfer") || m == QLatin1String("bank_transfer") || m == QLatin1String("bank")) {
    return PaymentMethodChip::lookFor(m).color;
  }
  return PaymentMethodChip::lookFor(QStringLiteral("other")).color;
}

double PaymentMethodPieChart::donutSide(double width) { return DonutRing::side(width, 550, 180); }

QString PaymentMethodPieChart::shareText(const PaymentMethodChartItem& item, double total) {
  // An amount of 50 in a total of 200 with 4 payments gives "25.0% (4 tx)". A total of 0 or less
  // yields 0.0% and avoids the division.
  const double share = total > 0 ? item.amount / total * 100 : 0;
  return QString::number(share, 'f', 1) + QStringLiteral("% (") + QString::number(item.count) + QStringLiteral(" tx)");
}

void PaymentMethodPieChart::setData(QMap<QString, double> amountsByMethod, QMap<QString, int> countsByMethod) {
  m_items = getAllItems(amountsByMethod, countsByMethod);
  m_total = 0;
  for (const PaymentMethodChartItem& item : m_items) m_total += item.amount;
  m_hint->setVisible(!m_items.isEmpty());
  // Items alone are not enough for a ring: one method with count 2 and amount 0 gives an item but
  // a total of 0, and then the empty state is shown.
  const bool chart = m_total != 0 && !m_items.isEmpty();
  m_chartArea->setVisible(chart);
  m_empty->setVisible(!chart);
  showSlices();
  rebuildLegend();
  relayout();
}

// Expects the final index, not a click: whether a second click clears is settled by the caller. An
// unchanged index returns early, which spares the rebuild of the legend.
void PaymentMethodPieChart::select(int index) {
  if (index == m_selected) return;
  m_selected = index;
  m_donut->setSelection(index);
  m_donut->setCentre(centreLabel(), centreAmount());
  rebuildLegend();
}

void PaymentMethodPieChart::showSlices() {
  QList<ChartSeries> slices;
  for (const PaymentMethodChartItem& item : m_items) slices.append(ChartSeries{item.method, item.color, {item.amount}});
  m_donut->setSegments(slices);
  m_donut->setSelection(m_selected);  // a selection beyond the new slices clears
  m_donut->setCentre(centreLabel(), centreAmount());
}

QString PaymentMethodPieChart::centreLabel() const {
  // The range check covers both -1 and an index left from a longer list before setData().
  // centreAmount() uses the same check, so the label and the amount in the hole speak of the same
  // slice.
  if (m_selected >= 0 && m_selected < m_items.size()) return m_items.at(m_selected).method.toUpper();
  return QStringLiteral("Total Received").toUpper();
}

QString PaymentMethodPieChart::centreAmount() const {
  if (m_selected >= 0 && m_selected < m_items.size()) {
    return CurrencyUtils::formatCurrency(m_items.at(m_selected).amount, m_symbol);
  }
  return CurrencyUtils::formatCurrency(m_total, m_symbol);
}

void PaymentMethodPieChart::rebuildLegend() {
  // The cast relies on the constructor having given m_legend a QVBoxLayout.
  auto* column = static_cast<QVBoxLayout*>(m_legend->layout());
  // Deletion is deferred because this can run inside a row's own mouse or key handler, by way of
  // toggle() and select(). Deleting at once would destroy the object whose method is still
  // running.
  for (QWidget* row : m_legendRows) row->deleteLater();
  m_legendRows.clear();
  for (int i = 0; i < m_items.size(); ++i) {
    auto* row = new LegendRow(this, i, m_items.at(i), m_total, i == m_selected, m_symbol, m_dark);
    // The row's constructor takes the chart as parent, so the row is moved under the legend that
    // lays it out.
    row->setParent(m_legend);
    column->addWidget(row);
    m_legendRows.push_back(row);
  }
  // The ring first (its arrow keys walk the slices), then the legend rows.
  QWidget* previous = m_donut;
  for (QWidget* row : m_legendRows) {
    setTabOrder(previous, row);
    previous = row;
  }
}

void PaymentMethodPieChart::relayout() {
  // The clamp keeps a widget narrower than 36 px from giving a negative width.
  const int available = std::max(0, width() - 36);  // the card's side margins
  const bool wide = available > 550;
  m_side = static_cast<int>(donutSide(available));
  m_donut->setSide(m_side);
  // The side follows every resize, but the layout items are only redone when the 550 limit is
  // crossed or on the first pass. A width of 586 leaves 550 and stays stacked; 587 leaves 551 and
  // goes side by side.
  if (wide == m_wide && m_chartLayout->count() > 0) return;
  m_wide = wide;
  while (m_chartLayout->count() > 0) delete m_chartLayout->takeAt(0);
  // The loop above deletes only the layout items; the ring and the legend live on and are added
  // again here with the alignment for the new direction.
  m_chartLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  m_chartLayout->addWidget(m_donut, 0, wide ? Qt::AlignTop : (Qt::AlignTop | Qt::AlignHCenter));
  m_chartLayout->addWidget(m_legend, 1, Qt::AlignTop);
}

void PaymentMethodPieChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

PaymentBreakdownSection::PaymentBreakdownSection(const TodayDrawerModel& data, QMap<QString, double> amountsByMethod,
                                                 QMap<QString, int> countsByMethod, const QString& currencySymbol,
                                                 bool isDark, bool isWide, QWidget* parent)
    : QWidget(parent), m_sideBySide(isWide) {
  setObjectName(QStringLiteral("paymentBreakdownSection"));
  // The cast gives both branches of the conditional a common pointer type. The direction is chosen
  // once from isWide; this constructor sets up no later switch.
  QBoxLayout* layout = isWide ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  m_chart =
      new PaymentMethodPieChart(std::move(amountsByMethod), std::move(countsByMethod), currencySymbol, isDark, this);
  auto* summary = new DailyReceiptSummaryCard(data, currencySymbol, isDark, this);
  layout->addWidget(m_chart, 1, Qt::AlignTop);
  layout->addWidget(summary, 1, Qt::AlignTop);
}
