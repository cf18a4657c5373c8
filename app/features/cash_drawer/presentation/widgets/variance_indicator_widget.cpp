/*
 * Classes a cash variance as balanced, shortage or overage and draws a card for it. The
 * constructor builds the frame, labels and icon holder once and leaves them blank; render then
 * fills them from m_variance, and setVariance runs render again when the figure changes. The
 * static functions turn a variance or its class into wording and colour without touching a widget,
 * so they can be called without a card. Every visible part comes from a single typeOf result per
 * render, which keeps icon, title, tint and guidance in step.
 */
#include "features/cash_drawer/presentation/widgets/variance_indicator_widget.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

VarianceIndicatorWidget::VarianceIndicatorWidget(double variance, QString currencySymbol, bool isDark, QWidget* parent)
    : QWidget(parent), m_variance(variance), m_symbol(std::move(currencySymbol)), m_dark(isDark) {
  setObjectName(QStringLiteral("varianceIndicator"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new QFrame(this);
  m_card = card;
  card->setObjectName(QStringLiteral("varianceCard"));
  outer->addWidget(card);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(6);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  m_iconHolder = new QWidget(card);
  m_iconHolder->setFixedSize(22, 22);
  auto* iconLayout = new QHBoxLayout(m_iconHolder);
  iconLayout->setContentsMargins(0, 0, 0, 0);
  row->addWidget(m_iconHolder);
  m_title = PanelParts::label({}, AppTextStyles::bodyMedium(isDark).withWeight(700), card);
  m_title->setObjectName(QStringLiteral("varianceTitle"));
  row->addWidget(m_title, 1);
  m_chip = PanelParts::label({}, AppTextStyles::bodySmall(isDark).withWeight(700), card, Qt::AlignCenter);
  m_chip->setObjectName(QStringLiteral("varianceChip"));
  row->addWidget(m_chip);
  column->addLayout(row);
  m_description = PanelParts::label({}, AppTextStyles::bodySmall(isDark, true), card, Qt::AlignLeft, true);
  m_description->setObjectName(QStringLiteral("varianceDescription"));
  column->addWidget(m_description);
  // The labels were created with empty text, so this first render must come after all of them
  // exist. setVariance could not do it, because it returns early for the value already stored.
  render();
}

// Differences under one cent count as balanced, which absorbs floating-point residue: 0.1 + 0.2 -
// 0.3 is about 0.00000000000000006, not 0. So 0.009 and -0.009 are balanced, 5 is an overage and
// -250 a shortage.
VarianceType VarianceIndicatorWidget::typeOf(double variance) {
  if (variance == 0 || std::abs(variance) < 0.01) return VarianceType::balanced;
  return variance > 0 ? VarianceType::overage : VarianceType::shortage;
}

QString VarianceIndicatorWidget::title(VarianceType type) {
  switch (type) {
    case VarianceType::balanced:
      return QStringLiteral("Balanced Till");
    case VarianceType::shortage:
      return QStringLiteral("Cash Shortage Detected");
    case VarianceType::overage:
      return QStringLiteral("Cash Overage Detected");
  }
  return {};
}

QString VarianceIndicatorWidget::description(VarianceType type) {
  switch (type) {
    case VarianceType::balanced:
      return QStringLiteral("Count matches the expected drawer cash balance perfectly.");
    case VarianceType::shortage:
      return QStringLiteral("Physical count is lower than expected till cash. A discrepancy note is mandatory.");
    case VarianceType::overage:
      return QStringLiteral("Physical count is higher than expected till cash. Please verify cash sales and tips.");
  }
  return {};
}

// The tones come from the light tokens in both themes; the dark flag changes just the strength of
// the card's fill, in render.
QColor VarianceIndicatorWidget::color(VarianceType type) {
  switch (type) {
    case VarianceType::balanced:
      return Tokens::light().success;
    case VarianceType::shortage:
      return Tokens::light().danger;
    case VarianceType::overage:
      return Tokens::light().warning;
  }
  return Tokens::light().success;
}

// A negative amount brings its own minus from formatCurrency, so a sign is added here for zero and
// above alone.
QString VarianceIndicatorWidget::chipText(double variance, const QString& currencySymbol) {
  const QString amount = CurrencyUtils::formatCurrency(variance, currencySymbol);
  return variance >= 0 ? QStringLiteral("+") + amount : amount;
}

void VarianceIndicatorWidget::setVariance(double variance) {
  if (variance == m_variance) return;
  m_variance = variance;
  render();
}

void VarianceIndicatorWidget::render() {
  const VarianceType kind = type();
  const QColor tone = color(kind);
  QColor fill = tone;
  fill.setAlphaF(m_dark ? 0.18 : 0.08);
  QColor edge = tone;
  edge.setAlphaF(0.45);
  // The colours are written as HexArgb because the plain name() form drops the alpha, which would
  // turn the faint fill into a solid block.
  m_card->setStyleSheet(
      QStringLiteral("QFrame#varianceCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
          .arg(fill.name(QColor::HexArgb), edge.name(QColor::HexArgb)));
  // The badge is replaced rather than recoloured. Deleting it also takes it out of the holder's
  // layout, so two badges never share the 22 pixel square; on the first render the pointer is null
  // and the delete does nothing.
  delete m_icon;
  const LineIcon icon = kind == VarianceType::balanced   ? LineIcon::check
                        : kind == VarianceType::shortage ? LineIcon::warning
                                                         : LineIcon::questionCircle;
  QColor tint = tone;
  tint.setAlphaF(0.0);
  m_icon = new IconBadge(icon, tone, tint, 22, 18, true, m_iconHolder);
  m_iconHolder->layout()->addWidget(m_icon);
  m_title->setText(title(kind));
  m_title->setStyleSheet(QStringLiteral("color: %1;").arg(tone.name()));
  m_chip->setText(chipText(m_variance, m_symbol));
  m_chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 3px 10px;")
                            .arg(tone.name(), Tokens::css(ThemeColors::kOnAccent)));
  m_description->setText(description(kind));
  // Set last, since it reads back the chip text written above.
  setAccessibleName(title(kind) + QLatin1Char(' ') + m_chip->text());
}
