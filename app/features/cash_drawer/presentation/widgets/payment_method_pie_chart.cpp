#include "features/cash_drawer/presentation/widgets/payment_method_pie_chart.h"

#include "features/cash_drawer/presentation/widgets/daily_receipt_summary_card.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/payment_method_chip.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace {

constexpr const char* kMethods[] = {"Cash", "Card", "Cheque", "Bank Transfer", "Other"};
constexpr double kTwoPi = 2 * std::numbers::pi;

// An angle brought into [0, 2π).
double wrapped(double angle) {
  double a = std::fmod(angle, kTwoPi);
  if (a < 0) a += kTwoPi;
  if (a >= kTwoPi) a = 0;
  return a;
}

// One legend row: dot, method, amount over its share; a click (or Enter and
// Space once focused) selects the slice.
class LegendRow : public QWidget {
 public:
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
    setAccessibleName(item.method + QStringLiteral(", ") + CurrencyUtils::formatCurrency(item.amount, symbol) +
                      QStringLiteral(", ") + m_share->text() + (selected ? QStringLiteral(", selected") : QString()));
  }

 protected:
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
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (rect().contains(event->position().toPoint())) toggle();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
      toggle();
      return;
    }
    QWidget::keyPressEvent(event);
  }

 private:
  void toggle() { m_chart->select(m_chart->selectedIndex() == m_index ? -1 : m_index); }

  PaymentMethodPieChart* m_chart;
  int m_index;
  bool m_selected;
  bool m_dark;
  QLabel* m_share = nullptr;
};

}  // namespace

// The S x S square: the ring, and the centre texts over its middle. The area
// is 2 pixels larger on every side, where the selected slice's wider stroke
// reaches past the square.
class PaymentMethodDonutArea : public QWidget {
 public:
  static constexpr int kBleed = 2;

  explicit PaymentMethodDonutArea(PaymentMethodPieChart* chart) : QWidget(chart), m_chart(chart) {
    setObjectName(QStringLiteral("paymentDonut"));
    setAccessibleName(QStringLiteral("Revenue by payment method"));
  }
  void setSide(int side) {
    m_side = side;
    setFixedSize(side + 2 * kBleed, side + 2 * kBleed);
    m_cache = {};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const PaymentMethodDonutChartPainter ring{m_chart->m_items, m_chart->m_total, m_chart->m_selected, m_chart->m_dark};
    const Key key{ring.selectedIndex, static_cast<int>(ring.items.size()), ring.total, ring.isDark, m_side};
    if (m_cache.isNull() || !(key == m_key)) {
      const qreal dpr = devicePixelRatioF();
      m_cache = QPixmap(QSize(width(), height()) * dpr);
      m_cache.setDevicePixelRatio(dpr);
      m_cache.fill(Qt::transparent);
      QPainter cachePainter(&m_cache);
      cachePainter.translate(kBleed, kBleed);
      ring.paint(cachePainter, m_side);
      m_key = key;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_cache);
    // Centre information.
    p.translate(kBleed, kBleed);
    const double side = m_side;
    const QRectF inner(side * 0.2 + 4, side * 0.3, side * 0.6 - 8, side * 0.4);
    QFont label = AppTextStyles::bodySmall(m_chart->m_dark, true).withWeight(700).withSize(10).font();
    QFont amount = AppTextStyles::bodyMedium(m_chart->m_dark).withWeight(800).font();
    const QFontMetrics lm(label);
    const QFontMetrics am(amount);
    const int w = static_cast<int>(inner.width());
    p.setFont(label);
    p.setPen(PanelParts::mutedText(m_chart->m_dark));
    p.drawText(QRectF(inner.left(), side / 2 - lm.height() - 1, inner.width(), lm.height()), Qt::AlignCenter,
               lm.elidedText(m_chart->centreLabel(), Qt::ElideRight, w));
    p.setFont(amount);
    p.setPen(PanelParts::strongText(m_chart->m_dark));
    p.drawText(QRectF(inner.left(), side / 2 + 1, inner.width(), am.height()), Qt::AlignCenter,
               am.elidedText(m_chart->centreAmount(), Qt::ElideRight, w));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const QPointF at = event->position() - QPointF(kBleed, kBleed);
    m_chart->select(PaymentMethodPieChart::handleTap(at.x(), at.y(), m_side, m_chart->m_items, m_chart->m_selected));
  }

 private:
  struct Key {
    int selected = -2;
    int count = 0;
    double total = 0;
    bool dark = false;
    int side = 0;
    bool operator==(const Key& o) const {
      return selected == o.selected && count == o.count && total == o.total && dark == o.dark && side == o.side;
    }
  };
  PaymentMethodPieChart* m_chart;
  int m_side = 0;
  QPixmap m_cache;
  Key m_key;
};

void PaymentMethodDonutChartPainter::paint(QPainter& painter, double side) const {
  if (total <= 0) return;
  painter.setRenderHint(QPainter::Antialiasing);
  const double r = side / 2;
  const QPointF centre(r, r);
  double start = 0;  // clockwise from 12 o'clock
  for (int i = 0; i < items.size(); ++i) {
    const PaymentMethodChartItem& item = items.at(i);
    const double sweep = item.amount / total * kTwoPi;
    double from = start;
    double length = sweep;
    if (sweep > 0.02) {
      from += 0.01;
      length -= 0.02;
    }
    start += sweep;
    if (length <= 0) continue;
    QColor color = item.color;
    if (selectedIndex >= 0 && selectedIndex != i) color.setAlphaF(0.4);
    const double width = 0.4 * r + (i == selectedIndex ? 4 : 0);
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double ring = 0.8 * r;
    const QRectF box(centre.x() - ring, centre.y() - ring, 2 * ring, 2 * ring);
    // Qt: 0 at 3 o'clock, counter-clockwise positive, in 1/16 degree.
    const double startDeg = 90.0 - from * 180.0 / std::numbers::pi;
    const double spanDeg = -length * 180.0 / std::numbers::pi;
    painter.drawArc(box, static_cast<int>(std::lround(startDeg * 16)), static_cast<int>(std::lround(spanDeg * 16)));
  }
}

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
  m_chartLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_chartArea);
  m_chartLayout->setContentsMargins(0, 4, 0, 0);
  m_chartLayout->setSpacing(16);
  m_donut = new PaymentMethodDonutArea(this);
  m_donut->setParent(m_chartArea);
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
    if (amount > 0 || count > 0) items.push_back({method, amount, count, getColorForMethod(method)});
  }
  return items;
}

QColor PaymentMethodPieChart::getColorForMethod(const QString& method) {
  const QString m = method.trimmed().toLower();
  if (m == QLatin1String("cash") || m == QLatin1String("card") || m == QLatin1String("cheque") ||
      m == QLatin1String("bank transfer") || m == QLatin1String("bank_transfer") || m == QLatin1String("bank")) {
    return PaymentMethodChip::lookFor(m).color;
  }
  return PaymentMethodChip::lookFor(QStringLiteral("other")).color;
}

double PaymentMethodPieChart::donutSide(double width) { return std::min(180.0, width * (width > 550 ? 0.35 : 0.55)); }

int PaymentMethodPieChart::handleTap(double x, double y, double side, const QList<PaymentMethodChartItem>& slices,
                                     int selectedIndex) {
  double total = 0;
  for (const PaymentMethodChartItem& item : slices) total += item.amount;
  if (total == 0 || slices.isEmpty()) return selectedIndex;
  const double r = side / 2;
  const double dx = x - r;
  const double dy = y - r;
  const double d = std::hypot(dx, dy);
  if (d < 0.6 * r || d > r) return -1;
  const double angle = wrapped(wrapped(std::atan2(dy, dx)) + std::numbers::pi / 2);
  double start = 0;
  for (int i = 0; i < slices.size(); ++i) {
    const double sweep = slices.at(i).amount / total * kTwoPi;
    if (angle >= start && angle < start + sweep) return i == selectedIndex ? -1 : i;
    start += sweep;
  }
  return selectedIndex;
}

QString PaymentMethodPieChart::shareText(const PaymentMethodChartItem& item, double total) {
  const double share = total > 0 ? item.amount / total * 100 : 0;
  return QString::number(share, 'f', 1) + QStringLiteral("% (") + QString::number(item.count) + QStringLiteral(" tx)");
}

void PaymentMethodPieChart::setData(QMap<QString, double> amountsByMethod, QMap<QString, int> countsByMethod) {
  m_items = getAllItems(amountsByMethod, countsByMethod);
  m_total = 0;
  for (const PaymentMethodChartItem& item : m_items) m_total += item.amount;
  m_hint->setVisible(!m_items.isEmpty());
  const bool chart = m_total != 0 && !m_items.isEmpty();
  m_chartArea->setVisible(chart);
  m_empty->setVisible(!chart);
  rebuildLegend();
  relayout();
}

void PaymentMethodPieChart::select(int index) {
  if (index == m_selected) return;
  m_selected = index;
  rebuildLegend();
  m_donut->update();
}

QWidget* PaymentMethodPieChart::donut() const { return m_donut; }

QString PaymentMethodPieChart::centreLabel() const {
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
  auto* column = static_cast<QVBoxLayout*>(m_legend->layout());
  for (QWidget* row : m_legendRows) row->deleteLater();
  m_legendRows.clear();
  for (int i = 0; i < m_items.size(); ++i) {
    auto* row = new LegendRow(this, i, m_items.at(i), m_total, i == m_selected, m_symbol, m_dark);
    row->setParent(m_legend);
    column->addWidget(row);
    m_legendRows.push_back(row);
  }
  QWidget* previous = m_donut;
  for (QWidget* row : m_legendRows) {
    setTabOrder(previous, row);
    previous = row;
  }
}

void PaymentMethodPieChart::relayout() {
  const int available = std::max(0, width() - 36);  // the card's side margins
  const bool wide = available > 550;
  m_donut->setSide(static_cast<int>(donutSide(available)));
  if (wide == m_wide && m_chartLayout->count() > 0) return;
  m_wide = wide;
  while (m_chartLayout->count() > 0) delete m_chartLayout->takeAt(0);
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
  QBoxLayout* layout = isWide ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  m_chart =
      new PaymentMethodPieChart(std::move(amountsByMethod), std::move(countsByMethod), currencySymbol, isDark, this);
  auto* summary = new DailyReceiptSummaryCard(data, currencySymbol, isDark, this);
  layout->addWidget(m_chart, 1, Qt::AlignTop);
  layout->addWidget(summary, 1, Qt::AlignTop);
}
