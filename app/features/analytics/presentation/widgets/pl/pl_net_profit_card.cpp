/*
 * Shows a period's profit beside a line of months, and keeps picking a month apart from showing
 * it. Pointer and key input ends in report(), which hands the month to the callback; the card
 * itself changes when setData is called with that month. setData takes amount and margin from the
 * picked month or else from the summary, derives the tone, then feeds the labels, the comparison
 * badge and the band. Band and badge lie outside the layout, so placeOverlays has to run whenever
 * the card's size or the badge's text changes. The band keeps its line as a picture, so moving the
 * pick repaints only the marker.
 */
#include "features/analytics/presentation/widgets/pl/pl_net_profit_card.h"

#include "features/analytics/domain/pl_figures.h"
#include "features/analytics/presentation/widgets/analytics_palette.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pl_date_badge.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double kBandShare = 0.45;
constexpr int kCardRadius = 16;

QLabel* netProfitLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  // The pointer passes through to the card, so hovering over a label still reaches mouseMoveEvent.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace

// The profit line, clipped to the card's rounded right edge; it takes no pointer.
class PLProfitBand : public QWidget {
 public:
  explicit PLProfitBand(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  void show(NetProfitSparklinePainter painter) {
    const bool repaint = painter.shouldRepaint(m_painter);
    // Compared before m_painter is overwritten below. dark counts as a line change here although
    // lineDiffers leaves it out.
    const bool lineChanged = painter.lineDiffers(m_painter) || painter.dark != m_painter.dark;
    if (lineChanged) m_line = QPixmap();
    // Taken from the old painter, since the strip of the marker that disappears has to be
    // repainted too.
    const QRect before = markerStrip(m_painter);
    m_painter = std::move(painter);
    if (!repaint) return;
    // Only the pick moved: the strips of the old and the new marker.
    if (lineChanged) {
      update();
    } else {
      update(before.united(markerStrip(m_painter)));
    }
  }
  [[nodiscard]] const NetProfitSparklinePainter& painter() const { return m_painter; }

 protected:
  // The line is drawn once, clipped to the card's rounded corners, into a
  // picture; a step along the band paints the picture and the new marker.
  void paintEvent(QPaintEvent*) override {
    const qreal dpr = devicePixelRatioF();
    // The picture is measured in device pixels: a band of 180 by 160 at a ratio of 1.5 needs 270
    // by 240. A null picture, after a new line or a resize, or a move to a screen with another
    // ratio leads to a fresh one.
    if (m_line.isNull() || m_line.size() != size() * dpr) {
      m_line = QPixmap(size() * dpr);
      m_line.setDevicePixelRatio(dpr);
      m_line.fill(Qt::transparent);
      QPainter line(&m_line);
      line.setRenderHint(QPainter::Antialiasing);
      QPainterPath card;
      // The card's outline in the band's own coordinates. For a card 400 wide the band starts at
      // 220, so the outline starts at -220 and just the right-hand corners cut into the line.
      card.addRoundedRect(QRectF(parentWidget()->rect()).translated(-pos()), kCardRadius, kCardRadius);
      line.setClipPath(card);
      m_painter.paintLine(line, QSizeF(size()));
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_line);
    m_painter.paintMarker(p, QSizeF(size()));
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    m_line = QPixmap();
  }

  // Where a painter's marker (the guide or the last point's dot) stands.
  [[nodiscard]] QRect markerStrip(const NetProfitSparklinePainter& painter) const {
    const qsizetype n = painter.series.size();
    if (n < 2) return {};
    // With 12 months over 220 pixels the step is 20, so month 3 stands at x = 60 and its strip
    // covers 16 pixels from 52. A missing or out-of-range pick falls back to the last point; fewer
    // than two points give an empty strip.
    const double step = width() / double(n - 1);
    const int index = painter.highlighted && *painter.highlighted >= 0 && *painter.highlighted < n
                          ? *painter.highlighted
                          : int(n - 1);
    const int x = int(index * step);
    return QRect(x - 8, 0, 16, height());
  }

 private:
  NetProfitSparklinePainter m_painter;
  QPixmap m_line;
};

// The change from the month before and what it is compared with.
class PLComparisonBadge : public QFrame {
 public:
  PLComparisonBadge(bool dark, QWidget* parent) : QFrame(parent), m_dark(dark) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(6);
    m_change = netProfitLabel(this);
    m_label = netProfitLabel(this);
    AppTextStyles::bodySmall(dark, true).withSize(10).applyTo(m_label);
    row->addWidget(m_change);
    row->addWidget(m_label);
  }
  void show(const PLFigures::ChangeText& change, const QString& label) {
    // Any tone other than good is shown in the bad colour.
    m_color = change.tone == PLFigures::Tone::good ? analyticspalette::kGood : analyticspalette::kBad;
    AppTextStyles::bodySmall(m_dark).withSize(11).withWeight(700).withColor(m_color).applyTo(m_change);
    m_change->setText(change.text);
    m_label->setText(label);
    adjustSize();
  }
  [[nodiscard]] QString text() const { return m_change->text() + QStringLiteral(" ") + m_label->text(); }
  [[nodiscard]] QColor color() const { return m_color; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorTokens& t = Tokens::of(m_dark);
    p.setPen(QPen(t.border, 1));
    p.setBrush(t.raisedSurface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  }

 private:
  bool m_dark;
  QLabel* m_change;
  QLabel* m_label;
  QColor m_color;
};

PLNetProfitCard::PLNetProfitCard(bool dark, std::function<void(std::optional<int>)> onHighlight, QWidget* parent)
    : QFrame(parent), m_dark(dark), m_onHighlight(std::move(onHighlight)), m_status(analyticspalette::kGood) {
  setObjectName(QStringLiteral("plNetProfitCard"));
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves would arrive only while a button is held, and hovering could not pick
  // a month.
  setMouseTracking(true);
  setAccessibleName(QStringLiteral("Net profit / loss"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 20, 20, 20);
  col->setSpacing(10);
  m_titleRow = new QHBoxLayout;
  m_titleRow->setSpacing(8);
  m_title = netProfitLabel(this);
  TextStyle titleStyle = AppTextStyles::bodySmall(dark, true).withSize(10).withWeight(700);
  titleStyle.letterSpacing = 1.2;
  titleStyle.applyTo(m_title);
  m_titleRow->addWidget(m_title);
  m_titleRow->addStretch(1);
  col->addLayout(m_titleRow);
  // Unlike the other labels this one takes the pointer, because it has a tooltip; the event filter
  // installed below passes its moves on to the band.
  m_amount = new QLabel(this);
  m_amount->setToolTip(QStringLiteral("Net profit represents total revenue minus total expenses and product costs."));
  col->addWidget(m_amount);
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  m_margin = netProfitLabel(this);
  m_margin->setContentsMargins(8, 3, 8, 3);
  row->addWidget(m_margin);
  m_verdict = netProfitLabel(this);
  AppTextStyles::bodySmall(dark, true).withSize(12).applyTo(m_verdict);
  row->addWidget(m_verdict);
  row->addStretch(1);
  col->addLayout(row);
  col->addSpacing(22);
  // Children of the card but in no layout: placeOverlays sets their geometry by hand.
  m_band = new PLProfitBand(this);
  m_badge = new PLComparisonBadge(dark, this);
  m_amount->installEventFilter(this);
  m_amount->setMouseTracking(true);
  setMinimumHeight(160);
}

void PLNetProfitCard::setData(const PLCardData& d, std::optional<int> highlighted) {
  m_data = d;
  m_highlighted = highlighted;
  QList<double> profits;
  for (const PLMonthlyTrendModel& m : d.trend) profits << m.profit;
  const std::optional<int> picked = d.monthIn(highlighted);
  // monthIn decides whether the highlight names a month of this data; without one the summary's
  // figures are shown. An amount of exactly 0 counts as positive.
  const double amount = picked ? d.trend.at(*picked).profit : d.summary.netProfit;
  const bool positive = amount >= 0;
  m_status = positive ? analyticspalette::kGood : analyticspalette::kBad;
  double margin = d.summary.profitMargin;
  if (picked) {
    const PLMonthlyTrendModel& m = d.trend.at(*picked);
    // A profit of 250 on a revenue of 1000 gives 25, shown as "25.0% Margin". A month without
    // revenue gets 0 instead of a division by zero.
    margin = m.revenue > 0 ? m.profit / m.revenue * 100 : 0;
  }
  m_title->setText(picked ? QStringLiteral("NET PROFIT / LOSS \u2014 ") + d.trend.at(*picked).month
                          : QStringLiteral("NET PROFIT / LOSS"));
  // The range badge shows while no month is picked; made again only when what
  // it shows changes (the pointer moving along the band changes nothing of it).
  if (picked) {
    // Deleting the widget also takes it out of the title row; the null pointer makes the next call
    // without a pick build a new one.
    delete m_range;
    m_range = nullptr;
  } else {
    PLDateBadgeOptions badge = d.rangeBadge(9.5, 10, QMargins(6, 2, 6, 2));
    // The card's own dates go first, the summary's fill in for a missing one. The accent follows
    // the tone, so a turn from profit to loss also makes a new badge.
    badge.startDate = d.startDate ? d.startDate : d.summary.startDate;
    badge.endDate = d.endDate ? d.endDate : d.summary.endDate;
    badge.isDark = m_dark;
    badge.accentColor = m_status;
    if (!m_range || m_rangeShown != badge) {
      delete m_range;
      m_range = new PLDateBadge(badge, this);
      m_range->setAttribute(Qt::WA_TransparentForMouseEvents);
      m_rangeShown = badge;
      // Index 1 puts it between the title and the stretch that ends the row.
      m_titleRow->insertWidget(1, m_range, 0, Qt::AlignVCenter);
    }
  }
  // Restyled, and the card's tint painted again, only when the tone turns: a
  // step along the band repaints just what changed.
  const bool toneChanged = !m_styled || m_status != m_styledStatus;
  // m_styled forces the styling on the first call, when no earlier tone exists to compare with.
  if (toneChanged) {
    AppTextStyles::h1(m_dark).withSize(26).withWeight(700).withColor(m_status).applyTo(m_amount);
    AppTextStyles::bodySmall(m_dark).withSize(11).withWeight(700).withColor(m_status).applyTo(m_margin);
    m_styled = true;
    m_styledStatus = m_status;
  }
  const QRect pillBefore = m_margin->geometry();
  m_amount->setText(CurrencyNumExt::toCurrencyDisplay(amount, d.symbol));
  m_margin->setText(QString::number(margin, 'f', 1) + QStringLiteral("% Margin"));
  m_verdict->setText(positive ? QStringLiteral("Operating with positive yield")
                              : QStringLiteral("Operating at a loss"));
  // Worked out over the whole series, whatever is picked. Without a result, or with a month
  // picked, the badge is hidden and keeps its old text.
  const std::optional<double> change = PLFigures::percentChange(profits);
  if (change && !picked) {
    m_badge->show(PLFigures::comparisonBadge(*change), PLFigures::comparisonLabel(d.periodKey));
  }
  PanelParts::showWhen(m_badge, change && !picked);
  // The band gets the checked month, not the raw highlight, so a pick that is not in this data is
  // drawn as no pick.
  m_band->show(NetProfitSparklinePainter{.series = profits, .color = m_status, .dark = m_dark, .highlighted = picked});
  PanelParts::showWhen(m_band, !profits.isEmpty());
  setAccessibleDescription(m_title->text() + QStringLiteral(": ") + m_amount->text() + QStringLiteral(", ") +
                           m_margin->text());
  // Has to follow the new badge text, since the badge is anchored by its right edge and its width
  // depends on that text.
  placeOverlays();
  if (toneChanged) {
    update();
  } else if (m_margin->geometry() != pillBefore) {
    update(pillBefore.united(m_margin->geometry()));
  }
}

void PLNetProfitCard::placeOverlays() {
  // A card 400 wide gets a band of 180 starting at x = 220, over the full height. The badge is
  // raised after the band so that it stays on top of it.
  const int band = int(width() * kBandShare);
  m_band->setGeometry(width() - band, 0, band, height());
  m_band->raise();
  m_badge->adjustSize();
  m_badge->move(width() - 12 - m_badge->width(), height() - 12 - m_badge->height());
  m_badge->raise();
}

void PLNetProfitCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Tokens::withAlpha(m_status, 0.15), 1));
  p.setBrush(Tokens::withAlpha(m_status, 0.08));
  // The half-pixel inset puts the one-pixel border on whole pixels and keeps it inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
  // The margin's pill behind its text.
  p.setPen(Qt::NoPen);
  p.setBrush(Tokens::withAlpha(m_status, 0.15));
  p.drawRoundedRect(QRectF(m_margin->geometry()), 6, 6);
  if (hasFocus()) {
    p.setPen(QPen(Tokens::of(m_dark).brand, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCardRadius, kCardRadius);
  }
}

void PLNetProfitCard::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  placeOverlays();
}

void PLNetProfitCard::report(std::optional<int> month) {
  // Without months there is nothing to pick or let go, so the callback stays silent. m_highlighted
  // is left alone here; it changes in setData.
  if (m_data.trend.isEmpty()) return;
  if (m_onHighlight) m_onHighlight(month);
}

void PLNetProfitCard::hoverAt(double x) {
  const int n = int(m_data.trend.size());
  if (n == 0) return;
  const std::optional<int> month = PLFigures::bandMonth(x, width(), n);
  if (!month) {
    // Off the band the pick is released once; with nothing picked, further moves there report
    // nothing. The comparison below likewise keeps moves within one month from calling back again.
    if (m_highlighted) report(std::nullopt);
    return;
  }
  if (month != m_highlighted) report(month);
}

void PLNetProfitCard::pointerLeft() { report(std::nullopt); }

void PLNetProfitCard::mouseMoveEvent(QMouseEvent* event) {
  hoverAt(event->position().x());
  QFrame::mouseMoveEvent(event);
}

void PLNetProfitCard::leaveEvent(QEvent* event) {
  pointerLeft();
  QFrame::leaveEvent(event);
}

bool PLNetProfitCard::eventFilter(QObject* watched, QEvent* event) {
  // The amount keeps its tooltip; the pointer over it still moves along the band.
  if (watched == m_amount && event->type() == QEvent::MouseMove) {
    hoverAt(m_amount->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()).x());
  }
  return QFrame::eventFilter(watched, event);
}

void PLNetProfitCard::keyPressEvent(QKeyEvent* event) {
  const int n = int(m_data.trend.size());
  if (n > 0 && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
    // With nothing picked the start lies just outside the series: of 12 months, Left goes from 12
    // to 11, the last, and Right from -1 to 0, the first. The clamp stops at both ends instead of
    // wrapping round.
    const int now = m_data.monthIn(m_highlighted).value_or(event->key() == Qt::Key_Left ? n : -1);
    report(std::clamp(now + (event->key() == Qt::Key_Left ? -1 : 1), 0, n - 1));
    return;
  }
  // Escape is used up only while a month is picked; otherwise it goes on to the base class, so a
  // parent can still act on it.
  if (event->key() == Qt::Key_Escape && m_highlighted) {
    report(std::nullopt);
    return;
  }
  QFrame::keyPressEvent(event);
}

QString PLNetProfitCard::title() const { return m_title->text(); }
QString PLNetProfitCard::amountText() const { return m_amount->text(); }
QString PLNetProfitCard::marginText() const { return m_margin->text(); }
QString PLNetProfitCard::verdict() const { return m_verdict->text(); }
// isVisibleTo asks whether the badge would show along with the card, so the answer holds even
// before the card itself is on screen.
QString PLNetProfitCard::badgeText() const { return m_badge->isVisibleTo(this) ? m_badge->text() : QString(); }
QColor PLNetProfitCard::badgeColor() const { return m_badge->color(); }
bool PLNetProfitCard::showsRangeBadge() const { return m_range && !m_range->sizeHint().isEmpty(); }
const NetProfitSparklinePainter& PLNetProfitCard::bandPainter() const { return m_band->painter(); }
QRect PLNetProfitCard::bandRect() const { return m_band->geometry(); }
