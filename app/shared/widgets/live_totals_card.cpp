/*
 * Rebuilds a two-column grid of labels and amounts from scratch whenever new totals arrive.
 * setTotals empties the grid and then picks the rows that apply, while addRow and addDivider
 * append at the row counter they share. addRow also records each row as text, and shownRows
 * returns that record, so grid, counter and record must be reset together. The figures are shown
 * as given; nothing is added up here.
 */
#include "shared/widgets/live_totals_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>

LiveTotalsCard::LiveTotalsCard(bool isDark, QWidget* parent) : QFrame(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("liveTotalsCard"));
  // QLabel is itself a QFrame, so a selector without the object name would draw this border and
  // background around every label in the card too.
  setStyleSheet(QStringLiteral("QFrame#liveTotalsCard { background: %1; border: 1px solid %2; border-radius: 14px; }")
                    .arg(PanelParts::surface(isDark).name(), PanelParts::neutralBorder(isDark).name()));
  m_grid = new QGridLayout(this);
  m_grid->setContentsMargins(18, 16, 18, 16);
  m_grid->setHorizontalSpacing(12);
  m_grid->setVerticalSpacing(8);
  // The label column takes the spare width, which keeps the amounts at the right edge.
  m_grid->setColumnStretch(0, 1);
}

void LiveTotalsCard::addRow(const QString& label, const QString& amount, const QColor& amountColor, bool bold,
                            bool big) {
  TextStyle labelStyle =
      bold ? AppTextStyles::bodyLarge(m_dark).withWeight(700) : AppTextStyles::bodyMedium(m_dark, true);
  TextStyle amountStyle = (big ? AppTextStyles::h2(m_dark) : AppTextStyles::bodyMedium(m_dark).withWeight(600));
  // An invalid colour, such as a default QColor(), means the amount keeps the colour of its text
  // style.
  if (amountColor.isValid()) amountStyle = amountStyle.withColor(amountColor);
  // This replaces the label style chosen above, so `bold` has no effect on a row that is also
  // `big`.
  if (big) labelStyle = AppTextStyles::h3(m_dark);
  m_grid->addWidget(PanelParts::label(label, labelStyle, this), m_rows, 0);
  m_grid->addWidget(PanelParts::label(amount, amountStyle, this, Qt::AlignRight), m_rows, 1);
  ++m_rows;
  m_shown << label + QLatin1Char('=') + amount;
}

// Spans both columns and uses up a grid row but adds nothing to m_shown, so m_rows can be larger
// than the number of recorded rows.
void LiveTotalsCard::addDivider() { m_grid->addWidget(PanelParts::divider(m_dark, this), m_rows++, 0, 1, 2); }

void LiveTotalsCard::setTotals(const LiveTotals& t) {
  // takeAt gives up only the layout item; the widget stays a child of the card and would remain
  // visible, so both are deleted.
  while (QLayoutItem* item = m_grid->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  m_rows = 0;
  m_shown.clear();
  const auto money = [&t](double v) { return CurrencyNumExt::toCurrencyDisplay(v, t.currencySymbol); };
  if (t.itemDiscounts > 0) {
    addRow(QStringLiteral("Gross Subtotal"), money(t.rawSubtotal), QColor(), false, false);
    addRow(QStringLiteral("Item Discounts"), QStringLiteral("-") + money(t.itemDiscounts), TextColors::error(m_dark),
           false, false);
  }
  addRow(QStringLiteral("Subtotal"), money(t.subtotal), QColor(), false, false);
  addRow(QStringLiteral("Discount"), QStringLiteral("-") + money(t.discount), Tokens::light().success, false, false);
  if (t.serviceCharge > 0) {
    addRow(QStringLiteral("Service Charge"), QStringLiteral("+") + money(t.serviceCharge), QColor(), false, false);
  }
  // One decimal is always printed: a rate of 7.5 reads "Tax (7.5%)" and 18 reads "Tax (18.0%)".
  addRow(QStringLiteral("Tax (") + QString::number(t.taxRate, 'f', 1) + QStringLiteral("%)"),
         QStringLiteral("+") + money(t.taxAmount), QColor(), false, false);
  addDivider();
  addRow(QStringLiteral("Grand Total"), money(t.total), Tokens::light().brand, true, true);
  // Needs both the currency and its total. The symbol is looked up from that currency, not taken
  // from currencySymbol like the rows above.
  if (t.foreignCurrency && t.foreignGrandTotal) {
    addDivider();
    addRow(QStringLiteral("Billing Total (") + *t.foreignCurrency + QStringLiteral(")"),
           CurrencyNumExt::toCurrencyDisplay(*t.foreignGrandTotal, CurrencyUtils::getSymbol(*t.foreignCurrency)),
           Tokens::light().brand, true, true);
  }
}

QStringList LiveTotalsCard::shownRows() const { return m_shown; }
