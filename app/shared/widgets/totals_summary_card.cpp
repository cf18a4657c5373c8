/*
 * Lays the totals out once, in the constructor, as rows of a two-column grid. The amounts are
 * taken as given, except the gross subtotal, which is summed from the lines. Rows and dividers
 * share the counter m_rows, so the order of the calls is the order on the card, and changed totals
 * need a new card.
 */
#include "shared/widgets/totals_summary_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/preview_card_box.h"

#include <QGridLayout>
#include <QLabel>

TotalsSummaryCard::TotalsSummaryCard(const TotalsSummary& t, bool onSheet, bool dark, QWidget* parent)
    : QFrame(parent), m_dark(dark) {
  setObjectName(QStringLiteral("totalsSummaryCard"));
  PreviewCardBox::style(this, onSheet, dark);
  m_grid = new QGridLayout(this);
  m_grid->setContentsMargins(16, 14, 16, 14);
  m_grid->setHorizontalSpacing(12);
  m_grid->setVerticalSpacing(8);
  m_grid->setColumnStretch(0, 1);

  const auto money = [&t](double v) { return CurrencyNumExt::toCurrencyDisplay(v, t.currencySymbol); };
  double gross = 0;
  for (const DocumentItemModel& line : t.items) gross += line.quantity * line.unitPrice;
  // The item discounts are the gap between the lines' gross and the subtotal. Lines of 2 × 50 and
  // 1 × 20 give 120; with a subtotal of 110 the rows read 120 and -10. Without a positive gap both
  // rows are left out.
  if (gross - t.subtotal > 0) {
    summaryRow(QStringLiteral("Gross Subtotal"), money(gross));
    summaryRow(QStringLiteral("Item Discounts"), QStringLiteral("-") + money(gross - t.subtotal), false,
               TextColors::error(dark));
  }
  summaryRow(QStringLiteral("Subtotal"), money(t.subtotal));
  // A percentage of 0 falls back to the plain label; 12.5 gives "Discount (12.5%)".
  const bool percentage = t.discountType == QLatin1String("percentage") && t.discountPercentage > 0;
  summaryRow(percentage
                 ? QStringLiteral("Discount (") + QString::number(t.discountPercentage, 'f', 1) + QStringLiteral("%)")
                 : QStringLiteral("Discount"),
             QStringLiteral("-") + money(t.discount), false, Tokens::light().success);
  if (t.serviceCharge > 0) summaryRow(QStringLiteral("Service Charge"), QStringLiteral("+") + money(t.serviceCharge));
  summaryRow(QStringLiteral("Tax (") + QString::number(t.taxRate, 'f', 1) + QStringLiteral("%)"),
             QStringLiteral("+") + money(t.taxAmount));
  divider();
  summaryRow(QStringLiteral("Grand Total"), money(t.grandTotal), true);
  // Both values are needed; with one alone, neither the divider nor the row appears.
  if (t.baseCurrency && t.baseGrandTotal) {
    divider();
    summaryRow(t.baseTotalLabel.value_or(QStringLiteral("Billing Total (") + *t.baseCurrency + QStringLiteral(")")),
               CurrencyNumExt::toCurrencyDisplay(*t.baseGrandTotal, CurrencyUtils::getSymbol(*t.baseCurrency)), true,
               Tokens::light().brand);
  }
}

void TotalsSummaryCard::summaryRow(const QString& label, const QString& value, bool bold, const QColor& color) {
  const TextStyle labelStyle =
      bold ? AppTextStyles::bodyMedium(m_dark).withWeight(700) : AppTextStyles::bodyMedium(m_dark, true);
  TextStyle valueStyle = AppTextStyles::bodyMedium(m_dark);
  if (bold) valueStyle = valueStyle.withWeight(700).withSize(16);
  // The default QColor() is invalid and keeps the style's own colour.
  if (color.isValid()) valueStyle = valueStyle.withColor(color);
  m_grid->addWidget(PanelParts::label(label, labelStyle, this), m_rows, 0);
  m_grid->addWidget(PanelParts::label(value, valueStyle, this, Qt::AlignRight), m_rows, 1);
  ++m_rows;
  m_shown << label + QLatin1Char('=') + value;
}

// Takes a grid row across both columns but adds nothing to m_shown.
void TotalsSummaryCard::divider() { m_grid->addWidget(PanelParts::divider(m_dark, this), m_rows++, 0, 1, 2); }
