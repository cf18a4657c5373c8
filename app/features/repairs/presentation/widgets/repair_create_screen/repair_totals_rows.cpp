/*
 * Lays out label and amount labels in a two-column grid and keeps, beside the widgets, a text
 * record and a colour table of what was added. Rows and dividers share one running row counter, so
 * they appear in the order of the calls. clear() resets the grid, the counter and both records
 * together, after which the owner adds everything again.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_totals_rows.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/panel_parts.h"

#include <QGridLayout>
#include <QLabel>

namespace RepairTotalsText {
QString amount(const QString& symbol, double value) { return symbol + QString::number(value, 'f', 2); }
}  // namespace RepairTotalsText

RepairTotalsRows::RepairTotalsRows(bool isDark, int largeSize, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_largeSize(largeSize) {
  m_grid = new QGridLayout(this);
  m_grid->setContentsMargins(0, 0, 0, 0);
  m_grid->setHorizontalSpacing(12);
  m_grid->setVerticalSpacing(8);
  // The label column takes the spare width, which keeps the amounts at the right edge.
  m_grid->setColumnStretch(0, 1);
}

QColor RepairTotalsRows::tintColor(Tint tint) const {
  namespace P = ThemeColors::Palette;
  switch (tint) {
    case Tint::green:
      return ThemeColors::successText(m_dark);
    case Tint::darkGreen:
      return m_dark ? P::kGreen400 : P::kGreen700;
    case Tint::blue:
      return TextColors::onSurface(Tokens::light().brand, m_dark);
    case Tint::darkBlue:
      return m_dark ? P::kBlue300 : P::kBlue900;
    case Tint::none:
      // No tint means the normal body text colour, returned below the switch.
      break;
  }
  return AppTextStyles::bodyMedium(m_dark).color;
}

void RepairTotalsRows::clear() {
  LayoutClear::clear(m_grid, LayoutClear::Delete::detached);
  m_rows = 0;
  m_shown.clear();
  m_colors.clear();
}

void RepairTotalsRows::addRow(const QString& label, const QString& value, Look look, Tint tint) {
  const bool bold = look != Look::plain;
  TextStyle labelStyle =
      bold ? AppTextStyles::bodyMedium(m_dark).withWeight(700) : AppTextStyles::bodyMedium(m_dark, true);
  TextStyle valueStyle = AppTextStyles::bodyMedium(m_dark);
  if (bold) valueStyle = valueStyle.withWeight(700).withSize(15);
  // Overrides the 15 set just above, so boldLarge differs from bold only in the value's size.
  if (look == Look::boldLarge) valueStyle = valueStyle.withSize(m_largeSize);
  const QColor color = tintColor(tint);
  valueStyle = valueStyle.withColor(color);
  QLabel* l = PanelParts::label(label, labelStyle, this);
  l->setTextFormat(Qt::PlainText);
  QLabel* v = PanelParts::label(value, valueStyle, this, Qt::AlignRight | Qt::AlignVCenter);
  v->setAccessibleName(label.trimmed() + QStringLiteral(": ") + value);
  m_grid->addWidget(l, m_rows, 0);
  m_grid->addWidget(v, m_rows, 1);
  ++m_rows;
  m_shown << label + QLatin1Char('=') + value;
  // Keyed by label: a second row with the same label replaces the first one's colour, while
  // m_shown keeps both.
  m_colors.insert(label, color);
}

void RepairTotalsRows::addDivider() {
  m_grid->addWidget(PanelParts::divider(m_dark, this), m_rows, 0, 1, 2);
  // A divider uses up a grid row but leaves no entry in m_shown, so positions in shownRows() are
  // not grid rows.
  ++m_rows;
}

QColor RepairTotalsRows::valueColor(const QString& label) const { return m_colors.value(label); }
