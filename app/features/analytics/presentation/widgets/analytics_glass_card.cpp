/*
 * Draws the small building blocks of the analytics cards: a key-figure card, a count row with a
 * share bar, a row that acts as a button, and a thin divider. The card and the count row build
 * their child widgets once in the constructor, and their getters read the shown text or fraction
 * back from those children. The tap row wraps content made elsewhere and paints its own hover and
 * focus tint behind it.
 */
#include "features/analytics/presentation/widgets/analytics_glass_card.h"

#include "core/theme/app_fonts.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/color_dot.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/charts/meter_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QLabel* glassCardText(const QString& text, const TextStyle& style, QWidget* parent) {
  auto* label = new ElidedLabel(text, parent);
  style.applyTo(label);
  // Qt treats a minimum width of 0 as unset and falls back on the label's size hint. A width of 1
  // overrides the hint, so the layout can squeeze the label narrower than its text.
  label->setMinimumWidth(1);
  return label;
}

}  // namespace

AnalyticsGlassCard::AnalyticsGlassCard(AnalyticsGlassCardOptions o, QWidget* parent)
    : Card(o.isDark, Card::Look{.radius = 16, .objectName = QStringLiteral("analyticsGlassCard")}, parent) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(6);
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  m_title = glassCardText(o.title, AppTextStyles::bodySmall(o.isDark, true).withWeight(700), this);
  top->addWidget(m_title, 1);
  top->addWidget(new IconView(o.icon, o.accent, 20, this), 0, Qt::AlignTop);
  col->addLayout(top);
  // A given view wins over the text: with both set, o.value is ignored. Only one of m_valueView
  // and m_value is ever set, which figure() relies on.
  if (o.valueView) {
    m_valueView = o.valueView;
    m_valueView->setParent(this);
    col->addWidget(m_valueView);
  } else {
    TextStyle figure = AppTextStyles::bodyLarge(o.isDark).withSize(19).withWeight(900);
    figure.family = QString::fromLatin1(AppFonts::kFamily);
    m_value = glassCardText(o.value.value_or(QString()), figure, this);
    m_value->setObjectName(QStringLiteral("glassValue"));
    // Keeps at least one line of the figure font free even when there is no value and the text is
    // empty.
    m_value->setMinimumHeight(QFontMetrics(figure.font()).height());
    col->addWidget(m_value);
  }
  m_subtitle = glassCardText(o.subtitle, AppTextStyles::bodySmall(o.isDark, true), this);
  col->addWidget(m_subtitle);
  setAccessibleName(o.title);
  if (o.tooltip) {
    setToolTip(*o.tooltip);
    setAccessibleDescription(*o.tooltip);
  }
}

QString AnalyticsGlassCard::title() const { return m_title->text(); }

// A value view that is not a QLabel gives an empty text, since the cast then yields null.
QString AnalyticsGlassCard::figure() const {
  if (m_value) return m_value->text();
  if (auto* label = qobject_cast<QLabel*>(m_valueView)) return label->text();
  return {};
}

QString AnalyticsGlassCard::subtitle() const { return m_subtitle->text(); }

double AnalyticsProgressMetricRow::fraction(qint64 count, qint64 totalCount) {
  // Converts before dividing, because integer division would turn 3 of 10 into 0 instead of 0.3.
  // The result may leave the range 0 to 1: 12 of 10 gives 1.2.
  return totalCount == 0 ? 0.0 : double(count) / double(totalCount);
}

QString AnalyticsProgressMetricRow::countText(qint64 count, qint64 totalCount) {
  return QString::number(count) + QStringLiteral(" (") + QString::number(totalCount) + QStringLiteral(")");
}

AnalyticsProgressMetricRow::AnalyticsProgressMetricRow(bool isDark, const QString& label, qint64 count,
                                                       qint64 totalCount, const QColor& color, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("analyticsProgressMetricRow"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 4, 0, 4);
  col->setSpacing(6);
  auto* line = new QHBoxLayout;
  line->setSpacing(8);
  line->addWidget(new ColorDot(color, 8, this), 0, Qt::AlignVCenter);
  line->addWidget(glassCardText(label, AppTextStyles::bodyMedium(isDark).withSize(13).withWeight(600), this), 1);
  m_count =
      PanelParts::label(countText(count, totalCount),
                        AppTextStyles::bodySmall(isDark, true).withSize(11).withWeight(700), this, Qt::AlignRight);
  m_count->setObjectName(QStringLiteral("metricCount"));
  line->addWidget(m_count);
  col->addLayout(line);
  m_bar = new MeterBar(MeterBar::Look{color, ThemeColors::quietFill(isDark), 4, 5}, fraction(count, totalCount), this);
  col->addWidget(m_bar);
  // Reads as one phrase, such as "Paid: 3 (10)". AnalyticsTapRow copies this name when it wraps
  // the row.
  setAccessibleName(label + QStringLiteral(": ") + countText(count, totalCount));
}

double AnalyticsProgressMetricRow::shownFraction() const { return m_bar->shownFraction(); }
QString AnalyticsProgressMetricRow::countLabel() const { return m_count->text(); }

AnalyticsTapRow::AnalyticsTapRow(QWidget* content, bool isDark, std::function<void()> onTap, QWidget* parent)
    : TapFrame(onTap, parent), m_dark(isDark), m_active(static_cast<bool>(onTap)) {
  setObjectName(QStringLiteral("analyticsTapRow"));
  setFocusPolicy(m_active ? Qt::StrongFocus : Qt::NoFocus);
  setCursor(m_active ? Qt::PointingHandCursor : Qt::ArrowCursor);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(8, 2, 8, 2);
  content->setParent(this);
  // Presses and hover over the content must reach this row, which carries the action and the tint.
  content->setAttribute(Qt::WA_TransparentForMouseEvents);
  for (QWidget* child : content->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  col->addWidget(content);
  // Copied once, so the content needs its accessible name before it is wrapped; a later change
  // does not reach the row.
  setAccessibleName(content->accessibleName());
}

void AnalyticsTapRow::paintEvent(QPaintEvent*) {
  if (!m_active || (!hasFocus() && !underMouse())) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor brand = Tokens::of(m_dark).brand;
  // Focus adds an outline to the tint; hover alone gets the tint without one.
  p.setPen(hasFocus() ? QPen(Tokens::withAlpha(brand, 0.6), 1.5) : Qt::NoPen);
  p.setBrush(Tokens::withAlpha(brand, 0.06));
  // The inset of 1 keeps the outline inside the widget: half of the 1.5 wide pen, 0.75, falls
  // outside the path.
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}

// The tint depends on underMouse(), so entering and leaving must each ask for a repaint.
void AnalyticsTapRow::enterEvent(QEnterEvent* event) {
  TapFrame::enterEvent(event);
  update();
}

void AnalyticsTapRow::leaveEvent(QEvent* event) {
  TapFrame::leaveEvent(event);
  update();
}

AnalyticsVerticalRule::AnalyticsVerticalRule(bool isDark, int height, QWidget* parent)
    : QWidget(parent), m_dark(isDark) {
  // A height of 0 or less fixes only the width and leaves the height to the surrounding layout.
  if (height > 0) {
    setFixedSize(1, height);
  } else {
    setFixedWidth(1);
  }
}

void AnalyticsVerticalRule::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), PanelParts::neutralBorder(m_dark));
}
